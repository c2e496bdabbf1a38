#pragma once

// A frameless, transparent scrolling list of many items of which only those in view, and a prepared margin above and below
// it, are widgets: they are made as they come near, kept while they stay, and as they leave either
// wait to be filled again by a later item of their kind or go. The owner knows where every item
// lies (a layout of its own: one column, a grid, headers between) and how to make and fill its
// widgets.
#include "core/widgets/FittedScrollArea.h"

#include <QRect>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace vrex {

struct VirtualizedItem {
    // Who the item is: a widget made for a key stays with that key while it is near.
    QString key;
    // Items of one reuse kind (above 0) share their widgets: one leaving the prepared area waits
    // for the next item of its kind. Kind 0 is never reused; its widgets go.
    int reuseKind = 0;
    // Where it lies in the list's content.
    QRect rect;
};

class VirtualizedList : public PlainScrollArea {
    Q_OBJECT
public:
    struct Delegate {
        // The widget of the item at `index` (a child of content()): `spare` is a widget of the
        // item's reuse kind that left the prepared area, to be filled, or null to make one.
        std::function<QWidget*(int index, QWidget* spare)> make;
        // A widget kept for the item at `index`, whose data may have changed.
        std::function<void(QWidget* widget, int index)> refresh;
        // After every placing (made widgets may need watching, overlays raising).
        std::function<void()> placed;
    };

    explicit VirtualizedList(QWidget* parent = nullptr);

    // Nothing is placed before the delegate is set.
    void setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }
    // The items in list order, the content's height (the content is never lower than the view) and
    // how far beyond the view items are made; places them at once.
    void setItems(std::vector<VirtualizedItem> items, int contentHeight, int preparedMargin);
    // Places the items near the view now (as every scroll does).
    void placeItems();
    // An inactive list (one not shown) keeps the widgets it made hidden and places nothing.
    void setActive(bool active);

    QWidget* content() const { return content_; }
    const std::vector<VirtualizedItem>& items() const { return items_; }
    // The widgets made for items now, in list order, and for which item each is.
    std::vector<QWidget*> itemWidgets() const;
    std::vector<int> itemIndexes() const;
    // Widgets waiting to be filled again.
    int spareCount() const;

protected:
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Made {
        QString key;
        int reuseKind = 0;
        int index = 0;
        QWidget* widget = nullptr;
    };

    QWidget* content_ = nullptr;
    Delegate delegate_;
    std::vector<VirtualizedItem> items_;
    int preparedMargin_ = 0;
    bool active_ = true;
    std::vector<Made> made_;
    // Per reuse kind, the latest to leave last.
    std::map<int, std::vector<QWidget*>> spares_;
};

}  // namespace vrex
