/*
 * Paints synthetic wall pictures, encodes them as JPEG in memory and stores them one after
 * another, collecting a download URL for each. The loop index is both the seed of the picture and
 * part of its storage path, so a repeated call writes to the same paths. Each upload is awaited
 * before its URL is requested.
 */
#include "bench/walls/WallsTabPhotos.h"

#include "platform/storage/Storage.h"
#include "tests/support/AwaitTask.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <random>

namespace vrex::bench {

namespace {

QByteArray wallPhotoJpeg(int seed)
{
    std::mt19937 dice(static_cast<unsigned>(seed));
    QImage photo(1800, 1350, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient wall(0, 0, 1800, 1350);
    wall.setColorAt(0, QColor::fromHsv(static_cast<int>(dice() % 360), 40, 200));
    wall.setColorAt(1, QColor::fromHsv(static_cast<int>(dice() % 360), 60, 120));
    painter.fillRect(photo.rect(), wall);
    painter.setPen(Qt::NoPen);
    for (int hold = 0; hold < 400; ++hold) {
        painter.setBrush(QColor::fromHsv(static_cast<int>(dice() % 360), 200, 80 + static_cast<int>(dice() % 170)));
        const int size = 12 + static_cast<int>(dice() % 60);
        // The height is 60 to 139 percent of the width: size 50 with a draw of 20 gives 50 * 80 /
        // 100 = 40.
        painter.drawEllipse(static_cast<int>(dice() % 1800), static_cast<int>(dice() % 1350), size,
                            size * (60 + static_cast<int>(dice() % 80)) / 100);
    }
    // Ends the drawing before the loop below edits the pixels directly.
    painter.end();
    // The grain of a camera picture, so the file is of a photo's size.
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // One draw from -12 to 12 shifts all three channels, so the grain changes brightness
            // rather than hue, except where a channel is clamped at 0 or 255.
            const int grain = static_cast<int>(dice() % 25) - 12;
            const QRgb p = row[x];
            row[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255), qBound(0, qBlue(p) + grain, 255));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 82);
    return jpeg;
}

}  // namespace

WallPhotos uploadWallPhotos(int count)
{
    WallPhotos photos;
    qint64 bytes = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray jpeg = wallPhotoJpeg(i);
        bytes += jpeg.size();
        const storage::Reference ref =
            storage::Storage::instance().ref(QStringLiteral("walls/benchPhotos%1/cover.jpg").arg(i));
        storage::SettableMetadata metadata;
        metadata.contentType = QStringLiteral("image/jpeg");
        testing::awaitTask(ref.putData(jpeg, metadata).result(), 30000);
        photos.urls.append(testing::awaitTask(ref.getDownloadURL(), 30000));
    }
    // With a count of 0 nothing was uploaded, and the test avoids dividing by zero.
    photos.averageBytes = count > 0 ? bytes / count : 0;
    return photos;
}

}  // namespace vrex::bench
