#include "core/widgets/controls/OnOffControl.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace vrex {

namespace {

class OnOffAccessible final : public QAccessibleWidget {
public:
    explicit OnOffAccessible(OnOffControl* control) : QAccessibleWidget(control, QAccessible::CheckBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            const QString label = control()->accessibleLabel();
            if (!label.isEmpty()) return label;
        }
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = control()->value();
        s.disabled = !control()->isInteractive();
        return s;
    }
    // A label inside is the control's name, not a text of its own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    OnOffControl* control() const { return static_cast<OnOffControl*>(widget()); }
};

// Qt asks the factory with each class name from the object's own up to QObject, so the looks are
// found under this one.
QAccessibleInterface* onOffAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("vrex::OnOffControl")) {
        if (auto* control = qobject_cast<OnOffControl*>(object)) return new OnOffAccessible(control);
    }
    return nullptr;
}

}  // namespace

OnOffControl::OnOffControl(bool value, QWidget* parent) : KeyTapDetector(parent), value_(value)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&onOffAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

void OnOffControl::setValue(bool value)
{
    if (value_ == value) return;
    value_ = value;
    showValue(value);
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void OnOffControl::showValue(bool)
{
    update();
}

void OnOffControl::setOnChanged(std::function<void(bool)> onChanged)
{
    onChanged_ = std::move(onChanged);
    if (onChanged_) {
        setOnTap([this] {
            // The owner may replace the action (or this control) while it runs: run a copy.
            if (const auto action = onChanged_) action(!value_);
        });
    } else {
        setOnTap({});
    }
    update();
}

}  // namespace vrex
