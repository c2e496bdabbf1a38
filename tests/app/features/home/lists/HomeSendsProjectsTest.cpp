/*
 * Runs the home page's latest sends and projects sections against seeded data in a window. The
 * sends tests seed routes and sends, place the section, wait until it has its tiles, then read
 * texts, order and visibility from them. The projects tests store attempt counts through the
 * repository and follow a removal through tile, note and stored record. In both, a tile that
 * should not be seen stays in the section's list and is collapsed, so the number of tiles and the
 * number shown can differ. Data arrives asynchronously, which is why checks come after waiting for
 * a condition or settling.
 */
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "features/home/data/feed/ProjectRemovals.h"
#include "features/home/presentation/common/EmphasizedText.h"
#include "features/home/presentation/common/GradePill.h"
#include "features/home/presentation/common/HomeGrid.h"
#include "features/home/presentation/common/HomeMoreButton.h"
#include "features/home/presentation/feed/HomeLatestSends.h"
#include "features/home/presentation/feed/HomeListScreens.h"
#include "features/home/presentation/feed/HomeProjectsSection.h"
#include "features/home/presentation/feed/ProjectTile.h"
#include "features/home/presentation/feed/SendTile.h"
#include "core/ascents/AscentProviders.h"
#include "tests/app/features/home/lists/HomeListsFixture.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

class HomeSendsTest : public HomeListsTest {
protected:
    // Looks through collapsed tiles too, so a result says nothing about whether the tile is shown.
    // Null means no tile was made for the route, and callers check for that before using it.
    SendTile* tileOf(HomeLatestSends* section, const QString& routeId)
    {
        for (SendTile* tile : section->tiles())
            if (tile->record().routeId == routeId) return tile;
        return nullptr;
    }
};

TEST_F(HomeSendsTest, aSendSaysWhoSentWhatInBoldWithTheGradeAndABoltForAFlash)
{
    seedWallRoute("w1", "crimp", {{"name", QStringLiteral("Crimp")}, {"grade", QStringLiteral("6B")}});
    seedWallRoute("w1", "slab", {{"name", QStringLiteral("Slab")}, {"grade", QStringLiteral("5C")}});
    // The padded full name is there to be trimmed and cut to its first word: the sentence below
    // has to begin with "Anna". The 0 makes this a flash, while the 2 of the next send reads "in 3
    // tries", so the number counts the failed attempts before the send.
    seedSend("anna", QStringLiteral("  Anna Marie "), "crimp", 0, 3);
    seedSend("bob", QStringLiteral("Bob"), "slab", 2, 90);
    openWindow();
    auto* section = place(new HomeLatestSends(5, false, nullptr));
    ASSERT_TRUE(runUntil([&] { return section->tiles().size() == 2; }));
    settle();

    SendTile* flash = tileOf(section, "crimp");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->sentence()->text(), QStringLiteral("Anna flashed Crimp!"));
    // The flag of a run says whether it is bold. The spaces and the exclamation mark belong to the
    // plain runs, so just the two names are bold.
    EXPECT_EQ(flash->sentence()->runs(), (std::vector<TextRun>{{"Anna", true}, {" flashed ", false}, {"Crimp", true}, {"!", false}}));
    EXPECT_EQ(flash->whenText()->text(), english->timeAgoMinutes(3));
    EXPECT_EQ(flash->gradePill()->text(), QStringLiteral("6B"));
    EXPECT_TRUE(flash->flashBolt()->isVisible());

    SendTile* tries = tileOf(section, "slab");
    ASSERT_NE(tries, nullptr);
    EXPECT_EQ(tries->sentence()->text(), QStringLiteral("Bob sent Slab in 3 tries"));
    EXPECT_FALSE(tries->flashBolt()->isVisible());
    // Four sends under the limit of five: no show-all.
    EXPECT_FALSE(section->moreButton()->isVisible());

    // The card itself takes the key, which shows that a send can be opened without a mouse. The
    // opened id joins wall and route, "w1/crimp".
    key(flash->card(), Qt::Key_Return);
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->id(), QStringLiteral("w1/crimp"));
}

