// Cached photos shown as thumbnails: 200 photos of 1600 px (real JPEGs in a temporary disk cache)
// read, decoded at 320 px on workers and handed to the UI thread, as a list of photo cards does.
// Also the decode of one photo alone (the work of one worker job) and the longest pause of the UI
// thread's event loop while the 200 load (it never decodes, so it should stay small).
#include "bench/support/BenchMain.h"
#include "core/widgets/images/ImageDecoding.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/NetworkImageLoader.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int kPhotos = 200;
constexpr int kPhotoWidth = 1600;
constexpr int kPhotoHeight = 1200;
constexpr int kThumbnailWidth = 320;

// A photo-like picture: gradients, shapes and grain, so the JPEG is as costly as a real one.
QByteArray photoJpeg(int seed)
{
    QImage image(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, kPhotoHeight);
    sky.setColorAt(0, QColor::fromHsv(random.bounded(360), 120, 230));
    sky.setColorAt(1, QColor::fromHsv(random.bounded(360), 160, 90));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 200, 200, 160));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(random.bounded(kPhotoWidth), random.bounded(kPhotoHeight)), random.bounded(20, 140),
                            random.bounded(20, 140));
    }
    painter.end();
    for (int y = 0; y < kPhotoHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kPhotoWidth; ++x) {
            const int grain = int(random.bounded(17)) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                           std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.write(image);
    return bytes;
}

QString photoUrl(int i) { return QStringLiteral("https://photos.example/walls/w%1/photo.jpg?token=t").arg(i); }

// The cache of 200 photos, written once for every benchmark.
struct ThumbnailFixture {
    QTemporaryDir dir;
    vrex::ImageCacheSettings settings;
    std::unique_ptr<vrex::ScopedImageCacheSettings> installed;
    QByteArray sample;

    ThumbnailFixture()
    {
        settings.folder = dir.filePath(QStringLiteral("images"));
        settings.maxBytes = qint64(1) << 32;
        // A few distinct photos, repeated: every file is still read and decoded on its own.
        std::vector<QByteArray> photos;
        for (int i = 0; i < 8; ++i) photos.push_back(photoJpeg(i + 1));
        for (int i = 0; i < kPhotos; ++i) vrex::imageDiskCache::store(settings, photoUrl(i), photos[i % photos.size()]);
        sample = photos.front();
        installed = std::make_unique<vrex::ScopedImageCacheSettings>(settings);
    }
    static ThumbnailFixture& instance()
    {
        static ThumbnailFixture fixture;
        return fixture;
    }
};

// The work of one worker job: one 1600 px JPEG decoded at thumbnail width.
void decodeOneCachedPhotoAtThumbnailWidth(benchmark::State& state)
{
    const QByteArray jpeg = ThumbnailFixture::instance().sample;
    for (auto _ : state) {
        QImage image = vrex::decodeImageAtWidth(jpeg, kThumbnailWidth);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(QStringLiteral("%1 -> %2 px, JPEG of %3 KiB").arg(kPhotoWidth).arg(kThumbnailWidth).arg(jpeg.size() / 1024).toStdString());
}

// 200 thumbnails from the disk cache to the UI thread, all requested at once as a list does; the
// memory cache is emptied first so each one is read and decoded.
void show200CachedThumbnails(benchmark::State& state)
{
    ThumbnailFixture::instance();
    double longestPauseMs = 0;
    double totalMs = 0;
    for (auto _ : state) {
        vrex::clearDecodedImageMemory();
        QElapsedTimer all;
        all.start();
        int ready = 0;
        for (int i = 0; i < kPhotos; ++i) {
            [](QString url, int* count) -> QCoro::Task<> {
                const QImage image = co_await vrex::loadNetworkImage(url, kThumbnailWidth);
                if (image.width() == kThumbnailWidth) ++*count;
            }(photoUrl(i), &ready);
        }
        // The event loop's longest pause between two turns while the thumbnails arrive.
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        while (ready < kPhotos) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            longestPauseMs = std::max(longestPauseMs, sinceTurn.nsecsElapsed() / 1e6);
            sinceTurn.restart();
        }
        totalMs += all.nsecsElapsed() / 1e6;
    }
    state.counters["per_thumbnail_ms"] = totalMs / (double(state.iterations()) * kPhotos);
    state.counters["ui_longest_pause_ms"] = longestPauseMs;
    state.counters["workers"] = QThreadPool::globalInstance()->maxThreadCount();
}

}  // namespace

// For comparison: the same photo decoded whole, as a loader without a decode width would.
void decodeOneCachedPhotoWhole(benchmark::State& state)
{
    const QByteArray jpeg = ThumbnailFixture::instance().sample;
    for (auto _ : state) {
        QImage image = vrex::decodeImageAtWidth(jpeg, 0);
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(decodeOneCachedPhotoWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeOneCachedPhotoAtThumbnailWidth)->Unit(benchmark::kMillisecond);
BENCHMARK(show200CachedThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    const auto goal = []() -> std::optional<int> {
        // The whole file's entropy decoding is ~4.4 ms of a photo's decode on an idle core at any
        // scale libjpeg offers; the scaled IDCT, the colour conversion and the resize add ~1 ms.
        std::fprintf(stderr, "Goal: one photo decoded at %d px within 6 ms.\n", kThumbnailWidth);
        return std::nullopt;
    };
    return vrex::bench::runBenchmarks<QApplication>(
        argc, argv, {.display = vrex::bench::Display::offscreenUnlessSet, .setUp = goal});
}
