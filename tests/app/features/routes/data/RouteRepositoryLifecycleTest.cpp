/*
 * Runs the route repository against the fixture's embedded backend and checks what publishing,
 * grading, deleting, leaving a co-authorship and watching climbs do to the stored documents and
 * photo files. A typical test signs a user in, seeds wall w1, creates route r1 through the
 * repository, awaits one call and then reads the stored state back. One account is signed in at a
 * time, so a change of user is a sign-out followed by a sign-in, and signing in with the same id
 * again gives back the same user. Time comes from the fixture's clock, which the tests advance by
 * hand, so stamps are compared for equality.
 */
#include "tests/app/features/routes/data/RoutesDataFixture.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "core/widgets/UserFacingException.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

class RouteLifecycleTest : public RoutesDataTest {
protected:
    // Reads the stored document afresh on each call, so an expectation sees what the last awaited
    // task wrote. Keep the result in a variable when several checks must look at one state.
    ValueMap route() { return storedRoute(QStringLiteral("w1"), QStringLiteral("r1")); }
};

TEST_F(RouteLifecycleTest, PublishingAndHiding)
{
    const QString uid = signInAs(QStringLiteral("501"));
    seedWall(QStringLiteral("w1"), QStringLiteral("owner"));
    auto routes = repository();
    ClimbingRoute hidden = newRoute(QStringLiteral("w1"), uid);
    hidden.hidden = true;
    created(*routes, hidden, QStringLiteral("r1"));
    // A route created hidden has no visibleSince at all, so the stamp checked below can only come
    // from publishing.
    ASSERT_FALSE(route().contains("visibleSince"));

    // Someone's send publishes the hidden route: visible since now.
    clock.advance(1min);
    // Kept in a variable because later checks compare with this moment after the clock has moved
    // on.
    const firestore::Timestamp published = now();
    awaitTask(routes->publishIfHidden(QStringLiteral("w1"), QStringLiteral("r1")));
    EXPECT_EQ(route().value("hidden"), Value(false));
    EXPECT_EQ(route().value("visibleSince"), Value(published));

    // A visible route stays as it is.
    clock.advance(1min);
    // The clock has moved a minute, so a second stamp would differ from the first and be noticed.
    awaitTask(routes->publishIfHidden(QStringLiteral("w1"), QStringLiteral("r1")));
    EXPECT_EQ(route().value("visibleSince"), Value(published));

    // Hiding writes only the flag; showing again stamps a new visibleSince.
    awaitTask(routes->setHidden(QStringLiteral("w1"), QStringLiteral("r1"), true));
    EXPECT_EQ(route().value("hidden"), Value(true));
    // The old stamp survives hiding, so visibleSince alone does not tell whether a route is
    // visible; the hidden flag does.
    EXPECT_EQ(route().value("visibleSince"), Value(published));
    clock.advance(1min);
    awaitTask(routes->setHidden(QStringLiteral("w1"), QStringLiteral("r1"), false));
    EXPECT_EQ(route().value("hidden"), Value(false));
    // The stamp moves from one minute after creation to three, the clock having advanced twice
    // since the first publishing.
    EXPECT_EQ(route().value("visibleSince"), Value(now()));

    // A missing route is published by nobody and is no error.
    EXPECT_NO_THROW(awaitTask(routes->publishIfHidden(QStringLiteral("w1"), QStringLiteral("missing"))));
    // Guards against a write that would create a document holding nothing but the flag and the
    // stamp.
    EXPECT_FALSE(exists(routePath("w1", "missing")));
}

