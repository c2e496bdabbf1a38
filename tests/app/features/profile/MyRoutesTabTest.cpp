// The own profile's made-routes tab in a routed window of a session on the embedded backend: the
// real made-routes query and wall reads, or a recording repository where the test counts streams or
// makes one fail; pictures of the list, the empty state and nothing found in both modes.
#include "core/config/SharedPrefsProvider.h"
#include "core/profile/widgets/FilteredCreatedList.h"
#include "core/profile/widgets/MadeRouteRows.h"
#include "core/profile/widgets/RouteListFilters.h"
#include "core/routes/RouteOrder.h"
#include "core/routes/RouteProviders.h"
#include "core/routes/widgets/cards/RouteCard.h"
#include "core/theme/AppColors.h"
#include "core/walls/ClimbScope.h"
#include "core/walls/ClimbScopeBar.h"
#include "core/walls/OutdoorAccess.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/IconView.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/SearchField.h"
#include "features/profile/presentation/made/MyRoutesTab.h"
#include "features/routes/data/RoutesSessionOverrides.h"
#include "platform/preferences/PreferencesStore.h"
#include "tests/app/core/routes/providers/FakeRouteRepository.h"
#include "tests/app/features/profile/ProfileFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <stdexcept>

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueMap;
using Showing = MyRoutesTab::Showing;

// Outdoor access is held in a provider of its own, so a test can grant or withdraw it while the
// tab is open. The fixture's openTab() builds a window whose overrides supply the user, the
// preferences, this access and the source of routes, then pushes the tab's page and returns the
// tab. A test seeds documents or fills the fake beforehand, changes one input, lets the events
// settle, and compares what the tab shows, its rows and the number of streams. The access and
// scope setters write into the window's container, so they need an open window.
inline const providers::StateProvider<bool> myRoutesOutdoor("myRoutesOutdoor", [](providers::Ref&) { return false; });

class MyRoutesTabTest : public ProfileScreensTest {
protected:
    void SetUp() override
    {
        ProfileScreensTest::SetUp();
        // The file lies in a temporary folder owned by the fixture, and gtest makes a fixture for
        // each test, so a setting stored by one test does not reach the next.
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
    }

