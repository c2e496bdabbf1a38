// Duplication and migration through the repository on the embedded backend with the app's rules and
// file store on the manual clock: the copy with its password, images and boulders in groups with
// progress, missing photos, a failure midway cleaned up after its group, the migration's batches
// and counter, co-authors who refused, a second run after a failure adding only what is missing,
// and other users refused.
#include "tests/app/features/competitions/CompetitionsRepoFixture.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "core/utils/StateError.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::ErrorCode;
using firestore::ValueList;
using namespace std::chrono_literals;

// Adds two helpers for duplication: one finds competitions a test did not create itself, the other
// drives a task that waits on the manual clock between retries.
class CompetitionCopyRepoTest : public CompetitionsRepoTest {
protected:
    // The competitions stored besides the named ones.
    QStringList otherCompetitions(const QStringList& known)
    {
        // A failed duplication returns no id, so a leftover copy can only be found by listing what
        // is stored and taking away the known ids.
        QStringList ids;
        for (const auto& [id, data] : storedIn("competitions")) {
            if (!known.contains(id)) ids << id;
        }
        return ids;
    }
    // Runs the task to its end, moving the clock past the transfers' retry waits.
    template <typename T>
    void finishWithRetries(const StartedTask<T>& task)
    {
        // Settling comes first so that pending work reaches its wait before the clock moves past
        // it. The limit of 20 rounds, at most 20 seconds of manual time, makes a task that never
        // ends fail the test instead of hanging it.
        for (int i = 0; i < 20 && !task.isDone(); ++i) {
            settle();
            clock.advance(1s);
        }
        ASSERT_TRUE(task.finish());
    }
};