TEST_F(RouteLifecycleTest, GradeAndItsStamp)
{
    const QString author = signInAs(QStringLiteral("502"));
    seedWall(QStringLiteral("w1"), QStringLiteral("owner"));
    auto routes = repository();
    ClimbingRoute unknown = newRoute(QStringLiteral("w1"), author);
    unknown.grade = QStringLiteral("?");
    created(*routes, unknown, QStringLiteral("r1"));
    // The grader is a different account from the author, so the calls below also show that the
    // backend's rules let a non-author set the grade.
    signOut();
    // Any climber grades a "?" route from the route detail, and corrects it for a while.
    const QString climber = signInAs(QStringLiteral("503"));

    // One grading step: grade and stamp are the arguments given to setGrade, gradeSetAt is what
    // should have happened to the stored stamp.
    struct Case {
        const char* grade;
        bool stamp;
        enum { Unchanged, Now, Removed } gradeSetAt;
    };
    // The order matters, because each step starts from what the one before left. "6B" stamps
    // minute 1, "6C" without a stamp keeps minute 1 at minute 2, "?" removes the stamp although
    // stamp is true, and "7A" stamps minute 4.
    const Case cases[] = {{"6B", true, Case::Now}, {"6C", false, Case::Unchanged}, {"?", true, Case::Removed},
                          {"7A", true, Case::Now}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        clock.advance(1min);
        // Read before the call, as the unchanged case compares with it. In the first round the
        // route has no stamp yet and the value is not used.
        const Value before = route().value("gradeSetAt");
        awaitTask(routes->setGrade(QStringLiteral("w1"), QStringLiteral("r1"), QString::fromUtf8(c.grade), c.stamp));
        const ValueMap data = route();
        EXPECT_EQ(data.value("grade"), Value(QString::fromUtf8(c.grade)));
        EXPECT_EQ(data.value("updatedBy"), Value(climber));
        EXPECT_EQ(data.value("updatedAt"), Value(now()));
        // The revision stays at 1 through all four steps: grading writes its fields directly,
        // while a save through update raises the revision.
        EXPECT_EQ(data.value("syncRevision"), Value(1)) << "no merged update";
        if (c.gradeSetAt == Case::Now) {
            EXPECT_EQ(data.value("gradeSetAt"), Value(now()));
        } else if (c.gradeSetAt == Case::Unchanged) {
            EXPECT_EQ(data.value("gradeSetAt"), before);
        } else {
            EXPECT_FALSE(data.contains("gradeSetAt"));
        }
    }
}

TEST_F(RouteLifecycleTest, DeletionTakesTheCountOwnPhotosAndCommentsButKeepsSharedPhotos)
{
    const QString uid = signInAs(QStringLiteral("504"));
    auto routes = repository();
    // A wall photo the route shares (uploaded as the wall's creation does, before its document).
    const storage::Reference wallPhoto = backend->storage().ref(QStringLiteral("walls/w1/cover.jpg"));
    // The photo is a real file read from disk, and its content type is set by hand because putData
    // gets only bytes.
    QFile cover(photoFile("cover"));
    ASSERT_TRUE(cover.open(QIODevice::ReadOnly));
    storage::SettableMetadata jpeg;
    jpeg.contentType = QStringLiteral("image/jpeg");
    awaitTask(wallPhoto.putData(cover.readAll(), jpeg).result());
    const QString sharedUrl = awaitTask(wallPhoto.getDownloadURL());
    // The wall starts with a count of 1, so creating the route makes it 2 and deleting it must
    // give 1. Starting from 0 could not tell lowering by one from resetting.
    seedWall(QStringLiteral("w1"), QStringLiteral("owner"), 1);
    // The first list holds local files to upload for this route, the second holds URLs of photos
    // that already exist elsewhere. Only the uploads belong to the route and may go with it.
    created(*routes, newRoute(QStringLiteral("w1"), uid), QStringLiteral("r1"), {photoFile("a"), photoFile("b")},
            {sharedUrl, QStringLiteral("https://example.com/not-ours.jpg")});
    ASSERT_EQ(routeCountOf(QStringLiteral("w1")), 2);
    const QString comments = WallSpaceRefs::commentsOf(QStringLiteral("w1"), QStringLiteral("r1"));
    // One comment is by somebody else and one by the route's author; both have to go, whoever
    // wrote them.
    seed(comments + "/c1", {{"text", "Nice"}, {"uid", "someone"}});
    seed(comments + "/c2", {{"text", "Hard"}, {"uid", uid}});

    awaitTask(routes->deleteRoute(QStringLiteral("w1"), QStringLiteral("r1")));
    settle();

    EXPECT_FALSE(exists(routePath("w1", "r1")));
    EXPECT_EQ(routeCountOf(QStringLiteral("w1")), 1);
    EXPECT_TRUE(objectsUnder(QStringLiteral("walls/w1/routes")).isEmpty());
    // The listing covers the whole wall folder, so it proves both that the cover is still there
    // and that nothing else is left.
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w1")), QStringList{QStringLiteral("walls/w1/cover.jpg")});
    EXPECT_FALSE(exists(comments + "/c1"));
    EXPECT_FALSE(exists(comments + "/c2"));

    // Deleting it again lowers nothing.
    awaitTask(routes->deleteRoute(QStringLiteral("w1"), QStringLiteral("r1")));
    // The count is tied to a document that really goes: a repeated deletion leaves it at 1 instead
    // of taking it to 0.
    EXPECT_EQ(routeCountOf(QStringLiteral("w1")), 1);
}

