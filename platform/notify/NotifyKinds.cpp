/*
 * Answers questions about notification kinds from one constant table: a kind's facts, its stored
 * name and the way back from name to kind. A second table leads from a stored notification's type
 * to the kind, with a friend's send decided apart because it depends on the attempts. Both text
 * lookups are exact and case-sensitive and give an empty optional for unknown text, which callers
 * must handle.
 */
#include "platform/notify/NotifyKinds.h"

#include "platform/links/RouteLinks.h"

namespace vrex::notify {

namespace {

// Rows must stand in the order of the NotifyKey enumerators, because factsOf() uses the key's
// number as index; a misplaced row would lend its name and defaults to another kind. A new kind
// needs an enumerator, a row at the same place and a higher kNotifyKeyCount. With too few rows
// this still compiles, and the rest have a null name.
constexpr std::array<NotifyKindFacts, kNotifyKeyCount> kNotifyKindTable{{
    {NotifyKey::myRouteSend, "myRouteSend", true, true},
    {NotifyKey::myRouteFlash, "myRouteFlash", true, true},
    {NotifyKey::myRouteFirstSend, "myRouteFirstSend", true, true},
    {NotifyKey::myRouteSendMilestone, "myRouteSendMilestone", true, false},
    {NotifyKey::myRouteTryMilestone, "myRouteTryMilestone", true, false},
    {NotifyKey::myRouteComment, "myRouteComment", true, false},
    {NotifyKey::myRouteFavorite, "myRouteFavorite", false, false},
    {NotifyKey::coAuthorAdded, "coAuthorAdded", true, false},
    {NotifyKey::mySendMilestone, "mySendMilestone", false, false},
    {NotifyKey::commentReply, "commentReply", false, false},
    {NotifyKey::newFollower, "newFollower", false, true},
    {NotifyKey::friendFlash, "friendFlash", false, false},
    {NotifyKey::friendHard, "friendHard", false, false},
    {NotifyKey::followedNewRoute, "followedNewRoute", false, false},
    {NotifyKey::followedInvite, "followedInvite", false, false},
    {NotifyKey::wallNewRoute, "wallNewRoute", false, false},
    {NotifyKey::myWallNewRoute, "myWallNewRoute", false, false},
}};

}  // namespace

const std::array<NotifyKindFacts, kNotifyKeyCount>& notifyKinds()
{
    return kNotifyKindTable;
}

// The key must be a declared enumerator, as its number is the index: coAuthorAdded is 7 and reads
// the eighth row.
const NotifyKindFacts& factsOf(NotifyKey key)
{
    return kNotifyKindTable[static_cast<std::size_t>(key)];
}

QString notifyKeyName(NotifyKey key)
{
    return QString::fromLatin1(factsOf(key).name);
}

// The master push switch's name, "all", has no row and so gives none.
std::optional<NotifyKey> notifyKeyNamed(QStringView name)
{
    for (const NotifyKindFacts& facts : kNotifyKindTable) {
        if (name == QLatin1String(facts.name)) return facts.key;
    }
    return std::nullopt;
}

std::optional<NotifyKey> notifyKeyOfType(QStringView type, std::optional<std::int64_t> attempts)
{
    // Types cannot be derived from the stored names: "my_route_milestone", for one, belongs to
    // myRouteSendMilestone.
    static const std::pair<const char*, NotifyKey> kTypeKinds[] = {
        {type::myRouteSent, NotifyKey::myRouteSend},
        {type::myRouteFlash, NotifyKey::myRouteFlash},
        {type::myRouteFirstSend, NotifyKey::myRouteFirstSend},
        {type::myRouteMilestone, NotifyKey::myRouteSendMilestone},
        {type::myRouteTryMilestone, NotifyKey::myRouteTryMilestone},
        {type::myRouteComment, NotifyKey::myRouteComment},
        {type::myRouteFavorite, NotifyKey::myRouteFavorite},
        {type::coAuthorAdded, NotifyKey::coAuthorAdded},
        {type::mySendMilestone, NotifyKey::mySendMilestone},
        {type::commentReply, NotifyKey::commentReply},
        {type::newFollower, NotifyKey::newFollower},
        {type::followedNewRoute, NotifyKey::followedNewRoute},
        {type::followedInvite, NotifyKey::followedInvite},
        {type::wallNewRoute, NotifyKey::wallNewRoute},
        {type::myWallNewRoute, NotifyKey::myWallNewRoute},
    };
    // One type covers two kinds, so it has no row above. Missing attempts count as 0 and give
    // friendFlash; 3 attempts give friendHard.
    if (type == QLatin1String(type::friendSent))
        return attempts.value_or(0) == 0 ? NotifyKey::friendFlash : NotifyKey::friendHard;
    for (const auto& [name, key] : kTypeKinds) {
        if (type == QLatin1String(name)) return key;
    }
    return std::nullopt;
}

// Delegates to the links rule so that both accept the same ids; an empty id or one with a slash is
// refused.
bool isNotificationLinkId(const QString& id)
{
    return links::isSafeId(id);
}

}  // namespace vrex::notify
