/*
 * Gives a painted widget one tap action that can be reached by mouse, keyboard and assistive
 * technology. All three routes end in activate, which runs the stored callback. setOnTap switches
 * the catcher, focus policy and cursor together, so a target without a callback is inert. The
 * accessible interface asks the target for its state on each query and so follows later changes.
 */
#include "features/generator/presentation/widgets/GeneratorSaveTapTarget.h"

#include "features/generator/presentation/ClickCatcher.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>

namespace vrex {

namespace {

class GeneratorTapTargetAccessible final : public QAccessibleWidget {
public:
    explicit GeneratorTapTargetAccessible(GeneratorSaveTapTarget* target)
        : QAccessibleWidget(target, target->hasOnTap() ? QAccessible::Button : QAccessible::StaticText)
    {
    }
    QAccessible::Role role() const override
    {
        // The role handed to the base constructor is fixed when the interface is created; this
        // override recomputes it, since setOnTap may add or remove the callback later.
        return target()->hasOnTap() ? QAccessible::Button : QAccessible::StaticText;
    }
    QStringList actionNames() const override
    {
        return target()->hasOnTap() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction()) target()->activate();
    }
    // The click catcher is a child widget, and reporting no children keeps it from being exposed
    // as a separate element.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    GeneratorSaveTapTarget* target() const { return static_cast<GeneratorSaveTapTarget*>(widget()); }
};

QAccessibleInterface* generatorTapTargetAccessible(const QString&, QObject* object)
{
    if (auto* target = qobject_cast<GeneratorSaveTapTarget*>(object)) return new GeneratorTapTargetAccessible(target);
    // Returning null for other objects lets Qt go on to its other accessibility factories.
    return nullptr;
}

}  // namespace

GeneratorSaveTapTarget::GeneratorSaveTapTarget(QWidget* parent) : QWidget(parent)
{
    // A static local is initialised once per process, so the factory is installed with the first
    // target and not again for later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&generatorTapTargetAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    catcher_ = new ClickCatcher(this);
    setFocusPolicy(Qt::NoFocus);
}

void GeneratorSaveTapTarget::setOnTap(std::function<void()> onTap)
{
    onTap_ = std::move(onTap);
    if (onTap_) {
        catcher_->setOnTap([this] { activate(); });
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    } else {
        catcher_->setOnTap({});
        setFocusPolicy(Qt::NoFocus);
        unsetCursor();
        // Changing the focus policy does not take away focus the widget already holds, so it is
        // given up explicitly.
        if (hasFocus()) clearFocus();
    }
    update();
}

void GeneratorSaveTapTarget::activate()
{
    // A copy: the tap may replace the callback (the name turning into its field).
    if (const std::function<void()> tap = onTap_) tap();
}

void GeneratorSaveTapTarget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool press = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // Auto-repeat is left out so that holding the key down triggers one tap. Repeats and presses
    // without a callback go on to the base class.
    if (press && onTap_ && !event->isAutoRepeat()) {
        event->accept();
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GeneratorSaveTapTarget::focusInEvent(QFocusEvent* event)
{
    // Focus gained by a click or from code leaves the flag false; Tab and Shift+Tab set it.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void GeneratorSaveTapTarget::focusOutEvent(QFocusEvent* event)
{
    keyboardFocus_ = false;
    update();
    QWidget::focusOutEvent(event);
}

}  // namespace vrex
