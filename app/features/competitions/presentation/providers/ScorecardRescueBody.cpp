/*
 * Looks up which competitions have a pending backup for the signed-in user and listens to
 * scorecardSyncProvider for the first few of them. Each listen gets a run record that ends on a
 * synced or error status, on its timer, or when this provider is disposed. The dispose callback
 * owns the record, while the listener and timer callbacks reach it through weak pointers.
 */
#include "features/competitions/presentation/providers/ScorecardRescueBody.h"

#include "core/account/AccountProviders.h"
#include "features/competitions/data/ScorecardBackups.h"
#include "features/competitions/presentation/providers/ScorecardSyncProvider.h"
#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesProvider.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <memory>

namespace vrex {
namespace {

// One competition's rescue: ends once, whichever comes first.
struct ScorecardRescueRun {
    providers::ListenHandle listener;
    clock::TimerHandle timer;
    bool done = false;

    void end()
    {
        // The queued call, the timer and the disposal can each arrive after another has already
        // ended the run.
        if (done) return;
        done = true;
        timer.cancel();
        listener.close();
    }
};

}  // namespace

providers::NoValue rescueScorecards(providers::Ref& ref)
{
    const std::shared_ptr<preferences::PreferencesStore> store = ref.watch(preferences::preferencesProvider);
    // Narrowed to the uid, so a change to another field of the user does not run the body again
    // and cut short the rescues under way.
    const std::optional<QString> uid = ref.watch(currentUserProvider.select(
        [](const std::optional<AppUser>& user) -> std::optional<QString> {
            return user ? std::optional<QString>(user->uid) : std::nullopt;
        }));
    if (!uid || uid->isEmpty() || !store) return {};

    const QStringList competitions = pendingScorecardBackups(*store, *uid);
    // With six pending competitions, indexes 0 to 3 are started and two are left.
    for (qsizetype i = 0; i < competitions.size() && i < kScorecardRescuesAtOnce; ++i) {
        auto run = std::make_shared<ScorecardRescueRun>();
        // The run owns the listener, so a strong pointer in the listener's callback would make the
        // run keep itself alive.
        const std::weak_ptr<ScorecardRescueRun> weak = run;
        // The listener itself keeps the engine alive: it builds, loads the backup and writes it.
        run->listener = ref.listen(scorecardSyncProvider(ClimberAttemptsArgs{competitions[i], *uid}),
                                   [weak](const std::optional<ScorecardSyncState>&, const ScorecardSyncState& next) {
                                       // Loading and pending are passed over, so a rescue sits
                                       // through the engine's retries until it settles or its time
                                       // is up.
                                       if (next.status != ScorecardSyncStatus::synced &&
                                           next.status != ScorecardSyncStatus::error)
                                           return;
                                       // Not inside the engine's own notification.
                                       QMetaObject::invokeMethod(
                                           QCoreApplication::instance(),
                                           [weak] {
                                               if (auto live = weak.lock()) live->end();
                                           },
                                           Qt::QueuedConnection);
                                   });
        run->timer = clock::Clock::current().singleShot(kScorecardRescueTime, [weak] {
            if (auto live = weak.lock()) live->end();
        });
        // This capture is the run's lasting owner. Without it the run would be freed at the end of
        // the loop pass and the weak pointers would find nothing.
        ref.onDispose([run] { run->end(); });
    }
    return {};
}

}  // namespace vrex
