// The route's sends page as the routes feature registers it, over the ascent records on the
// embedded backend with the app's rules: the loader, then "No climbs yet" for a route nobody sent
// (and for a list that cannot be read); one row per send, newest first and undated last, with the
// name, flash chip, date, attempts and the opinion's label (the Slovak words too); live as sends are
// taken back or logged elsewhere; rows that open the climber's profile by click and key; back;
// pictures in both modes, narrow and wide.
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/AvatarView.h"
#include "features/routes/presentation/detail/RouteSendTile.h"
#include "features/routes/presentation/detail/RouteSendsScreen.h"
#include "platform/zaruvev/ZaruvEvSite.h"
#include "tests/app/features/routes/panels/RoutePanelsFixture.h"

#include <QScrollArea>

namespace vrex::testing {
namespace {

// Checks the page that lists who sent a route, reading its rows back as widgets rather than
// through the repositories. Each test seeds ascent records in the embedded backend, pushes the
// sends route over the home page and lets settle() deliver the data before looking at state, tiles
// and texts. Later seeds against the open page exercise its live updates, and they too need
// settle() before the rows are read. Tests share the window and session of RoutePanelsTest, so a
// new window invalidates the screen and tile pointers taken from the old one.
class RouteSendsScreenTest : public RoutePanelsTest {
protected:
    // The sends page pushed over the home page, as the statistics card opens it.
    RouteSendsScreen* openSends(bool signedIn = true, ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 760))
    {
        // Size and mode are fixed before the push, so the page is built at its final width.
        // Passing signedIn as false also signs the backend session out, and nothing here signs it
        // in again.
        openWindow(signedIn, mode, size);
        // The path fills :wallId with w1 and :routeId with r1, the wall and route that seedAscent
        // calls for r1 write to by default.
        window->router().push(QStringLiteral("/walls/w1/route/r1/sends"), QString());
        settle();
        return onTop<RouteSendsScreen>();
    }
    // Keeps the order of tiles(), so comparing the result with a list checks the sorting as well
    // as the names.
    static QStringList names(const RouteSendsScreen* screen)
    {
        QStringList out;
        for (const RouteSendTile* tile : screen->tiles()) out << tile->nameText()->text();
        return out;
    }
    // Gives the first row with the shown name, not the stored one: a record with a blank userName
    // is found as "Climber". Null when no row matches, so callers assert before using it.
    static const RouteSendTile* rowOf(const RouteSendsScreen* screen, const QString& name)
    {
        for (const RouteSendTile* tile : screen->tiles())
            if (tile->nameText()->text() == name) return tile;
        return nullptr;
    }
    // The sends the pictures show: a flash, counted attempts, an imported count, no date, no name.
    void seedSends()
    {
        // Zero attempts makes this the flash. The doubled space and small letters in the name come
        // out as "Ana Kovač", and the Slovak opinion as "Easier".
        seedAscent("ana", "r1", {{"sent", true}, {"attempts", 0}, {"userName", "ana  kovač"}, {"sentAt", day(2025, 3, 14)},
                                 {"difficultyOpinion", "ľahšie"}});
        seedAscent("ben", "r1", {{"sent", true}, {"attempts", 3}, {"userName", "Ben Novak"}, {"sentAt", day(2025, 3, 10)},
                                 {"difficultyOpinion", "akurat"}});
        // The import tag in source hides the count of 5 on the row. The opinion has spaces around
        // it and capitals, yet still has to be recognised as "Harder".
        seedAscent("cyril", "r1", {{"sent", true}, {"attempts", 5}, {"userName", "Cyril"}, {"sentAt", day(2025, 3, 12)},
                                   {"source", zaruvev::importTag()}, {"difficultyOpinion", " ŤAŽŠIE "}});
        // Without sentAt the row shows a dash for its date and sorts last; an opinion that matches
        // no known word is shown as written.
        seedAscent("dana", "r1", {{"sent", true}, {"attempts", 2}, {"userName", "Dana"}, {"difficultyOpinion", "meh"}});
        // A name of spaces counts as no name and falls back to "Climber". With no opinion stored,
        // the chip stays hidden.
        seedAscent("emil", "r1", {{"sent", true}, {"attempts", 1}, {"userName", "   "}, {"sentAt", day(2025, 3, 1)}});
    }
};

TEST_F(RouteSendsScreenTest, theLoaderThenNoClimbsYetForARouteNobodySentOrAListThatCannotBeRead)
{
    // A record does exist for the route, so the empty page in the signed-in pass comes from
    // leaving out unsent records, not from an empty collection.
    seedAscent("ana", "r1", {{"sent", false}, {"attempts", 4}, {"userName", "Ana"}});
    // Signed out has to come last: openWindow(false) ends the backend session, and the signed-in
    // pass needs it.
    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn ? "nobody sent it" : "the read is refused");
        openWindow(signedIn);
        // Pushed directly instead of through openSends(), which settles before returning and would
        // miss the loading state.
        window->router().push(QStringLiteral("/walls/w1/route/r1/sends"), QString());
        RouteSendsScreen* screen = onTop<RouteSendsScreen>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->state(), RouteSendsScreen::State::loading) << "before the database answered";
        settle();
        EXPECT_EQ(screen->state(), RouteSendsScreen::State::empty);
        EXPECT_TRUE(screen->emptyPage()->isVisible());
        EXPECT_EQ(screen->emptyText()->text(), QStringLiteral("No climbs yet"));
        EXPECT_EQ(screen->titleText()->text(), QStringLiteral("Sends"));
        EXPECT_TRUE(screen->tiles().empty());
        window.reset();
        settle();
    }
}

