/*
 * Splits the home cards into rows for the current view width. watchHomeLayout turns the width into
 * columns and side padding; HomeGrid keeps both and rebuilds its rows in relayout when either
 * changes or setCards brings another list. The cards are held by QPointer, so one deleted
 * elsewhere reads as null and is left out at the next rebuild. Rows are thrown away each time,
 * while the cards are moved out of them first and used again.
 */
#include "features/home/presentation/common/HomeGrid.h"

#include "core/widgets/VrexCard.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/home/domain/feed/HomeLayout.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

void watchHomeLayout(QWidget* dependent, std::function<void(int columns, double side)> onLayout)
{
    Adaptive::watchViewWidth(dependent, [onLayout = std::move(onLayout)](double width) {
        onLayout(homeColumns(width), homeSide(width));
    });
}

HomeGrid::HomeGrid(std::vector<QWidget*> cards, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homeGrid"));
    setAttribute(Qt::WA_TranslucentBackground);
    column_ = new QVBoxLayout(this);
    column_->setSpacing(homeGridMetrics::gap);
    for (QWidget* card : cards) cards_.emplace_back(card);
    for (const auto& card : cards_) card->setParent(this);
    watchHomeLayout(this, [this](int columns, double side) {
        const bool changed = columns != columns_ || side != side_;
        columns_ = columns;
        side_ = side;
        if (changed || rows_.empty()) relayout();
    });
    relayout();
}

void HomeGrid::setCards(std::vector<QWidget*> cards)
{
    // The same cards in the same order: the rows stand as they are.
    if (cards.size() == cards_.size() &&
        std::equal(cards.begin(), cards.end(), cards_.begin(), [](QWidget* a, const QPointer<QWidget>& b) { return a == b.data(); }))
        return;
    std::vector<QPointer<QWidget>> next;
    next.reserve(cards.size());
    for (QWidget* card : cards) next.emplace_back(card);
    for (const auto& old : cards_) {
        if (old && std::find(cards.begin(), cards.end(), old.data()) == cards.end()) {
            // Out of its row first, or the rows rebuilt below would delete it at once: the card may
            // be the one whose own click asked for this, and goes once its handler has returned.
            old->setParent(this);
            old->hide();
            old->deleteLater();
        }
    }
    // The dropped cards have left cards_ by now, so relayout cannot put them back in a row while
    // they wait to be deleted.
    cards_ = std::move(next);
    relayout();
}

std::vector<int> HomeGrid::rowSizes() const { return rowSizes_; }

void HomeGrid::relayout()
{
    const int side = static_cast<int>(std::lround(side_));
    column_->setContentsMargins(side, 0, side, 0);
    // The cards leave their rows before the rows go.
    for (const auto& card : cards_) {
        if (card) card->setParent(this);
    }
    for (CardRow* row : rows_) delete row;
    rows_.clear();
    rowSizes_.clear();
    std::vector<QWidget*> alive;
    for (const auto& card : cards_) {
        if (card) alive.push_back(card);
    }
    const size_t perRow = static_cast<size_t>(std::max(1, columns_));
    for (size_t start = 0; start < alive.size(); start += perRow) {
        // Five cards in two columns start rows at 0, 2 and 4, with 2, 2 and 1 cards. The short
        // last row is still given the full column count.
        const size_t end = std::min(alive.size(), start + perRow);
        std::vector<QWidget*> slice(alive.begin() + static_cast<std::ptrdiff_t>(start),
                                    alive.begin() + static_cast<std::ptrdiff_t>(end));
        auto* row = new CardRow(columns_, slice, homeGridMetrics::gap, this);
        // setParent hides a widget, so each card has to be shown again once it has its row.
        for (QWidget* card : slice) card->show();
        column_->addWidget(row);
        rows_.push_back(row);
        rowSizes_.push_back(static_cast<int>(slice.size()));
    }
    // A grid with no living card hides itself; the next relayout that finds one shows it again.
    setVisible(!alive.empty());
}

}  // namespace vrex
