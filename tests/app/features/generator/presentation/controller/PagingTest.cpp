// Paging, peeking, full screen and the drawing pad: which page moves the screen asks for, which
// page changes it takes, and that every mode returns to the same route.

#include "tests/app/features/generator/presentation/controller/ControllerFixture.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

class PagingTest : public ControllerTest {
protected:
    // Leaves the controller on page 0 with three published entries. The fatal assert matters here:
    // when it fails in SetUp, the test body is not run on an unpublished list.
    void SetUp() override
    {
        ControllerTest::SetUp();
        openScreen();
        controller->onTemplate(sampleWall());
        ASSERT_TRUE(waitPublished());
        // Requests made while opening are dropped, so that a test can compare moves with its own
        // requests alone.
        moves.clear();
    }
    // Moves page by page as the browser does for nextRoute().
    void pageTo(int page)
    {
        // nextRoute() only records a request; the index changes once movePage reports the page.
        // The two comparisons together form the condition of the ?: operator, so -1 is reported
        // unless the last request was an animated step to the next page. It only goes forward: a
        // page at or before the current index does nothing.
        while (controller->index() < page) {
            controller->nextRoute();
            movePage(moves.last() == PageMove{Pager::list, controller->index() + 1, true} ||
                             moves.last() == PageMove{Pager::fullscreen, controller->index() + 1, true}
                         ? controller->index() + 1
                         : -1);
        }
    }
};

TEST_F(PagingTest, APageChangeTheScreenDidNotAskForIsUndoneAfterTheTurn)
{
    // onPage reports page 2 without any request before it. The index stays at 0, and the request
    // to jump back is queued, so moves is still empty until the events are drained.
    controller->onPage(2);
    EXPECT_EQ(controller->index(), 0);
    EXPECT_EQ(controller->entries().size(), 3);
    EXPECT_TRUE(moves.isEmpty());
    drainEvents();
    EXPECT_EQ(moves, (QList<PageMove>{{Pager::list, 0, false}}));
}

TEST_F(PagingTest, NeighboursAreAnimatedAndFartherPagesJumped)
{
    // No page is reported between the two calls, so the index is still 0 for both. Page 1 is one
    // step away and animated; page 2 is two steps away and jumped to.
    controller->goTo(1);
    controller->goTo(2);
    EXPECT_EQ(moves, (QList<PageMove>{{Pager::list, 1, true}, {Pager::list, 2, false}}));
}

TEST_F(PagingTest, APageChangeResetsPeekAndZoomAndAddsAnEntryAhead)
{
    controller->setPeek(true);
    controller->setPageZoomed(true);
    controller->setFsZoomed(true);
    ASSERT_TRUE(controller->peek());
    movePage(1);
    EXPECT_FALSE(controller->peek());
    EXPECT_FALSE(controller->pageZoomed());
    EXPECT_FALSE(controller->fsZoomed());
    // Three entries become four when page 1 is reached, which keeps two entries ahead of the
    // current one. Going back to page 0 later adds none and removes none.
    EXPECT_EQ(controller->entries().size(), 4);
    EXPECT_EQ(controller->pageMoves(), 0);
    movePage(0);
    EXPECT_EQ(controller->index(), 0);
    EXPECT_EQ(controller->furthest(), 1);
    EXPECT_TRUE(controller->swiped()) << "the hint stays hidden once another page was shown";
    EXPECT_EQ(controller->entries().size(), 4);
}

TEST_F(PagingTest, PagingWithTheNameFieldOpenCommitsItForTheRouteLeft)
{
    // Taken before the move, because current() is another entry afterwards and the commit has to
    // name the one that was left.
    const GeneratorEntryPtr first = controller->current();
    controller->setEditingName(true);
    movePage(1);
    EXPECT_EQ(committed, QList<GeneratorEntryPtr>{first});
    controller->setEditingName(false);
    movePage(2);
    EXPECT_EQ(committed.size(), 1);
}

TEST_F(PagingTest, NextInFullScreenThenClosingShowsThatRouteInTheList)
{
    // Zero-based, so this is the third route. Full screen has its own pager, which must jump to
    // the list's index when it opens.
    pageTo(2);
    moves.clear();
    controller->openFullscreen();
    EXPECT_TRUE(controller->fullscreen());
    EXPECT_EQ(moves, (QList<PageMove>{{Pager::fullscreen, 2, false}}));

    moves.clear();
    controller->nextRoute();
    EXPECT_EQ(moves, (QList<PageMove>{{Pager::fullscreen, 3, true}}));
    movePage(3);
    EXPECT_EQ(moves.last(), (PageMove{Pager::list, 3, false})) << "the list follows while hidden";

    moves.clear();
    // Closing repeats the jump of the list to page 3, although it was already asked to follow. The
    // first back is used up by full screen; the second finds no mode open and returns false.
    EXPECT_TRUE(controller->handleBack());
    EXPECT_FALSE(controller->fullscreen());
    EXPECT_EQ(controller->index(), 3);
    EXPECT_EQ(moves, (QList<PageMove>{{Pager::list, 3, false}}));
    EXPECT_FALSE(controller->handleBack()) << "then the screen may be left";
}

