#pragma once

#include "core/photo_look/PhotoLook.h"
#include "core/routes/ClimbingRoute.h"
#include "core/routes/photos/RoutePhotoRatios.h"
#include "core/widgets/EasedHeight.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace vrex {

class AddOutdoorPhotoButton;
class HoldToPeekDetector;
class PagePeekHint;
class PhotoLookButton;
class RouteFavoriteHeart;
class RoutePhotoButton;
class RoutePhotoWithOverlay;
class SwipePageView;

namespace routeDetailPhotoMetrics {
inline constexpr std::chrono::milliseconds heightDuration{150};
// The corner controls' distance from the edges, and between the view button and the look button.
inline constexpr int edge = 12;
inline constexpr int gap = 8;
inline constexpr int lookButtonSize = 38;
inline constexpr int addPhotoHeight = 38;
// Without photos: the brand blue at 8 % behind a 40 px route icon.
inline constexpr double placeholderOpacity = 0.08;
inline constexpr int routeIconSize = 40;
}  // namespace routeDetailPhotoMetrics

// The route page's photo area. With photos: one photo at a time with the markers of its holds in the
// user's photo look (the frame on the holds when the photo has any), swiped sideways when there are
// two or more (with the one-time nudge), as high as the route page's photo rule asks for the shown
// photo at the window's width (routeDetailMainPhotoHeight of routeDetailAreaAspect), growing or
// shrinking in 150 ms; a tap (or Enter) opens the full-screen viewer, whose back button brings its
// photo here; a press held shows the photo alone. Over it, while not held: the view button and the
// photo look button at the top left, the favourite heart at the top right and, in an outdoor area,
// the add-photo button at the bottom right. Without photos: a 260 px tinted box with the route icon,
// the heart and the add-photo button. Rounded by 20.
//
// The photo chosen is kept through new routes (a photo that goes moves it to the last one).
class RouteDetailPhotoArea : public QWidget {
    Q_OBJECT
public:
    RouteDetailPhotoArea(QString wallId, ClimbingRoute route, QWidget* parent = nullptr);
    ~RouteDetailPhotoArea() override;

    void setRoute(const ClimbingRoute& route);
    // The width of the window (or content view) the height rule measures.
    void setWindowWidth(double width);

    int count() const { return static_cast<int>(route_.imageUrls.size()); }
    int photoIndex() const { return photoIndex_; }
    // Shows that photo, sliding to it; nothing for the one shown.
    void setPhotoIndex(int index);
    bool peeking() const { return peeking_; }
    // The aspect the height follows, and the height it is growing or shrinking to.
    double areaAspect() const;
    double targetHeight() const { return height_.target(); }

    // Told when the photo shown changes (by a swipe, the viewer, a chip) and when the area's aspect
    // changes (a photo's size learnt, another photo).
    void setOnPhotoIndexChanged(std::function<void(int)> onChanged) { onPhotoIndexChanged_ = std::move(onChanged); }
    void setOnShapeChanged(std::function<void()> onChanged) { onShapeChanged_ = std::move(onChanged); }

    QCoro::Task<> openFullscreen(int index);

    SwipePageView* pageView() const { return pages_; }
    PagePeekHint* peekHint() const { return hint_; }
    RoutePhotoWithOverlay* photo(int index) const;
    HoldToPeekDetector* peekDetector(int index) const;
    RoutePhotoButton* viewButton() const { return viewButton_; }
    PhotoLookButton* lookButton() const { return lookButton_; }
    RouteFavoriteHeart* heart() const { return heart_; }
    AddOutdoorPhotoButton* addPhotoButton() const { return addPhoto_; }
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

    void buildPages();
    void rebuild();
    void updateHeight(bool animate);
    void layOutControls();
    void setPeeking(bool peeking);
    void pageChanged(int page);
    void stepView();
    void focusChanged();
    void placeAddPhoto();
    int shownPhoto() const;

    QString wallId_;
    ClimbingRoute route_;
    double windowWidth_ = 0;
    int photoIndex_ = 0;
    bool peeking_ = false;
    bool opening_ = false;
    LookPart look_;
    RoutePhotoRatios ratios_;
    std::function<void(int)> onPhotoIndexChanged_;
    std::function<void()> onShapeChanged_;
    double lastAspect_ = 0;

    QWidget* placeholder_ = nullptr;
    SwipePageView* pages_ = nullptr;
    PagePeekHint* hint_ = nullptr;
    std::vector<HoldToPeekDetector*> detectors_;
    std::vector<RoutePhotoWithOverlay*> photos_;
    QStringList builtUrls_;
    RoutePhotoButton* viewButton_ = nullptr;
    PhotoLookButton* lookButton_ = nullptr;
    RouteFavoriteHeart* heart_ = nullptr;
    AddOutdoorPhotoButton* addPhoto_ = nullptr;
    QWidget* focusFrame_ = nullptr;

    EasedHeight height_{this, routeDetailPhotoMetrics::heightDuration};
    QMetaObject::Connection focusConnection_;
    ListenerHandle highlightListener_;
};

}  // namespace vrex
