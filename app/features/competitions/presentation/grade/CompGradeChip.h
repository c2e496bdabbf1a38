#pragma once

#include "core/widgets/KeyTapDetector.h"

#include <QString>

#include <functional>

namespace vrex {

namespace compGradeChipMetrics {
inline constexpr double radius = 12;
inline constexpr int paddingH = 14;
inline constexpr int height = 36;
inline constexpr double textSize = 14;
inline constexpr double selectedFill = 0.12;
inline constexpr double unknownBorder = 0.45;
inline constexpr double unknownFill = 0.06;
}  // namespace compGradeChipMetrics

// One grade of the competition grade row (its accessible name is the grade): the selected chip in
// bold accent on a 12 % accent fill with an accent border; the unknown "?" unselected in accent on
// a faint accent fill; the others in the secondary text with the border colour. Click, Enter or Space.
class CompGradeChip : public KeyTapDetector {
    Q_OBJECT
public:
    CompGradeChip(QString grade, std::function<void()> onTap, QWidget* parent = nullptr);

    const QString& grade() const { return grade_; }
    void setSelected(bool selected);
    bool selected() const { return selected_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString grade_;
    bool selected_ = false;
};

}  // namespace vrex