TEST_F(CompetitionCopyRepoTest, aCopyTakesSettingsImagesAndBouldersWithProgressButNoClimbers)
{
    const QString cover = serverFile("competitions/src/cover_1.jpg");
    // A map whose file is gone: the copy has none.
    const QString goneMap = serverFile("competitions/src/map_1.jpg");
    // The file is removed only after its URL was made, so the competition names a well-formed URL
    // with nothing behind it.
    backend->storageEngine().removeAsServer("competitions/src/map_1.jpg");
    seedCompetition("src", {{"status", "finished"}, {"photoUrl", cover}, {"mapImageUrl", goneMap},
                            {"durationMinutes", 90}, {"showGrades", true}, {"spectatorIds", ValueList{stranger}},
                            {"coAuthorIds", ValueList{climber}}, {"coAuthorNames", ValueList{"Cyril"}}});
    seedParticipant("src", climber);
    seed("competitions/src/scorecards/" + climber, ValueMap{{"uid", climber}});
    const QString p0 = serverFile("competitions/src/boulders/b0/1_0.jpg");
    const QString p2 = serverFile("competitions/src/boulders/b0/1_2.jpg");
    const QString missing = serverFile("competitions/src/boulders/b0/1_1.jpg");
    backend->storageEngine().removeAsServer("competitions/src/boulders/b0/1_1.jpg");
    // One point lies on each photo, and the middle photo is missing. The different x values tell
    // later which points survived.
    const ValueList points{ValueMap{{"x", 0.1}, {"y", 0.1}, {"photoIndex", 0}}, ValueMap{{"x", 0.2}, {"y", 0.2}, {"photoIndex", 1}},
                           ValueMap{{"x", 0.3}, {"y", 0.3}, {"photoIndex", 2}}};
    seedBoulder("src", "b0", 0, {{"photoUrls", ValueList{p0, missing, p2}}, {"points", points}});
    // This boulder's only photo is missing, so its copy ends up without photos and is marked
    // incomplete.
    const QString onlyMissing = serverFile("competitions/src/boulders/b1/1_0.jpg");
    backend->storageEngine().removeAsServer("competitions/src/boulders/b1/1_0.jpg");
    seedBoulder("src", "b1", 1, {{"photoUrls", ValueList{onlyMissing}}});
    for (int i = 2; i < 7; ++i) seedBoulder("src", QStringLiteral("b%1").arg(i), i);

    std::vector<std::pair<int, int>> progress;
    // The name is blank, so the copy takes a name derived from the source, with "v2" added.
    StartedTask<QString> copy(repository->duplicateCompetition("src", organizer, "Olga", "  ",
                                                               [&progress](int done, int total) { progress.emplace_back(done, total); }));
    finishWithRetries(copy);
    ASSERT_FALSE(copy.failed()) << failureText(copy.error());
    const QString id = copy.value();

    const ValueMap data = stored("competitions/" + id).value_or(ValueMap{});
    EXPECT_EQ(data.value("name"), Value("Spring Cup v2"));
    // The source was finished, but the copy starts over as scheduled.
    EXPECT_EQ(data.value("status"), Value("scheduled"));
    EXPECT_EQ(data.value("creatorId"), Value(organizer));
    EXPECT_EQ(data.value("durationMinutes"), Value(90));
    EXPECT_EQ(data.value("showGrades"), Value(true));
    EXPECT_EQ(data.value("coAuthorIds"), Value(ValueList{climber}));
    EXPECT_FALSE(data.contains("spectatorIds"));
    // The cover is a file in the copy's own folder, so deleting the source's images does not
    // affect it.
    EXPECT_EQ(backend->storage().refFromURL(*data.value("photoUrl").getIf<QString>()).fullPath(), "competitions/" + id + "/cover.jpg");
    EXPECT_TRUE(data.value("mapImageUrl").isNull());
    const ValueMap secret = stored("competitions/" + id + "/private/secret").value_or(ValueMap{});
    const QString* password = secret.value("climberPassword").getIf<QString>();
    ASSERT_NE(password, nullptr);
    // The copy gets a password of five digits without a leading zero, from 10000 to 99999.
    EXPECT_TRUE(QRegularExpression("^[1-9][0-9]{4}$").match(*password).hasMatch()) << password->toStdString();

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), std::make_pair(0, 7));
    EXPECT_EQ(progress.back(), std::make_pair(7, 7));
    // Eight reports for seven boulders: the opening 0 of 7 and one more for each finished boulder.
    EXPECT_EQ(progress.size(), 8U);

    const auto copies = storedIn("competitions/" + id + "/boulders");
    ASSERT_EQ(copies.size(), 7U);
    bool sawPhotos = false;
    bool sawIncomplete = false;
    // The test does not know the copies' ids, so they are recognised by name. The flags make sure
    // that both special boulders were really met, since the checks inside the loop would otherwise
    // be skipped unnoticed.
    for (const auto& [boulderId, boulderData] : copies) {
        const CompetitionBoulder b = CompetitionBoulder::fromMap(boulderId, boulderData);
        EXPECT_EQ(b.competitionId, id);
        if (b.name == "B1") {
            sawPhotos = true;
            ASSERT_EQ(b.photoUrls.size(), 2);
            // The file keeps the index of its source photo, _2, although it now stands at place 1
            // in the list.
            EXPECT_TRUE(backend->storage().refFromURL(b.photoUrls.at(1)).fullPath().endsWith("_2.jpg"));
            // The point on the missing photo is dropped, and the one on photo 2 now refers to
            // photo 1. Without this shift it would point past the end of the two remaining photos.
            ASSERT_EQ(b.points.size(), 2U);
            EXPECT_EQ(b.points[1].photoIndex, 1);
            EXPECT_DOUBLE_EQ(b.points[1].x, 0.3);
        }
        if (b.name == "B2") {
            sawIncomplete = true;
            EXPECT_TRUE(b.photoUrls.isEmpty());
            EXPECT_TRUE(b.incomplete);
        }
    }
    EXPECT_TRUE(sawPhotos);
    EXPECT_TRUE(sawIncomplete);
    EXPECT_TRUE(storedIn("competitions/" + id + "/scorecards").empty());
    EXPECT_TRUE(storedIn("competitions/" + id + "/participants").empty());
}

