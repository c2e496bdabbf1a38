#include "core/io/ImageType.h"

namespace vrex {

namespace {
// True when the data is long enough and holds the signature at the offset.
bool holdsAt(const QByteArray& bytes, qsizetype offset, QByteArrayView signature)
{
    return bytes.size() >= offset + signature.size() && QByteArrayView(bytes).sliced(offset, signature.size()) == signature;
}
}  // namespace

QString imageTypeOf(const QByteArray& bytes)
{
    if (holdsAt(bytes, 0, "\x89PNG")) return QStringLiteral("image/png");
    if (holdsAt(bytes, 0, "GIF8")) return QStringLiteral("image/gif");
    if (holdsAt(bytes, 0, "RIFF") && holdsAt(bytes, 8, "WEBP")) return QStringLiteral("image/webp");
    return QStringLiteral("image/jpeg");
}

}  // namespace vrex
