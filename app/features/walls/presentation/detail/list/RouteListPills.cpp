/*
 * Draws a rounded pill with an icon, a label and a trailing part, and eases it between a neutral
 * and a highlighted look. The base class does the measuring and painting, and asks its subclasses
 * through trailingWidth and paintTrailing what follows the label. One value, highlight_, runs from
 * 0 to 1 and mixes all three colours, and its listener repaints the pill on a change. The
 * subclasses only translate their own state, default order or filter count, into setHighlighted.
 */
#include "features/walls/presentation/detail/list/RouteListPills.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "platform/motion/MotionSettings.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace pillSize = routeListPillMetrics;

namespace {

// sizeHint and paintEvent both use this font, so the width that is measured is the width that is
// drawn.
QFont routePillFont()
{
    QFont font;
    font.setPixelSize(static_cast<int>(pillSize::textSize));
    font.setWeight(QFont::Weight(pillSize::textWeight));
    return font;
}

}  // namespace

RouteListPill::RouteListPill(Glyph glyph, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), glyph_(glyph)
{
    // The corners outside the rounded box are left unpainted and show what lies behind the pill.
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(pillSize::height);
    setRingRadius(pillSize::radius);
    setOnTap(std::move(onTap));
    highlightListener_ = highlight_.addListener([this] { update(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// highlighted_ takes the new state at once while highlight_ may still be moving, so highlighted()
// tells the target and highlightAmount() what is painted.
void RouteListPill::setHighlighted(bool highlighted)
{
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    // Only a change on screen eases; a pill made or hidden takes its look at once.
    if (!isVisible() || motion::reducedMotion()) {
        highlight_.setValue(highlighted ? 1 : 0);
        update();
        return;
    }
    highlighted ? highlight_.forward() : highlight_.reverse();
}

void RouteListPill::setLabel(QString label)
{
    label_ = std::move(label);
    setAccessibleName(label_);
    // The label's width is part of sizeHint, so the layout has to ask again.
    updateGeometry();
    update();
}

QColor RouteListPill::foreground() const
{
    const AppColors& c = colorsOf(this);
    // An amount of 0 gives the first colour and 1 the second; fill() and border() mix in the same
    // way, so the three change in step.
    return lerpColor(c.textSecondary, c.accent, highlight_.value());
}

QColor RouteListPill::fill() const
{
    return lerpColor(colorsOf(this).surface, withOpacity(brand::blue, pillSize::fillOpacity), highlight_.value());
}

QColor RouteListPill::border() const
{
    return lerpColor(colorsOf(this).border, withOpacity(brand::blue, pillSize::borderOpacity), highlight_.value());
}

QSize RouteListPill::sizeHint() const
{
    // A label 30.2 wide counts as 31. With an 18 wide trailing part the pill wants 24 + 18 + 6 +
    // 31 + 6 + 18 = 103. Rounding up keeps the label from being elided at exactly this width.
    const double text = QFontMetricsF(routePillFont()).horizontalAdvance(label_);
    const int trailing = trailingWidth();
    const int width = pillSize::paddingH * 2 + pillSize::iconSize + pillSize::gap + static_cast<int>(std::ceil(text)) +
                      (trailing > 0 ? pillSize::gap + trailing : 0);
    return {width, pillSize::height};
}

QSize RouteListPill::minimumSizeHint() const
{
    // Room for the padding and the icon only, 24 + 18 = 42, so a tight layout may shrink the label
    // away.
    return {pillSize::paddingH * 2 + pillSize::iconSize, pillSize::height};
}

void RouteListPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its outline, so the box is inset by half of the 1.2 border to keep the
    // whole stroke inside the widget.
    const QRectF box = QRectF(rect()).adjusted(pillSize::borderWidth / 2, pillSize::borderWidth / 2,
                                               -pillSize::borderWidth / 2, -pillSize::borderWidth / 2);
    painter.setPen(QPen(border(), pillSize::borderWidth));
    painter.setBrush(fill());
    painter.drawRoundedRect(box, pillSize::radius, pillSize::radius);
    const QColor ink = foreground();
    // A pressed pill is usually hovered too, so pressed is tested first and gets the stronger
    // wash.
    if (isPressed() || isHovered()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(ink, isPressed() ? 0.10 : 0.05));
        painter.drawRoundedRect(box, pillSize::radius, pillSize::radius);
    }

    // Icon, label and what follows, centred together; the label gives way when room runs out.
    const QFont font = routePillFont();
    const QFontMetricsF metrics(font);
    const int trailing = trailingWidth();
    const double fixed = pillSize::iconSize + pillSize::gap + (trailing > 0 ? pillSize::gap + trailing : 0);
    // At width 100 with an 18 wide trailing part, fixed is 48 and the label gets 100 - 24 - 48 =
    // 28. At width 60 the sum is -12, which is held at 0.
    const double room = std::max(0.0, width() - 2.0 * pillSize::paddingH - fixed);
    const QString text = metrics.elidedText(label_, Qt::ElideRight, room);
    const double textWidth = metrics.horizontalAdvance(text);
    // Uses the width of the text after eliding, so the group stays centred whether or not the
    // label was cut.
    double x = (width() - (fixed + textWidth)) / 2;
    const double middle = height() / 2.0;
    paintGlyph(painter, QRectF(x, middle - pillSize::iconSize / 2.0, pillSize::iconSize, pillSize::iconSize), glyph_, ink);
    x += pillSize::iconSize + pillSize::gap;
    painter.setFont(font);
    painter.setPen(ink);
    // The extra pixel leaves room for the fractional text width; x then moves on by textWidth
    // alone, so the gap stays exact.
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    x += textWidth;
    if (trailing > 0) {
        x += pillSize::gap;
        paintTrailing(painter, QRectF(x, middle - trailing / 2.0, trailing, trailing), ink);
    }
}

RouteSortPill::RouteSortPill(std::function<void()> onTap, bool isDefault, QWidget* parent)
    : RouteListPill(Glyph::sort, std::move(onTap), parent)
{
    setObjectName(QStringLiteral("routeSortPill"));
    // The default state has no field of its own: isDefault() reads it back as the opposite of
    // highlighted().
    setHighlighted(!isDefault);
    watchL10n(this, [this](const l10n::AppLocalizations& l) { setLabel(l.wallSortLabel()); });
}

void RouteSortPill::setDefault(bool isDefault)
{
    setHighlighted(!isDefault);
}

int RouteSortPill::trailingWidth() const
{
    return pillSize::arrowSize;
}

void RouteSortPill::paintTrailing(QPainter& painter, const QRectF& box, const QColor& foreground) const
{
    paintGlyph(painter, box, Glyph::arrowDropDown, foreground);
}

RouteFilterPill::RouteFilterPill(int activeCount, std::function<void()> onTap, QWidget* parent)
    : RouteListPill(Glyph::tune, std::move(onTap), parent), count_(std::max(0, activeCount))
{
    setObjectName(QStringLiteral("routeFilterPill"));
    setHighlighted(count_ > 0);
    watchL10n(this, [this](const l10n::AppLocalizations& l) { setLabel(l.wallFilterLabel()); });
}

void RouteFilterPill::setActiveCount(int count)
{
    // Negative counts are treated as no filters, as in the constructor.
    count = std::max(0, count);
    if (count == count_) return;
    count_ = count;
    setHighlighted(count_ > 0);
    // Going from 0 to 1 adds a gap and a badge, 6 + 18 = 24, to the wanted width. Going from 2 to
    // 3 leaves the highlight as it is, so the new number needs the update() below.
    updateGeometry();
    update();
}

int RouteFilterPill::trailingWidth() const
{
    // With 0, the base class drops the gap as well and skips paintTrailing, so a badge reading 0
    // is never drawn.
    return count_ > 0 ? pillSize::badgeSize : 0;
}

void RouteFilterPill::paintTrailing(QPainter& painter, const QRectF& box, const QColor&) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(brand::blue);
    painter.drawEllipse(box);
    QFont font;
    font.setPixelSize(static_cast<int>(pillSize::badgeTextSize));
    font.setWeight(QFont::Weight(pillSize::badgeTextWeight));
    painter.setFont(font);
    painter.setPen(brand::white);
    painter.drawText(box, Qt::AlignCenter, QString::number(count_));
}

}  // namespace vrex
