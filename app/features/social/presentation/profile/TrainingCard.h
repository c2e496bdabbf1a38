#pragma once

#include "core/account/AppUser.h"

#include <QWidget>

namespace vrex::userProfile {

namespace trainingCardMetrics {
inline const QMargins padding(16, 16, 16, 12);
inline constexpr int iconSize = 20;
inline constexpr int iconGap = 8;
inline constexpr int titleGap = 6;
}  // namespace trainingCardMetrics

// Whether the overview shows the training card: some training time or a completed workout.
bool showsTrainingCard(const AppUser& user);

// The user's training in a card: the timer icon and training_section, the total time (hh:mm:ss)
// and the number of completed workouts.
class TrainingCard : public QWidget {
    Q_OBJECT
public:
    explicit TrainingCard(const AppUser& user, QWidget* parent = nullptr);
};

}  // namespace vrex::userProfile
