/*
 * Gives the answer buttons of a poll their common tap guard, label and accessible interface. A tap
 * reaches the action through the closure set in the constructor, which checks held_ first. The
 * accessible interface reads label, checked and held from the button each time it is asked, so it
 * has no copy of them that could fall out of step.
 */
#include "features/home/presentation/polls/PollAnswerButton.h"

#include "core/widgets/StyledText.h"

#include <QAccessibleWidget>

namespace vrex {

namespace {

class PollAnswerButtonAccessible final : public QAccessibleWidget {
public:
    explicit PollAnswerButtonAccessible(PollAnswerButton* button) : QAccessibleWidget(button, button->accessibleRole()) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return button()->label();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (const std::optional<bool> checked = button()->accessibleChecked()) {
            s.checkable = true;
            s.checked = *checked;
        }
        s.disabled = button()->held();
        s.focusable = true;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    PollAnswerButton* button() const { return static_cast<PollAnswerButton*>(widget()); }
};

QAccessibleInterface* pollAnswerButtonAccessible(const QString& key, QObject* object)
{
    // Qt asks with the class name of the object and then with those of its base classes, so this
    // one name covers subclasses too. Other keys get null.
    if (key == QLatin1String("vrex::PollAnswerButton")) {
        if (auto* button = qobject_cast<PollAnswerButton*>(object)) return new PollAnswerButtonAccessible(button);
    }
    return nullptr;
}

}  // namespace

PollAnswerButton::PollAnswerButton(QString label, QAccessible::Role role, bool checkable, std::function<void()> onTap,
                                   int minHeight, double ringRadius, QWidget* parent)
    : KeyTapDetector(parent), label_(std::move(label)), role_(role), action_(std::move(onTap))
{
    // A static local is initialised once, so the first button installs the factory and later ones
    // don't add it again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&pollAnswerButtonAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    if (checkable) checked_ = false;
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumHeight(minHeight);
    setRingRadius(ringRadius);
    setOnTap([this] {
        if (held_ || !action_) return;
        // The copy keeps the function alive while it runs, even if the action deletes this button,
        // and nothing after the call touches a member.
        const auto action = action_;
        action();
    });
    setAccessibleName(label_);
}

// The label isn't written into labelText here, and setLabel skips an unchanged label, so the text
// has to show the label already when it is passed in.
void PollAnswerButton::setContent(QWidget* content, StyledText* labelText)
{
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    labelText_ = labelText;
    setChild(content);
}

void PollAnswerButton::setLabel(const QString& label)
{
    if (label == label_) return;
    label_ = label;
    if (labelText_) labelText_->setText(label);
    setAccessibleName(label);
}

bool PollAnswerButton::setHeld(bool held)
{
    if (held == held_) return false;
    held_ = held;
    setCursor(held ? Qt::ArrowCursor : Qt::PointingHandCursor);
    return true;
}

}  // namespace vrex
