#pragma once

#include "core/widgets/KeyTapDetector.h"
#include "platform/motion/AnimationController.h"

#include <QColor>

#include <functional>

namespace vrex {

class IconView;
class StyledText;

namespace overlapNoteChipMetrics {
inline constexpr double radius = 12;
inline constexpr int paddingH = 12;
inline constexpr int paddingV = 9;
inline constexpr double borderWidth = 1;
inline constexpr int iconSize = 18;
inline constexpr int gap = 9;
inline constexpr double textSize = 13;
inline constexpr int textWeight = 600;
inline constexpr double lineHeight = 1.3;
inline constexpr double shownFill = 0.10;
inline constexpr std::chrono::milliseconds fade{200};
}  // namespace overlapNoteChipMetrics

// The note under the photo editor that reports overlapping holds: a layers icon and "Overlapping
// holds: {count}. It is not always a mistake – tap to see them." on a rounded surface with a thin
// border. While `shown` (the overlaps are highlighted) it is tinted red; the tint fades over
// 200 ms. A click, Enter or Space runs onTap.
class OverlapNoteChip : public KeyTapDetector {
    Q_OBJECT
public:
    OverlapNoteChip(int count, bool shown, std::function<void()> onTap, QWidget* parent = nullptr);

    void setCount(int count);
    void setShown(bool shown);
    int count() const { return count_; }
    bool shown() const { return shown_; }
    QString text() const;
    // The fill and border as drawn now.
    QColor fillColour() const;
    QColor borderColour() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relabel();
    void recolour();

    int count_;
    bool shown_;
    IconView* icon_;
    StyledText* label_;
    motion::AnimationController tint_{overlapNoteChipMetrics::fade};
    ListenerHandle tintListener_;
};

}  // namespace vrex
