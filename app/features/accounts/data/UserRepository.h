#pragma once

#include "core/account/AppUser.h"
#include "core/account/ProfileChanges.h"
#include "platform/async/Stream.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex {

// The user documents users/{uid}.
class UserRepository {
public:
    virtual ~UserRepository() = default;

    // None first, then one value per snapshot (none while the document does not exist). An empty
    // uid gives a stream that never emits.
    virtual Stream<std::optional<AppUser>> watchUser(const QString& uid) = 0;

    // Merges the changes into users/{uid}: blank texts delete their field, the bio keeps its first
    // 200 characters. Waits at most 3 s for the server (offline the write is sent later).
    virtual QCoro::Task<> updateProfile(QString uid, ProfileChanges changes) = 0;
    // Uploads the picked photo as users/{uid}/avatar_<ms>.jpg, stores its download URL as photoUrl
    // and deletes the previous avatar file when it was one of this user's; the new URL.
    virtual QCoro::Task<QString> uploadAvatar(QString uid, QString pickedFilePath) = 0;
    // Deletes photoUrl and clears the account's photo; the file stays in storage.
    virtual QCoro::Task<> removeAvatar(QString uid) = 0;
};

}  // namespace vrex
