/*
 * Paints two forms of a rule marker, a pill with icon and label and a square with the icon alone,
 * on the same faint blue fill and with the same icon size. Both widgets read the accent colour
 * from the theme while painting, so a theme change needs no more than a repaint.
 */
#include "core/widgets/badges/RuleBadge.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/badges/IconLabel.h"

#include <QPainter>

namespace vrex {

namespace {

namespace ruleBadgeMetrics {
// Gap and paddings keep their defaults, so a label 30 wide gives a pill of 16 + 11 + 4 + 30 = 61.
constexpr IconLabelLook look{.iconSize = 11};
constexpr double radius = 8;
constexpr double fillOpacity = 0.07;
constexpr int boxSide = ruleIconBoxSide;
}  // namespace ruleBadgeMetrics

// Only the colour depends on the theme. The font is fixed, so sizeHint stays the same when the
// mode changes.
TextStyle ruleBadgeText(const QWidget* widget)
{
    return TextStyle{.size = 10, .weight = 600, .color = colorsOf(widget).accent};
}

// Leaves the painter without a pen and with the fill as its brush; what is drawn next must set its
// own.
void paintRuleFill(QPainter& painter, const QRectF& box)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(brand::blue, ruleBadgeMetrics::fillOpacity));
    painter.drawRoundedRect(box, ruleBadgeMetrics::radius, ruleBadgeMetrics::radius);
}

}  // namespace

RuleBadge::RuleBadge(QIcon icon, QString label, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), label_(std::move(label))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The label is only painted, so assistive technology needs it as a name. It is read from the
    // member because the parameter has been moved from.
    setAccessibleName(label_);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QSize RuleBadge::sizeHint() const
{
    return iconLabelSize(ruleBadgeMetrics::look, ruleBadgeText(this), label_);
}

void RuleBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRuleFill(painter, QRectF(rect()));
    paintIconLabel(painter, QRectF(rect()), ruleBadgeMetrics::look, icon_, ruleBadgeText(this), label_);
}

RuleIconBox::RuleIconBox(QIcon icon, QWidget* parent) : QWidget(parent), icon_(std::move(icon))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(ruleBadgeMetrics::boxSide, ruleBadgeMetrics::boxSide);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// Takes the accent as an argument, so it can draw without a widget to ask for the theme.
void paintRuleIconBox(QPainter& painter, const QRectF& box, const QIcon& icon, const QColor& accent)
{
    paintRuleFill(painter, box);
    const double side = ruleBadgeMetrics::look.iconSize;
    // Worked out from the fixed side, not from the box passed in, so the icon is centred only in a
    // box of that side.
    const double inset = (ruleBadgeMetrics::boxSide - side) / 2;
    paintIcon(painter, QRectF(box.x() + inset, box.y() + inset, side, side), icon, accent);
}

void RuleIconBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRuleIconBox(painter, QRectF(rect()), icon_, colorsOf(this).accent);
}

}  // namespace vrex