TEST_F(HomeSendsTest, aSendOfAGoneHiddenOrBlockedRouteShowsNoTile)
{
    seedWallRoute("w1", "kept");
    seedWallRoute("w1", "hidden", {{"hidden", true}});
    seedWallRoute("w1", "blocked", {{"creatorId", QStringLiteral("troll")}});
    // Hidden like the other route, but created by the signed-in user, who still gets to see the
    // send.
    seedWallRoute("w1", "mine", {{"hidden", true}, {"creatorId", uid}});
    seedSend("c1", "Cyril", "kept", 1, 1);
    // No route named "gone" was seeded, so this send points at nothing.
    seedSend("c2", "Dana", "gone", 1, 2);
    seedSend("c3", "Eva", "hidden", 1, 3);
    seedSend("c4", "Filip", "blocked", 1, 4);
    seedSend("c5", "Gita", "mine", 1, 5);
    openWindow();
    auto* section = place(new HomeLatestSends(5, false, nullptr));
    // All five sends get a tile, the unwanted ones included. The filtering is seen afterwards in
    // isCollapsed, not in this count.
    ASSERT_TRUE(runUntil([&] { return section->tiles().size() == 5; }));
    // The shield arrives after the tiles exist, so the blocked creator's tile has to react to the
    // change and not just to its first data.
    setShield(ContentShield({QStringLiteral("troll")}, {}));
    settle();
    QStringList shown;
    for (SendTile* tile : section->tiles())
        if (!tile->isCollapsed()) shown << tile->record().routeId;
    // Newest first: "kept" was sent one minute ago and "mine" five. The three in between are
    // collapsed.
    EXPECT_EQ(shown, (QStringList{"kept", "mine"}));
    // Five listed sends reach the limit: show-all leads to the page.
    ASSERT_TRUE(section->moreButton()->isVisible());
    click(section->moreButton()->button());
    EXPECT_NE(onTop<HomeLatestSendsScreen>(), nullptr);

    // The route going away takes its tile with it.
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        // The commit is made as the server, not as the signed-in user, and goes straight to the
        // backend. The section learns of the deletion only from its own route data.
        backend->firestoreEngine().backend()->commit({firestore::Write::remove("walls/w1/routes/kept")},
                                                     firestore::embedded::Auth::server());
    }
    window->router().pop();
    settle();
    // The tile is expected to remain in the list, collapsed. The first lookup guards the second
    // against null while the condition is polled.
    ASSERT_TRUE(runUntil([&] { return tileOf(section, "kept") && tileOf(section, "kept")->isCollapsed(); }));
}

TEST_F(HomeSendsTest, theSendsPageListsUpToFiftyOfTheLastMonthWithDatesAndNoShowAll)
{
    seedWallRoute("w1", "old");
    seedWallRoute("w1", "fresh");
    seedSend("c1", "Cyril", "fresh", 1, 10);
    // 15 * 24 * 60 is 21600 minutes: inside the page's month but too old for the home section, so
    // the two lists must differ.
    seedSend("c2", "Dana", "old", 1, 15 * 24 * 60);
    openWindow();
    auto* home = place(new HomeLatestSends(5, false, nullptr));
    auto* page = push<HomeLatestSendsScreen>("/home-sends");
    ASSERT_NE(page, nullptr);
    // The result is dropped on purpose of the next line, which repeats the condition and prints
    // the actual number of tiles if the wait ran out.
    runUntil([&] { return page->sends()->tiles().size() == 2; });
    ASSERT_EQ(page->sends()->tiles().size(), 2u);
    EXPECT_EQ(home->tiles().size(), 1u);  // 15 days is past the home's window
    EXPECT_EQ(page->titleText()->text(), QStringLiteral("Latest sends"));
    EXPECT_FALSE(page->sends()->moreButton()->isVisible());
    // With the newest send first, the last tile is the one from 15 days ago. Its time is shown as
    // a date in local time, not as "ago".
    const SendTile* old = page->sends()->tiles().back();
    EXPECT_EQ(old->whenText()->text(), shortDateTime(old, old->record().sentAt->toLocalTime()));
}

class HomeProjectsTest : public HomeListsTest {
protected:
    // Each count is written through the real repository and awaited before the next. The projects
    // therefore have stored records, which a later removal needs in order to mark them hidden.
    void seedProjects(const std::vector<std::pair<const char*, int>>& projects)
    {
        for (const auto& [routeId, tries] : projects) {
            seedWallRoute("w1", routeId);
            awaitTask(repository->updateAttempts(uid, routeId, "w1", tries));
        }
    }
    // Keeps the order of the tiles and leaves out the collapsed ones, so a single comparison
    // checks both order and visibility.
    QStringList shownIds(HomeProjectsSection* section)
    {
        QStringList ids;
        for (ProjectTile* tile : section->tiles())
            if (!tile->isCollapsed()) ids << tile->record().routeId;
        return ids;
    }
    // False for a missing document as well as for a missing or false flag. Waiting for false
    // therefore means something only after true has been seen.
    bool storedHidden(const QString& routeId)
    {
        const auto data = stored("userRouteStats/" + RouteStat::docId(uid, routeId));
        return data && data->value(QStringLiteral("projectHidden")) == Value(true);
    }
};

