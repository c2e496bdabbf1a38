#pragma once

// A photo picked on this computer, drawn from its file: decoded on a worker just large enough to
// fill the view (turned upright by its EXIF orientation), then cropped to fill. A soft box while
// it decodes, a broken-image mark when the file cannot be read.
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace vrex {

class WallPhotoFilePicture : public QWidget {
    Q_OBJECT
public:
    enum class Phase { loading, shown, failed };

    // `fillSize`: the size the picture must cover (logical pixels).
    WallPhotoFilePicture(QString path, QSize fillSize, QWidget* parent = nullptr);

    Phase phase() const { return phase_; }
    const QString& path() const { return path_; }
    // The decoded picture (null until shown).
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void start();
    QCoro::Task<> decode(QString file, QSize box);

    QString path_;
    QSize fillSize_;
    Phase phase_ = Phase::loading;
    QImage image_;
};

// Decodes the file so that it covers `target` device pixels, upright; a null image when it is not a
// picture. Runs on the calling thread: call it from a worker.
QImage decodeWallPhotoToCover(const QString& path, QSize target);

}  // namespace vrex
