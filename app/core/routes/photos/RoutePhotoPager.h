#pragma once

#include "core/photo_look/PhotoLook.h"
#include "core/routes/RoutePoint.h"
#include "core/routes/photos/RoutePhotoRatios.h"
#include "core/widgets/EasedHeight.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <vector>

namespace vrex {

class HoldToPeekDetector;
class PagePeekHint;
class PhotoLookButton;
class RoutePhotoButton;
class RoutePhotoCounter;
class RoutePhotoWithOverlay;
class SwipePageView;

namespace routePhotoPagerMetrics {
inline constexpr std::chrono::milliseconds heightDuration{150};
// The controls' distance from the strip's edges, and between the view chip and the look button.
inline constexpr int edge = 10;
inline constexpr int gap = 8;
inline constexpr int lookButtonSize = 38;
// The placeholder: the photo blue at 8 %.
inline constexpr double placeholderOpacity = 0.08;
inline constexpr double focusRingWidth = 2;
}  // namespace routePhotoPagerMetrics

struct RoutePhotoPagerOptions {
    QStringList urls;
    // The holds of every photo (each names its photo).
    QList<RoutePoint> points;
    double cornerRadius = 16;
    double minHeight = 200;
    double maxHeight = 520;
};

// The ring round the photo that has the keyboard's focus, inside rounded corners of that radius,
// where a ring round the page would be cut off by the pages' view (the photo strip, the route page).
class RoutePhotoFocusFrame final : public QWidget {
public:
    RoutePhotoFocusFrame(double radius, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
};

// A strip of a route's photos with the markers of their holds in the user's photo look: one photo
// at a time, framed on its holds, swiped sideways (dragged, scrolled, or Left and Right) when there
// are two or more, with a one-time nudge that shows more follow. The strip is as tall as the shown
// photo's holds (or the photo itself) ask at its width, within the limits, and grows or shrinks in
// 150 ms. A tap, Enter or Space opens the photo in the full-screen viewer, and the strip shows the
// photo the viewer was left on with its back button; a press held shows the photo alone until it
// is let go. Over the photos, while not held: the view chip (a tap steps the look's view) and the
// photo look button at the top left, and with two photos or more the counter at the bottom right.
// Without photos it takes no space.
class RoutePhotoPager : public QWidget {
    Q_OBJECT
public:
    explicit RoutePhotoPager(RoutePhotoPagerOptions options, QWidget* parent = nullptr);
    ~RoutePhotoPager() override;

    const RoutePhotoPagerOptions& options() const { return options_; }
    int count() const { return static_cast<int>(options_.urls.size()); }
    int currentPage() const { return current_; }
    bool peeking() const { return peeking_; }
    // The height the strip is growing or shrinking to.
    double targetHeight() const { return height_.target(); }

    // Opens the photo in the full-screen viewer; the index the viewer returns becomes the page.
    QCoro::Task<> openFullscreen(int index);

    SwipePageView* pageView() const { return pages_; }
    PagePeekHint* peekHint() const { return hint_; }
    RoutePhotoWithOverlay* photo(int index) const;
    HoldToPeekDetector* peekDetector(int index) const;
    RoutePhotoButton* viewChip() const { return viewChip_; }
    PhotoLookButton* lookButton() const { return lookButton_; }
    RoutePhotoCounter* counter() const { return counter_; }
    const RoutePhotoRatios& ratios() const { return ratios_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct LookPart {
        PhotoView view = PhotoView::route;
        bool focus = true;
        bool operator==(const LookPart&) const = default;
    };

    void rebuild();
    void updateHeight();
    void layOutControls();
    void setPeeking(bool peeking);
    void pageChanged(int page);
    void stepView();
    void focusChanged();
    int currentClamped() const;

    RoutePhotoPagerOptions options_;
    int current_ = 0;
    bool peeking_ = false;
    bool opening_ = false;
    LookPart look_;
    RoutePhotoRatios ratios_;

    SwipePageView* pages_ = nullptr;
    PagePeekHint* hint_ = nullptr;
    std::vector<HoldToPeekDetector*> detectors_;
    std::vector<RoutePhotoWithOverlay*> photos_;
    RoutePhotoButton* viewChip_ = nullptr;
    PhotoLookButton* lookButton_ = nullptr;
    RoutePhotoCounter* counter_ = nullptr;
    QWidget* focusFrame_ = nullptr;

    EasedHeight height_{this, routePhotoPagerMetrics::heightDuration};
    QMetaObject::Connection focusConnection_;
    ListenerHandle highlightListener_;
};

}  // namespace vrex
