// The follow list page on the embedded backend: which list the route names, loading, the rows,
// people the shield hides, people without a record, live changes, the empty and error states,
// opening a profile and the way back; pictures in both modes.
#include "core/social/follows/OnlineDot.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "features/social/presentation/FollowListScreen.h"
#include "platform/firestore/FirestoreException.h"
#include "tests/app/core/social/follows/FollowsFixture.h"
#include "tests/support/Pictures.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

using State = FollowListScreen::State;

// Fixture for the list page. A test seeds accounts and follows, puts a repository into container
// and only then calls openList. screen() searches the widget tree anew on each call, so after a
// navigation it must be asked again; it gives null when no list page stands, and shownIds() and
// tile() use it unchecked.
class FollowListScreenTest : public FollowsTest {
protected:
    // Opens the list on its real route pattern.
    void openList(const QString& location, ThemeMode mode = ThemeMode::light, QSize size = QSize(720, 480))
    {
        // Both patterns share one builder, so the page can tell followers from following only by
        // the route it was opened on.
        std::vector<router::Route> routes{
            router::Route{.path = QStringLiteral("/users/:userId/followers"), .builder = makeFollowListScreen},
            router::Route{.path = QStringLiteral("/users/:userId/following"), .builder = makeFollowListScreen},
        };
        // The first page is a bare widget and the list is pushed over it, which gives the back
        // arrow a page to return to.
        openWindow([]() -> QWidget* { return new QWidget; }, mode, size, std::move(routes));
        router->push(location);
        settle();
    }
    FollowListScreen* screen() const { return root->findChild<FollowListScreen*>(); }
    // Leaves out rows in the absent state, which still have a tile. The ids come in row order, so
    // a test that does not care about the order sorts both sides or checks the size only.
    QStringList shownIds() const
    {
        QStringList ids;
        for (FollowUserTile* tile : screen()->tiles()) {
            if (tile->state() != FollowUserTile::State::absent) ids.append(tile->uid());
        }
        return ids;
    }
    // Finds absent rows as well, unlike shownIds(), so a test can check that such a row takes no
    // space. Null means there is no tile for that uid at all.
    FollowUserTile* tile(const QString& uid) const
    {
        for (FollowUserTile* t : screen()->tiles()) {
            if (t->uid() == uid) return t;
        }
        return nullptr;
    }
};

TEST_F(FollowListScreenTest, theRouteNamesTheListAndTheRowsShowWhoIsInIt)
{
    // Each account signs in once to get its uid. The last one, a, stays signed in and is the
    // person looking at the page, so the follow buttons are judged from a's side.
    const QString c = signInAs("c");
    signOut();
    const QString b = signInAs("b");
    signOut();
    const QString a = signInAs("a");
    seedUser(a, "Anna");
    seedUser(b, "Boris", ValueMap{{"bio", "Crimps all day"}, {"isOnline", true}, {"lastSeenAt", now()}});
    // Cyril has no bio, so his subtitle falls back to his presence, while Boris, just as online,
    // shows his bio. Only Cyril has a support tier and so a badge.
    seedUser(c, "Cyril", ValueMap{{"isOnline", true}, {"lastSeenAt", now()}, {"supportTierCents", 1000}});
    // The first argument follows the second, stored as follows/<first>_<second>. Swapping them
    // would fill the other list.
    seedFollow(b, a);
    seedFollow(c, a);
    container = makeContainer(realRepository());

    openList("/users/" + a + "/followers");
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->mode(), FollowListMode::followers);
    EXPECT_EQ(screen()->userId(), a);
    ASSERT_EQ(screen()->state(), State::list);
    QStringList ids = shownIds();
    ids.sort();
    QStringList expected{b, c};
    expected.sort();
    EXPECT_EQ(ids, expected);

    FollowUserTile* boris = tile(b);
    ASSERT_NE(boris, nullptr);
    EXPECT_EQ(boris->nameText()->text(), "Boris");
    EXPECT_EQ(boris->subtitleText()->text(), "Crimps all day") << "the bio, presence only in the dot";
    EXPECT_TRUE(boris->onlineDot()->online());
    EXPECT_EQ(boris->badge(), nullptr);
    EXPECT_TRUE(boris->followButton()->isCompact());
    // Boris follows a, but a follows nobody, so the button offers to follow.
    EXPECT_EQ(boris->followButton()->look(), FollowButton::Look::follow);

    FollowUserTile* cyril = tile(c);
    EXPECT_EQ(cyril->subtitleText()->text(), "Online");
    EXPECT_EQ(cyril->subtitleColour(), followRowMetrics::onlineText);
    EXPECT_NE(cyril->badge(), nullptr) << "a supporter";

    // Two minutes without a sighting: offline, without anything written.
    clock.advance(121s);
    // The records still say isOnline, but the last sighting is now 121 seconds old, one past the
    // two minutes. The tiles fetched before the jump are read again here, so the rows have to
    // change in place and not be rebuilt.
    settle();
    EXPECT_EQ(cyril->subtitleText()->text(), "Offline");
    EXPECT_EQ(cyril->subtitleColour(), lightColors().textMuted);
    EXPECT_FALSE(cyril->onlineDot()->online());
    EXPECT_FALSE(boris->onlineDot()->online());

    // The other list of the same user.
    go("/start");
    // The move to /start has taken the followers page away first. With both list pages in the
    // tree, screen() could find the wrong one.
    router->push("/users/" + a + "/following");
    settle();
    EXPECT_EQ(screen()->mode(), FollowListMode::following);
    // The two follows seeded above point at a, so the same user has two followers and follows
    // nobody.
    EXPECT_EQ(screen()->state(), State::empty);
    EXPECT_EQ(screen()->emptyText()->text(), "Not following anyone");
    EXPECT_EQ(screen()->emptyText()->style().size, followListMetrics::emptyTextSize);
}

