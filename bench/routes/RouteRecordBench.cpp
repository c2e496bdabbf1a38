// The route record on its hot paths: one merged update of a route with 200 holds on both sides
// (budget 50 µs), and the reading of a wall's 1,000 route documents with 10 holds each, half of
// them outlined (budget 16 ms, one frame).
#include "core/routes/ClimbingRoute.h"
#include "features/routes/domain/RouteMerge.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using vrex::ClimbingRoute;
using vrex::RoutePoint;
using vrex::firestore::Value;
using vrex::firestore::ValueList;
using vrex::firestore::ValueMap;

// Times two steps that work on route data purely in memory: merging three versions of one large
// route, and turning a wall's field maps into route objects. Each benchmark builds its input
// before the timed loop and reuses it in all iterations. The merge input is one base route and two
// copies edited in different places; the reading input is a vector of maps shaped like stored
// documents. Both take their hold outlines from the same small generator.
QList<double> routeRecordBenchOutline(double x, double y)
{
    QList<double> outline;
    for (int i = 0; i < 12; ++i) {
        // The remainders by 3 and 4 repeat together only after 12 steps, so all 12 points differ.
        // They span 0.02 in x and 0.03 in y.
        outline << x + 0.01 * (i % 3) << y + 0.01 * (i % 4);
    }
    return outline;
}

ClimbingRoute routeRecordBenchRoute(int holds)
{
    ClimbingRoute route;
    route.id = QStringLiteral("Rt7kQ2mXa9");
    route.wallId = QStringLiteral("wall1");
    route.name = QStringLiteral("Crimp line");
    route.grade = QStringLiteral("6B+");
    route.imageUrls = {QStringLiteral("https://img.example/a.jpg"), QStringLiteral("https://img.example/b.jpg"),
                       QStringLiteral("https://img.example/c.jpg")};
    route.tags = {QStringLiteral("crimpy"), QStringLiteral("sit")};
    route.creatorId = QStringLiteral("u1");
    route.creatorName = QStringLiteral("Jana");
    for (int i = 0; i < holds; ++i) {
        // The product with 0.8 comes first, so the division is done in floating point. With 200
        // holds x runs from 0.1 to 0.896 in steps of 0.004.
        const double x = 0.1 + 0.8 * i / holds;
        // The index i % 3 cycles over the three photos above and has to stay below their number.
        route.points << RoutePoint{x, 0.5, vrex::HoldType::movement, vrex::HoldMarkerSize::medium, i % 3,
                                   routeRecordBenchOutline(x, 0.5)};
    }
    return route;
}

// Both sides changed the holds and the photos: the slowest merge, a conflict on each and every hold
// re-pointed into the union of the photo lists.
void routeRecordBenchMerge(benchmark::State& state)
{
    const ClimbingRoute base = routeRecordBenchRoute(200);
    ClimbingRoute local = base;
    // The local side moves the last hold and the remote side the first, so the lists differ from
    // the base and from each other.
    local.points[199].x += 0.01;
    local.imageUrls << QStringLiteral("https://img.example/local.jpg");
    local.name = QStringLiteral("Local");
    ClimbingRoute remote = base;
    remote.points[0].y += 0.01;
    // Prepending shifts the base photos, a.jpg from index 0 to 1, while the local photo is
    // appended and shifts none. The same index therefore means different photos on the two sides.
    remote.imageUrls.prepend(QStringLiteral("https://img.example/remote.jpg"));
    remote.name = QStringLiteral("Remote");
    for (auto _ : state) {
        // Declared inside the loop so that each merge starts with an empty list of conflicts.
        QStringList conflicts;
        ClimbingRoute merged = vrex::mergeRouteWithConflictResolution(base, conflicts, local, 2000,
                                                                      QStringLiteral("u1"), remote, 1000,
                                                                      QStringLiteral("u2"));
        benchmark::DoNotOptimize(merged);
    }
}
BENCHMARK(routeRecordBenchMerge)->Unit(benchmark::kMicrosecond);

