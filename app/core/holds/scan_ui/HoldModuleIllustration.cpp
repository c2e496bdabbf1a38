/*
 * Paints, with plain QPainter calls and no image file, two frames that hold the same five blobs,
 * the left one with translucent markers and the right one with outlines, and an arrow in the gap
 * between them. The widget's paintEvent fits a rectangle of the fixed aspect ratio into itself and
 * hands it to paintHoldModuleIllustration, which calls illustrationFrame once for each side.
 * Positions and blob sizes are shares of the frame and grow with it, while strokes, dots and the
 * corner radius keep their size. The stored dark_ only decides whether a theme change needs a
 * repaint; painting asks for the darkness afresh.
 */
#include "core/holds/scan_ui/HoldModuleIllustration.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace vrex {

namespace {

struct IllustrationHold {
    // Shares of the frame's width and height, measured from its top left: 0.5 and 0.52 in a frame
    // of 200 by 100 put the centre at 100, 52.
    double x;
    double y;
    double radius;  // a share of the frame's width
    QColor colour;
    // An angle in radians that shifts the wobble, so the blobs don't all have the same outline.
    double phase;
};

// The order matters: illustrationFrame puts the selection dot on index 2, and its loop has the
// count of five written out.
const IllustrationHold illustrationHolds[] = {
    {0.28, 0.26, 0.11, argb(0xFFE5484D), 0.4},  {0.72, 0.22, 0.08, argb(0xFFF2B135), -0.6},
    {0.5, 0.52, 0.13, argb(0xFF3E8FE0), 0.1},   {0.24, 0.78, 0.09, argb(0xFF30A46C), 0.9},
    {0.76, 0.74, 0.1, argb(0xFF8E4EC6), -0.3},
};

namespace illustrationLook {
constexpr QColor darkFrame = argb(0xFF3A4252);
constexpr QColor lightFrame = argb(0xFFE3E7EE);
constexpr double dotRadius = 1.4;
constexpr double dotOpacity = 0.18;
constexpr QPointF shadowOffset{1.5, 2.5};
constexpr double shadowOpacity = 0.18;
constexpr double markerFillOpacity = 0.35;
constexpr double markerDiscOpacity = 0.5;
constexpr double markerScale = 0.95;
constexpr double markerStroke = 2.4;
constexpr double outlineScale = 1.14;
constexpr double outlineDarkOpacity = 0.45;
constexpr double outlineDarkStroke = 5;
constexpr double outlineLightStroke = 2.4;
constexpr double selectionRadius = 7;
constexpr double selectionStroke = 2;
constexpr double arrowStroke = 3.5;
constexpr double arrowReach = 0.3;
constexpr double arrowHead = 6;
}  // namespace illustrationLook

// A hold's shape: 15 points round the centre, the radius wobbling with the hold's phase.
QPainterPath illustrationBlob(QPointF centre, double r, double phase)
{
    QPainterPath path;
    // The last step, k = 14, is a full turn and lands on the first point again, so there are 14
    // different corners.
    for (int k = 0; k <= 14; ++k) {
        const double t = 2 * std::numbers::pi * k / 14;
        // The two waves keep the factor between 0.74 and 1.26, so the radius stays positive and
        // the path runs round the centre without crossing itself. The 1.1 and 0.9 below make the
        // blob wider than tall. With r = 10 and phase 0, the first point has f = 1.1 and lies 12.1
        // to the right of the centre.
        const double f = 1 + 0.16 * std::sin(3 * t + 4 * phase) + 0.1 * std::cos(2 * t + phase);
        const QPointF point(centre.x() + std::cos(t) * r * f * 1.1, centre.y() + std::sin(t) * r * f * 0.9);
        if (k == 0) path.moveTo(point);
        else path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

void illustrationFrame(QPainter& painter, const QRectF& frame, bool dark, bool after)
{
    namespace l = illustrationLook;
    QPainterPath shape;
    shape.addRoundedRect(frame, holdModuleIllustrationMetrics::frameRadius, holdModuleIllustrationMetrics::frameRadius);
    // The clip set below would otherwise stay on the painter and cut off the second frame and the
    // arrow.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark ? l::darkFrame : l::lightFrame);
    painter.drawPath(shape);
    // From here on dots, shadows and outlines that reach over the edge are cut at the rounded
    // corners.
    painter.setClipPath(shape);

    painter.setBrush(withOpacity(dark ? QColor(Qt::white) : QColor(Qt::black), l::dotOpacity));
    // Dividing by 6 and 5 leaves a margin on each side: a frame 180 wide has its columns at 30,
    // 60, 90, 120 and 150.
    for (int i = 1; i <= 5; ++i) {
        for (int j = 1; j <= 4; ++j) {
            const QPointF dot(frame.left() + frame.width() * i / 6, frame.top() + frame.height() * j / 5);
            painter.drawEllipse(dot, l::dotRadius, l::dotRadius);
        }
    }

    for (int index = 0; index < 5; ++index) {
        const IllustrationHold& hold = illustrationHolds[index];
        const QPointF centre(frame.left() + hold.x * frame.width(), frame.top() + hold.y * frame.height());
        const double r = hold.radius * frame.width();
        const QPainterPath blob = illustrationBlob(centre, r, hold.phase);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Qt::black, l::shadowOpacity));
        // The shadow goes down first, so the blob drawn next covers all but its shifted edge.
        painter.drawPath(blob.translated(l::shadowOffset));
        // The left frame: a tinted blob, a translucent disc over it and a white ring round the
        // disc.
        if (!after) {
            painter.setBrush(withOpacity(hold.colour, l::markerFillOpacity));
            painter.drawPath(blob);
            painter.setBrush(withOpacity(hold.colour, l::markerDiscOpacity));
            painter.drawEllipse(centre, l::markerScale * r, l::markerScale * r);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, l::markerStroke));
            painter.drawEllipse(centre, l::markerScale * r, l::markerScale * r);
            continue;
        }
        // The pen is still off from the shadow, so the blob is filled without a border.
        painter.setBrush(hold.colour);
        painter.drawPath(blob);
        // The same phase gives the same shape, 1.14 times as large, so the line runs just outside
        // the blob's edge.
        const QPainterPath outline = illustrationBlob(centre, r * l::outlineScale, hold.phase);
        painter.setBrush(Qt::NoBrush);
        // The dark stroke lies under the white one: widths of 5 and 2.4 leave a dark rim of 1.3 on
        // either side, which sets the white off from light frames.
        painter.setPen(QPen(withOpacity(Qt::black, l::outlineDarkOpacity), l::outlineDarkStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(outline);
        painter.setPen(QPen(Qt::white, l::outlineLightStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(outline);
        if (index == 2) {
            painter.setPen(QPen(Qt::white, l::selectionStroke));
            painter.setBrush(brand::blue);
            painter.drawEllipse(centre, l::selectionRadius, l::selectionRadius);
        }
    }
    painter.restore();
}

}  // namespace

void paintHoldModuleIllustration(QPainter& painter, const QRectF& area, bool dark)
{
    namespace l = illustrationLook;
    const double gap = area.width() * holdModuleIllustrationMetrics::gapShare;
    // At a width of 460 the gap is 64.4 and each frame 197.8 wide.
    const double frameWidth = (area.width() - gap) / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    illustrationFrame(painter, QRectF(area.left(), area.top(), frameWidth, area.height()), dark, false);
    illustrationFrame(painter, QRectF(area.left() + frameWidth + gap, area.top(), frameWidth, area.height()), dark, true);

    const double centreX = area.left() + frameWidth + gap / 2;
    const double y = area.top() + area.height() / 2;
    // The arrow reaches 0.3 of the gap to either side of its middle, so it covers 0.6 of the gap
    // and stays clear of both frames.
    const QPointF from(centreX - l::arrowReach * gap, y);
    const QPointF to(centreX + l::arrowReach * gap, y);
    painter.setPen(QPen(brand::blue, l::arrowStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(from, to);
    // The head is two strokes running back from the tip at 45 degrees, one up and one down.
    painter.drawLine(to, to + QPointF(-l::arrowHead, -l::arrowHead));
    painter.drawLine(to, to + QPointF(-l::arrowHead, l::arrowHead));
    painter.restore();
}

HoldModuleIllustration::HoldModuleIllustration(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Repainted only when the theme's darkness changes.
    watchTheme(this, [this](const AppTheme&) {
        const bool dark = isDarkAt(this);
        if (dark == dark_) return;
        dark_ = dark;
        update();
    });
}

int HoldModuleIllustration::heightForWidth(int width) const
{
    // A width of 460 gives 200, which is also the height in sizeHint.
    return int(std::lround(width / holdModuleIllustrationMetrics::aspectRatio));
}

QSize HoldModuleIllustration::sizeHint() const
{
    return {460, heightForWidth(460)};
}

void HoldModuleIllustration::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget's own ratio may differ from 2.3 in a layout: draw at 2.3, centred.
    QRectF area(rect());
    const double wanted = area.width() / holdModuleIllustrationMetrics::aspectRatio;
    // A widget of 460 by 300 needs only 200 in height, so the top moves down by 50; one of 460 by
    // 100 gets a width of 230 and starts 115 from the left. The edge has to move before the size
    // is set, because its offset is worked out from the old size, and setTop and setLeft leave the
    // opposite edge in place.
    if (wanted <= area.height()) {
        area.setTop(area.top() + (area.height() - wanted) / 2);
        area.setHeight(wanted);
    } else {
        const double width = area.height() * holdModuleIllustrationMetrics::aspectRatio;
        area.setLeft(area.left() + (area.width() - width) / 2);
        area.setWidth(width);
    }
    paintHoldModuleIllustration(painter, area, isDarkAt(this));
}

}  // namespace vrex
