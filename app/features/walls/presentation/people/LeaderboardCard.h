#pragma once

#include "core/widgets/VrexCard.h"
#include "core/widgets/badges/AccessibleTapTarget.h"
#include "features/walls/domain/people/WallRanking.h"

#include <QString>

namespace vrex {

class PersonAvatar;
class RankBadge;
class StyledText;

namespace leaderboardCardMetrics {
inline constexpr int padding = 14;
inline constexpr int rankGap = 14;
inline constexpr double avatarRadius = 22;
inline constexpr double avatarTint = 0.10;
inline constexpr int avatarGap = 12;
inline constexpr int countGap = 12;
inline constexpr double sendsSize = 11;
inline constexpr int countWeight = 800;
// The card's height, and the room around it where its shadow shows.
inline constexpr int height = 2 * padding + int(2 * avatarRadius);
inline constexpr int shadowRoom = 4;
}  // namespace leaderboardCardMetrics

// The climber's name as a link: the medium title style in the accent, underlined, on one line cut
// with an ellipsis.
class LeaderboardNameLink : public AccessibleTapTarget {
    Q_OBJECT
public:
    explicit LeaderboardNameLink(QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    void setText(const QString& text);
    // The text as drawn at the present width.
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// One climber of a wall's leaderboard: the rank badge, the avatar, the name, and the count of sends
// above "sends". The avatar and the name open the climber's profile (click, Enter or Space).
class LeaderboardCard : public VrexCard {
    Q_OBJECT
public:
    explicit LeaderboardCard(QWidget* parent = nullptr);

    void setEntry(const WallRankEntry& entry, int rank);
    const WallRankEntry& entry() const { return entry_; }

    RankBadge* rankBadge() const { return rank_; }
    PersonAvatar* avatar() const { return avatar_; }
    LeaderboardNameLink* nameLink() const { return name_; }
    StyledText* countText() const { return count_; }
    StyledText* sendsText() const { return sends_; }

private:
    void openProfile();

    WallRankEntry entry_;
    RankBadge* rank_ = nullptr;
    PersonAvatar* avatar_ = nullptr;
    LeaderboardNameLink* name_ = nullptr;
    StyledText* count_ = nullptr;
    StyledText* sends_ = nullptr;
};

}  // namespace vrex
