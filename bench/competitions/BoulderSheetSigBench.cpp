// The boulder edit sheet's change check: the signature of a boulder with 5 photos and 300 holds,
// each with a 40-number outline, compared with the one last saved, as every edit and every
// autosave tick does (bound: under 1 ms).
#include "features/competitions/presentation/sheet/BoulderSheetDraft.h"
#include "features/competitions/presentation/sheet/BoulderSheetPhotos.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

vrex::BoulderSheetPhotos boulderSheetBenchPhotos()
{
    // The fixed seed gives the same coordinates and outlines on every run, so timings of different
    // runs compare like with like.
    QRandomGenerator random(11);
    vrex::BoulderSheetPhotos photos;
    // Three stored photos and the two picked ones below make five, so the signature covers both
    // kinds.
    for (int i = 0; i < 3; ++i)
        photos.existingUrls.append(QStringLiteral("http://127.0.0.1:9199/v0/b/vrex/o/competitions%2Fc%2Fboulders%2Fb1%2F1_%1.jpg?alt=media").arg(i));
    for (int i = 0; i < 2; ++i) photos.addPicked(QStringLiteral("/tmp/vrex/%1_photo.jpg").arg(1734000000000 + i));
    for (int i = 0; i < 300; ++i) {
        vrex::RoutePoint point;
        point.x = random.generateDouble();
        point.y = random.generateDouble();
        point.type = vrex::kHoldTypes[std::size_t(i) % vrex::kHoldTypes.size()];
        // Spreads the holds evenly over the five photos, 60 on each; hold 7, for example, lies on
        // photo 2.
        point.photoIndex = i % 5;
        QList<double> outline;
        for (int k = 0; k < 40; ++k) outline.append(random.generateDouble());
        point.outline = outline;
        photos.points.append(point);
    }
    return photos;
}

void boulderSheetChangeCheck300Holds(benchmark::State& state)
{
    vrex::BoulderSheetFields fields;
    fields.name = QStringLiteral("Yellow traverse");
    fields.description = QStringLiteral("Start matched on the two crimps, then a long move to the sloper.");
    fields.tags = {QStringLiteral("Crimp"), QStringLiteral("Sloper"), QStringLiteral("Dynamické")};
    fields.mapX = 0.31;
    fields.mapY = 0.72;
    fields.coIds = {QStringLiteral("u1"), QStringLiteral("u2")};
    const vrex::BoulderSheetPhotos photos = boulderSheetBenchPhotos();
    // Taken before the edit below, so it plays the part of the last saved state. Moving it after
    // the edit would make both signatures equal and trip the check at the end.
    const QString saved = vrex::boulderSheetSig(fields, photos);
    fields.description += QLatin1Char('!');
    bool changed = false;
    // The draft no longer changes inside the loop, so a round costs one full signature and one
    // comparison.
    for (auto _ : state) {
        changed = vrex::boulderSheetSig(fields, photos) != saved;
        benchmark::DoNotOptimize(changed);
    }
    // A signature that missed the one added character would make the timing meaningless, so the
    // run is reported as an error instead.
    if (!changed) state.SkipWithError("the edit was not seen");
}
BENCHMARK(boulderSheetChangeCheck300Holds)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
