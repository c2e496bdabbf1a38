// The application's route table on the real router: what each location shows and with which
// arguments, for a signed-in user who went through the first steps.
#include "core/router/AppRoutes.h"
#include "core/router/EditLoaders.h"
#include "core/router/RouteErrorScreen.h"
#include "core/router/ScreenTracking.h"
#include "core/widgets/ActionButton.h"
#include "tests/app/core/router/AppRouterFixture.h"

#include <QPushButton>

namespace vrex::testing {
namespace {

using providers::AsyncValue;

// Sends a real router to one location after another and asks which placeholder screen is shown and
// which arguments it carries. Each test signs in through signedInAtHome before it navigates,
// because the sign-in redirects would otherwise answer before the route table does; it then calls
// go or push and reads the result through the fixture. Redirected routes are also checked by the
// location the router ends on, and pages that load data first need the event loop to run before
// they show.
class RouteTableTest : public AppRouterFixture {
protected:
    // The first-step flags are set before the router starts and the sign-in comes last, so the
    // redirect has no step left to insert and the user settles on /home. Overrides have to be
    // given here because start takes them. A failed arrival is an EXPECT, since GoogleTest's
    // ASSERT cannot be used in a method that returns a value.
    router::Router& signedInAtHome(std::vector<providers::Override> extra = {})
    {
        finishedFirstSteps();
        router::Router& r = start(std::move(extra));
        signIn();
        EXPECT_TRUE(runUntil([&] { return r.location() == QLatin1String("/home"); })) << r.location().toStdString();
        return r;
    }
};

// A fixed word and an id can stand at the same place in a path, and the fixed word has to win. If
// /walls/create were read as a wall page, wallId would be "create"; for /walls/w1/generator/new,
// templateId would be "new". The expected std::nullopt values catch both.
TEST_F(RouteTableTest, fixedSegmentsAreNeverTakenForIds)
{
    router::Router& r = signedInAtHome();
    const struct {
        const char* location;
        const char* screen;
        std::optional<QString> wallId;
        std::optional<QString> templateId;
    } cases[] = {
        {"/walls/create", "CreateWallScreen", std::nullopt, std::nullopt},
        {"/walls/map", "WallsMapScreen", std::nullopt, std::nullopt},
        {"/walls/w1", "WallDetailScreen", "w1", std::nullopt},
        {"/walls/w1/generator", "GeneratorLibraryScreen", "w1", std::nullopt},
        {"/walls/w1/generator/new", "TemplateEditorScreen", "w1", std::nullopt},
        {"/walls/w1/generator/t1", "GeneratorScreen", "w1", "t1"},
        {"/walls/w1/generator/t1/edit", "TemplateEditorScreen", "w1", "t1"},
        {"/meetups/new", "MeetupEditorScreen", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        r.go(QString::fromLatin1(c.location));
        PlaceholderScreen* page = shown(QString::fromLatin1(c.screen));
        ASSERT_NE(page, nullptr) << c.location;
        EXPECT_EQ(page->argument("wallId"), c.wallId) << c.location;
        EXPECT_EQ(page->argument("templateId"), c.templateId) << c.location;
        EXPECT_EQ(page->argument("inviteId"), std::nullopt) << c.location;
    }
    // The query word reaches the screen under its own name, wall, and is not turned into wallId.
    r.go(QStringLiteral("/walls/map?wall=w2"));
    EXPECT_EQ(shown("WallsMapScreen")->argument("wall"), std::optional<QString>("w2"));
}

TEST_F(RouteTableTest, theCompetitionWizardIsNeverACompetitionCalledCreate)
{
    // An organiser passes the panel's guard.
    router::Router& r = signedInAtHome({currentRoleProvider.overrideWith(
        [](providers::Ref&) { return Stream<UserRole>::value(UserRole::organizer); })});
    // The id in the query becomes draftId, while the segment in /comp-panel/c1 becomes compId. If
    // create were read as a competition, it would arrive as compId.
    r.go(QStringLiteral("/comp-panel/create?id=d1"));
    ASSERT_NE(shown("CreateCompWizardScreen"), nullptr);
    EXPECT_EQ(shown("CreateCompWizardScreen")->argument("draftId"), std::optional<QString>("d1"));
    EXPECT_EQ(shown("CreateCompWizardScreen")->argument("compId"), std::nullopt);
    r.go(QStringLiteral("/comp-panel/c1"));
    EXPECT_EQ(shown("CompOrganizerDetailScreen")->argument("compId"), std::optional<QString>("c1"));
}

// These links are redirects, so location() gives the wall path and not the one asked for: area1
// becomes wallId and problem7 becomes routeId. Comparing the full argument map also catches an
// argument too many.
TEST_F(RouteTableTest, outdoorLinksLandOnTheAreaOrItsProblem)
{
    router::Router& r = signedInAtHome();
    r.go(QStringLiteral("/outdoor/area1/problem7"));
    EXPECT_EQ(r.location(), QStringLiteral("/walls/area1/route/problem7"));
    ASSERT_NE(shown("RouteDetailScreen"), nullptr);
    EXPECT_EQ(shown("RouteDetailScreen")->arguments(),
              (QMap<QString, QString>{{"wallId", "area1"}, {"routeId", "problem7"}}));

    r.go(QStringLiteral("/outdoor/area1"));
    EXPECT_EQ(r.location(), QStringLiteral("/walls/area1"));
    ASSERT_NE(shown("WallDetailScreen"), nullptr);
}

TEST_F(RouteTableTest, theWallTagComesFromTheQueryElseFromATextExtra)
{
    router::Router& r = signedInAtHome();
    // The query wins over the extra, so w1 gets crimp and not jug. The next call has no query and
    // takes jug from the extra. The WallEntity handed over for w3 is no text, so the tag is left
    // out and the page still opens.
    r.go(QStringLiteral("/walls/w1?tag=crimp&sector=s2"), QStringLiteral("jug"));
    EXPECT_EQ(shown("WallDetailScreen")->arguments(),
              (QMap<QString, QString>{{"wallId", "w1"}, {"tag", "crimp"}, {"sector", "s2"}}));
    r.go(QStringLiteral("/walls/w2"), QStringLiteral("jug"));
    EXPECT_EQ(shown("WallDetailScreen")->arguments(), (QMap<QString, QString>{{"wallId", "w2"}, {"tag", "jug"}}));
    r.go(QStringLiteral("/walls/w3"), WallEntity{"w3", "Not a text"});
    EXPECT_EQ(shown("WallDetailScreen")->arguments(), (QMap<QString, QString>{{"wallId", "w3"}}));
}

TEST_F(RouteTableTest, theWallEditorTakesTheHandedWallOnlyWhenItIsThePathsWall)
{
    // The store knows w1 only.
    router::Router& r = signedInAtHome({wallByIdProvider.overrideWith(
        [](providers::Ref&, const QString& id) -> QCoro::Task<std::optional<WallEntity>> {
            if (id == QLatin1String("w1")) co_return std::optional<WallEntity>(WallEntity{id, QStringLiteral("Loaded")});
            co_return std::optional<WallEntity>();
        })});

    // The handed wall has the path's id, so the editor opens with no loader in between. The
    // argument holds just the id, w1 both here and in the loaded case below, so the missing loader
    // is what tells the two ways apart.
    r.go(QStringLiteral("/walls/w1/edit"), WallEntity{"w1", "Handed"});
    EXPECT_EQ(shown("EditWallScreen")->argument("wall"), std::optional<QString>("w1"));
    EXPECT_EQ(shownWidget<EditWallLoader>(), nullptr);

    // A wall of another id: the wall of the path is loaded.
    r.go(QStringLiteral("/walls/w1/edit"), WallEntity{"w9", "Other"});
    // The lookup is a coroutine, so the loader shows first and the editor replaces it once the
    // event loop has run. Opening the editor with the handed w9 would edit another wall than the
    // one the link names.
    ASSERT_NE(shownWidget<EditWallLoader>(), nullptr);
    ASSERT_TRUE(runUntil([&] { return shown("EditWallScreen") != nullptr; }));
    EXPECT_EQ(shown("EditWallScreen")->argument("wall"), std::optional<QString>("w1"));

    // A wall that does not exist.
    r.go(QStringLiteral("/walls/w2/edit"));
    ASSERT_TRUE(runUntil([&] { return shownWidget<NotAvailableScaffold>() != nullptr; }));
}

TEST_F(RouteTableTest, theRouteEditorIsAPlaceholderUntilTheRoutesFeatureRegistersIt)
{
    router::Router& r = signedInAtHome();
    r.go(QStringLiteral("/walls/w1/route/r2/edit"));
    ASSERT_NE(shown("EditRouteScreen"), nullptr);
    EXPECT_EQ(shown("EditRouteScreen")->arguments(), (QMap<QString, QString>{{"wallId", "w1"}, {"routeId", "r2"}}));
}

TEST_F(RouteTableTest, theProfileTabWordSelectsTheFirstTab)
{
    const struct {
        std::optional<QString> word;
        int tab;
    } cases[] = {{std::nullopt, 0}, {"moje-cesty", 1}, {"cesty", 1}, {"prelezene", 2}, {"statistiky", 2},
                 {"istic", 3},      {"podpora", 3},    {"vrex", 4},  {"nastavenia", 4}, {"Statistiky", 0},
                 {"", 0},           {"5", 0}};
    // Words are matched exactly and several can share a tab, as moje-cesty and cesty both give 1.
    // An unknown word gives tab 0: Statistiky fails on its capital letter, and 5 is not read as a
    // tab number.
    for (const auto& c : cases) EXPECT_EQ(profileTabIndex(c.word), c.tab) << c.word.value_or("(none)").toStdString();

    router::Router& r = signedInAtHome();
    r.go(QStringLiteral("/profile?tab=statistiky"));
    ASSERT_NE(shown("ProfileScreen"), nullptr);
    // The placeholder carries the chosen tab in its object name, so the 2 for statistiky is read
    // from there.
    EXPECT_EQ(shown("ProfileScreen")->objectName(), QStringLiteral("profile-tab-2"));
    r.go(QStringLiteral("/profile?tab=whatever"));
    EXPECT_EQ(shown("ProfileScreen")->objectName(), QStringLiteral("profile-tab-0"));
}

TEST_F(RouteTableTest, aFriendLinkOverTheWallsTabKeepsTheWallsVisibleBehindIt)
{
    router::Router& r = signedInAtHome();
    r.go(QStringLiteral("/walls"));
    auto pushed = r.push(QStringLiteral("/friend/user1.0123456789abcdef0123456789abcdef"));
    ASSERT_NE(shown("FriendJoinScreen"), nullptr);
    // Both screens count as shown at once, which sets the friend page apart from the wall page
    // opened below.
    EXPECT_NE(shown("WallsScreen"), nullptr);

    r.go(QStringLiteral("/walls/w1"));
    EXPECT_EQ(shown("WallsScreen"), nullptr);  // an ordinary page covers it
}

TEST_F(RouteTableTest, aLocationWithoutARouteShowsTheErrorPageWhoseButtonGoesHome)
{
    router::Router& r = signedInAtHome();
    r.go(QStringLiteral("/no/such/page"));
    auto* error = shownWidget<RouteErrorScreen>();
    ASSERT_NE(error, nullptr);
    // The location is checked straight after, with no wait in between, so the button has to
    // navigate synchronously.
    error->homeButton()->activate();
    EXPECT_EQ(r.location(), QStringLiteral("/home"));
    EXPECT_NE(shown("HomeScreen"), nullptr);
}

TEST_F(RouteTableTest, screenTrackingSeesThePushedPageWithItsQueryAndNoSecrets)
{
    QStringList reported;
    // The reporter is registered through a static call and holds a reference to the local list, so
    // it has to be removed by its id before the test returns. Clearing the list after the sign-in
    // drops the reports of the start-up pages.
    const int id = ScreenTracking::addReporter([&](const QString& location) { reported << location; });
    router::Router& r = signedInAtHome();
    reported.clear();

    auto glossary = r.push(QStringLiteral("/glossary?category=grades"));
    EXPECT_EQ(reported.value(reported.size() - 1), QStringLiteral("/glossary?category=grades"));
    EXPECT_EQ(shown("GlossaryScreen")->argument("category"), std::optional<QString>("grades"));

    auto join = r.push(QStringLiteral("/comp/c1.climb%20hard"));
    // The page gets the decoded token, with %20 as a space, while the report keeps the part before
    // the dot and masks the rest. The loop below goes through all reports since the clear, because
    // an unmasked one sent earlier would not show in the last entry.
    EXPECT_EQ(shown("CompJoinLinkScreen")->argument("token"), std::optional<QString>("c1.climb hard"));
    EXPECT_EQ(reported.value(reported.size() - 1), QStringLiteral("/comp/c1.***"));
    for (const QString& location : reported) EXPECT_FALSE(location.contains(QLatin1String("climb"))) << location.toStdString();
    ScreenTracking::removeReporter(id);
}

}  // namespace
}  // namespace vrex::testing
