#pragma once

#include "core/widgets/KeyTapDetector.h"

#include <QAccessible>

namespace vrex {

// A tap target announced to assistive technology as one element of a role (a button by default, or
// a link) named by its accessibleName(); what it shows inside is not announced separately. A button
// without an action is announced as disabled.
class AccessibleTapTarget : public KeyTapDetector {
    Q_OBJECT
public:
    explicit AccessibleTapTarget(QAccessible::Role role = QAccessible::Button, QWidget* parent = nullptr);

    QAccessible::Role accessibleRole() const { return role_; }
    void setAccessibleRole(QAccessible::Role role) { role_ = role; }

private:
    QAccessible::Role role_;
};

}  // namespace vrex
