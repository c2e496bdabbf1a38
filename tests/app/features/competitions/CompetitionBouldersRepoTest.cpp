// Boulders through the repository on the embedded backend with the app's rules and file store:
// saving with picked photos into the boulder's folder, kept and dropped photos, cleared fields,
// reordering in one commit, deletion with photos and legacy attempts, and other users refused.
#include "tests/app/features/competitions/CompetitionsRepoFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::ErrorCode;
using firestore::ValueList;

// Tests start with a stored competition "c" to which their boulders belong.
class CompetitionBouldersRepoTest : public CompetitionsRepoTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because seeding relies on what the base fixture
        // prepares.
        CompetitionsRepoTest::SetUp();
        seedCompetition("c");
    }
    // The id stays empty, which makes saveBoulder create a document and choose the id. The
    // creation time comes from the fixture's clock, so a saved boulder can be compared with what
    // was stored.
    CompetitionBoulder newBoulder()
    {
        CompetitionBoulder boulder;
        boulder.competitionId = "c";
        boulder.name = "Slab";
        boulder.order = 4;
        boulder.grade = "6C";
        boulder.createdAt = clock.now();
        return boulder;
    }
};

TEST_F(CompetitionBouldersRepoTest, aNewBoulderTakesItsIdBeforeItsPhotosAreUploadedIntoItsFolder)
{
    // This photo lies in another boulder's folder. Its URL is kept unchanged at the front of the
    // list, and the uploads are appended after it.
    const QString kept = serverFile("competitions/c/boulders/old/1_0.jpg");
    CompetitionBoulder boulder = newBoulder();
    boulder.photoUrls = {kept};
    const CompetitionBoulder saved = awaitTask(repository->saveBoulder(boulder, {photoFile("a"), photoFile("b")}));

    ASSERT_FALSE(saved.id.isEmpty());
    // An upload is named by the clock's milliseconds and its index among the new files, not its
    // place in the list: the photos at places 1 and 2 end in _0 and _1.
    const QString ms = QString::number(clock.now().toMSecsSinceEpoch());
    const QString folder = QStringLiteral("competitions/c/boulders/%1/").arg(saved.id);
    ASSERT_EQ(saved.photoUrls.size(), 3);
    EXPECT_EQ(saved.photoUrls.at(0), kept);
    EXPECT_EQ(backend->storage().refFromURL(saved.photoUrls.at(1)).fullPath(), folder + ms + "_0.jpg");
    EXPECT_EQ(backend->storage().refFromURL(saved.photoUrls.at(2)).fullPath(), folder + ms + "_1.jpg");
    const ValueMap data = stored("competitions/c/boulders/" + saved.id).value_or(ValueMap{});
    EXPECT_EQ(data.value("photoUrls"), Value(ValueList{saved.photoUrls.at(0), saved.photoUrls.at(1), saved.photoUrls.at(2)}));
    EXPECT_EQ(data.value("name"), Value("Slab"));
    // The returned boulder must equal the stored document read back, so a caller can go on with it
    // without another read.
    EXPECT_EQ(CompetitionBoulder::fromMap(saved.id, data), saved);
}

TEST_F(CompetitionBouldersRepoTest, aPhotoLeftOutOfTheListIsDeletedAfterTheWrite)
{
    const QString p0 = serverFile("competitions/c/boulders/b1/1_0.jpg");
    const QString p1 = serverFile("competitions/c/boulders/b1/1_1.jpg");
    const QString p2 = serverFile("competitions/c/boulders/b1/1_2.jpg");
    seedBoulder("c", "b1", 0, {{"photoUrls", ValueList{p0, p1, p2}}});
    CompetitionBoulder boulder = CompetitionBoulder::fromMap("b1", stored("competitions/c/boulders/b1").value());
    // Leaving p1 out of the list is the only sign that it should go. The save has to work out the
    // dropped photo itself and must not touch its neighbours.
    boulder.photoUrls = {p0, p2};
    const CompetitionBoulder saved = awaitTask(repository->saveBoulder(boulder, {}));

    EXPECT_EQ(saved.photoUrls, (QStringList{p0, p2}));
    EXPECT_TRUE(holds("competitions/c/boulders/b1/1_0.jpg"));
    EXPECT_FALSE(holds("competitions/c/boulders/b1/1_1.jpg"));
    EXPECT_TRUE(holds("competitions/c/boulders/b1/1_2.jpg"));
    EXPECT_EQ(objectsUnder("competitions/c/boulders/b1").size(), 2);
}

