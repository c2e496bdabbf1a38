// The wall page's route list at a large gym's size: the snapshot's 5,000 route documents read into
// routes, the shown list (visibility, content shield, chips, personal filter and the order) in each
// of the seven orders, one search keystroke over the prepared index, and the regrouping of an
// area's 3,000 problems by sector. Each case states its bound; the figures are per iteration.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "bench/support/BenchMain.h"
#include "core/constants/GradeScales.h"
#include "features/walls/data/detail/WallRouteListFeed.h"
#include "features/walls/domain/detail/RouteListChoices.h"
#include "features/walls/domain/detail/RouteSearchIndex.h"
#include "features/walls/domain/detail/WallRouteListRules.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/References.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

using vrex::ClimbingRoute;
using vrex::RouteListSort;

// Mixes plain and accented words so that names and searches meet letters such as "Č" and "ň". The
// list is static and handed out by reference, so the loop that draws thousands of names builds it
// just once.
const QStringList& routeListBenchWords()
{
    static const QStringList words{
        "Previs", "Crimp", "Madlo", "Sloper", "Mantel", "Dynamo", "Pinch", "Pocket", "Práca", "nôh", "Čierna", "Diera",
        "Veľká", "Malá", "Stena", "Ružová", "Modrá", "Žltá", "Hrana", "Strecha", "Traverz", "Komín", "Lišta", "Oblina",
        "Skok", "Kameň", "Lúč", "Vietor", "Oheň", "Voda", "Moonrise", "Heel", "Toe", "Gaston", "Deadpoint", "Flag"};
    return words;
}

// A gym's routes as their documents hold them: names of one to three words, Font and V grades with
// some ungraded and projects, 300 setters, co-authors on every sixth, tags, 12 holds, a photo, a
// route date on every fourth, hidden ones, and sectors for an area.
std::vector<ClimbingRoute> routeListBenchRoutes(int count, int sectors)
{
    // Every draw below comes from this one stream, so adding, removing or reordering a draw
    // changes all the values after it, and figures taken before and after such an edit measure
    // different gyms.
    QRandomGenerator random(7);  // the same gym on every run
    const QStringList& words = routeListBenchWords();
    const QStringList tags = vrex::RouteTagUtils::canonicalTags() + QStringList{vrex::RouteTagUtils::generatorTag};
    const QDateTime start(QDate(2024, 1, 1), QTime(10, 0), QTimeZone::utc());
    std::vector<ClimbingRoute> routes;
    routes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ClimbingRoute route;
        // Padded to five digits, so i = 7 gives "route00007abc". routeListBenchShield() spells the
        // same pattern to name its hidden routes; change both together or the shield's paths match
        // nothing.
        route.id = QStringLiteral("route%1abc").arg(i, 5, 10, QLatin1Char('0'));
        route.wallId = QStringLiteral("gymBench01");
        QStringList name;
        // The word count is drawn once, in the loop's initialiser, not again at each test; the
        // same holds for the tags further down.
        for (int w = 0, n = 1 + random.bounded(3); w < n; ++w) name << words[random.bounded(words.size())];
        route.name = name.join(QLatin1Char(' '));
        // Of the 20 equally likely picks, 0 gives "?", 1 gives "P", 2 to 7 give V0 to V11 and 8 to
        // 19 give one of the first 20 Font grades: about 5, 5, 30 and 60 percent. The Font list
        // must hold at least 20 entries.
        const int pick = random.bounded(20);
        route.grade = pick == 0   ? QStringLiteral("?")
                      : pick == 1 ? QStringLiteral("P")
                      : pick < 8  ? QStringLiteral("V%1").arg(random.bounded(12))
                                  : vrex::GradeScales::fontGrades()[random.bounded(20)];
        route.creatorId = QStringLiteral("setter%1").arg(random.bounded(300));
        // mid(6) drops the six letters of "setter", so "setter42" becomes "Setter 42" and an id
        // always goes with the same name.
        route.creatorName = QStringLiteral("Setter %1").arg(route.creatorId.mid(6));
        if (i % 6 == 0) {
            route.coAuthorIds = {QStringLiteral("setter%1").arg(random.bounded(300))};
            route.coAuthorNames = {QStringLiteral("Co Author")};
        }
        if (i % 3 == 0) route.description = QStringLiteral("Sit start, no heel on the left arete");
        // Draws none to three tags. The same tag can come up twice, which is why duplicates are
        // removed right after.
        for (int t = 0, n = random.bounded(4); t < n; ++t) route.tags << tags[random.bounded(tags.size())];
        route.tags.removeDuplicates();
        route.noMatching = i % 11 == 0;
        route.allFeet = i % 13 == 0;
        route.campus = i % 17 == 0;
        // One hour apart and rising with i, so the routes arrive oldest first and no two share a
        // creation time.
        route.createdAt = start.addSecs(3600LL * i);
        if (i % 4 == 0) route.routeDate = start.addDays(random.bounded(700));
        route.hidden = i % 97 == 0;
        route.order = random.bounded(10);
        // With sectors at 0 the test stops early and draws nothing, so the later values differ
        // from those of a gym with sectors. Otherwise every ninth route stays without a sector and
        // the rest get a number from 0 up to and including `sectors`.
        if (sectors > 0 && i % 9 != 0) route.sectorId = QStringLiteral("sector%1").arg(random.bounded(sectors + 1));
        route.imageUrls = {QStringLiteral("https://files.example/walls/gymBench01/routes/%1/photo.jpg").arg(route.id)};
        for (int h = 0; h < 12; ++h) {
            vrex::RoutePoint point;
            point.x = random.bounded(1000) / 1000.0;
            point.y = random.bounded(1000) / 1000.0;
            route.points.push_back(point);
        }
        routes.push_back(std::move(route));
    }
    return routes;
}

