#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

// One table of the notification kinds for the two sides that must agree on it: the settings screen
// shows and stores the switches by these names, the backend's writer honours them by the same
// defaults.
namespace vrex::notify {

// The kinds, in the order the settings list them.
enum class NotifyKey {
    myRouteSend,
    myRouteFlash,
    myRouteFirstSend,
    myRouteSendMilestone,
    myRouteTryMilestone,
    myRouteComment,
    myRouteFavorite,
    coAuthorAdded,
    mySendMilestone,
    commentReply,
    newFollower,
    friendFlash,
    friendHard,
    followedNewRoute,
    followedInvite,
    wallNewRoute,
    myWallNewRoute,
};

inline constexpr std::size_t kNotifyKeyCount = 17;

struct NotifyKindFacts {
    NotifyKey key;
    const char* name;  // the stored name in userPrefs/{uid}.notify and .push
    bool defaultOn;    // in the list under the bell when the user set nothing
    bool pushDefault;  // among the recommended push kinds
};

// Every kind in its order.
const std::array<NotifyKindFacts, kNotifyKeyCount>& notifyKinds();
const NotifyKindFacts& factsOf(NotifyKey key);
QString notifyKeyName(NotifyKey key);
// The kind stored under this name; none for any other text.
std::optional<NotifyKey> notifyKeyNamed(QStringView name);
// The name of the master push switch in userPrefs/{uid}.push.
inline constexpr const char* kPushAllName = "all";

// Whether the kind is on for a user whose stored switch is `stored` (none: never set).
inline bool notifyInAppOn(NotifyKey key, std::optional<bool> stored)
{
    return stored.value_or(factsOf(key).defaultOn);
}

// The stored notification types (users/{uid}/notifications, `type`).
namespace type {
inline constexpr const char* myRouteSent = "my_route_sent";
inline constexpr const char* myRouteFlash = "my_route_flash";
inline constexpr const char* myRouteFirstSend = "my_route_first_send";
inline constexpr const char* myRouteMilestone = "my_route_milestone";
inline constexpr const char* myRouteTryMilestone = "my_route_try_milestone";
inline constexpr const char* myRouteComment = "my_route_comment";
inline constexpr const char* myRouteFavorite = "my_route_favorite";
inline constexpr const char* coAuthorAdded = "coauthor_added";
inline constexpr const char* compCoAuthorAdded = "comp_coauthor_added";
inline constexpr const char* compSpectatorAdded = "comp_spectator_added";
inline constexpr const char* mySendMilestone = "my_send_milestone";
inline constexpr const char* commentReply = "comment_reply";
inline constexpr const char* newFollower = "new_follower";
inline constexpr const char* friendSent = "friend_sent";
inline constexpr const char* followedNewRoute = "followed_new_route";
inline constexpr const char* followedInvite = "followed_invite";
inline constexpr const char* wallNewRoute = "wall_new_route";
inline constexpr const char* myWallNewRoute = "my_wall_new_route";
}  // namespace type

// The kind whose switch governs a notification of this type with these attempts (a friend's send
// is a flash with 0 and a hard-fought send otherwise); none for the competition invitations, which
// have no switch, and for unknown types.
std::optional<NotifyKey> notifyKeyOfType(QStringView type, std::optional<std::int64_t> attempts = std::nullopt);

// Whether an id may become part of an in-app link of a notification ("/walls/<id>/route/<id>" …):
// a safe id of platform/links (1 to 128 ASCII letters, digits, "_" or "-"), so a stored notification can never point the app at
// another path.
bool isNotificationLinkId(const QString& id);

}  // namespace vrex::notify