TEST_F(HomeProjectsTest, projectsShowMostTriesFirstAndShowAllExpandsTheSection)
{
    seedProjects({{"p1", 1}, {"p2", 4}, {"p3", 2}, {"p4", 3}});
    openWindow();
    auto* section = place(new HomeProjectsSection(3));
    ASSERT_TRUE(runUntil([&] { return section->tiles().size() == 3; }));
    // Tries of 1, 4, 2 and 3 sort to p2, p4, p3, p1, and the limit of three cuts off p1.
    EXPECT_EQ(shownIds(section), (QStringList{"p2", "p4", "p3"}));
    EXPECT_EQ(section->tiles().front()->triesText()->text(), QStringLiteral("4 tries"));
    EXPECT_EQ(section->tiles().front()->gradePill()->text(), QStringLiteral("6A"));
    EXPECT_EQ(section->tiles().front()->removeButton()->toolTip(), QStringLiteral("No longer my project"));
    ASSERT_TRUE(section->moreButton()->isVisible());
    // Unlike the sends section, no page is opened: the same section grows by the fourth project
    // and its button goes away.
    click(section->moreButton()->button());
    EXPECT_EQ(shownIds(section), (QStringList{"p2", "p4", "p3", "p1"}));
    EXPECT_FALSE(section->moreButton()->isVisible());
}

TEST_F(HomeProjectsTest, removingOffersUndoForFiveSecondsAndUndoLeavesTheRecordVisible)
{
    seedProjects({{"p1", 3}, {"p2", 2}});
    openWindow();
    auto* section = place(new HomeProjectsSection(3));
    ASSERT_TRUE(runUntil([&] { return section->tiles().size() == 2; }));
    // The remove button is a focusable button of its own: Space on it removes, without opening.
    key(section->tiles().back()->removeButton(), Qt::Key_Space);
    EXPECT_EQ(shownIds(section), QStringList{"p1"});
    EXPECT_EQ(noteText(), QStringLiteral("Removed from projects"));
    ASSERT_TRUE(shownNote()->action.has_value());
    EXPECT_EQ(shownNote()->action->label, QStringLiteral("Undo"));
    EXPECT_EQ(window->opened(), nullptr);
    // The hiding write has to land before undo is pressed. Otherwise the later wait for "not
    // hidden" would pass on the state from before the removal.
    ASSERT_TRUE(runUntil([&] { return storedHidden("p2"); }));

    // Four seconds is still within the five, so the note and its action must be there to press.
    clock.advance(4s);
    shownNote()->action->onPressed();
    settle();
    ASSERT_TRUE(runUntil([&] { return !storedHidden("p2"); }));
    settle();
    EXPECT_EQ(shownIds(section), (QStringList{"p1", "p2"}));

    // Past the five seconds the note has gone and the project stays off the list.
    click(section->tiles().front()->removeButton());
    ASSERT_TRUE(runUntil([&] { return storedHidden("p1"); }));
    clock.advance(ProjectRemovals::undoWindow + 1s);
    settle();
    EXPECT_EQ(shownNote(), nullptr);
    EXPECT_EQ(shownIds(section), QStringList{"p2"});
}

TEST_F(HomeProjectsTest, aHidingWriteThatFailsBringsTheTileBackWithAnErrorNote)
{
    seedWallRoute("w1", "unstored");
    // A record the list shows but the database does not hold: marking it hidden is refused.
    RouteStat unstored;
    unstored.uid = uid;
    unstored.routeId = QStringLiteral("unstored");
    unstored.wallId = QStringLiteral("w1");
    unstored.attempts = 2;
    std::vector<providers::Override> overrides;
    // The override replaces the stored records with a stream of one value. The list goes on
    // offering this project whatever happens to the database.
    overrides.push_back(userRouteStatsProvider.overrideWith(
        [unstored](providers::Ref&) { return Stream<std::vector<RouteStat>>::value({unstored}); }));
    openWindow(ThemeMode::light, QSize(480, 760), std::move(overrides));
    auto* section = place(new HomeProjectsSection(3));
    ASSERT_TRUE(runUntil([&] { return section->tiles().size() == 1; }));
    click(section->tiles().front()->removeButton());
    // The note about the removal comes first, so waiting for just any note would stop too early.
    // The wait ends when the tile is back and a different message is shown.
    ASSERT_TRUE(runUntil([&] { return shownIds(section) == QStringList{"unstored"} && shownNote() && shownNote()->message != english->projectRemoved(); }));
    EXPECT_FALSE(noteText().isEmpty());
    // The refused write must not have created the record as a side effect.
    EXPECT_FALSE(exists("userRouteStats/" + RouteStat::docId(uid, "unstored")));
}

}  // namespace
}  // namespace vrex::testing
