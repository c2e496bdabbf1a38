/*
 * Brings map tiles from disk or network into memory. Each map hands its list to want, and pump
 * compares all lists with the memory cache and the per-key states to decide what to read, download
 * or drop. A key goes from readingDisk to needsNetwork, fetching and decoding, and leaves the
 * state table once its picture is in memory; a failure stays there until its retry is due. Worker
 * threads touch only the disk cache and image data, and their results return to the loader's own
 * thread, where its tables are changed without a lock.
 */
#include "core/map/MapTiles.h"

#include "core/config/AppConfig.h"
#include "core/map/MapLogging.h"
#include "core/map/MapProjection.h"
#include "core/map/MapTileLook.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

Q_LOGGING_CATEGORY(lcMap, "vrex.map", QtWarningMsg)

namespace vrex {

namespace {

// Both images are null when decoding failed; dark is also null when no dark version was asked for.
struct MapTileImages {
    QImage light;
    QImage dark;
};

// Decodes tile bytes into the drawn form (and the dark one when asked); null images when the bytes
// are not a picture.
MapTileImages decodeMapTile(const QByteArray& bytes, bool dark)
{
    MapTileImages out;
    if (bytes.isEmpty()) return out;
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) return out;
    out.light = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (dark) out.dark = mapTileLook::darkTile(out.light);
    return out;
}

QString defaultMapTileFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("map-tiles"));
}

// Empty unless install was given settings; shared then uses a default MapTileSettings.
std::optional<MapTileSettings>& installedMapTileSettings()
{
    static std::optional<MapTileSettings> settings;
    return settings;
}

std::shared_ptr<MapTileLoader>& sharedMapTileLoader()
{
    static std::shared_ptr<MapTileLoader> loader;
    return loader;
}

}  // namespace

// ---- MapTileDiskCache ----

MapTileDiskCache::MapTileDiskCache(QString folder, QString server, std::int64_t maxBytes)
    : folder_(std::move(folder)), server_(std::move(server)), maxBytes_(maxBytes)
{
}

// The server's subfolder sits between the folder and the zoom: key 5, 17, 11 ends in
// server/5/17/11.png.
QString MapTileDiskCache::pathOf(const MapTileKey& key) const
{
    return QStringLiteral("%1/%2/%3/%4/%5.png").arg(folder_, server_).arg(key.z).arg(key.x).arg(key.y);
}

// Takes no lock, so a prune may remove the file between the two opens. ExistingOnly keeps the
// second open from creating an empty file in its place.
QByteArray MapTileDiskCache::read(const MapTileKey& key)
{
    QFile file(pathOf(key));
    if (!file.open(QIODevice::ReadOnly | QIODevice::ExistingOnly)) return {};
    QByteArray bytes = file.readAll();
    file.close();
    // The modification time is the use time: pruning removes the longest unused first.
    QFile touched(pathOf(key));
    if (touched.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        touched.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    }
    return bytes;
}

void MapTileDiskCache::write(const MapTileKey& key, const QByteArray& bytes)
{
    const QString path = pathOf(key);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qCWarning(lcMap) << "cannot make the tile cache folder" << QFileInfo(path).absolutePath();
        return;
    }
    // Counted before the file is there, so the first scan does not count it twice.
    QMutexLocker lock(&mutex_);
    scanLocked();
    // Replacing a tile changes the total only by the difference: 15000 bytes over a stored 12000
    // add 3000.
    const std::int64_t before = QFileInfo(path).exists() ? QFileInfo(path).size() : 0;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and renames it on commit, so a reader running without
    // the lock finds the old tile or the whole new one. A failure leaves the total as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcMap) << "cannot store a tile in" << path;
        return;
    }
    total_ += bytes.size() - before;
    if (total_ > maxBytes_) pruneLocked();
}

std::int64_t MapTileDiskCache::sizeOnDisk()
{
    QMutexLocker lock(&mutex_);
    scanLocked();
    return total_;
}

// The caller must hold mutex_. The folder is walked once, across the subfolders of all servers;
// after that write and pruneLocked keep total_ up to date.
void MapTileDiskCache::scanLocked()
{
    if (scanned_) return;
    scanned_ = true;
    total_ = 0;
    QDirIterator it(folder_, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total_ += it.fileInfo().size();
    }
}

