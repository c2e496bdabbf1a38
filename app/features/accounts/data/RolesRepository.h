#pragma once

#include "core/account/UserRole.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Firestore.h"

#include <QString>

namespace vrex {

// roles/{uid}, which only the backend writes: what the user may run.
class RolesRepository {
public:
    explicit RolesRepository(firestore::Firestore db);

    // The user's role at every change of roles/{uid}: "admin" and "organizer" exactly; a missing
    // document or field, any other value and a failed read (refused, say) mean a climber.
    Stream<UserRole> watchRole(const QString& uid) const;

    // The role a stored `role` value stands for.
    static UserRole roleOf(const firestore::Value& role);

private:
    firestore::Firestore db_;
};

}  // namespace vrex
