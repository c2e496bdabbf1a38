#pragma once

// The overview's cards that only show numbers: the statistics, the difficulty with the grade scale
// toggle, the training totals and the card before any activity. Each is made anew with its values.
#include "core/account/AppUser.h"
#include "core/grade/GradeScale.h"
#include "core/profile/ProfileStats.h"

#include <QMargins>
#include <QWidget>

#include <optional>

namespace vrex {

namespace overviewCardMetrics {
inline const QMargins padding(16, 16, 16, 12);
inline constexpr int titleGap = 6;
inline constexpr int iconSize = 22;
inline constexpr int iconGap = 8;
inline constexpr int noActivityIconSize = 28;
inline constexpr int noActivityGap = 12;
}  // namespace overviewCardMetrics

// "Climbing statistics": the flash rate ("33%") and the average attempts per send.
QWidget* overviewStatisticsCard(const ProfileStats& stats, QWidget* parent);

// "Difficulty" with the grade scale toggle, then the average and the hardest level in the scale,
// each only when known.
QWidget* overviewDifficultyCard(std::optional<int> averageLevel, std::optional<int> hardestLevel, GradeScale scale,
                                QWidget* parent);

// "Training": the total time ("01:02:05") and the completed workouts of the record.
QWidget* overviewTrainingCard(const AppUser& user, QWidget* parent);

// The insights icon and the line that sends and attempts will show up here.
QWidget* overviewNoActivityCard(QWidget* parent);

}  // namespace vrex
