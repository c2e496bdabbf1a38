#include "features/accounts/data/UserRepositoryImpl.h"

#include "core/io/PickedPhotoUpload.h"
#include "core/io/UploadStamps.h"
#include "core/network/ChaosMonkey.h"
#include "core/network/WriteSoon.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/storage/StorageException.h"
#include "platform/text/DirectionControls.h"

#include <QUrl>

namespace vrex {

using firestore::FieldValue;
using firestore::Value;
using firestore::ValueMap;

struct UserRepositoryImpl::Core {
    firestore::Firestore db;
    // The sign-in and file clients while they live: a profile save or an avatar upload may go on
    // after the app that started it has closed.
    std::weak_ptr<auth::Auth> auth;
    std::weak_ptr<storage::Storage> storage;

    // The file client; throws StorageException "unknown" once it is gone.
    storage::Storage& files() const
    {
        const std::shared_ptr<storage::Storage> live = storage.lock();
        if (!live) throw storage::StorageException(QString::fromLatin1(storage::codes::kUnknown), QStringLiteral("The file store has closed."));
        return *live;
    }
};

namespace {

using UserRepositoryCore = std::shared_ptr<const UserRepositoryImpl::Core>;

// users/{uid}; a uid that is not one path segment names no user ("invalid-argument"), so an id
// from a link can never reach another document.
firestore::DocumentReference userRepoDocument(const UserRepositoryCore& core, const QString& uid)
{
    return core->db.collection(QStringLiteral("users")).doc(firestore::resource_path::requireSegment(uid));
}

// The signed-in account when it is the user `uid`.
std::optional<auth::User> userRepoOwnAccount(const UserRepositoryCore& core, const QString& uid)
{
    const std::shared_ptr<auth::Auth> client = core->auth.lock();
    if (!client) return std::nullopt;
    std::optional<auth::User> user = client->currentUser();
    if (!user || user->uid() != uid) return std::nullopt;
    return user;
}

// The trimmed text, or a delete of the field when it is blank.
Value userRepoTextOrDelete(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return FieldValue::deleteField();
    return trimmed;
}

// The first `length` characters, never ending inside a character made of two UTF-16 units.
QString userRepoCut(const QString& text, qsizetype length)
{
    if (text.size() <= length) return text;
    qsizetype end = length;
    if (end > 0 && text.at(end - 1).isHighSurrogate()) --end;
    return text.left(end);
}

QCoro::Task<> userRepoUpdateProfile(UserRepositoryCore core, QString uid, ProfileChanges changes)
{
    const firestore::DocumentReference profile = userRepoDocument(core, uid);
    const ValueMap write = UserRepositoryImpl::profileWrite(changes);
    // At most 3 s for the server; offline the merge stays queued and is sent later.
    co_await writeSoon(profile.set(write, firestore::SetOptions::merge()));

    const QString name = changes.displayName.trimmed();
    const std::optional<auth::User> account = userRepoOwnAccount(core, uid);
    if (!account || name.isEmpty() || account->displayName() == std::optional<QString>(name)) co_return;
    try {
        co_await writeSoon(account->updateDisplayName(name));
    } catch (...) {
        // The account's own name is a convenience copy; the profile above is what others see.
    }
}

QCoro::Task<QString> userRepoUploadAvatar(UserRepositoryCore core, QString uid, QString pickedFilePath)
{
    const firestore::DocumentReference profile = userRepoDocument(core, uid);
    const QString path = UserRepositoryImpl::avatarPath(uid, UploadStamps::next());
    const storage::Reference object = core->files().ref(path);
    const QString url = co_await uploadPickedPhoto(object, pickedFilePath);

    const firestore::DocumentSnapshot before = co_await profile.get();
    const Value previous = before.get(QStringLiteral("photoUrl"));

    const ValueMap write{{QStringLiteral("photoUrl"), url}};
    co_await profile.set(write, firestore::SetOptions::merge());
    if (const std::optional<auth::User> account = userRepoOwnAccount(core, uid)) co_await account->updatePhotoURL(url);

    // Only this user's own earlier avatar file goes: a photo from elsewhere (the sign-in
    // provider's picture) is never deleted, nor the file just written.
    const QString* previousUrl = previous.getIf<QString>();
    const QString folderMarker =
        QStringLiteral("/users%2F") + QString::fromLatin1(QUrl::toPercentEncoding(uid)) + QStringLiteral("%2F");
    if (previousUrl && previousUrl->contains(folderMarker)) {
        try {
            const storage::Reference old = core->files().refFromURL(*previousUrl);
            if (old.fullPath().startsWith(QStringLiteral("users/") + uid + QLatin1Char('/')) &&
                old.fullPath() != object.fullPath())
                co_await old.deleteObject();
        } catch (...) {
            // A file that is already gone, or cannot be deleted now, stays a leftover.
        }
    }
    co_return QString(url);
}

QCoro::Task<> userRepoRemoveAvatar(UserRepositoryCore core, QString uid)
{
    const firestore::DocumentReference profile = userRepoDocument(core, uid);
    const ValueMap write{{QStringLiteral("photoUrl"), FieldValue::deleteField()}};
    co_await profile.set(write, firestore::SetOptions::merge());
    if (const std::optional<auth::User> account = userRepoOwnAccount(core, uid))
        co_await account->updatePhotoURL(std::nullopt);
}

// A stream that first gives none, then none again, and stays: what a user that cannot exist shows.
Stream<std::optional<AppUser>> userRepoNobody()
{
    return Stream<std::optional<AppUser>>([](std::shared_ptr<StreamSink<std::optional<AppUser>>> sink) {
        sink->add(std::nullopt);
        sink->add(std::nullopt);
        return std::function<void()>{};
    });
}

}  // namespace

UserRepositoryImpl::UserRepositoryImpl(firestore::Firestore db, auth::Auth& auth, storage::Storage& storage)
    : core_(std::make_shared<const Core>(Core{std::move(db), auth.lifetime(), storage.lifetime()}))
{
}

QString UserRepositoryImpl::avatarPath(const QString& uid, qint64 msSinceEpoch)
{
    return QStringLiteral("users/") + uid + QStringLiteral("/avatar_") + QString::number(msSinceEpoch) +
           QStringLiteral(".jpg");
}

ValueMap UserRepositoryImpl::profileWrite(const ProfileChanges& changes)
{
    ValueMap write{{QStringLiteral("displayName"), text::withoutDirectionControls(changes.displayName).trimmed()}};
    if (changes.bio) {
        const QString bio = changes.bio->trimmed();
        write.insert(QStringLiteral("bio"), bio.isEmpty() ? Value(FieldValue::deleteField())
                                                          : Value(userRepoCut(bio, kMaxBioLength)));
    }
    const std::pair<const char*, const std::optional<QString>*> fields[] = {
        {"phoneNumber", &changes.phoneNumber},     {"telegram", &changes.telegram},
        {"instagram", &changes.instagram},         {"facebook", &changes.facebook},
        {"website", &changes.website},             {"otherContact", &changes.otherContact},
        {"climbProfile1", &changes.climbProfile1}, {"climbProfile2", &changes.climbProfile2},
        {"climbProfile3", &changes.climbProfile3},
    };
    for (const auto& [key, value] : fields) {
        if (*value) write.insert(QString::fromLatin1(key), userRepoTextOrDelete(**value));
    }
    return write;
}

Stream<std::optional<AppUser>> UserRepositoryImpl::watchUser(const QString& uid)
{
    if (uid.isEmpty()) return Stream<std::optional<AppUser>>::never();
    firestore::DocumentReference profile;
    try {
        profile = userRepoDocument(core_, uid);
    } catch (const firestore::FirestoreException&) {
        return userRepoNobody();
    }
    std::function<Stream<std::optional<AppUser>>()> operation = [profile, uid] {
        return profile.snapshots()
            .map([uid](const firestore::DocumentSnapshot& snapshot) -> std::optional<AppUser> {
                if (!snapshot.exists()) return std::nullopt;
                ValueMap fields = snapshot.data();
                fields.insert(QStringLiteral("uid"), uid);
                return AppUser::fromMap(fields);
            })
            .startWith(std::nullopt);
    };
    return ChaosMonkey::instance().guardStream<std::optional<AppUser>>(std::move(operation));
}

QCoro::Task<> UserRepositoryImpl::updateProfile(QString uid, ProfileChanges changes)
{
    std::function<QCoro::Task<>()> operation = [core = core_, uid, changes] {
        return userRepoUpdateProfile(core, uid, changes);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<QString> UserRepositoryImpl::uploadAvatar(QString uid, QString pickedFilePath)
{
    std::function<QCoro::Task<QString>()> operation = [core = core_, uid, pickedFilePath] {
        return userRepoUploadAvatar(core, uid, pickedFilePath);
    };
    return ChaosMonkey::instance().guardFuture<QString>(std::move(operation));
}

QCoro::Task<> UserRepositoryImpl::removeAvatar(QString uid)
{
    std::function<QCoro::Task<>()> operation = [core = core_, uid] { return userRepoRemoveAvatar(core, uid); };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

}  // namespace vrex
