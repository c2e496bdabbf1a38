#pragma once

#include "platform/async/ChangeNotifier.h"

#include <QWidget>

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

// A slider from a minimum to 100 in steps of 10: a thin track (the part up to the thumb in the
// brand blue), a round thumb and, while hovered, pressed or focused, a soft ring around it. Click
// or drag on it, or use the arrow, page and Home/End keys while it has the focus.
class PhotoLookSlider : public QWidget {
    Q_OBJECT
public:
    explicit PhotoLookSlider(int minimum, QWidget* parent = nullptr);

    int minimum() const { return minimum_; }
    int value() const { return value_; }
    // Shows the value (snapped and clamped), without calling onChanged.
    void setValue(int value);
    // The user moved it; called with each new step.
    void setOnChanged(std::function<void(int)> onChanged) { onChanged_ = std::move(onChanged); }

    // Where the thumb's centre is drawn for a value (for tests and pointers).
    double positionOf(int value) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int valueAt(double x) const;
    int snapped(int value) const;
    void userSet(int value);

    int minimum_;
    int value_ = 0;
    bool pressed_ = false;
    bool hovered_ = false;
    std::function<void(int)> onChanged_;
    ListenerHandle highlightListener_;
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

}  // namespace vrex
