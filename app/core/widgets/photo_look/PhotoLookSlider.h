#pragma once

#include "core/widgets/controls/LabelledSlider.h"

#include <QWidget>

#include <cmath>
#include <functional>

namespace vrex {

class KeyTapDetector;
class StyledText;

namespace photoLookSliderMetrics {
inline constexpr double trackHeight = 3;
inline constexpr double thumbRadius = 7;
inline constexpr double overlayRadius = 14;
inline constexpr int rowHeight = 34;
inline constexpr double overlayOpacity = 0.12;
inline constexpr int step = 10;
inline constexpr int maximum = 100;
inline constexpr int labelWidth = 104;
inline constexpr double labelSize = 13;
inline constexpr int valueWidth = 44;
inline constexpr double valueSize = 12;
}  // namespace photoLookSliderMetrics

// The kit's slider in the photo look's way: from a minimum to 100 in steps of 10 (5 with Page Up
// and Down), a thin track in the border colour (the part up to the thumb in the brand blue), a
// round thumb and, while hovered, pressed or focused in the keyboard's mode, a soft ring around it.
class PhotoLookSlider : public VrexSlider {
    Q_OBJECT
public:
    explicit PhotoLookSlider(int minimum, QWidget* parent = nullptr);

    int minimum() const { return static_cast<int>(VrexSlider::minimum()); }
    int value() const { return static_cast<int>(std::lround(VrexSlider::value())); }
    // Shows the value (snapped and clamped), without calling onChanged.
    void setValue(int value) { VrexSlider::setValue(value); }
    // The user moved it; called with each new step.
    void setOnChanged(std::function<void(int)> onChanged);
    // Where the thumb's centre is drawn for a value (for tests and pointers).
    double positionOf(int value) const { return VrexSlider::positionOf(value); }
};

// One adjustment of the panel: its label (bold while not 0), the slider, and the value ("0",
// "+30 %", "-20 %") in the accent while not 0, when it is also a tap target that sets it back to 0.
class PhotoLookSliderRow : public QWidget {
    Q_OBJECT
public:
    PhotoLookSliderRow(QString label, int minimum, std::function<void(int)> setter, QWidget* parent = nullptr);

    void setValue(int value);
    int value() const { return value_; }
    PhotoLookSlider* slider() const { return slider_; }
    StyledText* label() const { return label_; }
    StyledText* valueText() const { return valueText_; }
    KeyTapDetector* valueTarget() const { return valueTarget_; }

    // "0", else a "+" before positive values, the value and " %".
    static QString valueLabel(int value);

private:
    void change(int value);

    int value_ = 0;
    std::function<void(int)> setter_;
    StyledText* label_;
    PhotoLookSlider* slider_;
    StyledText* valueText_;
    KeyTapDetector* valueTarget_;
};

// The photo look's look of the kit's slider.
SliderLook photoLookSliderLook();

}  // namespace vrex
