#pragma once

#include "core/widgets/KeyTapDetector.h"

#include <functional>

namespace vrex {

// The one on/off behaviour of the kit; ToggleSwitch (a switch) and VrexCheckBox (a box with its
// label) are its two looks. A click, Enter or Space calls onChanged with the other value and the
// owner sets the new value (setValue). Without onChanged it is disabled: it shows its value, takes
// no focus and ignores clicks and keys. Announced as a check box with its state.
class OnOffControl : public KeyTapDetector {
    Q_OBJECT
public:
    bool value() const { return value_; }
    // Shows the value without calling onChanged.
    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged);
    bool isInteractive() const { return static_cast<bool>(onChanged_); }
    // Its name for assistive technology.
    virtual QString accessibleLabel() const { return accessibleName(); }

protected:
    OnOffControl(bool value, QWidget* parent);
    // A look follows a new value here (a switch slides); it repaints by default.
    virtual void showValue(bool value);

private:
    bool value_;
    std::function<void(bool)> onChanged_;
};

}  // namespace vrex