// The caller must hold mutex_. Sizes are measured afresh, so total_ is corrected here if files
// were changed by something other than this object.
void MapTileDiskCache::pruneLocked()
{
    struct StoredTile {
        QString path;
        QDateTime used;
        std::int64_t size;
    };
    std::vector<StoredTile> files;
    QDirIterator it(folder_, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files.push_back({it.filePath(), it.fileInfo().lastModified(), it.fileInfo().size()});
    }
    // Oldest modification time first; read renews that time on each hit.
    std::sort(files.begin(), files.end(), [](const StoredTile& a, const StoredTile& b) { return a.used < b.used; });
    total_ = 0;
    for (const StoredTile& file : files) total_ += file.size;
    // Down to three quarters, so a full cache does not prune on every new tile.
    const std::int64_t target = maxBytes_ * 3 / 4;
    for (const StoredTile& file : files) {
        if (total_ <= target) break;
        // A file that cannot be removed still counts, and the loop goes on to the next oldest.
        // With a bound of 100 MiB it stops at 75 MiB.
        if (QFile::remove(file.path)) total_ -= file.size;
    }
}

// ---- MapTileLoader ----

MapTileLoader::MapTileLoader(MapTileSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings))
{
    urlTemplate_ = AppConfig::tileUrlTemplate();
    userAgent_ = AppConfig::mapUserAgent();
    const QString folder = settings_.folder.isEmpty() ? defaultMapTileFolder() : settings_.folder;
    const QString server =
        QString::fromLatin1(QCryptographicHash::hash(urlTemplate_.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    disk_ = std::make_shared<MapTileDiskCache>(folder, server, settings_.diskBytes);
    network_ = new QNetworkAccessManager(this);
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

// Replies are disconnected before the abort because abort emits finished, which would call fetched
// on an object being destroyed.
MapTileLoader::~MapTileLoader()
{
    for (auto& fetch : fetching_) {
        if (fetch->reply) {
            fetch->reply->disconnect(this);
            if (fetch->reply->isRunning()) fetch->reply->abort();
            fetch->reply->deleteLater();
        }
    }
}

// Callers share ownership, so a loader someone still holds outlives the resets in install and at
// quit.
std::shared_ptr<MapTileLoader> MapTileLoader::shared()
{
    auto& loader = sharedMapTileLoader();
    if (!loader) {
        loader = std::make_shared<MapTileLoader>(installedMapTileSettings().value_or(MapTileSettings{}));
        // Let go of the network while the application still exists, not at static destruction.
        if (auto* app = QCoreApplication::instance()) {
            QObject::connect(
                app, &QCoreApplication::aboutToQuit, app, [] { sharedMapTileLoader().reset(); }, Qt::SingleShotConnection);
        }
    }
    return loader;
}

// The settings are copied, so the pointer need only be valid during the call.
void MapTileLoader::install(const MapTileSettings* settings)
{
    installedMapTileSettings() = settings ? std::optional<MapTileSettings>(*settings) : std::nullopt;
    sharedMapTileLoader().reset();
}

// Looks only in memory and starts no loading; a tile reaches memory through want. A hit becomes
// the most recently used entry.
std::optional<QImage> MapTileLoader::tile(const MapTileKey& key, bool dark)
{
    const auto found = memoryIndex_.find(key);
    if (found == memoryIndex_.end()) return std::nullopt;
    auto entry = found.value();
    // splice moves the list node without invalidating iterators, so the one stored in memoryIndex_
    // stays good.
    memory_.splice(memory_.begin(), memory_, entry);
    if (!dark) return entry->light;
    if (entry->dark.isNull()) {
        // Only after a switch to the dark theme: tiles read while light have no dark version yet.
        entry->dark = mapTileLook::darkTile(entry->light);
        // The dark version adds to the entry's size, so a trim must follow. This entry is at the
        // front by now, so the trim drops others.
        memoryBytes_ += entry->dark.sizeInBytes();
        const QImage darkTile = entry->dark;
        trimMemory();
        return darkTile;
    }
    return entry->dark;
}

// Failed tiles do not count. Two tiles decoding, one failed and a pump pending give 3.
int MapTileLoader::tilesUnderWay() const
{
    int busy = pumpScheduled_ ? 1 : 0;
    for (const KeyState& state : states_) {
        if (state.stage != Stage::failed) ++busy;
    }
    return busy;
}

// Stays true after the retry time has passed, until a pump clears the entry.
bool MapTileLoader::hasFailed(const MapTileKey& key) const
{
    const auto found = states_.find(key);
    return found != states_.end() && found->stage == Stage::failed;
}

// The client pointer serves only as a key and is not dereferenced, but its owner must call forget
// before the address can be reused. The pump runs inside this call, so tileFailed may be emitted
// before it returns.
void MapTileLoader::want(const void* client, std::vector<MapTileKey> keys, bool dark)
{
    if (keys.empty()) {
        wanted_.remove(client);
    } else {
        wanted_.insert(client, Wanted{std::move(keys), dark});
    }
    pump();
}

void MapTileLoader::forget(const void* client)
{
    if (wanted_.remove(client) > 0) pump();
}

bool MapTileLoader::isWanted(const MapTileKey& key) const
{
    for (const Wanted& wanted : wanted_) {
        if (std::find(wanted.keys.begin(), wanted.keys.end(), key) != wanted.keys.end()) return true;
    }
    return false;
}

// One dark map among those wanting the tile is enough; the light version is made in either case.
bool MapTileLoader::wantedDark(const MapTileKey& key) const
{
    for (const Wanted& wanted : wanted_) {
        if (wanted.dark && std::find(wanted.keys.begin(), wanted.keys.end(), key) != wanted.keys.end()) return true;
    }
    return false;
}

void MapTileLoader::schedulePump()
{
    // Several calls before the event loop turns lead to one pump. The flag is cleared before that
    // pump runs, so a request made during it queues another.
    if (pumpScheduled_) return;
    pumpScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            pumpScheduled_ = false;
            pump();
        },
        Qt::QueuedConnection);
}

// Works from the current lists and states alone, so it can be called after any change. It first
// drops what no map wants, then walks the wanted keys in order and starts what is possible.
void MapTileLoader::pump()
{
    // Downloads no map needs any more give their place to the ones that are needed.
    std::vector<MapTileKey> unwanted;
    for (auto it = fetching_.begin(); it != fetching_.end(); ++it) {
        if (!isWanted(it.key())) unwanted.push_back(it.key());
    }
    // The keys were collected first because taking entries out during the walk would invalidate
    // its iterator.
    for (const MapTileKey& key : unwanted) {
        auto fetch = fetching_.take(key);
        states_.remove(key);
        if (fetch && fetch->reply) {
            // The key has already left both tables and the reply is silenced before the abort, so
            // giving up records no failure and the tile can be asked for again at once.
            fetch->reply->disconnect(this);
            if (fetch->reply->isRunning()) fetch->reply->abort();
            fetch->reply->deleteLater();
        }
    }
    for (auto it = states_.begin(); it != states_.end();) {
        // Only waiting keys are dropped. Disk reads and decodes run to their end and still fill
        // the memory cache, and failures stay so that their waiting time holds.
        if (it->stage == Stage::needsNetwork && !isWanted(it.key())) {
            it = states_.erase(it);
        } else {
            ++it;
        }
    }

    // Interleave the maps' lists so each map's first tiles come first.
    std::vector<MapTileKey> order;
    std::size_t longest = 0;
    for (const Wanted& wanted : wanted_) longest = std::max(longest, wanted.keys.size());
    // Lists A1 A2 A3 and B1 become A1 B1 A2 A3. A tile wanted by two maps appears twice, but its
    // state entry stops the second from starting it again.
    for (std::size_t i = 0; i < longest; ++i) {
        for (const Wanted& wanted : wanted_) {
            if (i < wanted.keys.size()) order.push_back(wanted.keys[i]);
        }
    }

    const std::int64_t now = clock::Clock::current().monotonicMs();
    for (const MapTileKey& key : order) {
        if (memoryIndex_.contains(key)) continue;
        auto state = states_.find(key);
        // With a wait of 30000 ms, a failure at 5000 is due again from 35000; the first pump after
        // that starts over from the disk.
        if (state != states_.end() && state->stage == Stage::failed &&
            now - state->failedAt >= settings_.retryAfter.count()) {
            states_.erase(state);
            state = states_.end();
        }
        if (state == states_.end()) {
            readFromDisk(key);
            continue;
        }
        // Only downloads are limited; disk reads start without a count. A key that finds no free
        // place stays in needsNetwork for a later pump.
        if (state->stage == Stage::needsNetwork && static_cast<int>(fetching_.size()) < settings_.maxRequests) {
            fetch(key);
        }
    }
}

void MapTileLoader::readFromDisk(const MapTileKey& key)
{
    // Entered before the work starts, so that later pumps see the key as taken.
    states_.insert(key, KeyState{Stage::readingDisk, 0});
    const bool dark = wantedDark(key);
    // The worker holds its own share of the disk cache and no pointer to the loader, which may be
    // destroyed while the read runs.
    auto disk = disk_;
    QtConcurrent::run([disk, key, dark] { return decodeMapTile(disk->read(key), dark); })
        .then(this, [this, key](MapTileImages images) {
            // A stored file that no longer decodes counts as missing: it is downloaded again and
            // overwritten.
            if (!images.light.isNull()) {
                decoded(key, std::move(images.light), std::move(images.dark));
                return;
            }
            auto state = states_.find(key);
            if (state == states_.end() || state->stage != Stage::readingDisk) return;
            state->stage = Stage::needsNetwork;
            pump();
        });
}

void MapTileLoader::fetch(const MapTileKey& key)
{
    // At zoom 2 there are 4 columns: x = -1 gives (-1 + 4) % 4 = 3 and x = 5 gives 1. Only the
    // address is wrapped; the tables and the disk cache keep the key as it came.
    const int count = 1 << key.z;
    const QUrl url(mapProjection::tileUrl(urlTemplate_, key.z, ((key.x % count) + count) % count, key.y));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        // Only web addresses are ever asked: a setting cannot make the map read local files.
        qCWarning(lcMap) << "the tile address is not a web address";
        failed(key);
        return;
    }
    states_[key].stage = Stage::fetching;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent_);
    request.setRawHeader("Accept", "image/png,image/*");
    auto fetch = std::make_shared<Fetch>();
    QNetworkReply* reply = network_->get(request);
    fetch->reply = reply;
    // The abort makes the reply emit finished, so a timeout goes through fetched and is recorded
    // there like any other network failure.
    fetch->timeout = clock::Clock::current().singleShot(settings_.requestTimeout, [this, key] {
        const auto found = fetching_.find(key);
        if (found == fetching_.end() || !found.value()->reply) return;
        found.value()->timedOut = true;
        found.value()->reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, key, reply] { fetched(key, reply); });
    fetching_.insert(key, std::move(fetch));
}

