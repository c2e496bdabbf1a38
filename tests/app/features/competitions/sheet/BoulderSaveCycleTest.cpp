// The boulder sheet's saving on the embedded backend with the app's rules and its file store, on the
// manual clock: nothing written for a page closed unchanged, the 900 ms restart, one document for a
// new boulder however many saves follow, an edit during a save saved by a second one, each photo
// uploaded once with nothing left to download, completeness with and without a map, failures
// keeping the work.
#include "features/competitions/presentation/sheet/BoulderSaveCycle.h"
#include "tests/app/features/competitions/CompetitionsRepoFixture.h"
#include "tests/app/features/competitions/sheet/HeldCommitEngine.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Drives a save cycle against the embedded backend: a test edits through update(), starts a save
// with saveNow(), pageClosed() or by moving the manual clock past the autosave delay, and then
// reads the documents and photo objects back. Commits pass through one HeldCommitEngine shared by
// the fixture and the repository, so a test can stop a save midway, make it fail or count writes.
// Checks on stored data come after settle(), once the save has ended.
class BoulderSaveCycleTest : public CompetitionsRepoTest {
protected:
    // The base set-up must run first, because the backend it provides supplies both the engine
    // wrapped here and the storage. Only the Firestore side is wrapped; photo uploads go to the
    // backend's own storage.
    void SetUp() override
    {
        CompetitionsRepoTest::SetUp();
        seedCompetition("c");
        engine = std::make_shared<HeldCommitEngine>(backend->firestoreEngine().shared_from_this());
        heldRepository = std::make_shared<CompetitionRepositoryImpl>(firestore::Firestore(engine), backend->storage());
    }

    // Without a boulder the sheet starts as a new one named B1; passing a map makes a pin part of
    // completeness. The result is shared so that a test can drop its own reference while a save
    // still runs.
    std::shared_ptr<BoulderSaveCycle> cycleFor(std::optional<CompetitionBoulder> boulder = std::nullopt,
                                               std::optional<QString> map = std::nullopt)
    {
        BoulderSheetInputs inputs;
        inputs.boulder = std::move(boulder);
        inputs.defaultName = "B1";
        inputs.mapImageUrl = std::move(map);
        inputs.creatorId = organizer;
        inputs.creatorName = "Olga";
        inputs.competitionId = "c";
        inputs.order = 0;
        inputs.repository = heldRepository;
        return std::make_shared<BoulderSaveCycle>(inputs);
    }
    // Returns id and fields for each stored boulder, so the size shows whether repeated saves made
    // a second document.
    std::vector<std::pair<QString, ValueMap>> boulders() { return storedIn("competitions/c/boulders"); }
    // Waits for the cycle to leave its saving state, a follow-up save included. A cycle that has
    // not begun saving meets the condition already, so start the save or fire the timer before
    // calling this.
    bool finishSaves(const std::shared_ptr<BoulderSaveCycle>& cycle)
    {
        return runUntil([&] { return !cycle->saving(); });
    }

    std::shared_ptr<HeldCommitEngine> engine;
    std::shared_ptr<CompetitionRepositoryImpl> heldRepository;
};

TEST_F(BoulderSaveCycleTest, aNewBoulderClosedUnchangedWritesNothing)
{
    auto cycle = cycleFor();
    // Trimmed, " B1 " equals the default name, so the edit does not count as a change and no
    // autosave is armed.
    cycle->update([](BoulderSheetFields& f, BoulderSheetPhotos&) { f.name = " B1 "; });
    EXPECT_FALSE(cycle->autosavePending());
    cycle->pageClosed(nullptr);
    // Five seconds is far beyond the 900 ms delay, so a timer left armed by the edit or by closing
    // would have fired by now.
    clock.advance(5s);
    settle();
    EXPECT_EQ(engine->commits, 0);
    EXPECT_TRUE(boulders().empty());
}