// The author deletes a route that a co-author added a photo to and whose first photo the author
// cropped (the uncropped one kept as a backup): neither file stays, though the author never
// uploaded the one and the route no longer showed the other.
TEST_F(RouteLifecycleTest, DeletionTakesACoAuthorsPhotosAndTheCropBackupsToo)
{
    // The helper signs in first only to get a user id for the co-author list; the same account
    // comes back later to add its photo.
    const QString helper = signInAs(QStringLiteral("508"));
    signOut();
    const QString author = signInAs(QStringLiteral("507"));
    seedWall(QStringLiteral("w1"), QStringLiteral("owner"));
    auto routes = repository();
    ClimbingRoute shared = newRoute(QStringLiteral("w1"), author);
    shared.coAuthorIds = {helper};
    shared.coAuthorNames = {QStringLiteral("Ana")};
    created(*routes, shared, QStringLiteral("r1"), {photoFile("original")});
    const QString folder = QStringLiteral("walls/w1/routes/r1");

    // The author's crop: the uncropped photo leaves the route's photos and stays as its backup.
    const ClimbingRoute opened = *awaitTask(routes->getById(QStringLiteral("w1"), QStringLiteral("r1")));
    const QString original = opened.imageUrls.first();
    const QString cropped = photoFile("cropped", Qt::green);
    ClimbingRoute::Changes crop;
    // The list of kept photos is emptied and the cropped file is passed as a new photo, so after
    // the save the route shows the crop in place of the original.
    crop.imageUrls = QStringList{};
    clock.advance(1s);
    // The draft links the original's URL to the local path of the crop. That path must also be
    // among the photos to upload, since a draft whose crop is not uploaded adds no backup.
    awaitTask(routes->update(opened.copyWith(crop), opened, author,
                             {PhotoBackupDraft{original, CropRect{0.1, 0.1, 0.9, 0.9}, cropped, std::nullopt}}, {cropped}));
    // The co-author's photo.
    signOut();
    signInAs(QStringLiteral("508"));
    const ClimbingRoute afterCrop = *awaitTask(routes->getById(QStringLiteral("w1"), QStringLiteral("r1")));
    clock.advance(1s);
    // The same route serves as edited version and as base, so the save changes no field and only
    // adds the photo.
    awaitTask(routes->update(afterCrop, afterCrop, helper, {}, {photoFile("helpers", Qt::blue)}));
    const ClimbingRoute shown = *awaitTask(routes->getById(QStringLiteral("w1"), QStringLiteral("r1")));
    // The crop and the helper's photo are shown, while the original is reachable only through
    // photoBackups. Deletion therefore cannot rely on imageUrls alone to find the three files.
    ASSERT_EQ(shown.imageUrls.size(), 2);
    ASSERT_EQ(shown.photoBackups.size(), 1);
    ASSERT_EQ(objectsUnder(folder).size(), 3) << "the uncropped, the cropped and the co-author's photo";

    signOut();
    signInAs(QStringLiteral("507"));
    awaitTask(routes->deleteRoute(QStringLiteral("w1"), QStringLiteral("r1")));
    // The folder is polled instead of read once, because files may still be going after the
    // awaited deletion has ended.
    EXPECT_TRUE(runUntil([&] { return objectsUnder(folder).isEmpty(); }, 15000))
        << "left: " << objectsUnder(folder).join(' ').toStdString();
    EXPECT_FALSE(exists(routePath("w1", "r1")));
}

