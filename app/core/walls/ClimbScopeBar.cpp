/*
 * Shows the climbing scope as a row of three chips, and takes no height while outdoor content is
 * not allowed. A click only writes the scope to climbScopeProvider; the watch on that provider
 * brings the new value back, and present() then moves the selection. Scope and access are copied
 * into fields by their watches, and present() derives the whole look from those two fields, so
 * either may change first.
 */
#include "core/walls/ClimbScopeBar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/OutdoorAccess.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "platform/providers/WidgetRef.h"

#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace vrex {

namespace {

// The position here is the chip's index in the control. The labels in the constructor are set by
// plain numbers 0 to 2, so reordering this array means reordering them too.
constexpr std::array<ClimbScope, 3> climbScopeBarOrder{ClimbScope::all, ClimbScope::indoor, ClimbScope::outdoor};

Glyph climbScopeGlyph(ClimbScope scope)
{
    switch (scope) {
    case ClimbScope::indoor: return Glyph::homeWork;
    case ClimbScope::outdoor: return Glyph::landscape;
    case ClimbScope::all: break;
    }
    return Glyph::allInclusive;
}

// The chip look: the theme's chip colours, the selected one outlined and written in the accent.
SegmentedControlStyle climbScopeChipStyle()
{
    namespace m = climbScopeBarMetrics;
    SegmentedControlStyle style;
    style.wrap = true;
    style.gap = m::chipGap;
    style.height = m::chipHeight;
    style.paddingX = m::chipPaddingX;
    style.radius = m::chipRadius;
    style.borderWidth = m::borderWidth;
    style.iconSize = m::iconSize;
    style.iconGap = m::iconGap;
    style.label = [](const AppTheme& t) { return t.chip.label.withSize(m::labelSize); };
    style.weight = m::unselectedWeight;
    style.selectedWeight = m::selectedWeight;
    style.colours = [](const AppTheme& t, double selection, bool hovered) {
        // The colours switch at the halfway point of the selection value rather than blending: 0.4
        // still looks unselected, 0.5 selected.
        const bool selected = selection >= 0.5;
        SegmentColours colours;
        colours.fill = selected ? t.chip.selectedBackground : t.chip.background;
        // The selected chip gets no hover tint.
        if (hovered && !selected) colours.fill = lerpColor(colours.fill, t.colors.textPrimary, m::hoverTint);
        colours.border = selected ? withOpacity(t.colors.accent, m::selectedBorderOpacity) : t.chip.side;
        colours.content = selected ? t.colors.accent : t.chip.label.color;
        colours.icon = selected ? t.colors.accent : t.colors.textMuted;
        return colours;
    };
    return style;
}

}  // namespace

ClimbScopeBar::ClimbScopeBar(QMargins padding, QWidget* parent) : QWidget(parent), padding_(padding)
{
    setObjectName(QStringLiteral("climbScopeBar"));
    std::vector<SegmentedItem> items;
    for (ClimbScope scope : climbScopeBarOrder) {
        items.push_back({.glyph = climbScopeGlyph(scope),
                         .objectName = QStringLiteral("climbScopeChip_") + climbScopeName(scope)});
    }
    control_ = new SegmentedControl(std::move(items), climbScopeChipStyle(), this);
    control_->setOnChoose([this](int index) {
        // Turns the control's index back into a scope through the same array that built the items.
        providers::read(this, climbScopeProvider.notifier())->set(climbScopeBarOrder[static_cast<std::size_t>(index)]);
    });
    // The layout must be in place before the first present(), which casts layout() to this type.
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(control_);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        control_->setLabel(0, l.scopeAll());
        control_->setLabel(1, l.scopeIndoor());
        control_->setLabel(2, l.scopeOutdoor());
    });
    providers::watch(this, outdoorAllowedProvider, [this](bool allowed) {
        allowed_ = allowed;
        present();
    });
    providers::watch(this, climbScopeProvider, [this](ClimbScope scope) {
        scope_ = scope;
        present();
    });
    present();
}

Segment* ClimbScopeBar::chip(ClimbScope scope) const
{
    // While the bar is collapsed callers get null and must check for it, although the segments
    // still exist.
    if (!allowed_) return nullptr;
    const auto at = std::find(climbScopeBarOrder.begin(), climbScopeBarOrder.end(), scope);
    return control_->segment(static_cast<int>(at - climbScopeBarOrder.begin()));
}

void ClimbScopeBar::present()
{
    const auto at = std::find(climbScopeBarOrder.begin(), climbScopeBarOrder.end(), scope_);
    // Done before the early return, so a scope changed while the bar is hidden is already selected
    // when it appears again.
    control_->setSelected(static_cast<int>(at - climbScopeBarOrder.begin()));
    auto* box = static_cast<QVBoxLayout*>(layout());
    if (!allowed_) {
        // The padding goes as well, so that the layout asks for no room around the hidden control.
        box->setContentsMargins(0, 0, 0, 0);
        control_->hide();
        setFixedHeight(0);
        return;
    }
    box->setContentsMargins(padding_);
    control_->show();
    // setFixedHeight(0) set both the minimum and the maximum height, so both are released here;
    // otherwise the bar would stay at zero height after access returns.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    updateGeometry();
}

}  // namespace vrex
