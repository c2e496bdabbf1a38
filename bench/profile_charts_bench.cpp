// The profile's three charts as they are drawn on each frame: worked out from their counts and
// painted into a 600 × 220 image — the tag radar over 40 tags, the difficulty bars of 18 levels and
// the grade frequency rows of 30 buckets. Goal: under 4 ms each, so a chart never holds up a frame.
#include "bench/support/BenchMain.h"
#include "core/grade/GradeScale.h"
#include "core/profile/DifficultyBarsGeometry.h"
#include "core/profile/GradeFrequency.h"
#include "core/profile/widgets/DifficultyBarChart.h"
#include "core/profile/widgets/GradeFrequencyChart.h"
#include "core/theme/AppColors.h"
#include "features/profile/domain/charts/RadarGeometry.h"
#include "features/profile/presentation/charts/TagRadarPainter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Each benchmark prepares its counts and one image, then in every iteration wipes the image, works
// out the chart's geometry and paints it with a new QPainter. Geometry and wiping are therefore
// part of the time, while making the input is not. The three share the image size and the light
// colours, so their figures can be set side by side.
const QSize kProfileChartBenchSize(600, 220);

QImage profileChartBenchImage()
{
    // A new QImage has uninitialised pixels, hence the fill before it is handed out.
    QImage image(kProfileChartBenchSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(vrex::lightColors().surface);
    return image;
}

void tagRadarOf40Tags(benchmark::State& state)
{
    vrex::SentTagCounts counts;
    // Counts run from 1 to 13, so no tag is empty: i = 2 gives 1 + 14 % 13 = 2.
    for (int i = 0; i < 40; ++i) counts.push_back(vrex::SentTagCount{QStringLiteral("Tag %1").arg(i), 1 + (i * 7) % 13});
    QImage image = profileChartBenchImage();
    const QColor label = vrex::lightColors().textSecondary;
    for (auto _ : state) {
        image.fill(vrex::lightColors().surface);
        QPainter painter(&image);
        vrex::paintTagRadar(painter, vrex::radarGeometry(counts, QSizeF(kProfileChartBenchSize)), label,
                            vrex::lightColors().surface);
        // Ends the painting before the pixels are read and before the next iteration opens a
        // painter on the same image.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void difficultyBarsOf18Levels(benchmark::State& state)
{
    std::map<int, int> levels;
    // Levels 1, 5, 9, 13 and 17 are left at zero, so the chart also has gaps to deal with. The
    // rest lie between 1 and 11: level 2 gives 1 + 10 % 11 = 11.
    for (int level = 0; level < 18; ++level) levels[level] = level % 4 == 1 ? 0 : 1 + (level * 5) % 11;
    QImage image = profileChartBenchImage();
    // Taken once before the loop, so its cost stays out of the figure.
    const double labelHeight = vrex::difficultyLabelHeight();
    for (auto _ : state) {
        image.fill(vrex::lightColors().surface);
        QPainter painter(&image);
        vrex::paintDifficultyBars(painter, vrex::difficultyBarsGeometry(levels, QSizeF(kProfileChartBenchSize), labelHeight),
                                  vrex::GradeScale::font, vrex::lightColors());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void gradeFrequencyOf30Buckets(benchmark::State& state)
{
    // The 24 Font grades (some in both spellings, merged into one bucket) and six grades off the scale.
    const char* const grades[] = {"3",   "4",   "4+",  "5",   "5+",  "6A", "6a+", "6B",  "6B+", "6C",  "6C+", "7A",
                                  "7A+", "7B",  "7B+", "7C",  "7C+", "8A", "8A+", "8B",  "8B+", "8C",  "8C+", "9A",
                                  "6a",  "7b+", "E1",  "E2",  "E3",  "HVS", "VS", "XS"};
    std::map<QString, int> counts;
    int i = 0;
    // The map is keyed by exact spelling, so all 32 entries stay apart here: "6A" gets 1 + 15 % 17
    // = 16 and "6a" gets 1 + 72 % 17 = 5. Joining the spellings is left to gradeFrequencyBuckets,
    // inside the timed loop.
    for (const char* grade : grades) counts[QString::fromLatin1(grade)] = 1 + (i++ * 3) % 17;
    QImage image = profileChartBenchImage();
    for (auto _ : state) {
        image.fill(vrex::lightColors().surface);
        QPainter painter(&image);
        const std::vector<vrex::GradeBucketCount> buckets = vrex::gradeFrequencyBuckets(counts, vrex::GradeScale::font);
        vrex::paintGradeFrequencyRows(painter, vrex::gradeFrequencyRows(buckets, kProfileChartBenchSize.width()),
                                      vrex::lightColors());
        painter.end();
        // The 32 spellings less the two repeats, "6a" and "7b+", make 30. Any other number means
        // the grouping has changed, and the run is marked as failed because its time would
        // describe a different amount of work.
        if (buckets.size() != 30) state.SkipWithError("expected 30 buckets");
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(tagRadarOf40Tags)->Unit(benchmark::kMillisecond);
BENCHMARK(difficultyBarsOf18Levels)->Unit(benchmark::kMillisecond);
BENCHMARK(gradeFrequencyOf30Buckets)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Drawing text needs Qt's font system, which a QCoreApplication does not set up.
    return vrex::bench::runBenchmarks<QApplication>(argc, argv, {.display = vrex::bench::Display::offscreenUnlessSet});
}
