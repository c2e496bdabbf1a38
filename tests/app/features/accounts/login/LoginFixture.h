/*
 * Puts the sign-in page in a window and lets a test play user, sign-in service and clock. A click
 * starts a run in the page, the run asks the fake repository, and the repository records a Call
 * and stays suspended until the test completes its answer; the page then ends the run. The
 * LoginTest constructor prepares texts, preferences and provider overrides before it shows the
 * pages, because the page is built from them. The destructor goes the other way: pending sign-ins
 * are answered while page and container still live, then window, container and text lookup go.
 */
#pragma once

// The sign-in page on the real router inside a provider scope, in English, with a fake sign-in
// repository whose answers the test gives, a real preferences file and the app clock under the
// test's hand.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/config/SharedPrefsProvider.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/accounts/data/AuthRepository.h"
#include "features/accounts/presentation/GoogleButton.h"
#include "features/accounts/presentation/LoginScreen.h"
#include "features/accounts/presentation/LoginSignIn.h"
#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/TemporaryFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vrex::testing {

// A sign-in service whose every sign-in waits for the test's answer.
class FakeAuthRepository final : public AuthRepository {
public:
    // One request as the page made it, with the completer that ends it. The list and the suspended
    // signIn share ownership, so a Call stays valid while either still needs it.
    struct Call {
        AuthProviderKind kind = AuthProviderKind::google;
        std::optional<auth::AuthCredential> pendingCredential;
        Completer<std::optional<AppUser>> answer;
    };

    std::vector<std::shared_ptr<Call>> calls;

    // This fake reports no change of user by itself, so completing a sign-in reaches just the code
    // that awaits signIn.
    Stream<std::optional<AppUser>> authStateChanges() override { return Stream<std::optional<AppUser>>::never(); }

    QCoro::Task<std::optional<AppUser>> signIn(AuthProviderKind kind,
                                               std::optional<auth::AuthCredential> pendingCredential) override
    {
        auto call = std::make_shared<Call>();
        call->kind = kind;
        call->pendingCredential = std::move(pendingCredential);
        // Recorded before the wait, so a test can find the call while it is still pending and
        // answer it.
        calls.push_back(call);
        auto answer = call->answer.future();
        // Nothing is caught here, so an error that comes out of the wait goes on to whoever awaits
        // signIn.
        std::optional<AppUser> user = co_await answer;
        co_return user;
    }

    // The remaining members give fixed answers at once and leave no trace in calls.
    std::set<AuthProviderKind> linkedProviders() const override { return {}; }
    QCoro::Task<bool> link(AuthProviderKind) override { co_return false; }
    QCoro::Task<std::optional<QString>> reauthenticate() override { co_return std::nullopt; }
    QCoro::Task<> revokeAppleToken(QString) override { co_return; }
    QCoro::Task<> signOut() override { co_return; }
};

inline AppUser signedInUser()
{
    AppUser user;
    user.uid = QStringLiteral("u1");
    user.email = QStringLiteral("jana@example.com");
    user.displayName = QStringLiteral("Jana");
    return user;
}

class LoginTest : public ::testing::Test, public RouterWindowFixture {
public:
    LoginTest()
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this and gives English for whichever widget asks, so the destructor
        // has to clear it before the fixture is gone.
        setCatalogueLookup([this](const QWidget*) { return english; });
        store = preferences::PreferencesStore::open(QDir(dir.path()).filePath(QStringLiteral("preferences.json")));
        repository = std::make_shared<FakeAuthRepository>();

        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/login");
        // There is no redirect among these routes, so a finished sign-in does not by itself move
        // the router off /login. /home gives a test somewhere to go when it needs the page taken
        // down and built anew.
        config.routes = {
            router::Route{.path = QStringLiteral("/login"), .builder = makeLoginScreen},
            router::Route{.path = QStringLiteral("/home"),
                          .builder = [](const router::RouteState&) -> QWidget* {
                              auto* page = new QWidget;
                              page->setObjectName(QStringLiteral("home"));
                              return page;
                          }},
        };