TEST_F(PagingTest, OpeningAndLeavingThePadOnTheFifthRouteComesBackToIt)
{
    // Index 4 is the fifth route. It is reached page by page so that the entries up to it exist.
    pageTo(4);
    controller->setPeek(true);
    controller->startDrawing();
    EXPECT_TRUE(controller->drawing());
    EXPECT_FALSE(controller->peek());
    controller->setPeek(true);
    EXPECT_FALSE(controller->peek()) << "no peek while drawing";
    controller->startLine({0.5, 0.9});
    controller->extendLine({0.5, 0.5});
    EXPECT_EQ(controller->drawn().size(), 2);

    moves.clear();
    // Back drops the unfinished line together with the pad, then asks the list to jump to the
    // unchanged index.
    EXPECT_TRUE(controller->handleBack());
    EXPECT_FALSE(controller->drawing());
    EXPECT_TRUE(controller->drawn().isEmpty());
    EXPECT_EQ(controller->index(), 4);
    EXPECT_EQ(moves, (QList<PageMove>{{Pager::list, 4, false}}));
}

TEST_F(PagingTest, BackLeavesFullScreenBeforeThePad)
{
    // The two modes are nested here, and each back ends only one of them: full screen goes first
    // and the pad is still open beneath it.
    controller->startDrawing();
    controller->openFullscreen();
    EXPECT_TRUE(controller->handleBack());
    EXPECT_FALSE(controller->fullscreen());
    EXPECT_TRUE(controller->drawing());
    EXPECT_TRUE(controller->handleBack());
    EXPECT_FALSE(controller->drawing());
}

TEST_F(PagingTest, AnAcceptedLineBecomesTheCustomPathOfTheRoutesAfterTheCurrentOne)
{
    // Shape is taken out of the random settings first, since the test goes on to check which shape
    // the entries were given.
    setSessionSettings(GeneratorSettings::recommended().withRandom(RandomSetting::shape, false));
    controller->startDrawing();
    controller->startLine({0.5, 0.9});
    controller->extendLine({0.5, 0.6});
    controller->extendLine({0.5, 0.2});
    // This path is separate from the points drawn above. finishDrawing stores the list it is
    // handed as the custom path, and the drawn points are only cleared.
    const QList<QPointF> meters{{1.0, 0.2}, {1.1, 1.5}, {1.0, 3.4}};
    const GeneratorEntryPtr shown = controller->current();

    controller->finishDrawing(meters);
    EXPECT_FALSE(controller->drawing());
    EXPECT_TRUE(controller->drawn().isEmpty());
    EXPECT_EQ(sessionSettings().options().shape, RouteShape::custom);
    EXPECT_EQ(sessionSettings().options().customPath, meters);
    EXPECT_NE(controller->entries()[1]->options.shape, RouteShape::custom) << "applied only after the debounce";

    // Moves the test clock past the debounce. The entry on show must remain the same object, while
    // entries 1 and 2 now carry the custom path; the count stays at three because they are
    // replaced, not added to.
    clock.advance(380ms);
    EXPECT_EQ(controller->current(), shown);
    ASSERT_EQ(controller->entries().size(), 3);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(controller->entries()[i]->options.shape, RouteShape::custom);
        EXPECT_EQ(controller->entries()[i]->options.customPath, meters);
    }
}

TEST_F(PagingTest, ARefusedLineIsClearedAndThePadStays)
{
    // A copy to compare with later: a refused line must leave no trace in the session settings.
    const GeneratorSettings settings = sessionSettings();
    controller->startDrawing();
    controller->startLine({0.5, 0.9});
    controller->extendLine({0.5, 0.8});
    controller->rejectDrawing();
    EXPECT_TRUE(controller->drawing());
    EXPECT_TRUE(controller->drawn().isEmpty());
    EXPECT_EQ(sessionSettings(), settings);
}

TEST_F(PagingTest, TheReportStripTogglesAndPeekFollowsTheHold)
{
    EXPECT_TRUE(controller->showReport());
    controller->toggleReport();
    EXPECT_FALSE(controller->showReport());
    // Peek is already false, so setting it to false again must not raise the change counter.
    const int before = changes;
    controller->setPeek(false);
    EXPECT_EQ(changes, before) << "no update for an unchanged value";
    controller->setPeek(true);
    EXPECT_TRUE(controller->peek());
}

}  // namespace
}  // namespace vrex::testing
