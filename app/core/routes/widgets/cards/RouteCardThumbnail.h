#pragma once

// The route card's thumbnail: the first photo zoomed in on its holds (FocusedThumb), or a tinted
// box with the route icon, with rounded corners, and the climber's ascent dot over its bottom
// right corner.
//
// The photo is a layer of its own that a change of the dot never repaints: while the dot shows,
// the photo's region leaves out exactly the dot's disc, and the dot's region is that disc, so
// redrawing the dot touches only what lies under the disc (the card). Shown, changed or hidden,
// the dot is laid on before the photo gives up the disc and taken off before it takes it back.
#include "core/routes/RoutePoint.h"
#include "core/routes/widgets/cards/RouteCardData.h"
#include "core/theme/AppColors.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

class FocusedThumb;

namespace routeCardThumbnailMetrics {
inline constexpr int side = 56;
inline constexpr int decodeWidth = 360;
inline constexpr double radius = 12;
inline constexpr int dotSize = 18;
// How far the dot reaches past the photo's right and bottom edges.
inline constexpr int dotOverhang = 3;
inline constexpr double dotRing = 2;
inline constexpr double dotCheckStroke = 1.9;
inline constexpr double dotTildeSize = 13;
inline constexpr int placeholderIcon = 26;
inline constexpr double placeholderTint = 0.10;
inline constexpr QColor flashFill = brand::deepOrange;
inline constexpr QColor sentFill = brand::blue;
}  // namespace routeCardThumbnailMetrics

// The dot: a disc ringed in the surface colour, orange with a check for a flash, blue with a check
// for a send after attempts, muted with "~" when only tried.
class RouteAscentDot : public QWidget {
    Q_OBJECT
public:
    explicit RouteAscentDot(QWidget* parent = nullptr);

    void setState(RouteAscentState state);
    RouteAscentState state() const { return state_; }
    // The fill of the state now (none: no dot).
    std::optional<QColor> fill() const;
    // Whether the mark is the check (else "~").
    bool showsCheck() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RouteAscentState state_ = RouteAscentState::none;
};

class RouteCardThumbnail : public QWidget {
    Q_OBJECT
public:
    RouteCardThumbnail(std::optional<QString> imageUrl, QList<RoutePoint> holds, QWidget* parent = nullptr);

    // Another photo or other holds (the thumbnail keeps what did not change).
    void setPhoto(std::optional<QString> imageUrl, QList<RoutePoint> holds);
    void setAscent(RouteAscentState state);

    FocusedThumb* thumb() const { return thumb_; }
    RouteAscentDot* dot() const { return dot_; }
    // The layer that holds the photo; its region leaves out the dot's disc while the dot shows.
    QWidget* photoLayer() const { return photoLayer_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    FocusedThumb* thumb_ = nullptr;
    QWidget* photoLayer_ = nullptr;
    RouteAscentDot* dot_ = nullptr;
};

}  // namespace vrex