    // The tab of `uid` as the page "/made"; the real repository unless a fake is given.
    MyRoutesTab* openTab(const QString& uid, std::shared_ptr<FakeRouteRepository> fake = nullptr, bool outdoor = false,
                         ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 760))
    {
        // An empty uid leaves this without a value, which the tab sees as nobody signed in.
        std::optional<AppUser> user;
        if (!uid.isEmpty()) {
            user = AppUser{};
            user->uid = uid;
            user->displayName = QStringLiteral("Climber Me");
        }
        std::vector<providers::Override> overrides;
        overrides.push_back(currentUserProvider.overrideWithValue(user));
        overrides.push_back(preferencesProvider.overrideWithValue(store));
        // Watches the provider instead of taking a fixed value, so a later setOutdoor() reaches a
        // tab that is already open.
        overrides.push_back(outdoorAllowedProvider.overrideWith([](providers::Ref& ref) { return ref.watch(myRoutesOutdoor); }));
        // The two sources exclude each other: a fake replaces just the repository, otherwise the
        // feature's own session overrides bring the real one, which reads the seeded documents.
        if (fake) overrides.push_back(routeRepositoryProvider.overrideWithValue(std::shared_ptr<RouteRepository>(fake)));
        else
            for (providers::Override& routes : routesSessionOverrides()) overrides.push_back(std::move(routes));
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/made"), [uid](const router::RouteState&) -> QWidget* {
            return new MyRoutesTab(uid);
        }));
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/route/:routeId"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("route"), state.param(QStringLiteral("wallId")) + QLatin1Char('/') +
                                                               state.param(QStringLiteral("routeId")));
        }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(size);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        // Set before the page is pushed, so the tab's first stream already has the wanted access.
        // Set afterwards, it would make a second stream and upset the tests that count them.
        setOutdoor(outdoor);
        settle();
        window->router().push(QStringLiteral("/made"));
        settle();
        return onTop<MyRoutesTab>();
    }

    void setOutdoor(bool allowed)
    {
        window->container().read(myRoutesOutdoor.notifier())->setState(allowed);
        settle();
    }
    void setScope(ClimbScope scope)
    {
        window->container().read(climbScopeProvider.notifier())->set(scope);
        settle();
    }

    // A route of the signed-in user as the create page stores it.
    void seedRoute(const QString& path, ValueMap fields, int minutesAgo = 0)
    {
        const QStringList parts = path.split(QLatin1Char('/'));
        // The second path segment is the wall: "walls/w1/routes/r1" gives "w1", and an outdoor
        // path gives its area. A value passed by the test is kept, which is how a blank wall id or
        // another creator gets in.
        if (!fields.contains(QStringLiteral("wallId"))) fields.insert(QStringLiteral("wallId"), parts.at(1));
        if (!fields.contains(QStringLiteral("creatorId"))) fields.insert(QStringLiteral("creatorId"), me);
        fields.insert(QStringLiteral("creatorName"), QStringLiteral("Climber Me"));
        // Counted back from the test clock, so a larger minutesAgo means an older route. The
        // list's newest-first order rests on this field.
        fields.insert(QStringLiteral("createdAt"), firestore::Timestamp::fromDateTime(clock.now().addSecs(-60 * minutesAgo)));
        seed(path, fields);
    }
    // Route documents as a fake repository hands them over.
    static RouteDocuments madeDocs(int count, const QString& wallId = QStringLiteral("w1"))
    {
        // Documents r0, r1 and so on, named "Route 0", "Route 1" and so on. Their references have
        // no database behind them, so they serve only as carriers of a path.
        RouteDocuments docs;
        for (int i = 0; i < count; ++i) {
            docs.emplace_back(firestore::DocumentReference(nullptr, QStringLiteral("walls/%1/routes/r%2").arg(wallId).arg(i)),
                              std::optional<ValueMap>(ValueMap{{"wallId", wallId}, {"name", QStringLiteral("Route %1").arg(i)},
                                                               {"grade", "6A"}, {"creatorId", "climber"}}),
                              firestore::SnapshotMetadata{});
        }
        return docs;
    }
    static QStringList cardNames(const MyRoutesTab& tab)
    {
        QStringList names;
        // Without a list the answer is an empty list of names, so a wrong state fails the
        // comparison instead of dereferencing null.
        if (!tab.list()) return names;
        // The cast is unchecked and relies on each row of this tab being a RouteCard.
        for (QWidget* row : tab.list()->rows()) names << static_cast<RouteCard*>(row)->data().name;
        return names;
    }

    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> store;
};

TEST_F(MyRoutesTabTest, withdrawnOutdoorAccessMakesTheStreamAgainAndLeavesTheEmptyStateAlone)
{
    seed(QStringLiteral("outdoorAreas/o-crag"), ValueMap{{"name", "Sunny Crag"}});
    seedRoute(QStringLiteral("outdoorAreas/o-crag/problems/o-p1"), ValueMap{{"name", "Slab problem"}, {"grade", "6A"}});
    // A blank wall id neither lists nor counts as made.
    seedRoute(QStringLiteral("walls/w1/routes/blank"), ValueMap{{"wallId", "   "}, {"name", "Lost"}, {"grade", "6B"}}, 5);
    MyRoutesTab* tab = openTab(me, nullptr, true);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(runUntil([&] { return tab->showing() == Showing::list; }));
    EXPECT_EQ(tab->streamOutdoor(), true);
    EXPECT_EQ(cardNames(*tab), QStringList{"Slab problem"});
    auto* card = static_cast<RouteCard*>(tab->list()->rows().front());
    // The wall's name comes from a separate read and can arrive after the row is shown, so the
    // test waits for it before comparing.
    ASSERT_TRUE(runUntil([&] { return card->data().wallName.has_value(); }));
    EXPECT_EQ(card->data().wallName, QStringLiteral("Sunny Crag"));
    EXPECT_NE(tab->scopeBar(), nullptr);

    setOutdoor(false);
    // One stream with outdoor access and one without: the flag is part of the request, so a change
    // of it cannot be served by the running stream.
    EXPECT_EQ(tab->streamsMade(), 2);
    EXPECT_EQ(tab->streamOutdoor(), false);
    // The problem in the outdoor area was the only route that counted, so nothing is left. This
    // state has no scope chips either, unlike the one where the chosen scope merely hides the
    // routes.
    ASSERT_TRUE(runUntil([&] { return tab->showing() == Showing::empty; }));
    EXPECT_EQ(tab->scopeBar(), nullptr);
    EXPECT_EQ(tab->list(), nullptr);
    EXPECT_EQ(tab->stateText(), QStringLiteral("You haven't created any routes yet"));
}

