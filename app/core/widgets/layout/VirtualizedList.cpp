/*
 * Keeps widgets only for the items near the view. setItems and each scroll end in placeItems,
 * which compares the widgets of the last pass (made_) with the items now wanted, by key. Widgets
 * no longer wanted are parked in spares_ or deleted, and the delegate makes, refills or refreshes
 * the rest.
 */
#include "core/widgets/layout/VirtualizedList.h"

#include <QScrollBar>

#include <algorithm>

namespace vrex {

VirtualizedList::VirtualizedList(QWidget* parent) : PlainScrollArea(parent)
{
    // Transparent over the page; the owner lays the items out for the view's width.
    setWidgetResizable(false);
    content_ = new QWidget;
    setWidget(content_);
}

void VirtualizedList::setItems(std::vector<VirtualizedItem> items, int contentHeight, int preparedMargin)
{
    // Stored before the resize, which can move the scroll position and so run placeItems at once.
    items_ = std::move(items);
    preparedMargin_ = preparedMargin;
    // Never lower than the view: a short list still takes the wheel at its top.
    content_->resize(viewport()->width(), std::max(contentHeight, viewport()->height()));
    placeItems();
}

// Switching on shows nothing by itself: the widgets return with the next placeItems.
void VirtualizedList::setActive(bool active)
{
    active_ = active;
    if (!active_) {
        for (const Made& made : made_) made.widget->hide();
    }
}

void VirtualizedList::scrollContentsBy(int dx, int dy)
{
    PlainScrollArea::scrollContentsBy(dx, dy);
    placeItems();
}

void VirtualizedList::placeItems()
{
    if (!delegate_.make) return;
    if (!active_) {
        for (const Made& made : made_) made.widget->hide();
        return;
    }
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // Scrolled to 1000 in a view 600 high with a margin of 400, the prepared area runs from 600 to
    // 2000.
    const int from = top - preparedMargin_;
    const int to = bottom + preparedMargin_;

    // Widgets found again by key are taken out of old, so what is left there has lost its place.
    // If two items share a key, the first gets the widget and the second a new one.
    std::vector<Made> old = std::move(made_);
    made_.clear();
    auto takeOld = [&old](const QString& key) -> QWidget* {
        for (auto it = old.begin(); it != old.end(); ++it) {
            if (it->key == key) {
                QWidget* widget = it->widget;
                old.erase(it);
                return widget;
            }
        }
        return nullptr;
    };
    std::vector<int> wanted;
    for (int i = 0; i < int(items_.size()); ++i) {
        const QRect& rect = items_[std::size_t(i)].rect;
        if (rect.bottom() < from || rect.top() > to) continue;
        wanted.push_back(i);
    }
    std::vector<QWidget*> kept;
    kept.reserve(wanted.size());
    // All kept widgets are claimed before any is parked, so a spare handed out below is never one
    // that another item still needs.
    for (int index : wanted) kept.push_back(takeOld(items_[std::size_t(index)].key));
    // What left the prepared area: reusable widgets wait, the rest goes.
    for (const Made& gone : old) {
        gone.widget->hide();
        // The kind comes from the record, since items_ may have been replaced since the widget was
        // made.
        if (gone.reuseKind > 0) {
            spares_[gone.reuseKind].push_back(gone.widget);
        } else {
            gone.widget->deleteLater();
        }
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const int index = wanted[i];
        const VirtualizedItem& item = items_[std::size_t(index)];
        QWidget* widget = kept[i];
        if (!widget) {
            QWidget* spare = nullptr;
            if (item.reuseKind > 0) {
                auto& waiting = spares_[item.reuseKind];
                if (!waiting.empty()) {
                    spare = waiting.back();
                    waiting.pop_back();
                }
            }
            // A spare has left spares_ by now, so only the widget returned here is tracked
            // further. It must not be null, as it is used at once.
            widget = delegate_.make(index, spare);
        } else if (delegate_.refresh) {
            delegate_.refresh(widget, index);
        }
        widget->setGeometry(item.rect);
        widget->show();
        made_.push_back(Made{item.key, item.reuseKind, index, widget});
    }
    if (delegate_.placed) delegate_.placed();
}

std::vector<QWidget*> VirtualizedList::itemWidgets() const
{
    std::vector<QWidget*> widgets;
    widgets.reserve(made_.size());
    for (const Made& made : made_) widgets.push_back(made.widget);
    return widgets;
}

std::vector<int> VirtualizedList::itemIndexes() const
{
    std::vector<int> indexes;
    indexes.reserve(made_.size());
    for (const Made& made : made_) indexes.push_back(made.index);
    return indexes;
}

int VirtualizedList::spareCount() const
{
    int count = 0;
    for (const auto& [kind, waiting] : spares_) count += int(waiting.size());
    return count;
}

}  // namespace vrex
