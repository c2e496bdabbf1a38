#pragma once

#include "core/account/AppUser.h"
#include "core/account/UserRole.h"
#include "core/profile/ProfileHeroFacts.h"
#include "core/widgets/KeyTapDetector.h"

#include <QImage>
#include <QMargins>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace vrex {

class AvatarView;
class BadgeRingWidget;
class StyledText;
class WrapRow;

namespace profileHeroMetrics {
inline const QMargins padding(20, 20, 20, 20);
// Room for the card's shadow below it.
inline const QMargins shadowRoom(0, 0, 0, 12);
inline constexpr double radius = 24;
inline constexpr double darkBorderOpacity = 0.18;
inline constexpr double lightBorderOpacity = 0.10;
inline constexpr int avatarSize = 84;
inline constexpr double ringWidth = 3;
inline constexpr double initialSize = 31.92;
inline constexpr double initialTint = 0.10;
inline constexpr int photoDecodeWidth = 252;
inline constexpr double badgeSize = 20;
inline constexpr int columnGap = 16;
inline constexpr double nameSize = 22;
inline constexpr int nameWeight = 800;
inline constexpr double nameSpacing = -0.3;
inline constexpr int lineGap = 4;
inline constexpr double subtitleSize = 13;
inline constexpr int chipsGap = 10;
inline constexpr int chipSpacing = 6;
inline constexpr int bioGap = 16;
inline constexpr double bioSize = 14;
inline constexpr double bioLineHeight = 1.45;
inline constexpr double bioOpacity = 0.9;
inline constexpr int statsGap = 16;
inline constexpr int bottomGap = 16;
}  // namespace profileHeroMetrics

namespace heroChipMetrics {
inline const QMargins padding(10, 5, 10, 5);
inline constexpr double fillOpacity = 0.12;
inline constexpr int iconSize = 13;
inline constexpr double badgeSize = 16;
inline constexpr double tierBadgeSize = 14;
inline constexpr int gap = 4;
inline constexpr double labelSize = 12;
inline constexpr int labelWeight = 700;
}  // namespace heroChipMetrics

namespace heroStatMetrics {
inline const QMargins padding(4, 8, 4, 8);
inline constexpr double radius = 12;
inline constexpr double countSize = 20;
inline constexpr int countWeight = 800;
inline constexpr double labelSize = 12;
}  // namespace heroStatMetrics

// One number of the header: the count (or "–") over its label; the whole cell runs its action.
class ProfileHeroStat : public KeyTapDetector {
    Q_OBJECT
public:
    ProfileHeroStat(std::function<void()> onTap, QWidget* parent = nullptr);

    void setCount(std::optional<int> count, const QString& label);
    QString countText() const;
    QString label() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledText* count_;
    StyledText* label_;
};

// A profile's header card: the avatar in its badge ring beside the name, the subtitle (or the
// month the user joined) and the chips of the role, the product and heart badges and the support
// tier; the bio; the sends (only with a count), followers and following, each running its action;
// the bottom view below.
class ProfileHero : public QWidget {
    Q_OBJECT
public:
    ProfileHero(AppUser user, UserRole role, std::optional<int> sends, std::optional<int> followers,
                std::optional<int> following, std::function<void()> onFollowers, std::function<void()> onSends,
                std::function<void()> onFollowing, std::optional<QString> subtitle, QWidget* bottom,
                QWidget* parent = nullptr);

    void setUser(const AppUser& user);
    void setRole(UserRole role);
    void setSubtitle(std::optional<QString> subtitle);
    void setSends(std::optional<int> sends);
    void setFollowers(std::optional<int> followers);
    void setFollowing(std::optional<int> following);

    QString nameText() const;
    QString subtitleText() const;
    // Empty while the bio is hidden.
    QString bioText() const;
    const std::vector<ProfileHeroChip>& chips() const { return chips_; }
    QStringList chipLabels() const;
    AvatarView* avatar() const { return avatar_; }
    BadgeRingWidget* badgeRing() const { return ring_; }
    // The statistics (the sends cell is hidden without a count).
    ProfileHeroStat* sendsStat() const { return sendsStat_; }
    ProfileHeroStat* followersStat() const { return followersStat_; }
    ProfileHeroStat* followingStat() const { return followingStat_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relabel();
    // The chips' lines at the width they have (the layouts above do not ask for it).
    void fitChips();
    void rebuildRing();
    void rebuildChips();

    AppUser user_;
    UserRole role_;
    std::optional<QString> subtitle_;
    std::optional<int> sends_;
    std::optional<int> followers_;
    std::optional<int> following_;
    QStringList badgeIds_;
    std::vector<ProfileHeroChip> chips_;
    QHBoxLayout* top_;
    AvatarView* avatar_ = nullptr;
    BadgeRingWidget* ring_ = nullptr;
    StyledText* name_;
    StyledText* subtitleText_;
    QWidget* chipsHolder_;
    WrapRow* chipRow_ = nullptr;
    StyledText* bio_;
    ProfileHeroStat* sendsStat_;
    ProfileHeroStat* followersStat_;
    ProfileHeroStat* followingStat_;
    QImage shadowCache_;
    QSize shadowSize_;
};

}  // namespace vrex
