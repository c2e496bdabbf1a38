/*
 * Computes what the home page shows purely from the arguments, without keeping state, so the
 * caller passes in the current time and the loaded lists. Functions returning an optional use none
 * for "nothing to show", which differs from numbers that are zero.
 */
#include "features/home/domain/screen/HomeScreenRules.h"

#include <algorithm>

namespace vrex {

QString homeGreetingName(const std::optional<AppUser>& user, const std::optional<AppUser>& stored,
                         const QString& climber)
{
    if (stored) {
        // Empty sections are skipped, so "  Anna   Maria" gives "Anna" and a blank name gives an
        // empty word, which falls through to the user.
        const QString word = stored->displayName.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (!word.isEmpty()) return word;
    }
    if (user) {
        const QString first = user->firstName().trimmed();
        if (!first.isEmpty()) return first;
    }
    return climber;
}

std::optional<HomeCompactNumbers> homeCompactNumbers(const std::optional<std::vector<RouteStat>>& records,
                                                     const std::vector<RouteStat>& sends)
{
    // None means there is no value yet, unlike an empty list, so sends alone are not enough to
    // show numbers.
    if (!records) return std::nullopt;
    if (records->empty() && sends.empty()) return std::nullopt;
    HomeCompactNumbers numbers;
    numbers.sends = static_cast<int>(sends.size());
    for (const RouteStat& record : *records) {
        // A negative count adds 0, so it cannot lower the sum.
        if (!record.triesUnknown) numbers.attempts += static_cast<int>(std::max<std::int64_t>(0, record.attempts));
    }
    numbers.flashes = static_cast<int>(std::count_if(sends.begin(), sends.end(), [](const RouteStat& send) { return send.attempts == 0; }));
    return numbers;
}

std::optional<HomeWeekNumbers> homeWeekNumbers(const std::vector<RouteStat>& sends, const QDateTime& now)
{
    const QDateTime since = now.addSecs(-homeWeekSeconds);
    HomeWeekNumbers numbers;
    for (const RouteStat& send : sends) {
        // The send time is tested for presence before it is read. "<=" leaves out a send made
        // exactly 604800 seconds ago.
        if (!send.sentAt || !send.sentAt->isValid() || *send.sentAt <= since) continue;
        ++numbers.sends;
        if (send.attempts == 0) ++numbers.flashes;
    }
    if (numbers.sends == 0) return std::nullopt;
    return numbers;
}

int homeUnreadCount(const std::vector<AppNotificationItem>& items)
{
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](const AppNotificationItem& item) { return !item.read; }));
}

QString homeBellBadgeText(int unread)
{
    if (unread <= 0) return QString();
    // 99 still shows as "99", and 100 becomes "99+".
    if (unread >= 100) return QStringLiteral("99+");
    return QString::number(unread);
}

std::array<bool, homeStartStepCount> homeStartStepsDone(const HomeStartSources& sources)
{
    // The positions follow HomeStartStep, so a new or moved step must change the enum, the count
    // and this list together.
    return {sources.hasPinnedWall, sources.hasAscentRecord, sources.routeCount >= 1 || sources.generatorTried};
}

int homeStartDoneCount(const std::array<bool, homeStartStepCount>& done)
{
    return static_cast<int>(std::count(done.begin(), done.end(), true));
}

QString homeStartHiddenKey(const QString& uid)
{
    // The uid is part of the key, so closing the card for one account leaves it open for another
    // on the same device.
    return QStringLiteral("home_start_hidden_") + uid;
}

}  // namespace vrex
