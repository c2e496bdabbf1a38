/*
 * Turns chosen image files into JPEG copies that fit a box, written to the temporary folder.
 * prepareImageFiles works through the list on a worker, and prepareImageFileNow takes one file
 * through decoding at the fitted size, flattening, encoding and writing. An unreadable file is
 * dropped, whereas a refused photo travels as an exception up to the loop, which records the
 * reason and goes on with the next file.
 */
#include "core/io/picker/PreparedImage.h"

#include "core/io/LocalFiles.h"
#include "platform/async/Worker.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vrex {

QSize fittedImageSize(QSize size, QSize box)
{
    if (size.isEmpty() || box.isEmpty()) return size;
    if (size.width() <= box.width() && size.height() <= box.height()) return size;
    // The smaller ratio makes both sides fit: 4000 x 3000 in a box of 1800 x 1800 takes 0.45
    // rather than 0.6 and becomes 1800 x 1350.
    const double scale = std::min(static_cast<double>(box.width()) / size.width(),
                                  static_cast<double>(box.height()) / size.height());
    // The short side of a narrow picture could round to 0: a length of 2 at scale 0.18 is 0.36,
    // which is raised to 1.
    const auto side = [scale](int length) { return std::max(1, static_cast<int>(std::lround(length * scale))); };
    return {side(size.width()), side(size.height())};
}

QStringList limitedImageChoice(QStringList chosen, int limit)
{
    // A limit of 0 or less counts as 1.
    const int kept = std::max(1, limit);
    if (chosen.size() > kept) chosen = chosen.mid(0, kept);
    return chosen;
}

QStringList untouchedImageFiles(const QStringList& chosen)
{
    QStringList images;
    for (const QString& path : chosen) {
        // Only the header is read: the caller decodes the picture itself.
        QImageReader reader(path);
        // Judging by content accepts an image whose file ending is wrong or missing.
        reader.setDecideFormatFromContent(true);
        if (reader.canRead()) images.append(path);
    }
    return images;
}

std::optional<QString> prepareImageFileNow(const QString& sourcePath, QSize maxSize, int jpegQuality)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) return std::nullopt;
    QImage image;
    try {
        image = decodePhotoFitted(source.readAll(), [maxSize](QSize upright) { return fittedImageSize(upright, maxSize); });
    } catch (const PhotoRefusedError&) {
        // This handler must stay ahead of the next: PhotoRefusedError is an ImageDecodeError, and
        // a refusal would otherwise pass for an unreadable file.
        throw;
    } catch (const ImageDecodeError&) {
        return std::nullopt;
    }
    // JPEG has no transparency; a transparent area becomes white rather than black.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        // Once painting has ended, the assignment below shares the pixels; an image still being
        // painted on would be copied whole.
        painter.end();
        image = flat;
    } else {
        image = image.convertToFormat(QImage::Format_RGB32);
    }

    QBuffer output;
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, QByteArrayLiteral("jpeg"));
    // A negative quality, which Qt would take as its default, becomes 0.
    writer.setQuality(std::clamp(jpegQuality, 0, 100));
    if (!writer.write(image)) return std::nullopt;
    try {
        return fileFromBytes(output.data());
    } catch (const FileWriteError&) {
        return std::nullopt;
    }
}

QCoro::Task<PreparedImageFiles> prepareImageFiles(QStringList sourcePaths, QSize maxSize, int jpegQuality)
{
    auto job = [sourcePaths, maxSize, jpegQuality] {
        PreparedImageFiles prepared;
        for (const QString& path : sourcePaths) {
            try {
                // Both lists keep the source order but do not line up with it: of three files, one
                // unreadable and one refused, one path and one reason remain.
                if (std::optional<QString> file = prepareImageFileNow(path, maxSize, jpegQuality)) {
                    prepared.files.append(*file);
                }
            } catch (const PhotoRefusedError& refused) {
                prepared.refused.append(refused.reason());
            }
        }
        return prepared;
    };
    co_return co_await runOnWorker(std::move(job));
}

}  // namespace vrex
