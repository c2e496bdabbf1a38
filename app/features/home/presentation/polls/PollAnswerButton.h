#pragma once

// What every answer button of a poll card shares: the label (also its accessible name), the action
// a tap, Enter or Space runs unless the button is held (while the vote is being sent), and its
// announcement as one control with no parts of its own, disabled while held.
#include "core/widgets/KeyTapDetector.h"

#include <QAccessible>
#include <QString>

#include <functional>
#include <optional>

namespace vrex {

class StyledText;

class PollAnswerButton : public KeyTapDetector {
    Q_OBJECT
public:
    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    bool held() const { return held_; }

    // How the button is announced, and whether it is checked (none: it cannot be).
    QAccessible::Role accessibleRole() const { return role_; }
    std::optional<bool> accessibleChecked() const { return checked_; }

protected:
    // checkable: announced as checked or not, at first not.
    PollAnswerButton(QString label, QAccessible::Role role, bool checkable, std::function<void()> onTap, int minHeight,
                     double ringRadius, QWidget* parent);

    // Lays the content over the button (clicks go to the button), its text showing the label.
    void setContent(QWidget* content, StyledText* labelText);
    // Whether it changed.
    bool setHeld(bool held);
    void setAccessibleChecked(bool checked) { checked_ = checked; }

private:
    QString label_;
    QAccessible::Role role_;
    std::optional<bool> checked_;
    bool held_ = false;
    std::function<void()> action_;
    StyledText* labelText_ = nullptr;
};

}  // namespace vrex
