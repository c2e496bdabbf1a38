// The wall page's route list on screen: one scroll step of the lazy card list of 500 routes in four
// columns inside a page's scroll area, the rows coming into view built (or reused) and the viewport
// rendered offscreen. The case states its bound; the figure is per step.
#include "bench/support/BenchMain.h"
#include "core/routes/ClimbingRoute.h"
#include "features/walls/presentation/detail/list/WallRouteCardList.h"
#include "features/walls/presentation/detail/list/WallRouteTile.h"
#include "platform/clock/Clock.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

// A gym's routes as a card shows them: names, grades, tags on most, a setter.
std::vector<vrex::ClimbingRoute> routeListViewBenchRoutes(int count)
{
    const QStringList names{"Moonrise", "Crimp city", "Heel hook heaven", "Pinch me", "Dynamo", "Slab story"};
    const QStringList grades{"6A", "6B+", "7A", "5C", "V4", "?"};
    const QStringList tags{"Crimp", "Sloper", "Dynamické", "Pinch"};
    const QDateTime start(QDate(2024, 1, 1), QTime(10, 0), QTimeZone::utc());
    std::vector<vrex::ClimbingRoute> routes;
    for (int i = 0; i < count; ++i) {
        vrex::ClimbingRoute route;
        route.id = QStringLiteral("route%1").arg(i, 4, 10, QLatin1Char('0'));
        route.wallId = QStringLiteral("gymBench01");
        route.name = names[i % names.size()] + QStringLiteral(" %1").arg(i);
        route.grade = grades[i % grades.size()];
        route.creatorId = QStringLiteral("setter%1").arg(i % 30);
        route.creatorName = QStringLiteral("Setter %1").arg(i % 30);
        if (i % 5 != 0) route.tags = QStringList{tags[i % tags.size()]};
        route.campus = i % 17 == 0;
        route.createdAt = start.addSecs(-3600LL * i);
        routes.push_back(route);
    }
    return routes;
}

// Bound: under 16 ms a step (one frame at 60 Hz), for 120 px steps up and down the whole list.
void wallRouteListScrollStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    constexpr int columns = 4;
    auto routes = std::make_shared<const std::vector<vrex::ClimbingRoute>>(routeListViewBenchRoutes(count));

    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(1900, 900);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* list = new vrex::WallRouteCardList;
    column->addWidget(list);
    column->addStretch(1);
    area.setWidget(content);
    area.show();
    list->setSidePadding(56);
    vrex::WallRouteCardListContent shown;
    shown.wallId = QStringLiteral("gymBench01");
    shown.routes = routes;
    shown.columns = columns;
    for (int row = 0; row * columns < count; ++row) {
        std::vector<vrex::Mixed> slots;
        for (int i = row * columns; i < std::min(count, (row + 1) * columns); ++i) slots.push_back(vrex::Mixed{i, -1});
        shown.rows.push_back(slots);
    }
    list->setContent(std::move(shown));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    QScrollBar* bar = area.verticalScrollBar();
    int step = 120;  // one wheel notch
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
        bar->setValue(bar->value() + step);
        // The frame: one turn of the event loop lays out and paints what the step uncovered into the
        // offscreen window's backing store, then the rows dropped are deleted.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["liveTiles"] = static_cast<double>(list->tiles().size());
}
BENCHMARK(wallRouteListScrollStep)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(
        argc, argv, {.display = vrex::bench::Display::offscreen, .prepare = vrex::clock::settleLocalTimeZone});
}
