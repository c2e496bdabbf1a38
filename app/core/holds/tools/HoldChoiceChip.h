#pragma once

#include "core/holds/tools/HoldToolLook.h"
#include "core/widgets/KeyTapDetector.h"

#include "core/widgets/FittedScrollArea.h"

#include <QScrollArea>

#include <functional>
#include <vector>

namespace vrex {

// One chip of a hold chooser: a rounded frame whose look follows "selected" (blended over 150 ms)
// and whose content the chooser paints. Click, Enter or Space chooses it; the arrow keys move the
// focus to the chip before or after it in its chooser.
class HoldChoiceChip : public KeyTapDetector {
    Q_OBJECT
public:
    using LookOf = std::function<HoldChipLook(const HoldChoiceChip& chip, bool selected)>;
    using PaintContent = std::function<void(QPainter&, const QRectF& box, const HoldChipLook& look, bool selected)>;

    HoldChoiceChip(QSize size, double radius, LookOf lookOf, PaintContent paintContent, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setNeighbours(std::function<void(int step)> moveFocus) { moveFocus_ = std::move(moveFocus); }
    HoldChipLook targetLook() const { return look_.target(); }
    HoldChipLook currentLook() const { return look_.current(); }
    void restyle();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double radius_;
    LookOf lookOf_;
    PaintContent paintContent_;
    bool selected_ = false;
    HoldLookAnimator look_;
    std::function<void(int)> moveFocus_;
};

// Links chips so the arrow keys walk between them (and a focused chip scrolls into view).
void linkHoldChips(const std::vector<HoldChoiceChip*>& chips, QScrollArea* strip = nullptr);

// A horizontally scrolling strip of chips, as high as given: no frame, no bars; the wheel scrolls
// it sideways and a chip that takes the focus is scrolled into view.
class HoldChipStrip : public PlainScrollArea {
    Q_OBJECT
public:
    HoldChipStrip(const std::vector<HoldChoiceChip*>& chips, int height, int spacing, QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace vrex
