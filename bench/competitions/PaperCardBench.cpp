// The paper scorecard of 60 boulders, filled in, laid out afresh and painted at 900 px wide, as the
// card redraws after a result arrives (bound: under 8 ms); and the layout alone.
#include "bench/support/BenchMain.h"
#include "features/competitions/presentation/paper/PaperCard.h"
#include "features/competitions/presentation/paper/PaperLayout.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

vrex::paper::PaperSheetData paperBenchData()
{
    vrex::paper::PaperSheetData data;
    data.texts = {QStringLiteral("Name"),     QStringLiteral("Category"), QStringLiteral("Signature"),
                  QStringLiteral("Attempts"), QStringLiteral("Zone"),     QStringLiteral("Top"),
                  QStringLiteral("Cyril Novák"), QStringLiteral("Men")};
    for (int i = 0; i < 60; ++i) {
        vrex::CompetitionBoulder boulder;
        boulder.id = QStringLiteral("b%1").arg(i);
        boulder.order = i;
        data.boulders.push_back(boulder);
        vrex::PaperCell cell;
        if (i % 4 != 3) cell.attempts = 1 + i % 7;
        if (i % 4 < 2) cell.zone = 1 + i % 3;
        if (i % 4 == 0) cell.top = 1 + i % 7;
        data.cells.push_back(cell);
    }
    return data;
}

void paperCard60At900(benchmark::State& state)
{
    vrex::PaperCard card(vrex::PaperCard::Placement::page);
    const vrex::paper::PaperSheetData data = paperBenchData();
    card.setData(data);
    card.resize(900, int(vrex::paper::layoutPaperSheet(900, 60, true).size.height()) + 1);
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    // The first paint makes the shadow of this sheet size, kept for the later ones.
    card.render(&image);
    for (auto _ : state) {
        card.setData(data);
        image.fill(Qt::white);
        card.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(paperCard60At900)->Unit(benchmark::kMillisecond);

void paperCardLayout60At900(benchmark::State& state)
{
    for (auto _ : state) {
        vrex::paper::PaperSheetLayout layout = vrex::paper::layoutPaperSheet(900, 60, true);
        benchmark::DoNotOptimize(layout.size);
    }
}
BENCHMARK(paperCardLayout60At900)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(argc, argv, {.display = vrex::bench::Display::offscreenUnlessSet});
}
