// The user documents: the live watch, the profile writes and the avatar, on the embedded backend
// with its file store, and the rules that keep other users out.
#include "tests/app/features/accounts/repositories/RepositoriesFixture.h"

#include "platform/storage/StorageException.h"
#include "platform/auth/embedded/EmbeddedAuthEngine.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;
using firestore::Timestamp;

namespace {

// Runs UserRepositoryImpl against the embedded backend: watching a user, writing the profile, and
// uploading or removing the avatar. A test signs someone in, usually seeds a document, awaits a
// call, settles, then compares the stored document, the account's own name or photo, and the file
// store. These are separate places that one call may change together, so they are checked
// separately. The backend's rules apply to the repository's calls, so who is signed in at that
// moment decides the outcome.
class UserRepositoryTest : public RepositoriesTest {
protected:
    // A picked photo on disk.
    QString pickedPhoto(const QString& name = QStringLiteral("picked.png"))
    {
        // Saved as a PNG, while the avatar test expects the stored file to be declared image/jpeg.
        // A second call with the same name overwrites the same file.
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = prefsDir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Asks for the metadata and reads absence from the error, so the file itself is not
    // downloaded.
    bool objectExists(const QString& url)
    {
        try {
            awaitTask(backend->storage().refFromURL(url).getMetadata());
            return true;
        } catch (const storage::StorageException& e) {
            // Any other code, such as a refusal, fails the test here instead of passing for a
            // missing file.
            EXPECT_EQ(e.code(), storage::codes::kObjectNotFound);
            return false;
        }
    }

    // These two read the sign-in account, not the users/ document, and need someone signed in.
    std::optional<QString> accountPhoto() const { return backend->auth().currentUser()->photoURL(); }
    std::optional<QString> accountName() const { return backend->auth().currentUser()->displayName(); }
};

// Every event of a watch.
struct Watched {
    std::vector<std::optional<AppUser>> values;
    int errors = 0;
    // Declared last, so it is destroyed before the members its callbacks write to.
    StreamSubscription subscription;

