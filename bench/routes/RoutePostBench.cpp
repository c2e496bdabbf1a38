// The share picture of a send: the story format (1080 × 1920) painted at full size (bound 150 ms),
// the same picture as PNG bytes, painted and encoded (bound 600 ms), and the sheet's 280 × 350
// preview repainted with unchanged data (bound 16 ms, one frame), beside the preview's first paint
// of new data (for information). The photo is a 1600 × 1200 wall picture with camera grain, sent
// through JPEG and decoded as the sheet decodes it; 8 holds, one outlined.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "bench/support/BenchMain.h"
#include "core/io/PhotoDecoding.h"
#include "core/theme/AppLogo.h"
#include "features/routes/domain/share/RoutePostTexts.h"
#include "features/routes/presentation/share/RoutePostPainter.h"
#include "features/routes/presentation/share/RoutePostRender.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

using vrex::RoutePostData;
using vrex::RoutePostRatio;

// Times how long a route's share picture takes to paint, to encode as PNG and to show as a small
// preview. All four benchmarks draw on one fixture, a synthetic photo with a diagonal line of
// holds, built on first use and then handed out by reference. The story benchmarks make a whole
// new picture in each iteration, while the preview ones render a widget into a reused image, with
// its data either kept or replaced. During the runs the reporter collects real times under the
// benchmark names, and at the end it prints them beside the bounds, matched by those names.
QImage routePostBenchPhoto()
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient panel(0, 0, 1600, 1200);
    panel.setColorAt(0, QColor(214, 190, 150));
    panel.setColorAt(1, QColor(140, 112, 80));
    painter.fillRect(image.rect(), panel);
    // The fixed seed gives the same discs and grain on each run of a build, so the figures stay
    // comparable.
    QRandomGenerator random(11);
    for (int i = 0; i < 60; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromHsv(random.bounded(360), 150 + random.bounded(100), 120 + random.bounded(130)));
        // The radius is 12 to 51 pixels; the horizontal one is 1.3 times that, up to 66.3.
        const double r = 12 + random.bounded(40);
        painter.drawEllipse(QPointF(random.bounded(1600), random.bounded(1200)), r * 1.3, r);
    }
    // Painting must end before the pixels are written directly through scanLine below.
    painter.end();
    // Camera grain, so the picture compresses as a photo does.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One offset from -8 to 8 goes to all three channels, so the grain changes brightness
            // rather than hue. The clamp stops wrap-around: 250 + 8 becomes 255.
            const int n = static_cast<int>(random.bounded(17)) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255), std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(88);
    writer.write(image);
    // The size function returns its argument, asking for the photo at full size.
    return vrex::decodePhotoFitted(jpeg, [](QSize size) { return size; }).convertToFormat(QImage::Format_RGB32);
}

