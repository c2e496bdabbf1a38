// A wall's leaderboard as the walls feature registers it, over the wall's sends on the real
// database with the app's rules: the title with the censored wall name, the loader, the cards by
// rank with medals and "#4", the live re-rank after a new send, tries that do not count, the
// trophy over "No sends yet", the error view without a retry, avatar and name opening the
// climber's profile by click and key; pictures in both modes.
#include "core/moderation/ProfanityFilter.h"
#include "core/social/people/PersonAvatar.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "features/walls/presentation/people/LeaderboardCard.h"
#include "features/walls/presentation/people/RankBadge.h"
#include "features/walls/presentation/people/WallLeaderboardScreen.h"
#include "tests/app/features/walls/people/WallPeopleFixture.h"

namespace vrex::testing {
namespace {

// Sends are written as records on wall w1, the leaderboard is opened through the router, and the
// rank, name and count are read back from its cards. The wall's name is not looked up here: it
// travels with the navigation as an optional extra, so a test can leave it out. A climber's name
// comes from the send records, and no profiles are seeded. Settling lets the database answer
// before the checks, and after later writes it lets the open page rank again.
class WallLeaderboardScreenTest : public WallPeopleTest {
protected:
    WallLeaderboardScreen* openLeaderboard(std::optional<QString> wallName, ThemeMode mode = ThemeMode::light,
                                           QSize size = QSize(480, 760))
    {
        openWindow(mode, size);
        // A missing name and an empty one take different paths: the first pushes the route with no
        // extra at all, the second hands over an empty text.
        if (wallName) {
            window->router().push(QStringLiteral("/walls/w1/leaderboard"), *wallName);
        } else {
            window->router().push(QStringLiteral("/walls/w1/leaderboard"));
        }
        settle();
        return window->top<WallLeaderboardScreen>();
    }
    // The name is written into the record itself and left out when none is given, which is how a
    // test gets a climber who can be shown only by uid.
    void seedSend(const char* uid, const char* route, std::optional<QString> name = std::nullopt)
    {
        ValueMap more;
        if (name) more.insert(QStringLiteral("userName"), *name);
        seedAscent(QString::fromLatin1(uid), QStringLiteral("w1"), QString::fromLatin1(route), true, more);
    }
    struct Shown {
        QString rank;
        QString name;
        QString count;
        bool operator==(const Shown&) const = default;
    };
    // Reads the texts as the cards display them, in card order, so one comparison checks rank,
    // name, count and order together.
    static std::vector<Shown> shown(const WallLeaderboardScreen* screen)
    {
        std::vector<Shown> out;
        for (const LeaderboardCard* card : screen->cards())
            out.push_back({card->rankBadge()->text(), card->nameLink()->text(), card->countText()->text()});
        return out;
    }
};


TEST_F(WallLeaderboardScreenTest, climbersAreRankedBySendsAndReRankedLiveWhenSomebodySendsMore)
{
    seedSend("a", "r1", "Ana");
    seedSend("b", "r1", "Ben");
    // This send carries no name, yet Ana's card must still show the one from her first record
    // while counting both.
    seedSend("a", "r2");
    // Tries and another wall's sends do not count.
    seedAscent("c", "w1", "r1", false, {{"userName", "Cyril"}});
    seedAscent("b", "w2", "r7", true);
    // Opened by hand because openLeaderboard settles before returning, and the loader could then
    // no longer be seen.
    openWindow();
    window->router().push(QStringLiteral("/walls/w1/leaderboard"), QStringLiteral("Boulder Bar"));
    WallLeaderboardScreen* screen = window->top<WallLeaderboardScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->state(), WallLeaderboardScreen::State::loading);
    EXPECT_TRUE(screen->loader()->isVisible());
    settle();
    ASSERT_EQ(screen->state(), WallLeaderboardScreen::State::list);
    EXPECT_EQ(screen->titleText()->text(), QStringLiteral("Boulder Bar — Wall leaderboard"));
    const std::vector<Shown> before{{"🥇", "Ana", "2"}, {"🥈", "Ben", "1"}};
    EXPECT_TRUE(shown(screen) == before);
    EXPECT_EQ(screen->cards()[0]->sendsText()->text(), QStringLiteral("sends"));

    seedSend("b", "r2");
    seedSend("b", "r3");
    seedSend("d", "r1");
    settle();
    // Ben's two new sends take him from 1 to 3 and past Ana's 2. The newcomer d has one send and
    // no name on it.
    const std::vector<Shown> after{{"🥇", "Ben", "3"}, {"🥈", "Ana", "2"}, {"🥉", "d", "1"}};
    EXPECT_TRUE(shown(screen) == after) << "a climber without a name is shown under the uid";
    EXPECT_EQ(screen->cards()[2]->avatar()->initial(), QStringLiteral("D"));

