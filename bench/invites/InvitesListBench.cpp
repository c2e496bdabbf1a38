// What the meetups tab works out on each emission: 405 meetups (200 public, 200 friends', 5 own,
// some duplicated between the lists, some over, some of hidden owners) made upcoming and ordered,
// filtered by a category and grouped by day; goal under 1 ms.
#include "bench/support/BenchMain.h"
#include "core/invites/InviteLists.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using vrex::Invite;

std::vector<Invite> invitesBenchList(int count, const QDateTime& now)
{
    std::vector<Invite> invites;
    invites.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // A quarter repeat an earlier id (a meetup seen by two queries), every tenth is over.
        const int owner = i % 4 == 3 ? i - 3 : i;
        const QDate day = now.date().addDays(i % 10 == 0 ? -1 : i % 21);
        const std::optional<int> time = i % 3 ? std::optional<int>((i * 37) % (24 * 60)) : std::nullopt;
        vrex::firestore::ValueMap data{
            {"ownerId", QStringLiteral("owner%1").arg(owner % 97)},
            {"category", vrex::inviteCategoryName(vrex::kInviteCategories[static_cast<std::size_t>(i % 7)])},
            {"place", QStringLiteral("Wall %1").arg(i)},
            {"date", Invite::dayKey(day)},
            {"startsAt", vrex::firestore::Timestamp::fromDateTime(Invite::startOf(day, time))},
            {"expiresAt", vrex::firestore::Timestamp::fromDateTime(Invite::endOf(day))},
            {"visibility", i < 200 ? "public" : "friends"}};
        if (time) data.insert(QStringLiteral("time"), Invite::timeKey(*time));
        invites.push_back(Invite::fromFirestore(QStringLiteral("owner%1_%2").arg(owner % 97).arg(owner % 5), data));
    }
    return invites;
}

void invitesTabListBench(benchmark::State& state)
{
    const QDateTime now(QDate(2026, 6, 10), QTime(12, 0), Qt::LocalTime);
    const std::vector<Invite> invites = invitesBenchList(static_cast<int>(state.range(0)), now);
    const QSet<QString> hidden{QStringLiteral("owner3"), QStringLiteral("owner40")};
    for (auto _ : state) {
        const std::vector<Invite> upcoming = vrex::upcomingSorted(invites, hidden, now);
        const std::vector<vrex::InviteDayGroup> all = vrex::inviteDayGroups(upcoming);
        const std::vector<vrex::InviteDayGroup> rock =
            vrex::inviteDayGroups(vrex::invitesOfCategory(upcoming, vrex::InviteCategory::rock));
        benchmark::DoNotOptimize(all.data());
        benchmark::DoNotOptimize(rock.data());
    }
}
BENCHMARK(invitesTabListBench)->Arg(405)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
