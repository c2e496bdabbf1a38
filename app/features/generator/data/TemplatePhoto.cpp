/*
 * Turns a photo's bytes into a JPEG of limited size, together with its EXIF data.
 * prepareTemplatePhoto() reads the EXIF, decodes to RGBA and lets a worker encode the pixels.
 * Decoding first tries a read that delivers the picture already scaled; if that fails,
 * decodeTemplatePhotoWhole() reads it in full and shrinks it afterwards. Both ways set the
 * reader's memory limit from the same byte budget. Failures the user should see go through
 * templatePhotoLoadFailed(), which throws one localized message.
 */
#include "features/generator/data/TemplatePhoto.h"

#include "app/l10n/AppLocalizations.h"
#include "core/io/PhotoDecoding.h"
#include "core/localization/AppStrings.h"
#include "core/widgets/UserFacingException.h"
#include "features/generator/data/TemplatePhotoLogging.h"
#include "platform/async/Worker.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace vrex {

Q_LOGGING_CATEGORY(lcGeneratorPhoto, "vrex.generator.photo", QtWarningMsg)

namespace {

// The fast way did not give pixels; the whole decode is tried next.
class TemplatePhotoFastDecodeFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void templatePhotoLoadFailed()
{
    throw UserFacingException(AppStrings::current()->genPhotoLoadFailed());
}

// Halves away from zero.
int templatePhotoRound(double value) { return static_cast<int>(std::lround(value)); }

// The factor that brings the longest side down to the limit; never above 1.
double templatePhotoFactor(int width, int height)
{
    const int longest = std::max(width, height);
    // An empty size gets 1, which avoids a division by zero and asks for no scaling.
    if (longest <= 0) return 1.0;
    return std::min(static_cast<double>(templatePhotoLimits::longSide) / longest, 1.0);
}

qint64 templatePhotoPixelBytes(QSize size) { return qint64(size.width()) * size.height() * 4; }

// The reader's own guard, in whole MiB (at least one), holds the budget also for a header that
// states no size or states a false one.
void templatePhotoLimitReader(QImageReader& reader, qint64 budgetBytes)
{
    // 300,000,000 bytes become 286 MiB. The lower bound matters because Qt takes a limit of 0 as
    // no limit at all; the upper one keeps the value within an int.
    reader.setAllocationLimit(static_cast<int>(std::clamp<qint64>(budgetBytes / (1024 * 1024), 1, 1 << 20)));
    reader.setAutoTransform(true);
}

// The image's pixels as RGBA bytes; no pixels is the user's failure.
DecodedTemplatePhoto templatePhotoRgba(const QImage& image, bool unchanged)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) templatePhotoLoadFailed();
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888);
    if (pixels.isNull()) templatePhotoLoadFailed();
    DecodedTemplatePhoto decoded;
    decoded.width = pixels.width();
    decoded.height = pixels.height();
    decoded.unchanged = unchanged;
    // Rows are copied one by one from QImage's own line addresses into a buffer without gaps. A
    // 100 × 50 picture gives 50 rows of 400 bytes, 20,000 in all, the exact length
    // encodeTemplatePhotoJpeg() asks for.
    const qsizetype row = qsizetype(decoded.width) * 4;
    decoded.rgba.resize(row * decoded.height);
    for (int y = 0; y < decoded.height; ++y) {
        std::memcpy(decoded.rgba.data() + row * y, pixels.constScanLine(y), static_cast<size_t>(row));
    }
    return decoded;
}

// Lets the reader scale while it reads. A missing size or a failed read throws
// TemplatePhotoFastDecodeFailed, which sends decodeTemplatePhoto() on to the whole decode.
DecodedTemplatePhoto templatePhotoDecodeScaled(const QByteArray& bytes, qint64 budgetBytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    templatePhotoLimitReader(reader, budgetBytes);
    // The stored size: the reader scales before it turns the picture upright.
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) {
        throw TemplatePhotoFastDecodeFailed("no size in the header: " + reader.errorString().toStdString());
    }
    const double a = templatePhotoFactor(stored.width(), stored.height());
    if (a < 1) {
        // Each side stays at least 1: at a factor of 0.1, a strip of 10000 × 3 would otherwise
        // round to a height of 0, which is an empty size.
        reader.setScaledSize(QSize(std::max(1, templatePhotoRound(stored.width() * a)),
                                   std::max(1, templatePhotoRound(stored.height() * a))));
    }
    const QImage frame = reader.read();
    if (frame.isNull()) throw TemplatePhotoFastDecodeFailed(reader.errorString().toStdString());
    return templatePhotoRgba(frame, a >= 1);
}

}  // namespace

