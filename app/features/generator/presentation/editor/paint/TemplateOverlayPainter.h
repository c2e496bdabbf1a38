#pragma once

#include "core/theme/AppColors.h"
#include "core/theme/LookColours.h"
#include "core/theme/SharedColors.h"
#include "features/generator/domain/HoldGrip.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/editor/PhotoMapping.h"
#include "features/generator/presentation/editor/TemplateStep.h"
#include "features/generator/presentation/editor/paint/TemplateOutlineSprites.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// The overlay's colours; the grip colours are the same wherever template holds are drawn.
namespace templateOverlayLook {
inline constexpr QColor lasso = gripColours::lasso;
inline constexpr QColor easy = gripColours::easy;
inline constexpr QColor medium = gripColours::medium;
inline constexpr QColor hard = gripColours::hard;
inline constexpr QColor start = easy;
inline constexpr QColor feetFill = gripColours::feet;
inline constexpr QColor feetLine = gripColours::feetLine;
inline constexpr QColor top = gripColours::top;
inline constexpr QColor reach = gripColours::reach;
inline constexpr QColor startPill = templatePillColours.start;
inline constexpr QColor feetPill = templatePillColours.feet;
inline constexpr QColor topPill = templatePillColours.top;
// The base dot radius in canvas pixels and the factors of the three dot sizes.
inline constexpr double dotRadius = 9;
inline constexpr double dotFactors[3] = {0.7, 1.0, 1.6};
inline constexpr double movingFactor = 1.45;
// The section and floor and ceiling labels keep this far from the canvas's left edge.
inline constexpr double labelMinX = 8;

QColor gripColour(HoldGrip grip);
// The dot radius of a hold of dot size r (clamped to 0..2), in canvas pixels.
double dotRadiusOf(int r);
}  // namespace templateOverlayLook

// What the template editor draws over the wall photo for the current step: sections with floor and
// ceiling, the reach circle with a figure, the zones with the selected zone's label, the holds
// coloured by role, and the lasso stroke being drawn. A throw-away value made for each frame from
// its inputs; it keeps no state. Marker sizes, line widths and texts are in canvas pixels, so they
// keep their size at every zoom while positions follow the photo.
class TemplateOverlayPainter {
public:
    struct Inputs {
        WallTemplate wallTemplate;
        TemplateStep step = TemplateStep::info;
        PhotoMapping mapping;
        std::shared_ptr<const l10n::AppLocalizations> l10n;
        // Photo fractions x0, y0, x1, y1, ... of the lasso being drawn.
        std::optional<QList<double>> stroke;
        // The hold being moved by a long press.
        std::optional<int> movingHold;
        ZoneEdit zoneEdit = ZoneEdit::start;
        // The holds hidden on a hold step (button or Space held).
        bool hideHolds = false;
        // The traced holds' looks kept across frames by the canvas; none: each is stroked anew.
        std::shared_ptr<TemplateOutlineSprites> outlineSprites;
    };

    explicit TemplateOverlayPainter(Inputs inputs);

    void paint(QPainter& painter, QSizeF size) const;
    // Every frame is drawn anew.
    bool shouldRepaint() const { return true; }

    // The closed smooth curve through the midpoints of a flat outline's edges (photo fractions), in
    // canvas points; empty for fewer than three points.
    QPainterPath outlinePath(const QList<double>& outline) const;

    // Where the selected zone's label is anchored, and its text: none when nothing is labelled.
    struct ZoneLabel {
        QString text;
        QPointF anchor;
        QColor colour;
    };
    std::optional<ZoneLabel> zoneLabel() const;

private:
    struct HoldOptions {
        bool byZone = false;
        bool faint = false;
        std::optional<HoldGrip> picking;
        bool placing = false;
    };

    void paintAll(QPainter& painter, QSizeF size) const;
    void paintStroke(QPainter& painter) const;
    void paintHolds(QPainter& painter, const HoldOptions& options) const;
    void paintKeptOutline(QPainter& painter, const TemplateHold& hold, QPointF centre, const QColor& colour,
                          double strength, double shadowAlpha, qreal pixelRatio) const;
    void paintZones(QPainter& painter) const;
    void paintZoneLabel(QPainter& painter) const;
    void paintReach(QPainter& painter) const;
    void paintFigure(QPainter& painter, QPointF centre, double radius) const;
    void paintSections(QPainter& painter) const;
    void paintHatch(QPainter& painter, const QPainterPath& band) const;

    // Between two photo points: a shadow, then the line.
    void line(QPainter& painter, QPointF from, QPointF to, const QColor& colour, double width) const;
    void areaOutline(QPainter& painter, const QPainterPath& path, const QColor& colour, double width) const;
    QPainterPath band(double a, double b, double c, double d) const;
    QPainterPath poly(const QList<QPointF>& photoPoints) const;
    QPainterPath areaPath(const QList<double>& flat) const;
    QPointF labelAt(const ZoneLine& zoneLine, double dy) const;

    Inputs in_;
};

// A small label box: white bold text on the colour, centred vertically on the anchor and either
// centred on it or starting at it.
struct TemplatePillOptions {
    bool alignLeft = false;
    bool small = false;
};
void paintTemplatePill(QPainter& painter, const QString& text, QPointF anchor, const QColor& colour,
                       TemplatePillOptions options = {});

}  // namespace vrex
