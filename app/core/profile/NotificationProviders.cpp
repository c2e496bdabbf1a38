/*
 * Supplies the signed-in user's notifications as a live stream. The provider watches the user's id
 * and the content shield, builds a Firestore query from the id, and turns each snapshot into a
 * filtered list of items.
 */
#include "core/profile/NotificationProviders.h"

#include "core/account/AccountProviders.h"
#include "core/social/shield/ShieldProviders.h"
#include "platform/firestore/Firestore.h"

namespace vrex {

using providers::Ref;

const providers::StreamProvider<std::vector<AppNotificationItem>> userNotificationsProvider(
    "userNotificationsProvider", [](Ref& ref) -> Stream<std::vector<AppNotificationItem>> {
        const std::optional<QString> uid =
            ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) -> std::optional<QString> {
                // A missing user and an empty uid become the same nullopt, so an empty id never
                // reaches the collection path.
                if (!user || user->uid.isEmpty()) return std::nullopt;
                return user->uid;
            }));
        if (!uid) return Stream<std::vector<AppNotificationItem>>::value({});
        const ContentShield shield = ref.watch(contentShieldProvider);
        const firestore::Query query = firestore::Firestore::instance()
                                           .collection(QStringLiteral("users/%1/notifications").arg(*uid))
                                           .orderBy(QStringLiteral("createdAt"), true)
                                           .limit(kNotificationsShown);
        // The shield is captured by value because this function runs for later snapshots, after
        // the provider's builder has returned.
        return query.snapshots().map([shield](const firestore::QuerySnapshot& snapshot) {
            std::vector<AppNotificationItem> items;
            items.reserve(snapshot.size());
            for (const firestore::DocumentSnapshot& document : snapshot.docs()) {
                AppNotificationItem item = AppNotificationItem::fromDoc(document.id(), document.data());
                // Hidden senders are dropped after the query's limit has applied, so 100 documents
                // with 3 hidden ones give 97 items. Items without a sender stay.
                if (item.fromUid && shield.hidesUser(*item.fromUid)) continue;
                items.push_back(std::move(item));
            }
            return items;
        });
    });

}  // namespace vrex
