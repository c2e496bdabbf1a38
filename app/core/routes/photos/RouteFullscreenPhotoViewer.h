#pragma once

#include "core/photo_look/PhotoLook.h"
#include "core/routes/RoutePoint.h"
#include "core/routes/photos/RoutePhotoRatios.h"
#include "core/widgets/Icons.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex {

class HoldToPeekDetector;
class PhotoLookButton;
class RoutePhotoButton;
class RoutePhotoCounter;
class RoutePhotoWithOverlay;
class ZoomPanView;

namespace routeFullscreenMetrics {
inline constexpr double minScale = 1;
inline constexpr double maxScale = 8;
inline constexpr double boundaryMargin = 260;
inline constexpr double cornerRadius = 12;
// The buttons' distance from the page's edges, and between them.
inline constexpr int edge = 12;
inline constexpr int bottomEdge = 16;
inline constexpr int gap = 8;
inline constexpr int counterGap = 12;
inline constexpr int lookButtonSize = 36;
}  // namespace routeFullscreenMetrics

// One photo of a route at a time over the whole window, with the markers of its holds in the
// user's photo look: zoomed with Ctrl+wheel, a pinch or + and − and moved while zoomed (1 to 8
// times, at most 260 px of margin beside an edge), a tap stepping the look's view, a press held
// showing the photo alone until it is let go. Over it: back (closes with the shown photo's index),
// the view button (when the photo has holds) and the photo look button; with two photos or more,
// the previous and next buttons (dimmed at the ends) and the counter. Left and Right step photos
// too while the photo is not zoomed. Every photo change clears the peek and the zoom.
class RouteFullscreenPhotoViewer : public QWidget {
    Q_OBJECT
public:
    RouteFullscreenPhotoViewer(QStringList urls, QList<RoutePoint> points, int initialIndex, QWidget* parent = nullptr);
    ~RouteFullscreenPhotoViewer() override;

    int photoIndex() const { return photoIndex_; }
    int count() const { return static_cast<int>(urls_.size()); }
    bool peeking() const { return peeking_; }
    // The look's view, and what follows from it.
    PhotoView mode() const { return look_.view; }
    bool showOverlay() const { return look_.view != PhotoView::plain; }
    double dimOverlay() const { return photoViewDim(look_.view); }
    Glyph overlayGlyph() const;

    // Shows another photo (nothing outside the photos or for the one shown): no peek, no zoom.
    void setPhoto(int index);
    void setPeek(bool peeking);
    // The next view of the look's cycle (saved with the look).
    void toggleOverlay();
    // Closes the page with the shown photo's index.
    void closeWithIndex();

    ZoomPanView* zoom() const { return zoom_; }
    RoutePhotoWithOverlay* photo() const { return photo_; }
    HoldToPeekDetector* peekDetector() const { return peek_; }
    RoutePhotoButton* backButton() const { return back_; }
    RoutePhotoButton* overlayButton() const { return overlay_; }
    PhotoLookButton* lookButton() const { return lookButton_; }
    RoutePhotoButton* previousButton() const { return previous_; }
    RoutePhotoButton* nextButton() const { return next_; }
    RoutePhotoCounter* counter() const { return counter_; }
    const RoutePhotoRatios& ratios() const { return ratios_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct LookPart {
        PhotoView view = PhotoView::route;
        bool focus = true;
        bool operator==(const LookPart&) const = default;
    };

    void rebuild();
    void layOut();
    QList<RoutePoint> pointsOf(int index) const;

    QStringList urls_;
    QList<RoutePoint> points_;
    int photoIndex_ = 0;
    bool peeking_ = false;
    LookPart look_;
    RoutePhotoRatios ratios_;

    ZoomPanView* zoom_ = nullptr;
    HoldToPeekDetector* peek_ = nullptr;
    RoutePhotoWithOverlay* photo_ = nullptr;
    RoutePhotoButton* back_ = nullptr;
    RoutePhotoButton* overlay_ = nullptr;
    PhotoLookButton* lookButton_ = nullptr;
    RoutePhotoButton* previous_ = nullptr;
    RoutePhotoButton* next_ = nullptr;
    RoutePhotoCounter* counter_ = nullptr;
};

// Opens the viewer on the photo at `index` (clamped) as a page over the whole window; completes
// with the index of the photo shown when the user left with its back button, none when left by
// Escape or the menu's back (or at once, with none, without photos).
QCoro::Task<std::optional<int>> openRouteFullscreenViewer(QWidget* from, QStringList urls, QList<RoutePoint> points,
                                                          int index);

}  // namespace vrex
