#pragma once

// Where the map's tiles come from: one loader per process shared by every map, with a bounded
// memory cache of decoded tiles (and their dark versions), a bounded disk cache, and at most a few
// downloads at a time from the tile server (AppConfig::tileUrlTemplate, with the map User-Agent).
// Maps say which tiles they need, most important first; a download no map needs any more is
// dropped. Reading and decoding happen on worker threads.
#include "platform/clock/Clock.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace vrex {

struct MapTileKey {
    int z = 0;
    int x = 0;
    int y = 0;
    bool operator==(const MapTileKey&) const = default;
};
inline size_t qHash(const MapTileKey& key, size_t seed = 0)
{
    return ::qHash(std::uint64_t(key.z) << 48 ^ std::uint64_t(key.x) << 24 ^ std::uint64_t(key.y), seed);
}

struct MapTileSettings {
    // The disk cache's folder; empty: "map-tiles" in the system's cache location.
    QString folder;
    std::int64_t diskBytes = 100LL * 1024 * 1024;
    std::int64_t memoryBytes = 96LL * 1024 * 1024;
    int maxRequests = 4;
    // A failed tile is asked again only after this long.
    std::chrono::milliseconds retryAfter{30'000};
    std::chrono::milliseconds requestTimeout{20'000};
};

// The tile files on disk: <folder>/<z>/<x>/<y>.png, the oldest used removed first once the folder
// outgrows its bound. Safe to use from several threads.
class MapTileDiskCache {
public:
    // `server` names the tile server's own subfolder, so tiles of two servers never mix.
    MapTileDiskCache(QString folder, QString server, std::int64_t maxBytes);

    const QString& folder() const { return folder_; }
    QString pathOf(const MapTileKey& key) const;
    // The stored bytes (empty when not stored); a read marks the file as recently used.
    QByteArray read(const MapTileKey& key);
    void write(const MapTileKey& key, const QByteArray& bytes);
    std::int64_t sizeOnDisk();

private:
    void scanLocked();
    void pruneLocked();

    QString folder_;
    QString server_;
    std::int64_t maxBytes_;
    QMutex mutex_;
    bool scanned_ = false;
    std::int64_t total_ = 0;
};

class MapTileLoader : public QObject {
    Q_OBJECT
public:
    explicit MapTileLoader(MapTileSettings settings, QObject* parent = nullptr);
    ~MapTileLoader() override;

    // The process's loader, made from the current settings when first asked.
    static std::shared_ptr<MapTileLoader> shared();
    // Replaces the settings of loaders made from now on (nullptr restores the defaults) and lets go
    // of the current shared loader; tests point the disk cache at a temporary folder.
    static void install(const MapTileSettings* settings);

    // The decoded tile in memory (its dark version for a dark map), or none.
    std::optional<QImage> tile(const MapTileKey& key, bool dark);
    // Whether the last attempt at this tile failed (no server, an error, not an image).
    bool hasFailed(const MapTileKey& key) const;
    // The tiles a map needs, most important first (replacing what it needed before); an empty list
    // when it needs nothing.
    void want(const void* client, std::vector<MapTileKey> keys, bool dark);
    void forget(const void* client);

    int requestsInFlight() const { return static_cast<int>(fetching_.size()); }
    // Tiles on their way (read, asked or decoded), counting a pending look at the lists as one.
    int tilesUnderWay() const;
    const MapTileDiskCache& diskCache() const { return *disk_; }
    const MapTileSettings& settings() const { return settings_; }

Q_SIGNALS:
    void tileReady(vrex::MapTileKey key);
    void tileFailed(vrex::MapTileKey key);

private:
    enum class Stage { readingDisk, needsNetwork, fetching, decoding, failed };
    struct KeyState {
        Stage stage = Stage::readingDisk;
        std::int64_t failedAt = 0;
    };
    struct Wanted {
        std::vector<MapTileKey> keys;
        bool dark = false;
    };
    struct MemoryEntry {
        MapTileKey key;
        QImage light;
        QImage dark;
    };
    struct Fetch {
        QNetworkReply* reply = nullptr;
        clock::TimerHandle timeout;
        bool timedOut = false;
    };

    bool isWanted(const MapTileKey& key) const;
    bool wantedDark(const MapTileKey& key) const;
    void pump();
    void schedulePump();
    void readFromDisk(const MapTileKey& key);
    void fetch(const MapTileKey& key);
    void fetched(const MapTileKey& key, QNetworkReply* reply);
    void decoded(const MapTileKey& key, QImage light, QImage dark);
    void failed(const MapTileKey& key);
    void remember(const MapTileKey& key, QImage light, QImage dark);
    void trimMemory();

    MapTileSettings settings_;
    QString urlTemplate_;
    QString userAgent_;
    std::shared_ptr<MapTileDiskCache> disk_;
    QNetworkAccessManager* network_ = nullptr;
    QHash<const void*, Wanted> wanted_;
    QHash<MapTileKey, KeyState> states_;
    QHash<MapTileKey, std::shared_ptr<Fetch>> fetching_;
    std::list<MemoryEntry> memory_;  // most recently used first
    QHash<MapTileKey, std::list<MemoryEntry>::iterator> memoryIndex_;
    std::int64_t memoryBytes_ = 0;
    bool pumpScheduled_ = false;
};

// Installs tile settings for the lifetime of the guard.
class ScopedMapTileSettings {
public:
    explicit ScopedMapTileSettings(const MapTileSettings& settings) : settings_(settings)
    {
        MapTileLoader::install(&settings_);
    }
    ~ScopedMapTileSettings() { MapTileLoader::install(nullptr); }
    ScopedMapTileSettings(const ScopedMapTileSettings&) = delete;
    ScopedMapTileSettings& operator=(const ScopedMapTileSettings&) = delete;

private:
    MapTileSettings settings_;
};

}  // namespace vrex