// The window closes while a deletion waits for the database: the route still goes, and its photos,
// the closed file store's to remove, are left for the backend instead of reached through it.
TEST_F(RouteLifecycleTest, ADeletionThatOutlivesTheSignInAndFileClientsEndsWithoutThem)
{
    const QString uid = signInAs(QStringLiteral("505"));
    seedWall(QStringLiteral("w1"), QStringLiteral("owner"));
    // The route is made through a separate repository with the fixture's own clients, so only the
    // deletion below depends on the clients that go away.
    created(*repository(), newRoute(QStringLiteral("w1"), uid), QStringLiteral("r1"), {photoFile("a")});
    // The empty deleters matter: the engines belong to the backend, and destroying these clients
    // must not destroy them too.
    auto signIn = std::make_unique<auth::Auth>(std::shared_ptr<auth::AuthEngine>(
        &backend->authEngine(), [](auth::AuthEngine*) {}));
    auto files = std::make_unique<storage::Storage>(std::shared_ptr<storage::StorageEngine>(
        &backend->storageEngine(), [](storage::StorageEngine*) {}));
    RouteRepositoryImpl routes(db(), *signIn, *files);

    auto deleting = routes.deleteRoute(QStringLiteral("w1"), QStringLiteral("r1"));
    // Both clients are destroyed after deleteRoute has returned its task and before the task is
    // awaited. The repository itself and the database client stay alive, so the rest of the task
    // can use only those.
    signIn.reset();
    files.reset();
    EXPECT_NO_THROW(awaitTask(std::move(deleting)));
    settle();
    EXPECT_FALSE(exists(routePath("w1", "r1")));
    // Lowering the count goes through the database, so it happens even without the other two
    // clients.
    EXPECT_EQ(routeCountOf(QStringLiteral("w1")), 0);
    EXPECT_TRUE(runUntil([&] { return objectsUnder(QStringLiteral("walls/w1/routes/r1")).isEmpty(); }, 15000))
        << "the backend took them";
}

TEST_F(RouteLifecycleTest, DeletionByAnotherUserIsRefusedAndKeepsEverything)
{
    const QString uid = signInAs(QStringLiteral("505"));
    seedWall(QStringLiteral("w1"), QStringLiteral("owner"));
    auto routes = repository();
    created(*routes, newRoute(QStringLiteral("w1"), uid), QStringLiteral("r1"), {photoFile("a")});
    signOut();
    signInAs(QStringLiteral("506"));

    // The refusal comes up as the database's own exception. The count and the photo checked below
    // must survive it, so nothing may be removed ahead of the refused write.
    EXPECT_THROW(awaitTask(routes->deleteRoute(QStringLiteral("w1"), QStringLiteral("r1"))),
                 firestore::FirestoreException);
    settle();
    EXPECT_TRUE(exists(routePath("w1", "r1")));
    EXPECT_EQ(routeCountOf(QStringLiteral("w1")), 1);
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w1/routes/r1")).size(), 1);
}

