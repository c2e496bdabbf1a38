#include "features/competitions/presentation/ranking/CompRankFilterBar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/controls/SegmentedControl.h"

#include <QApplication>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace fbm = compRankFilterBarMetrics;

// Chips without check marks: the theme's chip colours, the chosen one outlined in the accent.
SegmentedControlStyle rankFilterChipStyle()
{
    SegmentedControlStyle style;
    style.wrap = true;
    style.gap = fbm::chipGap;
    style.height = fbm::chipHeight;
    style.paddingX = fbm::chipPaddingX;
    style.radius = fbm::chipRadius;
    style.borderWidth = fbm::chipBorder;
    style.content = SegmentedControlStyle::Content::centred;
    style.label = [](const AppTheme& t) { return t.chip.label.withSize(fbm::chipLabelSize); };
    style.weight = 500;
    style.selectedWeight = 700;
    style.widthAtSelectedWeight = true;
    style.colours = [](const AppTheme& t, double selection, bool hovered) {
        const bool selected = selection >= 0.5;
        SegmentColours colours;
        colours.fill = selected ? t.chip.selectedBackground : t.chip.background;
        if (hovered && !selected) colours.fill = lerpColor(colours.fill, t.colors.textPrimary, fbm::chipHoverTint);
        colours.border = selected ? withOpacity(t.colors.accent, fbm::chipSelectedBorderOpacity) : t.chip.side;
        colours.content = selected ? t.colors.accent : t.chip.label.color;
        return colours;
    };
    return style;
}

QString rankFilterLabel(const l10n::AppLocalizations& l, CompRankFilter filter)
{
    switch (filter) {
    case CompRankFilter::all: return l.compCategoryAll();
    case CompRankFilter::men: return l.compCategoryMen();
    case CompRankFilter::women: return l.compCategoryWomen();
    case CompRankFilter::none: return l.compCategoryNone();
    }
    return {};
}

}  // namespace

bool rankFilterChipShown(CompRankFilter chip, CompRankFilter selected, const CompRankCounts& counts)
{
    return chip != CompRankFilter::none || countOf(counts, CompRankFilter::none) >= 1 || selected == CompRankFilter::none;
}

CompRankFilterBar::CompRankFilterBar(CompRankFilter filter, const CompRankCounts& counts, OnChange onChange, QWidget* parent)
    : QWidget(parent), filter_(filter), counts_(counts), onChange_(std::move(onChange))
{
    setObjectName(QStringLiteral("compRankFilterBar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rebuild();
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
}

void CompRankFilterBar::set(CompRankFilter filter, const CompRankCounts& counts)
{
    filter_ = filter;
    counts_ = counts;
    rebuild();
}

void CompRankFilterBar::rebuild()
{
    std::vector<CompRankFilter> chips;
    for (CompRankFilter chip : kCompRankFilters)
        if (rankFilterChipShown(chip, filter_, counts_)) chips.push_back(chip);
    if (chips != chips_ || !control_) {
        // Keep the keyboard on the bar when a chip comes or goes under it.
        const bool hadFocus = control_ && control_->isAncestorOf(QApplication::focusWidget());
        if (control_) {
            // It may be its own chip's click that brought the change: let the old chips go later.
            layout()->removeWidget(control_);
            control_->hide();
            control_->setParent(nullptr);
            control_->deleteLater();
        }
        chips_ = std::move(chips);
        std::vector<SegmentedItem> items;
        for (CompRankFilter chip : chips_) items.push_back({.objectName = QStringLiteral("comp-org-rank-") + compRankFilterName(chip)});
        control_ = new SegmentedControl(std::move(items), rankFilterChipStyle(), this);
        control_->setOnChoose([this](int index) {
            if (onChange_) onChange_(chips_.at(static_cast<std::size_t>(index)));
        });
        layout()->addWidget(control_);
        if (hadFocus) {
            for (int i = 0; i < int(chips_.size()); ++i)
                if (chips_[std::size_t(i)] == filter_) control_->segment(i)->setFocus(Qt::OtherFocusReason);
        }
    }
    relabel();
    std::optional<int> selected;
    for (int i = 0; i < int(chips_.size()); ++i)
        if (chips_[std::size_t(i)] == filter_) selected = i;
    control_->setSelected(selected);
    updateGeometry();
}

void CompRankFilterBar::relabel()
{
    if (!control_) return;
    const auto l = l10nOf(this);
    for (int i = 0; i < int(chips_.size()); ++i) {
        const CompRankFilter chip = chips_[std::size_t(i)];
        control_->setLabel(i, rankFilterLabel(*l, chip) + QStringLiteral(" · ") + QString::number(countOf(counts_, chip)));
    }
    updateGeometry();
}

int CompRankFilterBar::heightForWidth(int width) const
{
    if (!control_) return 0;
    int lines = 1;
    int x = 0;
    for (int i = 0; i < control_->count(); ++i) {
        const int w = control_->segment(i)->sizeHint().width();
        if (x > 0 && x + w > width) {
            ++lines;
            x = 0;
        }
        x += w + fbm::chipGap;
    }
    return lines * fbm::chipHeight + (lines - 1) * fbm::chipGap;
}

QSize CompRankFilterBar::sizeHint() const
{
    int width = 0;
    if (control_)
        for (int i = 0; i < control_->count(); ++i) width += control_->segment(i)->sizeHint().width() + fbm::chipGap;
    return QSize(width, fbm::chipHeight);
}

}  // namespace vrex
