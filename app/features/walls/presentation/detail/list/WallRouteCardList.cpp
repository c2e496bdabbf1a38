#include "features/walls/presentation/detail/list/WallRouteCardList.h"

#include "core/widgets/TextFit.h"
#include "core/widgets/VrexCard.h"
#include "features/walls/presentation/detail/list/RouteRowReveal.h"
#include "features/walls/presentation/detail/list/WallRouteTile.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace vrex {

namespace cardListSize = wallRouteCardListMetrics;

namespace {

bool cardListAllRoutes(const std::vector<Mixed>& slots)
{
    return std::none_of(slots.begin(), slots.end(), [](const Mixed& slot) { return slot.isAd(); });
}

int cardListHeightAt(QWidget* widget, int width)
{
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

}  // namespace

WallRouteCardList::WallRouteCardList(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("wallRouteCardList"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(0);
}

WallRouteCardList::~WallRouteCardList() = default;

void WallRouteCardList::setContent(WallRouteCardListContent content)
{
    const bool reshaped = content.columns != content_.columns || content.wallId != content_.wallId;
    const bool adsChanged = !(content.sponsored == content_.sponsored) || content.seed != content_.seed;
    const bool adminChanged = content.adminMode != content_.adminMode;
    content_ = std::move(content);
    parked_ = false;
    if (!content_.routes) content_.routes = std::make_shared<const std::vector<ClimbingRoute>>();
    if (reshaped) {
        clearRows();
        for (Row& pooled : pool_) pooled.widget->deleteLater();
        pool_.clear();
        heights_.clear();
        estimate_ = 0;
    }
    heights_.resize(content_.rows.size(), -1);
    // Built rows take the new content in place where their shape allows; the others go.
    for (auto it = built_.begin(); it != built_.end();) {
        const int index = it->first;
        Row& row = it->second;
        const bool keep = index < rowCount() && !(adsChanged && !cardListAllRoutes(row.slots)) && canRefill(row, index);
        if (!keep) {
            dropRow(std::move(row));
            it = built_.erase(it);
            continue;
        }
        fillRow(row, index);
        ++it;
    }
    if (adminChanged) {
        for (Row& pooled : pool_) {
            for (QWidget* card : pooled.cards) {
                if (auto* tile = qobject_cast<WallRouteTile*>(card)) tile->setAdminMode(content_.adminMode);
            }
        }
    }
    relayout();
}

void WallRouteCardList::setSidePadding(int side)
{
    if (side == side_) return;
    side_ = side;
    forgetHeights();
    relayout();
}

QWidget* WallRouteCardList::rowWidget(int row) const
{
    const auto it = built_.find(row);
    return it == built_.end() ? nullptr : it->second.widget;
}

std::vector<int> WallRouteCardList::builtRows() const
{
    std::vector<int> rows;
    for (const auto& [index, row] : built_) rows.push_back(index);
    return rows;
}

std::vector<WallRouteTile*> WallRouteCardList::tiles() const
{
    std::vector<WallRouteTile*> tiles;
    for (const auto& [index, row] : built_) {
        for (QWidget* card : row.cards) {
            if (auto* tile = qobject_cast<WallRouteTile*>(card)) tiles.push_back(tile);
        }
    }
    return tiles;
}

int WallRouteCardList::heightOf(int row) const
{
    const int measured = heights_[static_cast<std::size_t>(row)];
    return measured >= 0 ? measured : estimate_;
}

int WallRouteCardList::rowTop(int row) const
{
    int top = 0;
    for (int i = 0; i < row && i < rowCount(); ++i) top += heightOf(i);
    return top;
}

bool WallRouteCardList::canRefill(const Row& row, int index) const
{
    const std::vector<Mixed>& slots = content_.rows[static_cast<std::size_t>(index)];
    if (row.reveal != (index >= content_.revealFromRow) || row.slots.size() != slots.size()) return false;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (row.slots[i].isAd() != slots[i].isAd()) return false;
        if (slots[i].isAd() && row.slots[i].adIndex != slots[i].adIndex) return false;
    }
    return true;
}

void WallRouteCardList::fillRow(Row& row, int index)
{
    row.slots = content_.rows[static_cast<std::size_t>(index)];
    // A row whose cards keep what they show keeps its height (new content for every open group of an
    // area on each build would otherwise measure every built row again).
    for (std::size_t i = 0; i < row.slots.size(); ++i) {
        if (row.slots[i].isAd()) continue;
        auto* tile = static_cast<WallRouteTile*>(row.cards[i]);
        if (tile->setRoute((*content_.routes)[static_cast<std::size_t>(row.slots[i].itemIndex)])) row.measured = false;
        tile->setAdminMode(content_.adminMode);
    }
}

WallRouteCardList::Row WallRouteCardList::buildRow(int index)
{
    const std::vector<Mixed>& slots = content_.rows[static_cast<std::size_t>(index)];
    const bool reveal = index >= content_.revealFromRow;
    const bool full = static_cast<int>(slots.size()) == content_.columns && cardListAllRoutes(slots);
    if (!reveal && full && !pool_.empty()) {
        // The kept row that last showed these routes, if any: taking it back changes no card (a
        // search cleared and typed again shows the same cards), else the one kept last.
        auto kept = std::find_if(pool_.begin(), pool_.end(), [&](const Row& row) { return showsRoutesOf(row, slots); });
        if (kept == pool_.end()) kept = std::prev(pool_.end());
        Row row = std::move(*kept);
        pool_.erase(kept);
        // Its height was measured where it stood last: elsewhere it is measured again.
        if (row.index != index) row.measured = false;
        row.index = index;
        setOutOfSight(row, false);
        fillRow(row, index);
        return row;
    }
    return makeRow(index);
}

bool WallRouteCardList::showsRoutesOf(const Row& row, const std::vector<Mixed>& slots) const
{
    if (row.cards.size() != slots.size()) return false;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].isAd()) return false;
        const auto* tile = qobject_cast<const WallRouteTile*>(row.cards[i]);
        if (!tile || tile->routeId() != (*content_.routes)[static_cast<std::size_t>(slots[i].itemIndex)].id) return false;
    }
    return true;
}

