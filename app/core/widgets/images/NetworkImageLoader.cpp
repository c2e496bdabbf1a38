#include "core/widgets/images/NetworkImageLoader.h"

#include "core/widgets/images/ImageDecoding.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "platform/async/Completer.h"
#include "platform/async/ReplyFinished.h"
#include "platform/async/Timeout.h"
#include "platform/async/Worker.h"
#include "platform/storage/Storage.h"

#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>


#include <memory>
#include <optional>

namespace vrex {

namespace {

QNetworkAccessManager& imageNetwork()
{
    // One connection pool for pictures, on the UI thread, gone with the application.
    static QNetworkAccessManager* const manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

// The width and band, then the URL after the key's only space (eviction looks for it there).
QString memoryKeyOf(const QString& url, int decodeWidth, const CoverBand& band)
{
    return QString::number(decodeWidth) + band.key() + u' ' + url;
}

// Costs in KiB, so the limit fits QCache's int.
QCache<QString, QImage>& decodedImages()
{
    static QCache<QString, QImage> cache(int(kDecodedImageMemoryBytes / 1024));
    return cache;
}

// The loads under way, by memory key: a second caller waits for the first one's outcome.
QHash<QString, std::shared_ptr<Completer<QImage>>>& loadsUnderWay()
{
    static QHash<QString, std::shared_ptr<Completer<QImage>>> loads;
    return loads;
}

// Raised for a URL each time it is evicted, so a load that began before does not put its
// picture back into memory afterwards.
QHash<QString, int>& evictionsOf()
{
    static QHash<QString, int> evictions;
    return evictions;
}

int g_downloadsStarted = 0;
int g_readsAndDownloadsUnderWay = 0;

int readsAndDownloadsUnderWay() { return g_readsAndDownloadsUnderWay; }

// Counts a read or download from its start to the end of its coroutine, whatever way it ends. The
// count is offered on the application object, as the database offers its wait, so that a folder
// going at the end of a test can wait for work that still writes into it without knowing this
// library.
struct ImageWorkUnderWay {
    ImageWorkUnderWay()
    {
        ++g_readsAndDownloadsUnderWay;
        QCoreApplication* app = QCoreApplication::instance();
        if (app && !app->property("vrexImageLoadsUnderWay").isValid())
            app->setProperty("vrexImageLoadsUnderWay", QVariant::fromValue(reinterpret_cast<quintptr>(&readsAndDownloadsUnderWay)));
    }
    ~ImageWorkUnderWay() { --g_readsAndDownloadsUnderWay; }
    ImageWorkUnderWay(const ImageWorkUnderWay&) = delete;
    ImageWorkUnderWay& operator=(const ImageWorkUnderWay&) = delete;
};

void rememberDecoded(const QString& key, const QImage& image)
{
    const int cost = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
    decodedImages().insert(key, new QImage(image), cost);
}

QCoro::Task<QByteArray> downloadImageBytes(QUrl target)
{
    // A photo of the app's own store is fetched where its server is now; the caches keep the
    // address the caller gave.
    QNetworkRequest request(storage::Storage::currentDownloadUrlOf(target));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    ++g_downloadsStarted;
    QNetworkReply* reply = imageNetwork().get(request);
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &tooLarge](qint64 received, qint64 total) {
        if (received > kImageDownloadMaxBytes || total > kImageDownloadMaxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    try {
        co_await withTimeout(async::replyFinished(reply), std::chrono::milliseconds(kImageDownloadTimeout));
    } catch (const TimeoutError&) {
        reply->abort();
        throw ImageLoadError(ImageLoadError::Kind::network, "the picture did not arrive in time");
    }
    if (tooLarge) throw ImageLoadError(ImageLoadError::Kind::network, "the picture is too large");
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw ImageLoadError(ImageLoadError::Kind::network, reply->errorString().toStdString());
    if (status.toInt() != 200)
        throw ImageLoadError(ImageLoadError::Kind::status, "the picture's server answered " + status.toString().toStdString(),
                             status.toInt());
    co_return reply->readAll();
}

QCoro::Task<QImage> loadFromDiskOrNetwork(QString url, int decodeWidth, CoverBand band)
{
    const ImageWorkUnderWay underWay;
    const ImageCacheSettings settings = ImageCacheSettings::current();
    struct CachedDecode {
        bool stored = false;
        QImage image;
    };
    auto readJob = [settings, url, decodeWidth, band] {
        CachedDecode result;
        if (const std::optional<QByteArray> bytes = imageDiskCache::read(settings, url)) {
            result.stored = true;
            result.image = cutToCoverBand(decodeImageAtWidth(*bytes, decodeWidth), band);
        }
        return result;
    };
    const CachedDecode cached = co_await runOnWorker(std::move(readJob));
    if (cached.stored) {
        // A damaged file stays until someone evicts the URL: the widgets decide how to recover.
        if (cached.image.isNull()) throw ImageLoadError(ImageLoadError::Kind::decode, "the stored picture cannot be read");
        co_return QImage(cached.image);
    }

    const QByteArray bytes = co_await downloadImageBytes(QUrl(url, QUrl::StrictMode));
    // Stored only while the cache the load began with is still the installed one: a folder
    // replaced while the bytes were on their way (a test's, gone with it) is not made again.
    const bool keep = ImageCacheSettings::current().folder == settings.folder;
    auto storeJob = [settings, url, bytes, decodeWidth, band, keep] {
        QImage image = decodeImageAtWidth(bytes, decodeWidth);
        // Only pictures are kept: bytes that do not decode would fail every later load too.
        if (keep && !image.isNull()) imageDiskCache::store(settings, url, bytes);
        return cutToCoverBand(image, band);
    };
    const QImage image = co_await runOnWorker(std::move(storeJob));
    if (image.isNull()) throw ImageLoadError(ImageLoadError::Kind::decode, "the downloaded bytes are not a picture");
    co_return QImage(image);
}

}  // namespace

bool isLoadableImageUrl(const QString& url)
{
    const QUrl target(url.trimmed(), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    return target.isValid() && !target.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QImage memoryCachedImage(const QString& url, int decodeWidth, const CoverBand& band)
{
    const QImage* image = decodedImages().object(memoryKeyOf(url, std::max(0, decodeWidth), band));
    return image ? *image : QImage();
}

QCoro::Task<QImage> loadNetworkImage(QString url, int decodeWidth, CoverBand band)
{
    decodeWidth = std::max(0, decodeWidth);
    if (url.trimmed().isEmpty()) throw ImageLoadError(ImageLoadError::Kind::badAddress, "no picture address");
    if (url != url.trimmed() || !isLoadableImageUrl(url))
        throw ImageLoadError(ImageLoadError::Kind::badAddress, "not an http or https address");
    const QString key = memoryKeyOf(url, decodeWidth, band);
    if (const QImage* image = decodedImages().object(key)) co_return QImage(*image);

    auto& loads = loadsUnderWay();
    if (loads.contains(key)) {
        const std::shared_ptr<Completer<QImage>> underWay = loads.value(key);
        const QImage shared = co_await underWay->future();
        co_return QImage(shared);
    }
    const auto mine = std::make_shared<Completer<QImage>>();
    loads.insert(key, mine);
    const int evictionsBefore = evictionsOf().value(url);
    const auto finish = [key, mine] {
        auto& all = loadsUnderWay();
        // An eviction meanwhile may have replaced this load with a newer one.
        const auto it = all.constFind(key);
        if (it != all.cend() && it.value() == mine) all.erase(it);
    };
    try {
        const QImage image = co_await loadFromDiskOrNetwork(url, decodeWidth, band);
        if (evictionsOf().value(url) == evictionsBefore) rememberDecoded(key, image);
        finish();
        mine->complete(image);
        co_return QImage(image);
    } catch (...) {
        finish();
        mine->completeError(std::current_exception());
        throw;
    }
}

QCoro::Task<bool> evictNetworkImage(QString url)
{
    ++evictionsOf()[url];
    const QString suffix = u' ' + url;
    auto& cache = decodedImages();
    for (const QString& key : cache.keys()) {
        if (key.endsWith(suffix) && key.indexOf(u' ') == key.size() - suffix.size()) cache.remove(key);
    }
    auto& loads = loadsUnderWay();
    for (auto it = loads.begin(); it != loads.end();) {
        if (it.key().endsWith(suffix) && it.key().indexOf(u' ') == it.key().size() - suffix.size()) it = loads.erase(it);
        else ++it;
    }
    const ImageCacheSettings settings = ImageCacheSettings::current();
    auto removeJob = [settings, url] { return imageDiskCache::remove(settings, url); };
    const bool removed = co_await runOnWorker(std::move(removeJob));
    co_return removed;
}

void clearDecodedImageMemory() { decodedImages().clear(); }

int imageDownloadsStarted() { return g_downloadsStarted; }

int imageLoadsUnderWay() { return g_readsAndDownloadsUnderWay; }

}  // namespace vrex
