#pragma once

// One kind in the notification settings: its icon (accent while on, muted while off), title and
// hint, then the optional phone toggle (also on the phone, or only in the app) and the switch. A
// tap anywhere on the row, Enter or Space flips the switch; without a change action the row is
// disabled. The row is one element for assistive technology.
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"

#include <functional>
#include <optional>

namespace vrex {

class HitArea;
class IconView;
class StyledText;
class ToggleSwitch;

namespace notifySwitchRowMetrics {
inline constexpr int iconSize = 24;
inline constexpr int horizontalPadding = 16;
inline constexpr int verticalPadding = 12;
inline constexpr int iconGap = 16;
inline constexpr double titleSize = 15;
inline constexpr int titleWeight = 700;
inline constexpr double hintSize = 13;
inline constexpr int hintGap = 2;
inline constexpr int switchGap = 12;
inline constexpr int pushSize = 40;
inline constexpr int pushIconSize = 20;
}  // namespace notifySwitchRowMetrics

class NotifySwitchRow : public KeyTapDetector {
    Q_OBJECT
public:
    NotifySwitchRow(Glyph glyph, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& hint);
    // The switch's value and what a change does (nullptr: disabled).
    void setValue(bool value, std::function<void(bool)> onChanged);
    // The phone toggle, only with a push state.
    void setPush(std::optional<bool> push, std::function<void(bool)> onPush, const QString& onTip, const QString& offTip);

    bool value() const { return value_; }
    bool enabled() const { return static_cast<bool>(onChanged_); }
    ToggleSwitch* toggle() const { return switch_; }
    HitArea* pushToggle() const { return push_; }
    StyledText* titleText() const { return title_; }

private:
    void flip();

    bool value_ = false;
    std::function<void(bool)> onChanged_;
    std::optional<bool> pushState_;
    std::function<void(bool)> onPush_;
    IconView* icon_;
    StyledText* title_;
    StyledText* hint_;
    HitArea* push_;
    IconView* pushIcon_;
    ToggleSwitch* switch_;
};

}  // namespace vrex
