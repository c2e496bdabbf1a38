/*
 * Picks the catalogue sentence for a notification by its type. The texts that several sentences
 * share are trimmed and put together first, then the chain of types chooses a message. A branch
 * returns only if the values it needs are there; otherwise control drops out of the chain to the
 * nullopt at the end, just as for an unknown type.
 */
#include "features/profile/domain/NotificationText.h"

#include "app/l10n/AppLocalizations.h"
#include "core/grade/GradeFormat.h"
#include "platform/notify/NotifyKinds.h"

namespace vrex {

namespace {

namespace type = notify::type;

// A missing text and a blank one both come out empty, so a single isEmpty test covers the two.
QString notificationTrimmed(const std::optional<QString>& text)
{
    return text ? text->trimmed() : QString();
}

}  // namespace

std::optional<QString> localizedNotificationText(const l10n::AppLocalizations& l, const AppNotificationItem& item,
                                                 GradeScale scale)
{
    if (!item.type) return std::nullopt;
    const QString& kind = *item.type;
    const QString name = notificationTrimmed(item.fromName);
    QString route = notificationTrimmed(item.routeName);
    // The constant holds a letter outside ASCII, so it must be decoded as UTF-8 or the comparison
    // would not match.
    if (route.isEmpty() || route == QString::fromUtf8(kUnknownRouteName)) route = l.routeFallbackName();
    const QString grade = GradeFormat::label(notificationTrimmed(item.grade), scale);
    // Route "Alfa" with the label "6A" on the wall "Garage" gives "Alfa 6A · Garage"; without a
    // grade it is "Alfa · Garage". The variable route itself stays bare for the sentences that
    // name only the route.
    QString routeLine = grade.isEmpty() ? route : route + QLatin1Char(' ') + grade;
    const QString wall = notificationTrimmed(item.wallName);
    if (!wall.isEmpty()) routeLine += QStringLiteral(" · ") + wall;
    const bool named = !name.isEmpty();
    const QString excerpt = notificationTrimmed(item.excerpt);
    const auto is = [&kind](const char* name) { return kind == QLatin1String(name); };

    if (is(type::wallNewRoute) || is(type::followedNewRoute)) {
        if (named) return l.notifNewRoute(name, routeLine);
    } else if (is(type::myRouteFirstSend)) {
        if (named) return l.notifFirstSend(name, route);
    } else if (is(type::myRouteFlash)) {
        if (named) return l.notifFlash(name, route);
    } else if (is(type::myRouteSent)) {
        // This tests that a number is present, not its value, so 0 attempts still gives a
        // sentence.
        if (named && item.attempts) return l.notifSent(name, route, l.notifAfterAttempts(*item.attempts));
    } else if (is(type::myRouteMilestone)) {
        // The milestone sentences name no person, so they need the count but not the sender's
        // name.
        if (item.count) return l.notifRouteMilestone(route, *item.count);
    } else if (is(type::friendSent)) {
        if (named && item.attempts) {
            // 0 attempts is worded as a flash; with 3 the sentence takes the phrase for 3
            // attempts.
            if (*item.attempts == 0) return l.notifFriendFlash(name, routeLine);
            return l.notifFriendHard(name, routeLine, l.notifAfterAttempts(*item.attempts));
        }
    } else if (is(type::mySendMilestone)) {
        if (item.count) return l.notifMySendMilestone(*item.count);
    } else if (is(type::myWallNewRoute)) {
        if (named) return l.notifMyWallRoute(name, routeLine);
    } else if (is(type::myRouteTryMilestone)) {
        if (item.count) return l.notifTryMilestone(*item.count, route);
    } else if (is(type::myRouteComment)) {
        if (named) return l.notifComment(name, route, excerpt);
    } else if (is(type::commentReply)) {
        if (named) return l.notifCommentReply(name, route, excerpt);
    } else if (is(type::myRouteFavorite)) {
        if (named) return l.notifFavorite(name, route);
    } else if (is(type::coAuthorAdded)) {
        if (named) return l.notifCoAuthor(name, routeLine);
    } else if (is(type::compCoAuthorAdded) || is(type::compSpectatorAdded)) {
        if (named) {
            // Only a missing competition name is replaced by the untitled label.
            const QString competition = item.compName.value_or(l.compDraftUntitled());
            return is(type::compCoAuthorAdded) ? l.notifCompCoAuthor(name, competition)
                                               : l.notifCompSpectator(name, competition);
        }
    } else if (is(type::newFollower)) {
        if (named) return l.notifNewFollower(name);
    } else if (is(type::followedInvite)) {
        if (named) {
            const QString place = notificationTrimmed(item.place);
            // The place is optional: without it the invitation has its own sentence and does not
            // fall back to nullopt.
            return place.isEmpty() ? l.notifInviteNoPlace(name) : l.notifInvite(name, place);
        }
    }
    return std::nullopt;
}

}  // namespace vrex
