/*
 * Draws small previews of the option values and wraps them in widgets. Each painter object holds
 * the values and colours of one drawing, asks the geometry functions for positions in the given
 * size and paints them. A widget's setter changes a copy of its painter and schedules a repaint
 * only if the copy reports a difference. DensityPreview paints nothing itself: it stacks labelled
 * SpanStrip rows over a caption and passes them their numbers.
 */
#include "features/generator/presentation/options/OptionPreviews.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "features/generator/presentation/options/OptionPreviewGeometry.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

namespace pvLook = optionPreviewLook;
namespace pvGeo = optionPreviewGeometry;

// Paints from back to front: the tinted band, its outline, the route line, then the dashes, so the
// lines stay visible over the fill.
void BrushPainter::paint(QPainter& painter, QSizeF size) const
{
    const pvGeo::BrushGeometry g = pvGeo::brush(corridor, bulge, size.width(), size.height());
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.addPolygon(g.outline);
    // Filling closes a path implicitly but stroking does not; without this the outline would lack
    // the edge between its last and first points, at the bottom of the band.
    band.closeSubpath();
    painter.fillPath(band, withOpacity(accent, pvLook::bandFillOpacity));
    painter.strokePath(band, QPen(withOpacity(accent, pvLook::bandStrokeOpacity), pvLook::bandStrokeWidth));
    painter.setPen(QPen(line, pvLook::routeLineWidth));
    painter.drawLine(g.routeLine);
    painter.setPen(QPen(withOpacity(line, pvLook::dashOpacity), pvLook::dashWidth));
    // The dashes arrive as separate short lines, so a solid pen draws them and their spacing is
    // set in the geometry alone.
    for (const QLineF& dash : g.dashes) painter.drawLine(dash);
}

void TrianglePainter::paint(QPainter& painter, QSizeF size) const
{
    const pvGeo::TriangleGeometry g = pvGeo::triangle(angle, size.width(), size.height());
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath cone;
    cone.addPolygon(QPolygonF({g.apex, g.baseLeft, g.baseRight}));
    cone.closeSubpath();
    painter.fillPath(cone, withOpacity(accent, pvLook::coneFillOpacity));
    painter.strokePath(cone, QPen(withOpacity(accent, pvLook::bandStrokeOpacity), pvLook::bandStrokeWidth));
    // strokePath uses the pen it is given and leaves the painter's own in place, so the pen has to
    // be switched off here or the dot would get an outline. The dot comes last to cover the cone's
    // tip.
    painter.setPen(Qt::NoPen);
    painter.setBrush(pvLook::startGreen);
    painter.drawEllipse(g.apex, pvLook::apexRadius, pvLook::apexRadius);
}

void SpanPainter::paint(QPainter& painter, QSizeF size) const
{
    const double w = size.width();
    const double mid = size.height() / 2;
    // Has to equal kSpanEdge in the geometry code, otherwise the first dot would no longer sit on
    // the left tick.
    constexpr double edge = 8;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(line, pvLook::spanLineWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(edge, mid), QPointF(w - edge, mid));
    for (const double x : {edge, w - edge}) painter.drawLine(QPointF(x, mid - pvLook::spanTick), QPointF(x, mid + pvLook::spanTick));
    // From here on only filled dots are drawn; the line's pen would otherwise ring each of them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    // spanDots clamps the value, so 0 is drawn like 1: one dot at each end.
    for (const double x : pvGeo::spanDots(holdsPerSpan, w)) painter.drawEllipse(QPointF(x, mid), pvLook::spanDotRadius, pvLook::spanDotRadius);
}

