#include "core/qr/QrDecoder.h"

#include "platform/async/Worker.h"

#include <QPainter>

#include <algorithm>

// The 1.4 reader gives its text as UTF-8 only with this switch (as later versions always do).
#define ZX_USE_UTF8 1
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>

namespace vrex {

namespace qrDecoding {

// The codes in one grey picture.
QStringList readCodes(const QImage& grey)
{
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    QStringList texts;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid()) continue;
        const QString text = QString::fromStdString(result.text());
        if (!text.isEmpty() && !texts.contains(text)) texts.append(text);
    }
    return texts;
}

// The picture with its grey levels spread over the whole range: a faint code (a faded one, a dim
// camera frame) gets the contrast the reader's thresholds expect. Null when there is nothing to
// spread.
QImage stretched(const QImage& grey)
{
    int low = 255;
    int high = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            low = std::min<int>(low, row[x]);
            high = std::max<int>(high, row[x]);
        }
    }
    constexpr int flatBelow = 8;
    if (high - low < flatBelow || (low == 0 && high == 255)) return {};
    QImage out(grey.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* from = grey.constScanLine(y);
        uchar* to = out.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) to[x] = static_cast<uchar>((from[x] - low) * 255 / (high - low));
    }
    return out;
}

// The codes of the grey picture as it is, else of its inverse.
QStringList readEitherWay(QImage grey)
{
    QStringList texts = readCodes(grey);
    if (!texts.isEmpty()) return texts;
    grey.invertPixels();
    return readCodes(grey);
}

}  // namespace qrDecoding

QStringList decodeQrCodes(const QImage& image)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1) return {};
    // Transparent parts count as white, as they look on a light page.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    const QImage grey = flat.convertToFormat(QImage::Format_Grayscale8);
    QStringList texts = qrDecoding::readEitherWay(grey);
    if (!texts.isEmpty()) return texts;
    const QImage spread = qrDecoding::stretched(grey);
    return spread.isNull() ? texts : qrDecoding::readEitherWay(spread);
}

QCoro::Task<QStringList> decodeQrCodesOnWorker(QImage image)
{
    auto job = [image = std::move(image)] { return decodeQrCodes(image); };
    QStringList texts = co_await runOnWorker(std::move(job));
    co_return texts;
}

}  // namespace vrex