    explicit Watched(const Stream<std::optional<AppUser>>& stream)
    {
        // Both callbacks hold `this`, so a Watched has to stay where it was constructed.
        subscription = stream.listen([this](const std::optional<AppUser>& user) { values.push_back(user); },
                                     [this](std::exception_ptr) { ++errors; });
    }
};

TEST_F(UserRepositoryTest, aWatchGivesNoneFirstThenEverySnapshot)
{
    auto repository = userRepository();
    const QString uid = signInDirectly().uid();

    Watched empty(repository->watchUser(""));
    Watched missing(repository->watchUser("nobody"));
    // users/{uid}/blocks/x would be a well-formed path to a deeper document, which is why this id
    // is tried.
    Watched nested(repository->watchUser(uid + "/blocks/x"));
    Watched watched(repository->watchUser(uid));
    settle();
    // An empty id gives no event at all, unlike the unknown id, which gives the opening none and
    // then a none for the missing document.
    EXPECT_TRUE(empty.values.empty());
    EXPECT_EQ(missing.values, (std::vector<std::optional<AppUser>>{std::nullopt, std::nullopt}));
    // An id with a "/" names no user: it can never reach another document.
    EXPECT_EQ(nested.values, (std::vector<std::optional<AppUser>>{std::nullopt, std::nullopt}));
    EXPECT_EQ(watched.values, (std::vector<std::optional<AppUser>>{std::nullopt, std::nullopt}));

    // The id is the document's, whatever its uid field says.
    awaitTask(db().doc("users/" + uid).set(ValueMap{{"uid", "someone-else"}, {"displayName", "jana  nová"},
                                                     {"createdAt", Timestamp{1735725600, 0}}}));
    settle();
    // The write, then the backend's search keys for the new name.
    ASSERT_EQ(watched.values.size(), 4u);
    // Index 2 is the first event after the two opening nones. Reading tidies the stored name:
    // "jana  nová" loses its double space and gains capitals.
    ASSERT_TRUE(watched.values[2]);
    EXPECT_EQ(watched.values[2]->uid, uid);
    EXPECT_EQ(watched.values[2]->displayName, "Jana Nová");
    // The search keys change the document but not the user read from it, so the fourth event
    // equals the third.
    EXPECT_EQ(watched.values[3], watched.values[2]);

    awaitTask(db().doc("users/" + uid).update(ValueMap{{"bio", "Boulder"}}));
    settle();
    // One event only, from 4 to 5: the name did not change, so no search-key write follows.
    ASSERT_EQ(watched.values.size(), 5u);
    EXPECT_EQ(watched.values[4]->bio, QString("Boulder"));

    awaitTask(db().doc("users/" + uid).remove());
    settle();
    ASSERT_EQ(watched.values.size(), 6u);
    // A deleted document is a value, none, and the watch goes on without an error.
    EXPECT_EQ(watched.values[5], std::nullopt);
    EXPECT_EQ(watched.errors, 0);

    // Signed out, the profile may not be read: the watch reports the refusal.
    signOut();
    Watched refused(repository->watchUser(uid));
    settle();
    EXPECT_EQ(refused.errors, 1);
}

TEST_F(UserRepositoryTest, theProfileWriteTrimsDeletesBlanksAndCutsTheBio)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
    struct Case {
        const char* name;
        ProfileChanges changes;
        ValueMap write;
    };
    ProfileChanges longBio{.displayName = " Jana ", .bio = QString(250, 'a')};
    ProfileChanges blankBio{.displayName = "Jana", .bio = QString("   ")};
    // 199 letters and a two-unit character make 201 units. A plain cut at 200 would keep half of
    // the character, so the expected bio stops at 199.
    ProfileChanges smileAtTheCut{.displayName = "Jana", .bio = QString(199, 'b') + smile};
    ProfileChanges nameAndTelegram{.displayName = "Jana", .telegram = QString(" @jana ")};
    // Holds a right-to-left override and its closing mark. Without them and the outer spaces, the
    // letters stay in stored order: "anaJ".
    ProfileChanges turnedName{.displayName = QStringLiteral(" \u202Eana\u202CJ ")};
    // Given but blank differs from not given: the empty phone number and the tab in `facebook`
    // become deletions, while `bio` and `telegram`, left unset, do not appear in the write.
    ProfileChanges contacts{.displayName = "Jana",
                            .phoneNumber = QString(""),
                            .instagram = QString(" ig "),
                            .facebook = QString("\t"),
                            .website = QString(""),
                            .otherContact = QString("x"),
                            .climbProfile1 = QString(" https://8a.nu/jana "),
                            .climbProfile2 = QString(" "),
                            .climbProfile3 = QString("c")};
    // The marker that makes Firestore drop a field, so a cleared contact leaves no empty text
    // behind.
    const Value removed = firestore::FieldValue::deleteField();
    const std::vector<Case> cases{
        {"a bio of 250 keeps its first 200", longBio, ValueMap{{"displayName", "Jana"}, {"bio", QString(200, 'a')}}},
        {"a blank bio is removed", blankBio, ValueMap{{"displayName", "Jana"}, {"bio", removed}}},
        {"a character is never cut in half", smileAtTheCut,
         ValueMap{{"displayName", "Jana"}, {"bio", QString(199, 'b')}}},
        {"a name loses the controls that would turn it around", turnedName, ValueMap{{"displayName", "anaJ"}}},
        {"only the given fields", nameAndTelegram, ValueMap{{"displayName", "Jana"}, {"telegram", "@jana"}}},
        {"contacts and profiles", contacts,
         ValueMap{{"displayName", "Jana"}, {"phoneNumber", removed}, {"instagram", "ig"},
                  {"facebook", removed}, {"website", removed}, {"otherContact", "x"},
                  {"climbProfile1", "https://8a.nu/jana"}, {"climbProfile2", removed}, {"climbProfile3", "c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // profileWrite is static and only builds the map, so these cases need neither a sign-in
        // nor a stored document.
        EXPECT_EQ(UserRepositoryImpl::profileWrite(c.changes), c.write);
    }
}

TEST_F(UserRepositoryTest, anUpdateChangesOnlyTheGivenFieldsAndTheAccountsName)
{
    auto repository = userRepository();
    const QString uid = signInDirectly().uid();
    // Holds fields the update does not mention, so the whole-document comparison below would show
    // any that were lost.
    seed("users/" + uid, ValueMap{{"uid", uid}, {"displayName", "Jana"}, {"bio", "old"}, {"telegram", "@old"},
                                  {"website", "https://jana.sk"}, {"supportTierId", "gold"}});

    awaitTask(repository->updateProfile(uid, ProfileChanges{.displayName = "  Jana Nová ", .telegram = QString("@new")}));
    // Lets the backend's own search-key write land before the whole document is compared. The keys
    // are lower-case beginnings of each word from two letters up, without accents: "Nová" gives
    // no, nov and nova.
    settle();
    // The backend keeps the search keys of the new name beside the written fields.
    EXPECT_EQ(stored("users/" + uid),
              (ValueMap{{"uid", uid}, {"displayName", "Jana Nová"}, {"bio", "old"}, {"telegram", "@new"},
                        {"website", "https://jana.sk"}, {"supportTierId", "gold"},
                        {"searchKeys", Value::list({"ja", "jan", "jana", "no", "nov", "nova"})}}));
    EXPECT_EQ(accountName(), QString("Jana Nová"));

    awaitTask(repository->updateProfile(
        uid, ProfileChanges{.displayName = "Jana Nová", .bio = QString(250, 'x'), .website = QString("")}));
    settle();
    const auto after = stored("users/" + uid);
    EXPECT_EQ(after->value("bio"), Value(QString(200, 'x')));
    EXPECT_FALSE(after->contains("website"));
    // Written by the first update and not given in the second, so it has to survive.
    EXPECT_EQ(after->value("telegram"), Value("@new"));

    // A blank name is stored as given, but the account keeps its name.
    awaitTask(repository->updateProfile(uid, ProfileChanges{.displayName = "   "}));
    settle();
    // The name is the exception among blank fields: it becomes an empty text and is not deleted.
    EXPECT_EQ(stored("users/" + uid)->value("displayName"), Value(""));
    EXPECT_EQ(accountName(), QString("Jana Nová"));
}

// The window closes while a profile save waits for its write: the save ends without the clients
// the closed app had, and the profile is written.
TEST_F(UserRepositoryTest, aProfileSaveThatOutlivesTheSignInAndFileClientsEndsWithoutThem)
{
    const QString uid = signInDirectly().uid();
    seed("users/" + uid, ValueMap{{"uid", uid}, {"displayName", "Jana"}});
    // The empty deleters leave both engines with the backend, so resetting a client below ends the
    // client but not the engine, which is still needed for the checks.
    auto signIn = std::make_unique<auth::Auth>(std::shared_ptr<auth::AuthEngine>(
        &backend->authEngine(), [](auth::AuthEngine*) {}));
    auto files = std::make_unique<storage::Storage>(std::shared_ptr<storage::StorageEngine>(
        &backend->storageEngine(), [](storage::StorageEngine*) {}));
    UserRepositoryImpl repository(db(), *signIn, *files);

    auto saving = repository.updateProfile(uid, ProfileChanges{.displayName = "Jana Nová"});
    // Both clients go before the event loop runs again, while the save is still waiting for its
    // write. The database client stays, so the write can finish.
    signIn.reset();
    files.reset();
    // Waiting turns the loop, so the save resumes here, after its clients are gone, and must
    // neither throw nor use them.
    EXPECT_NO_THROW(awaitTask(std::move(saving)));
    settle();
    EXPECT_EQ(stored("users/" + uid)->value("displayName"), Value("Jana Nová"));
    EXPECT_EQ(accountName(), QString("Jana")) << "the account's name is the closed client's to change";
}

TEST_F(UserRepositoryTest, anotherUsersProfileIsRefusedAndLeftAsItWas)
{
    auto repository = userRepository();
    // Eva signs in only to get an id, and signs out so that Jana is the user making every call
    // below.
    const QString eva = signInAs("eva");
    signOut();
    const QString jana = signInDirectly().uid();
    // The search keys already fit the name "Eva", so the backend has nothing to add and the
    // document can be compared whole at the end.
    const ValueMap evas{{"uid", eva}, {"displayName", "Eva"}, {"photoUrl", "https://example.com/eva.jpg"},
                        {"searchKeys", Value::list({"ev", "eva"})}};
    seed("users/" + eva, evas);

    // True only for a refusal by the rules: a task that succeeds or fails with another Firestore
    // code gives false. The parameter is generic because the tasks have different result types.
    const auto permissionDenied = [](auto task) {
        try {
            awaitTask(std::move(task));
        } catch (const firestore::FirestoreException& e) {
            return e.code() == firestore::ErrorCode::PermissionDenied;
        }
        return false;
    };
    EXPECT_TRUE(permissionDenied(repository->updateProfile(eva, ProfileChanges{.displayName = "Hacked"})));
    EXPECT_TRUE(permissionDenied(repository->removeAvatar(eva)));
    // The first two calls aim at Eva's document. This one and the support tier below aim at Jana's
    // own, where a user still may not grant herself a role or a tier.
    EXPECT_TRUE(permissionDenied(db().doc("roles/" + jana).set(ValueMap{{"role", "admin"}})));
    EXPECT_TRUE(permissionDenied(db().doc("roles/" + eva).get()));
    EXPECT_TRUE(permissionDenied(db().doc("users/" + jana).set(ValueMap{{"supportTierId", "gold"}},
                                                                firestore::SetOptions::merge())));
    // The user's own profile and presence go on as before.
    awaitTask(repository->updateProfile(jana, ProfileChanges{.displayName = "Jana"}));
    awaitTask(db().doc("users/" + jana).set(ValueMap{{"isOnline", true}, {"lastSeenAt", now()}},
                                            firestore::SetOptions::merge()));
    settle();
    EXPECT_EQ(stored("users/" + eva), evas);
    EXPECT_EQ(accountName(), QString("Jana"));
    EXPECT_FALSE(exists("roles/" + jana));
}

TEST_F(UserRepositoryTest, aNewAvatarReplacesOnlyThisUsersOwnEarlierFile)
{
    auto repository = userRepository();
    // Eva's avatar lives in her own folder.
    const QString eva = signInAs("eva");
    const QString evasUrl = awaitTask(repository->uploadAvatar(eva, pickedPhoto()));
    signOut();

    const QString uid = signInDirectly().uid();
    // An address outside the file store, so the first upload replaces a photo that has no file of
    // its own to delete.
    const QString providerPhoto = "https://lh3.googleusercontent.com/a/photo=s96-c";
    seed("users/" + uid, ValueMap{{"uid", uid}, {"photoUrl", providerPhoto}});

    const QString first = awaitTask(repository->uploadAvatar(uid, pickedPhoto()));
    settle();
    const storage::Reference firstObject = backend->storage().refFromURL(first);
    // Eva's upload took this millisecond: the next one is this upload's.
    EXPECT_EQ(firstObject.fullPath(), UserRepositoryImpl::avatarPath(uid, clock.now().toMSecsSinceEpoch() + 1));
    // The object's path sits inside the address with its slashes written as %2F.
    EXPECT_TRUE(first.contains("/users%2F" + uid + "%2Favatar_")) << first.toStdString();
    EXPECT_EQ(stored("users/" + uid)->value("photoUrl"), Value(first));
    EXPECT_EQ(accountPhoto(), first);
    const storage::FullMetadata metadata = awaitTask(firstObject.getMetadata());
    EXPECT_EQ(metadata.contentType, "image/jpeg");
    // A year in seconds (365 * 86400). Caching for that long works because each upload gets a path
    // of its own and never rewrites an old one.
    EXPECT_EQ(metadata.cacheControl, QString("public, max-age=31536000, immutable"));
    EXPECT_TRUE(QImage::fromData(awaitTask(firstObject.getData())).width() > 0);

    clock.advance(std::chrono::seconds(2));
    const QString second = awaitTask(repository->uploadAvatar(uid, pickedPhoto()));
    settle();
    EXPECT_NE(second, first);
    // The earlier file is found through the address stored in photoUrl, which pointed to this
    // user's folder.
    EXPECT_FALSE(objectExists(first));
    EXPECT_TRUE(objectExists(second));
    EXPECT_EQ(stored("users/" + uid)->value("photoUrl"), Value(second));

    // Another upload within the same millisecond is a file of its own, and the one it replaces goes.
    const QString third = awaitTask(repository->uploadAvatar(uid, pickedPhoto()));
    settle();
    // Compares paths, since two addresses could differ and still name the same file.
    EXPECT_NE(backend->storage().refFromURL(third).fullPath(), backend->storage().refFromURL(second).fullPath());
    EXPECT_TRUE(objectExists(third));
    EXPECT_FALSE(objectExists(second));
    EXPECT_EQ(stored("users/" + uid)->value("photoUrl"), Value(third));

    // A photo that is not in this user's folder is never deleted.
    seed("users/" + uid, ValueMap{{"uid", uid}, {"photoUrl", evasUrl}});
    clock.advance(std::chrono::seconds(2));
    awaitTask(repository->uploadAvatar(uid, pickedPhoto()));
    settle();
    EXPECT_TRUE(objectExists(evasUrl));
}

TEST_F(UserRepositoryTest, removingTheAvatarClearsTheFieldAndTheAccountPhotoButKeepsTheFile)
{
    auto repository = userRepository();
    const QString uid = signInDirectly().uid();
    const QString url = awaitTask(repository->uploadAvatar(uid, pickedPhoto()));
    awaitTask(repository->removeAvatar(uid));
    settle();
    // The field is gone, not left as an empty text.
    EXPECT_FALSE(stored("users/" + uid)->contains("photoUrl"));
    EXPECT_EQ(accountPhoto(), std::nullopt);
    // Unlike a replacement, a removal deletes no file, so the old address still works.
    EXPECT_TRUE(objectExists(url));
}

}  // namespace
