/*
 * Maps each snapshot of a user's role document through roleOf and falls back to climber wherever
 * no role can be read, so callers of watchRole need no error path of their own.
 */
#include "features/accounts/data/RolesRepository.h"

#include "platform/firestore/ResourcePath.h"

namespace vrex {

RolesRepository::RolesRepository(firestore::Firestore db) : db_(std::move(db)) {}

UserRole RolesRepository::roleOf(const firestore::Value& role)
{
    const QString* text = role.getIf<QString>();
    if (!text) return UserRole::climber;
    // The match is exact: "Admin" or "admin " with a trailing space gives climber.
    if (*text == QLatin1String("admin")) return UserRole::admin;
    if (*text == QLatin1String("organizer")) return UserRole::organizer;
    return UserRole::climber;
}

Stream<UserRole> RolesRepository::watchRole(const QString& uid) const
{
    firestore::DocumentReference document;
    try {
        // A uid that is not one path segment, such as "a/b", throws here, before any listener is
        // attached.
        document = db_.collection(QStringLiteral("roles")).doc(firestore::resource_path::requireSegment(uid));
    } catch (const firestore::FirestoreException&) {
        // No such user can hold a role.
        return Stream<UserRole>::value(UserRole::climber);
    }
    return document.snapshots()
        .map([](const firestore::DocumentSnapshot& snapshot) {
            return roleOf(snapshot.get(QStringLiteral("role")));
        })
        .handleError([](std::exception_ptr) -> std::optional<UserRole> { return UserRole::climber; });
}

}  // namespace vrex
