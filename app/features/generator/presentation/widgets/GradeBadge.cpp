/*
 * Draws a fixed-height pill whose width follows its grade text, with an arrow at the right end.
 * Tap, focus and key handling come from the base class; this code adds the size, the painting and
 * the accessible name. A changed grade has to renew all three, which setGrade does in one go.
 * Measuring and drawing share one label style, so the reserved width matches the painted text.
 */
#include "features/generator/presentation/widgets/GradeBadge.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/AppColors.h"
#include "core/theme/TextStyle.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/WidgetCatalogue.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace {
TextStyle gradeBadgeLabelStyle()
{
    return TextStyle{.size = gradeBadgeMetrics::labelSize, .weight = gradeBadgeMetrics::labelWeight, .color = brand::white};
}
}  // namespace

GradeBadge::GradeBadge(QString grade, std::function<void()> onTap, QWidget* parent)
    : GeneratorSaveTapTarget(parent), grade_(std::move(grade))
{
    setObjectName(QStringLiteral("gradeBadge"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    watchTheme(this, [this](const AppTheme&) { update(); });
    setOnTap(std::move(onTap));
    name();
}

void GradeBadge::setGrade(const QString& grade)
{
    if (grade == grade_) return;
    grade_ = grade;
    name();
    // The width hint depends on the grade text and the size policy is fixed, so the layout must be
    // told to ask for the hint again.
    updateGeometry();
    update();
}

void GradeBadge::name()
{
    setAccessibleName(catalogueOrFallback(this)->genGradeSemantics(grade_));
}

void GradeBadge::changeEvent(QEvent* event)
{
    // A new language, or a new place with another catalogue.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange) name();
    GeneratorSaveTapTarget::changeEvent(event);
}

QSize GradeBadge::sizeHint() const
{
    namespace m = gradeBadgeMetrics;
    const double text = QFontMetricsF(gradeBadgeLabelStyle().font()).horizontalAdvance(grade_);
    // The text width is rounded up so that its last fraction of a pixel is not cut off: an advance
    // of 9.2 counts as 10, and the hint becomes 12 + 10 + 2 + 18 + 6 = 48 px wide.
    return QSize(m::paddingLeft + static_cast<int>(std::ceil(text)) + m::gap + m::arrowSize + m::paddingRight, m::height);
}

void GradeBadge::paintEvent(QPaintEvent*)
{
    namespace m = gradeBadgeMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pill keeps its own height and sits in the middle if the widget is taller: at 40 px it
    // starts at y = 4.
    const QRectF body(0, (height() - m::height) / 2.0, width(), m::height);
    const double radius = m::height / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(brand::blue);
    painter.drawRoundedRect(body, radius, radius);

    const TextStyle style = gradeBadgeLabelStyle();
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(brand::white);
    // Text is drawn from its baseline, so centring needs the ascent and descent. With a centre of
    // 16, an ascent of 14 and a descent of 4, the baseline is 21 and the text spans 7 to 25,
    // evenly around 16.
    const double baseline = body.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(m::paddingLeft, baseline), grade_);
    const double arrowX = body.right() - m::paddingRight - m::arrowSize;
    paintIcon(painter, QRectF(arrowX, body.center().y() - m::arrowSize / 2.0, m::arrowSize, m::arrowSize),
              glyphIcon(Glyph::arrowDropDown), brand::white);

    if (keyboardFocus()) {
        painter.setBrush(Qt::NoBrush);
        // Inside the pill, in white: an accent ring would vanish on the blue.
        painter.setPen(QPen(brand::white, 2));
        // Taking the inset of 3 off the radius too (16 becomes 13) keeps the ring parallel to the
        // pill's edge.
        painter.drawRoundedRect(body.adjusted(3, 3, -3, -3), radius - 3, radius - 3);
    }
}

}  // namespace vrex