TEST_F(BoulderSaveCycleTest, typingRestartsTheTimerAndTheFirstSaveCreatesWhatLaterSavesUpdate)
{
    auto cycle = cycleFor();
    cycle->update([](BoulderSheetFields& f, BoulderSheetPhotos&) { f.name = "Sl"; });
    // The first edit is at 0 ms and the second at 800 ms. At 1600 ms the first timer would be long
    // due, but only 800 ms have passed since the second edit, so nothing may be written. The last
    // 100 ms reach 1700 ms, which is 900 ms after the second edit.
    clock.advance(800ms);
    cycle->update([](BoulderSheetFields& f, BoulderSheetPhotos&) { f.name = "Slab"; });
    clock.advance(800ms);
    settle();
    EXPECT_EQ(engine->commits, 0);
    clock.advance(100ms);
    ASSERT_TRUE(finishSaves(cycle));
    settle();
    ASSERT_EQ(boulders().size(), 1u);
    const QString id = boulders().front().first;
    EXPECT_EQ(boulders().front().second.value("name"), Value("Slab"));
    // There is no photo yet, so the document is stored but marked incomplete, and the state is
    // unfinished instead of saved.
    EXPECT_EQ(boulders().front().second.value("incomplete"), Value(true));
    EXPECT_EQ(cycle->state(), BoulderSaveState::unfinished);

    // The description is stored trimmed. The id comparison below shows that the second save
    // updated the document the first one created.
    cycle->update([](BoulderSheetFields& f, BoulderSheetPhotos&) { f.description = "  Heel hook  "; });
    clock.advance(900ms);
    ASSERT_TRUE(finishSaves(cycle));
    settle();
    ASSERT_EQ(boulders().size(), 1u);
    EXPECT_EQ(boulders().front().first, id);
    EXPECT_EQ(boulders().front().second.value("description"), Value("Heel hook"));
    EXPECT_EQ(cycle->savedBoulder()->id, id);
}

TEST_F(BoulderSaveCycleTest, aBlankNameStoresTheDefaultName)
{
    auto cycle = cycleFor();
    cycle->update([](BoulderSheetFields& f, BoulderSheetPhotos&) { f.name = "   "; });
    // saveNow() saves without waiting for the autosave delay, so the clock is not moved here.
    StartedTask<void> save(cycle->saveNow());
    ASSERT_TRUE(save.finish());
    settle();
    ASSERT_EQ(boulders().size(), 1u);
    EXPECT_EQ(boulders().front().second.value("name"), Value("B1"));
    // The default goes into the document only. The field keeps its three spaces, so saving does
    // not rewrite what the user is typing.
    EXPECT_EQ(cycle->fields().name, "   ");
}

TEST_F(BoulderSaveCycleTest, anEditDuringASaveIsSavedByOneMoreSaveToTheSameDocument)
{
    auto cycle = cycleFor();
    // The hold must be in place before the save starts, or the commit could finish before the edit
    // below is made.
    engine->hold();
    cycle->update([](BoulderSheetFields& f, BoulderSheetPhotos&) { f.name = "Arete"; });
    StartedTask<void> first(cycle->saveNow());
    // A second request while the first save runs must also finish once the engine is released, and
    // must not create a second document.
    StartedTask<void> second(cycle->saveNow());
    settle();
    EXPECT_EQ(cycle->state(), BoulderSaveState::saving);
    cycle->update([](BoulderSheetFields& f, BoulderSheetPhotos&) { f.description = "Mantle out"; });
    // The autosave of the edit joins the running save as its one follow-up.
    clock.advance(900ms);
    settle();
    engine->release();
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(second.finish());
    // The follow-up is running (or done): saving until it ends.
    ASSERT_TRUE(finishSaves(cycle));
    settle();
    ASSERT_EQ(boulders().size(), 1u);
    EXPECT_EQ(boulders().front().second.value("description"), Value("Mantle out"));
    EXPECT_EQ(boulders().front().second.value("name"), Value("Arete"));
    EXPECT_FALSE(cycle->changed());
    // With the edit stored and changed() false, the count has to stay put for five more seconds. A
    // cycle that kept asking itself for follow-ups would raise it.
    const int commits = engine->commits;
    clock.advance(5s);
    settle();
    EXPECT_EQ(engine->commits, commits);
}

TEST_F(BoulderSaveCycleTest, eachPhotoIsUploadedOnceAndServesTheEditorFromItsFile)
{
    auto cycle = cycleFor();
    const QString a = photoFile("a");
    const QString b = photoFile("b");
    cycle->update([&](BoulderSheetFields&, BoulderSheetPhotos& p) {
        p.addPicked(a);
        p.addPicked(b);
        RoutePoint hold;
        // The hold sits on the second photo, so the save deals with a photo index other than the
        // default.
        hold.photoIndex = 1;
        p.points = {hold};
    });
    clock.advance(900ms);
    ASSERT_TRUE(finishSaves(cycle));
    settle();
    ASSERT_EQ(boulders().size(), 1u);
    const QString id = boulders().front().first;
    // The folder contains the document id, which is known only after the first save has created
    // the boulder.
    const QString folder = QStringLiteral("competitions/c/boulders/%1").arg(id);
    EXPECT_EQ(objectsUnder(folder).size(), 2);
    EXPECT_EQ(boulders().front().second.value("incomplete"), Value(false));
    // After the upload both photos have moved from the picked files to the stored URLs, in the
    // same order.
    EXPECT_TRUE(cycle->photos().newFiles.isEmpty());
    EXPECT_EQ(cycle->photos().existingUrls.size(), 2);
    // Nothing to download: the editor and crop read the uploaded copies.
    EXPECT_TRUE(cycle->photos().controllerUrls().isEmpty());
    EXPECT_EQ(cycle->photos().source(0)->file, a);
    EXPECT_EQ(cycle->photos().source(1)->file, b);
    // Keys are numbered from 1 in picking order, so photo b at index 1 has number 2. The key
    // survives the upload, although the photo now counts as a stored one.
    EXPECT_EQ(cycle->photos().source(1)->key, "local_photo_2");

    cycle->update([](BoulderSheetFields& f, BoulderSheetPhotos&) { f.name = "Pinches"; });
    clock.advance(900ms);
    ASSERT_TRUE(finishSaves(cycle));
    settle();
    // A save that changes only the name reuses the two stored URLs, so the folder still holds two
    // objects.
    EXPECT_EQ(objectsUnder(folder).size(), 2);
    EXPECT_FALSE(cycle->changed());
}

