// The pages that stand in for a route the viewer does not see: a route hidden or deleted on another
// device while its page is open turns gone and comes back when it is shown again; an author the
// viewer blocked and a route the viewer reported; a problem of an outdoor area; their ways out.
#include "core/widgets/ActionButton.h"
#include "core/widgets/GoneScreen.h"
#include "core/widgets/StyledText.h"
#include "tests/app/features/routes/detail/screen/RouteDetailFixture.h"

namespace vrex::testing {
namespace {

class RouteDetailGoneTest : public RouteDetailTest {
protected:
    // Null both when no page is open and when the page shows something else, so a wait can poll it
    // from the start without checking the page first.
    GoneScreen* gone() const { return page() ? page()->goneScreen() : nullptr; }
};

TEST_F(RouteDetailGoneTest, aRouteHiddenOrDeletedElsewhereTurnsGoneWhileOpenAndComesBackWhenShownAgain)
{
    plainRoute(QStringLiteral("r1"));
    openWindow();
    openRoute(QStringLiteral("r1"));
    ASSERT_NE(body(), nullptr);
    EXPECT_EQ(page()->shownCase(), RoutePageCase::route);

    // Written while the page is open, and nothing reopens or reloads it here: the page has to
    // notice the change by itself within the wait.
    changeElsewhere(QStringLiteral("r1"), {{firestore::FieldPath(QStringLiteral("hidden")), Value(true)}});
    ASSERT_TRUE(runUntil([this] { return gone() != nullptr; }, 20000));
    EXPECT_EQ(page()->shownCase(), RoutePageCase::gone);
    EXPECT_EQ(body(), nullptr);

    // The name changes in the same write that shows the route again, so the name check below
    // proves the page took the new document and did not bring back the one it held before.
    changeElsewhere(QStringLiteral("r1"), {{firestore::FieldPath(QStringLiteral("hidden")), Value(false)},
                                           {firestore::FieldPath(QStringLiteral("name")), Value(QStringLiteral("Back again"))}});
    ASSERT_TRUE(runUntil([this] { return body() != nullptr; }, 20000));
    EXPECT_EQ(body()->route().name, QStringLiteral("Back again"));

    deleteElsewhere(routePath(QStringLiteral("w1"), QStringLiteral("r1")));
    ASSERT_TRUE(runUntil([this] { return gone() != nullptr; }, 20000));
    GoneScreen* screen = gone();
    EXPECT_EQ(screen->primaryButton()->label(), english->goneToWall());
    ASSERT_NE(screen->secondaryButton(), nullptr);
    EXPECT_EQ(screen->secondaryButton()->label(), english->goneToHome());
    click(screen->primaryButton());
    settle();
    EXPECT_EQ(topLocation(), QStringLiteral("/walls/w1"));
    // Going there replaces the pages: nothing to go back to.
    EXPECT_EQ(window->stackSize(), 1u);
}

// Three cases have two buttons and the reported route has one, so the loops open the page seven
// times and follow one button each time.
TEST_F(RouteDetailGoneTest, eachStandInTellsItsCaseAndLeadsOut)
{
    plainRoute(QStringLiteral("r1"));
    openWindow();
    struct Case {
        const char* name;
        QString wallId;
        ContentShield shield;
        QString title;
        QString message;
        QString primary;
        std::optional<QString> secondary;
        QString primaryGoesTo;
        QString secondaryGoesTo;
    };
    const Case cases[] = {
        {"a route that is not there", QStringLiteral("w1"), {}, english->goneRouteTitle(), english->goneRouteBody(),
         english->goneToWall(), english->goneToHome(), QStringLiteral("/walls/w1"), QStringLiteral("/home")},
        {"a problem of an area that is not there", QStringLiteral("sk-area1"), {}, english->goneRouteTitle(),
         english->goneRouteBodyArea(), english->goneToArea(), english->goneToHome(), QStringLiteral("/walls/sk-area1"),
         QStringLiteral("/home")},
        {"its author blocked", QStringLiteral("w1"), ContentShield({setterUid}, {}), english->contentUnavailableTitle(),
         english->contentUnavailableBlocked(), english->goneToHome(), english->blockedUsersTitle(), QStringLiteral("/home"),
         QStringLiteral("/blocked-users")},
        {"the route reported", QStringLiteral("w1"),
         ContentShield({}, {ContentShield::routePath(QStringLiteral("w1"), QStringLiteral("r1"))}),
         english->contentUnavailableTitle(), english->contentUnavailableReported(), english->goneToHome(), std::nullopt,
         QStringLiteral("/home"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setShield(c.shield);
        // The first case needs a route that was not seeded, hence r9. The shield cases use the
        // seeded r1, so only the shield can hide it. For sk-area1 the id r1 will do, as this test
        // seeds nothing there.
        const QString routeId = c.wallId == QLatin1String("w1") && c.shield.isEmpty() ? QStringLiteral("r9") : QStringLiteral("r1");
        // A click leaves the page, so the second button needs a page opened afresh.
        for (const bool secondary : {false, true}) {
            if (secondary && !c.secondary) continue;
            openRoute(routeId, c.wallId);
            GoneScreen* screen = gone();
            ASSERT_NE(screen, nullptr);
            const QList<StyledText*> texts = screen->findChildren<StyledText*>();
            QStringList shown;
            for (const StyledText* text : texts) shown << text->text();
            EXPECT_TRUE(shown.contains(c.title)) << shown.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(shown.contains(c.message));
            EXPECT_EQ(screen->primaryButton()->label(), c.primary);
            EXPECT_EQ(screen->secondaryButton() != nullptr, c.secondary.has_value());
            if (c.secondary) {
                EXPECT_EQ(screen->secondaryButton()->label(), *c.secondary);
            }
            click(secondary ? screen->secondaryButton() : screen->primaryButton());
            settle();
            EXPECT_EQ(topLocation(), secondary ? c.secondaryGoesTo : c.primaryGoesTo);
            // Returns to one starting location, so the next round does not open its page on top of
            // where the last button led, such as /home.
            window->router().go(QStringLiteral("/"));
            settle();
        }
    }
}

}  // namespace
}  // namespace vrex::testing
