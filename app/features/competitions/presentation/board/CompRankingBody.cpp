/*
 * Turns a board, the viewer's uid and the chosen chip into one scrolling page. A change to one of
 * these goes through recompute, which derives rows_ and then feeds the header, the chips and the
 * list from it. The list asks for widgets by index through the delegate set in the constructor;
 * that index is a position in rows_, with the countdown one past the last row. A viewport resize
 * only repeats the layout, as the rows do not depend on the width.
 */
#include "features/competitions/presentation/board/CompRankingBody.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/layout/VirtualizedList.h"
#include "features/competitions/presentation/board/CompRankChips.h"
#include "features/competitions/presentation/board/CompRankHeader.h"
#include "features/competitions/presentation/board/CompRankParts.h"
#include "features/competitions/presentation/board/CompRankRow.h"

#include <QEvent>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace bm = compRankingBodyMetrics;

// Rows share their widgets as the list scrolls; the countdown is one of its own.
constexpr int rankRowKind = 1;

const QString& rankCountdownKey()
{
    static const QString key = QStringLiteral("\x01refresh");
    return key;
}

QString rankChipCode(std::optional<CompCategory> category)
{
    return category ? compCategoryCode(*category) : QStringLiteral("none");
}

}  // namespace

CompRankingBody::CompRankingBody(QString viewerUid, double bottomSpace, QWidget* parent)
    : QWidget(parent), viewerUid_(std::move(viewerUid)), bottomSpace_(bottomSpace)
{
    setObjectName(QStringLiteral("compRankingBody"));
    list_ = new VirtualizedList(this);
    list_->setObjectName(QStringLiteral("compRankingList"));
    header_ = new CompRankHeader(list_->content());
    list_->setDelegate({.make =
                            [this](int index, QWidget* spare) -> QWidget* {
                                // layItems adds the rows first and the countdown last, so an index
                                // past the rows means the countdown.
                                if (index >= int(rows_.rows.size())) return new CompRefreshCountdown(list_->content());
                                // The cast counts on a spare having been made as a row: layItems
                                // gives rankRowKind to rows alone.
                                auto* row = spare ? static_cast<CompRankRow*>(spare) : new CompRankRow(list_->content());
                                const auto& item = rows_.rows[std::size_t(index)];
                                // An empty ownRow equals no index, so no row is marked when the
                                // viewer is not listed.
                                row->setEntry(item.item, item.rank, rows_.ownRow == index);
                                return row;
                            },
                        .refresh =
                            [this](QWidget* widget, int index) {
                                if (index >= int(rows_.rows.size())) return;
                                const auto& item = rows_.rows[std::size_t(index)];
                                static_cast<CompRankRow*>(widget)->setEntry(item.item, item.rank, rows_.ownRow == index);
                            }});
    // Items are as wide as the viewport allows, so its resizes are the ones to follow.
    list_->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    watchL10n(this, [this](const l10n::AppLocalizations&) { showChips(); });
}

CompRankingBody::~CompRankingBody() = default;

void CompRankingBody::setBoard(Leaderboard board, bool withChips)
{
    board_ = std::move(board);
    withChips_ = withChips;
    recompute();
}

void CompRankingBody::setViewerUid(QString viewerUid)
{
    if (viewerUid == viewerUid_) return;
    viewerUid_ = std::move(viewerUid);
    recompute();
}

void CompRankingBody::choose(std::optional<CompCategory> category)
{
    // none is set exactly when the category is empty, which records the chip without a category as
    // a choice of its own.
    pick_ = RankingPick{.category = category, .none = !category};
    recompute();
}

void CompRankingBody::recompute()
{
    // This comes first because the steps below read rows_. The chips precede the layout because
    // layItems measures them with their labels.
    rows_ = rankingRows(board_, viewerUid_, withChips_, pick_);
    // The card takes the viewer's listed row if there is one, otherwise rows_.own, and stays empty
    // when showOwnCard is off.
    header_->set(board_, int(rows_.rows.size()),
                 rows_.showOwnCard ? (rows_.ownRow ? std::optional(rows_.rows[std::size_t(*rows_.ownRow)].item) : rows_.own)
                                   : std::nullopt,
                 rows_.ownRank);
    showChips();
    layItems();
}