WallRouteCardList::Row WallRouteCardList::makeRow(int index)
{
    const std::vector<Mixed>& slots = content_.rows[static_cast<std::size_t>(index)];
    const bool reveal = index >= content_.revealFromRow;
    Row row;
    row.index = index;
    row.slots = slots;
    row.reveal = reveal;
    for (const Mixed& slot : slots) {
        QWidget* card = slot.isAd()
                            ? static_cast<QWidget*>(new SponsoredListCard(content_.sponsored, slot.adIndex, content_.seed, std::nullopt, false))
                            : new WallRouteTile(content_.wallId, (*content_.routes)[static_cast<std::size_t>(slot.itemIndex)],
                                                content_.adminMode);
        row.cards.push_back(card);
    }
    auto* cards = new CardRow(content_.columns, row.cards, cardListSize::cardGap);
    cards->setObjectName(QStringLiteral("wallRouteRow"));
    row.widget = reveal ? static_cast<QWidget*>(new RouteRowReveal(cards, true)) : cards;
    row.widget->setParent(this);
    return row;
}

void WallRouteCardList::dropRow(Row row)
{
    const bool full = static_cast<int>(row.slots.size()) == content_.columns && cardListAllRoutes(row.slots);
    if (!row.reveal && full && static_cast<int>(pool_.size()) < content_.poolSize) {
        // Parked above the list rather than hidden: taking it back then shows nothing anew.
        row.widget->move(row.widget->x(), -cardListSize::parkedOffset);
        setOutOfSight(row, true);
        pool_.push_back(std::move(row));
        return;
    }
    row.widget->hide();
    row.widget->deleteLater();
}

void WallRouteCardList::forgetHeights()
{
    heights_.assign(heights_.size(), -1);
    estimate_ = 0;
    for (auto& [index, row] : built_) row.measured = false;
    for (Row& pooled : pool_) pooled.measured = false;
}

void WallRouteCardList::clearRows()
{
    for (auto& [index, row] : built_) {
        row.widget->hide();
        row.widget->deleteLater();
    }
    built_.clear();
}

void WallRouteCardList::setOutOfSight(Row& row, bool out)
{
    // A spare row stays shown but out of sight; disabled, the keyboard's focus never lands in it.
    keepOutOfSight(row.widget, out);
    row.widget->setEnabled(!out);
}

