#pragma once

#include "core/widgets/controls/OnOffControl.h"
#include "core/widgets/StyledText.h"

#include <functional>

namespace vrex {

namespace checkBoxMetrics {
// The square box, its corners and strokes, in the platform's (Material) look.
inline constexpr int box = 18;
inline constexpr double boxRadius = 2;
inline constexpr double borderWidth = 2;
inline constexpr double checkWidth = 2;
// The round ink around the box while hovered or pressed.
inline constexpr double inkRadius = 18;
inline constexpr double compactInkRadius = 14;
inline constexpr double hoverInk = 0.08;
inline constexpr double pressedInk = 0.12;
// Between the box and its label.
inline constexpr int gap = 12;
inline constexpr int compactGap = 8;
// The row's height at least, and the room above and below the label.
inline constexpr int minHeight = 40;
inline constexpr int compactMinHeight = 28;
inline constexpr int verticalPadding = 8;
inline constexpr int compactVerticalPadding = 4;
inline constexpr double disabledOpacity = 0.38;
inline constexpr double ringRadius = 8;
}  // namespace checkBoxMetrics

struct VrexCheckBoxOptions {
    // The smaller form: less room around the box and the label, a smaller label by default.
    bool compact = false;
    // The label's look; unset: 15 px primary text (compact: 13 px secondary text).
    StyledText::StyleOf labelStyle;
};

// The on/off control in the check box look, with its label in front: the whole row is the tap
// target. The label wraps to the row's width, and the box sits beside its first line. Disabled
// (without onChanged) it is shown at 38 %. Named by its label unless named otherwise. Behaviour,
// keys and announcement: OnOffControl.
class VrexCheckBox : public OnOffControl {
    Q_OBJECT
public:
    using Options = VrexCheckBoxOptions;

    VrexCheckBox(QString label, bool value, std::function<void(bool)> onChanged, Options options = {},
                 QWidget* parent = nullptr);

    QString accessibleLabel() const override;
    QString label() const { return label_->text(); }
    void setLabel(const QString& label);
    StyledText* labelView() const { return label_; }
    bool isCompact() const { return options_.compact; }

    // Where the box is drawn, in this widget.
    QRectF boxRect() const;
    // The fill of the ticked box (the theme's primary colour) and the outline of the empty one.
    QColor checkedColour() const;
    QColor uncheckedColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Options options_;
    StyledText* label_;
    QWidget* boxSlot_;
};

}  // namespace vrex