TEST_F(CompetitionBouldersRepoTest, aSaveWithoutPicturesUploadsNothingAndRemovesAClearedDescriptionAndTags)
{
    // The key "extra" is not one the boulder carries, so its survival shows that a save updates
    // the document instead of replacing it. That is why a cleared description or tag list needs an
    // explicit removal: merely leaving the key out of the written map would keep the old value.
    seedBoulder("c", "b1", 0, {{"description", "Sit start"}, {"tags", ValueList{"crimp"}}, {"extra", "kept"}});
    CompetitionBoulder boulder = CompetitionBoulder::fromMap("b1", stored("competitions/c/boulders/b1").value());
    boulder.description.reset();
    boulder.tags.clear();
    boulder.grade = "7A";
    const CompetitionBoulder saved = awaitTask(repository->saveBoulder(boulder, {}));

    const ValueMap data = stored("competitions/c/boulders/b1").value_or(ValueMap{});
    EXPECT_FALSE(data.contains("description"));
    EXPECT_FALSE(data.contains("tags"));
    EXPECT_EQ(data.value("grade"), Value("7A"));
    EXPECT_EQ(data.value("extra"), Value("kept"));
    EXPECT_FALSE(saved.description.has_value());
    EXPECT_TRUE(objectsUnder("competitions/c").isEmpty());
}

// The sheet's follow-up save within the millisecond of the first: the first photo was cropped, so
// the follow-up uploads the cropped file and leaves the first URL out.
TEST_F(CompetitionBouldersRepoTest, aFollowUpSaveInTheSameMillisecondKeepsItsPhoto)
{
    // The clock is not moved between the two saves, and both upload a single file, so milliseconds
    // and index alone would give the same name twice. The second file would then overwrite the
    // first, and removing the dropped first URL would delete the photo just saved.
    const CompetitionBoulder first = awaitTask(repository->saveBoulder(newBoulder(), {photoFile("a")}));
    ASSERT_EQ(first.photoUrls.size(), 1);
    CompetitionBoulder followUp = first;
    followUp.photoUrls.clear();
    const CompetitionBoulder second = awaitTask(repository->saveBoulder(followUp, {photoFile("b")}));

    ASSERT_EQ(second.photoUrls.size(), 1);
    const QString firstPath = backend->storage().refFromURL(first.photoUrls.at(0)).fullPath();
    const QString secondPath = backend->storage().refFromURL(second.photoUrls.at(0)).fullPath();
    EXPECT_NE(secondPath, firstPath);
    EXPECT_TRUE(holds(secondPath));
    EXPECT_FALSE(holds(firstPath));
    const ValueMap data = stored("competitions/c/boulders/" + first.id).value_or(ValueMap{});
    EXPECT_EQ(data.value("photoUrls"), Value(ValueList{second.photoUrls.at(0)}));
    // Exactly one object remains, so neither the old photo nor a stray upload is left behind.
    EXPECT_EQ(objectsUnder("competitions/c/boulders/" + first.id), (QStringList{secondPath}));
}

// A dropped URL whose object the written list still names (under another URL) keeps the object.
TEST_F(CompetitionBouldersRepoTest, aDroppedUrlOfAnObjectTheListStillNamesLeavesTheObject)
{
    const QString path = "competitions/c/boulders/b1/1_0.jpg";
    // Storing a file twice at one path gives two different URLs for the same object, which the
    // assertion below confirms. Deciding by URL text would see the old one as dropped and delete
    // the object the new one needs, so the decision has to rest on the object's path.
    const QString before = serverFile(path);
    seedBoulder("c", "b1", 0, {{"photoUrls", ValueList{before}}});
    const QString after = serverFile(path);
    ASSERT_NE(after, before);
    CompetitionBoulder boulder = CompetitionBoulder::fromMap("b1", stored("competitions/c/boulders/b1").value());
    boulder.photoUrls = {after};
    awaitTask(repository->saveBoulder(boulder, {}));
    EXPECT_TRUE(holds(path));
}