// Reads the full picture and scales it afterwards. A stated size over the budget is refused before
// any pixels are read; a header without a valid size goes on, held by the reader's own limit.
DecodedTemplatePhoto decodeTemplatePhotoWhole(const QByteArray& bytes, qint64 budgetBytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    templatePhotoLimitReader(reader, budgetBytes);
    const QSize stated = reader.size();
    if (stated.isValid() && templatePhotoPixelBytes(stated) > budgetBytes) {
        qCDebug(lcGeneratorPhoto) << "photo too large to decode whole:" << stated;
        templatePhotoLoadFailed();
    }
    const QImage frame = reader.read();
    if (frame.isNull()) {
        qCDebug(lcGeneratorPhoto) << "full decode failed:" << reader.errorString();
        templatePhotoLoadFailed();
    }
    // Taken from the frame and not from the stated size: the frame is already turned upright, so
    // its width and height fit the target as they are.
    const double b = templatePhotoFactor(frame.width(), frame.height());
    if (b >= 1) return templatePhotoRgba(frame, true);
    const QSize target(std::max(1, templatePhotoRound(frame.width() * b)),
                       std::max(1, templatePhotoRound(frame.height() * b)));
    return templatePhotoRgba(frame.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), false);
}

DecodedTemplatePhoto decodeTemplatePhoto(const QByteArray& bytes, qint64 budgetBytes)
{
    try {
        return templatePhotoDecodeScaled(bytes, budgetBytes);
    } catch (const UserFacingException&) {
        // A failure meant for the user is final and passes through; other standard exceptions are
        // logged and followed by the whole decode.
        throw;
    } catch (const std::exception& e) {
        qCDebug(lcGeneratorPhoto) << "Image descriptor failed, full decode: " << e.what();
    }
    return decodeTemplatePhotoWhole(bytes, budgetBytes);
}

QByteArray encodeTemplatePhotoJpeg(const QByteArray& rgba, int width, int height, int quality)
{
    // The QImage below only wraps these bytes and reads width * 4 of them for each row, so a
    // shorter array would be read past its end.
    if (width <= 0 || height <= 0 || rgba.size() != qsizetype(width) * height * 4) {
        throw std::invalid_argument("the pixels do not match the size");
    }
    const QImage pixels(reinterpret_cast<const uchar*>(rgba.constData()), width, height, width * 4,
                        QImage::Format_RGBA8888);
    QByteArray jpeg;
    QBuffer target(&jpeg);
    target.open(QIODevice::WriteOnly);
    QImageWriter writer(&target, "jpeg");
    writer.setQuality(std::clamp(quality, 1, 100));
    // JPEG stores no alpha channel, so the pixels are brought to plain RGB first.
    if (!writer.write(pixels.convertToFormat(QImage::Format_RGB888))) {
        throw std::runtime_error("jpeg encoding failed: " + writer.errorString().toStdString());
    }
    return jpeg;
}

QCoro::Task<TemplatePhoto> prepareTemplatePhoto(QByteArray bytes)
{
    TemplatePhoto photo;
    // The EXIF has to come from the original bytes, as the decoded pixels no longer carry it.
    photo.exif = readExif(bytes);
    const DecodedTemplatePhoto decoded = decodeTemplatePhoto(bytes, kPhotoDecodeBudgetBytes);
    photo.width = decoded.width;
    photo.height = decoded.height;
    // The worker gets its own copy of the pixels and returns only the JPEG.
    auto job = [rgba = decoded.rgba, width = decoded.width, height = decoded.height] {
        return encodeTemplatePhotoJpeg(rgba, width, height, templatePhotoLimits::jpegQuality);
    };
    try {
        photo.bytes = co_await runOnWorker(std::move(job));
    } catch (const std::exception& e) {
        qCWarning(lcGeneratorPhoto) << "template photo not encoded:" << e.what();
        // The technical reason stays in the log; the caller gets the same localized failure as for
        // a photo that cannot be decoded.
        templatePhotoLoadFailed();
    }
    co_return photo;
}

}  // namespace vrex
