#pragma once

#include "core/photo_look/PhotoLook.h"
#include "core/routes/RoutePoint.h"
#include "core/routes/photos/RoutePhotoRatios.h"
#include "core/widgets/EasedHeight.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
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
// The gap between the view chip and the look button.
inline constexpr int gap = 8;
inline constexpr int lookButtonSize = 38;
// The placeholders (of a photo loading, and the box without photos): the photo blue at 8 %.
inline constexpr double placeholderOpacity = 0.08;
inline constexpr int routeIconSize = 40;
inline constexpr double focusRingWidth = 2;
}  // namespace routePhotoPagerMetrics

// What differs between the places that page through a route's photos. The defaults are the photo
// strip of a competition tile.
struct RoutePhotoPagerOptions {
    QStringList urls;
    // The holds of every photo (each names its photo).
    QList<RoutePoint> points;
    double cornerRadius = 16;
    double minHeight = 200;
    double maxHeight = 520;
    // The corner controls' distance from the edges.
    int edge = 10;
    // The photos' own corner radius (0: the pager's corners round them), and whether they lie on
    // the surface colour (false: the page shows round them).
    double photoCornerRadius = 0;
    bool onSurface = true;
    // "{shown}/{count}" at the bottom right with two photos or more.
    bool counter = true;
    // The height at a width for the aspect the shown photo asks (its holds' region, else its own).
    // None: the pager's own width over the aspect within minHeight..maxHeight, a new width taking
    // its height at once. Given, it measures the width the owner tells (setMeasuredWidth).
    std::function<double(double width, double aspect)> height;
    // Without photos: none takes no space and holds nothing (the photos never change); a height
    // shows a box that high, tinted with the route icon, and the photos may change (setPhotos).
    std::optional<double> emptyHeight;
    // The photo the full-screen viewer was left on is slid to (else jumped to).
    bool slideBack = false;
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

// The one pager of a route's photos, with the markers of their holds in the user's photo look: one
// photo at a time, framed on its holds, swiped sideways (dragged, scrolled, or Left and Right) when
// there are two or more, with a one-time nudge that shows more follow. It is as tall as its height
// rule asks for the shown photo, and grows or shrinks in 150 ms. A tap, Enter or Space opens the
// photo in the full-screen viewer, and the pager shows the photo the viewer was left on with its
// back button; a press held shows the photo alone until it is let go. Over the photos, while not
// held: the view chip (a tap steps the look's view) and the photo look button at the top left, the
// counter at the bottom right (when asked, with two photos or more) and the owner's corner controls.
class RoutePhotoPager : public QWidget {
    Q_OBJECT
public:
    explicit RoutePhotoPager(RoutePhotoPagerOptions options, QWidget* parent = nullptr);
    ~RoutePhotoPager() override;

    const RoutePhotoPagerOptions& options() const { return options_; }
    int count() const { return static_cast<int>(options_.urls.size()); }
    int currentPage() const { return current_; }
    bool peeking() const { return peeking_; }
    // The height the pager is growing or shrinking to.
    double targetHeight() const { return height_.target(); }
    // The aspect the height follows: the shown photo's holds' region, else its own (4:3 unknown).
    double shownAspect() const;

    // New photos (a pager with an empty height only): the same number keeps the pages, which show
    // the new addresses; the shown photo stays, or is the last one left.
    void setPhotos(QStringList urls, QList<RoutePoint> points);
    // Shows that photo, sliding to it; nothing for the one shown.
    void setCurrentPage(int index);
    // Told when the photo shown changes (a swipe, the viewer, setCurrentPage), and when the aspect
    // the height follows changes (a photo's size learnt, another photo).
    void setOnPageChanged(std::function<void(int)> onChanged) { onPageChanged_ = std::move(onChanged); }
    void setOnShapeChanged(std::function<void()> onChanged) { onShapeChanged_ = std::move(onChanged); }
    // The width a given height rule measures (a window's, say): a new one takes its height at once.
    void setMeasuredWidth(double width);
    // A control of the owner's at the top right or the bottom right (it stays the owner's), hidden
    // while a press is held; null takes it away.
    void setCornerControl(Qt::Corner corner, QWidget* control);

    // Opens the photo in the full-screen viewer; the index the viewer returns becomes the page.
    QCoro::Task<> openFullscreen(int index);

    SwipePageView* pageView() const { return pages_; }
    PagePeekHint* peekHint() const { return hint_; }
    RoutePhotoWithOverlay* photo(int index) const;
    HoldToPeekDetector* peekDetector(int index) const;
    RoutePhotoButton* viewChip() const { return viewChip_; }
    PhotoLookButton* lookButton() const { return lookButton_; }
    RoutePhotoCounter* counter() const { return counter_; }
    QWidget* placeholder() const { return placeholder_; }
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

    void buildControls();
    void buildPages();
    void rebuild();
    double heightFor() const;
    void refreshHeight(bool animate);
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
    std::function<void(int)> onPageChanged_;
    std::function<void()> onShapeChanged_;
    double lastAspect_ = 0;
    double measuredWidth_ = 0;

    QWidget* placeholder_ = nullptr;
    SwipePageView* pages_ = nullptr;
    PagePeekHint* hint_ = nullptr;
    std::vector<HoldToPeekDetector*> detectors_;
    std::vector<RoutePhotoWithOverlay*> photos_;
    QStringList builtUrls_;
    RoutePhotoButton* viewChip_ = nullptr;
    PhotoLookButton* lookButton_ = nullptr;
    RoutePhotoCounter* counter_ = nullptr;
    QPointer<QWidget> topRight_;
    QPointer<QWidget> bottomRight_;
    QWidget* focusFrame_ = nullptr;

    EasedHeight height_{this, routePhotoPagerMetrics::heightDuration};
    QMetaObject::Connection focusConnection_;
    ListenerHandle highlightListener_;
};

}  // namespace vrex
