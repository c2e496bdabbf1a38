/*
 * Turns the text of a Range header and a body size into inclusive positions already cut to the
 * body. A range that fails the syntax checks falls back to the whole body, so only a well-formed
 * one can come out as unsatisfiable.
 */
#include "platform/backend/storage/ByteRange.h"

namespace vrex::backend {

namespace {

// Keeps out signs such as "+5", which toLongLong would accept.
bool digitsOnly(const QByteArray& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

ByteRange parseByteRange(const QByteArray& header, qint64 size)
{
    const ByteRange whole;
    const ByteRange unsatisfiable{ByteRange::Kind::Unsatisfiable, 0, 0};
    const QByteArray text = header.trimmed();
    if (!text.toLower().startsWith("bytes=")) return whole;
    const QByteArray rangeText = text.mid(6).trimmed();
    if (rangeText.contains(',')) return whole;
    const qsizetype dash = rangeText.indexOf('-');
    if (dash < 0) return whole;
    const QByteArray from = rangeText.left(dash).trimmed();
    const QByteArray to = rangeText.mid(dash + 1).trimmed();
    bool ok = true;

    if (from.isEmpty()) {
        // The last n bytes.
        if (!digitsOnly(to)) return whole;
        const qint64 n = to.toLongLong(&ok);
        if (!ok) return whole;
        if (n == 0 || size == 0) return unsatisfiable;
        // With size 1000, "bytes=-200" gives 800..999, and "bytes=-5000" starts at 0.
        return ByteRange{ByteRange::Kind::Part, std::max<qint64>(0, size - n), size - 1};
    }

    if (!digitsOnly(from)) return whole;
    const qint64 first = from.toLongLong(&ok);
    if (!ok) return whole;
    qint64 last = size - 1;
    if (!to.isEmpty()) {
        if (!digitsOnly(to)) return whole;
        last = to.toLongLong(&ok);
        if (!ok || last < first) return whole;
        // With size 1000, "bytes=900-2000" becomes 900..999. The cut can leave last below first,
        // which the next check catches.
        last = std::min(last, size - 1);
    }
    if (first >= size) return unsatisfiable;
    return ByteRange{ByteRange::Kind::Part, first, last};
}

}  // namespace vrex::backend
