#pragma once

#include "core/profile/ProfileStats.h"
#include "features/social/presentation/profile/PersonStatsWatch.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace vrex::userProfile {

namespace statsSectionMetrics {
inline constexpr int topGap = 16;
inline constexpr int tileGap = 8;
inline constexpr int cardGap = 12;
inline const QMargins cardPadding(16, 16, 16, 12);
inline constexpr int titleGap = 6;
}  // namespace statsSectionMetrics

// The statistics of another user's overview over all their ascent documents in the current climb
// scope: the scope bar, three tiles (sends, attempts, flashes), a card with the flash rate, the
// average attempts and, when known, the average and hardest level, and the difficulty chart when
// any send has a level. Without data only the scope bar.
class StatsSection : public QWidget {
    Q_OBJECT
public:
    StatsSection(QString userId, std::function<void()> onSends, QWidget* parent = nullptr);

    // The statistics shown now; none without data.
    const std::optional<ProfileStats>& stats() const { return stats_; }

private:
    void show(const PersonStatsWatch::State& state);
    void clearContent();

    std::function<void()> onSends_;
    QVBoxLayout* content_ = nullptr;
    std::optional<ProfileStats> stats_;
    PersonStatsWatch* watch_ = nullptr;
};

}  // namespace vrex::userProfile
