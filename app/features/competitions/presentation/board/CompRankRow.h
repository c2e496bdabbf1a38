#pragma once

// One climber of the ranking: the place (a medal for the first three), the avatar, the name ("(You)"
// after the viewer's own) with a flag once the climber finished, and tops, zones and the tries to
// them. The viewer's row is tinted and outlined in the accent. Painted in one pass; filled again as
// the list scrolls.
#include "features/competitions/domain/Leaderboard.h"

#include <QWidget>

namespace vrex {

class AvatarView;

namespace compRankRowMetrics {
inline constexpr int height = 60;
inline constexpr int gap = 8;
inline constexpr double radius = 14;
inline constexpr int padding = 12;
inline constexpr int placeWidth = 34;
inline constexpr double medalSize = 22;
inline constexpr double placeSize = 15;
inline constexpr int placeWeight = 800;
inline constexpr double avatarRadius = 17;
inline constexpr double initialSize = 14;
inline constexpr int avatarGap = 10;
inline constexpr double nameSize = 15;
inline constexpr int nameWeight = 600;
inline constexpr int flagSize = 15;
inline constexpr int flagGap = 6;
inline constexpr double ownTint = 0.10;
inline constexpr double ownBorder = 1.5;
inline constexpr double ownBorderOpacity = 0.55;
inline constexpr double borderWidth = 1;
}  // namespace compRankRowMetrics

// The letter of a climber's avatar: the first character of the trimmed name in upper case, "?" for
// a blank name.
QString rankInitialOf(const QString& name);

class CompRankRow : public QWidget {
    Q_OBJECT
public:
    explicit CompRankRow(QWidget* parent = nullptr);

    void setEntry(const LeaderboardEntry& entry, int rank, bool own);

    const LeaderboardEntry& entry() const { return entry_; }
    int rank() const { return rank_; }
    bool isOwn() const { return own_; }
    QString placeText() const;
    // The name as shown, with "(You)" for the viewer.
    QString nameText() const;
    AvatarView* avatar() const { return avatar_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    LeaderboardEntry entry_;
    int rank_ = 0;
    bool own_ = false;
    QString you_;
    AvatarView* avatar_;
};

}  // namespace vrex
