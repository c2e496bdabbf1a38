#pragma once

#include "features/social/presentation/profile/PersonStatsWatch.h"

#include <QWidget>

#include <map>

class QVBoxLayout;

namespace vrex::userProfile {

namespace publicGradeChartMetrics {
inline const QMargins padding(16, 16, 16, 16);
inline constexpr int topGap = 16;
inline constexpr int countGap = 2;
inline constexpr int chartGap = 14;
}  // namespace publicGradeChartMetrics

// The user's sends per grade in a card: title, the number of sends and the per-grade chart;
// nothing while the sends load or when there are none.
class PublicGradeChart : public QWidget {
    Q_OBJECT
public:
    explicit PublicGradeChart(QString userId, QWidget* parent = nullptr);

    // The counts shown now (empty when nothing is shown), and the number of sends.
    const std::map<QString, int>& counts() const { return counts_; }
    int sends() const { return sends_; }

private:
    void show(const PersonStatsWatch::State& state);

    QVBoxLayout* content_;
    std::map<QString, int> counts_;
    int sends_ = 0;
    PersonStatsWatch* watch_ = nullptr;
};

}  // namespace vrex::userProfile
