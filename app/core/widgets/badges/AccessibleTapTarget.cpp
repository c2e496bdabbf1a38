/*
 * Gives tap targets their own accessibility interface, which reads role, name and state from the
 * widget at each query and hides its children. The first AccessibleTapTarget constructed registers
 * the factory through which Qt obtains that interface.
 */
#include "core/widgets/badges/AccessibleTapTarget.h"

#include <QAccessibleWidget>

namespace vrex {

namespace {

class TapTargetAccessible final : public QAccessibleWidget {
public:
    explicit TapTargetAccessible(AccessibleTapTarget* target) : QAccessibleWidget(target, target->accessibleRole()) {}

    // Asked of the widget each time, because setAccessibleRole may change the role after the base
    // class was given its initial one.
    QAccessible::Role role() const override { return target()->accessibleRole(); }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return target()->accessibleName();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Only a button's disabled flag is replaced by whether it has an action; other roles, such
        // as a link, keep the base class's value.
        if (target()->accessibleRole() == QAccessible::Button) s.disabled = !target()->hasOnTap();
        s.focusable = target()->hasOnTap();
        return s;
    }
    // These three must agree that there are no children, or a screen reader could still reach the
    // icon or label inside.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    AccessibleTapTarget* target() const { return static_cast<AccessibleTapTarget*>(widget()); }
};

QAccessibleInterface* tapTargetAccessible(const QString& key, QObject* object)
{
    // Qt tries the class name and then those of its base classes, so subclasses such as
    // PrivateRouteBadge get this interface too. The key includes the namespace and must change
    // with it.
    if (key == QLatin1String("vrex::AccessibleTapTarget")) {
        if (auto* target = qobject_cast<AccessibleTapTarget*>(object)) return new TapTargetAccessible(target);
    }
    return nullptr;
}

}  // namespace

AccessibleTapTarget::AccessibleTapTarget(QAccessible::Role role, QWidget* parent) : KeyTapDetector(parent), role_(role)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&tapTargetAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

}  // namespace vrex