void WallRouteCardList::park()
{
    parked_ = true;
    for (auto& [index, row] : built_) {
        const bool full = static_cast<int>(row.slots.size()) == content_.columns && cardListAllRoutes(row.slots);
        if (row.reveal || !full) {
            row.widget->hide();
            row.widget->deleteLater();
            continue;
        }
        row.widget->move(row.widget->x(), -cardListSize::parkedOffset);
        setOutOfSight(row, true);
        pool_.push_back(std::move(row));
    }
    built_.clear();
    setFixedHeight(0);
}

bool WallRouteCardList::warmUp()
{
    if (!parked_ || !parentWidget()) return false;
    findScrollArea();
    const int width = parentWidget()->width() - 2 * side_;
    const QWidget* view = scrollArea_ ? scrollArea_->viewport() : window();
    const int wanted = view->height() + 2 * std::max(cardListSize::overscan, view->height() / 2);
    const int index = keptRows();
    if (width <= 0 || warmHeight_ >= wanted || index >= rowCount()) return false;
    const std::vector<Mixed>& slots = content_.rows[static_cast<std::size_t>(index)];
    if (static_cast<int>(slots.size()) != content_.columns || !cardListAllRoutes(slots) || index >= content_.revealFromRow)
        return false;
    Row row = makeRow(index);
    row.widget->setGeometry(side_, -cardListSize::parkedOffset, width, cardListHeightAt(row.widget, width));
    warmHeight_ += std::max(1, row.widget->height());
    // Shown now, out of sight: a card's first showing (polish, fonts, its layouts) is the larger
    // part of its cost, and a row shown again costs about as much.
    setOutOfSight(row, true);
    row.widget->show();
    pool_.push_back(std::move(row));
    return true;
}

void WallRouteCardList::findScrollArea()
{
    QAbstractScrollArea* found = nullptr;
    for (QWidget* up = parentWidget(); up && !found; up = up->parentWidget()) found = qobject_cast<QAbstractScrollArea*>(up);
    if (found == scrollArea_) return;
    if (scrollArea_) {
        scrollArea_->verticalScrollBar()->disconnect(this);
        scrollArea_->viewport()->removeEventFilter(this);
    }
    scrollArea_ = found;
    if (!found) return;
    connect(found->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { relayout(); });
    found->viewport()->installEventFilter(this);
}

QRect WallRouteCardList::visibleWindow() const
{
    QRect shown;
    if (scrollArea_) {
        const QWidget* viewport = scrollArea_->viewport();
        shown = QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size());
    } else {
        shown = QRect(mapFrom(window(), QPoint(0, 0)), window()->size());
    }
    const int extra = std::max(cardListSize::overscan, shown.height() / 2);
    return shown.adjusted(0, -extra, 0, extra);
}

