/*
 * Draws a two-tab switch whose tabs report taps but never select themselves. A tap runs the
 * owner's callback with that tab's scale; the owner then calls setShown, which passes the new
 * state to both tabs. Each tab runs its animation controller forward or back, the controller's
 * listener asks for a repaint, and painting blends the colours by the current value.
 */
#include "features/competitions/presentation/grade/CompScaleToggle.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace {

QFont compScaleTabFont()
{
    return TextStyle{.size = compScaleToggleMetrics::textSize, .weight = 700}.font();
}

}  // namespace

CompScaleTab::CompScaleTab(QString label, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), label_(std::move(label))
{
    setFocusPolicy(Qt::StrongFocus);
    setRingRadius(compScaleToggleMetrics::tabRadius);
    setOnTap(std::move(onTap));
    setAccessibleName(label_);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Painting reads the controller's value, so each change of it has to trigger a repaint.
    selectionListening_ = selection_.addListener([this] { update(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void CompScaleTab::setSelected(bool selected)
{
    // Refreshes that leave the scale as it is stop here and do not start the animation again.
    if (selected == selected_) return;
    // The flag changes at once while the colours follow, so selected() gives the state the tab is
    // heading for.
    selected_ = selected;
    if (selected) {
        selection_.forward();
    } else {
        selection_.reverse();
    }
}

QSize CompScaleTab::sizeHint() const
{
    namespace m = compScaleToggleMetrics;
    const QFontMetrics fm(compScaleTabFont());
    // A 30 px label gives 30 + 2 * 12 = 54 px. The font is the same in both states, so selecting
    // never changes the size.
    return {fm.horizontalAdvance(label_) + 2 * m::tabPaddingH, fm.height() + 2 * m::tabPaddingV};
}

void CompScaleTab::paintEvent(QPaintEvent*)
{
    namespace m = compScaleToggleMetrics;
    const AppColors colours = themeOf(this)->colors;
    const double t = selection_.value();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At 0 no fill is drawn and the box behind shows through; at 0.5 the accent is half opaque and
    // the label halfway between its two colours.
    if (t > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(colours.accent, t));
        p.drawRoundedRect(QRectF(rect()), m::tabRadius, m::tabRadius);
    }
    p.setFont(compScaleTabFont());
    p.setPen(lerpColor(colours.textSecondary, brand::white, t));
    p.drawText(rect(), Qt::AlignCenter, label_);
}

CompScaleToggle::CompScaleToggle(GradeScale shown, std::function<void(GradeScale)> onChoose, QWidget* parent)
    : QWidget(parent)
{
    namespace m = compScaleToggleMetrics;
    const auto l = catalogueOrFallback(this);
    font_ = new CompScaleTab(l->routeScaleFont(), [onChoose] { onChoose(GradeScale::font); }, this);
    v_ = new CompScaleTab(l->routeScaleV(), [onChoose] { onChoose(GradeScale::v); }, this);
    setObjectName(QStringLiteral("compScaleToggle"));
    font_->setObjectName(QStringLiteral("compScaleFont"));
    v_->setObjectName(QStringLiteral("compScaleV"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m::boxPadding, m::boxPadding, m::boxPadding, m::boxPadding);
    row->setSpacing(0);
    row->addWidget(font_);
    row->addWidget(v_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    watchTheme(this, [this](const AppTheme&) { update(); });
    // Needs both tabs built. They start unselected, so only the shown one changes here.
    setShown(shown);
}

void CompScaleToggle::setShown(GradeScale scale)
{
    // Comparing both tabs with the same scale means at most one is selected.
    font_->setSelected(scale == GradeScale::font);
    v_->setSelected(scale == GradeScale::v);
}

void CompScaleToggle::paintEvent(QPaintEvent*)
{
    namespace m = compScaleToggleMetrics;
    const AppColors colours = themeOf(this)->colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colours.border, 1));
    p.setBrush(withOpacity(colours.textMuted, 0.08));
    // Insetting by half the pen width keeps the border from being cut off at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m::boxRadius, m::boxRadius);
}

}  // namespace vrex
