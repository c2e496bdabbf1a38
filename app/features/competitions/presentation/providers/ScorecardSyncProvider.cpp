/*
 * Gives each key a notifier that owns one ScorecardSyncEngine and passes the scoring commands on
 * to it. build() creates the engine, returns the state it has at that moment and queues its start
 * for a later event-loop turn; from then on the engine reports through a callback that ends in
 * setState(). The queued call and the callback hold weak pointers, so neither keeps the notifier
 * or the engine alive.
 */
#include "features/competitions/presentation/providers/ScorecardSyncProvider.h"

#include "core/account/AccountProviders.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/providers/ScorecardSyncEngine.h"
#include "platform/preferences/PreferencesProvider.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vrex {

const providers::NotifierProviderFamily<ScorecardSyncNotifier, ClimberAttemptsArgs> scorecardSyncProvider(
    "scorecardSyncProvider", providers::AutoDispose);

ScorecardSyncState ScorecardSyncNotifier::build(const ClimberAttemptsArgs& key)
{
    const providers::Ref& r = ref();
    // Read once and not watched: a later change of user or climber name does not by itself rebuild
    // the notifier and replace a working engine.
    const std::optional<AppUser> user = r.read(currentUserProvider);
    engine_ = std::make_shared<ScorecardSyncEngine>(r.read(competitionRepositoryProvider),
                                                    r.read(preferences::preferencesProvider), key,
                                                    r.read(climberNameProvider),
                                                    user ? user->photoUrl : std::nullopt);
    // The dispose callback captures this pointer instead of the notifier, so it ends the engine of
    // this very build whatever engine_ holds by then.
    const std::shared_ptr<ScorecardSyncEngine> engine = engine_;
    r.onDispose([engine] { engine->dispose(); });

    // Streams may answer while they are subscribed; the state can change only once build returned.
    const std::weak_ptr<ScorecardSyncEngine> weakEngine = engine_;
    const std::weak_ptr<providers::NotifierBase> weakSelf = weak_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weakEngine, weakSelf] {
            const auto engine = weakEngine.lock();
            if (!engine) return;
            engine->start([weakSelf](const ScorecardSyncState& state) {
                const auto self = std::static_pointer_cast<ScorecardSyncNotifier>(weakSelf.lock());
                if (self && self->mounted()) self->setState(state);
            });
        },
        Qt::QueuedConnection);
    return engine_->state();
}

// A failed build (no session to read from) has no engine: the commands then do nothing.
void ScorecardSyncNotifier::updateResult(const BoulderAttempt& attempt)
{
    if (engine_) engine_->updateResult(attempt);
}

void ScorecardSyncNotifier::markFinished()
{
    if (engine_) engine_->markFinished();
}

void ScorecardSyncNotifier::retry()
{
    if (engine_) engine_->retry();
}

void ScorecardSyncNotifier::allowCreate(bool allowed)
{
    if (engine_) engine_->allowCreate(allowed);
}

}  // namespace vrex
