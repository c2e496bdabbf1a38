#pragma once

// Stand-ins for the views of subsystems not built yet that the public profile shows: each carries
// the name and shape its subsystem gives it and shows the least that its parameters ask, with no
// data of its own. Each subsystem's issue replaces its stand-in here with the real view (and
// deletes it from this file): the profile header, the contacts section, the sent and created lists
// with their rows, the per-grade chart (profile, ascents); the user's meetups (meetups).
#include "core/account/AppUser.h"
#include "core/account/UserRole.h"
#include "core/ascents/RouteStat.h"
#include "core/router/StandInProviders.h"
#include "core/widgets/VrexCard.h"
#include "platform/firestore/Snapshots.h"

#include <QDateTime>
#include <QMargins>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vrex {

class PersonAvatar;
class StyledText;

namespace profileHeroMetrics {
inline constexpr double avatarRadius = 44;
inline constexpr double avatarInitialSize = 32;
inline constexpr double badgeSize = 26;
inline constexpr int nameGap = 12;
inline constexpr int nameWeight = 800;
inline constexpr int lineGap = 4;
inline constexpr int tilesGap = 16;
inline constexpr int tileSpacing = 8;
inline const QMargins tilePadding(8, 12, 8, 12);
inline constexpr double tileRadius = 16;
inline constexpr int tileValueWeight = 800;
inline constexpr double tileLabelSize = 12;
inline constexpr int actionGap = 12;
}  // namespace profileHeroMetrics

// Profile (stand-in): the header of a profile: avatar with the supporter badge, name, member-since
// date, bio and the stat tiles (sends only with a count; followers and following always, "–"
// without a count), each running its action; the action view below. The role chip of organisers
// and administrators and the badge ring are the real header's.
class ProfileHero : public QWidget {
    Q_OBJECT
public:
    ProfileHero(AppUser user, UserRole role, std::optional<int> sends, std::optional<int> followers,
                std::optional<int> following, std::function<void()> onFollowers, std::function<void()> onSends,
                std::function<void()> onFollowing, QWidget* action, QWidget* parent = nullptr);

    void setUser(const AppUser& user);
    void setSends(std::optional<int> sends);
    void setFollowers(std::optional<int> followers);
    void setFollowing(std::optional<int> following);

    // The tiles (the sends tile is hidden without a count).
    VrexCard* sendsTile() const { return sendsTile_; }
    VrexCard* followersTile() const { return followersTile_; }
    VrexCard* followingTile() const { return followingTile_; }
    QString tileValue(const VrexCard* tile) const;

private:
    void relabel();

    AppUser user_;
    PersonAvatar* avatar_;
    StyledText* name_;
    StyledText* joined_;
    StyledText* bio_;
    VrexCard* sendsTile_;
    VrexCard* followersTile_;
    VrexCard* followingTile_;
    std::optional<int> sends_;
    std::optional<int> followers_;
    std::optional<int> following_;
};

// Profile (stand-in): one contact of a profile, by its kind's stored name ("instagram", "telegram",
// "facebook", "website", "phone", "other", "climbSite").
struct ProfileContact {
    QString kind;
    QString value;
    int slot = 0;

    // The user's contacts in the order instagram, telegram, facebook, website, phone, other (each
    // when not blank), then one climbSite contact per climbing-site link.
    static std::vector<ProfileContact> of(const AppUser& user);
    // The display text: a phone number without "tel:", "@" and the handle for the social kinds, the
    // host of a web link, else the value.
    QString label() const;

    bool operator==(const ProfileContact&) const = default;
};

// Profile (stand-in): the contacts as rows of their display texts. (The real section's badges and
// opening the links are the profile's.)
class ProfileContactsSection : public QWidget {
    Q_OBJECT
public:
    explicit ProfileContactsSection(std::vector<ProfileContact> contacts, QWidget* parent = nullptr);
};

// Profile (stand-in): a section heading.
class ProfileSectionTitle : public QWidget {
    Q_OBJECT
public:
    explicit ProfileSectionTitle(QString text, QWidget* parent = nullptr);
};

// Meetups (stand-in): the user's meetups the signed-in user may see; no meetups exist yet, so it
// shows nothing (zero size).
class UserMeetupsSection : public QWidget {
    Q_OBJECT
public:
    explicit UserMeetupsSection(QString userId, QWidget* parent = nullptr);
};

namespace gradeFrequencyMetrics {
inline constexpr int rowHeight = 22;
inline constexpr int rowGap = 6;
inline constexpr int labelWidth = 56;
inline constexpr int countWidth = 32;
inline constexpr double barRadius = 4;
inline constexpr double minBar = 3;
}  // namespace gradeFrequencyMetrics

// Profile (stand-in): horizontal bars of the sends per grade bucket in the user's scale ("?"
// skipped), easiest first, scaled to the largest.
class GradeFrequencyChart : public QWidget {
    Q_OBJECT
public:
    explicit GradeFrequencyChart(std::map<QString, int> counts, QWidget* parent = nullptr);

    // The buckets as shown now: (bucket label, sends), in order.
    std::vector<std::pair<QString, int>> buckets() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::map<QString, int> counts_;
};

namespace sentRouteItemMetrics {
inline const QMargins padding(12, 12, 12, 12);
inline const QMargins margin(0, 0, 0, 10);
inline constexpr int gradeWeight = 800;
}  // namespace sentRouteItemMetrics

// Profile (stand-in): the user's sends as a scrolling list of the rows the builder makes, in the
// given order, inside the outer spacing. (Sorting and filtering are the real list's.)
class FilteredSentList : public QWidget {
    Q_OBJECT
public:
    using ItemBuilder = std::function<QWidget*(const RouteStat& record, const std::vector<RouteStat>& all)>;
    FilteredSentList(std::vector<RouteStat> records, QMargins spacing, ItemBuilder builder, QWidget* parent = nullptr);
};

// Profile (stand-in): one sent route: name, grade and the attempts ("⚡" for a flash, "n×" with a
// real count); hidden when the content shield hides its route.
class SentRouteListItem : public VrexCard {
    Q_OBJECT
public:
    SentRouteListItem(RouteStat record, std::vector<RouteStat> list, QWidget* parent = nullptr);

    const RouteStat& record() const { return record_; }

private:
    RouteStat record_;
};

// Profile (stand-in): the created routes as a scrolling list of the items the builder makes, in the
// given order, inside the outer spacing. (Sorting and filtering are the real list's.)
class FilteredCreatedList : public QWidget {
    Q_OBJECT
public:
    using ItemBuilder = std::function<QWidget*(const firestore::DocumentSnapshot& route,
                                               const std::vector<firestore::DocumentSnapshot>& all)>;
    FilteredCreatedList(std::vector<firestore::DocumentSnapshot> routes, QMargins spacing, ItemBuilder builder,
                        QWidget* parent = nullptr);
};

}  // namespace vrex