    // A send taken back re-ranks too.
    seedAscent("b", "w1", "r2", false);
    // Writing the same climber and route again replaces the record, so a send turns back into a
    // try. Ben drops from 3 to 1, which puts Ana on top and leaves him level with d, ahead of whom
    // he stays.
    seedAscent("b", "w1", "r3", false);
    settle();
    const std::vector<Shown> takenBack{{"🥇", "Ana", "2"}, {"🥈", "Ben", "1"}, {"🥉", "d", "1"}};
    EXPECT_TRUE(shown(screen) == takenBack);
}

TEST_F(WallLeaderboardScreenTest, theFourthAndLaterShowTheirNumber)
{
    // Names are the uids in upper case, so the expected cards show that the name from the record
    // is used and not the uid.
    for (const char* uid : {"a", "b", "c", "d", "e"}) seedSend(uid, "r1", QString::fromLatin1(uid).toUpper());
    WallLeaderboardScreen* screen = openLeaderboard(QStringLiteral("Boulder Bar"));
    ASSERT_NE(screen, nullptr);
    // All five have one send, and still each gets a rank of its own: a tie does not share a medal.
    const std::vector<Shown> ranks{{"🥇", "A", "1"}, {"🥈", "B", "1"}, {"🥉", "C", "1"}, {"#4", "D", "1"}, {"#5", "E", "1"}};
    EXPECT_TRUE(shown(screen) == ranks) << "equal counts in the order of the records";
}

// The medals come from the colour emoji font through the platform's font fallback: a missing font
// would paint an empty box in the text colour.
TEST_F(WallLeaderboardScreenTest, theMedalsArePaintedInColour)
{
    for (const char* uid : {"a", "b", "c", "d"}) seedSend(uid, "r1", QString::fromLatin1(uid));
    WallLeaderboardScreen* screen = openLeaderboard(QStringLiteral("Boulder Bar"));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->cards().size(), 4u);
    // Counts pixels that are both strongly coloured and bright, each above 120 on a scale to 255.
    // Grey, white and black have no saturation and never count, so plain text on a plain ground
    // scores nothing.
    const auto colourfulPixels = [](QWidget* badge) {
        const QImage image = badge->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.hsvSaturation() > 120 && pixel.value() > 120) ++count;
            }
        }
        return count;
    };
    for (int rank = 0; rank < 3; ++rank) {
        SCOPED_TRACE(rank + 1);
        EXPECT_GT(colourfulPixels(screen->cards()[std::size_t(rank)]->rankBadge()), 40);
    }
    // The zero is also the control for the medals: the badge's background and ordinary text add
    // nothing to the count, so the pixels counted above come from the medal itself.
    EXPECT_EQ(colourfulPixels(screen->cards()[3]->rankBadge()), 0) << "\"#4\" in the secondary text colour";
}

TEST_F(WallLeaderboardScreenTest, nobodySentAnythingShowsTheTrophyAndAMissingNameLeavesTheSeparator)
{
    // The wall has a record, but only a try, so the page must come out empty although the database
    // returned something to look at.
    seedAscent("a", "w1", "r1", false);
    for (const bool textExtra : {false, true}) {
        SCOPED_TRACE(textExtra ? "an empty name" : "no name handed over");
        WallLeaderboardScreen* screen = openLeaderboard(textExtra ? std::optional<QString>(QString()) : std::nullopt);
        ASSERT_NE(screen, nullptr);
        // Both cases give the same title: the name contributes nothing and the separator with its
        // leading space stays.
        EXPECT_EQ(screen->titleText()->text(), QStringLiteral(" — Wall leaderboard"));
        EXPECT_EQ(screen->state(), WallLeaderboardScreen::State::empty);
        EXPECT_TRUE(screen->trophy()->isVisible());
        EXPECT_EQ(screen->emptyText()->text(), QStringLiteral("No sends yet"));
        EXPECT_TRUE(screen->cards().empty());
    }
}

TEST_F(WallLeaderboardScreenTest, theWallNamePassesTheProfanityFilter)
{
    const QString rude = QStringLiteral("fuck wall");
    // Makes sure that the filter really changes this name. If it did not, the title check below
    // would pass even with the name shown unfiltered.
    ASSERT_NE(ProfanityFilter::censor(rude), rude);
    WallLeaderboardScreen* screen = openLeaderboard(rude);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->titleText()->text(), ProfanityFilter::censor(rude) + QStringLiteral(" — Wall leaderboard"));
}

