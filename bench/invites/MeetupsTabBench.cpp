// The meetups tab's first page on screen from 400 upcoming meetups over three weeks: the tab
// made, its list grouped under the days and the first page of cards laid out. Goal under 50 ms.
#include "bench/support/BenchMain.h"
#include "core/account/AccountProviders.h"
#include "core/invites/Invite.h"
#include "core/invites/InvitesProviders.h"
#include "features/invites/presentation/MeetupsScreen.h"
#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using vrex::Invite;

// Makes one list of invites up front, then for each iteration puts it into a new provider
// container through overrides, shows a new MeetupsScreen inside a ProviderScope and runs the event
// loop until the screen reports its list state. Making the overrides, the container and the
// widgets counts in the time; taking them down does not. Invites, user and preferences store are
// shared by the iterations, while the container and widgets are new each time, so no iteration
// starts from a screen already built.
std::vector<Invite> meetupsTabBenchList(int count)
{
    const QDate today = QDate::currentDate();
    std::vector<Invite> invites;
    invites.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Spread over three weeks from tomorrow, so every one is still ahead; two in three timed.
        const QDate day = today.addDays(1 + i % 21);
        // Every third meetup, starting with the first, has no time. The others fall between 08:00
        // and 19:59 in minutes of the day: i = 1 gives 480 + 37 = 517, which is 08:37.
        const std::optional<int> time = i % 3 ? std::optional<int>(8 * 60 + (i * 37) % (12 * 60)) : std::nullopt;
        vrex::firestore::ValueMap data{
            {"ownerId", QStringLiteral("owner%1").arg(i)},
            {"ownerName", QStringLiteral("Climber %1").arg(i)},
            {"category", vrex::inviteCategoryName(vrex::kInviteCategories[static_cast<std::size_t>(i % 7)])},
            {"place", QStringLiteral("Boulder hall %1 · Bratislava").arg(i)},
            {"text", QStringLiteral("Projecting the new circuit, all levels welcome. Bring a brush.")},
            {"date", Invite::dayKey(day)},
            {"startsAt", vrex::firestore::Timestamp::fromDateTime(Invite::startOf(day, time))},
            {"expiresAt", vrex::firestore::Timestamp::fromDateTime(Invite::endOf(day))},
            {"visibility", i % 4 ? "public" : "friends"}};
        // An untimed meetup leaves the key out altogether instead of storing an empty value.
        if (time) data.insert(QStringLiteral("time"), Invite::timeKey(*time));
        invites.push_back(Invite::fromFirestore(QStringLiteral("owner%1_0").arg(i), data));
    }
    // The loop above steps through the days and starts again after 21 entries, so its output is
    // not in order of start. The override hands this list over in place of the provider's own
    // result, so the ordering has to be done here.
    std::sort(invites.begin(), invites.end(),
              [](const Invite& a, const Invite& b) { return a.startsAt < b.startsAt; });
    return invites;
}

void meetupsTabFirstPage(benchmark::State& state)
{
    const std::vector<Invite> invites = meetupsTabBenchList(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    // The store is opened once, outside the timing. The temporary folder is declared before it and
    // so is removed only after this handle is gone.
    auto store = vrex::preferences::PreferencesStore::open(dir.filePath(QStringLiteral("prefs.json")));
    vrex::AppUser user;
    user.uid = QStringLiteral("owner0");
    user.displayName = QStringLiteral("Climber 0");
    std::size_t cards = 0;
    for (auto _ : state) {
        // Built again in each iteration because the vector is moved into the container below.
        std::vector<vrex::providers::Override> overrides;
        overrides.push_back(vrex::preferences::preferencesProvider.overrideWithValue(store));
        overrides.push_back(vrex::currentUserProvider.overrideWithValue(std::optional<vrex::AppUser>(user)));
        overrides.push_back(vrex::ownActiveInviteCountProvider.overrideWithValue(1));
        overrides.push_back(vrex::upcomingInvitesProvider.overrideWithValue(
            vrex::providers::AsyncValue<std::vector<Invite>>::data(invites)));
        auto container = vrex::providers::ProviderContainer::create(std::move(overrides));
        auto* scope = new vrex::providers::ProviderScope(container, nullptr);
        auto* screen = new vrex::MeetupsScreen;
        scope->setChild(screen);
        scope->resize(1200, 800);
        scope->show();
        while (screen->state() != vrex::MeetupsScreen::State::list) QCoreApplication::processEvents();
        // One more pass once the list state is reached, so that events posted by the change to it
        // are handled inside the timed part and before the cards are counted.
        QCoreApplication::processEvents();
        cards = screen->cards().size();
        state.PauseTiming();
        // Deleting the scope takes the screen with it. A plain processEvents call does not carry
        // out deleteLater requests made outside a running event loop, so they are sent explicitly;
        // otherwise such objects would pile up over the iterations. The container is disposed
        // last, when the widgets that used it are gone.
        delete scope;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        container->dispose();
        state.ResumeTiming();
    }
    state.counters["cards"] = static_cast<double>(cards);
}
BENCHMARK(meetupsTabFirstPage)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(
        argc, argv, {.display = vrex::bench::Display::offscreen, .prepare = vrex::clock::settleLocalTimeZone});
}
