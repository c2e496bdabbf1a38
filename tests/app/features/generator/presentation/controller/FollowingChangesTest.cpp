// How the screen follows its template, its settings and the route names: keep or clear, the
// photo's query, identical snapshots, unfinished templates, the debounce, and late names.

#include "tests/app/features/generator/presentation/controller/ControllerFixture.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// The path decides whether two URLs mean the same photo. A new download token alone must not count
// as a new photo, because a new photo clears the routes already seen.
TEST(TemplateSnapshotTest, PhotoUrlsAreComparedWithoutTheirQuery)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // The pairs vary one part at a time: the token, a missing query, the file name and the scheme.
    // Only the first two differ in the query alone, so they match, while p.jpg against q.jpg and
    // http against https do not. Two empty URLs count as equal.
    const Case cases[] = {
        {"http://h/o/p.jpg?alt=media&token=a", "http://h/o/p.jpg?alt=media&token=b", true},
        {"http://h/o/p.jpg?token=a", "http://h/o/p.jpg", true},
        {"http://h/o/p.jpg?token=a", "http://h/o/q.jpg?token=a", false},
        {"http://h/o/p.jpg", "https://h/o/p.jpg", false},
        {"", "", true},
        // Not parseable: compared as they are.
        {"http://[bad/p.jpg?x=1", "http://[bad/p.jpg?x=2", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(samePhotoUrl(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " / " << c.b;
    }
}

// The tests that need a screen past its first page start from browseToSecondPage(). It has four
// published entries and four finished runs, and later run counts build on that number.
class TemplateChangeTest : public ControllerTest {
protected:
    // Published entries 0..4, the screen on page 1 (furthest 1).
    void browseToSecondPage()
    {
        openScreen();
        controller->onTemplate(sampleWall());
        // The first three must be published before the move, so that the edits in the tests meet
        // finished routes on pages 0 and 1.
        ASSERT_TRUE(waitPublished());
        movePage(1);
        ASSERT_TRUE(waitPublished());
        // Three entries are made for page 0 and page 1 adds one more, which gives 4. An ASSERT
        // here only leaves this helper, so the calling test still goes on.
        ASSERT_EQ(controller->entries().size(), 4);
    }
};

TEST_F(TemplateChangeTest, AnEditKeepingThePhotoKeepsTheRoutesSeenAndProposesTheRestAnew)
{
    browseToSecondPage();
    // A copy of the list, so the old entries stay alive and can be compared by pointer after the
    // edit has replaced some of them.
    const QList<GeneratorEntryPtr> before = controller->entries();
    moves.clear();
    // Held runs keep the replacements in the generating state until the checks below are done.
    // Otherwise they could be published first.
    generator.hold();
    // The photo's download token changed too: still the same photo.
    controller->onTemplate(withFirstHoldMoved(sampleWall(QString(kSamplePhoto).replace("token=a", "token=b")), 0.01));

    const QList<GeneratorEntryPtr>& after = controller->entries();
    ASSERT_EQ(after.size(), 4);
    // Pages 0 and 1 have been seen, so their entries stay the same objects. Only entries 2 and 3,
    // which lie ahead of the furthest page, are made anew.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_NE(after[2], before[2]);
    EXPECT_NE(after[3], before[3]);
    EXPECT_TRUE(after[2]->generating());
    EXPECT_EQ(controller->index(), 1);
    EXPECT_TRUE(moves.isEmpty());
    // Exact comparison of the coordinates works because both sides add the same 0.01 to the same
    // starting value.
    EXPECT_EQ(controller->wallTemplate()->holds()[0].x, sampleWall().holds()[0].x + 0.01);
    generator.open();
    ASSERT_TRUE(waitPublished());
    // Four runs from browsing and one for each of the two replaced entries: 4 + 2 = 6. A kept
    // route that ran again would raise the count.
    EXPECT_EQ(generator.count(), 6);
}

TEST_F(TemplateChangeTest, AnEditKeepingThePhotoDropsTheCurrentRouteWhileItIsStillGenerating)
{
    // The hold comes before the template, so that not even the entry on page 0 has a result when
    // the edit arrives.
    generator.hold();
    openScreen();
    controller->onTemplate(sampleWall());
    const QList<GeneratorEntryPtr> before = controller->entries();
    controller->onTemplate(withFirstHoldMoved(sampleWall(), 0.01));

    const QList<GeneratorEntryPtr>& after = controller->entries();
    ASSERT_EQ(after.size(), 3);
    // A current route is kept over an edit only once it has been published. Here all three are
    // still open, so none of the old entries may remain.
    for (const GeneratorEntryPtr& entry : after) EXPECT_FALSE(before.contains(entry));
    generator.open();
    ASSERT_TRUE(waitPublished());
    drainEventsAndWorkers();
    // The old runs finish after the gate opens, but their results belong to the earlier wall. The
    // dropped entries therefore stay unpublished.
    for (const GeneratorEntryPtr& entry : before) EXPECT_TRUE(entry->generating());
}

TEST_F(TemplateChangeTest, ANewPhotoClearsEverythingAndReturnsToTheFirstPage)
{
    browseToSecondPage();
    const QList<GeneratorEntryPtr> before = controller->entries();
    // Forgets the move made when the first photo arrived, so the list below holds only what the
    // new photo causes.
    moves.clear();
    controller->onTemplate(sampleWall(QStringLiteral("http://127.0.0.1:9/v0/b/walls/o/wall-1%2Fnew.jpg?token=a")));

    ASSERT_EQ(controller->entries().size(), 3);
    for (const GeneratorEntryPtr& entry : controller->entries()) EXPECT_FALSE(before.contains(entry));
    EXPECT_EQ(controller->index(), 0);
    EXPECT_EQ(controller->furthest(), 0);
    // The screen asks for page 0 without animation, and asks just once.
    EXPECT_EQ(moves, (QList<PageMove>{{Pager::list, 0, false}}));
}

TEST_F(TemplateChangeTest, AnIdenticalSnapshotChangesNothing)
{
    browseToSecondPage();
    const QList<GeneratorEntryPtr> before = controller->entries();
    const int changesBefore = changes;
    // sampleWall() builds a new object with equal content, so it is the content that has to be
    // recognised as unchanged, not the object.
    controller->onTemplate(sampleWall());
    drainEventsAndWorkers();
    EXPECT_EQ(controller->entries(), before);
    EXPECT_EQ(changes, changesBefore);
    // Still the 3 + 1 runs from browsing.
    EXPECT_EQ(generator.count(), 4);
}

TEST_F(TemplateChangeTest, NoTemplateOrAnUnfinishedOneLeavesTheEntriesAlone)
{
    browseToSecondPage();
    const QList<GeneratorEntryPtr> before = controller->entries();
    WallTemplateChanges noHolds;
    // A list that is set but empty replaces the holds, which leaves a wall that is not ready.
    noHolds.holds = QList<TemplateHold>{};
    const WallTemplate unfinished = sampleWall().copyWith(noHolds);
    ASSERT_FALSE(unfinished.isReady());

    controller->onTemplate(unfinished);
    controller->onTemplate(std::nullopt);
    EXPECT_EQ(controller->entries(), before);
    // The controller goes on holding the last finished wall, so the routes on screen still match
    // the template they were made for.
    EXPECT_EQ(controller->wallTemplate()->signature(), sampleWall().signature());
}

TEST_F(ControllerTest, TwoSettingsChangesWithinTheDebounceRegenerateOnceAndKeepTheCurrentRoute)
{
    openScreen();
    controller->onTemplate(sampleWall());
    ASSERT_TRUE(waitPublished());
    const QList<GeneratorEntryPtr> before = controller->entries();

    controller->updateSettings(sessionSettings().withSpan(3));
    EXPECT_EQ(sessionSettings().span(), 3) << "stored at once";
    clock.advance(200ms);
    controller->updateSettings(sessionSettings().withV(5).withSpan(0));
    // The second change restarts the wait: 579 ms have passed since the first change but only 379
    // ms since the second, so the old entries must still be there. One more millisecond completes
    // the 380 ms.
    clock.advance(379ms);
    EXPECT_EQ(controller->entries(), before);
    EXPECT_TRUE(controller->settingsPending());
    clock.advance(1ms);
    EXPECT_FALSE(controller->settingsPending());

    const QList<GeneratorEntryPtr>& after = controller->entries();
    ASSERT_EQ(after.size(), 3);
    // The route on screen survives, while the two ahead of it are picked from the last settings,
    // V5 with span 0. The span of 3 set in between leaves no entries behind.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1]->grade, "V5");
    EXPECT_EQ(after[2]->grade, "V5");
    ASSERT_TRUE(waitPublished());
    // Gives a leftover timer from the first change time to fire. The count then stays at 3 first
    // runs + 2 replacements = 5.
    clock.advance(2000ms);
    drainEventsAndWorkers();
    EXPECT_EQ(generator.count(), 5);
}

TEST_F(ControllerTest, ChangedSettingsKeepTheRouteOnScreenAndLowerTheFurthestPage)
{
    openScreen();
    controller->onTemplate(sampleWall());
    // An entry is added when the page is reported, not when a run ends, so these moves need no
    // wait in between. Page 2 brings the list to 2 + 3 = 5 entries, and going back to page 1
    // leaves the furthest page at 2.
    movePage(1);
    movePage(2);
    movePage(1);
    ASSERT_TRUE(waitPublished());
    ASSERT_EQ(controller->entries().size(), 5);
    EXPECT_EQ(controller->furthest(), 2);
    const GeneratorEntryPtr shown = controller->current();

    controller->updateSettings(sessionSettings().withSpan(1));
    clock.advance(380ms);
    EXPECT_EQ(controller->current(), shown);
    // Entry 2 had been seen but lies behind the kept route, so it is dropped too. The furthest
    // page falls back to 1 and the list shrinks to 1 + 3 = 4.
    EXPECT_EQ(controller->furthest(), 1);
    EXPECT_EQ(controller->entries().size(), 4);
}

TEST_F(ControllerTest, EntriesGetNamesOnceTheListLoadsAndNamedOnesKeepTheirs)
{
    openScreen();
    controller->onTemplate(sampleWall());
    for (const GeneratorEntryPtr& entry : controller->entries()) EXPECT_TRUE(entry->name.isEmpty());
    // Stands for a name given by hand before the list has loaded. Late names may fill only the
    // empty ones.
    controller->entries()[1]->name = QStringLiteral("Moja");

    names.complete(testNames());
    ASSERT_TRUE(runUntil([&] { return !controller->entries()[0]->name.isEmpty(); }));
    EXPECT_FALSE(controller->entries()[2]->name.isEmpty());
    EXPECT_EQ(controller->entries()[1]->name, "Moja");
    // The test lists hold single words, so one space means one word was taken from each, as in
    // "modrý kameň".
    EXPECT_EQ(controller->entries()[0]->name.count(' '), 1);

    movePage(1);
    ASSERT_EQ(controller->entries().size(), 4);
    EXPECT_FALSE(controller->entries()[3]->name.isEmpty()) << "named when made";
}

}  // namespace
}  // namespace vrex::testing