// Every upload of a competition in one millisecond of the app's clock gets a name of its own: both
// files stay, and what the documents name exists.
TEST_F(CompetitionBouldersRepoTest, twoUploadsInOneMillisecondKeepBothFiles)
{
    struct Case {
        const char* what;
        std::function<QString()> upload;  // answers a stored download URL
    };
    // Each call creates another boulder. Reading the photo with value() answers an empty string
    // when the list is empty, instead of reading out of range.
    const auto boulderPhoto = [this] {
        const CompetitionBoulder saved = awaitTask(repository->saveBoulder(newBoulder(), {photoFile("p")}));
        return saved.photoUrls.value(0);
    };
    // Captured by reference and replaced by each save's result, so the second call carries the id
    // and the first photo and adds to the same boulder.
    CompetitionBoulder growing = newBoulder();
    const auto addedPhoto = [this, &growing] {
        growing = awaitTask(repository->saveBoulder(growing, {photoFile("q")}));
        return growing.photoUrls.value(growing.photoUrls.size() - 1);
    };
    // Builds the upload for one kind of image. The kind is captured by value because the inner
    // function runs after this one has returned.
    const auto image = [this](CompetitionImageKind kind) {
        return [this, kind] { return awaitTask(repository->uploadImage("c", photoFile("i"), kind)); };
    };
    const std::vector<Case> cases{{"new boulders", boulderPhoto},
                                  {"photos added to one boulder", addedPhoto},
                                  {"covers", image(CompetitionImageKind::cover)},
                                  {"maps", image(CompetitionImageKind::map)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString one = c.upload();
        const QString two = c.upload();
        const QString pathOne = backend->storage().refFromURL(one).fullPath();
        const QString pathTwo = backend->storage().refFromURL(two).fullPath();
        EXPECT_NE(pathOne, pathTwo);
        EXPECT_TRUE(holds(pathOne));
        EXPECT_TRUE(holds(pathTwo));
    }
    // After two calls the boulder must list both photos, which also shows that the second save did
    // not drop the first.
    ASSERT_EQ(growing.photoUrls.size(), 2);
    const Value named = stored("competitions/c/boulders/" + growing.id).value_or(ValueMap{}).value("photoUrls");
    EXPECT_EQ(named, Value(ValueList{growing.photoUrls.at(0), growing.photoUrls.at(1)}));
    for (const QString& url : growing.photoUrls) EXPECT_TRUE(holds(backend->storage().refFromURL(url).fullPath()));
}

TEST_F(CompetitionBouldersRepoTest, reorderingWritesEveryPlaceInOneCommit)
{
    // All three start with the same order of 9, so the places found later can only come from the
    // reordering.
    for (const char* id : {"a", "b", "c"}) seedBoulder("c", id, 9);
    std::shared_ptr<CommitLogEngine> log;
    const auto logged = loggedRepository(log);
    awaitTask(logged->reorderBoulders("c", {"c", "a", "b"}));
    // The log holds the number of writes in each commit: a single entry of 3 means that the three
    // places changed together, and no watcher can see half an order.
    EXPECT_EQ(log->commits, (std::vector<std::size_t>{3}));
    EXPECT_EQ(stored("competitions/c/boulders/c").value().value("order"), Value(0));
    EXPECT_EQ(stored("competitions/c/boulders/a").value().value("order"), Value(1));
    EXPECT_EQ(stored("competitions/c/boulders/b").value().value("order"), Value(2));

    const std::vector<CompetitionBoulder> list = latest(repository->watchBoulders("c"));
    ASSERT_EQ(list.size(), 3U);
    EXPECT_EQ(list[0].id, "c");
    EXPECT_EQ(list[2].id, "b");

    // One unknown id makes the whole call fail. Boulder b would have moved to place 0 but keeps 2,
    // so nothing of the failed commit was applied.
    EXPECT_EQ(errorCodeOf(repository->reorderBoulders("c", {"b", "missing"})), ErrorCode::NotFound);
    EXPECT_EQ(stored("competitions/c/boulders/b").value().value("order"), Value(2));
}

TEST_F(CompetitionBouldersRepoTest, deletingABoulderTakesItsPhotosAndLegacyAttemptsButLeavesResults)
{
    const QString photo = serverFile("competitions/c/boulders/b1/1_0.jpg");
    seedBoulder("c", "b1", 0, {{"photoUrls", ValueList{photo}}});
    // The two attempts differ only in their boulder, so the deletion must match the boulder and
    // not just the competition.
    seed("competitionAttempts/x1", ValueMap{{"competitionId", "c"}, {"boulderId", "b1"}});
    seed("competitionAttempts/x2", ValueMap{{"competitionId", "c"}, {"boulderId", "b2"}});
    seed("competitions/c/scorecards/" + climber, ValueMap{{"uid", climber}, {"results", ValueMap{{"b1", ValueMap{{"t", 1}}}}}});

    awaitTask(repository->deleteBoulder("c", "b1"));
    EXPECT_FALSE(exists("competitions/c/boulders/b1"));
    EXPECT_FALSE(holds("competitions/c/boulders/b1/1_0.jpg"));
    EXPECT_FALSE(exists("competitionAttempts/x1"));
    EXPECT_TRUE(exists("competitionAttempts/x2"));
    // The climber's result for b1 stays on the scorecard even though the boulder is gone.
    EXPECT_TRUE(stored("competitions/c/scorecards/" + climber).value().value("results").getIf<ValueMap>()->contains("b1"));
}

TEST_F(CompetitionBouldersRepoTest, otherUsersMayNotChangeBoulders)
{
    seedBoulder("c", "b1", 0);
    actAs(QStringLiteral("climber"));
    // The three calls cover creating, updating and deleting, as a boulder without an id is a new
    // one. The rules refuse each of them to a climber.
    EXPECT_EQ(errorCodeOf(repository->saveBoulder(newBoulder(), {})), ErrorCode::PermissionDenied);
    EXPECT_EQ(errorCodeOf(repository->reorderBoulders("c", {"b1"})), ErrorCode::PermissionDenied);
    EXPECT_EQ(errorCodeOf(repository->deleteBoulder("c", "b1")), ErrorCode::PermissionDenied);
    EXPECT_TRUE(exists("competitions/c/boulders/b1"));
}

}  // namespace
}  // namespace vrex::testing