TEST_F(BoulderSaveCycleTest, holdsStayOnTheirPhotoWhenAPhotoIsRemovedDuringTheSaveThatUploadsIt)
{
    auto cycle = cycleFor();
    const QString a = photoFile("a");
    const QString b = photoFile("b");
    const QString c = photoFile("c");
    cycle->update([&](BoulderSheetFields&, BoulderSheetPhotos& p) {
        p.addPicked(a);
        p.addPicked(b);
        p.addPicked(c);
        for (int i = 0; i < 3; ++i) {
            RoutePoint hold;
            // x identifies the photo each hold was placed on: 0.1 for a, 0.2 for b and 0.3 for c.
            // The index may change later, but x does not.
            hold.x = (i + 1) / 10.0;
            hold.photoIndex = i;
            p.points.append(hold);
        }
    });
    engine->hold();
    StartedTask<void> save(cycle->saveNow());
    settle();
    ASSERT_TRUE(cycle->saving());
    // Photo a goes while its upload runs; b and c keep their holds.
    cycle->update([](BoulderSheetFields&, BoulderSheetPhotos& p) {
        // Picking a photo makes it the current one, so c is current here. The index has to go back
        // to 0 for removeCurrent() to take photo a.
        p.current = 0;
        p.removeCurrent();
    });
    engine->release();
    ASSERT_TRUE(save.finish());
    ASSERT_TRUE(finishSaves(cycle));
    settle();
    const BoulderSheetPhotos& photos = cycle->photos();
    ASSERT_EQ(photos.total(), 2);
    EXPECT_EQ(photos.source(0)->file, b);
    EXPECT_EQ(photos.source(1)->file, c);
    ASSERT_EQ(photos.points.size(), 2);
    // The hold at 0.1 went with photo a. The one at 0.2 moved from index 1 to 0 and the one at 0.3
    // from 2 to 1, so each is still on its own photo although the save began with three.
    EXPECT_DOUBLE_EQ(photos.points.at(0).x, 0.2);
    EXPECT_EQ(photos.points.at(0).photoIndex, 0);
    EXPECT_DOUBLE_EQ(photos.points.at(1).x, 0.3);
    EXPECT_EQ(photos.points.at(1).photoIndex, 1);
    // The follow-up save left the removed photo out, and the repository deleted it.
    ASSERT_EQ(boulders().size(), 1u);
    EXPECT_EQ(objectsUnder("competitions/c/boulders/" + boulders().front().first).size(), 2);
    EXPECT_FALSE(cycle->changed());
}

