#pragma once

#include "core/grade/GradeScale.h"

#include <QWidget>

#include <map>

namespace vrex {

namespace difficultyChartMetrics {
inline const QMargins padding(16, 20, 16, 16);
inline constexpr double radius = 20;
inline constexpr int headerGap = 20;
inline constexpr int countBoxHeight = 18;
inline constexpr double countSize = 8;
inline constexpr int countWeight = 700;
inline constexpr double barInset = 1.5;
inline constexpr double barRadius = 3;
inline constexpr double emptyBarOpacity = 0.6;
inline constexpr int labelGap = 4;
inline constexpr double labelSize = 7;
inline constexpr int labelStrongWeight = 700;
inline constexpr int labelWeight = 400;
}  // namespace difficultyChartMetrics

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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int countAt(int level) const;

    std::map<int, int> levels_;
    int highestCount_ = 0;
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