TEST_F(FollowListScreenTest, theListIsLiveHidesShieldedPeopleAndPeopleWithoutARecord)
{
    const QString d = signInAs("d");
    signOut();
    const QString c = signInAs("c");
    signOut();
    const QString b = signInAs("b");
    signOut();
    const QString a = signInAs("a");
    seedUser(b, "Boris");
    seedUser(c, "Cyril");
    seedFollow(a, b);
    seedFollow(a, c);
    seedFollow(a, d);  // d has no record
    container = makeContainer(realRepository());
    openList("/users/" + a + "/following");
    ASSERT_EQ(screen()->state(), State::list);
    // Three follows were seeded but only two people have a record; the third row counts as absent.
    EXPECT_EQ(shownIds().size(), 2);
    FollowUserTile* nobody = tile(d);
    ASSERT_NE(nobody, nullptr);
    EXPECT_FALSE(nobody->isVisible()) << "no room for a person without a record";
    // Exactly one divider between the two rows shown.
    int dividers = 0;
    // Each visible row with a line above it adds one. The first visible row has none, so two rows
    // give 1, and the hidden row of d must not add a line of its own.
    for (FollowUserTile* t : screen()->tiles()) dividers += t->isVisible() && t->dividerAbove();
    EXPECT_EQ(dividers, 1);
    EXPECT_EQ(tile(b)->followButton()->look(), FollowButton::Look::unfollow);

    // Blocked (either way): gone from the list.
    setShield({c});
    EXPECT_EQ(shownIds(), QStringList{b});

    // Unfollowing from the row's button takes the row away, live.
    click(tile(b)->followButton());
    // The button asks before it unfollows: without the confirm press the follow document would
    // stay.
    pressDialogButton("confirm");
    EXPECT_FALSE(exists("follows/" + a + "_" + b));
    // The follows of c and d are still stored, but c is shielded and d has no record. The page
    // counts as empty when no row can be shown, not when the list of ids is empty.
    EXPECT_EQ(screen()->state(), State::empty);
    EXPECT_EQ(screen()->emptyText()->text(), "Not following anyone");

    // A new follow made elsewhere (another device) comes in.
    seedFollow(a, b);
    settle();
    EXPECT_EQ(shownIds(), QStringList{b});
}

TEST_F(FollowListScreenTest, loadingShowsTheClimberAndAFailedListTheErrorWithRetry)
{
    // This repository sends nothing until the test does, which holds the page in each state for as
    // long as the checks need. Its lists are keyed by mode and user id, as in "followers:x".
    const auto scripted = std::make_shared<ScriptedFollowRepository>();
    signInAs("a");
    seedUser("x", "Xena");
    container = makeContainer(scripted);
    openList("/users/x/followers");
    ASSERT_EQ(screen()->state(), State::loading);
    auto* loader = screen()->findChild<ClimberLoader*>();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->isVisible());
    EXPECT_EQ(loader->width(), followListMetrics::loaderSize);

    scripted->lists["followers:x"].addError(
        std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, "no")));
    settle();
    ASSERT_EQ(screen()->state(), State::error);
    auto* error = screen()->findChild<AsyncErrorView*>();
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    ASSERT_NE(error->retryButton(), nullptr);

    // The list is sent only after the retry click, so the page has to be listening again by then.
    // x stands in their own list here because a row needs a seeded record: with an unknown uid the
    // page would end up empty instead.
    click(error->retryButton());
    scripted->lists["followers:x"].add(QStringList{"x"});
    settle();
    EXPECT_EQ(screen()->state(), State::list);
}

