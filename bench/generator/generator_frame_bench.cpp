// The generator screen's frames on this machine, rendered offscreen: a route page at 1600 × 1000
// (the sample wall's photo through the photo look, the focus dim at 50 %, the corridor band with
// its foot areas, 20 holds with outlines and the detailed dyno) repainted; and the draw pad while
// a 4 m line is drawn over the sample wall, each frame one pointer move: the point added, the live
// band laid again around the whole line and the pad repainted. Bounds: 8 ms a route page frame,
// 16 ms a pad frame.
#include "bench/support/BenchMain.h"
#include "core/providers/AdminProviders.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "features/generator/domain/PreparedWall.h"
#include "features/generator/domain/RouteGenerator.h"
#include "features/generator/domain/WallGeometry.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/DrawPad.h"
#include "features/generator/presentation/DrawnLine.h"
#include "features/generator/presentation/RoutePhoto.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "tools/template-seed/SampleTemplate.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

const QString kFrameBenchUrl = QStringLiteral("https://photos.bench.invalid/sample-wall.jpg");

// The sample photo already in the disk cache, as after the template's first showing.
struct FrameBenchCache {
    FrameBenchCache()
    {
        settings.folder = folder.filePath(QStringLiteral("images"));
        vrex::imageDiskCache::store(settings, kFrameBenchUrl, vrex::tools::sampleWallJpeg());
    }
    QTemporaryDir folder;
    vrex::ImageCacheSettings settings;
};

vrex::WallTemplate frameBenchTemplate()
{
    vrex::firestore::ValueMap document = vrex::tools::sampleTemplateDocument();
    document.insert(QStringLiteral("photoUrl"), kFrameBenchUrl);
    return vrex::WallTemplate::fromMap(QString::fromLatin1(vrex::tools::kSampleTemplateId), document);
}

void frameBenchSettle(const std::function<bool()>& ready)
{
    QDeadlineTimer deadline(20000);
    while (!ready() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThreadPool::globalInstance()->waitForDone(20);
    }
    for (int i = 0; i < 10; ++i) {
        QThreadPool::globalInstance()->waitForDone(5000);
        QCoreApplication::processEvents();
    }
}

std::shared_ptr<vrex::providers::ProviderContainer> frameBenchContainer()
{
    return vrex::providers::ProviderContainer::create(
        {vrex::generatorInsightsProvider.overrideWith([](vrex::providers::Ref&) { return true; })});
}

// A generated dyno route of the sample wall with 20 holds (template holds added, or the route's cut).
vrex::RoutePhotoContent frameBenchContent(const vrex::WallTemplate& wallTemplate)
{
    using namespace vrex;
    const WallGeometry geometry(wallTemplate);
    const PreparedWall wall = PreparedWall::from(wallTemplate);
    GeneratorOptions options;
    options.dyno = true;
    GeneratedRoute route;
    for (std::int64_t seed = 1; seed < 60; ++seed) {
        route = RouteGenerator::generate(wall, options, seed);
        if (!route.failure && route.dynoInfo) break;
    }
    RoutePhotoContent content;
    content.photoUrl = kFrameBenchUrl;
    content.view = PhotoView::dim50;
    for (const GenPoint& g : route.points) {
        RoutePoint p;
        p.x = g.x;
        p.y = g.y;
        p.outline = g.outline;
        content.points.push_back(p);
    }
    for (qsizetype i = 0; content.points.size() < 20 && i < wallTemplate.holds().size(); i += 7) {
        RoutePoint p;
        p.x = wallTemplate.holds()[i].x;
        p.y = wallTemplate.holds()[i].y;
        p.outline = wallTemplate.holds()[i].outline;
        content.points.push_back(p);
    }
    content.points.resize(20);
    const double reach = wall.reach;
    const auto band = RouteBand::of(
        geometry, route.path, [&](double p) { return RouteGenerator::bandHalf(route.options, reach, p); }, route.areas);
    if (band) content.band = std::make_shared<const RouteBand>(*band);
    content.dyno = route.dynoInfo;
    return content;
}

