#pragma once

#include "core/routes/RoutePoint.h"
#include "core/routes/photos/RoutePhotoGeometry.h"
#include "core/theme/AppColors.h"
#include "platform/async/ChangeNotifier.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace vrex {

class ImageSource;
class PhotoEnhance;
class ProgressRing;

namespace routePhotoOverlayMetrics {
// The marker radius per unit of size factor, and how much the focus look grows the holds.
inline constexpr double markerRadius = 9;
inline constexpr double focusHoleGrow = 1.35;
inline constexpr int brokenIconSize = 48;
inline constexpr int ringDiameter = 28;
inline constexpr double ringStroke = 3;
// The photo blue of progress rings and placeholders over photos.
inline constexpr QColor photoBlue = brand::blue;
}  // namespace routePhotoOverlayMetrics

struct RoutePhotoWithOverlayParams {
    // The look's focus switch: holes in the darkening at the holds and glowing markers.
    bool focus = true;
    QString url;
    // The holds of this photo only.
    QList<RoutePoint> points;
    // The photo's width over its height; 4:3 when not usable.
    double aspectRatio = routePhotoGeometry::fallbackRatio;
    RoutePhotoFit fit = RoutePhotoFit::cover;
    // The part of the photo to frame (fractions of the photo); none: the whole photo by the fit.
    std::optional<QRectF> focusRect;
    double cornerRadius = 0;
    bool showMarkers = true;
    // How dark the photo is drawn, 0..1.
    double dim = 0;
    QColor background;
    QColor placeholder;
    QColor progress = routePhotoOverlayMetrics::photoBlue;
    QColor errorIcon = routePhotoOverlayMetrics::photoBlue;
    // The width the photo is decoded at; none: its own size (a view that zooms into it or frames
    // a small part of it).
    std::optional<int> decodeWidth;
    // Off: the photo is not loaded, or let go (a page of a strip far from the one shown); the
    // placeholder stands in its place.
    bool active = true;
};

// One route photo with the markers of its holds, as every route view draws it: the background,
// the photo at its image rectangle (routePhotoImageRect) through the user's photo look
// (PhotoEnhance), rounded by the corner radius, a progress ring on the placeholder while it loads
// and a broken-image icon when it fails; over it the darkening (with a clear hole at each hold in
// the focus look) and the markers (grown and glowing in the focus look over a darkened photo).
// Everything is clipped to the box. It takes no pointer input of its own: presses go to what holds
// it. The holder gives it its size.
class RoutePhotoWithOverlay : public QWidget {
    Q_OBJECT
public:
    enum class Phase { loading, shown, failed };

    explicit RoutePhotoWithOverlay(RoutePhotoWithOverlayParams params, QWidget* parent = nullptr);
    ~RoutePhotoWithOverlay() override;

    // Other inputs: another URL or decode width loads the photo anew, the rest only repaints.
    void setParams(RoutePhotoWithOverlayParams params);
    const RoutePhotoWithOverlayParams& params() const { return params_; }

    Phase phase() const { return phase_; }
    // Where the whole photo is drawn, in this widget's coordinates.
    QRectF imageRect() const;
    // Whether markers are drawn, and how: their growth and glow.
    bool drawsMarkers() const;
    double markerGrow() const;
    bool markersGlow() const;
    // Whether the darkening leaves holes at the holds (else it is even).
    bool dimsAroundHolds() const;
    ProgressRing* progressRing() const { return ring_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void setPhase(Phase phase);
    void placeRing();
    // The part of the image rectangle inside the box, where the states are centred.
    QRectF shownPart() const;
    const QImage& photoAt(double pixelsWide);

    RoutePhotoWithOverlayParams params_;
    Phase phase_ = Phase::loading;
    std::shared_ptr<ImageSource> source_;
    ListenerHandle listening_;
    PhotoEnhance* enhance_ = nullptr;
    ProgressRing* ring_ = nullptr;
    // The photo reduced to about the size it is drawn at.
    QImage reduced_;
    qint64 reducedFrom_ = 0;
};

}  // namespace vrex