std::vector<vrex::WallSector> routeListBenchSectors(int count)
{
    std::vector<vrex::WallSector> sectors;
    for (int i = 0; i < count; ++i) sectors.push_back(vrex::WallSector{QStringLiteral("sector%1").arg(i), QStringLiteral("Sector %1").arg(i)});
    return sectors;
}

// Blocks setter0, setter10 and so on to setter290, a tenth of the 300 setters, and 200 single
// routes at every 23rd index, 0 to 4577. All of these exist in a gym of 5,000, so both kinds of
// block have something to remove.
vrex::ContentShield routeListBenchShield()
{
    QSet<QString> users;
    QSet<QString> paths;
    for (int i = 0; i < 30; ++i) users.insert(QStringLiteral("setter%1").arg(i * 10));
    for (int i = 0; i < 200; ++i)
        paths.insert(vrex::ContentShield::routePath(QStringLiteral("gymBench01"), QStringLiteral("route%1abc").arg(i * 23, 5, 10, QLatin1Char('0'))));
    return vrex::ContentShield(users, paths);
}

// Bound: under 50 ms for 5,000 documents (one snapshot of the largest list).
void wallRouteListDocuments(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<vrex::firestore::DocumentSnapshot> documents;
    // Turning routes into documents happens before the timed loop, so only the reading back is
    // measured. The reference gets a null database, as just its path is set up here.
    for (const ClimbingRoute& route : routeListBenchRoutes(count, 0)) {
        const auto reference = vrex::firestore::DocumentReference::fromNormalizedPath(
            nullptr, QStringLiteral("walls/gymBench01/routes/") + route.id);
        documents.emplace_back(reference, std::make_shared<const vrex::firestore::ValueMap>(route.toMap()),
                               vrex::firestore::SnapshotMetadata{});
    }
    for (auto _ : state) benchmark::DoNotOptimize(vrex::routesOfDocuments(documents));
}
BENCHMARK(wallRouteListDocuments)->Arg(5000)->Unit(benchmark::kMillisecond);

