#pragma once

#include "core/platform/mac/update/MacUpdateProgress.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>

class QNetworkAccessManager;

namespace vrex {

// How long the server may take to answer, and how long the body may stall between two chunks.
inline constexpr std::chrono::seconds kUpdateResponseTimeout{30};
inline constexpr std::chrono::seconds kUpdateChunkTimeout{60};

struct ArchiveDownloadRequest {
    QUrl url;
    QString targetPath;  // a new file
    std::int64_t expectedSize = 0;
    QString expectedSha256;  // hexadecimal, any case
    MacUpdateProgressCallback progress;
};

// Streams a release archive into a new file through the checked download of core/io (hashed chunk
// by chunk), and reports the downloading progress. Ends normally only when the file holds exactly the expected number of bytes with the
// expected SHA-256. Expected failures are MacUpdateExceptions with the catalogue's texts (no
// answer within 30 s, offline, no connection, a status other than 200, more bytes than expected —
// stopped before the chunk that overflows is written —, an interruption or a 60 s stall, a wrong
// digest, too few bytes); a file that cannot be written passes its error on. Time-outs run on the
// app's clock. The file is closed in every case; removing it is the caller's.
QCoro::Task<> downloadUpdateArchive(QNetworkAccessManager& network, ArchiveDownloadRequest request);

}  // namespace vrex
