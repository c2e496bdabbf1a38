#pragma once

#include "features/accounts/data/UserRepository.h"
#include "platform/auth/Auth.h"
#include "platform/firestore/Firestore.h"
#include "platform/storage/Storage.h"

#include <memory>

namespace vrex {

// users/{uid} in the document database; avatars in the file store under users/{uid}/; the
// signed-in account's own name and photo kept in step with the user's own profile.
//
// The operations keep what they need alive themselves: one may finish after the repository is gone.
class UserRepositoryImpl final : public UserRepository {
public:
    // The bio keeps at most this many characters.
    static constexpr qsizetype kMaxBioLength = 200;

    // `auth` and `storage` must outlive every operation (the process's clients do).
    UserRepositoryImpl(firestore::Firestore db, auth::Auth& auth, storage::Storage& storage);

    Stream<std::optional<AppUser>> watchUser(const QString& uid) override;
    QCoro::Task<> updateProfile(QString uid, ProfileChanges changes) override;
    QCoro::Task<QString> uploadAvatar(QString uid, QString pickedFilePath) override;
    QCoro::Task<> removeAvatar(QString uid) override;

    // Where an avatar uploaded at `msSinceEpoch` is stored: users/{uid}/avatar_{ms}.jpg.
    static QString avatarPath(const QString& uid, qint64 msSinceEpoch);
    // The merge updateProfile writes: the trimmed name; every given field trimmed, a blank one
    // deleted; the bio cut to its first 200 characters.
    static firestore::ValueMap profileWrite(const ProfileChanges& changes);

    struct Core;

private:
    std::shared_ptr<const Core> core_;
};

}  // namespace vrex
