#pragma once

#include "core/utils/GradeUtils.h"
#include "core/widgets/BottomSheetFrame.h"
#include "core/widgets/FittedScrollArea.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QWidget>

#include <vector>

namespace vrex {

class StyledText;
class VrexSoftButton;

namespace gradeTableMetrics {
inline constexpr double maxHeightShare = 0.9;
inline constexpr int gripGap = 14;
inline constexpr int headerIconSize = 22;
inline constexpr double titleSize = 18;
inline constexpr double infoSize = 14;
inline constexpr double columnHeadSize = 12;
inline constexpr int labelCellWidth = 96;
inline constexpr int blockGap = 10;
inline constexpr int buttonHeight = 48;
}  // namespace gradeTableMetrics

// One level category of the grade table: a rounded card with a strip and the category's label in
// its colour, and one row per level: the V grade in a tinted pill, the Font level label beside it.
class GradeCategoryBlock : public QWidget {
    Q_OBJECT
public:
    explicit GradeCategoryBlock(const GradeCategory& category, QWidget* parent = nullptr);

    const GradeCategory& category() const { return category_; }
    int rowCount() const { return category_.endLevel - category_.startLevel + 1; }
    StyledText* label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GradeCategory category_;
    StyledText* label_;
    std::vector<QWidget*> rows_;
};

// The grade table sheet: the two scales explained and their levels side by side, four category
// blocks, and a button to the grades of the glossary. At most 90 % of the window high; the list
// scrolls.
class GradeTableSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    explicit GradeTableSheet(QWidget* parent = nullptr);

    const std::vector<GradeCategoryBlock*>& blocks() const { return blocks_; }
    VrexSoftButton* moreButton() const { return more_; }
    QScrollArea* list() const { return list_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int maxHeight() const;
    void openGlossary();

    QWidget* body_;
    std::vector<GradeCategoryBlock*> blocks_;
    VrexSoftButton* more_ = nullptr;
    PlainScrollArea* list_ = nullptr;
};

// Opens the grade table sheet on the root navigator; completes when it closes.
QCoro::Task<> showGradeTableSheet();

}  // namespace vrex