RoutePostData routePostBenchData()
{
    RoutePostData data;
    data.grade = QStringLiteral("6A+");
    data.name = QStringLiteral("Žltá Šípka");
    data.authors = QStringLiteral("Anna, Bob and Cyril");
    data.wall = QStringLiteral("Boulder Bar");
    data.attempts = 4;
    // Eight holds cycle through six types, so each type is drawn at least once and holds 6 and 7
    // are start and movement again.
    const vrex::HoldType types[] = {vrex::HoldType::start, vrex::HoldType::movement, vrex::HoldType::top, vrex::HoldType::feet,
                                    vrex::HoldType::zone, vrex::HoldType::forbidden};
    for (int i = 0; i < 8; ++i) {
        vrex::RoutePoint hold;
        // The holds climb from (0.2, 0.85) to (0.76, 0.22), all inside the 0 to 1 range.
        hold.x = 0.2 + 0.08 * i;
        hold.y = 0.85 - 0.09 * i;
        hold.type = types[i % 6];
        if (i == 3) {
            // A flat list of x, y pairs: 12 points at 30 degree steps around the hold at (0.44,
            // 0.58), 24 numbers in all.
            QList<double> outline;
            for (int k = 0; k < 12; ++k)
                outline << hold.x + 0.04 * std::cos(k * M_PI / 6) << hold.y + 0.05 * std::sin(k * M_PI / 6);
            hold.outline = outline;
        }
        data.holds << hold;
    }
    data.photo = routePostBenchPhoto();
    data.logo = QImage(QString::fromLatin1(vrex::appLogo::resourcePath)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return data;
}

// The static is built by the first call, so the costly photo is made once. The benchmarks call
// this ahead of their loops to keep that work out of the timing.
const RoutePostData& routePostBenchPost()
{
    static const RoutePostData data = routePostBenchData();
    return data;
}

const vrex::RoutePostTexts& routePostBenchTexts()
{
    // Declared before the texts because their initialiser reads it.
    static const auto english = vrex::l10n::lookupAppLocalizations(vrex::l10n::Locale(u"en"));
    static const vrex::RoutePostTexts texts = vrex::routePostTexts(routePostBenchPost(), RoutePostRatio::story, *english);
    return texts;
}

void routePostStoryPaint(benchmark::State& state)
{
    const RoutePostData& data = routePostBenchPost();
    for (auto _ : state) {
        const QImage picture = vrex::paintRoutePostImage(data, RoutePostRatio::story, routePostBenchTexts());
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void routePostStoryPng(benchmark::State& state)
{
    const RoutePostData& data = routePostBenchPost();
    // Holds the size from the last iteration, shown after the loop in units of 1024 bytes.
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray png = vrex::encodeRoutePostPng(vrex::paintRoutePostImage(data, RoutePostRatio::story, routePostBenchTexts()));
        bytes = png.size();
        benchmark::DoNotOptimize(png.constData());
    }
    state.counters["kB"] = static_cast<double>(bytes) / 1024;
}

void routePostPreviewRepaint(benchmark::State& state)
{
    vrex::RoutePostPainter preview(std::make_shared<const RoutePostData>(routePostBenchPost()), RoutePostRatio::portrait);
    preview.resize(280, 350);
    QImage target(280, 350, QImage::Format_ARGB32_Premultiplied);
    // This untimed render paints the picture once, so the timed ones can reuse it.
    preview.render(&target);
    for (auto _ : state) {
        preview.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    // A count other than 1 means the loop measured painting rather than reuse. The error also
    // keeps the figure out of the closing table.
    if (preview.picturesPainted() != 1) state.SkipWithError("the preview painted its picture again");
}

void routePostPreviewNewData(benchmark::State& state)
{
    vrex::RoutePostPainter preview(nullptr, RoutePostRatio::portrait);
    preview.resize(280, 350);
    QImage target(280, 350, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Each iteration passes a new shared pointer to a fresh copy. The copy is timed too, but
        // Qt images share their pixels, so it stays small.
        preview.setData(std::make_shared<const RoutePostData>(routePostBenchPost()));
        preview.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

// The millisecond unit matters: the reporter compares the raw figure with bounds in milliseconds.
BENCHMARK(routePostStoryPaint)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(routePostStoryPng)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(routePostPreviewRepaint)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(routePostPreviewNewData)->Unit(benchmark::kMillisecond)->MinTime(1);

// Prints each figure beside its bound once the runs are done.
class RoutePostBenchReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Failed runs and aggregates such as means are left out.
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const std::string name = run.benchmark_name();
            // Cuts the suffix that options add, so "routePostStoryPaint/min_time:2.000" is stored
            // as "routePostStoryPaint". Under repetitions the last run wins.
            figures_[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();  // in the run's unit, ms
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // The names must equal the benchmark functions' names, as an unmatched row is silently
        // dropped. A bound of 0 means none and prints a dash.
        const std::pair<const char*, double> bounds[] = {
            {"routePostStoryPaint", 150}, {"routePostStoryPng", 600}, {"routePostPreviewRepaint", 16}, {"routePostPreviewNewData", 0}};
        std::printf("\n%-28s %12s %12s\n", "figure", "ms", "bound ms");
        for (const auto& [name, bound] : bounds) {
            const auto found = figures_.find(name);
            // A benchmark left out by a filter has no figure and gets no row.
            if (found == figures_.end()) continue;
            if (bound > 0)
                std::printf("%-28s %12.2f %12.0f  %s\n", name, found->second, bound, found->second < bound ? "within" : "OVER");
            else
                std::printf("%-28s %12.2f %12s\n", name, found->second, "-");
        }
    }

private:
    std::map<std::string, double> figures_;
};

}  // namespace

int main(int argc, char** argv)
{
    RoutePostBenchReporter reporter;
    return vrex::bench::runBenchmarks<QApplication>(
        argc, argv, {.display = vrex::bench::Display::offscreen, .reporter = &reporter});
}
