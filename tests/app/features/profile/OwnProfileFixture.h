/*
 * Runs the own profile page against live data, so that a change in the database or the sign-in
 * service reaches the open page through provider streams. SetUp signs a user in and stores their
 * record; a test then seeds ascents and sets the switches and extra overrides, and open() turns
 * all of it into provider overrides, routes and a window. What the overrides take at that point
 * has to be set before open(), while seeded documents may also change afterwards. Tests then reach
 * the page and its dialogs through the finders and act on them with click(), which also lets the
 * resulting work finish. TearDown closes the window before it removes the text lookup that the
 * widgets use.
 */
#pragma once

// The own profile screen in a routed English window of a session signed in through the embedded
// backend (its database with the app's rules, its sign-in service) on the manual clock: the user's
// record and ascent records read live from the database, the real follow counts, the climb scope
// and dismissed projects in a preferences file, and account actions that record the sign-out.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountActions.h"
#include "core/account/AccountProviders.h"
#include "core/config/SharedPrefsProvider.h"
#include "core/localization/Localization.h"
#include "core/router/AppRoutes.h"
#include "core/router/ScreenBuilders.h"
#include "core/walls/OutdoorAccess.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/profile/presentation/ProfileScreen.h"
#include "features/profile/presentation/ProfileScreens.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/router/PageHost.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QTest>

#include <memory>

namespace vrex::testing {

// The account's actions as far as the profile screen uses them: the sign-out, counted, which signs
// out of the embedded service as the real one ends.
class SignOutRecordingActions final : public AccountActions {
public:
    explicit SignOutRecordingActions(std::function<QCoro::Task<>()> signOutOfService) : signOutOfService_(std::move(signOutOfService)) {}

    // The count and the callback come before the wait, so a test can look at the moment when
    // sign-out was asked for but the service has not yet ended the session. The count stands even
    // if the service fails.
    QCoro::Task<> signOut() override
    {
        ++signOuts;
        if (onSignOut) onSignOut();
        co_await signOutOfService_();
    }
    // This and the actions below finish at once and change nothing, so a test cannot see an effect
    // from them.
    QCoro::Task<> updateProfile(QString, ProfileChanges) override { co_return; }
    QCoro::Task<QString> uploadAvatar(QString, QString) override { co_return QString(); }
    QCoro::Task<> removeAvatar(QString) override { co_return; }
    // There is no deletion sign-in here, so a test that goes as far as deleting the account has to
    // supply its own actions.
    std::shared_ptr<AccountDeletionAuth> deletionAuth() override { return nullptr; }
    QCoro::Task<> showLinkedAccounts(QWidget*) override { co_return; }
    void openWelcomeGuide(QWidget*) override {}

    int signOuts = 0;
    // It may be left unset; signOut() calls it only when there is one.
    std::function<void()> onSignOut;

private:
    std::function<QCoro::Task<>()> signOutOfService_;
};

class OwnProfileTest : public ServicesTest {
protected:
    void SetUp() override
    {
        // The base comes first, because the lines below use its backend and its sign-in.
        ServicesTest::SetUp();
        backend->installAsDefault();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup is global and holds a pointer to this fixture, which is why TearDown must
        // clear it before the fixture is gone.
        setCatalogueLookup([this](const QWidget*) { return english; });
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        me = signInAs(QStringLiteral("ada"));
        // This needs the uid from the line above, since the user's document is stored under it.
        seedUser(me, QStringLiteral("Ada Climber"));
        // The lambda is a coroutine, so its captured pointer lives in the function object. The
        // actions keep that object for as long as they exist, which must cover the whole sign-out.
        actions = std::make_shared<SignOutRecordingActions>([this]() -> QCoro::Task<> { co_await signIn().signOut(); });
    }
    void TearDown() override
    {
        // The window goes first and its last events are handled while the texts can still be
        // looked up; only then is the lookup cleared.
        window.reset();
        settle();
        setCatalogueLookup({});
    }

    void seedUser(const QString& uid, const QString& name, firestore::ValueMap more = {})
    {
        more.insert(QStringLiteral("displayName"), name);
        // The uid is not stored as a field; it is only in the document's path, and the user
        // provider below adds it when reading.
        seed(QStringLiteral("users/") + uid, more);
    }
    // The climber's record of a route as the server stores it after the app's writes, with its wall
    // and route (the profile's clean-up removes records of routes that are gone).
    void seedAscent(const QString& routeId, int attempts, bool sent, const QString& grade = QStringLiteral("6A"),
                    const QString& wallId = QStringLiteral("gym1"), bool routeExists = true)
    {
        seed(QStringLiteral("walls/") + wallId, {{"name", "Boulder Bar"}});
        // With routeExists false the record and its wall are stored but not the route, which is
        // the state that the clean-up looks for.
        if (routeExists)
            seed(QStringLiteral("walls/%1/routes/%2").arg(wallId, routeId),
                 {{"name", QString(QStringLiteral("Route ") + routeId)}, {"wallId", wallId}, {"grade", grade}});
        firestore::ValueMap fields;
        fields.insert(QStringLiteral("uid"), me);
        fields.insert(QStringLiteral("routeId"), routeId);
        fields.insert(QStringLiteral("wallId"), wallId);
        fields.insert(QStringLiteral("attempts"), std::int64_t(attempts));
        fields.insert(QStringLiteral("sent"), sent);
        // The record's grade is the same as the route's, so a test that needs them to differ must
        // seed one of them itself.
        fields.insert(QStringLiteral("originalGrade"), grade);
        fields.insert(QStringLiteral("routeName"), QString(QStringLiteral("Route ") + routeId));
        fields.insert(QStringLiteral("lastTryAt"), now());
        // A project has no send time at all, not an empty one.
        if (sent) fields.insert(QStringLiteral("sentAt"), now());
        // The id is made of the user and the route without the wall, so seeding "r1" on two walls
        // leaves one record, that of the second call.
        seed(QStringLiteral("userRouteStats/") + me + QLatin1Char('_') + routeId, fields);
    }

