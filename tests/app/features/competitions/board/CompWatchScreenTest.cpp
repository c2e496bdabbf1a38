// The watch page as the competitions feature registers it: the censored name in the bar, the guest
// banner, the ranking with the viewer's own row and card, the join button opening the gate by click
// and key, "This content is no longer available." for a competition that does not exist; pictures.
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "features/competitions/presentation/board/CompRankHeader.h"
#include "features/competitions/presentation/board/CompRankRow.h"
#include "features/competitions/presentation/board/CompRankingBody.h"
#include "features/competitions/presentation/watch/CompWatchScreen.h"
#include "tests/app/features/competitions/board/CompBoardFixture.h"

namespace vrex::testing {
namespace {

// Drives the watch page through the router of a test window, as a viewer would reach it, and reads
// the result from the screen's own widgets. The tests write competitions, boulders and climbers
// through the fixture, open the page, then change the stored data beneath the open screen to check
// that it follows.
class CompWatchScreenTest : public CompBoardTest {
protected:
    // Opens a window, pushes the competition's watch route and settles before asking for the top
    // page. Each call opens the window anew, so a test takes the returned pointer again instead of
    // going on with an earlier one.
    CompWatchScreen* openWatch(const QString& compId, ThemeMode mode = ThemeMode::light)
    {
        openWindow(mode, QSize(420, 720));
        window->router().push(QStringLiteral("/competitions/") + compId + QStringLiteral("/watch"));
        settle();
        return window->top<CompWatchScreen>();
    }
};

TEST_F(CompWatchScreenTest, aGuestFollowsTheRankingWithTheOwnRowMarkedAndJoinsThroughTheGate)
{
    CompetitionEntity c = competition(QStringLiteral("w1"));
    c.name = QStringLiteral("Spring cup");
    store(c);
    storeBoulders(QStringLiteral("w1"), 3);
    // The results fix the order the checks below rely on: 3, 0 puts Ana first and 1, 1 puts the
    // viewer second, hence rows[1] and "#2".
    storeClimber(QStringLiteral("w1"), QStringLiteral("ana"), QStringLiteral("Ana"), 3, 0);
    storeClimber(QStringLiteral("w1"), me, QStringLiteral("Vera"), 1, 1);
    rank();

    CompWatchScreen* screen = openWatch(QStringLiteral("w1"));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->state(), CompWatchScreen::State::board);
    EXPECT_EQ(screen->titleText()->text(), QStringLiteral("Spring cup"));
    EXPECT_EQ(screen->bannerText()->text(), QStringLiteral("You are following the results as a guest."));
    EXPECT_EQ(screen->joinButton()->label(), QStringLiteral("Join the competition"));
    ASSERT_NE(screen->board(), nullptr);
    EXPECT_EQ(screen->board()->bottomSpace(), 100);
    CompRankingBody* body = screen->board()->rankingBody();
    ASSERT_NE(body, nullptr);
    const auto rows = body->rowWidgets();
    // Must hold before rows[1] is read, as indexing a shorter list would be undefined.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[1]->isOwn());
    EXPECT_EQ(rows[1]->nameText(), QStringLiteral("Vera (You)"));
    EXPECT_EQ(body->header()->ownCard()->placeText(), QStringLiteral("#2"));

    // A new result shows at the next slot.
    storeClimber(QStringLiteral("w1"), QStringLiteral("ben"), QStringLiteral("Ben"), 2, 0);
    // Ben's 2, 0 falls between Ana's and Vera's results, so three rows appear and the viewer's
    // card goes from "#2" to "#3" without the page being reopened.
    rank();
    ASSERT_EQ(screen->board()->rankingBody()->rowWidgets().size(), 3u);
    EXPECT_EQ(screen->board()->rankingBody()->header()->ownCard()->placeText(), QStringLiteral("#3"));

    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        openWatch(QStringLiteral("w1"), mode);
        takePicture(*window->window(), QStringLiteral("comp_watch_") + modeName(mode));
    }

    // The join button, for everybody (the climber here is ranked), opens the gate by key.
    screen = openWatch(QStringLiteral("w1"));
    // Focus is given as if by Tab, so the button is in a keyboard user's state when Return
    // arrives.
    screen->joinButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(screen->joinButton(), Qt::Key_Return);
    settle();
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->kind(), QStringLiteral("gate"));
    EXPECT_EQ(window->opened()->id(), QStringLiteral("w1"));
}

TEST_F(CompWatchScreenTest, aCompetitionThatDoesNotExistSaysSoUnderTheGeneralTitle)
{
    // No competition is stored under "gone", so the page has no name to show and must fall back to
    // the general title.
    CompWatchScreen* screen = openWatch(QStringLiteral("gone"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->state(), CompWatchScreen::State::missing);
    EXPECT_EQ(screen->titleText()->text(), QStringLiteral("Competition organizing"));
    EXPECT_EQ(screen->missingText()->text(), QStringLiteral("This content is no longer available."));
    // isVisibleTo() tells whether the text is hidden relative to the screen, whatever the state of
    // the window around it.
    EXPECT_TRUE(screen->missingText()->isVisibleTo(screen));

    // Deleted while watched.
    CompetitionEntity c = competition(QStringLiteral("w2"));
    store(c);
    screen = openWatch(QStringLiteral("w2"));
    // The board has to be up first; otherwise the missing state below would not prove a change.
    ASSERT_EQ(screen->state(), CompWatchScreen::State::board);
    {
        // The block ends this object's life before settle(), so it covers the test's own commit
        // and not the screen's reaction to it.
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        // Removes the document straight in the backend, with server rights instead of the
        // viewer's. Nothing tells the screen, which has to notice the deletion by itself.
        backend->firestoreEngine().backend()->commit({firestore::Write::remove(QStringLiteral("competitions/w2"))},
                                                     firestore::embedded::Auth::server());
    }
    settle();
    EXPECT_EQ(screen->state(), CompWatchScreen::State::missing);
    EXPECT_EQ(screen->titleText()->text(), QStringLiteral("Competition organizing"));
}

}  // namespace
}  // namespace vrex::testing
