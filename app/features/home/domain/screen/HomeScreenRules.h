#pragma once

// The home page's own rules, without widgets: the greeting's name, the compact numbers, the week
// line, the bell's badge and the first steps' progress.
#include "core/account/AppUser.h"
#include "core/ascents/RouteStat.h"
#include "core/profile/AppNotificationItem.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vrex {

// The name after "Hey, ": the first word of the stored record's display name; without a stored
// record (or a blank name there) the signed-in user's first name; signed out, or still no name,
// `climber` (the catalogue's "Climber").
QString homeGreetingName(const std::optional<AppUser>& user, const std::optional<AppUser>& stored,
                         const QString& climber);

// The three numbers of the compact statistics.
struct HomeCompactNumbers {
    int sends = 0;
    int attempts = 0;  // over every record whose try count is real
    int flashes = 0;   // sends with 0 attempts
    bool operator==(const HomeCompactNumbers&) const = default;
};

// The numbers, or none while the records have no value yet (`records` none) or when both lists
// are empty.
std::optional<HomeCompactNumbers> homeCompactNumbers(const std::optional<std::vector<RouteStat>>& records,
                                                     const std::vector<RouteStat>& sends);

// This week's sends: how many were sent after now minus 7 days, and how many of them were flashes.
struct HomeWeekNumbers {
    int sends = 0;
    int flashes = 0;
    bool operator==(const HomeWeekNumbers&) const = default;
};
inline constexpr qint64 homeWeekSeconds = 604800;

// None when no send lies in the week (a send exactly 7 days old does not, one without a send time
// never does).
std::optional<HomeWeekNumbers> homeWeekNumbers(const std::vector<RouteStat>& sends, const QDateTime& now);

// How many of the notifications are unread.
int homeUnreadCount(const std::vector<AppNotificationItem>& items);
// The bell's badge: nothing for 0 (or less), the number up to 99, "99+" from 100.
QString homeBellBadgeText(int unread);

// The first steps of the getting-started card, in the card's order.
enum class HomeStartStep { pinWall, firstTry, firstRoute };
inline constexpr int homeStartStepCount = 3;

struct HomeStartSources {
    bool hasPinnedWall = false;
    bool hasAscentRecord = false;
    int routeCount = 0;
    bool generatorTried = false;  // counts only while the user has created no route
};

// Which steps are done, in the card's order.
std::array<bool, homeStartStepCount> homeStartStepsDone(const HomeStartSources& sources);
int homeStartDoneCount(const std::array<bool, homeStartStepCount>& done);

// The preference that keeps the getting-started card closed for one user.
QString homeStartHiddenKey(const QString& uid);

}  // namespace vrex
