/*
 * Turns text into a row-by-row grid of dark flags through libqrencode. The flags are copied out,
 * so the library's object is freed when encode() returns and a QrMatrix owns all its data.
 */
#include "core/qr/QrMatrix.h"

#include <qrencode.h>

#include <memory>

namespace vrex {

namespace {
struct QrCodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

QRecLevel qrLevelOf(QrMatrix::Correction correction)
{
    switch (correction) {
    case QrMatrix::Correction::L: return QR_ECLEVEL_L;
    case QrMatrix::Correction::M: return QR_ECLEVEL_M;
    case QrMatrix::Correction::Q: return QR_ECLEVEL_Q;
    case QrMatrix::Correction::H: return QR_ECLEVEL_H;
    }
    return QR_ECLEVEL_M;
}
}  // namespace

std::optional<QrMatrix> QrMatrix::encode(const QString& text, Correction correction)
{
    if (text.isEmpty()) return std::nullopt;
    const QByteArray utf8 = text.toUtf8();
    // Byte mode for the whole text: the reader gets back exactly these bytes, whatever they are.
    const std::unique_ptr<QRcode, QrCodeDeleter> code(QRcode_encodeString8bit(utf8.constData(), 0, qrLevelOf(correction)));
    // The library returns null when it cannot encode the text, for instance because it is too
    // long.
    if (!code || code->width <= 0) return std::nullopt;
    const int size = code->width;
    std::vector<bool> dark(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    // Each byte of data stands for one module, and only its lowest bit says whether it is dark;
    // the other bits describe the module's role and are masked off.
    for (std::size_t i = 0; i < dark.size(); ++i) dark[i] = (code->data[i] & 0x01) != 0;
    return QrMatrix(size, std::move(dark));
}

bool QrMatrix::isDark(int x, int y) const
{
    // This check also guards the index below: at size 21, column 3 of row 2 is cell 2 * 21 + 3 =
    // 45.
    if (x < 0 || y < 0 || x >= size_ || y >= size_) return false;
    return dark_[static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(x)];
}

bool QrMatrix::inFinder(int x, int y) const
{
    // At size 21 the right and bottom bands start at 14, so (14, 0) lies in an eye while (14, 14)
    // does not, as the bottom right corner has none.
    const bool left = x < finderSize;
    const bool top = y < finderSize;
    const bool right = x >= size_ - finderSize;
    const bool bottom = y >= size_ - finderSize;
    return (left && top) || (right && top) || (left && bottom);
}

}  // namespace vrex