void CompRankingBody::showChips()
{
    std::vector<std::optional<CompCategory>> categories;
    if (withChips_) {
        for (CompCategory category : kCompCategories) categories.push_back(category);
        if (!uncategorisedEntries(board_).empty()) categories.push_back(std::nullopt);
    }
    // The control is rebuilt only when the set of chips changes; otherwise just labels and
    // selection are renewed. This matters for a tap: choose leaves board_ and withChips_ as they
    // are, so the set compares equal and the control is not deleted inside its own callback.
    if (categories != chipCategories_ || (!switch_ && !categories.empty())) {
        delete switch_;
        switch_ = nullptr;
        chipCategories_ = categories;
        if (!categories.empty()) {
            std::vector<SegmentedItem> items;
            for (const auto& category : categories)
                items.push_back({.objectName = QStringLiteral("comp-rank-cat-") + rankChipCode(category)});
            switch_ = new SegmentedControl(std::move(items), compRankChipStyle(), list_->content());
            switch_->setOnChoose([this](int index) { choose(chipCategories_.at(std::size_t(index))); });
            // Qt keeps a child hidden if it is created after its parent was shown, so it has to be
            // shown explicitly.
            switch_->show();
        }
    }
    if (!switch_) return;
    const auto l = l10nOf(this);
    for (int i = 0; i < int(chipCategories_.size()); ++i) {
        const auto& category = chipCategories_[std::size_t(i)];
        const QString name = !category ? l->compCategoryNone()
                             : *category == CompCategory::Men ? l->compCategoryMen()
                                                              : l->compCategoryWomen();
        switch_->setLabel(i, name + QStringLiteral(" · ") + QString::number(entriesIn(board_, category).size()));
    }
    // Stays empty if no chip matches, and the control is then told that nothing is selected.
    std::optional<int> selected;
    for (int i = 0; i < int(chipCategories_.size()); ++i) {
        const auto& category = chipCategories_[std::size_t(i)];
        if (rows_.noneSelected ? !category : category == rows_.selected) selected = i;
    }
    switch_->setSelected(selected);
}

int CompRankingBody::chipsHeight(int width) const
{
    if (!switch_) return 0;
    // Wrapping lines of chips as wide as their content.
    int lines = 1;
    int x = 0;
    for (int i = 0; i < switch_->count(); ++i) {
        const int w = switch_->segment(i)->sizeHint().width();
        // A chip that would cross the edge starts a new line; x > 0 keeps one wider than the whole
        // line from leaving an empty line before it. Three chips of 120 in a width of 300 need two
        // lines, so the height is two chips and one gap.
        if (x > 0 && x + w > width) {
            ++lines;
            x = 0;
        }
        x += w + compRankChipMetrics::chipGap;
    }
    return lines * compRankChipMetrics::chipHeight + (lines - 1) * compRankChipMetrics::chipGap;
}

void CompRankingBody::layItems()
{
    // The margins take 32 in total; a viewport narrower than that gives 0.
    const int width = std::max(0, list_->viewport()->width() - 2 * bm::side);
    int y = bm::top;
    const int headerHeight = header_->heightFor();
    header_->setGeometry(bm::side, y, width, headerHeight);
    y += headerHeight;
    if (switch_) {
        const int h = chipsHeight(width);
        switch_->setGeometry(bm::side, y, width, h);
        y += h + bm::chipsGap;
    }
    std::vector<VirtualizedItem> items;
    items.reserve(rows_.rows.size() + 1);
    QSet<QString> keys;
    keys.reserve(int(rows_.rows.size()));
    namespace rm = compRankRowMetrics;
    for (const auto& row : rows_.rows) {
        QString key = row.item.uid;
        // One key per row even if the backend listed somebody twice.
        if (keys.contains(key)) key += QStringLiteral("\x01") + QString::number(items.size());
        keys.insert(key);
        items.push_back(VirtualizedItem{.key = std::move(key), .reuseKind = rankRowKind, .rect = QRect(bm::side, y, width, rm::height)});
        // The gap follows the last row too, so the countdown starts 8 below it; ten rows take 680.
        y += rm::height + rm::gap;
    }
    if (!board_.isFinal) {
        items.push_back(VirtualizedItem{.key = rankCountdownKey(), .rect = QRect(bm::side, y, width, compRankPartsMetrics::refreshHeight)});
        y += compRankPartsMetrics::refreshHeight;
    }
    const int contentHeight = y + int(bottomSpace_);
    list_->setItems(std::move(items), contentHeight, bm::preparedMargin);
}

std::vector<CompRankRow*> CompRankingBody::rowWidgets() const
{
    std::vector<CompRankRow*> out;
    for (QWidget* widget : list_->itemWidgets()) {
        // The cast skips the countdown, which sits among the same item widgets.
        if (auto* row = qobject_cast<CompRankRow*>(widget)) out.push_back(row);
    }
    return out;
}

CompRefreshCountdown* CompRankingBody::refreshCountdown() const
{
    for (QWidget* widget : list_->itemWidgets()) {
        if (auto* countdown = qobject_cast<CompRefreshCountdown*>(widget)) return countdown;
    }
    return nullptr;
}

void CompRankingBody::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

bool CompRankingBody::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: the base class's answer is passed on, so the viewport still
    // handles its own resize.
    if (watched == list_->viewport() && event->type() == QEvent::Resize) layItems();
    return QWidget::eventFilter(watched, event);
}

}  // namespace vrex
