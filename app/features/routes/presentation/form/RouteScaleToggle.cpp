/*
 * Styles a two-segment control as a compact bordered switch and translates between its index and a
 * flag: index 0 stands for false, index 1 for true. The constructor builds the style, wires the
 * choice handler and the label watcher, and last applies the starting side through setInV. Colours
 * are read from the theme inside the style's callbacks, so this class stores none of them.
 */
#include "features/routes/presentation/form/RouteScaleToggle.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace {

QColor selectedTabFill(const AppColors& colors, RouteScaleToggle::SelectedFill fill)
{
    if (fill == RouteScaleToggle::SelectedFill::surface) return colors.surface;
    return withOpacity(colors.accent, routeScaleToggleMetrics::accentTintOpacity);
}

SegmentedControlStyle routeScaleToggleStyle(RouteScaleToggle::SelectedFill fill)
{
    namespace m = routeScaleToggleMetrics;
    SegmentedControlStyle style;
    style.framePadding = m::framePadding;
    style.paddingX = m::tabPaddingH;
    style.paddingY = m::tabPaddingV;
    style.radius = m::tabRadius;
    style.content = SegmentedControlStyle::Content::centred;
    style.label = [](const AppTheme&) { return TextStyle{.size = m::textSize}; };
    style.weight = 500;
    style.selectedWeight = 700;
    style.widthAtSelectedWeight = true;
    style.colours = [fill](const AppTheme& t, double selection, bool) {
        SegmentColours colours;
        // At selection 0 the fill stays at its default. Above that, the fill's own alpha is
        // multiplied by the selection, so an accent tint of 0.12 stands at 0.06 halfway through a
        // change.
        if (selection > 0) {
            const QColor full = selectedTabFill(t.colors, fill);
            colours.fill = withOpacity(full, full.alphaF() * selection);
        }
        colours.content = lerpColor(t.colors.textSecondary, t.colors.accent, selection);
        return colours;
    };
    style.paintFrame = [](QPainter& painter, const SegmentedControl& control) {
        const AppColors& colors = themeOf(&control)->colors;
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen one unit wide runs along the middle of its path, so the half-unit inset keeps the
        // whole line inside the control.
        painter.drawRoundedRect(QRectF(control.rect()).adjusted(0.5, 0.5, -0.5, -0.5), m::frameRadius, m::frameRadius);
    };
    style.changeDuration = m::changeDuration;
    return style;
}

}  // namespace

RouteScaleToggle::RouteScaleToggle(bool inV, SelectedFill fill, std::function<void(bool inV)> onChanged, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    control_ = new SegmentedControl({{.objectName = QStringLiteral("font")}, {.objectName = QStringLiteral("v")}},
                                    routeScaleToggleStyle(fill), this);
    control_->setOnChoose([onChanged = std::move(onChanged)](int index) {
        // An empty callback is accepted: choosing a tab then reports nothing.
        if (onChanged) onChanged(index == 1);
    });
    row->addWidget(control_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        control_->setLabel(0, l.routeScaleFont());
        control_->setLabel(1, l.routeScaleV());
    });
    setInV(inV);
}

void RouteScaleToggle::setInV(bool inV)
{
    control_->setSelected(inV ? 1 : 0);
}

}  // namespace vrex
