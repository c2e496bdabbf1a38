#pragma once

#include <QString>
#include <QWidget>

namespace vrex {

namespace rankBadgeMetrics {
inline constexpr int width = 36;
inline constexpr double medalSize = 28;
inline constexpr double numberSize = 16;
inline constexpr int numberWeight = 700;
}  // namespace rankBadgeMetrics

// A climber's place on a leaderboard: the gold, silver and bronze medals for the first three, else
// "#" and the place in the secondary text colour, centred in a 36 px wide box.
class RankBadge : public QWidget {
    Q_OBJECT
public:
    explicit RankBadge(int rank = 1, QWidget* parent = nullptr);

    int rank() const { return rank_; }
    void setRank(int rank);
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int rank_;
};

}  // namespace vrex