TEST_F(RouteLifecycleTest, LeavingWithRefusal)
{
    // All three co-authors sign in once beforehand because the route needs their user ids when it
    // is created.
    const QString u1 = signInAs(QStringLiteral("511"));
    signOut();
    const QString u3 = signInAs(QStringLiteral("513"));
    signOut();
    const QString u2 = signInAs(QStringLiteral("512"));
    signOut();
    const QString author = signInAs(QStringLiteral("510"));
    seedWall(QStringLiteral("w1"), QStringLiteral("owner"));
    auto routes = repository();
    ClimbingRoute shared = newRoute(QStringLiteral("w1"), author);
    shared.coAuthorIds = {u1, u2, u3};
    shared.coAuthorNames = {QStringLiteral("Ana"), QStringLiteral("Bea")};  // the third name is missing
    created(*routes, shared, QStringLiteral("r1"));
    signOut();
    signInAs(QStringLiteral("512"));

    // The flag asks for a refusal to be recorded besides leaving; the last call of this test
    // passes false.
    awaitTask(routes->leaveCoAuthorship(QStringLiteral("w1"), QStringLiteral("r1"), true, u2));

    const ValueMap data = route();
    // Ids and names are matched by position. Leaving takes index 1 out of both lists, so the ids
    // become u1 and u3, and the names Ana and Bea become Ana and an empty string for u3, who had
    // no name.
    EXPECT_EQ(FsParse::stringList(data.value("coAuthorIds")), (QStringList{u1, u3}));
    EXPECT_EQ(data.value("coAuthorNames"), Value(firestore::ValueList{Value("Ana"), Value("")}))
        << "the missing name stays in its place";
    EXPECT_EQ(data.value("updatedBy"), Value(u2));
    // The document id is the refusing user, an underscore and the refused one, so a refusal has a
    // direction. The reversed query below finds nothing.
    const std::optional<ValueMap> refusal = stored(QStringLiteral("coAuthorBlocks/") + u2 + "_" + author);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->value("blockerId"), Value(u2));
    EXPECT_EQ(refusal->value("blockedId"), Value(author));
    EXPECT_TRUE(awaitTask(routes->refusesCoAuthorship(u2, author)));
    EXPECT_FALSE(awaitTask(routes->refusesCoAuthorship(author, u2)));

    // The refused author can no longer add them.
    signOut();
    signInAs(QStringLiteral("510"));
    const ClimbingRoute current = *awaitTask(routes->getById(QStringLiteral("w1"), QStringLiteral("r1")));
    ClimbingRoute::Changes again;
    // Everything here is a valid edit except that u2 is back in the list, and the author's save
    // fails as a whole.
    again.coAuthorIds = QStringList{u1, u3, u2};
    again.coAuthorNames = QStringList{QStringLiteral("Ana"), QString(), QStringLiteral("Bea")};
    EXPECT_THROW(awaitTask(routes->update(current.copyWith(again), current, author)), firestore::FirestoreException);

    // Leaving a route that is gone says so.
    signOut();
    signInAs(QStringLiteral("511"));
    // Unlike publishIfHidden, which passes over a missing route silently, leaving must tell the
    // user. The catch block is there to compare the message, and ADD_FAILURE covers the case that
    // nothing is thrown.
    try {
        awaitTask(routes->leaveCoAuthorship(QStringLiteral("w1"), QStringLiteral("missing"), false, u1));
        ADD_FAILURE() << "left a missing route";
    } catch (const UserFacingException& e) {
        EXPECT_EQ(e.message(), AppStrings::current()->routeNoLongerExists());
    }
}

TEST_F(RouteLifecycleTest, ClimbedWhenAnyRecordHasASendOrAttempts)
{
    signInAs(QStringLiteral("520"));
    auto routes = repository();
    std::vector<bool> flags;
    auto listening = routes->watchClimbed(QStringLiteral("w1"), QStringLiteral("r1")).listen([&flags](bool climbed) {
        flags.push_back(climbed);
    });
    // The stream reports false even when there are no records, so a listener need not treat
    // silence as "not climbed".
    settle();
    ASSERT_FALSE(flags.empty());
    EXPECT_FALSE(flags.back()) << "no records";

    // None of these three counts: zero attempts, no attempts field at all, and a send that belongs
    // to route r2.
    seed(QStringLiteral("userRouteStats/a"), {{"wallId", "w1"}, {"routeId", "r1"}, {"uid", "a"}, {"sent", false}, {"attempts", 0}});
    seed(QStringLiteral("userRouteStats/b"), {{"wallId", "w1"}, {"routeId", "r1"}, {"uid", "b"}, {"sent", false}});
    seed(QStringLiteral("userRouteStats/c"), {{"wallId", "w1"}, {"routeId", "r2"}, {"uid", "c"}, {"sent", true}});
    settle();
    EXPECT_FALSE(flags.back()) << "no send, no attempts on this route";

    // A single attempt without a send is enough to turn the answer to true, and the open listener
    // learns it without asking again.
    seed(QStringLiteral("userRouteStats/d"), {{"wallId", "w1"}, {"routeId", "r1"}, {"uid", "d"}, {"sent", false}, {"attempts", 1}});
    settle();
    EXPECT_TRUE(flags.back());
    listening.cancel();
}

}  // namespace
}  // namespace vrex::testing