TEST_F(CompetitionCopyRepoTest, aFailedBoulderCopyWaitsForItsGroupThenDeletesTheCopy)
{
    seedCompetition("src");
    for (int i = 0; i < 7; ++i) {
        // A file is stored for all seven boulders, also for the fifth, whose document then names a
        // foreign URL instead. That is why seven source files are expected at the end.
        const QString photo = serverFile(QStringLiteral("competitions/src/boulders/b%1/1_0.jpg").arg(i));
        // The fifth boulder's photo is no file of this store: its copy fails after two retries.
        const QString url = i == 4 ? QStringLiteral("https://example.invalid/b4.jpg") : photo;
        seedBoulder("src", QStringLiteral("b%1").arg(i), i, {{"photoUrls", ValueList{url}}});
    }
    std::vector<std::pair<int, int>> progress;
    StartedTask<QString> copy(repository->duplicateCompetition("src", organizer, "Olga", "Next",
                                                               [&progress](int done, int total) { progress.emplace_back(done, total); }));
    finishWithRetries(copy);
    ASSERT_TRUE(copy.failed());
    // The copy's document is gone after the failure, and the check of the stored objects below
    // shows that its uploaded photos are gone too.
    EXPECT_EQ(otherCompetitions({"src"}), QStringList{});
    // The fourth and sixth were copied (progress 4 and 5), the seventh never started.
    EXPECT_EQ(progress.back(), std::make_pair(5, 7));
    const QStringList left = objectsUnder("competitions");
    for (const QString& path : left) EXPECT_TRUE(path.startsWith("competitions/src/")) << path.toStdString();
    EXPECT_EQ(left.size(), 7) << left.join(", ").toStdString();
}

TEST_F(CompetitionCopyRepoTest, aMissingSourceFailsBeforeAnythingIsWritten)
{
    // Both operations need the source first, so an unknown id ends them before a competition
    // document is created.
    EXPECT_THROW(awaitTask(repository->duplicateCompetition("nope", organizer, "Olga", "", {})), StateError);
    EXPECT_THROW(awaitTask(repository->migrateToWall("nope", "w1", organizer, "Olga")), StateError);
    EXPECT_TRUE(storedIn("competitions").empty());
}

// Sets up a finished competition and a wall that belongs to somebody else. The wall already counts
// 5 routes, so a counter that was overwritten instead of increased would show.
class CompetitionMigrationRepoTest : public CompetitionsRepoTest {
protected:
    void SetUp() override
    {
        CompetitionsRepoTest::SetUp();
        seed("walls/w1", ValueMap{{"name", "Home wall"}, {"creatorId", stranger}, {"routeCount", 5}, {"createdAt", now()}});
        seedCompetition("c", {{"status", "finished"}, {"finishedAt", now()}});
    }
    void seedBoulders(int count)
    {
        seedMany("competitions/c/boulders", count, [this](int i) {
            return ValueMap{{"competitionId", "c"}, {"name", QStringLiteral("B%1").arg(i + 1)}, {"order", i}, {"createdAt", now()}};
        });
    }
    // Expects the wall to exist and its counter to be stored as an integer, as the set-up leaves
    // it.
    std::int64_t routeCount() { return *stored("walls/w1").value().value("routeCount").getIf<std::int64_t>(); }
};

TEST_F(CompetitionMigrationRepoTest, fourHundredFiftyBouldersGoInTwoCountedBatches)
{
    seedBoulders(450);
    std::shared_ptr<CommitLogEngine> log;
    const auto logged = loggedRepository(log);
    EXPECT_EQ(awaitTask(logged->migrateToWall("c", "w1", organizer, "Olga")), "w1");
    // The first commit holds 400 routes and the counter update, the second the remaining 50 and
    // the counter again, and the last only marks the competition as migrated. Counting inside each
    // batch keeps the counter right if a later one fails.
    EXPECT_EQ(log->commits, (std::vector<std::size_t>{401, 51, 1}));
    EXPECT_EQ(routeCount(), 455);
    EXPECT_EQ(storedIn("walls/w1/routes").size(), 450U);
    // A route's id joins the competition's id and the boulder's id. As it is the same in every
    // run, a repeated migration can tell which routes are already there.
    const ValueMap route = stored("walls/w1/routes/c_d0000").value_or(ValueMap{});
    EXPECT_EQ(route.value("name"), Value(AppStrings::current()->compMigratedRouteName("B1")));
    EXPECT_EQ(route.value("sourceCompetitionId"), Value("c"));
    EXPECT_EQ(route.value("creatorId"), Value(organizer));
    EXPECT_EQ(route.value("wallId"), Value("w1"));
    const ValueMap competition = stored("competitions/c").value();
    EXPECT_EQ(competition.value("status"), Value("migrated"));
    EXPECT_EQ(competition.value("migratedWallId"), Value("w1"));
}

