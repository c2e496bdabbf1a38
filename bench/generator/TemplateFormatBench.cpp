// A large wall template, 800 holds each with a 24-point outline and the three zones drawn as areas,
// read from its stored document, written back and signed. Goal: under 33 ms for the three together
// (`templateFormatRoundTrip`), so a screen can compare a template by its signature within a couple
// of frames.
#include "features/generator/domain/WallTemplate.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using vrex::firestore::Value;
using vrex::firestore::ValueList;
using vrex::firestore::ValueMap;

// The literal 800 in the x formula of templateBenchDocument belongs to this count. With more holds
// than that, the columns would start to repeat.
constexpr int kTemplateBenchHolds = 800;
constexpr int kTemplateBenchOutlinePoints = 24;

// Rounds to four decimals, so 0.02564 becomes 0.0256. Coordinates, outlines and areas all pass
// through here.
double templateBenchFraction(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

// A zigzag of 40 points in one flat list of 80 numbers, x and y in turn. Even points lie on bottom
// and odd ones on top: for 0.7 and 0.9 it starts 0, 0.9, 0.0256, 0.7.
ValueList templateBenchArea(double top, double bottom)
{
    ValueList area;
    for (int i = 0; i < 40; ++i) {
        // Dividing by 39, not 40, makes the last point land exactly on 1, so the area spans the
        // full width.
        const double t = i / 39.0;
        area.emplace_back(templateBenchFraction(t));
        area.emplace_back(templateBenchFraction(i % 2 ? top : bottom));
    }
    return area;
}

ValueMap templateBenchDocument()
{
    ValueList holds;
    holds.reserve(kTemplateBenchHolds);
    for (int i = 0; i < kTemplateBenchHolds; ++i) {
        // 37 shares no factor with 800, so each hold gets its own x. Hold 1 lands at x 0.0644 and,
        // by the next line, y 0.0925. No random numbers are used, so each run reads the same
        // document.
        const double x = 0.02 + 0.96 * ((i * 37) % 800) / 800.0;
        const double y = 0.03 + 0.94 * ((i * 53) % 797) / 797.0;
        const double radius = 0.004 + 0.002 * (i % 5);
        ValueList outline;
        for (int p = 0; p < kTemplateBenchOutlinePoints; ++p) {
            const double angle = 2 * M_PI * p / kTemplateBenchOutlinePoints;
            // The radius swings between 0.85 and 1.15 times its base in three lobes. Adding i
            // turns the lobes, so that neighbouring holds don't share one shape. Even the largest
            // outline, 0.012 * 1.15 = 0.0138, stays inside the photo's 0 to 1 range.
            const double wobble = 1 + 0.15 * std::sin(3 * angle + i);
            outline.emplace_back(templateBenchFraction(x + radius * wobble * std::cos(angle)));
            outline.emplace_back(templateBenchFraction(y + radius * wobble * std::sin(angle)));
        }
        ValueMap hold{{"x", templateBenchFraction(x)}, {"y", templateBenchFraction(y)}, {"d", i % 3}};
        // Only every fourth hold carries this key, so reading covers holds both with and without
        // it.
        if (i % 4 == 0) hold.insert(QStringLiteral("r"), 2);
        hold.insert(QStringLiteral("o"), Value(std::move(outline)));
        holds.emplace_back(std::move(hold));
    }
    return ValueMap{
        {"v", 1},
        {"wallId", "wall-bench"},
        {"authorId", "setter"},
        {"name", "Main cave"},
        {"mapX", 0.4321},
        {"mapY", 0.1234},
        {"startLo", ValueMap{{"l", 0.9}, {"r", 0.88}}},
        {"startHi", ValueMap{{"l", 0.66}, {"r", 0.7}}},
        {"startArea", Value(templateBenchArea(0.7, 0.9))},
        {"feetArea", Value(templateBenchArea(0.85, 0.99))},
        {"topArea", Value(templateBenchArea(0.02, 0.2))},
        {"authorName", "Jana Setter"},
        {"photoUrl", "http://127.0.0.1:8080/walls/wall-bench/generator/photo.jpg"},
        {"photoW", 2048},
        {"photoH", 1536},
        {"camMake", "Google"},
        {"camModel", "Pixel 8"},
        {"focalMm", 6.9},
        {"focal35", 24.0},
        {"wideLens", true},
        {"bounds", Value::list({0.95, 0.6, 0.3, 0.05})},
        {"lengths", Value::list({1.5, 2.25, 1.8})},
        {"angles", Value::list({0.0, 35.5, 10.0})},
        {"reach", ValueMap{{"x", 0.5}, {"y", 0.55}, {"r", 0.31}}},
        {"holds", Value(std::move(holds))},
        {"feet", ValueMap{{"l", 0.84}, {"r", 0.86}}},
        {"top", ValueMap{{"l", 0.2}, {"r", 0.18}}},
    };
}

void templateFormatFromMap(benchmark::State& state)
{
    // Built before the loop, so the time covers reading alone. The template made in each pass is
    // also destroyed there, and that counts too.
    const ValueMap document = templateBenchDocument();
    for (auto _ : state) {
        const vrex::WallTemplate t = vrex::WallTemplate::fromMap(QStringLiteral("tpl-bench"), document);
        // Using the result keeps the compiler from dropping the work as unused.
        benchmark::DoNotOptimize(t.holds().size());
    }
}
BENCHMARK(templateFormatFromMap)->Unit(benchmark::kMillisecond);

void templateFormatToMap(benchmark::State& state)
{
    // Read once up front, so that the loop times only the writing.
    const vrex::WallTemplate t = vrex::WallTemplate::fromMap(QStringLiteral("tpl-bench"), templateBenchDocument());
    for (auto _ : state) {
        const ValueMap map = t.toMap();
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(templateFormatToMap)->Unit(benchmark::kMillisecond);

void templateFormatSignature(benchmark::State& state)
{
    // The same template object is signed in each pass, while the round trip signs one it has just
    // read.
    const vrex::WallTemplate t = vrex::WallTemplate::fromMap(QStringLiteral("tpl-bench"), templateBenchDocument());
    for (auto _ : state) {
        const QByteArray signature = t.signature();
        benchmark::DoNotOptimize(signature.size());
    }
}
BENCHMARK(templateFormatSignature)->Unit(benchmark::kMillisecond);

// What a screen does with a template it receives: read it, write it and sign it.
void templateFormatRoundTrip(benchmark::State& state)
{
    const ValueMap document = templateBenchDocument();
    for (auto _ : state) {
        // Read anew in each pass, so writing and signing start from a fresh object, as they do for
        // a screen.
        const vrex::WallTemplate t = vrex::WallTemplate::fromMap(QStringLiteral("tpl-bench"), document);
        const ValueMap map = t.toMap();
        const QByteArray signature = t.signature();
        benchmark::DoNotOptimize(map.size());
        benchmark::DoNotOptimize(signature.size());
    }
}
BENCHMARK(templateFormatRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace

// Stands outside the unnamed namespace because it defines the program's main.
BENCHMARK_MAIN();
