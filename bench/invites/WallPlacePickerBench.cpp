// The meetup place picker over 5,000 walls (1,000 of them outdoor areas, 60 favourites, some
// hidden): one keystroke (the groups of a query and the list's layout), for queries from one
// letter to none found, goal under 4 ms; and preparing a new walls list, which happens once per
// list, for information.
#include "bench/support/BenchMain.h"
#include "features/invites/domain/WallPlaceGroups.h"
#include "features/invites/presentation/place/WallPlaceSheetLayout.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using vrex::WallEntity;

// Generates the same 5,000 walls on every call and times two things on them: a query answered by a
// ready WallPlaceIndex and turned into a list layout, and the making of that index. The keystroke
// benchmark builds its index before the loop, so preparation never enters its figure; the other
// builds one in each iteration.
std::vector<WallEntity> wallPlaceBenchWalls()
{
    const QStringList words{QStringLiteral("Boulder"), QStringLiteral("Skala"), QStringLiteral("Lezecká stena"),
                            QStringLiteral("Bloc"), QStringLiteral("Hala"), QStringLiteral("Údolie")};
    std::vector<WallEntity> walls;
    walls.reserve(5000);
    for (int i = 0; i < 5000; ++i) {
        const bool outdoor = i % 5 == 4;
        WallEntity wall;
        wall.id = outdoor ? QStringLiteral("o-area-%1").arg(i) : QStringLiteral("Wall%1abcdef").arg(i);
        // For example, i = 4 gives "Hala Nová č. 4", an outdoor area with the id "o-area-4".
        wall.name = QStringLiteral("%1 %2 č. %3").arg(words[i % words.size()]).arg(i % 3 ? u"Nová" : u"Stará").arg(i);
        if (i % 7) wall.location = QStringLiteral("Košice %1, Slovensko").arg(i % 40);
        wall.creatorId = QStringLiteral("user%1").arg(i % 300);
        wall.hidden = i % 97 == 0;
        // Outdoor indexes end in 4 or 9, so the tint runs from 0.04 to 0.99; indoor walls keep the
        // default.
        if (outdoor) wall.tint = (i % 100) / 100.0;
        walls.push_back(std::move(wall));
    }
    return walls;
}

QSet<QString> wallPlaceBenchPinned(const std::vector<WallEntity>& walls)
{
    QSet<QString> pinned;
    // Takes the indexes 0, 83, 166 and so on up to 4980, which makes 61 ids. As 83 is not a
    // multiple of 5, both indoor and outdoor walls are among them.
    for (std::size_t i = 0; i < walls.size(); i += 83) pinned.insert(walls[i].id);
    return pinned;
}

void wallPlaceKeystrokeBench(benchmark::State& state)
{
    const std::vector<WallEntity> walls = wallPlaceBenchWalls();
    const vrex::WallPlaceIndex index(walls);
    const QSet<QString> pinned = wallPlaceBenchPinned(walls);
    // No hidden wall was created by user1: the first index divisible by 97 that also gives this
    // creator is 12901, past the end of the list.
    const vrex::WallPlaceViewer viewer{QStringLiteral("user1"), false};
    const QStringList queries{QString(), QStringLiteral("b"), QStringLiteral("bo"), QStringLiteral("boulder"),
                              QStringLiteral("kosice 1"), QStringLiteral(" "), QStringLiteral("stena nova"),
                              QStringLiteral("nowhere")};
    // The argument is an index into the eight queries, so the upper bound of DenseRange below must
    // move with the length of the list.
    const QString query = queries[static_cast<int>(state.range(0))];
    for (auto _ : state) {
        const vrex::WallPlaceGroups groups = index.groups(query, pinned, viewer);
        const vrex::WallPlaceListLayout layout = vrex::wallPlaceListLayout(groups, index);
        benchmark::DoNotOptimize(layout.items.data());
    }
    // The quotes keep the empty query and the single space apart in the report.
    state.SetLabel(QString(QLatin1Char('"') + query + QLatin1Char('"')).toStdString());
    state.counters["goal_ms"] = 4;
}
BENCHMARK(wallPlaceKeystrokeBench)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void wallPlacePrepareBench(benchmark::State& state)
{
    const std::vector<WallEntity> walls = wallPlaceBenchWalls();
    for (auto _ : state) {
        // The index is also destroyed in each iteration, so the figure includes freeing it.
        const vrex::WallPlaceIndex index(walls);
        benchmark::DoNotOptimize(&index);
    }
}
BENCHMARK(wallPlacePrepareBench)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
