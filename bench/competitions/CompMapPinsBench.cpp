// The competition map's pin layer at 1240 × 800 with 60 boulders, a third of them crowded round
// one spot: the pins spread apart (as after a layout or an 8 % zoom change) and the layer painted
// with the map, the leader lines, the shadows and the pins (bound: under 8 ms for both).
#include "bench/support/BenchMain.h"
#include "core/widgets/images/ImageProviders.h"
#include "features/competitions/presentation/live/CompMapPin.h"
#include "features/competitions/presentation/live/CompMapPinLayer.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

std::vector<vrex::CompetitionBoulder> compMapBenchBoulders(int count)
{
    // A fixed seed places the pins alike for each benchmark here that asks for the same count, so
    // the combined figure can be set beside its halves.
    QRandomGenerator random(5);
    std::vector<vrex::CompetitionBoulder> boulders;
    for (int i = 0; i < count; ++i) {
        vrex::CompetitionBoulder boulder;
        boulder.id = QStringLiteral("b%1").arg(i);
        boulder.competitionId = QStringLiteral("c1");
        boulder.name = QStringLiteral("Boulder %1").arg(i + 1);
        boulder.order = i;
        // Indices 0, 3, 6 and so on are crowded, 20 of 60. Their spots fall within 0.04 of the map
        // each way, about 50 by 32 pixels at 1240 × 800, which forces the layout to push pins
        // apart.
        const bool crowded = i % 3 == 0;
        boulder.mapX = crowded ? 0.5 + random.generateDouble() * 0.04 : random.generateDouble();
        boulder.mapY = crowded ? 0.5 + random.generateDouble() * 0.04 : random.generateDouble();
        boulder.grade = QStringLiteral("6B");
        boulders.push_back(boulder);
    }
    return boulders;
}

void compMapSpreadAndPaint60Pins(benchmark::State& state)
{
    QImage plan(1200, 800, QImage::Format_RGB32);
    plan.fill(QColor(0xEE, 0xEA, 0xE2));
    vrex::CompMapPinLayer layer(vrex::memoryImageProvider(plan, QStringLiteral("bench-plan")), {});
    layer.resize(1240, 800);
    const std::vector<vrex::CompetitionBoulder> boulders = compMapBenchBoulders(int(state.range(0)));
    layer.setBoulders(boulders);
    layer.setContentSize(QSizeF(1240, 800));
    QImage target(1240, 800, QImage::Format_ARGB32_Premultiplied);
    // Rendered once before the timing, both to have an image to check and to leave first-time
    // painting work out of the loop.
    layer.render(&target);
    // The measured paint must draw the pins: their accent blue at least.
    int blue = 0;
    for (int y = 0; y < target.height(); ++y) {
        // Counts only pixels of exactly this opaque colour; blended edge pixels are left out.
        for (int x = 0; x < target.width(); ++x) blue += target.pixel(x, y) == 0xFF1769CC ? 1 : 0;
    }
    // The threshold is 6000 pixels, an average of 100 for each of the 60 pins. It is fixed, so
    // running with far fewer boulders could fail it. Leader lines must exist too, as they show
    // that pins were moved off their spots.
    if (blue < 60 * 100 || layer.leaders().empty()) {
        state.SkipWithError("the pins were not painted or not spread");
        return;
    }
    state.counters["leaders"] = double(layer.leaders().size());
    // A layout of the benchmark's own, fed with the layer's ids and spots. Syncing it leaves the
    // layer's arrangement alone, so each round paints the same picture.
    vrex::MapMarkerLayout layout(vrex::compMapRules::pinSize);
    const QStringList ids = vrex::compMapIds(layer.pinned());
    const std::vector<QPointF> spots = layer.pinLayout().spots();
    double width = 1240;
    for (auto _ : state) {
        // Every round another box, so the layout spreads again.
        width = width == 1240 ? 1239.5 : 1240;
        layout.sync(ids, spots, QSizeF(width, 800));
        benchmark::DoNotOptimize(layout.to().data());
        // The render draws over what the image holds, so without clearing, the translucent parts
        // would build up from round to round.
        target.fill(Qt::transparent);
        layer.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
    // To be read beside the number of iterations: a much lower count means that rounds were served
    // without spreading again.
    state.counters["spreads"] = layout.spreadCount();
}
BENCHMARK(compMapSpreadAndPaint60Pins)->Arg(60)->Unit(benchmark::kMillisecond)->MinTime(2);

// The two halves apart, to tell which one costs.
void compMapSpread60Pins(benchmark::State& state)
{
    // Needs no widget: the spots are worked out from the map rectangle directly, which keeps
    // painting out of this figure.
    const std::vector<vrex::CompetitionBoulder> pinned = vrex::compMapPinned(compMapBenchBoulders(int(state.range(0))));
    const QStringList ids = vrex::compMapIds(pinned);
    const std::vector<QPointF> spots = vrex::compMapSpots(pinned, QRectF(0, 0, 1240, 800));
    vrex::MapMarkerLayout layout(vrex::compMapRules::pinSize);
    double width = 1240;
    for (auto _ : state) {
        // Alternates between 1239.5 and 1240, starting with 1239.5, since a box equal to the last
        // one might not be spread again.
        width = width == 1240 ? 1239.5 : 1240;
        layout.sync(ids, spots, QSizeF(width, 800));
        benchmark::DoNotOptimize(layout.to().data());
    }
}
BENCHMARK(compMapSpread60Pins)->Arg(60)->Unit(benchmark::kMillisecond);

void compMapPaint60Pins(benchmark::State& state)
{
    QImage plan(1200, 800, QImage::Format_RGB32);
    plan.fill(QColor(0xEE, 0xEA, 0xE2));
    vrex::CompMapPinLayer layer(vrex::memoryImageProvider(plan, QStringLiteral("bench-plan")), {});
    layer.resize(1240, 800);
    // Boulders and content size are set once, ahead of the loop, so that the rounds measure
    // painting and not the setting up. The first render does fall inside the loop here.
    layer.setBoulders(compMapBenchBoulders(int(state.range(0))));
    layer.setContentSize(QSizeF(1240, 800));
    QImage target(1240, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        layer.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(compMapPaint60Pins)->Arg(60)->Unit(benchmark::kMillisecond);

// The layer shown in a window, repainted through its backing store as on the screen.
void compMapRepaintShown(benchmark::State& state)
{
    QImage plan(1200, 800, QImage::Format_RGB32);
    plan.fill(QColor(0xEE, 0xEA, 0xE2));
    vrex::CompMapPinLayer layer(vrex::memoryImageProvider(plan, QStringLiteral("bench-plan")), {});
    layer.resize(1240, 800);
    layer.setBoulders(compMapBenchBoulders(int(state.range(0))));
    layer.setContentSize(QSizeF(1240, 800));
    layer.show();
    // Lets the pending show and first paint events run before the timing starts.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // repaint() paints before it returns, whereas update() would only queue a request and the
        // loop would time next to nothing.
        layer.repaint();
    }
}
BENCHMARK(compMapRepaintShown)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(argc, argv, {.display = vrex::bench::Display::offscreen});
}