void WallRouteCardList::relayout()
{
    if (relayingOut_) return;
    relayingOut_ = true;
    findScrollArea();
    const int rows = rowCount();
    const int width = std::max(0, this->width() - 2 * side_);
    // Not in a page yet (a group's list just made): nothing shows, and its width is not the one it
    // will have. Its parent's show or layout brings it back here. Parked: nothing shows either.
    if ((!parentWidget() && rows > 0) || parked_) {
        if (parked_ && maximumHeight() != 0) setFixedHeight(0);
        relayingOut_ = false;
        return;
    }
    if (rows == 0 || width == 0) {
        clearRows();
        if (rows == 0) setFixedHeight(0);
        relayingOut_ = false;
        return;
    }
    // Only rows built or filled since they were last measured are measured again.
    const auto measure = [&](int index, Row& row) {
        if (row.measured && heights_[static_cast<std::size_t>(index)] >= 0) return false;
        row.measured = true;
        const int height = cardListHeightAt(row.widget, width);
        const bool changed = heights_[static_cast<std::size_t>(index)] != height;
        heights_[static_cast<std::size_t>(index)] = height;
        return changed;
    };
    // The first row gives the height of the rows not built yet (or a list beside this one did).
    const std::shared_ptr<WallRouteCardListRowEstimate>& shared = content_.rowEstimate;
    // A group among others measures its first row only once the column has given it its width and
    // shows it: a row measured at another width is thrown away (a search opens twenty groups at once).
    if (shared && (!isVisible() || this->width() != parentWidget()->width()) &&
        !(estimate_ > 0 || (shared->width == width && shared->height > 0))) {
        relayingOut_ = false;
        return;
    }
    if (estimate_ <= 0 && shared && shared->width == width && shared->height > 0) estimate_ = shared->height;
    if (estimate_ <= 0) {
        if (!built_.count(0)) built_.emplace(0, buildRow(0));
        measure(0, built_.at(0));
        estimate_ = std::max(1, heights_[0]);
        if (shared) *shared = {width, estimate_};
    }
    if (shared) {
        // A group among others: until the column has given every list its height, this one is not
        // where it will be, and what it would build from where it sits now is thrown away once the
        // column has moved it (a search opens twenty groups at once). Take the height first and
        // build once placed: its own resize, its move or the column's growth bring it back here.
        int total = 0;
        for (int i = 0; i < rows; ++i) total += heightOf(i);
        if (maximumHeight() != total) setFixedHeight(total);
        if (!placedInColumn()) {
            relayingOut_ = false;
            return;
        }
    }
    for (int pass = 0; pass < 3; ++pass) {
        const QRect window = visibleWindow();
        int first = rows;
        int last = -1;
        for (int i = 0, top = 0; i < rows; ++i) {
            const int bottom = top + heightOf(i);
            if (bottom > window.top() && top < window.bottom()) {
                first = std::min(first, i);
                last = i;
            }
            top = bottom;
            if (top >= window.bottom()) break;
        }
        for (auto it = built_.begin(); it != built_.end();) {
            if (it->first < first || it->first > last) {
                dropRow(std::move(it->second));
                it = built_.erase(it);
            } else {
                ++it;
            }
        }
        bool changed = false;
        for (int i = first; i <= last; ++i) {
            auto it = built_.find(i);
            if (it == built_.end()) it = built_.emplace(i, buildRow(i)).first;
            changed = measure(i, it->second) || changed;
        }
        if (!changed) break;
    }
    placeRows();
    relayingOut_ = false;
}

void WallRouteCardList::placeRows()
{
    const int width = std::max(0, this->width() - 2 * side_);
    int top = 0;
    int total = 0;
    auto next = built_.begin();
    for (int i = 0; i < rowCount(); ++i) {
        const int height = heightOf(i);
        if (next != built_.end() && next->first == i) {
            next->second.widget->setGeometry(side_, top, width, height);
            if (next->second.widget->isHidden()) next->second.widget->show();
            ++next;
        }
        top += height;
    }
    total = top;
    if (height() != total) setFixedHeight(total);
}

bool WallRouteCardList::placedInColumn() const
{
    // Not in the page yet (a list just made waits for its column to show it), or not at its height.
    const QWidget* column = parentWidget();
    if (!column || !isVisible() || height() != maximumHeight()) return false;
    // A column smaller than what its parts need squeezes them, and they move again once it grows.
    const QLayout* layout = column->layout();
    return !layout || column->height() >= layout->minimumSize().height();
}

void WallRouteCardList::postRelayout()
{
    if (relayoutPosted_) return;
    relayoutPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            relayoutPosted_ = false;
            relayout();
        },
        Qt::QueuedConnection);
}

bool WallRouteCardList::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        findScrollArea();
        watchColumn();
        postRelayout();
    }
    return QWidget::event(event);
}

void WallRouteCardList::watchColumn()
{
    if (column_ == parentWidget()) return;
    if (column_) column_->removeEventFilter(this);
    column_ = parentWidget();
    if (column_) column_->installEventFilter(this);
}

bool WallRouteCardList::eventFilter(QObject* watched, QEvent* event)
{
    if (scrollArea_ && watched == scrollArea_->viewport() && event->type() == QEvent::Resize) relayout();
    // The column's own layout places its parts after this filter: look again once it has. A column
    // moved in the page (the page shrank around it) moves this list with it, unnoticed otherwise.
    if (watched == column_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move) && content_.rowEstimate)
        postRelayout();
    return QWidget::eventFilter(watched, event);
}

void WallRouteCardList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Heights follow the width; the rows are measured again.
    if (event->oldSize().width() != event->size().width()) forgetHeights();
    relayout();
}

void WallRouteCardList::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    relayout();
}

}  // namespace vrex
