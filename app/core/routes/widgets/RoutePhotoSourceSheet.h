#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace vrex {

class KeyTapDetector;
class StyledText;

namespace routePhotoSourceSheetMetrics {
inline constexpr int maxWidth = 640;
inline constexpr int paddingH = 12;
inline constexpr int paddingTop = 4;
inline constexpr int paddingBottom = 16;
inline constexpr int hintPaddingH = 16;
inline constexpr int hintGap = 8;
}  // namespace routePhotoSourceSheetMetrics

// The photo picker sheet of the route forms and the boulder editor, as high as its content: the
// hint "Portrait photos work best." and one entry, the photo library icon in the accent with
// "Choose from gallery", which closes the sheet with true.
class RoutePhotoSourceSheet : public QWidget {
    Q_OBJECT
public:
    explicit RoutePhotoSourceSheet(QWidget* parent = nullptr);

    StyledText* hint() const { return hint_; }
    KeyTapDetector* galleryEntry() const { return gallery_; }

private:
    StyledText* hint_ = nullptr;
    KeyTapDetector* gallery_ = nullptr;
};

// Opens the sheet on the root navigator; true when the gallery was chosen, false when it was closed.
QCoro::Task<bool> chooseRoutePhotoGallery();

}  // namespace vrex
