// The create-route page on the embedded backend (its database with the app's rules and its file
// store), with the real route and wall repositories and the real upload queue on a manual clock:
// the page its registration opens, a hidden wall, and pictures in both themes.
#include "features/routes/presentation/create/CreateRouteScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/router/ScreenBuilders.h"
#include "core/theme/ThemeScope.h"
#include "core/upload/UploadJobs.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "core/widgets/layout/VisibilityWidgets.h"
#include "features/routes/data/RoutesSessionOverrides.h"
#include "features/routes/presentation/RoutesScreens.h"
#include "features/walls/data/WallsProviders.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/Pictures.h"

#include <QTemporaryDir>
#include <QVBoxLayout>

namespace vrex::testing {
namespace {

class CreateRouteScreenTest : public ServicesTest {
public:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        uid = signInAs(QStringLiteral("901"));
        prefs = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        user = AppUser{};
        user->uid = uid;
        user->displayName = QStringLiteral("Jana Horská");
    }

    void TearDown() override
    {
        closeWindow();
        setCatalogueLookup({});
    }

    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            drainEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void storeWall(const QString& id, bool hidden)
    {
        seed(QStringLiteral("walls/") + id, {{"name", "Boulder bar"}, {"creatorId", "wally"}, {"hidden", hidden}});
    }

    // The page at `location`, pushed above the walls page as the routes feature registers it.
    CreateRouteScreen* open(const QString& location, QSize size = QSize(900, 1000))
    {
        auto screens = std::make_shared<ScreenBuilders>();
        registerRoutesScreens(*screens);
        const router::PageBuilder* page = screens->find(QStringLiteral("CreateRouteScreen"));
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;

        std::vector<providers::Override> overrides = wallsSessionOverrides();
        for (auto& o : routesSessionOverrides()) overrides.push_back(std::move(o));
        overrides.push_back(authStateProvider.overrideWith(
            [this](providers::Ref&) { return Stream<std::optional<AppUser>>::value(user); }));
        overrides.push_back(currentUserProvider.overrideWith([this](providers::Ref&) { return user; }));
        overrides.push_back(isAdminProvider.overrideWith([](providers::Ref&) { return false; }));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(prefs));
        overrides.push_back(uploadLifecycleProvider.overrideWithValue(static_cast<scopes::AppLifecycle*>(nullptr)));
        overrides.push_back(adminModeEffectiveProvider.overrideWith([](providers::Ref&) { return false; }));
        container = providers::ProviderContainer::create(std::move(overrides));

        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/walls");
        std::vector<router::Route> routes{
            router::Route{.path = QStringLiteral("/walls"),
                          .builder = [](const router::RouteState&) -> QWidget* {
                              auto* home = new QWidget;
                              home->setObjectName(QStringLiteral("wallsHome"));
                              return home;
                          }},
            router::Route{.path = QStringLiteral("/walls/:wallId/add-route"), .builder = *page}};
        config.routes = router::RouteList(routes.begin(), routes.end());
        router = std::make_unique<router::Router>(config);
        scope = new providers::ProviderScope(container, nullptr);
        root = new QWidget;
        theme = new ThemeHost(root, false);
        theme->setMode(dark ? ThemeMode::dark : ThemeMode::light);
        localizationScope.provide(root, Localization::of(l10n::Locale(u"en")));
        auto* layout = new QVBoxLayout(root);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new router::RouterView(*router, root));
        scope->setChild(root);
        scope->resize(size);
        scope->show();
        settle();
        router->push(location);
        settle();
        // The page transition runs on the manual clock.
        clock.advance(std::chrono::seconds(1));
        settle();
        return screen();
    }

    void closeWindow()
    {
        if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
        delete scope;
        scope = nullptr;
        root = nullptr;
        settle();
        router.reset();
        if (container) container->dispose();
        container.reset();
        settle();
    }

    CreateRouteScreen* screen() const { return root ? root->findChild<CreateRouteScreen*>() : nullptr; }

    std::shared_ptr<const l10n::AppLocalizations> english;
    QString uid;
    std::optional<AppUser> user;
    QTemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> prefs;
    bool dark = false;
    std::shared_ptr<providers::ProviderContainer> container;
    std::unique_ptr<router::Router> router;
    providers::ProviderScope* scope = nullptr;
    QWidget* root = nullptr;
    ThemeHost* theme = nullptr;
};

TEST_F(CreateRouteScreenTest, theRegisteredPageOpensOnTheWallOfItsPathWithTheSectorToPreselect)
{
    storeWall(QStringLiteral("w1"), false);
    CreateRouteScreen* page = open(QStringLiteral("/walls/w1/add-route?sector=north"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->wallId(), QStringLiteral("w1"));
    EXPECT_EQ(page->presetSectorId(), std::optional<QString>(QStringLiteral("north")));
    EXPECT_EQ(page->findChild<StyledText*>(QStringLiteral("createRouteTitle"))->text(), QStringLiteral("New route"));
    EXPECT_EQ(page->saveButton()->label(), QStringLiteral("Save route"));
    EXPECT_FALSE(page->errorLine()->isVisible());
    EXPECT_FALSE(page->isSaving());

    closeWindow();
    page = open(QStringLiteral("/walls/w1/add-route"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->presetSectorId(), std::nullopt);
}

TEST_F(CreateRouteScreenTest, aHiddenWallShowsTheHideSwitchOnAndDisabledWhateverTheChoice)
{
    storeWall(QStringLiteral("w1"), true);
    CreateRouteScreen* page = open(QStringLiteral("/walls/w1/add-route"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return page->wall().has_value(); }, 3000));
    EXPECT_TRUE(page->hideTile()->isOn());
    EXPECT_FALSE(page->hideTile()->toggle()->isInteractive());
    EXPECT_FALSE(page->hideChoice());

    closeWindow();
    storeWall(QStringLiteral("w2"), false);
    page = open(QStringLiteral("/walls/w2/add-route"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return page->wall().has_value(); }, 3000));
    EXPECT_FALSE(page->hideTile()->isOn());
    EXPECT_TRUE(page->hideTile()->toggle()->isInteractive());
}

TEST_F(CreateRouteScreenTest, picturesOfTheEmptyPage)
{
    storeWall(QStringLiteral("w1"), false);
    for (const bool darkMode : {false, true}) {
        dark = darkMode;
        CreateRouteScreen* page = open(QStringLiteral("/walls/w1/add-route"), QSize(600, 900));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(runUntil([&] { return page->wall().has_value(); }, 3000));
        settle();
        takePicture(*scope, darkMode ? QStringLiteral("create_route_empty_dark") : QStringLiteral("create_route_empty_light"));
        closeWindow();
    }
}

}  // namespace
}  // namespace vrex::testing
