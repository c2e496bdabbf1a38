#pragma once

#include "core/photo_look/PhotoLook.h"
#include "features/generator/presentation/GeneratorEntry.h"
#include "features/generator/presentation/RoutePhotoContent.h"
#include "features/generator/presentation/widgets/RoutePagePhoto.h"

#include <QRectF>
#include <QWidget>

#include <functional>

namespace vrex {

class ClimberLoader;
class FailureCard;
class HoldToPeekDetector;
class KeyTapDetector;
class RoutePhoto;
class ZoomableView;

namespace routePageMetrics {
// Around the photo inside its page.
inline constexpr double margin = 8;
inline constexpr double cornerRadius = 16;
// The round full-screen button in the photo's top right corner.
inline constexpr int fullscreenButtonSize = 40;
inline constexpr int fullscreenButtonInset = 10;
inline constexpr int fullscreenIconSize = 20;
inline constexpr double fullscreenVeil = 0.45;
// Around the failure card.
inline constexpr int failureCardSide = 16;
}  // namespace routePageMetrics

// What a route page tells its owner.
struct RoutePageActions {
    std::function<void()> onTap;            // a short tap on a usable route (next photo view)
    std::function<void(bool)> onPeek;       // a hold starts a peek, its release ends it
    std::function<void()> onFullscreen;     // the full-screen button
    std::function<void()> onEdit;           // the failure card's edit button
    std::function<void(bool)> onZoomed;     // zoomed in or not, at the end of each zoom or pan
};

// The photo a view shows: plain while peeking, dimmed to 50 % while the route is being made or is
// not usable, else the user's view.
PhotoView routePageViewOf(const GeneratorEntry& entry, PhotoView mode, bool peeking);

// One page of the generator's route browser: the route photo fitted into the page with an 8 px
// margin (aspect 0.75 while the photo's size is unknown), clipped round, zoomable and pannable,
// inside a press-and-hold detector that is active only while the route is usable; over it the
// full-screen button (usable and not peeking), the loading figure (generating) or the failure card
// (published but not usable). The proposal is shared with the screen, which calls refresh() when
// it changed.
class RoutePage : public QWidget {
    Q_OBJECT
public:
    RoutePage(RoutePagePhoto photo, GeneratorEntryPtr entry, PhotoView mode, RoutePageActions actions,
              QWidget* parent = nullptr);
    ~RoutePage() override;

    // Another proposal starts unzoomed.
    void setEntry(GeneratorEntryPtr entry);
    const GeneratorEntryPtr& entry() const { return entry_; }
    void refresh();
    void setMode(PhotoView mode);
    void setPeeking(bool peeking);
    bool peeking() const { return peeking_; }

    QRectF photoRect() const;
    PhotoView photoView() const;
    ZoomableView* zoomView() const { return zoom_; }
    HoldToPeekDetector* peekDetector() const { return peek_; }
    RoutePhoto* photo() const { return photo_; }
    // Present only while they apply (else hidden).
    KeyTapDetector* fullscreenButton() const { return fullscreen_; }
    ClimberLoader* loader() const { return loader_; }
    FailureCard* failureCard() const { return failure_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RoutePhotoContent contentNow() const;
    void place();
    void updateFailureText();

    RoutePagePhoto photoSpec_;
    GeneratorEntryPtr entry_;
    PhotoView mode_;
    bool peeking_ = false;
    RoutePageActions actions_;
    RoutePhoto* photo_ = nullptr;
    HoldToPeekDetector* peek_ = nullptr;
    ZoomableView* zoom_ = nullptr;
    KeyTapDetector* fullscreen_ = nullptr;
    ClimberLoader* loader_ = nullptr;
    FailureCard* failure_ = nullptr;
};

}  // namespace vrex
