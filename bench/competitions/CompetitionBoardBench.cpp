// The leaderboard view's ranking at a big competition's size, 2,000 climbers split into men and
// women: the ranking built from a new board and painted offscreen (a new ranking arriving), and a
// switch between the category chips with its paint. Bound: each under 16 ms (one frame at 60 Hz).
#include "bench/support/BenchMain.h"
#include "features/competitions/domain/Leaderboard.h"
#include "features/competitions/presentation/board/CompRankingBody.h"
#include "platform/clock/Clock.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

vrex::Leaderboard boardBenchLeaderboard(int count)
{
    vrex::Leaderboard board;
    board.updatedAt = QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);
    board.entries.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        vrex::LeaderboardEntry entry;
        entry.uid = QStringLiteral("climber%1").arg(i, 4, 10, QLatin1Char('0'));
        entry.name = QStringLiteral("Climber number %1").arg(i);
        entry.rank = i / 3 + 1;  // three share each place
        entry.tops = std::max(0, 60 - i / 30);
        entry.zones = std::max(0, 60 - i / 40);
        entry.attemptsToTop = 60 + i % 40;
        entry.attemptsToZone = 60 + i % 25;
        entry.finished = i % 4 == 0;
        if (i % 50 != 7) entry.category = i % 2 ? vrex::CompCategory::Women : vrex::CompCategory::Men;
        board.entries.push_back(entry);
    }
    return board;
}

// One frame: the whole window marked for painting, then one turn of the event loop lays out and
// paints it into the offscreen window's backing store, and the rows let go are deleted.
void paintOnce(QWidget& widget)
{
    widget.update();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A new ranking of 2,000 climbers: rows chosen, the list's items laid out, the rows in view filled
// and the view painted.
void compBoardBuildAndPaint(benchmark::State& state)
{
    const vrex::Leaderboard board = boardBenchLeaderboard(int(state.range(0)));
    vrex::CompRankingBody body(QStringLiteral("climber0999"), 120);
    body.resize(480, 860);
    body.show();
    int turn = 0;
    for (auto _ : state) {
        // Each pass a ranking of another time, as the server sends every slot.
        vrex::Leaderboard next = board;
        next.updatedAt = board.updatedAt->addSecs(15 * ++turn);
        body.setBoard(std::move(next), true);
        paintOnce(body);
    }
    state.counters["rowsMade"] = double(body.rowWidgets().size());
}
BENCHMARK(compBoardBuildAndPaint)->Arg(2000)->Unit(benchmark::kMillisecond);

// A tap on another category chip: the rows of that category ranked, laid out, filled and painted.
void compBoardCategorySwitch(benchmark::State& state)
{
    const vrex::Leaderboard board = boardBenchLeaderboard(int(state.range(0)));
    vrex::CompRankingBody body(QStringLiteral("climber0999"), 120);
    body.resize(480, 860);
    body.show();
    body.setBoard(board, true);
    paintOnce(body);
    int turn = 0;
    const std::optional<vrex::CompCategory> order[] = {vrex::CompCategory::Men, vrex::CompCategory::Women, std::nullopt};
    double chooseMs = 0, paintMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        body.choose(order[turn++ % 3]);
        chooseMs += t.nsecsElapsed() / 1e6;
        t.restart();
        paintOnce(body);
        paintMs += t.nsecsElapsed() / 1e6;
    }
    state.counters["chooseMs"] = chooseMs / state.iterations();
    state.counters["paintMs"] = paintMs / state.iterations();
    state.counters["rowsMade"] = double(body.rowWidgets().size());
}
BENCHMARK(compBoardCategorySwitch)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(
        argc, argv, {.display = vrex::bench::Display::offscreen, .prepare = vrex::clock::settleLocalTimeZone});
}
