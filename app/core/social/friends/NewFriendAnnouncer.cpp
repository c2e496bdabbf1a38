/*
 * Turns accepted friend notices into banners by listening to the notice provider on the host's
 * behalf.
 */
#include "core/social/friends/NewFriendAnnouncer.h"

#include "core/social/friends/FriendProviders.h"
#include "core/social/friends/FriendsToast.h"
#include "platform/providers/WidgetRef.h"

#include <QPointer>

namespace vrex {

QObject* announceNewFriends(QWidget* host, std::function<QWidget*()> overlayContext)
{
    const QPointer<QWidget> guarded(host);
    return providers::listen(
        host, friendNoticeProvider,
        [guarded, overlayContext](const std::optional<providers::AsyncValue<std::optional<FriendNotice>>>& previous,
                                  const providers::AsyncValue<std::optional<FriendNotice>>& next) {
            // The QPointer turns null with the host, so a late notice is dropped.
            if (!guarded || !isNewFriendNotice(previous, next)) return;
            // Asked for at each notice, so the overlay may change between them; a null result
            // skips the banner.
            QWidget* context = overlayContext ? overlayContext() : guarded.data();
            if (!context) return;
            // Unwraps first the async value, then the optional inside it, which relies on the
            // check above.
            const FriendNotice& notice = **next.valueOrNull();
            FriendsToast::show(context, notice.name, notice.photoUrl);
        });
}

}  // namespace vrex