TEST_F(MyRoutesTabTest, routesOfAnotherScopeShowTheEmptyStateUnderTheChipsAndOpeningPublishesTheShownOrder)
{
    seed(QStringLiteral("walls/w1"), ValueMap{{"name", "Boulder Hall"}});
    seed(QStringLiteral("walls/w2"), ValueMap{{"name", "Block Barn"}});
    seedRoute(QStringLiteral("walls/w1/routes/r1"), ValueMap{{"name", "Older"}, {"grade", "6A"}}, 30);
    seedRoute(QStringLiteral("walls/w2/routes/r2"), ValueMap{{"name", "Newer"}, {"grade", "7A"}}, 10);
    // Created by somebody else, with the signed-in user as co-author: such a route belongs to the
    // made routes too.
    seedRoute(QStringLiteral("walls/w1/routes/r3"), ValueMap{{"name", "Newest"}, {"grade", "V2"}, {"creatorId", "friend"},
                                                              {"coAuthorIds", Value::list({me})}}, 1);
    MyRoutesTab* tab = openTab(me, nullptr, true);
    ASSERT_TRUE(runUntil([&] { return tab->showing() == Showing::list && tab->list()->rows().size() == 3; }));
    // Newest first: 1, 10 and 30 minutes old.
    EXPECT_EQ(cardNames(*tab), (QStringList{"Newest", "Newer", "Older"}));
    // One read of each wall, however many rows and keystrokes ask.
    EXPECT_EQ(tab->wallNames()->readsStarted(), 2);
    // Typing and clearing rebuild the rows twice. The names already read must be reused, so the
    // count stays at two walls for three routes.
    tab->list()->sortBar()->searchField()->setText(QStringLiteral("ne"));
    settle();
    tab->list()->sortBar()->searchField()->setText(QString());
    settle();
    EXPECT_EQ(tab->wallNames()->readsStarted(), 2);
    ASSERT_TRUE(runUntil([&] {
        for (QWidget* row : tab->list()->rows())
            if (!static_cast<RouteCard*>(row)->data().wallName) return false;
        return true;
    }));
    EXPECT_EQ(static_cast<RouteCard*>(tab->list()->rows()[1])->data().wallName, QStringLiteral("Block Barn"));

    // Opening a card of the hardest-first list publishes that order, then opens the route.
    tab->list()->setSort(profile::RouteListSort::hardest);
    settle();
    // Grades of both scales are ranked together: 7A, then 6A, then V2. A comparison of the grade
    // texts would put V2 elsewhere.
    EXPECT_EQ(cardNames(*tab), (QStringList{"Newer", "Older", "Newest"}));
    static_cast<RouteCard*>(tab->list()->rows().front())->card()->activate();
    settle();
    const std::optional<RouteOrder> order = window->container().read(routeOrderProvider);
    ASSERT_TRUE(order.has_value());
    // The two lists run in parallel: the same index in each describes one card, so the first is r2
    // on w2. They must be filled in the same order.
    EXPECT_EQ(order->routeIds, (QStringList{"r2", "r1", "r3"}));
    EXPECT_EQ(order->wallIds, (QStringList{"w2", "w1", "w1"}));
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->id(), QStringLiteral("w2/r2"));
    // Goes back to the tab, which was kept under the opened route, so the checks below still use
    // the same pointer.
    window->router().pop();
    settle();

    setScope(ClimbScope::outdoor);
    // All three routes are on indoor walls, so this scope leaves none. The chips have to stay, or
    // there would be no way back to the other scope.
    EXPECT_EQ(tab->showing(), Showing::emptyUnderChips);
    EXPECT_NE(tab->scopeBar(), nullptr);
    EXPECT_EQ(tab->stateText(), QStringLiteral("You haven't created any routes yet"));
    setScope(ClimbScope::indoor);
    EXPECT_EQ(tab->showing(), Showing::list);
    // The scope only filters what the stream has already delivered; switching it twice asks the
    // repository for nothing.
    EXPECT_EQ(tab->streamsMade(), 1);
}