void ShapePainter::paint(QPainter& painter, QSizeF size) const
{
    const pvGeo::ShapeGeometry g = pvGeo::shape(shape, size.width(), size.height());
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen of width 0 is cosmetic in Qt: it stays one device pixel wide whatever the painter's
    // scale.
    painter.setPen(QPen(frame, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(g.frame, pvLook::shapeFrameRadius, pvLook::shapeFrameRadius);
    // first() and last() below need a line with at least one point; an empty one leaves just the
    // frame.
    if (g.line.isEmpty()) return;
    painter.setPen(QPen(accent, pvLook::shapeLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF(g.line));
    painter.setPen(Qt::NoPen);
    painter.setBrush(pvLook::shapeStartGreen);
    // The end dots go over the finished line and hide its round caps. The path's first point is
    // the start and gets the green, its last gets the amber.
    painter.drawEllipse(g.line.first(), pvLook::shapeEndRadius, pvLook::shapeEndRadius);
    painter.setBrush(pvLook::shapeTopAmber);
    painter.drawEllipse(g.line.last(), pvLook::shapeEndRadius, pvLook::shapeEndRadius);
}

BrushPreview::BrushPreview(double corridor, double bulge, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("brushPreview"));
    painter_.corridor = corridor;
    painter_.bulge = bulge;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(pvLook::brushHeight);
    // The theme callback writes its colour straight into painter_ and so has to request the
    // repaint itself. It captures this, and the widget is passed as the first argument.
    watchTheme(this, [this](const AppTheme& theme) {
        painter_.line = theme.colors.textSecondary;
        update();
    });
}

void BrushPreview::setValues(double corridor, double bulge)
{
    // Starting from a copy carries the current theme colour over, so the comparison sees only the
    // new corridor and bulge. update() merely schedules a paint, and several calls before the next
    // one are merged.
    BrushPainter next = painter_;
    next.corridor = corridor;
    next.bulge = bulge;
    if (!next.repaints(painter_)) return;
    painter_ = next;
    update();
}

// The width is just a preference, since the horizontal policy is Expanding; the height repeats the
// fixed height.
QSize BrushPreview::sizeHint() const { return {240, pvLook::brushHeight}; }

void BrushPreview::paintEvent(QPaintEvent*)
{
    // Counts paint events, so a setter call that changed nothing leaves the number as it was.
    ++paints_;
    QPainter painter(this);
    painter_.paint(painter, size());
}

// Unlike BrushPreview this registers no theme callback: its painter uses only the accent and a
// constant green.
TrianglePreview::TrianglePreview(double feetAngle, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trianglePreview"));
    painter_.angle = feetAngle;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(pvLook::triangleHeight);
}

// Takes the full opening angle in degrees; the geometry halves it.
void TrianglePreview::setAngle(double feetAngle)
{
    TrianglePainter next = painter_;
    next.angle = feetAngle;
    if (!next.repaints(painter_)) return;
    painter_ = next;
    update();
}

QSize TrianglePreview::sizeHint() const { return {240, pvLook::triangleHeight}; }

void TrianglePreview::paintEvent(QPaintEvent*)
{
    ++paints_;
    QPainter painter(this);
    painter_.paint(painter, size());
}

SpanStrip::SpanStrip(double holdsPerSpan, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("spanStrip"));
    painter_.holdsPerSpan = holdsPerSpan;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(pvLook::spanRowHeight);
    watchTheme(this, [this](const AppTheme& theme) {
        painter_.line = theme.colors.border;
        update();
    });
}

// Expects the unclamped number. Two values above 12 look the same once drawn, because the clamp
// comes later, in spanDots.
void SpanStrip::setHoldsPerSpan(double holdsPerSpan)
{
    SpanPainter next = painter_;
    next.holdsPerSpan = holdsPerSpan;
    if (!next.repaints(painter_)) return;
    painter_ = next;
    update();
}

QSize SpanStrip::sizeHint() const { return {200, pvLook::spanRowHeight}; }

void SpanStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter_.paint(painter, size());
}

// Builds both rows once and fills them through setValues, which later only shows, hides and
// updates them. rows_, labels_ and strips_ are appended together, so one index addresses the same
// row in all three.
DensityPreview::DensityPreview(double density, QList<Grade> grades, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("densityPreview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(pvLook::spanRowGap);
    // Two rows at most: both ends of the grade range.
    for (int i = 0; i < 2; ++i) {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        auto* label = new StyledText(QString(), [](const AppTheme& t) {
            return t.text.labelLarge.withWeight(700).withColor(t.colors.accent);
        }, row);
        label->setObjectName(QStringLiteral("densityGrade"));
        // One fixed width for both labels makes the strips start at the same x and have equal
        // length, so their dot spacing can be compared directly.
        label->setFixedWidth(pvLook::spanLabelWidth);
        // The 0 is a placeholder until setValues runs at the end of the constructor.
        auto* strip = new SpanStrip(0, row);
        line->addWidget(label, 0, Qt::AlignVCenter);
        line->addWidget(strip, 1);
        column->addWidget(row);
        rows_ << row;
        labels_ << label;
        strips_ << strip;
    }
    caption_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textMuted); }, this);
    caption_->setObjectName(QStringLiteral("densityCaption"));
    caption_->setAlignment(Qt::AlignRight);
    column->addWidget(caption_);
    watchL10n(this, [this](const l10n::AppLocalizations& l) { caption_->setText(l.optHoldsPerSpan()); });
    // Has to follow the loop: setValues walks rows_, which is empty before it.
    setValues(density, grades);
}

// Row i takes grade i. One grade hides the second row, an empty list hides both and leaves the
// caption, and entries past the second are ignored.
void DensityPreview::setValues(double density, const QList<Grade>& grades)
{
    for (int i = 0; i < rows_.size(); ++i) {
        const bool shown = i < grades.size();
        rows_[i]->setVisible(shown);
        // Skips the row before grades[i] is read, as that index lies outside the list.
        if (!shown) continue;
        labels_[i]->setText(grades[i].label);
        // Both rows share the density and differ only in their grade's t, so the strips show how
        // difficulty alone changes the spacing.
        strips_[i]->setHoldsPerSpan(optionPreviewGeometry::holdsPerSpan(grades[i].t, density));
    }
}

ShapePreview::ShapePreview(RouteShape shape, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shapePreview"));
    painter_.shape = shape;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height includes an empty gap under the drawing, so the space below comes with the widget
    // and vanishes when it is hidden.
    setFixedHeight(pvLook::shapeHeight + pvLook::shapeGapBelow);
    watchTheme(this, [this](const AppTheme& theme) {
        painter_.frame = theme.colors.border;
        update();
    });
}

// Setting the shape already shown does nothing; a new one keeps the frame colour last taken from
// the theme.
void ShapePreview::setShape(RouteShape shape)
{
    ShapePainter next = painter_;
    next.shape = shape;
    if (!next.repaints(painter_)) return;
    painter_ = next;
    update();
}

QSize ShapePreview::sizeHint() const { return {240, pvLook::shapeHeight + pvLook::shapeGapBelow}; }

void ShapePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Passes the drawing height instead of size(), which would stretch the frame into the gap
    // below.
    painter_.paint(painter, QSizeF(width(), pvLook::shapeHeight));
}

}  // namespace vrex
