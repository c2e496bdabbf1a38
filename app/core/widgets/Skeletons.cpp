/*
 * Paints placeholder shapes with a moving gradient while content loads. Skeleton owns the
 * animation and the painting, and its subclasses supply only an outline through shapes() and a
 * fixed height. Each animation tick asks for a repaint, which reads the animation's current value
 * and builds the gradient from it. Showing and hiding the widget start and stop the animation.
 */
#include "core/widgets/Skeletons.h"

#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {
constexpr double cardRadius = 20;
}  // namespace

Skeleton::Skeleton(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    listener_ = shimmer_.addListener([this] { update(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// For an area from 0 to 200, the band starts at -200, 0 and 200 for t of 0, 0.5 and 1, which puts
// the highlight in its middle at -100, 100 and 300. The highlight is thus outside the area at both
// ends of the sweep, and the jump back to the start isn't seen.
QLinearGradient Skeleton::shimmerAt(const QRectF& area, double t, const SkeletonColors& colours)
{
    const QColor base = colours.base;
    const QColor highlight = colours.highlight;
    // A band one area wide travels from fully left of the area to fully right of it.
    const double start = area.left() - area.width() + 2 * area.width() * t;
    QLinearGradient gradient(QPointF(start, area.top()), QPointF(start + area.width(), area.top()));
    gradient.setColorAt(0.0, base);
    gradient.setColorAt(0.35, base);
    gradient.setColorAt(0.5, highlight);
    gradient.setColorAt(0.65, base);
    gradient.setColorAt(1.0, base);
    // Beyond the band the end colours go on, and both are the base, so the rest of the area stays
    // plain.
    gradient.setSpread(QGradient::PadSpread);
    return gradient;
}

void Skeleton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient spans the whole widget, not the outline, and the colours are looked up at each
    // paint, so a theme change needs only an update().
    painter.fillPath(shapes(), shimmerAt(QRectF(rect()), shimmer_.value(), skeletonColors(isDarkAt(this))));
}

void Skeleton::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A sweep already under way isn't started over.
    if (!shimmer_.isAnimating()) shimmer_.start();
}

void Skeleton::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden placeholder needs no ticks or repaints.
    shimmer_.stop();
}

SkeletonBox::SkeletonBox(int height, double radius, QWidget* parent) : Skeleton(parent), radius_(radius)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QPainterPath SkeletonBox::shapes() const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius_, radius_);
    return path;
}

SkeletonWallCard::SkeletonWallCard(QWidget* parent) : Skeleton(parent)
{
    // The gap is part of the widget: 254 for the card and 16 left unpainted below it make 270.
    setFixedHeight(cardHeight + gapBelow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QPainterPath SkeletonWallCard::shapes() const
{
    // The card, its photo block and its two bars are all white under the shimmer, so together they
    // take the card's outline; the block and the bars lie inside it.
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), cardHeight), cardRadius, cardRadius);
    return path;
}

SkeletonWallList::SkeletonWallList(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    // No spacing, since each card brings its own gap; three cards and the margins come to 3 * 270
    // + 32 = 842 high.
    column->setSpacing(0);
    for (int i = 0; i < 3; ++i) column->addWidget(new SkeletonWallCard(this));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

}  // namespace vrex
