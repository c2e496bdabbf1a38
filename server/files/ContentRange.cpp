#include "server/files/ContentRange.h"

#include <algorithm>

namespace vrex::server::files {

namespace {

std::optional<qint64> chunkRangeNumber(const QByteArray& text)
{
    // Digits only: no sign, no spaces, no hexadecimal, and short enough not to overflow.
    if (text.isEmpty() || text.size() > 15) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    // Fifteen digits reach 999999999999999, well inside qint64, so the conversion cannot fail
    // here.
    return text.toLongLong();
}

}  // namespace

std::optional<ChunkRange> parseChunkRange(const QByteArray& header)
{
    const QByteArray text = header.trimmed();
    if (!text.startsWith("bytes ")) return std::nullopt;
    const QByteArray rest = text.mid(6).trimmed();
    const qsizetype slash = rest.indexOf('/');
    if (slash < 0) return std::nullopt;
    const auto total = chunkRangeNumber(rest.mid(slash + 1));
    if (!total) return std::nullopt;
    ChunkRange range;
    range.total = *total;
    const QByteArray span = rest.left(slash);
    if (span == "*") {
        range.empty = true;
        return range;
    }
    const qsizetype dash = span.indexOf('-');
    if (dash < 0) return std::nullopt;
    const auto first = chunkRangeNumber(span.left(dash));
    const auto last = chunkRangeNumber(span.mid(dash + 1));
    // The last position is inclusive: 0-99/100 passes, 0-100/100 does not.
    if (!first || !last || *last < *first || *last >= range.total) return std::nullopt;
    range.first = *first;
    range.last = *last;
    return range;
}

}  // namespace vrex::server::files