TEST_F(RouteSendsScreenTest, eachSendIsARowNewestFirstWithItsFlashDateAttemptsAndOpinion)
{
    seedSends();
    seedAscent("filip", "r1", {{"sent", false}, {"attempts", 6}, {"userName", "Filip"}});
    seedAscent("gita", "r2", {{"sent", true}, {"attempts", 6}, {"userName", "Gita"}});
    RouteSendsScreen* screen = openSends();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->state(), RouteSendsScreen::State::list);
    // Dates run 14, 12, 10 and 1 March, then none. The seeding order was ana, ben, cyril, dana,
    // emil, so Cyril ahead of Ben and Dana at the end show that the page sorts by date.
    EXPECT_EQ(names(screen), (QStringList{"Ana Kovač", "Cyril", "Ben Novak", "Climber", "Dana"}))
        << "newest first, the undated send last; no tries, no other route";

    const struct {
        const char* name;
        bool flash;
        const char* date;
        // An empty optional means the item must be hidden, not that its text is blank. Ana has
        // none because a flash shows the chip in place of a count.
        std::optional<const char*> attempts;
        std::optional<const char*> opinion;
        const char* initial;
    } rows[] = {
        {"Ana Kovač", true, "3/14/25", std::nullopt, "Easier", "A"},
        {"Cyril", false, "3/12/25", std::nullopt, "Harder", "C"},  // an imported count is no count
        {"Ben Novak", false, "3/10/25", "3×", "Spot on", "B"},
        {"Climber", false, "3/1/25", "1×", std::nullopt, "C"},
        {"Dana", false, "—", "2×", "meh", "D"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const RouteSendTile* tile = rowOf(screen, QString::fromUtf8(row.name));
        ASSERT_NE(tile, nullptr);
        // isHidden() reads the widget's own flag, so a row scrolled out of view still gives the
        // right answer.
        EXPECT_EQ(!tile->flashChip()->isHidden(), row.flash);
        if (row.flash) EXPECT_EQ(tile->flashChip()->text(), QStringLiteral("Flash"));
        EXPECT_EQ(tile->dateText()->text(), QString::fromUtf8(row.date));
        EXPECT_EQ(!tile->attemptsItem()->isHidden(), row.attempts.has_value());
        if (row.attempts) EXPECT_EQ(tile->attemptsText()->text(), QString::fromUtf8(*row.attempts));
        EXPECT_EQ(!tile->opinionChip()->isHidden(), row.opinion.has_value());
        if (row.opinion) EXPECT_EQ(tile->opinionChip()->text(), QString::fromUtf8(*row.opinion));
        EXPECT_EQ(tile->avatar()->initial(), QString::fromLatin1(row.initial));
        EXPECT_FALSE(tile->avatar()->showsPhoto());
        EXPECT_EQ(tile->accessibleName(), QString::fromUtf8(row.name));
    }
    // Rows after the first are divided.
    ASSERT_EQ(screen->tiles().size(), 5u);
    EXPECT_FALSE(screen->tiles()[0]->dividerAbove());
    EXPECT_TRUE(screen->tiles()[1]->dividerAbove());
}

