// The route page's share card in a session on the embedded backend with the app's rules, the real
// ascent and wall repositories: no card signed out; locked and inert for a climber who only tried
// the route, unlocked live when the send is logged elsewhere; the tap (click or key) that opens the
// share sheet with the record's attempts, the wall's censored name and the route; pictures of both
// states in both modes.
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "features/routes/presentation/detail/RoutePostCard.h"
#include "features/routes/presentation/share/RoutePostSheet.h"
#include "tests/app/features/routes/panels/RoutePanelsFixture.h"

namespace vrex::testing {
namespace {

class RoutePostCardTest : public RoutePanelsTest {
protected:
    void SetUp() override
    {
        RoutePanelsTest::SetUp();
        seed(QStringLiteral("walls/w1"), {{"name", "  Idiot Boulder  "}, {"creatorId", "owner"}, {"createdAt", now()},
                                          {"routeCount", 1}, {"hidden", false}});
    }
    static ClimbingRoute route()
    {
        ClimbingRoute r;
        r.id = QStringLiteral("r1");
        r.wallId = QStringLiteral("w1");
        r.name = QStringLiteral("Žltá Šípka");
        r.grade = QStringLiteral("6A+");
        r.creatorId = QStringLiteral("author");
        r.creatorName = QStringLiteral("anna novak");
        return r;
    }
    RoutePostCard* openCard(bool signedIn = true, ThemeMode mode = ThemeMode::light)
    {
        openWindow(signedIn, mode);
        return placeInColumn(new RoutePostCard(route()));
    }
    RoutePostSheet* sheet() const { return onTop<RoutePostSheet>(); }
    void closeSheet()
    {
        window->router().rootNavigator().pop();
        settle();
        waitOutTapGuard();
    }
};

TEST_F(RoutePostCardTest, signedOutThereIsNoCard)
{
    seedAscent(me, "r1", {{"sent", true}, {"attempts", 2}});
    RoutePostCard* card = openCard(false);
    EXPECT_FALSE(card->signedIn());
    EXPECT_TRUE(card->isHidden());
    EXPECT_EQ(card->parentWidget()->sizeHint().height(), 32) << "only the column's own margins";
}

TEST_F(RoutePostCardTest, lockedAndInertWhileOnlyTriedThenASendLoggedElsewhereUnlocksItInPlace)
{
    seedAscent(me, "r1", {{"sent", false}, {"attempts", 2}});
    RoutePostCard* card = openCard();
    ASSERT_TRUE(card->signedIn());
    EXPECT_TRUE(card->isVisible());
    EXPECT_FALSE(card->unlocked());
    EXPECT_EQ(card->titleText()->text(), QStringLiteral("Image of your send"));
    EXPECT_EQ(card->titleText()->style().color, colorsOf(card).textMuted);
    EXPECT_EQ(card->hintText()->text(), QStringLiteral("Unlocks when you send the route."));
    EXPECT_EQ(card->icon()->colour(), colorsOf(card).textMuted);
    EXPECT_TRUE(card->downloadIcon()->isHidden());
    EXPECT_FALSE(card->card()->hasOnTap());
    EXPECT_EQ(card->card()->focusPolicy(), Qt::NoFocus);
    click(card->card());
    key(card->card(), Qt::Key_Return);
    EXPECT_EQ(sheet(), nullptr) << "a locked card does not react";

    // The same climber logs the send on another device: the open page follows.
    seedAscent(me, "r1", {{"sent", true}, {"attempts", 2}, {"sentAt", now()}});
    settle();
    EXPECT_TRUE(card->unlocked());
    EXPECT_EQ(card->titleText()->style().color, colorsOf(card).textPrimary);
    EXPECT_EQ(card->hintText()->text(), QStringLiteral("Download a post for social media."));
    EXPECT_EQ(card->icon()->colour(), colorsOf(card).accent);
    EXPECT_FALSE(card->downloadIcon()->isHidden());
    EXPECT_TRUE(card->card()->hasOnTap());
    EXPECT_EQ(card->wallName(), QStringLiteral("I**** Boulder")) << "trimmed and censored";

    // Taking the send back locks it again.
    seedAscent(me, "r1", {{"sent", false}, {"attempts", 2}});
    settle();
    EXPECT_FALSE(card->unlocked());
    EXPECT_FALSE(card->card()->hasOnTap());
}

TEST_F(RoutePostCardTest, aTapOrAKeyOpensTheShareSheetWithTheAttemptsTheWallAndTheRoute)
{
    seedAscent(me, "r1", {{"sent", true}, {"attempts", 4}, {"sentAt", now()}});
    RoutePostCard* card = openCard();
    ASSERT_TRUE(card->unlocked());
    EXPECT_EQ(card->attempts(), 4);

    click(card->card());
    RoutePostSheet* shown = sheet();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(runUntil([shown] { return !shown->loading(); }, 20000));
    settle();
    ASSERT_TRUE(shown->data());
    EXPECT_EQ(shown->data()->attempts, 4);
    EXPECT_EQ(shown->data()->wall, QStringLiteral("I**** Boulder"));
    EXPECT_EQ(shown->data()->name, QStringLiteral("Žltá Šípka"));
    EXPECT_EQ(shown->data()->grade, QStringLiteral("6A+"));
    closeSheet();
    ASSERT_EQ(sheet(), nullptr);

    for (const Qt::Key pressed : {Qt::Key_Enter, Qt::Key_Space}) {
        key(card->card(), pressed);
        ASSERT_NE(sheet(), nullptr);
        closeSheet();
    }
}

TEST_F(RoutePostCardTest, picturesOfBothStatesInBothModes)
{
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        for (const bool sent : {false, true}) {
            seedAscent(me, "r1", {{"sent", sent}, {"attempts", 2}});
            RoutePostCard* card = openCard(true, mode);
            ASSERT_EQ(card->unlocked(), sent);
            QWidget* column = card->parentWidget();
            const QImage picture = takePicture(*window->window(),
                                               QStringLiteral("route-post-card-%1-%2").arg(sent ? "unlocked" : "locked", modeName(mode)),
                                               placeOf(column, window->window()));
            // The icon box's tint: the brand blue at 12 % unlocked, 6 % locked, over the card.
            const QRect box = placeOf(card->iconBox(), window->window()).translated(-placeOf(column, window->window()).topLeft());
            const QColor surface = colorsOf(card).surface;
            const QColor tint = over(withOpacity(brand::blue, sent ? routePostCardMetrics::unlockedTint : routePostCardMetrics::lockedTint), surface);
            EXPECT_TRUE(nearColour(picture.pixel(box.left() + 3, box.center().y()), tint, 4));
            window.reset();
            settle();
        }
    }
}

}  // namespace
}  // namespace vrex::testing
