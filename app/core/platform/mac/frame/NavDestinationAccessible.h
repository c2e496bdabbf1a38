#pragma once

// How a navigation button (a side bar row, a tab bar item) reads to assistive technology: one
// selectable button named by its destination's label and count; the texts drawn inside are not
// read out again. `Item` has destination() (an AppNavDestination) and isSelected().
#include <QAccessibleWidget>

namespace vrex {

template <typename Item>
class NavDestinationAccessible final : public QAccessibleWidget {
public:
    explicit NavDestinationAccessible(Item* item) : QAccessibleWidget(item, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return item()->destination().semanticLabel();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.selectable = true;
        s.selected = item()->isSelected();
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    Item* item() const { return static_cast<Item*>(widget()); }
};

}  // namespace vrex