// Runs for success, error and timeout alike. The reply is the sender of the signal being handled,
// so it is deleted later, not here.
void MapTileLoader::fetched(const MapTileKey& key, QNetworkReply* reply)
{
    reply->deleteLater();
    const auto found = fetching_.find(key);
    // A reply that is no longer the current one for its key is ignored.
    if (found == fetching_.end() || found.value()->reply != reply) return;
    // Frees the download place before decoding begins, so a slow decode does not hold up the next
    // request.
    fetching_.erase(found);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        qCDebug(lcMap) << "tile" << key.z << key.x << key.y << "failed:" << status << reply->errorString();
        failed(key);
        schedulePump();
        return;
    }
    const QByteArray bytes = reply->readAll();
    states_[key].stage = Stage::decoding;
    const bool dark = wantedDark(key);
    auto disk = disk_;
    QtConcurrent::run([disk, key, dark, bytes] {
        MapTileImages images = decodeMapTile(bytes, dark);
        // Only pictures are kept: an error page served as 200 must not stay in the cache.
        if (!images.light.isNull()) disk->write(key, bytes);
        return images;
    }).then(this, [this, key](MapTileImages images) {
        // A 200 answer that is not a picture counts as a failure too and waits for its retry.
        if (images.light.isNull()) {
            failed(key);
        } else {
            decoded(key, std::move(images.light), std::move(images.dark));
        }
    });
    schedulePump();
}