TEST_F(MyRoutesTabTest, oneStreamServesEveryRebuildAndAnErrorShowsUntilTheNextAnswer)
{
    auto fake = std::make_shared<FakeRouteRepository>();
    fake->setMadeRoutes(madeDocs(3));
    MyRoutesTab* tab = openTab(me, fake);
    ASSERT_EQ(tab->showing(), Showing::list);
    ASSERT_EQ(fake->madeCalls.size(), 1U);
    // The last member is the outdoor flag, false here because openTab() starts without access
    // unless told otherwise.
    EXPECT_EQ(fake->madeCalls.front(), (FakeRouteRepository::MadeCall{me, 100, false}));

    // Typing, a scope change, a wider window and new answers rebuild without a new stream.
    profile::FilteredCreatedList* list = tab->list();
    list->sortBar()->searchField()->setText(QStringLiteral("route 1"));
    settle();
    setScope(ClimbScope::indoor);
    window->window()->resize(1100, 760);
    settle();
    // Twelve documents are "Route 0" to "Route 11". The query still in the field keeps 1, 10 and
    // 11, matching part of the name whatever its case.
    fake->setMadeRoutes(madeDocs(12));
    settle();
    EXPECT_EQ(fake->madeCalls.size(), 1U);
    // The same widget, not an equal one: a list built anew for each answer would lose the text
    // typed into its search field.
    EXPECT_EQ(tab->list(), list);
    EXPECT_EQ(list->query(), QStringLiteral("route 1"));
    EXPECT_EQ(cardNames(*tab), (QStringList{"Route 1", "Route 10", "Route 11"}));

    // Kept in a variable because the expected text is worked out from the very same exception.
    const auto error = std::make_exception_ptr(std::runtime_error("index missing"));
    fake->failMadeRoutes(error);
    settle();
    EXPECT_EQ(tab->showing(), Showing::error);
    // The error replaces the list, so the pointer taken earlier is not used from here on.
    EXPECT_EQ(tab->list(), nullptr);
    EXPECT_EQ(tab->stateText(), userErrorText(tab, error));
    QWidget* errorView = tab->findChild<QWidget*>(QStringLiteral("myRoutesError"));
    ASSERT_NE(errorView, nullptr);
    auto* icon = errorView->findChild<IconView*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->colour(), brand::errorRed);
    EXPECT_EQ(icon->width(), myRoutesTabMetrics::errorIconSize);

    fake->setMadeRoutes(madeDocs(2));
    // The stream outlives its error: the next answer brings the list back without a second
    // request.
    settle();
    EXPECT_EQ(tab->showing(), Showing::list);
    EXPECT_EQ(fake->madeCalls.size(), 1U);

    // Only a change of outdoor access makes another one.
    setOutdoor(true);
    ASSERT_EQ(fake->madeCalls.size(), 2U);
    EXPECT_TRUE(fake->madeCalls.back().outdoor);
}