TEST_F(BoulderSaveCycleTest, aMapAsksForAPinBeforeTheBoulderIsComplete)
{
    struct Case {
        std::optional<QString> map;
        std::optional<double> pin;
        bool incomplete;
    };
    // Without a map the photo and grade are enough. With a map and no pin the boulder is
    // incomplete, and a pin at 0.3 completes it.
    const std::vector<Case> cases{{std::nullopt, std::nullopt, false}, {"http://map", std::nullopt, true}, {"http://map", 0.3, false}};
    int n = 0;
    for (const Case& c : cases) {
        // The boulder needs a stored photo in each case, or the missing photo would make it
        // incomplete whatever the map and pin are.
        const QString kept = serverFile(QStringLiteral("competitions/c/boulders/old/1_%1.jpg").arg(n));
        CompetitionBoulder boulder;
        // n is raised here, after the file name has used it. The ids run b0, b1, b2, while a
        // failure message shows one more than the case's index.
        boulder.id = QStringLiteral("b%1").arg(n++);
        boulder.competitionId = "c";
        boulder.name = "Old";
        boulder.photoUrls = {kept};
        // A "?" still counts as a grade, so it does not hold back completeness.
        boulder.grade = "?";
        boulder.createdAt = clock.now();
        auto cycle = cycleFor(boulder, c.map);
        cycle->update([&](BoulderSheetFields& f, BoulderSheetPhotos&) {
            // The rename gives each case a change to save. Without it the cases with no pin would
            // leave the sheet as it was opened.
            f.name = "Renamed";
            f.mapX = c.pin;
            f.mapY = c.pin;
        });
        StartedTask<void> save(cycle->saveNow());
        ASSERT_TRUE(save.finish());
        settle();
        // If the document is missing, the empty map makes the check below fail instead of reading
        // an empty optional.
        const ValueMap data = stored("competitions/c/boulders/" + boulder.id).value_or(ValueMap{});
        EXPECT_EQ(data.value("incomplete"), Value(c.incomplete)) << n;
        EXPECT_EQ(cycle->state(), c.incomplete ? BoulderSaveState::unfinished : BoulderSaveState::saved);
    }
}

TEST_F(BoulderSaveCycleTest, aFailedSaveKeepsTheWorkAndClosingWithoutAChangeSavesNothingMore)
{
    auto cycle = cycleFor();
    const QString a = photoFile("a");
    engine->failing = true;
    cycle->update([&](BoulderSheetFields& f, BoulderSheetPhotos& p) {
        f.name = "Crimps";
        p.addPicked(a);
    });
    StartedTask<void> save(cycle->saveNow());
    ASSERT_TRUE(save.finish());
    // A failed commit does not escape from saveNow(): the task ends normally and the failure shows
    // in state() and unsavedAfterFailure(). Callers must look there, not wait for an exception.
    EXPECT_FALSE(save.failed());
    EXPECT_EQ(cycle->state(), BoulderSaveState::failed);
    EXPECT_TRUE(cycle->unsavedAfterFailure());
    // The file is still listed as picked, which is what lets the next save include it.
    EXPECT_EQ(cycle->photos().newFiles, QStringList{a});
    // The next change saves again, the picked photo with it.
    engine->failing = false;
    cycle->update([](BoulderSheetFields& f, BoulderSheetPhotos&) { f.name = "Crimps!"; });
    clock.advance(900ms);
    ASSERT_TRUE(finishSaves(cycle));
    settle();
    EXPECT_EQ(cycle->state(), BoulderSaveState::saved);
    ASSERT_EQ(boulders().size(), 1u);
    // One picked photo leaves one object, even though it took a failed save and a good one to
    // store it.
    EXPECT_EQ(objectsUnder("competitions/c/boulders/" + boulders().front().first).size(), 1);
}

TEST_F(BoulderSaveCycleTest, afterAFailureClosingWithoutAChangeSavesNothing)
{
    auto cycle = cycleFor();
    engine->failing = true;
    cycle->update([](BoulderSheetFields& f, BoulderSheetPhotos&) { f.name = "Crimps"; });
    clock.advance(900ms);
    ASSERT_TRUE(finishSaves(cycle));
    settle();
    EXPECT_EQ(cycle->state(), BoulderSaveState::failed);
    // The count is taken after the failed attempt, so the comparison covers only what closing
    // adds.
    const int commits = engine->commits;
    // The engine is still failing and nothing was edited since, so closing must not start another
    // attempt.
    cycle->pageClosed(nullptr);
    clock.advance(5s);
    settle();
    EXPECT_EQ(engine->commits, commits);
}

TEST_F(BoulderSaveCycleTest, closingWithinTheDelaySavesWhatWasTyped)
{
    auto cycle = cycleFor();
    cycle->update([](BoulderSheetFields& f, BoulderSheetPhotos&) { f.name = "Late"; });
    // Only 300 of the 900 ms have passed, so the autosave has not fired and the save has to come
    // from closing the page.
    clock.advance(300ms);
    cycle->pageClosed(nullptr);
    // The weak pointer watches the cycle without keeping it alive. Once the test's own reference
    // is gone, expiry shows that the save has ended and that nothing else, such as a timer, still
    // holds the cycle.
    std::weak_ptr<BoulderSaveCycle> weak = cycle;
    cycle.reset();
    // The running save keeps its state until it ends.
    ASSERT_TRUE(runUntil([&] { return weak.expired(); }));
    settle();
    ASSERT_EQ(boulders().size(), 1u);
    EXPECT_EQ(boulders().front().second.value("name"), Value("Late"));
}

}  // namespace
}  // namespace vrex::testing