    std::vector<providers::Override> sessionOverrides()
    {
        std::vector<providers::Override> overrides;
        // The stream follows the embedded sign-in service, so a sign-out through the recorded
        // actions reaches the page as a missing user.
        overrides.push_back(authStateProvider.overrideWith([this](providers::Ref&) {
            return signIn().authStateChanges().map([](const std::optional<auth::User>& user) -> std::optional<AppUser> {
                if (!user) return std::nullopt;
                AppUser app;
                app.uid = user->uid();
                // The name differs from the "Ada Climber" of the stored record, so a test can see
                // which of the two the page shows.
                app.displayName = QStringLiteral("Ada");
                app.email = QStringLiteral("ada@example.org");
                return app;
            });
        }));
        // The document is watched and not read once: seeding the user again updates a page that is
        // already open.
        overrides.push_back(userByIdProvider.overrideWith([this](providers::Ref&, const QString& uid) -> Stream<std::optional<AppUser>> {
            return db().collection(QStringLiteral("users")).doc(uid).snapshots().map(
                [uid](const firestore::DocumentSnapshot& snapshot) -> std::optional<AppUser> {
                    // A missing document gives no user instead of one with empty fields.
                    if (!snapshot.exists()) return std::nullopt;
                    firestore::ValueMap fields = snapshot.data();
                    fields.insert(QStringLiteral("uid"), uid);
                    return AppUser::fromMap(fields);
                });
        }));
        overrides.push_back(currentRoleProvider.overrideWith([](providers::Ref&) { return Stream<UserRole>::value(UserRole::climber); }));
        overrides.push_back(preferencesProvider.overrideWithValue(store));
        // The flag is read when the provider is built, so a test sets it before open().
        overrides.push_back(outdoorAllowedProvider.overrideWith([this](providers::Ref&) { return outdoorAllowed; }));
        overrides.push_back(accountActionsProvider.overrideWithValue(std::static_pointer_cast<AccountActions>(actions)));
        // The extra overrides are moved out and the list is cleared, so they apply to one window;
        // a test that opens a second one must add them again.
        for (auto& more : extraOverrides) overrides.push_back(std::move(more));
        extraOverrides.clear();
        return overrides;
    }

    // Opens the window at the location; "/profile" is the page the profile feature registers, or,
    // with a clean-up given, the screen made with it.
    void open(const QString& location, ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 900),
              ProfileScreen::Cleanup cleanup = {})
    {
        auto screens = std::make_shared<ScreenBuilders>();
        registerProfileScreens(*screens);
        // The result is used unchecked, so the screens must have been registered under this name
        // first.
        router::PageBuilder profile = *screens->find(QStringLiteral("ProfileScreen"));
        if (cleanup) {
            profile = [cleanup](const router::RouteState& state) -> QWidget* {
                // The page made here takes its tab and object name from the location as well, so
                // "/profile?tab=..." also works when a clean-up is given.
                const int tab = profileTabIndex(state.query(QStringLiteral("tab")));
                auto* screen = new ProfileScreen(tab, cleanup);
                screen->setObjectName(profilePageName(tab));
                return screen;
            };
        }
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/profile"), profile));
        // The page behind the follower count only records the user id from the path, so a test can
        // check where the link went.
        pages.push_back(RoutedWindow::page(QStringLiteral("/users/:userId/followers"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("followers"), state.param(QStringLiteral("userId")));
        }));
        window = std::make_unique<RoutedWindow>(sessionOverrides(), mode, std::move(pages));
        // The size and the texts are in place before the router goes to the location, so the page
        // is built with them from the start.
        window->window()->resize(size);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        window->router().go(location);
        settle();
    }

    // Returns null when no page is open, the page has no content yet or another page is on top.
    // The content may be the screen itself or a widget around it, so both are tried.
    ProfileScreen* screen() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top) return nullptr;
        router::PageHost* host = window->view().rootView()->hostOf(*top);
        if (!host || !host->content()) return nullptr;
        if (auto* self = qobject_cast<ProfileScreen*>(host->content())) return self;
        return host->content()->findChild<ProfileScreen*>();
    }
    QWidget* topModal() const { return window->topModal(); }
    // Gives null both without a dialog and without such a button; click() reports either as a
    // failure.
    ActionButton* dialogButton(const char* name) const
    {
        QWidget* dialog = topModal();
        return dialog ? dialog->findChild<ActionButton*>(QString::fromLatin1(name)) : nullptr;
    }

    static void click(QWidget* widget)
    {
        // A failed check leaves only this function and not the test that called it, so the test
        // goes on after the failure.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    static void settle()
    {
        // Handling events can post new ones, for example when a database change reaches a provider
        // and then a widget, so one pass may not be enough. A chain that needs more than twelve
        // passes is not finished on return.
        for (int i = 0; i < 12; ++i) drainEvents();
    }
    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    QString me;
    bool outdoorAllowed = false;
    std::vector<providers::Override> extraOverrides;
    std::shared_ptr<SignOutRecordingActions> actions;
    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::unique_ptr<RoutedWindow> window;
    // With a duration scale of zero the animations take no time, so pages and dialogs are in place
    // once the events are handled.
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