TEST_F(FollowListScreenTest, aRowOpensTheProfileAndTheArrowGoesBack)
{
    const QString b = signInAs("b");
    signOut();
    const QString a = signInAs("a");
    seedUser(b, "Boris");
    seedFollow(b, a);
    container = makeContainer(realRepository());
    openList("/users/" + a + "/followers");
    ASSERT_EQ(shownIds(), QStringList{b});

    FollowUserTile* row = tile(b);
    // The middle of the row is clear of the follow button, which sits at the row's end and would
    // take the click itself.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    settle();
    EXPECT_EQ(topPageName(), "profile:" + b);
    router->pop();
    settle();

    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->backButton()->toolTip(), "Back");
    click(screen()->backButton());
    // The page below is the bare widget from openList, so the check is only that the list page is
    // gone.
    EXPECT_NE(topPageName(), "followListScreen");

    // With nothing below, the arrow goes home.
    go("/users/" + a + "/followers");
    ASSERT_NE(screen(), nullptr);
    click(screen()->backButton());
    EXPECT_EQ(topPageName(), "home");
}

// Runs each picture test once per theme mode; GetParam() gives the mode.
class FollowListPicturesTest : public FollowListScreenTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(FollowListPicturesTest, thePageWithItsRows)
{
    const bool dark = GetParam() == ThemeMode::dark;
    const AppColors& colours = dark ? darkColors() : lightColors();
    const QString c = signInAs("c");
    signOut();
    const QString b = signInAs("b");
    signOut();
    const QString a = signInAs("a");
    seedUser(b, "Boris Climbalot", ValueMap{{"bio", "Crimps all day, slopers all night"}});
    seedUser(c, "Cyril", ValueMap{{"isOnline", true}, {"lastSeenAt", now()}, {"supportTierCents", 1000}});
    seedFollow(b, a);
    seedFollow(c, a);
    // a follows Cyril but not Boris, so one picture holds both looks of the button.
    seedFollow(a, c);
    container = makeContainer(realRepository());
    openList("/users/" + a + "/followers", GetParam(), QSize(640, 360));
    ASSERT_EQ(shownIds().size(), 2);
    const QImage image = takePicture(*scope, QStringLiteral("follow-list-") + (dark ? "dark" : "light"));

    FollowUserTile* cyril = tile(c);
    const QRect dotBox = placeOf(cyril->onlineDot(), scope);
    // circle() is in the dot's own coordinates. Moving it by the dot's place in the window gives
    // the point to read from the picture.
    const QRectF circle = cyril->onlineDot()->circle().translated(dotBox.topLeft());
    EXPECT_TRUE(nearColour(image.pixel(circle.center().toPoint()), onlineDotMetrics::onlineColour, 2));
    // Text needs a wide tolerance, 40 against 2 for the filled dot, because smoothed glyph edges
    // blend with the background and thin strokes may hold no pixel of the exact colour.
    EXPECT_TRUE(showsColour(image, followRowMetrics::onlineText, placeOf(cyril->subtitleText(), scope), 40));
    EXPECT_TRUE(showsColour(image, colours.textPrimary, placeOf(cyril->nameText(), scope), 40));
    // Boris: not followed back, the blue button; Cyril: followed, the outline.
    EXPECT_TRUE(showsColour(image, followButtonMetrics::followFill, placeOf(tile(b)->followButton(), scope), 2));
    // For a colour that must be missing, a wider tolerance makes the check stricter: not even a
    // pixel within 10 of the blue may appear.
    EXPECT_FALSE(showsColour(image, followButtonMetrics::followFill, placeOf(cyril->followButton(), scope), 10));
    // Everything of a row inside the window, the button at the row's end.
    for (FollowUserTile* t : {tile(b), cyril}) {
        const QRect row = placeOf(t, scope);
        EXPECT_TRUE(image.rect().contains(row));
        EXPECT_TRUE(row.contains(placeOf(t->followButton(), scope)));
        // The gap to the row's right edge may be the row's padding at most, with one pixel for
        // rounding.
        EXPECT_LE(row.right() - placeOf(t->followButton(), scope).right(), followRowMetrics::horizontalPadding + 1);
    }
}

// The returned word becomes the end of the test's name, as in thePageWithItsRows/dark, so it must
// be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, FollowListPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& param) {
                             return std::string(param.param == ThemeMode::dark ? "dark" : "light");
                         });

}  // namespace
}  // namespace vrex::testing
