#pragma once

#include "core/widgets/images/ImageDecoding.h"

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <stdexcept>

namespace vrex {

inline constexpr std::chrono::seconds kImageDownloadTimeout{45};
// The largest picture file that is downloaded; a larger one fails (it would only exhaust memory).
inline constexpr qint64 kImageDownloadMaxBytes = qint64(40) * 1024 * 1024;
// Decoded pictures kept in memory, by bytes; the least recently used go first.
inline constexpr qint64 kDecodedImageMemoryBytes = qint64(96) * 1024 * 1024;

// Why a picture could not be loaded. The message never holds the URL (download URLs carry
// access tokens).
class ImageLoadError : public std::runtime_error {
public:
    enum class Kind {
        badAddress,  // blank, or not an http(s) URL: nothing was requested
        network,     // no connection, refused, reset, time-out, too large
        status,      // the server answered, but not 200
        decode,      // the bytes are not a picture
    };
    ImageLoadError(Kind kind, const std::string& message, int httpStatus = 0)
        : std::runtime_error(message), kind_(kind), httpStatus_(httpStatus)
    {
    }
    Kind kind() const { return kind_; }
    int httpStatus() const { return httpStatus_; }

private:
    Kind kind_;
    int httpStatus_;
};

// True for a URL the loader accepts: http or https with a host.
bool isLoadableImageUrl(const QString& url);

// The picture at the URL decoded at `decodeWidth` pixels wide (0: its own size) and cut to the
// band, from memory, else from the disk cache, else downloaded (and then kept on disk: the file
// is whole, the band is cut from each decode). Reading, decoding and writing files run on workers;
// the download runs on the UI thread's event loop and gives up after 45 s on the app's clock.
// Loads of the same URL, width and band at the same time share one download. Throws
// ImageLoadError. UI thread only.
QCoro::Task<QImage> loadNetworkImage(QString url, int decodeWidth, CoverBand band = {});

// The decoded picture when it is in memory at that width and band (a null image otherwise). UI
// thread only.
QImage memoryCachedImage(const QString& url, int decodeWidth, const CoverBand& band = {});

// Forgets the URL: its decoded pictures in memory and its file on disk, so the next load
// downloads it again. A file that cannot be removed is left (and reported false).
QCoro::Task<bool> evictNetworkImage(QString url);

// Forgets every decoded picture held in memory (the disk cache stays).
void clearDecodedImageMemory();

// How many downloads the loader has started in this process (for tests and diagnostics).
int imageDownloadsStarted();

// How many reads from the disk cache and downloads (with their write to the cache) are under way
// (for tests, which wait for them to end before their cache folder goes).
int imageLoadsUnderWay();

}  // namespace vrex
