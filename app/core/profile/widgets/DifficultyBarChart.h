#pragma once

#include "core/grade/GradeScale.h"
#include "core/profile/DifficultyBarsGeometry.h"
#include "core/theme/AppColors.h"

#include <QWidget>

class QPainter;

#include <map>

namespace vrex {

namespace difficultyChartMetrics {
inline const QMargins padding(16, 20, 16, 16);
inline constexpr double radius = 20;
inline constexpr int headerGap = 20;
inline constexpr double countSize = 8;
inline constexpr int countWeight = 700;
inline constexpr double barRadius = 3;
inline constexpr double emptyBarOpacity = 0.6;
inline constexpr double labelSize = 7;
inline constexpr int labelStrongWeight = 700;
inline constexpr int labelWeight = 400;
}  // namespace difficultyChartMetrics

// The height the level labels take under the bars.
double difficultyLabelHeight();

// Draws the columns (difficultyBarsGeometry) with the labels of their levels in the scale: blue
// bars with their counts above, flat bars in the divider colour, labels bold for levels with sends.
void paintDifficultyBars(QPainter& painter, const std::vector<DifficultyColumn>& columns, GradeScale scale,
                         const AppColors& colours);

// The columns of the difficulty chart, 150 high: one per level from 0 to the highest level with a
// send, bottom-aligned: the count above a bar (scaled to the largest count), the level's short label
// in the current grade scale below it.
class DifficultyBars : public QWidget {
    Q_OBJECT
public:
    explicit DifficultyBars(std::map<int, int> levels, QWidget* parent = nullptr);

    int columnCount() const;
    // The bar of a level (in this widget), and its label as shown now.
    QRectF barRect(int level) const;
    QString label(int level) const;
    std::vector<DifficultyColumn> columns() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::map<int, int> levels_;
    GradeScale scale_ = GradeScale::font;
};

// The user's sends per level as a chart in a card, titled difficulty_statistics with the grade
// scale toggle; nothing (zero size) for an empty map.
class UserDifficultyBarChart : public QWidget {
    Q_OBJECT
public:
    explicit UserDifficultyBarChart(std::map<int, int> levels, QWidget* parent = nullptr);

    // nullptr for an empty map.
    DifficultyBars* bars() const { return bars_; }

private:
    DifficultyBars* bars_ = nullptr;
};

}  // namespace vrex
