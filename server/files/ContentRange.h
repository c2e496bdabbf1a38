#pragma once

#include <QByteArray>

#include <optional>

namespace vrex::server::files {

// The Content-Range of one chunk of an upload: "bytes <first>-<last>/<total>", or
// "bytes */<total>" for a request that carries no bytes.
struct ChunkRange {
    bool empty = false;  // "bytes */<total>"
    qint64 first = 0;
    qint64 last = 0;  // inclusive
    qint64 total = 0;

    qint64 length() const { return empty ? 0 : last - first + 1; }
};

// None for a header that is malformed, names another unit, or ends past its total.
std::optional<ChunkRange> parseChunkRange(const QByteArray& header);

}  // namespace vrex::server::files