TEST_F(CompetitionMigrationRepoTest, aRunAfterAFailureAddsAndCountsOnlyTheMissingRoutes)
{
    seedBoulders(450);
    std::shared_ptr<CommitLogEngine> log;
    const auto logged = loggedRepository(log);
    // Commits are numbered from zero, so the second one fails. The first 400 routes and their
    // count remain, 5 + 400 = 405, and the competition is still finished, so the migration can be
    // run again.
    log->failingCommit = 1;
    EXPECT_EQ(errorCodeOf(logged->migrateToWall("c", "w1", organizer, "Olga")), ErrorCode::Unavailable);
    EXPECT_EQ(routeCount(), 405);
    EXPECT_EQ(stored("competitions/c").value().value("status"), Value("finished"));

    awaitTask(repository->migrateToWall("c", "w1", organizer, "Olga"));
    // The second run adds the 50 missing routes to 405. Counting all 450 again would give 855.
    EXPECT_EQ(routeCount(), 455);
    EXPECT_EQ(storedIn("walls/w1/routes").size(), 450U);
    EXPECT_EQ(stored("competitions/c").value().value("status"), Value("migrated"));
}

TEST_F(CompetitionMigrationRepoTest, aCoAuthorWhoRefusedTheCreatorIsLeftOff)
{
    // The ids and names are parallel lists, so leaving out B must also take out "Bob" at the same
    // place. The second boulder names only the organiser, who becomes the route's creator and is
    // therefore no co-author.
    seedBoulder("c", "b1", 0, {{"coAuthorIds", ValueList{"A", "B", "C", "D"}}, {"coAuthorNames", ValueList{"Ann", "Bob", "Cid", "Dan"}}});
    seedBoulder("c", "b2", 1, {{"coAuthorIds", ValueList{organizer}}});
    seed("coAuthorBlocks/B_" + organizer, ValueMap{{"blockerId", "B"}, {"blockedId", organizer}});
    std::shared_ptr<CommitLogEngine> log;
    const auto logged = loggedRepository(log);
    awaitTask(logged->migrateToWall("c", "w1", organizer, "Olga"));
    // Both boulders name co-authors, and their routes go in a commit each, one route plus the
    // counter, instead of sharing a batch. The last commit marks the competition.
    EXPECT_EQ(log->commits, (std::vector<std::size_t>{2, 2, 1}));
    const ValueMap first = stored("walls/w1/routes/c_b1").value_or(ValueMap{});
    EXPECT_EQ(first.value("coAuthorIds"), Value(ValueList{"A", "C", "D"}));
    EXPECT_EQ(first.value("coAuthorNames"), Value(ValueList{"Ann", "Cid", "Dan"}));
    // With no co-author left, the key is missing altogether instead of holding an empty list.
    EXPECT_FALSE(stored("walls/w1/routes/c_b2").value_or(ValueMap{}).contains("coAuthorIds"));
    EXPECT_EQ(routeCount(), 7);
}

TEST_F(CompetitionMigrationRepoTest, onlyAnOrganiserOfAFinishedCompetitionMigratesIt)
{
    seedBoulders(3);
    // This user created the wall but does not organise the competition, and owning the target is
    // not enough.
    actAs(QStringLiteral("stranger"));
    EXPECT_EQ(errorCodeOf(repository->migrateToWall("c", "w1", stranger, "Sam")), ErrorCode::PermissionDenied);
    actAs(QStringLiteral("organizer"));
    // Now the user is right but the competition is running, so the refusal comes from its status
    // alone.
    seedCompetition("c", {{"status", "running"}});
    EXPECT_EQ(errorCodeOf(repository->migrateToWall("c", "w1", organizer, "Olga")), ErrorCode::PermissionDenied);
    // Neither refused attempt may leave a route or change the counter, which still shows the 5
    // from the set-up.
    EXPECT_TRUE(storedIn("walls/w1/routes").empty());
    EXPECT_EQ(routeCount(), 5);
}

}  // namespace
}  // namespace vrex::testing
