#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vrex {

// Where downloaded pictures are kept and how much of them: one folder for the process, the
// files named by a hash of their URL (URLs carry access tokens; file names do not show them).
struct ImageCacheSettings {
    QString folder;
    qint64 maxBytes = qint64(300) * 1024 * 1024;

    // The application's cache folder ("images" in QStandardPaths' cache location).
    static ImageCacheSettings system();
    static ImageCacheSettings current();
    // Installs settings for the whole process (nullptr restores the system's); the caller keeps them.
    static void install(const ImageCacheSettings* settings);
};

class ScopedImageCacheSettings {
public:
    explicit ScopedImageCacheSettings(const ImageCacheSettings& settings) { ImageCacheSettings::install(&settings); }
    ~ScopedImageCacheSettings() { ImageCacheSettings::install(nullptr); }
    ScopedImageCacheSettings(const ScopedImageCacheSettings&) = delete;
    ScopedImageCacheSettings& operator=(const ScopedImageCacheSettings&) = delete;
};

// The files of the disk cache, keyed by URL. Blocking file work: call these from a worker, with
// the settings read on the UI thread. Safe from several workers at once.
namespace imageDiskCache {

// The file that holds the URL's bytes (whether or not it exists).
QString fileFor(const ImageCacheSettings& settings, const QString& url);
// The URL's bytes, or none when they are not stored.
std::optional<QByteArray> read(const ImageCacheSettings& settings, const QString& url);
// Stores the bytes atomically (a reader never sees half a file), then trims the oldest files
// when the folder holds more than the limit. False when the file could not be written.
bool store(const ImageCacheSettings& settings, const QString& url, const QByteArray& bytes);
// Removes the URL's file; true when none is left.
bool remove(const ImageCacheSettings& settings, const QString& url);
// Removes the oldest files until the folder holds at most three quarters of the limit.
void trim(const ImageCacheSettings& settings);

}  // namespace imageDiskCache

}  // namespace vrex
