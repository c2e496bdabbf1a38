/*
 * Runs setHidden and deleteWall against the embedded backend and reads the documents and storage
 * objects back afterwards. Walls and routes are seeded directly, or created through the repository
 * where real files and the age of the wall matter, and the shared test clock is moved to reach
 * either side of the deletion window. Refusals arrive as StateError codes, which a helper turns
 * into strings for comparison. Where the size of a commit matters, the repository is given an
 * engine that counts commits on top of the same backend.
 */
#include "tests/app/features/walls/data/WallsDataFixture.h"

#include "core/utils/StateError.h"

namespace vrex::testing {
namespace {

class WallHideDeleteTest : public WallsDataTest {
protected:
    // The wall path decides the space, and the route id doubles as its name. The wall document is
    // not touched, so it has to be seeded separately.
    void seedRoute(const QString& wallPath, const QString& routeId, const QString& creatorId, bool hidden,
                   ValueMap extra = {})
    {
        ValueMap data{{"name", routeId}, {"creatorId", creatorId}, {"hidden", hidden}, {"createdAt", now()}};
        // Inserted after the defaults, so an extra field with the same key replaces the default.
        for (const auto& [key, value] : extra) data.insert(key, value);
        seed(wallPath + "/routes/" + routeId, data);
    }
    // Uploads a picture as the signed-in user and answers the download URL.
    QString upload(const QString& path)
    {
        const storage::Reference ref = backend->storage().ref(path);
        storage::SettableMetadata jpeg;
        jpeg.contentType = QStringLiteral("image/jpeg");
        awaitTask(ref.putData(QByteArray("picture"), jpeg).result());
        return awaitTask(ref.getDownloadURL());
    }
    // Turns a refusal into its code and a completed task into "none". Exceptions of other types
    // pass through and fail the test, so they cannot be mistaken for a refusal.
    std::string errorOf(QCoro::Task<> task)
    {
        try {
            awaitTask(std::move(task));
        } catch (const StateError& e) {
            return e.what();
        }
        return "none";
    }
};

TEST_F(WallHideDeleteTest, HidingIsRefusedWhileOthersHaveRoutesPublishingTouchesOnlyTheAuthorsHiddenOnes)
{
    const QString author = signInAs(QStringLiteral("501"));
    seedWall(QStringLiteral("walls/w1"), author, {{"hidden", true}});
    seedRoute("walls/w1", "mineHidden", author, true);
    seedRoute("walls/w1", "mineShown", author, false);
    seedRoute("walls/w1", "theirs", QStringLiteral("someone-else"), true);
    auto walls = repository();

    // One route by somebody else is enough for the refusal, even though that route is itself
    // hidden.
    EXPECT_EQ(errorOf(walls->setHidden(QStringLiteral("w1"), true, author)), "wall.hide.foreignRoutes");
    // The author's shown route is unchanged, so the check for foreign routes comes before the
    // writes.
    EXPECT_EQ(stored("walls/w1/routes/mineShown")->value("hidden"), Value(false));

    // Moves away from the time of seeding, so that visibleSince can be seen to be the moment of
    // publishing.
    clock.advance(std::chrono::minutes(3));
    awaitTask(walls->setHidden(QStringLiteral("w1"), false, author));

    EXPECT_EQ(stored("walls/w1")->value("hidden"), Value(false));
    EXPECT_EQ(stored("walls/w1")->value("visibleSince"), Value(now()));
    EXPECT_EQ(stored("walls/w1/routes/mineHidden")->value("hidden"), Value(false));
    EXPECT_EQ(stored("walls/w1/routes/mineHidden")->value("visibleSince"), Value(now()));
    // A route that was already shown is skipped; writing it would give it a false date of first
    // appearance.
    EXPECT_FALSE(stored("walls/w1/routes/mineShown")->contains("visibleSince"));
    // Publishing the wall does not publish a route its creator keeps hidden.
    EXPECT_EQ(stored("walls/w1/routes/theirs")->value("hidden"), Value(true));
}

TEST_F(WallHideDeleteTest, PublishingManyRoutesCommitsInBatchesOf400)
{
    const QString author = signInAs(QStringLiteral("502"));
    seedWall(QStringLiteral("walls/big"), author, {{"hidden", true}});
    // Ids are padded to three digits, r000 to r449, so their text order is their number order and
    // r449 is the last one.
    for (int i = 0; i < 450; ++i) seedRoute("walls/big", QStringLiteral("r%1").arg(i, 3, 10, QLatin1Char('0')), author, true);
    // Wraps the backend's own engine, so commits are counted while the data still lands where
    // stored() reads it.
    auto counting = std::make_shared<CommitCountingEngine>(backend->firestoreEngine().shared_from_this());
    auto walls = repository(firestore::Firestore(counting));

    awaitTask(walls->setHidden(QStringLiteral("big"), false, author), 30000);

    // 450 routes and the wall make 451 writes: a full batch of 400, then the remaining 51.
    EXPECT_EQ(counting->commits, (std::vector<std::size_t>{400, 51}));
    EXPECT_EQ(stored("walls/big/routes/r449")->value("hidden"), Value(false));
    EXPECT_EQ(stored("walls/big")->value("hidden"), Value(false));
}

TEST_F(WallHideDeleteTest, HidingChangesTheWallAndTheAuthorsShownRoutes)
{
    const QString author = signInAs(QStringLiteral("503"));
    seedWall(QStringLiteral("walls/w2"), author);
    seedRoute("walls/w2", "a", author, false);
    seedRoute("walls/w2", "b", author, true);
    auto counting = std::make_shared<CommitCountingEngine>(backend->firestoreEngine().shared_from_this());

    awaitTask(repository(firestore::Firestore(counting))->setHidden(QStringLiteral("w2"), true, author));

    // The wall and route a are written together in one commit. Route b is hidden already and adds
    // no write.
    EXPECT_EQ(counting->commits, std::vector<std::size_t>{2});
    EXPECT_EQ(stored("walls/w2")->value("hidden"), Value(true));
    EXPECT_EQ(stored("walls/w2/routes/a")->value("hidden"), Value(true));
}

TEST_F(WallHideDeleteTest, DeletionWindowOnTheAppClock)
{
    const QString author = signInAs(QStringLiteral("504"));
    auto walls = repository();
    const QString shown = awaitTask(walls->create(newWall(author), photoFile("c"), {}, std::nullopt, false));
    WallEntity hiddenWall = newWall(author, QStringLiteral("Secret"));
    hiddenWall.hidden = true;
    // The second wall is created right after the first by the same person; forgetting the recorded
    // limits keeps them from getting in the way.
    RateLimits::forgetAll();
    const QString hidden = awaitTask(walls->create(hiddenWall, std::nullopt, {}, std::nullopt, false));

    // With the 71 hours used in the next test, this puts the end of the window between 71 and 73
    // hours.
    clock.advance(std::chrono::hours(73));

    EXPECT_EQ(errorOf(walls->deleteWall(shown)), "wall.delete.window");
    EXPECT_TRUE(exists(QStringLiteral("walls/") + shown));
    // The window is checked before files are removed, so a refused deletion leaves the cover in
    // place.
    EXPECT_TRUE(objectExists(QStringLiteral("walls/") + shown + "/cover.jpg"));

    // The hidden wall is just as old, yet it may go: the window binds walls that are shown.
    awaitTask(walls->deleteWall(hidden));
    EXPECT_FALSE(exists(QStringLiteral("walls/") + hidden));

    // Forced (the administrators' list), the window is not asked.
    seed(QStringLiteral("roles/") + author, {{"role", "admin"}});
    awaitTask(walls->deleteWall(shown, true));
    EXPECT_FALSE(exists(QStringLiteral("walls/") + shown));
    EXPECT_FALSE(objectExists(QStringLiteral("walls/") + shown + "/cover.jpg"));
}

TEST_F(WallHideDeleteTest, DeleteRemovesRoutesCommentsAndTheWallsOwnFiles)
{
    const QString author = signInAs(QStringLiteral("505"));
    auto walls = repository();
    // Cover, gallery photo and map are all present, so the cleanup meets each kind of file a wall
    // is created with.
    const QString id = awaitTask(walls->create(newWall(author), photoFile("c"), {photoFile("g")}, photoFile("m"), false));
    const QString wallPath = QStringLiteral("walls/") + id;
    // Lies inside the wall's folder and must go with it, unlike the avatar, which lies under the
    // user's folder.
    const QString routePhoto = upload(wallPath + "/routes/r1/photo_0.jpg");
    const QString avatar = upload(QStringLiteral("users/") + author + "/avatar_1.jpg");
    // A photo list may name files of others: only the wall's own folder is cleaned up.
    const QStringList photos = FsParse::stringList(stored(wallPath)->value("photoUrls"));
    firestore::ValueList withForeign;
    for (const QString& url : photos) withForeign.emplace_back(url);
    withForeign.emplace_back(avatar);
    withForeign.emplace_back(QStringLiteral("https://example.com/elsewhere.jpg"));
    // Copies the stored document and replaces the photo list alone, so the wall keeps its creation
    // time and other fields.
    seed(wallPath, [&] {
        ValueMap data = *stored(wallPath);
        data.insert("photoUrls", withForeign);
        return data;
    }());
    // A list entry that is no URL, and below a value that is no list, must not stop the deletion
    // halfway.
    seedRoute(wallPath, "r1", author, false, {{"imageUrls", firestore::ValueList{routePhoto, "not a url"}}});
    seedRoute(wallPath, "r2", "someone-else", false, {{"imageUrls", "not a list"}});
    seed(wallPath + "/routes/r1/comments/c1", {{"text", "nice"}, {"userId", "x"}});
    seed(wallPath + "/routes/r1/comments/c2", {{"text", "hard"}, {"userId", "y"}});
    seed(QStringLiteral("deleteRequests/") + id, {{"status", "pending"}});

    clock.advance(std::chrono::hours(71));
    awaitTask(walls->deleteWall(id));

    EXPECT_FALSE(exists(wallPath));
    // Firestore keeps subcollections when their parent document is deleted, so routes and comments
    // have to be removed and checked on their own.
    EXPECT_FALSE(exists(wallPath + "/routes/r1"));
    EXPECT_FALSE(exists(wallPath + "/routes/r2"));
    EXPECT_FALSE(exists(wallPath + "/routes/r1/comments/c1"));
    EXPECT_FALSE(exists(wallPath + "/routes/r1/comments/c2"));
    EXPECT_TRUE(objectsUnder(wallPath).isEmpty());
    // The wall's photo list named this avatar, but it lies outside the wall's folder.
    EXPECT_TRUE(objectExists(QStringLiteral("users/") + author + "/avatar_1.jpg"));
    // Deletion requests stay.
    EXPECT_TRUE(exists(QStringLiteral("deleteRequests/") + id));
}

TEST_F(WallHideDeleteTest, OutdoorDeleteUsesProblemsAndOutdoorComments)
{
    const QString author = signInAs(QStringLiteral("506"));
    seedWall(QStringLiteral("outdoorAreas/o-area000001"), author, {{"hidden", true}});
    // Outdoor areas keep problems and outdoorComments where indoor walls keep routes and comments.
    seed("outdoorAreas/o-area000001/problems/p1", {{"name", "Prvý"}, {"creatorId", author}});
    seed("outdoorAreas/o-area000001/problems/p1/outdoorComments/c1", {{"text", "pekný"}});

    // Only the id is passed, so the collection to delete from is worked out from the id.
    awaitTask(repository()->deleteWall(QStringLiteral("o-area000001")));

    EXPECT_FALSE(exists("outdoorAreas/o-area000001"));
    EXPECT_FALSE(exists("outdoorAreas/o-area000001/problems/p1"));
    EXPECT_FALSE(exists("outdoorAreas/o-area000001/problems/p1/outdoorComments/c1"));
}

}  // namespace
}  // namespace vrex::testing