// Bound: under 16 ms for 5,000 routes in every order (one frame, on each chip tap or new snapshot).
void wallRouteListShown(benchmark::State& state, RouteListSort sort)
{
    using namespace vrex::WallRouteListRules;
    const int count = static_cast<int>(state.range(0));
    const std::vector<ClimbingRoute> routes = routeListBenchRoutes(count, 0);
    const vrex::ContentShield shield = routeListBenchShield();
    vrex::RouteListChoices choices(vrex::RouteListPlace{false, false}, std::nullopt);
    choices.setSortMode(sort);
    choices.tapRule(vrex::routeListRule::campus);
    choices.tapRule(vrex::routeListRule::campus);  // excluded
    choices.applyFilterSheet({{vrex::RouteListFilter::notSent}, false});
    std::vector<vrex::RouteStat> records;
    std::vector<vrex::firestore::ValueMap> statistics;
    // A generator of its own keeps the records and statistics independent of how many draws the
    // routes took.
    QRandomGenerator random(11);
    // A record for every third route: 1,667 of 5,000, about half of them sent.
    for (int i = 0; i < count; i += 3) {
        vrex::RouteStat record;
        record.routeId = routes[static_cast<std::size_t>(i)].id;
        record.wallId = QStringLiteral("gymBench01");
        record.attempts = random.bounded(8);
        record.sent = random.bounded(2) == 0;
        records.push_back(record);
    }
    // Four statistics per route on average, 20,000 for 5,000 routes, spread at random so that some
    // routes get many and others few or none. The draw needs a count above zero.
    for (int i = 0; i < 4 * count; ++i) {
        statistics.push_back(vrex::firestore::ValueMap{
            {"routeId", routes[static_cast<std::size_t>(random.bounded(count))].id},
            {"sent", random.bounded(3) == 0},
            {"attempts", static_cast<std::int64_t>(random.bounded(10))}});
    }
    // Added up once outside the timed loop, unlike the personal records and the base list, which
    // are made anew in each iteration and so count towards the bound.
    const vrex::RouteStatTotals totals = statTotalsOf(statistics);
    // Left empty to match the routes, which were made with 0 sectors and carry no sector id.
    const std::vector<vrex::WallSector> sectors;
    for (auto _ : state) {
        const auto mine = myRecordsOf(records, QStringLiteral("gymBench01"));
        const auto base = baseList(routes, QStringLiteral("gymBench01"), std::nullopt, false, QStringLiteral("setter5"), shield);
        benchmark::DoNotOptimize(shownList(base, {&choices, false, {}, nullptr, &mine, &totals, &sectors}));
    }
}
BENCHMARK_CAPTURE(wallRouteListShown, bySector, RouteListSort::bySector)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wallRouteListShown, newest, RouteListSort::newest)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wallRouteListShown, oldest, RouteListSort::oldest)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wallRouteListShown, hardest, RouteListSort::hardest)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wallRouteListShown, easiest, RouteListSort::easiest)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wallRouteListShown, mostPopular, RouteListSort::mostPopular)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wallRouteListShown, mostAttempted, RouteListSort::mostAttempted)->Arg(5000)->Unit(benchmark::kMillisecond);

// Bound: under 16 ms for one keystroke over 5,000 routes (the index is made once per snapshot).
void wallRouteListSearchKeystroke(benchmark::State& state)
{
    const auto english = vrex::l10n::lookupAppLocalizations(vrex::l10n::Locale(u"en"));
    const vrex::RouteTagStringsOf<vrex::l10n::AppLocalizations> tagStrings(*english);
    const std::vector<ClimbingRoute> routes = routeListBenchRoutes(static_cast<int>(state.range(0)), 0);
    const vrex::RouteSearchIndex index(routes, tagStrings);
    // One search typed letter by letter, then a grade, a setter and a tag word. The iterations
    // take the ten queries in turn, the eleventh starting again at "d", so the reported time is an
    // average over short and long queries and not the cost of the slowest one.
    const QString queries[] = {QStringLiteral("d"), QStringLiteral("di"), QStringLiteral("die"), QStringLiteral("dier"),
                               QStringLiteral("diera"), QStringLiteral("diera s"), QStringLiteral("diera st"),
                               QStringLiteral("v4"), QStringLiteral("setter 12"), QStringLiteral("overhang")};
    std::size_t turn = 0;
    for (auto _ : state) benchmark::DoNotOptimize(index.filter(routes, queries[turn++ % std::size(queries)]));
}
BENCHMARK(wallRouteListSearchKeystroke)->Arg(5000)->Unit(benchmark::kMillisecond);

// For information (no bound of its own; it runs once per snapshot while the search is open): the
// index itself.
void wallRouteListSearchIndex(benchmark::State& state)
{
    const auto english = vrex::l10n::lookupAppLocalizations(vrex::l10n::Locale(u"en"));
    const vrex::RouteTagStringsOf<vrex::l10n::AppLocalizations> tagStrings(*english);
    const std::vector<ClimbingRoute> routes = routeListBenchRoutes(static_cast<int>(state.range(0)), 0);
    // The index is a temporary, so the time includes destroying it as well as building it.
    for (auto _ : state) benchmark::DoNotOptimize(vrex::RouteSearchIndex(routes, tagStrings));
}
BENCHMARK(wallRouteListSearchIndex)->Arg(5000)->Unit(benchmark::kMillisecond);

// Bound: under 2 ms for an area's 3,000 problems over 20 sectors.
void wallRouteListBySector(benchmark::State& state)
{
    const std::vector<vrex::WallSector> sectors = routeListBenchSectors(20);
    // Asks for 21 where the list above has 20, so the drawn ids run from sector0 to sector21 while
    // the known ones end at sector19. The grouping therefore also meets problems whose sector is
    // not in the list, besides those with none.
    const std::vector<ClimbingRoute> routes = routeListBenchRoutes(static_cast<int>(state.range(0)), 21);
    for (auto _ : state) benchmark::DoNotOptimize(vrex::WallRouteListRules::bySector(routes, sectors));
}
BENCHMARK(wallRouteListBySector)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QCoreApplication>(argc, argv, {.prepare = vrex::clock::settleLocalTimeZone});
}
