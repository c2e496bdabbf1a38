// What the notifications list works out for each of its rows when it is shown: the sentence in the
// reader's language and grade scale and the in-app link, for the 100 notifications the list holds,
// of every type. Goal: under 1 ms for the 100 (`notificationTextsBench/100`), so a snapshot of the
// list never holds up a frame.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/profile/AppNotificationItem.h"
#include "features/profile/domain/NotificationText.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<vrex::AppNotificationItem> notificationTextsBenchItems(int count)
{
    static const char* const kTypes[] = {"my_route_sent",     "my_route_flash",   "my_route_first_send", "my_route_milestone",
                                         "friend_sent",       "my_route_comment", "comment_reply",       "my_route_favorite",
                                         "coauthor_added",    "new_follower",     "followed_invite",     "wall_new_route",
                                         "my_wall_new_route", "comp_coauthor_added", "comp_spectator_added", "poll"};
    std::vector<vrex::AppNotificationItem> items;
    for (int i = 0; i < count; ++i) {
        const vrex::firestore::ValueMap data{
            {"type", kTypes[i % std::size(kTypes)]},
            {"fromName", QStringLiteral("Climber %1").arg(i)},
            {"fromUid", QStringLiteral("uid%1").arg(i)},
            {"routeName", QStringLiteral("Crimp line %1").arg(i)},
            {"grade", i % 2 ? "6B+" : "V5"},
            {"wallName", "Boulder Bar"},
            {"wallId", QStringLiteral("wall%1").arg(i % 7)},
            {"routeId", QStringLiteral("route_%1").arg(i)},
            {"attempts", i % 6},
            {"count", 10 * (i + 1)},
            {"excerpt", "Lovely top, tricky start"},
            {"place", "Boulder Bar"},
            {"inviteId", QStringLiteral("uid%1_1").arg(i)},
            {"competitionId", QStringLiteral("comp%1").arg(i)},
            {"message", "A word from the Vrex team"}};
        items.push_back(vrex::AppNotificationItem::fromDoc(QStringLiteral("n%1").arg(i), data));
    }
    return items;
}

void notificationTextsBench(benchmark::State& state)
{
    const auto english = vrex::l10n::lookupAppLocalizations(vrex::l10n::Locale(u"en"));
    const std::vector<vrex::AppNotificationItem> items = notificationTextsBenchItems(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const vrex::AppNotificationItem& item : items) {
            const std::optional<QString> text = vrex::localizedNotificationText(*english, item, vrex::GradeScale::v);
            const std::optional<QString> link = item.link();
            benchmark::DoNotOptimize(text);
            benchmark::DoNotOptimize(link);
        }
    }
}
BENCHMARK(notificationTextsBench)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
