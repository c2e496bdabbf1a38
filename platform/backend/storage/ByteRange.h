#pragma once

#include <QByteArray>

namespace vrex::backend {

// What a Range header asks of a body of `size` bytes.
struct ByteRange {
    enum class Kind {
        Whole,          // no usable Range header: the whole body, 200
        Part,           // bytes first..last (inclusive), 206
        Unsatisfiable,  // nothing of the body is in the range, 416
    };
    Kind kind = Kind::Whole;
    qint64 first = 0;
    qint64 last = 0;

    qint64 length() const { return last - first + 1; }
};

// Reads one "bytes=a-b", "bytes=a-" or "bytes=-n" range. A header that is malformed, names
// another unit or several ranges is ignored (the whole body is sent, as RFC 9110 allows).
ByteRange parseByteRange(const QByteArray& header, qint64 size);

}  // namespace vrex::backend
