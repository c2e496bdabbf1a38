#pragma once

// The bottom sheet that asks where wall photos come from: one entry, "Choose from gallery", which
// closes the sheet with kWallPhotoSourceGallery.
#include <QWidget>

namespace vrex {

class KeyTapDetector;

inline const QString kWallPhotoSourceGallery = QStringLiteral("gallery");

namespace wallPhotoSheetMetrics {
inline constexpr int maxWidth = 640;
inline constexpr int paddingH = 12;
inline constexpr int paddingTop = 4;
inline constexpr int paddingBottom = 16;
}  // namespace wallPhotoSheetMetrics

class WallPhotoSourceSheet : public QWidget {
    Q_OBJECT
public:
    explicit WallPhotoSourceSheet(QWidget* parent = nullptr);

    // The "Choose from gallery" entry (object name "wallPhotosChooseFromGallery").
    KeyTapDetector* galleryEntry() const { return gallery_; }

private:
    KeyTapDetector* gallery_ = nullptr;
};

}  // namespace vrex