TEST_F(MyRoutesTabTest, withoutAUserTheTabWaitsWithoutAStream)
{
    auto fake = std::make_shared<FakeRouteRepository>();
    MyRoutesTab* tab = openTab(QString(), fake);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->showing(), Showing::loader);
    EXPECT_TRUE(fake->madeCalls.empty());
    // The access change makes the tab look at its inputs again, and with no user there is still
    // nobody to ask for.
    setOutdoor(true);
    EXPECT_TRUE(fake->madeCalls.empty());
    EXPECT_EQ(tab->showing(), Showing::loader);
}

// Inherits the whole fixture and adds the theme mode as parameter, so each picture is taken once
// per mode.
class MyRoutesTabPicturesTest : public MyRoutesTabTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(MyRoutesTabPicturesTest, theListTheEmptyStateAndNothingFound)
{
    const ThemeMode mode = GetParam();
    seed(QStringLiteral("walls/w1"), ValueMap{{"name", "Boulder Hall"}});
    // The three routes differ in their optional fields (tags, a co-author, no matching, an unknown
    // grade, hidden), so one picture covers several looks of a card.
    seedRoute(QStringLiteral("walls/w1/routes/r1"),
              ValueMap{{"name", "Pinch traverse"}, {"grade", "6B+"}, {"tags", Value::list({"crimps", "dyno"})}}, 30);
    seedRoute(QStringLiteral("walls/w1/routes/r2"),
              ValueMap{{"name", "Shared roof"}, {"grade", "7A"}, {"coAuthorIds", Value::list({"friend"})},
                       {"coAuthorNames", Value::list({"Bara Novak"})}, {"noMatching", true}}, 10);
    seedRoute(QStringLiteral("walls/w1/routes/r3"), ValueMap{{"name", "Warm-up"}, {"grade", "?"}, {"hidden", true}}, 5);
    // With outdoor content allowed, so the scope chips show above the list.
    MyRoutesTab* tab = openTab(me, nullptr, true, mode);
    ASSERT_TRUE(runUntil([&] { return tab->showing() == Showing::list && tab->list()->rows().size() == 3; }));
    // Waits until each card has its wall name; otherwise the picture would depend on how fast the
    // reads finish.
    ASSERT_TRUE(runUntil([&] {
        for (QWidget* row : tab->list()->rows())
            if (!static_cast<RouteCard*>(row)->data().wallName) return false;
        return true;
    }));
    settle();
    takePicture(*window->window(), "my_routes_list_" + modeName(mode));

    // No seeded name or tag contains this word, so the list stays in place but has no rows to
    // show.
    tab->list()->sortBar()->searchField()->setText(QStringLiteral("overhang"));
    settle();
    ASSERT_NE(tab->list()->nothingFound(), nullptr);
    EXPECT_TRUE(tab->list()->nothingFound()->isVisible());
    takePicture(*window->window(), "my_routes_nothing_found_" + modeName(mode));

    auto fake = std::make_shared<FakeRouteRepository>();
    fake->setMadeRoutes({});
    // Closes the first window before the next is built. Assigning the new one in openTab() would
    // construct it while the old one still lived. The tab pointer from above is dead after this.
    window.reset();
    settle();
    MyRoutesTab* empty = openTab(me, fake, false, mode);
    // No waiting loop is needed, since the fake's answer arrives while openTab() settles.
    ASSERT_EQ(empty->showing(), Showing::empty);
    takePicture(*window->window(), "my_routes_empty_" + modeName(mode));
}

// The generator turns the mode into the suffix of the test's name, "light" or "dark".
INSTANTIATE_TEST_SUITE_P(Modes, MyRoutesTabPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& info) { return info.param == ThemeMode::dark ? "dark" : "light"; });

}  // namespace
}  // namespace vrex::testing
