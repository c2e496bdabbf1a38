/*
 * Provides a live list of the current user's photo document ids for one outdoor place. It watches
 * the user's uid, queries the photo collection by place and uid, and reduces each snapshot to its
 * document ids. A change of uid restarts the query for the new user.
 */
#include "core/walls/outdoor_photos/MyOutdoorPhotos.h"

#include "core/account/AccountProviders.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/Snapshots.h"

namespace vrex {

const providers::StreamProviderFamily<QStringList, OutdoorPhotoPlace> myOutdoorPhotosProvider(
    "myOutdoorPhotosProvider", providers::AutoDispose,
    [](providers::Ref& ref, const OutdoorPhotoPlace& place) -> Stream<QStringList> {
        // Only the uid matters: other changes of the user record do not restart the query.
        const std::optional<QString> uid =
            ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) -> std::optional<QString> {
                if (!user) return std::nullopt;
                return user->uid;
            }));
        // Signed out, the stream still delivers a value, so watchers see a finished empty list
        // instead of waiting.
        if (!uid) return Stream<QStringList>::value(QStringList());
        // Both conditions must hold, so other users' photos of the same place are left out.
        const firestore::Query mine = firestore::Firestore::instance()
                                          .collection(QStringLiteral("outdoorPhotos"))
                                          .where(firestore::FieldPath(QStringLiteral("target")),
                                                 firestore::FilterOperator::Equal, place.target())
                                          .where(firestore::FieldPath(QStringLiteral("uid")),
                                                 firestore::FilterOperator::Equal, *uid);
        return mine.snapshots().map([](const firestore::QuerySnapshot& snapshot) {
            QStringList ids;
            ids.reserve(static_cast<qsizetype>(snapshot.docs().size()));
            // Photo contents are not passed on, just the ids.
            for (const firestore::DocumentSnapshot& document : snapshot.docs()) ids.append(document.id());
            return ids;
        });
    });

}  // namespace vrex
