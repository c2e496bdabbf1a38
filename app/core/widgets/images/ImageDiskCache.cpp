#include "core/widgets/images/ImageDiskCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <vector>

namespace vrex {

namespace {

const ImageCacheSettings* g_installedImageCache = nullptr;

// Bytes stored since the folder was last measured: the folder is measured again (a directory
// walk) only after an eighth of the limit has been written, not after every file.
std::atomic<qint64> g_storedSinceTrim{0};
// One trim at a time; a store that finds one running leaves the work to it.
QMutex g_trimLock;

constexpr auto kCacheFileSuffix = ".img";

}  // namespace

ImageCacheSettings ImageCacheSettings::system()
{
    ImageCacheSettings settings;
    settings.folder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("images"));
    return settings;
}

ImageCacheSettings ImageCacheSettings::current() { return g_installedImageCache ? *g_installedImageCache : system(); }

void ImageCacheSettings::install(const ImageCacheSettings* settings)
{
    g_installedImageCache = settings;
    g_storedSinceTrim = 0;
}

namespace imageDiskCache {

QString fileFor(const ImageCacheSettings& settings, const QString& url)
{
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(settings.folder).filePath(QString::fromLatin1(hash) + QLatin1String(kCacheFileSuffix));
}

std::optional<QByteArray> read(const ImageCacheSettings& settings, const QString& url)
{
    QFile file(fileFor(settings, url));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

bool store(const ImageCacheSettings& settings, const QString& url, const QByteArray& bytes)
{
    if (settings.folder.isEmpty() || !QDir().mkpath(settings.folder)) return false;
    QSaveFile file(fileFor(settings, url));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(bytes);
    if (!file.commit()) return false;
    if (g_storedSinceTrim.fetch_add(bytes.size()) + bytes.size() > settings.maxBytes / 8) trim(settings);
    return true;
}

bool remove(const ImageCacheSettings& settings, const QString& url)
{
    const QString path = fileFor(settings, url);
    return QFile::remove(path) || !QFile::exists(path);
}

void trim(const ImageCacheSettings& settings)
{
    if (!g_trimLock.tryLock()) return;
    g_storedSinceTrim = 0;
    struct Entry {
        QString path;
        qint64 size;
        QDateTime modified;
    };
    std::vector<Entry> entries;
    qint64 total = 0;
    QDirIterator it(settings.folder, {QStringLiteral("*") + QLatin1String(kCacheFileSuffix)}, QDir::Files);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        entries.push_back({info.filePath(), info.size(), info.lastModified()});
        total += info.size();
    }
    if (total > settings.maxBytes) {
        // Oldest stored first: a picture not fetched for the longest time is the least likely to
        // be shown again.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.modified < b.modified; });
        const qint64 goal = settings.maxBytes / 4 * 3;
        for (const Entry& entry : entries) {
            if (total <= goal) break;
            if (QFile::remove(entry.path)) total -= entry.size;
        }
    }
    g_trimLock.unlock();
}

}  // namespace imageDiskCache

}  // namespace vrex
