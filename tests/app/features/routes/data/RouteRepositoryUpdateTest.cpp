/*
 * Checks how saving an edited route merges with the stored one, adds photos and crop backups, and
 * behaves when the save is refused, the route is gone or the network is off. Most tests take the
 * route from authorsRoute as the base, put their edits on a copy and pass both to update, which
 * needs the base to tell the user's changes from those saved by others. The result is then read
 * from the server's document, not from the client's local view. The fixture's clock drives the
 * conflict order, the photo names and the waiting time.
 */
#include "tests/app/features/routes/data/RoutesDataFixture.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "core/widgets/UserFacingException.h"
#include "platform/firestore/FirestoreException.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

class RouteUpdateTest : public RoutesDataTest {
protected:
    // The signed-in author's route on wall w1, as the editor opens it.
    ClimbingRoute authorsRoute(RouteRepositoryImpl& routes, QStringList photos = {})
    {
        uid = signInAs(QStringLiteral("401"));
        seedWall(QStringLiteral("w1"), QStringLiteral("owner"));
        const QString id = created(routes, newRoute(QStringLiteral("w1"), uid), QStringLiteral("r1"), photos);
        // Read back instead of returning the draft, so the base holds what was really stored,
        // including the URLs of the uploaded photos.
        return *awaitTask(routes.getById(QStringLiteral("w1"), id));
    }
    // Someone else's save reaching the document meanwhile (written past the rules).
    void remoteChange(const ValueMap& fields, std::int64_t clientMs, const QString& editor = QStringLiteral("other"))
    {
        // Starts from the stored document, so fields the caller does not name keep their values.
        ValueMap data = storedRoute(QStringLiteral("w1"), QStringLiteral("r1"));
        for (const auto& [key, value] : fields) data.insert(key, value);
        data.insert("updatedAtClientMs", clientMs);
        data.insert("updatedBy", editor);
        // Raises the revision by one as a real save does, which the revision expected after a
        // merge counts on.
        data.insert("syncRevision", FsParse::integer(data.value("syncRevision")) + 1);
        seed(routePath(QStringLiteral("w1"), QStringLiteral("r1")), data);
    }
    // This name hides the fixture's stored(path), so tests that read another document must write
    // ServicesTest::stored.
    ValueMap stored() { return storedRoute(QStringLiteral("w1"), QStringLiteral("r1")); }
    std::int64_t nowMs() const { return clock.now().toMSecsSinceEpoch(); }

    // Set by authorsRoute, so it is empty until that has run. Tests that switch accounts store the
    // new user here themselves.
    QString uid;
};