// Bound: under 8 ms a frame. Args: the focus look on (1) or off (0); then what a frame is:
//   0: the page repainted as it is (a swipe moving it, a part uncovered);
//   1: another view every frame, the window's own share: the former drawing shown while the new one
//      is made on a worker;
//   2: not a frame but how long a view change takes until its complete drawing is on screen.
void generatorRoutePageFrame(benchmark::State& state)
{
    using namespace vrex;
    FrameBenchCache cache;
    ScopedImageCacheSettings installed(cache.settings);
    const WallTemplate wallTemplate = frameBenchTemplate();
    auto container = frameBenchContainer();
    container->read(photoLookProvider.notifier())->setFocus(state.range(0) != 0);
    {
        providers::ProviderScope root(container);
        auto* photo = new RoutePhoto;
        photo->setContent(frameBenchContent(wallTemplate));
        root.setChild(photo);
        root.resize(1600, 1000);
        root.show();
        frameBenchSettle([photo] { return photo->phase() != RoutePhoto::Phase::loading; });
        if (photo->phase() != RoutePhoto::Phase::shown || !photo->layers().band || !photo->layers().detailedDyno) {
            state.SkipWithError("the page did not show its photo with band and dyno");
            return;
        }
        const int mode = static_cast<int>(state.range(1));
        RoutePhotoContent content = photo->content();
        const auto otherView = [&] {
            content.view = content.view == PhotoView::dim50 ? PhotoView::dim75 : PhotoView::dim50;
            photo->setContent(content);
        };
        for (auto _ : state) {
            if (mode >= 1) otherView();
            photo->repaint();
            if (mode == 2) {
                while (!photo->drawn()) {
                    QThreadPool::globalInstance()->waitForDone(1);
                    QCoreApplication::processEvents();
                    photo->repaint();
                }
            }
        }
        QThreadPool::globalInstance()->waitForDone();
        state.counters["holds"] = static_cast<double>(photo->content().points.size());
    }
    container->dispose();
}
BENCHMARK(generatorRoutePageFrame)->ArgsProduct({{1, 0}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// A line over the sample wall in photo fractions whose length on the wall is 4 m: up from the
// start band in a wave, sampled every centimetre.
QList<QPointF> frameBenchLine(const vrex::WallGeometry& geometry)
{
    const vrex::WallTemplate& t = geometry.wallTemplate();
    const QPointF start = geometry.toMeters(0.5, t.startLo() ? t.startLo()->at(0.5) - 0.04 : 0.85);
    const QPointF top = geometry.toMeters(0.5, t.top().at(0.5) - 0.02);
    const double rise = top.y() - start.y();
    QList<QPointF> meters;
    double length = 0;
    double amplitude = 0;
    // Widen the wave until the line is 4 m long.
    for (int tries = 0; tries < 60; ++tries) {
        meters.clear();
        length = 0;
        for (int i = 0; i <= 2000; ++i) {
            const double u = i / 2000.0;
            const QPointF m(start.x() + amplitude * std::sin(u * 6.283), start.y() + rise * u);
            if (!meters.isEmpty()) length += std::hypot(m.x() - meters.last().x(), m.y() - meters.last().y());
            meters.push_back(m);
        }
        if (length >= 4) break;
        amplitude += 0.05;
    }
    QList<QPointF> line;
    double walked = 0;
    for (qsizetype i = 0; i < meters.size(); ++i) {
        if (i > 0) walked += std::hypot(meters[i].x() - meters[i - 1].x(), meters[i].y() - meters[i - 1].y());
        if (line.isEmpty() || walked >= 0.01 * line.size()) line.push_back(geometry.toPhoto(meters[i].x(), meters[i].y()));
        if (walked >= 4) break;
    }
    return line;
}

void frameBenchMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Bound: under 16 ms a frame, the last ones (the whole 4 m line under the band) included.
void generatorDrawPadFrame(benchmark::State& state)
{
    using namespace vrex;
    FrameBenchCache cache;
    ScopedImageCacheSettings installed(cache.settings);
    const WallTemplate wallTemplate = frameBenchTemplate();
    const WallGeometry geometry(wallTemplate);
    const PreparedWall wall = PreparedWall::from(wallTemplate);
    const GeneratorOptions options;
    const QList<QPointF> line = frameBenchLine(geometry);
    auto container = frameBenchContainer();
    {
        providers::ProviderScope root(container);
        auto* pad = new DrawPad(geometry, [&](const QList<QPointF>& drawn) -> RouteBandPtr {
            const auto band = RouteBand::of(geometry, drawnMeters(geometry, drawn),
                                            [&](double p) { return RouteGenerator::bandHalf(options, wall.reach, p); });
            return band ? std::make_shared<const RouteBand>(*band) : nullptr;
        });
        root.setChild(pad);
        root.resize(1000, 1000);
        root.show();
        int rounds = 0;
        frameBenchSettle([&rounds] { return ++rounds > 50; });
        QWidget* canvas = pad->canvas();
        const auto at = [canvas](QPointF f) { return QPointF(f.x() * canvas->width(), f.y() * canvas->height()); };
        qsizetype next = 0;
        int accepted = 0;
        QObject::connect(pad, &DrawPad::accepted, [&accepted](const QList<QPointF>&) { ++accepted; });
        for (auto _ : state) {
            if (next == 0) {
                frameBenchMouse(canvas, QEvent::MouseButtonPress, at(line[0]), Qt::LeftButton);
            } else {
                frameBenchMouse(canvas, QEvent::MouseMove, at(line[next]), Qt::LeftButton);
            }
            pad->repaint();
            if (++next == line.size()) {
                state.PauseTiming();
                frameBenchMouse(canvas, QEvent::MouseButtonRelease, at(line.last()), Qt::NoButton);
                next = 0;
                state.ResumeTiming();
            }
        }
        state.counters["linePoints"] = static_cast<double>(line.size());
        state.counters["linesTaken"] = accepted;
    }
    container->dispose();
}
BENCHMARK(generatorDrawPadFrame)->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(argc, argv, {.display = vrex::bench::Display::offscreen});
}
