#pragma once

#include <QWidget>

#include <functional>

namespace vrex {

// Announces new friends while `host` lives: listens to friendNoticeProvider in the host's
// container and shows FriendsToast, over the view `overlayContext` gives (the host itself when
// none), for each notice isNewFriendNotice accepts. The notice found first after start is never
// announced. Returns the link; deleting it stops the announcements.
QObject* announceNewFriends(QWidget* host, std::function<QWidget*()> overlayContext = {});

}  // namespace vrex
