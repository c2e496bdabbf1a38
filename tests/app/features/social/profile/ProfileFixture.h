/*
 * Holds the shared ground for tests that look at one user's profile page while another user is
 * signed in. SetUp signs in the viewer and seeds a second user; a test seeds further documents,
 * and openProfile then builds the providers, shows a start page and pushes the profile over it.
 * Later seeds reach the open page through the same streams, so a test changes a document and waits
 * for the widgets to follow. TearDown goes the other way: modals, window, container, then the text
 * lookup.
 */
#pragma once

// The public profile on the embedded backend (its database with the app's rules and its sign-in
// service): the viewer signed in, users read from users/{uid}, the real content shield and follow
// providers, and a window on the real router in English, on the manual clock.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/config/SharedPrefsProvider.h"
#include "core/walls/OutdoorAccess.h"
#include "features/routes/data/RoutesSessionOverrides.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/social/presentation/profile/UserProfileScreen.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/TemporaryFolders.h"

#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

namespace vrex::testing {

class ProfileTest : public ServicesTest, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this fixture, so TearDown has to replace it before the object dies.
        setCatalogueLookup([this](const QWidget*) { return english; });
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        other = QStringLiteral("climberB");
        me = signInAs(QStringLiteral("viewer"));
        seedUser(other, QStringLiteral("Bara Novak"));
    }

    void TearDown() override
    {
        // The window goes first, while widgets that are still closing can look up their texts.
        closeWindow();
        setCatalogueLookup({});
        drainEvents();
    }

    void seedUser(const QString& uid, const QString& name, ValueMap more = {})
    {
        // Inserted last, so name wins over a displayName in more. Seeding the same uid again drops
        // the fields the new call leaves out, which is how a test takes the training card away.
        more.insert(QStringLiteral("displayName"), name);
        seed(QStringLiteral("users/") + uid, more);
    }
    // A block as the blocker's device writes it (both documents).
    void seedBlock(const QString& blocker, const QString& blocked)
    {
        seed(QStringLiteral("users/") + blocker + QStringLiteral("/blocks/") + blocked, ValueMap{{"createdAt", now()}});
        // The index id puts the blocked uid first, the reverse of the arguments:
        // seedBlock("blocker", me) writes users/blocker/blocks/{me} and blockIndex/{me}__blocker.
        seed(QStringLiteral("blockIndex/") + blocked + QStringLiteral("__") + blocker,
             ValueMap{{"blocker", blocker}, {"blocked", blocked}, {"createdAt", now()}});
    }

    std::shared_ptr<providers::ProviderContainer> makeContainer(std::vector<providers::Override> more = {})
    {
        std::vector<providers::Override> overrides = std::move(more);
        overrides.push_back(authStateProvider.overrideWith([this](providers::Ref&) {
            return backend->auth().authStateChanges().map([](const std::optional<auth::User>& user) -> std::optional<AppUser> {
                if (!user) return std::nullopt;
                AppUser app;
                app.uid = user->uid();
                app.displayName = QStringLiteral("Me");
                return app;
            });
        }));
        overrides.push_back(userByIdProvider.overrideWith([this](providers::Ref&, const QString& uid) -> Stream<std::optional<AppUser>> {
            // The flag is read when the provider is built, so a test has to set it before
            // openProfile. A stream without events keeps the page loading.
            if (recordNeverArrives) return Stream<std::optional<AppUser>>::never();
            return db().collection(QStringLiteral("users")).doc(uid).snapshots().map(
                [uid](const firestore::DocumentSnapshot& snapshot) -> std::optional<AppUser> {
                    // A missing document is an answer with no user in it, which the page can tell
                    // apart from no answer yet.
                    if (!snapshot.exists()) return std::nullopt;
                    ValueMap fields = snapshot.data();
                    // The seeded fields carry no uid; it is taken from the document id.
                    fields.insert(QStringLiteral("uid"), uid);
                    return AppUser::fromMap(fields);
                });
        }));
        overrides.push_back(preferencesProvider.overrideWithValue(store));
        for (providers::Override& routes : routesSessionOverrides()) overrides.push_back(std::move(routes));
        // Watching the state provider makes outdoor access switchable while the page is open:
        // setting testOutdoor recomputes this value.
        overrides.push_back(outdoorAllowedProvider.overrideWith([this](providers::Ref& ref) { return ref.watch(testOutdoor); }));
        return providers::ProviderContainer::create(std::move(overrides));
    }

    // Opens the window on the profile of the uid, above a start page.
    void openProfile(const QString& uid, ThemeMode mode = ThemeMode::light, QSize size = QSize(980, 760),
                     std::vector<providers::Override> more = {})
    {
        container = makeContainer(std::move(more));
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/start");
        const auto named = [](const char* name) {
            return [name](const router::RouteState& state) -> QWidget* {
                auto* page = new QWidget;
                page->setObjectName(QString::fromLatin1(name) + state.location());
                return page;
            };
        };
        config.routes = {
            router::Route{.path = QStringLiteral("/start"), .builder = named("start")},
            router::Route{.path = QStringLiteral("/home"), .builder = named("home")},
            router::Route{.path = QStringLiteral("/profile"), .builder = named("profile")},
            router::Route{.path = QStringLiteral("/users/:userId"), .builder = makeUserProfileScreen},
            router::Route{.path = QStringLiteral("/users/:userId/followers"), .builder = named("list")},
            router::Route{.path = QStringLiteral("/users/:userId/following"), .builder = named("list")},
            router::Route{.path = QStringLiteral("/walls/:wallId/route/:routeId"), .builder = named("route")},
        };
        showPages(container, std::move(config),
                   {.mode = mode, .size = size, .guardTaps = false, .escapeGoesBack = false});
        settle();
        router->push(QStringLiteral("/users/") + uid);
        settle();
    }

    void closeWindow()
    {
        if (scope) {
            // Pops modals from the top and stops at the first plain page. The bound of four keeps
            // a modal that refuses to close from looping forever, and the router check covers a
            // window built by hand without one.
            for (int i = 0; i < 4 && router && router->rootNavigator().top() && router->rootNavigator().top()->isModal(); ++i) {
                router->rootNavigator().pop();
                settle();
            }
            resetWindow();
        }
        // Disposed after the window, whose widgets use its providers until they are gone.
        if (container) container->dispose();
        container.reset();
        // deleteLater only posts an event; sending those events here runs the deletions before the
        // test ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Closes the dialogs and sheets still open, as Escape would.
    void closeDialogs()
    {
        for (int i = 0; i < 4 && router->rootNavigator().top() && router->rootNavigator().top()->isModal(); ++i) {
            router->rootNavigator().pop();
            settle();
        }
    }

    static void settle()
    {
        // Handling one round of events can queue the next, hence several passes. This waits for no
        // particular result; when the backend has to answer first, use runUntil.
        for (int i = 0; i < 8; ++i) drainEvents();
    }
    static void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    // Null before a window exists and until the page is mounted, so polling tests check it before
    // asking for the view.
    UserProfileScreen* screen() const { return root ? root->findChild<UserProfileScreen*>() : nullptr; }
    QString topPageName() const
    {
        const auto top = router->rootNavigator().top();
        if (!top) return QString();
        router::PageHost* host = view->rootView()->hostOf(*top);
        return host && host->content() ? host->content()->objectName() : QString();
    }
    VrexDialogFrame* topDialog() const { return qobject_cast<VrexDialogFrame*>(window->topModal()); }
    QWidget* topModalContent() const { return window->topModal(); }

    const providers::StateProvider<bool> testOutdoor{"testOutdoor", [](providers::Ref&) { return false; }};
    bool recordNeverArrives = false;
    // Declared before store: members are destroyed in reverse order, so the folder outlives the
    // store that keeps its file there.
    vrex::testing::TemporaryDir prefsDir;
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<preferences::PreferencesStore> store;
    QString me;
    QString other;
    std::shared_ptr<providers::ProviderContainer> container;
};

}  // namespace vrex::testing
