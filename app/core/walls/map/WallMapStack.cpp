/*
 * Stacks the plan, the leader lines and the marker widgets, and keeps them in step with routes,
 * box size, zoom and peeking. Changes of routes, box or zoom go to the layout first, and then
 * placeOverlay reads the blended places back and scales them from box coordinates to the widget's
 * present size. Two animations drive the overlay: the glide moves markers between spreads, and the
 * fade hides markers and lines while the plan is peeked at. Each marker carries its route's index
 * as a property, since markers are kept in paint order and not in route order.
 */
#include "core/walls/map/WallMapStack.h"

#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/routes/widgets/cards/RouteCardData.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/walls/map/MarkerSpread.h"
#include "core/walls/map/WallMapMarker.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/controls/HoldToPeekDetector.h"
#include "core/widgets/images/ImageSource.h"
#include "platform/motion/Curves.h"
#include "platform/router/Router.h"

#include <QPainter>
#include <QPainterPath>

namespace vrex {

namespace {

// The plan stretched to the whole widget, rounded; a faint grey box while it loads or failed.
class WallMapPlanView : public QWidget {
public:
    WallMapPlanView(std::shared_ptr<ImageSource> source, QWidget* parent = nullptr)
        : QWidget(parent), source_(std::move(source))
    {
        setObjectName(QStringLiteral("wallMapPlan"));
        setAttribute(Qt::WA_TranslucentBackground);
        if (source_) {
            // Success and failure both just repaint; paintEvent decides by isReady() whether to
            // draw the picture or the grey box.
            listening_ = source_->listen([this](const QImage&) { update(); }, [this](std::exception_ptr) { update(); });
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = wallMapStackLook;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m::cornerRadius, m::cornerRadius);
        painter.setClipPath(clip);
        if (source_ && source_->isReady()) {
            painter.drawPixmap(QRectF(rect()), source_->pixmap(), QRectF(source_->pixmap().rect()));
            return;
        }
        painter.fillRect(rect(), withAlpha(onPhoto::veil, int(255 * m::emptyPlanOpacity)));
    }

private:
    std::shared_ptr<ImageSource> source_;
    ListenerHandle listening_;
};

// The lines from the moved markers back to their true spots; takes no pointer events.
class WallMapLeaderView : public QWidget {
public:
    explicit WallMapLeaderView(const WallMapStack* stack, QWidget* parent) : QWidget(parent), stack_(stack)
    {
        setObjectName(QStringLiteral("wallMapLeaders"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = wallMapStackLook;
        const double opacity = stack_->overlayOpacity();
        const QSizeF box = stack_->boxSize();
        // An empty box also has to stop here because its width and height are divisors below.
        if (opacity <= 0 || box.isEmpty()) return;
        const std::vector<MapLeaderLine> lines = stack_->leaderLines();
        if (lines.empty()) return;
        // Lines are drawn at the widget's (zoomed) size, so their screen width stays the same.
        const double sx = width() / box.width();
        const double sy = height() / box.height();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity);
        const auto draw = [&](QColor colour, double width) {
            painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
            for (const MapLeaderLine& leader : lines) {
                painter.drawLine(QPointF(leader.line.x1() * sx, leader.line.y1() * sy),
                                 QPointF(leader.line.x2() * sx, leader.line.y2() * sy));
            }
        };
        // All the dark lines are drawn before the first light one, so where two leaders cross,
        // neither one's dark edge covers the other's light core.
        draw(withOpacity(onPhoto::veil, m::leaderUnderOpacity), m::leaderUnderWidth);
        draw(withOpacity(onPhoto::ink, m::leaderOpacity), m::leaderWidth);
    }

private:
    const WallMapStack* stack_;
};

}  // namespace

WallMapStack::WallMapStack(WallMapStackOptions options, QWidget* parent) : QWidget(parent), options_(std::move(options))
{
    setObjectName(QStringLiteral("wallMapStack"));
    setAttribute(Qt::WA_TranslucentBackground);
    plan_ = new WallMapPlanView(options_.plan);
    std::function<void()> onTap;
    // When interactive, onTap stays empty even if an open action was given, which also turns off
    // keyboard activation and the hand cursor below.
    if (!options_.interactive && options_.onOpen) onTap = options_.onOpen;
    detector_ = new HoldToPeekDetector(plan_, {.onTap = onTap,
                                               .onPeek = [this](bool on) { setPeeking(on); },
                                               .keyboardActivation = static_cast<bool>(onTap)},
                                       this);
    detector_->setObjectName(QStringLiteral("wallMapPlanDetector"));
    if (onTap) detector_->setCursor(Qt::PointingHandCursor);
    leaders_ = new WallMapLeaderView(this, this);
    // Set before the listener is added, so the overlay starts fully visible: rebuildMarkers gives
    // new markers this value.
    fade_.setValue(1);
    glideListener_ = glide_.addListener([this] { placeOverlay(); });
    fadeListener_ = fade_.addListener([this] {
        for (WallMapMarker* marker : markers_) marker->setOpacity(fade_.value());
        leaders_->update();
    });
    // A new grade scale or profanity setting changes only the texts, so the markers are kept and
    // neither places nor a running glide are touched.
    gradeScaleScope.watch(this, [this](const GradeScale&) { relabelMarkers(); });
    profanityScope.watch(this, [this](const bool&) { relabelMarkers(); });
}

WallMapStack::~WallMapStack() = default;

void WallMapStack::setRoutes(std::vector<ClimbingRoute> routes)
{
    const bool countChanged = routes.size() != routes_.size();
    routes_ = std::move(routes);
    if (countChanged) endPeek();
    QStringList ids;
    for (const ClimbingRoute& route : routes_) ids.push_back(route.id);
    // Comes before rebuildMarkers, which ends by placing the markers from the layout. While the
    // box is empty the sync is left out, and setBoxSize does it once a real size arrives.
    if (!box_.isEmpty()) layout_.sync(ids, mapMarkerSpots(routes_, box_), box_);
    rebuildMarkers();
}

void WallMapStack::setBoxSize(QSizeF box)
{
    if (box == box_) return;
    box_ = box;
    endPeek();
    if (box_.isEmpty()) return;
    QStringList ids;
    for (const ClimbingRoute& route : routes_) ids.push_back(route.id);
    layout_.sync(ids, mapMarkerSpots(routes_, box_), box_);
    placeOverlay();
}

void WallMapStack::setZoom(double scale)
{
    if (scale <= 0 || scale == zoom_) return;
    zoom_ = scale;
    // The eased progress is read before the glide is reset to 0, as the layout needs the places
    // shown now for its new start. A zoom during a glide thus carries on from the middle of it.
    if (!box_.isEmpty() && layout_.zoomTo(scale, easedGlide())) {
        glide_.setValue(0);
        glide_.forward();
    }
    // Needed even when no spread was due, because the zoom also decides which leader lines are
    // long enough to show.
    placeOverlay();
}

double WallMapStack::easedGlide() const
{
    // At rest the progress is 1 whatever value the controller holds, so the markers stand at the
    // end of the last spread before the first glide as well.
    return glide_.isAnimating() ? motion::curves::easeOutCubic(glide_.value()) : 1.0;
}

std::vector<QPointF> WallMapStack::shownPositions() const
{
    return layout_.shown(easedGlide());
}

std::vector<MapLeaderLine> WallMapStack::leaderLines() const
{
    return mapLeaderLines(layout_.spots(), shownPositions(), zoom_);
}

WallMapMarker* WallMapStack::markerOf(const QString& routeId) const
{
    for (std::size_t i = 0; i < markers_.size(); ++i) {
        if (markers_[i]->property("routeId").toString() == routeId) return markers_[i];
    }
    return nullptr;
}

// Replaces all marker widgets. They are created in paint order and each is raised on top of the
// one before, so with three routes and index 0 highlighted the order is 1, 2, 0 and route 0 lies
// on top. The current fade and peek state is copied to the new widgets, as the rebuild may happen
// during a peek.
void WallMapStack::rebuildMarkers()
{
    for (WallMapMarker* marker : markers_) delete marker;
    markers_.clear();
    const GradeScale scale = gradeScaleScope.of(this);
    for (const int index : mapPaintOrder(routes_, options_.highlightRouteId)) {
        const ClimbingRoute& route = routes_[std::size_t(index)];
        const bool highlighted = options_.highlightRouteId && route.id == *options_.highlightRouteId;
        const QString routeId = route.id;
        // The tap action captures its own copy of the route id, so it does not depend on routes_
        // staying unchanged.
        auto* marker = new WallMapMarker(GradeFormat::label(route.grade.trimmed(), scale), censorFor(this, route.name),
                                         gradeMarkerColor(route.grade), highlighted,
                                         TapGuard::wrap([this, routeId] { openRoute(routeId); }), this);
        marker->setProperty("routeId", routeId);
        marker->setProperty("routeIndex", index);
        marker->setOpacity(fade_.value());
        marker->setAttribute(Qt::WA_TransparentForMouseEvents, peeking_);
        marker->show();
        marker->raise();
        markers_.push_back(marker);
    }
    placeOverlay();
}

void WallMapStack::relabelMarkers()
{
    const GradeScale scale = gradeScaleScope.of(this);
    for (WallMapMarker* marker : markers_) {
        // The stored index fits routes_ because setRoutes, which replaces the list, also rebuilds
        // the markers. Any other change to the list would have to do the same.
        const ClimbingRoute& route = routes_[std::size_t(marker->property("routeIndex").toInt())];
        marker->setLabels(GradeFormat::label(route.grade.trimmed(), scale), censorFor(this, route.name));
    }
}

// Runs on each glide step, zoom, resize and rebuild. With a 400 by 300 box in an 800 by 600 widget
// both factors are 2, so a place at (100, 50) is centred at (200, 100); only the position is
// scaled, not the marker.
void WallMapStack::placeOverlay()
{
    detector_->setGeometry(rect());
    leaders_->setGeometry(rect());
    leaders_->update();
    // The plan and the line layer fill the widget even without a box; the markers wait, since the
    // box's sides are divisors below.
    if (box_.isEmpty()) return;
    const std::vector<QPointF> shown = shownPositions();
    const double sx = width() / box_.width();
    const double sy = height() / box_.height();
    for (WallMapMarker* marker : markers_) {
        const std::size_t index = std::size_t(marker->property("routeIndex").toInt());
        // Drawn only once a place exists for its index.
        marker->setVisible(index < shown.size());
        if (index < shown.size()) marker->centreOn(QPointF(shown[index].x() * sx, shown[index].y() * sy));
    }
}

void WallMapStack::setPeeking(bool peeking)
{
    if (peeking_ == peeking) return;
    peeking_ = peeking;
    // Switched at once and not at the end of the fade, so markers that are still partly visible
    // take no mouse events during a peek, and take them again as soon as it ends.
    for (WallMapMarker* marker : markers_) marker->setAttribute(Qt::WA_TransparentForMouseEvents, peeking_);
    if (peeking_) fade_.reverse();
    else fade_.forward();
}

void WallMapStack::endPeek()
{
    if (!peeking_) return;
    // Peeking is switched off and on again at the detector so that it stays available for the next
    // hold. Should the detector report the end of the peek itself, the call below finds the state
    // already changed and returns early.
    detector_->setPeekEnabled(false);
    detector_->setPeekEnabled(true);
    setPeeking(false);
}

void WallMapStack::openRoute(const QString& routeId)
{
    router::Router* router = router::Router::maybeOf(this);
    // Without a router, or with a blank wall or route id, the tap does nothing.
    if (!router || options_.wallId.trimmed().isEmpty() || routeId.trimmed().isEmpty()) return;
    router->push(routeCardLocation(options_.wallId, routeId));
}

void WallMapStack::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Marker places depend on the widget's size, which a zoom view changes while the box stays the
    // same.
    placeOverlay();
}

}  // namespace vrex