TEST_F(WallLeaderboardScreenTest, sendsThatCannotBeReadShowTheErrorViewWithoutRetry)
{
    // A send is present before signing out, so an empty board would be wrong here and the error
    // can come only from the refused read.
    seedSend("a", "r1", "Ana");
    signOut();
    WallLeaderboardScreen* screen = openLeaderboard(QStringLiteral("Boulder Bar"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->state(), WallLeaderboardScreen::State::error);
    ASSERT_NE(screen->errorView(), nullptr);
    EXPECT_TRUE(screen->errorView()->isVisible());
    EXPECT_EQ(screen->errorView()->retryButton(), nullptr);
    EXPECT_TRUE(screen->cards().empty());
}

TEST_F(WallLeaderboardScreenTest, theAvatarAndTheNameOpenTheClimbersProfileByClickAndKey)
{
    seedSend("ana", "r1", "Ana");
    WallLeaderboardScreen* screen = openLeaderboard(QStringLiteral("Boulder Bar"));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->cards().size(), 1u);
    LeaderboardCard* card = screen->cards()[0];
    // The avatar and the name link are of different widget types, so both are cast to their common
    // base to be looped over together.
    for (QWidget* target : {static_cast<QWidget*>(card->avatar()), static_cast<QWidget*>(card->nameLink())}) {
        click(target);
        ASSERT_NE(window->opened(), nullptr);
        EXPECT_EQ(window->opened()->kind(), QStringLiteral("user"));
        EXPECT_EQ(window->opened()->id(), QStringLiteral("ana"));
        window->router().pop();
        settle();
        waitOutTapGuard();
        for (const Qt::Key pressed : {Qt::Key_Return, Qt::Key_Space}) {
            // Each target opens the profile three times, once by click and twice by key. After
            // every pop the same screen must be back on top, because the card and target pointers
            // belong to it.
            ASSERT_EQ(window->top<WallLeaderboardScreen>(), screen);
            key(target, pressed);
            ASSERT_NE(window->opened(), nullptr);
            EXPECT_EQ(window->opened()->id(), QStringLiteral("ana"));
            window->router().pop();
            settle();
            waitOutTapGuard();
        }
    }
    ASSERT_NE(screen->backButton(), nullptr);
    click(screen->backButton());
    EXPECT_EQ(window->top<WallLeaderboardScreen>(), nullptr);
}

TEST_F(WallLeaderboardScreenTest, picturesInBothModes)
{
    const char* routes[] = {"r1", "r2", "r3", "r4", "r5"};
    // The number is how many of the five routes the climber sent, so it must not exceed the length
    // of the routes array. The counts 5 to 1 give every card a rank without ties.
    const std::pair<const char*, int> climbers[] = {
        {"Ana Kovač", 5}, {"Ben Novak", 4}, {"Cyril", 3}, {"Dana With A Very Long Name Indeed", 2}, {"", 1}};
    int index = 0;
    for (const auto& [name, count] : climbers) {
        // Uids run from climber0 to climber4. The byte array stays in a local variable because
        // seedSend receives a pointer into it.
        const QByteArray uid = QByteArray("climber") + QByteArray::number(index++);
        for (int i = 0; i < count; ++i)
            seedSend(uid.constData(), routes[i], *name ? std::optional<QString>(QString::fromUtf8(name)) : std::nullopt);
    }
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        WallLeaderboardScreen* screen = openLeaderboard(QStringLiteral("Boulder Bar"), mode, QSize(440, 620));
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->cards().size(), 5u);
        takePicture(*window->window(), QStringLiteral("wall-leaderboard-%1").arg(modeName(mode)));
    }
    // Wide: the cards keep to the content column.
    WallLeaderboardScreen* wide = openLeaderboard(QStringLiteral("Boulder Bar"), ThemeMode::light, QSize(1300, 620));
    ASSERT_NE(wide, nullptr);
    ASSERT_FALSE(wide->cards().empty());
    // A card's geometry includes the room around it for the shadow. Adding that room gives the
    // visible edge, which must lie at (1300 - 1100) / 2 = 100.
    EXPECT_EQ(wide->cards()[0]->geometry().left() + leaderboardCardMetrics::shadowRoom, (1300 - 1100) / 2);
    takePicture(*window->window(), QStringLiteral("wall-leaderboard-wide"));
    // This is the only send of climber4, so removing it takes that climber off the board of w1.
    unseed(QStringLiteral("userRouteStats/") + RouteStat::docId("climber4", "r1"));
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        seedAscent("x", "w9", "r1", true);
        openWindow(mode, QSize(440, 620));
        // Pushed directly because openLeaderboard is tied to w1. The send seeded above belongs to
        // w9, not to w9x, so the ids have to match as a whole for the board to stay empty.
        window->router().push(QStringLiteral("/walls/w9x/leaderboard"), QStringLiteral("Empty wall"));
        settle();
        ASSERT_NE(window->top<WallLeaderboardScreen>(), nullptr);
        takePicture(*window->window(), QStringLiteral("wall-leaderboard-empty-%1").arg(modeName(mode)));
    }
}

}  // namespace
}  // namespace vrex::testing