TEST_F(RouteSendsScreenTest, aSendTakenBackLeavesTheOpenPageAndOneLoggedElsewhereJoinsInItsPlace)
{
    seedAscent("ana", "r1", {{"sent", true}, {"attempts", 2}, {"userName", "Ana"}, {"sentAt", day(2025, 3, 14)}});
    seedAscent("ben", "r1", {{"sent", true}, {"attempts", 0}, {"userName", "Ben"}, {"sentAt", day(2025, 3, 10)}});
    RouteSendsScreen* screen = openSends();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(names(screen), (QStringList{"Ana", "Ben"}));
    // A QPointer turns null if the row is destroyed, so a rebuilt row that happened to reuse the
    // old address could not pass the identity check below.
    const QPointer<RouteSendTile> ben = screen->tiles()[1];

    seedAscent("ana", "r1", {{"sent", false}, {"attempts", 2}, {"userName", "Ana"}});
    settle();
    EXPECT_EQ(names(screen), (QStringList{"Ben"}));
    EXPECT_EQ(screen->tiles()[0], ben.data()) << "the row that stays is kept";
    // Ben moved from second to first, so a kept row must also have its divider updated.
    EXPECT_FALSE(ben->dividerAbove());

    // 12 March falls between the two earlier dates, so with Ana gone the new row has to be
    // inserted above Ben rather than appended.
    seedAscent("cyril", "r1", {{"sent", true}, {"attempts", 4}, {"userName", "Cyril"}, {"sentAt", day(2025, 3, 12)}});
    settle();
    EXPECT_EQ(names(screen), (QStringList{"Cyril", "Ben"}));

    // Two ways for a send to go, in one step: Cyril's record is deleted, while Ben's stays with
    // sent set to false. Together they take the open page from list to empty.
    unseed(statPath("cyril", "r1"));
    seedAscent("ben", "r1", {{"sent", false}, {"attempts", 0}});
    settle();
    EXPECT_EQ(screen->state(), RouteSendsScreen::State::empty);
    EXPECT_TRUE(screen->emptyPage()->isVisible());
}

TEST_F(RouteSendsScreenTest, aRowOpensTheClimbersProfileByClickAndKeyAndARecordWithoutAClimberTakesNoTap)
{
    seedAscent("ana", "r1", {{"sent", true}, {"attempts", 2}, {"userName", "Ana"}, {"sentAt", day(2025, 3, 14)}});
    // A record read without its climber (the import's id scheme is the backend's business).
    seed(QStringLiteral("userRouteStats/orphan_r1"), {{"routeId", "r1"}, {"wallId", "w1"}, {"sent", true}, {"attempts", 1}});
    RouteSendsScreen* screen = openSends();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(names(screen), (QStringList{"Ana", "Climber"}));
    RouteSendTile* ana = screen->tiles()[0];
    RouteSendTile* orphan = screen->tiles()[1];
    EXPECT_FALSE(orphan->hasOnTap());
    EXPECT_EQ(orphan->focusPolicy(), Qt::NoFocus);
    click(orphan);
    EXPECT_EQ(onTop<RouteSendsScreen>(), screen);

    click(ana);
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->kind(), QStringLiteral("user"));
    EXPECT_EQ(window->opened()->id(), QStringLiteral("ana"));
    window->router().pop();
    settle();
    // The tap guard runs on the manual clock, so time has to be moved past it before the next
    // press can count.
    waitOutTapGuard();
    for (const Qt::Key pressed : {Qt::Key_Return, Qt::Key_Space}) {
        // The same screen object must be on top again after each pop, which also keeps the ana
        // pointer valid for the next key.
        ASSERT_EQ(onTop<RouteSendsScreen>(), screen);
        key(ana, pressed);
        ASSERT_NE(window->opened(), nullptr);
        EXPECT_EQ(window->opened()->id(), QStringLiteral("ana"));
        window->router().pop();
        settle();
        waitOutTapGuard();
    }

    // The bar's arrow goes back where the page came from.
    ASSERT_NE(screen->backButton(), nullptr);
    EXPECT_EQ(screen->backButton()->toolTip(), QStringLiteral("Back"));
    click(screen->backButton());
    EXPECT_EQ(onTop<RouteSendsScreen>(), nullptr);
    // One page left means the arrow popped the sends page instead of pushing home a second time.
    EXPECT_EQ(window->stackSize(), 1u);
}

TEST_F(RouteSendsScreenTest, picturesInBothModesNarrowAndWide)
{
    seedSends();
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        for (const QSize size : {QSize(420, 640), QSize(1300, 640)}) {
            // Mode and width are both in the name, so the four pictures do not overwrite one
            // another.
            const QString name = QStringLiteral("route-sends-%1-%2").arg(modeName(mode)).arg(size.width());
            SCOPED_TRACE(name.toStdString());
            RouteSendsScreen* screen = openSends(true, mode, size);
            ASSERT_NE(screen, nullptr);
            takePicture(*window->window(), name);
            // Centred on wide windows: the rows begin where the content padding less their own 16 does.
            const int expectedLeft = std::max(0, (size.width() - 1100) / 2 - 16);
            // At 1300 wide the rows start at (1300 - 1100) / 2 - 16 = 84; at 420 the sum is
            // negative and is held at 0. The position is taken within the scrolled content, not
            // the window.
            EXPECT_EQ(placeOf(screen->tiles()[0], screen->scrollArea()->widget()).left(), expectedLeft);
            window.reset();
            settle();
        }
    }
    // The defaults give a light window of 480 by 760, matching the picture's name; route r2 has no
    // records in this test, so the page is empty.
    openWindow();
    window->router().push(QStringLiteral("/walls/w1/route/r2/sends"), QString());
    settle();
    takePicture(*window->window(), QStringLiteral("route-sends-empty-light"));
}

}  // namespace
}  // namespace vrex::testing
