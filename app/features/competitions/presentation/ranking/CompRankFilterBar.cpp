/*
 * Draws the category filter of the ranking as a row of counted chips that wraps when space is
 * short. The owner holds the real filter: a click only calls onChange_, and the bar marks the new
 * chip when the owner answers with set(). Both set() and the constructor run rebuild(), which
 * makes a new control only if the list of chips differs, then refreshes labels and selection; a
 * language change needs relabel() alone.
 */
#include "features/competitions/presentation/ranking/CompRankFilterBar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "features/competitions/presentation/board/CompRankChips.h"

#include <QApplication>
#include <QVBoxLayout>

namespace vrex {

namespace {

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
    // The chosen chip has to stay even at a count of 0, or the bar would have nothing to mark as
    // selected and the user could not see which filter is on.
    return chip != CompRankFilter::none || countOf(counts, CompRankFilter::none) >= 1 || selected == CompRankFilter::none;
}

CompRankFilterBar::CompRankFilterBar(CompRankFilter filter, const CompRankCounts& counts, OnChange onChange, QWidget* parent)
    : QWidget(parent), filter_(filter), counts_(counts), onChange_(std::move(onChange))
{
    setObjectName(QStringLiteral("compRankFilterBar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the layout would not ask heightForWidth(), and wrapped chips would get the
    // height of one line.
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
    // With the same chips the control is kept, so a mere change of counts or selection disturbs
    // neither focus nor a click in progress.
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
        control_ = new SegmentedControl(std::move(items), compRankChipStyle(), this);
        control_->setOnChoose([this](int index) {
            // The index counts the chips shown, not the values of the enum, so it must be looked
            // up in the chips_ this control was built from.
            if (onChange_) onChange_(chips_.at(static_cast<std::size_t>(index)));
        });
        layout()->addWidget(control_);
        if (hadFocus) {
            // Focus goes to the chosen chip, as the one that had it was part of the old control.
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
        // The x > 0 test keeps a chip wider than the bar from leaving an empty line above it. With
        // a gap of 8, chips of 60 and 70 in a width of 130 need two lines: the second would start
        // at 68 and end at 138.
        if (x > 0 && x + w > width) {
            ++lines;
            x = 0;
        }
        x += w + compRankChipMetrics::chipGap;
    }
    return lines * compRankChipMetrics::chipHeight + (lines - 1) * compRankChipMetrics::chipGap;
}

QSize CompRankFilterBar::sizeHint() const
{
    int width = 0;
    if (control_)
        for (int i = 0; i < control_->count(); ++i) width += control_->segment(i)->sizeHint().width() + compRankChipMetrics::chipGap;
    return QSize(width, compRankChipMetrics::chipHeight);
}

}  // namespace vrex
