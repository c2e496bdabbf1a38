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
class HoldToPeekDetector;
class RoutePhoto;
class ZoomableView;

namespace zoomPageMetrics {
inline constexpr int loaderSize = 56;
}  // namespace zoomPageMetrics

// What a full-screen page tells its owner.
struct ZoomPageActions {
    std::function<void()> onTap;         // a short tap (next photo view)
    std::function<void(bool)> onPeek;    // a hold starts a peek, its release ends it
    std::function<void(bool)> onZoomed;  // zoomed in or not, at the end of each zoom or pan
};

// The photo view of a full-screen page: plain while peeking, the user's view once the proposal has
// a route, else dimmed to 50 %.
PhotoView zoomPageViewOf(const GeneratorEntry& entry, PhotoView mode, bool peeking);

// One page of the generator's full-screen view: the route photo fitted into the whole page, the
// whole zoomable and pannable, inside a press-and-hold detector that is active once the proposal
// has a route; while it has none, the photo is dimmed and the loading figure (56) lies over it.
class ZoomPage : public QWidget {
    Q_OBJECT
public:
    ZoomPage(RoutePagePhoto photo, GeneratorEntryPtr entry, PhotoView mode, ZoomPageActions actions,
             QWidget* parent = nullptr);
    ~ZoomPage() override;

    // Another proposal starts unzoomed.
    void setEntry(GeneratorEntryPtr entry);
    const GeneratorEntryPtr& entry() const { return entry_; }
    void refresh();
    void setMode(PhotoView mode);
    void setPeeking(bool peeking);

    QRectF photoRect() const;
    PhotoView photoView() const;
    ZoomableView* zoomView() const { return zoom_; }
    HoldToPeekDetector* peekDetector() const { return peek_; }
    RoutePhoto* photo() const { return photo_; }
    ClimberLoader* loader() const { return loader_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RoutePhotoContent contentNow() const;
    void place();
    void placeInBox();

    RoutePagePhoto photoSpec_;
    GeneratorEntryPtr entry_;
    PhotoView mode_;
    bool peeking_ = false;
    ZoomPageActions actions_;
    RoutePhoto* photo_ = nullptr;
    QWidget* box_ = nullptr;
    HoldToPeekDetector* peek_ = nullptr;
    ZoomableView* zoom_ = nullptr;
    ClimberLoader* loader_ = nullptr;
};

}  // namespace vrex
