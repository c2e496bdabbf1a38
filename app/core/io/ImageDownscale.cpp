/*
 * Turns photo bytes into a JPEG of bounded size: downscaleToJpegNow gives the decoder
 * uploadSizeFor as its size rule, drops the alpha channel and encodes into memory, and
 * downscaleToJpeg runs those same steps on a worker.
 */
#include "core/io/ImageDownscale.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "platform/async/Worker.h"

#include <algorithm>
#include <cmath>

namespace vrex {

QSize uploadSizeFor(QSize size)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= kUploadLongerSide) return size;
    // 4000 by 3000 gives 0.4 and so 1600 by 1200; 5000 by 1 gives 0.32, where the short side
    // rounds to 0 and is raised to 1.
    const double scale = static_cast<double>(kUploadLongerSide) / longer;
    const auto side = [scale](int length) { return std::max(1, static_cast<int>(std::round(length * scale))); };
    return {side(size.width()), side(size.height())};
}

QByteArray downscaleToJpegNow(const QByteArray& bytes)
{
    QImage image = decodePhotoFitted(bytes, uploadSizeFor);
    // JPEG has no transparency: what is stored is the colour alone.
    image = image.convertToFormat(QImage::Format_RGB32);

    QBuffer output;
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, QByteArrayLiteral("jpeg"));
    writer.setQuality(kUploadJpegQuality);
    if (!writer.write(image)) throw ImageDecodeError("cannot encode JPEG: " + writer.errorString().toStdString());
    return output.data();
}

QCoro::Task<QByteArray> downscaleToJpeg(QByteArray bytes)
{
    auto job = [bytes = std::move(bytes)] { return downscaleToJpegNow(bytes); };
    co_return co_await runOnWorker(std::move(job));
}

}  // namespace vrex
