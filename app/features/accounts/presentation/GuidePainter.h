#pragma once

#include "core/theme/SharedColors.h"

#include <QColor>
#include <QIcon>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainter;

namespace vrex {

// The picture on each topic card of the welcome guide, in the cards' order.
enum class GuideArt { walls, routes, training, friends };

// "GuideArt." followed by the value's name.
QString guideArtText(GuideArt art);

namespace guideArtColours {
// The fixed colours of the pictures: green marks a start and amber a top, as the hold colours the
// guide explains.
inline constexpr QColor green = gripColours::start;
inline constexpr QColor amber = gripColours::top;
}  // namespace guideArtColours

// Paints one guide picture into a box: positions are fractions of the box's width and height,
// strokes 3 wide with round ends unless a picture says otherwise.
class GuidePainter {
public:
    explicit GuidePainter(GuideArt art) : art_(art) {}

    GuideArt art() const { return art_; }
    void paint(QPainter& painter, const QSizeF& size) const;
    // Only another picture needs painting again.
    bool shouldRepaint(const GuidePainter& old) const { return old.art_ != art_; }

private:
    GuideArt art_;
};

namespace guideArtPanelMetrics {
inline constexpr int height = 92;
inline constexpr double radius = 12;
// The panel's tint: the accent blue at 7 %.
inline constexpr double tint = 0.07;
}  // namespace guideArtPanelMetrics

// The art panel of a guide card: full width, 92 high, a faint accent tint with rounded corners,
// and the card's picture on it.
class GuideArtPanel : public QWidget {
    Q_OBJECT
public:
    explicit GuideArtPanel(GuideArt art, QWidget* parent = nullptr);

    GuideArt art() const { return painter_.art(); }
    void setArt(GuideArt art);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GuidePainter painter_;
};

// Icons of the guide that the kit's set does not hold, drawn as vectors in a 24 box in one colour
// (tinted where they are painted, as glyphIcon's).
enum class GuideIcon {
    route,           // a winding path between two points
    group,           // two people, one behind the other
    arrowForward,    // an arrow to the right
};
QIcon guideIcon(GuideIcon icon);

}  // namespace vrex
