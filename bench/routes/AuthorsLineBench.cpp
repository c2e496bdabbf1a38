// A route's line of 20 authors fitted to a width, the work an AuthorsLine does at each layout
// (goal: under 1 ms): the fit alone over a font's widths, narrow (many counts tried) and wide (all
// names), with half of the authors badged; and the widget itself resized between two widths.
#include "bench/support/BenchMain.h"
#include "core/routes/widgets/AuthorsLine.h"
#include "core/routes/widgets/AuthorsLineFit.h"
#include "core/support/SupportTiers.h"
#include "core/theme/TextStyle.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

namespace {

constexpr int authorsLineBenchCount = 20;

std::vector<vrex::AuthorsLineName> authorsLineBenchNames()
{
    std::vector<vrex::AuthorsLineName> names;
    for (int i = 0; i < authorsLineBenchCount; ++i)
        names.push_back({QStringLiteral("Climber%1").arg(i), i % 2 == 0 ? &vrex::supportTiers()[size_t(i / 2) % 5] : nullptr});
    return names;
}

vrex::AuthorsLineWords authorsLineBenchWords()
{
    return {.andWord = QStringLiteral("and"),
            .more = [](int left) { return QStringLiteral("and %1 more").arg(left); },
            .trailing = QStringLiteral(" · 3 days")};
}

void authorsLineBenchFit(benchmark::State& state, double width)
{
    const std::vector<vrex::AuthorsLineName> names = authorsLineBenchNames();
    const vrex::AuthorsLineWords words = authorsLineBenchWords();
    const QFont font = vrex::TextStyle{.size = 13}.font();
    for (auto _ : state) {
        // The width function is made at every fit, as the widget makes it.
        const vrex::AuthorsLineLayout line =
            vrex::layoutAuthorsLine(names, words, vrex::fontTextWidth(font), vrex::authorsLineMetrics::badgeSize, width);
        benchmark::DoNotOptimize(line.shown);
    }
}
BENCHMARK_CAPTURE(authorsLineBenchFit, narrowCard, 240.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(authorsLineBenchFit, wideCard, 4000.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(authorsLineBenchFit, unbounded, std::numeric_limits<double>::infinity())->Unit(benchmark::kMicrosecond);

void authorsLineBenchWidgetResize(benchmark::State& state)
{
    std::vector<vrex::AuthorRef> authors;
    for (int i = 0; i < authorsLineBenchCount; ++i)
        authors.push_back({QStringLiteral("uid%1").arg(i), QStringLiteral("climber%1 surname").arg(i)});
    vrex::AuthorsLine line(authors, [](const vrex::AppTheme& theme) { return theme.text.bodySmall; });
    line.resize(240, line.reservedHeight());
    // Shown, so every resize lays it out at once.
    line.show();
    QCoreApplication::processEvents();
    int width = 240;
    for (auto _ : state) {
        width = width == 240 ? 260 : 240;
        line.resize(width, line.reservedHeight());
        benchmark::DoNotOptimize(line.shownCount());
    }
}
BENCHMARK(authorsLineBenchWidgetResize)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(argc, argv, {.display = vrex::bench::Display::offscreen});
}