// The tile is in memory before tileReady is emitted, so a handler can fetch it with tile at once.
void MapTileLoader::decoded(const MapTileKey& key, QImage light, QImage dark)
{
    states_.remove(key);
    remember(key, std::move(light), std::move(dark));
    Q_EMIT tileReady(key);
    schedulePump();
}

// The state is set before the signal, so hasFailed already answers true inside a handler.
void MapTileLoader::failed(const MapTileKey& key)
{
    states_.insert(key, KeyState{Stage::failed, clock::Clock::current().monotonicMs()});
    Q_EMIT tileFailed(key);
}

void MapTileLoader::remember(const MapTileKey& key, QImage light, QImage dark)
{
    // An entry for the same key is taken out first, or its bytes would be counted twice and its
    // list node would lose its index.
    if (const auto found = memoryIndex_.find(key); found != memoryIndex_.end()) {
        memoryBytes_ -= found.value()->light.sizeInBytes() + found.value()->dark.sizeInBytes();
        memory_.erase(found.value());
        memoryIndex_.erase(found);
    }
    memoryBytes_ += light.sizeInBytes() + dark.sizeInBytes();
    memory_.push_front(MemoryEntry{key, std::move(light), std::move(dark)});
    memoryIndex_.insert(key, memory_.begin());
    trimMemory();
}

// A 256 by 256 tile takes 262144 bytes at four per pixel, twice that with its dark version, so 96
// MiB hold 192 such pairs.
void MapTileLoader::trimMemory()
{
    // The newest entry always stays, whatever the bound.
    while (memoryBytes_ > settings_.memoryBytes && memory_.size() > 1) {
        const MemoryEntry& oldest = memory_.back();
        memoryBytes_ -= oldest.light.sizeInBytes() + oldest.dark.sizeInBytes();
        // The key is read through a reference into the list node, so the index goes before the
        // node.
        memoryIndex_.remove(oldest.key);
        memory_.pop_back();
    }
}

}  // namespace vrex
