/*
 * Maps notification kinds to what the screens show for them: icons, titles, hints and the grouping
 * in the settings. Two separate tables do the work. One is keyed by the stored type text and
 * serves the notification list; the other is indexed by NotifyKey and serves the settings, with
 * its texts read from the localizations passed in at each call. The groups decide which keys the
 * settings screen builds rows for, and in which order.
 */
#include "features/profile/presentation/NotificationLook.h"

#include "app/l10n/AppLocalizations.h"

namespace vrex {

namespace {

using notify::NotifyKey;

// Titles and hints are held as pointers to member functions, not as strings, so the table can be
// built once and still give the text of whichever localizations object the caller passes.
struct NotifyKeyLook {
    NotifyKey key;
    Glyph glyph;
    QString (l10n::AppLocalizations::*title)() const;
    QString (l10n::AppLocalizations::*hint)() const;
};

using L = l10n::AppLocalizations;

// The rows have to stand in the order of the enum's numeric values, starting at 0 without gaps,
// because the lookup goes by position and does not compare the `key` column. A kind inserted in
// the middle of the enum needs its row at the same place here, or the kinds after it show each
// other's icon and texts.
const NotifyKeyLook kNotifyKeyLooks[] = {
    {NotifyKey::myRouteSend, Glyph::checkCircle, &L::notifKeyMyRouteSend, &L::notifKeyMyRouteSendHint},
    {NotifyKey::myRouteFlash, Glyph::flash, &L::notifKeyMyRouteFlash, &L::notifKeyMyRouteFlashHint},
    {NotifyKey::myRouteFirstSend, Glyph::emojiEvents, &L::notifKeyMyRouteFirstSend, &L::notifKeyMyRouteFirstSendHint},
    {NotifyKey::myRouteSendMilestone, Glyph::militaryTech, &L::notifKeyMyRouteSendMilestone,
     &L::notifKeyMyRouteSendMilestoneHint},
    {NotifyKey::myRouteTryMilestone, Glyph::localFire, &L::notifKeyMyRouteTryMilestone, &L::notifKeyMyRouteTryMilestoneHint},
    {NotifyKey::myRouteComment, Glyph::chatBubble, &L::notifKeyMyRouteComment, &L::notifKeyMyRouteCommentHint},
    {NotifyKey::myRouteFavorite, Glyph::favorite, &L::notifKeyMyRouteFavorite, &L::notifKeyMyRouteFavoriteHint},
    {NotifyKey::coAuthorAdded, Glyph::handshake, &L::notifKeyCoAuthorAdded, &L::notifKeyCoAuthorAddedHint},
    {NotifyKey::mySendMilestone, Glyph::star, &L::notifKeyMySendMilestone, &L::notifKeyMySendMilestoneHint},
    {NotifyKey::commentReply, Glyph::forum, &L::notifKeyCommentReply, &L::notifKeyCommentReplyHint},
    {NotifyKey::newFollower, Glyph::personAdd, &L::notifKeyNewFollower, &L::notifKeyNewFollowerHint},
    {NotifyKey::friendFlash, Glyph::flash, &L::notifKeyFriendFlash, &L::notifKeyFriendFlashHint},
    {NotifyKey::friendHard, Glyph::fitnessCenter, &L::notifKeyFriendHard, &L::notifKeyFriendHardHint},
    {NotifyKey::followedNewRoute, Glyph::addRoad, &L::notifKeyFollowedNewRoute, &L::notifKeyFollowedNewRouteHint},
    {NotifyKey::followedInvite, Glyph::campaign, &L::notifKeyFollowedInvite, &L::notifKeyFollowedInviteHint},
    {NotifyKey::wallNewRoute, Glyph::pushPin, &L::notifKeyWallNewRoute, &L::notifKeyWallNewRouteHint},
    {NotifyKey::myWallNewRoute, Glyph::homeWork, &L::notifKeyMyWallNewRoute, &L::notifKeyMyWallNewRouteHint},
};

const NotifyKeyLook& notifyKeyLookOf(NotifyKey key)
{
    // A key with the value 2 reads the third row. There is no range check, so a key without a row
    // must not get here.
    return kNotifyKeyLooks[static_cast<std::size_t>(key)];
}

}  // namespace

Glyph notificationGlyph(const std::optional<QString>& type)
{
    namespace t = notify::type;
    // Kept apart from the settings table, and the icons may differ: wallNewRoute is addRoad here
    // and pushPin there. A change in one table does not reach the other.
    static const std::pair<const char*, Glyph> kTypeGlyphs[] = {
        {t::myRouteFlash, Glyph::flash},
        {t::myRouteFirstSend, Glyph::emojiEvents},
        {t::myRouteMilestone, Glyph::militaryTech},
        {t::mySendMilestone, Glyph::star},
        {t::myRouteSent, Glyph::checkCircle},
        {t::friendSent, Glyph::groups},
        {t::wallNewRoute, Glyph::addRoad},
        {t::followedNewRoute, Glyph::addRoad},
        {t::myWallNewRoute, Glyph::homeWork},
        {t::myRouteTryMilestone, Glyph::localFire},
        {t::myRouteComment, Glyph::chatBubble},
        {t::commentReply, Glyph::forum},
        {t::myRouteFavorite, Glyph::favorite},
        {t::coAuthorAdded, Glyph::handshake},
        {t::compCoAuthorAdded, Glyph::emojiEvents},
        {t::compSpectatorAdded, Glyph::visibility},
        {t::newFollower, Glyph::personAdd},
        {t::followedInvite, Glyph::campaign},
    };
    if (type) {
        for (const auto& [name, glyph] : kTypeGlyphs) {
            // The whole text has to match, including its case.
            if (*type == QLatin1String(name)) return glyph;
        }
    }
    return Glyph::notificationsActive;
}

Glyph notifyKeyGlyph(NotifyKey key)
{
    return notifyKeyLookOf(key).glyph;
}

QString notifyKeyTitle(const l10n::AppLocalizations& l, NotifyKey key)
{
    return (l.*notifyKeyLookOf(key).title)();
}

QString notifyKeyHint(const l10n::AppLocalizations& l, NotifyKey key)
{
    return (l.*notifyKeyLookOf(key).hint)();
}

std::vector<NotifyGroup> notifyGroups()
{
    return {NotifyGroup::myRoutes, NotifyGroup::myClimbing, NotifyGroup::people, NotifyGroup::walls};
}

// A key left out of these lists gets no row on the settings screen, even if the look table has one
// for it.
std::vector<NotifyKey> notifyKeysOf(NotifyGroup group)
{
    switch (group) {
    case NotifyGroup::myRoutes:
        return {NotifyKey::myRouteSend,          NotifyKey::myRouteFlash,        NotifyKey::myRouteFirstSend,
                NotifyKey::myRouteSendMilestone, NotifyKey::myRouteTryMilestone, NotifyKey::myRouteComment,
                NotifyKey::myRouteFavorite,      NotifyKey::coAuthorAdded};
    case NotifyGroup::myClimbing:
        return {NotifyKey::mySendMilestone, NotifyKey::commentReply};
    case NotifyGroup::people:
        return {NotifyKey::newFollower, NotifyKey::friendFlash, NotifyKey::friendHard, NotifyKey::followedNewRoute,
                NotifyKey::followedInvite};
    case NotifyGroup::walls:
        return {NotifyKey::wallNewRoute, NotifyKey::myWallNewRoute};
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

QString notifyGroupTitle(const l10n::AppLocalizations& l, NotifyGroup group)
{
    switch (group) {
    case NotifyGroup::myRoutes: return l.notifGroupMyRoutes();
    case NotifyGroup::myClimbing: return l.notifGroupMyClimbing();
    case NotifyGroup::people: return l.notifGroupPeople();
    case NotifyGroup::walls: return l.notifGroupWalls();
    }
    return {};
}

}  // namespace vrex