std::vector<ValueMap> routeRecordBenchDocuments()
{
    std::vector<ValueMap> documents;
    documents.reserve(1000);
    for (int r = 0; r < 1000; ++r) {
        ValueList points;
        for (int h = 0; h < 10; ++h) {
            // Ten holds run from x 0.05 to 0.86, and h % 2 refers to the two photos added below.
            ValueMap point{{QStringLiteral("x"), 0.05 + 0.09 * h},
                           {QStringLiteral("y"), 0.5},
                           {QStringLiteral("type"), QStringLiteral("movement")},
                           {QStringLiteral("size"), QStringLiteral("medium")},
                           {QStringLiteral("photoIndex"), h % 2}};
            // Even routes get outlines: 500 routes with 10 holds of 24 numbers each, 120,000
            // values to read.
            if (r % 2 == 0) {
                ValueList outline;
                for (const double v : routeRecordBenchOutline(0.05 + 0.09 * h, 0.5)) outline.emplace_back(v);
                // Moved rather than copied; the list is not used again.
                point.insert(QStringLiteral("outline"), std::move(outline));
            }
            points.emplace_back(std::move(point));
        }
        ValueMap data;
        data.insert(QStringLiteral("wallId"), QStringLiteral("wall1"));
        data.insert(QStringLiteral("name"), QStringLiteral("Route %1").arg(r));
        data.insert(QStringLiteral("grade"), QStringLiteral("6A+"));
        data.insert(QStringLiteral("description"), QStringLiteral("Sit start, no matching on the jug"));
        data.insert(QStringLiteral("points"), std::move(points));
        data.insert(QStringLiteral("imageUrls"), Value(ValueList{Value(QStringLiteral("https://img.example/%1a.jpg").arg(r)),
                                                                 Value(QStringLiteral("https://img.example/%1b.jpg").arg(r))}));
        data.insert(QStringLiteral("tags"), Value(ValueList{Value(QStringLiteral("crimpy"))}));
        data.insert(QStringLiteral("mapX"), 0.3);
        data.insert(QStringLiteral("mapY"), 0.6);
        // Forty creators share the routes, so routes 0 and 40 both belong to user0.
        data.insert(QStringLiteral("creatorId"), QStringLiteral("user%1").arg(r % 40));
        data.insert(QStringLiteral("creatorName"), QStringLiteral("jana novak"));
        // Creation times lie one minute apart, so no two routes share one.
        data.insert(QStringLiteral("createdAt"), vrex::firestore::Timestamp::fromMillisecondsSinceEpoch(
                                                     1'700'000'000'000 + r * 60'000LL));
        data.insert(QStringLiteral("routeDate"), QStringLiteral("2024-03-01T00:00:00.000Z"));
        data.insert(QStringLiteral("hidden"), false);
        documents.push_back(std::move(data));
    }
    return documents;
}

// Building the documents is untimed. Each iteration creates and destroys all 1,000 routes, so
// their allocation, their release and the formatting of the ids count in the figure.
void routeRecordBenchReadWall(benchmark::State& state)
{
    const std::vector<ValueMap> documents = routeRecordBenchDocuments();
    for (auto _ : state) {
        std::vector<ClimbingRoute> routes;
        // Reserving keeps regrowth of the vector, and the moves it brings, out of the measurement.
        routes.reserve(documents.size());
        for (std::size_t i = 0; i < documents.size(); ++i) {
            routes.push_back(ClimbingRoute::fromMap(QStringLiteral("route%1").arg(i), documents[i]));
        }
        benchmark::DoNotOptimize(routes);
    }
}
BENCHMARK(routeRecordBenchReadWall)->Unit(benchmark::kMillisecond);

}  // namespace

// The standard main is enough here, as neither benchmark needs a Qt event loop.
BENCHMARK_MAIN();