        std::vector<providers::Override> overrides;
        // The cast gives the override the interface's pointer type, while repository keeps the
        // fake's own type. Both point to the same object, so what the page asks for shows up in
        // repository->calls.
        overrides.push_back(authRepositoryProvider.overrideWithValue(std::shared_ptr<AuthRepository>(repository)));
        overrides.push_back(preferencesProvider.overrideWithValue(store));
        container = providers::ProviderContainer::create(std::move(overrides));

        showPages(container, std::move(config),
                   {.size = QSize(980, 640), .guardTaps = false, .escapeGoesBack = false});
        settle();
    }

    // The steps depend on their order: a run resumed by finishSignIns() may still touch page and
    // providers, and the widgets should be gone before the container they read from is disposed.
    ~LoginTest() override
    {
        finishSignIns();
        resetWindow();
        container->dispose();
        setCatalogueLookup({});
        // Deferred deletions are sent explicitly, so objects given to deleteLater() go now and not
        // during a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Answers every sign-in still waiting (as cancelled), so no run outlives the test.
    void finishSignIns()
    {
        for (const auto& call : repository->calls) {
            // Calls the test has already answered are skipped, since a completer takes one answer.
            if (!call->answer.isCompleted()) call->answer.complete(std::nullopt);
        }
        settle();
    }

    static void settle()
    {
        // Two passes, so that work queued by handlers during the first also gets its turn.
        drainEvents();
        drainEvents();
    }

    // Searched afresh at each call, because routing may replace the page. The result is nullptr
    // while no sign-in page exists, and google() must not be called then.
    LoginScreen* screen() const { return root->findChild<LoginScreen*>(); }
    GoogleButton* google() const { return screen()->googleButton(); }

    router::Navigator& rootNavigator() const { return router->rootNavigator(); }
    // The dialog on top, or nullptr when the top route is a page.
    VrexDialogFrame* topDialog() const { return qobject_cast<VrexDialogFrame*>(window->topModal()); }
    // Clicks a button of the dialog on top, as the user would.
    void pressDialogButton(const char* name)
    {
        // A failed ASSERT leaves just this helper; the calling test runs on.
        VrexDialogFrame* dialog = topDialog();
        ASSERT_NE(dialog, nullptr);
        auto* button = dialog->findChild<ActionButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }
    void clickGoogle()
    {
        // Does not settle afterwards, so a test goes on with signInsAsked() or runIdle() to let
        // the run proceed.
        GoogleButton* button = google();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Waits until the service has been asked for `count` sign-ins.
    bool signInsAsked(std::size_t count)
    {
        // The wait accepts more calls than asked for, then the exact comparison rejects them: with
        // count 1 and two recorded calls it ends at once and gives false.
        return runUntil([&] { return repository->calls.size() >= count; }) && repository->calls.size() == count;
    }
    // Waits until the page's sign-in run has ended.
    bool runIdle() const
    {
        // The page is checked first because it may be absent while routes change; that counts as
        // not idle yet.
        return runUntil([this] { return screen() && !screen()->signInRun().busy(); });
    }
    const router::Note* note() const
    {
        // No messenger and no current note both give nullptr. The note stays the messenger's, so
        // don't keep the pointer.
        router::NoteMessenger* messenger = router::noteMessenger();
        return messenger ? messenger->current() : nullptr;
    }
    std::optional<bool> flag(const char* key) const { return store->getBool(QString::fromLatin1(key)); }
    // Waits for the write to finish, so a later read or page sees the new value.
    void setFlag(const char* key, bool value) { awaitTask(store->setBool(QString::fromLatin1(key), value)); }

    vrex::testing::TemporaryDir dir;
    clock::ManualClock clock;
    // Declared after clock, so it is set up after it and gone before it.
    clock::ScopedClock scopedClock{clock};
    // Scale 0 leaves animations no duration, so the first page is shown with its entrance already
    // over. A test that watches motion puts a scale of 1 over this one.
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<FakeAuthRepository> repository;
    std::shared_ptr<providers::ProviderContainer> container;
};

}  // namespace vrex::testing
