#pragma once

// The preview of a new route still uploading: its first photo read from the local file, decoded
// on a worker at the preview's size and cut to cover the square; until then, without a file, or
// when the file cannot be read, the tint at low alpha with a cloud-upload icon.
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace vrex {

namespace pendingRoutePreviewMetrics {
inline constexpr int side = 48;
inline constexpr double radius = 10;
inline constexpr int iconSize = 22;
inline constexpr double tintOpacity = 0.12;
}  // namespace pendingRoutePreviewMetrics

// The file at the path decoded at `pixels` × `pixels` (turned upright, scaled to cover, centred);
// a null image when it cannot be read. Reads the file: call it on a worker.
QImage pendingRoutePreviewImage(const QString& path, int pixels);

class PendingRoutePreview : public QWidget {
    Q_OBJECT
public:
    PendingRoutePreview(QString path, QColor tint, QWidget* parent = nullptr);

    void setTint(QColor tint);
    const QString& path() const { return path_; }
    bool showsPhoto() const { return !image_.isNull(); }
    const QImage& image() const { return image_; }
    // How many times the file was decoded.
    int decodes() const { return decodes_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> load();

    QString path_;
    QColor tint_;
    QImage image_;
    int decodes_ = 0;
};

}  // namespace vrex