TEST_F(RouteUpdateTest, MergesWithWhatOthersSavedAndStampsTheWrite)
{
    auto routes = repository();
    const ClimbingRoute base = authorsRoute(*routes);
    // The remote save carries a client clock 60 s ahead, while the save below is made only 1 s
    // ahead, so the remote one counts as later.
    remoteChange({{"grade", "7A"}, {"name", "Their name"}, {"tags", firestore::ValueList{Value("crimps"), Value("slab")}}},
                 nowMs() + 60'000);
    clock.advance(1s);
    ClimbingRoute::Changes edit;
    edit.name = QStringLiteral("My name");
    edit.tags = QStringList{QStringLiteral("crimps"), QStringLiteral("roof")};
    edit.description = std::optional<QString>(QStringLiteral("Sit start"));

    awaitTask(routes->update(base.copyWith(edit), base, uid));

    // The later remote clock wins the name; the tags conflict ends in the union, remote first;
    // the grade only they changed and the description only we changed both stay.
    const ValueMap data = stored();
    EXPECT_EQ(data.value("name"), Value("Their name"));
    // The remote tags crimps and slab come first, then roof from this edit; crimps is in both
    // lists and appears once.
    EXPECT_EQ(FsParse::stringList(data.value("tags")), (QStringList{"crimps", "slab", "roof"}));
    EXPECT_EQ(data.value("grade"), Value("7A"));
    EXPECT_EQ(data.value("description"), Value("Sit start"));
    EXPECT_EQ(FsParse::stringList(data.value("lastConflictFields")), (QStringList{"name", "tags"}));
    // Only name and tags were changed on both sides. Grade and description were each changed on
    // one side, which is no conflict.
    EXPECT_EQ(data.value("lastConflictCount"), Value(2));
    // Creation gives 1, the remote save 2 and this one 3.
    EXPECT_EQ(data.value("syncRevision"), Value(3));
    EXPECT_EQ(data.value("updatedBy"), Value(uid));
    // The stamp is this device's own clock, even though it is lower than the remote one it
    // replaces.
    EXPECT_EQ(data.value("updatedAtClientMs"), Value(nowMs()));
    EXPECT_EQ(data.value("updatedAt"), Value(now()));
    EXPECT_EQ(data.value("hidden"), Value(false)) << "keys outside the record keep their values";
    EXPECT_TRUE(data.value("visibleSince").is<firestore::Timestamp>());
}

TEST_F(RouteUpdateTest, NewPhotosAndCropBackupsOnlyForUploadedCrops)
{
    auto routes = repository();
    const ClimbingRoute base = authorsRoute(*routes, {photoFile("original")});
    const QString original = base.imageUrls.first();
    clock.advance(1s);
    // Taken before the save because the photo names and the expiry of the backup are both built
    // from this moment.
    const std::int64_t ms = nowMs();
    const QString cropped = photoFile("cropped", Qt::green);
    const QString extra = photoFile("extra", Qt::blue);
    const std::vector<PhotoBackupDraft> drafts{
        PhotoBackupDraft{original, CropRect{0.1, 0.1, 0.9, 0.8}, cropped, std::nullopt},
        PhotoBackupDraft{original, CropRect{0.2, 0.2, 0.7, 0.7}, files.filePath("never-added.jpg"), std::nullopt},
    };
    std::vector<double> progress;
    const RouteRepository::Progress onProgress = [&progress](double value) { progress.push_back(value); };

    awaitTask(routes->update(base, base, uid, drafts, {cropped, extra}, onProgress));

    const ValueMap data = stored();
    const QStringList urls = FsParse::stringList(data.value("imageUrls"));
    ASSERT_EQ(urls.size(), 3);
    EXPECT_EQ(urls[0], original);
    // The last number is the position within this save's uploads, starting at 0; the original
    // photo already on the route is not counted.
    EXPECT_EQ(pathOf(urls[1]), QStringLiteral("walls/w1/routes/r1/photo_%1_0.jpg").arg(ms));
    EXPECT_EQ(pathOf(urls[2]), QStringLiteral("walls/w1/routes/r1/photo_%1_1.jpg").arg(ms));
    const QList<PhotoBackupInfo> backups = PhotoBackupInfo::listFrom(data.value("photoBackups"));
    ASSERT_EQ(backups.size(), 1) << "the draft without an uploaded crop adds nothing";
    EXPECT_EQ(backups[0].url, original);
    // The draft named the crop by its local path, while the stored backup must name it by its
    // uploaded URL.
    EXPECT_EQ(backups[0].cropped, urls[1]);
    EXPECT_EQ(backups[0].rect, (CropRect{0.1, 0.1, 0.9, 0.8}));
    // The backup is kept for 72 hours, which is 259,200,000 ms after the save.
    EXPECT_EQ(backups[0].until, ms + 72 * 3600 * 1000LL);
    EXPECT_EQ(data.value("photoBackupUntil"), Value(ms + 72 * 3600 * 1000LL));
    EXPECT_EQ(FsParse::stringList(data.value("lastConflictFields")), QStringList{});
    ASSERT_FALSE(progress.empty());
    // Equal values in a row are allowed, but progress may not go back. With the first value at
    // least 0 and the last one 1, all of them lie between 0 and 1.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_GE(progress.front(), 0.0);
}

// Two saves of the edit form within one millisecond of the app's clock, each adding a photo: each
// upload is an object of its own and the route names both.
TEST_F(RouteUpdateTest, TwoSavesInOneMillisecondEachAddTheirOwnPhoto)
{
    auto routes = repository();
    const ClimbingRoute base = authorsRoute(*routes, {photoFile("original")});
    clock.advance(1s);
    awaitTask(routes->update(base, base, uid, {}, {photoFile("first", Qt::green)}));
    // The second save starts from the result of the first, so its base already has the first photo
    // and there is nothing to merge.
    const ClimbingRoute afterFirst = *awaitTask(routes->getById(QStringLiteral("w1"), QStringLiteral("r1")));
    ASSERT_EQ(afterFirst.imageUrls.size(), 2);
    // The clock has not moved since the first save and each save has a single upload at position
    // 0. A name made only of time and position would be the same twice, and the second photo would
    // replace the first.
    awaitTask(routes->update(afterFirst, afterFirst, uid, {}, {photoFile("second", Qt::blue)}));

    const QStringList urls = FsParse::stringList(stored().value("imageUrls"));
    ASSERT_EQ(urls.size(), 3);
    EXPECT_EQ(urls.mid(0, 2), afterFirst.imageUrls);
    QStringList named;
    for (const QString& url : urls) named.append(pathOf(url));
    EXPECT_NE(named.at(1), named.at(2));
    // Sorted to match the order of the folder listing. Comparing whole lists also shows that no
    // file is left that the route does not name.
    named.sort();
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w1/routes/r1")), named);
}

TEST_F(RouteUpdateTest, TheAuthorStaysAndNoCounterMoves)
{
    auto routes = repository();
    const ClimbingRoute base = authorsRoute(*routes);
    // Compared as a whole, including the case that there is no counter document; it must then
    // still be missing afterwards.
    const std::optional<ValueMap> countersBefore = ServicesTest::stored(QStringLiteral("userCounters/") + uid);
    ClimbingRoute::Changes edit;
    edit.creatorId = QStringLiteral("someone-else");
    edit.creatorName = QStringLiteral("Eva");
    edit.name = QStringLiteral("Handed over");

    awaitTask(routes->update(base.copyWith(edit), base, uid));

    const ValueMap data = stored();
    // The change of author is dropped without an error, while the new name from the same save goes
    // through.
    EXPECT_EQ(data.value("creatorId"), Value(uid));
    EXPECT_EQ(data.value("creatorName"), Value("Jana"));
    EXPECT_EQ(data.value("name"), Value("Handed over"));
    EXPECT_EQ(ServicesTest::stored(QStringLiteral("userCounters/") + uid), countersBefore);
    EXPECT_FALSE(exists(QStringLiteral("userCounters/someone-else")));
}

TEST_F(RouteUpdateTest, AnotherClimberPlacesARouteWithoutAPlaceOnce)
{
    auto routes = repository();
    const QString author = signInAs(QStringLiteral("401"));
    seedWall(QStringLiteral("w1"), QStringLiteral("owner"));
    ClimbingRoute route = newRoute(QStringLiteral("w1"), author);
    // Stored as typed; the update writes the record back as the app reads it, capitalised.
    route.creatorName = QStringLiteral("jana  nova");
    route.routeDate = clock.now().addDays(-3);
    created(*routes, route, QStringLiteral("r1"));
    signOut();

    uid = signInAs(QStringLiteral("402"));
    const ClimbingRoute shown = *awaitTask(routes->getById(QStringLiteral("w1"), QStringLiteral("r1")));
    ClimbingRoute::Changes place;
    place.mapX = 0.25;
    place.mapY = 0.75;
    // The update writes the whole record, so the creator's name changes from "jana  nova" to "Jana
    // Nova" along with the place. The rules must accept that from a climber who is not the author,
    // or placing such a route would fail.
    awaitTask(routes->update(shown.copyWith(place), shown, uid));
    EXPECT_EQ(stored().value("mapX"), Value(0.25));
    EXPECT_EQ(stored().value("mapY"), Value(0.75));
    EXPECT_EQ(stored().value("updatedBy"), Value(uid));
    EXPECT_EQ(stored().value("creatorId"), Value(author));
    EXPECT_EQ(stored().value("creatorName"), Value("Jana Nova")) << "the name written back as read";

    // Placed once, the place is its author's to move.
    signOut();
    uid = signInAs(QStringLiteral("403"));
    const ClimbingRoute placed = *awaitTask(routes->getById(QStringLiteral("w1"), QStringLiteral("r1")));
    ClimbingRoute::Changes move;
    move.mapX = 0.5;
    move.mapY = 0.5;
    // The error code is checked, not just the type, because other failures of the database use the
    // same exception.
    try {
        awaitTask(routes->update(placed.copyWith(move), placed, uid));
        ADD_FAILURE() << "moved another climber's placed route";
    } catch (const firestore::FirestoreException& e) {
        EXPECT_EQ(e.code(), firestore::ErrorCode::PermissionDenied);
    }
    settle();
    EXPECT_EQ(stored().value("mapX"), Value(0.25));
}

TEST_F(RouteUpdateTest, RouteDeletedMeanwhileFailsWithTheCatalogueTextAndLeavesNoPhotos)
{
    auto routes = repository();
    const ClimbingRoute base = authorsRoute(*routes);
    // The document is removed straight in the backend with server rights, so the repository has no
    // part in the deletion and cannot clean up for it.
    backend->firestoreEngine().backend()->commit({firestore::Write::remove(routePath("w1", "r1"))},
                                                 firestore::embedded::Auth::server());
    settle();

    try {
        // A photo is passed on purpose: the failed save must not leave its file in the folder of a
        // route that no longer exists.
        awaitTask(routes->update(base, base, uid, {}, {photoFile("late")}));
        ADD_FAILURE() << "updated a deleted route";
    } catch (const UserFacingException& e) {
        EXPECT_EQ(e.message(), AppStrings::current()->routeNoLongerExists());
        EXPECT_FALSE(e.message().isEmpty());
    }
    settle();
    EXPECT_FALSE(exists(routePath("w1", "r1")));
    EXPECT_TRUE(objectsUnder(QStringLiteral("walls/w1/routes/r1")).isEmpty());
}

TEST_F(RouteUpdateTest, UnconfirmedWriteReturnsAfterTheWaitAndShowsLocally)
{
    auto routes = repository();
    const ClimbingRoute base = authorsRoute(*routes);
    ClimbingRoute::Changes edit;
    edit.mapX = 0.25;
    edit.mapY = 0.75;
    setNetwork(false);

    // The save has to run while the test moves the clock, so it is started here and finished later
    // instead of being awaited at once.
    StartedTask<void> saving(routes->update(base.copyWith(edit), base, uid));
    settle();
    EXPECT_FALSE(saving.isDone());
    clock.advance(5900ms);
    settle();
    EXPECT_FALSE(saving.isDone()) << "waits for the write up to 6 s";
    // The two steps add up to 6.1 s, just past the 6 s limit, while the check before was at 5.9 s.
    clock.advance(200ms);
    ASSERT_TRUE(saving.finish());
    // Running out of time counts as success, because the write stays queued and is sent once the
    // network is back.
    EXPECT_FALSE(saving.failed());

    const std::optional<ClimbingRoute> local = awaitTask(routes->getById(QStringLiteral("w1"), QStringLiteral("r1")));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->mapX, std::optional<double>(0.25));
    // An absent field reads as an empty Value, so this shows the server has no place yet while the
    // local read above already does.
    EXPECT_EQ(stored().value("mapX"), Value()) << "not on the server yet";

    setNetwork(true);
    settle();
    EXPECT_EQ(stored().value("mapX"), Value(0.25));
    // The revision goes from 1 to 2, so the queued write was applied exactly once.
    EXPECT_EQ(stored().value("syncRevision"), Value(2));
}

}  // namespace
}  // namespace vrex::testing
