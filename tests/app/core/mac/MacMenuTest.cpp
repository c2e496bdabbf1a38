// The host's menu titles in the application's language, and what the menu commands do.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/AppStrings.h"
#include "core/platform/mac/MacActions.h"
#include "core/platform/mac/MacMenuCommands.h"
#include "core/platform/mac/MacMenuTitles.h"
#include "core/platform/mac/MacNative.h"
#include "core/platform/mac/MenuTitleSync.h"
#include "core/router/AppRoutes.h"
#include "core/router/PlaceholderScreen.h"
#include "platform/channels/ChannelHub.h"
#include "platform/channels/MethodChannel.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PopScope.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using l10n::Locale;
using testing::drainEvents;
using testing::runUntil;

// Whole key lists are compared, so a title missing from one language, or present in that language
// alone, fails with its code in the message. The size check fixes the number of keys at 32; adding
// a menu title means changing it here as well as in the language tables.
TEST(MacMenuTitles, everyLanguageHasAllTitlesOverTheEnglishBase)
{
    EXPECT_EQ(MacMenuTitles::keys().size(), 32);
    for (const char* code : {"sk", "cs", "en", "es", "fr", "pl", "ru", "uk"}) {
        const auto titles = MacMenuTitles::forLocale(Locale(QString::fromLatin1(code)));
        EXPECT_EQ(titles.keys(), MacMenuTitles::keys()) << code;
    }
    const struct {
        const char* locale;
        const char* key;
        const char* title;
    } cases[] = {
        {"en", "app.about", "About Vrex"},
        {"sk", "app.about", "O aplikácii Vrex"},
        {"cs_CZ", "edit.title", "Úpravy"},
        {"pl", "window.front", "Przesuń wszystko na wierzch"},
        {"uk", "view.back", "Назад"},
        {"ru", "help.report", "Сообщить о проблеме"},
        {"fr", "window.minimize", "Placer dans le Dock"},
        {"es", "app.settings", "Ajustes…"},
        // Without a table of its own: Slovak; deprecated codes count as their current ones.
        {"de", "file.title", "Súbor"},
        {"iw", "file.title", "Súbor"},
    };
    // The tags go through fromTag because some rows are more than a bare language: "cs_CZ" carries
    // a region and still has to give the Czech "Úpravy". Titles are read as UTF-8 since they hold
    // Cyrillic and accented letters, while locales and keys are plain ASCII.
    for (const auto& c : cases) {
        EXPECT_EQ(MacMenuTitles::forLocale(Locale::fromTag(QString::fromLatin1(c.locale))).value(QString::fromLatin1(c.key)),
                  QString::fromUtf8(c.title))
            << c.locale << " " << c.key;
    }
}

// A host side that counts what the app sends.
struct HostRecorder {
    // The handler is in place before MacNative::init runs, so a message sent right after
    // construction is already counted. It captures this, so a recorder must stay at one address
    // while its channel lives. Each call gets an empty success, which lets the sending side
    // finish.
    explicit HostRecorder(channels::ChannelHub& hub) : channel(hub.hostSide(), "vrex/mac")
    {
        channel.setMethodCallHandler([this](const channels::MethodCall& call, channels::MethodResult result) {
            calls.push_back(call);
            result.success();
        });
        MacNative::init(hub.appSide());
    }
    // MacNative is reached through static functions and outlives a test. Detaching here cuts its
    // tie to the hub, which is declared before the recorder in the test and so is destroyed after
    // it.
    ~HostRecorder() { MacNative::detach(); }
    int count(const char* method) const
    {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const auto& c) { return c.method == QLatin1String(method); }));
    }
    channels::MethodChannel channel;
    // Calls in order of arrival: front() is the first message sent, back() the latest.
    std::vector<channels::MethodCall> calls;
};

// Four sync calls lead to two messages, because sync answers true and sends only when the locale
// differs from the last one. The map sent holds 37 titles, five more than the 32 keys of
// MacMenuTitles; view.training, for one, comes from the app strings handed to sync.
TEST(MenuTitleSync, sendsThe37TitlesOnceAndAgainOnlyWhenTheLanguageChanges)
{
    channels::ChannelHub hub;
    HostRecorder host(hub);
    const auto slovak = l10n::lookupAppLocalizations(Locale(u"sk"));
    const auto english = l10n::lookupAppLocalizations(Locale(u"en"));

    MenuTitleSync sync;
    EXPECT_TRUE(sync.sync(Locale(u"sk"), *slovak));
    EXPECT_FALSE(sync.sync(Locale(u"sk"), *slovak));
    EXPECT_TRUE(sync.sync(Locale(u"en"), *english));
    EXPECT_FALSE(sync.sync(Locale(u"en"), *english));
    // Waiting for two messages and then draining the loop gives an unwanted third one time to
    // arrive before the exact count is checked.
    ASSERT_TRUE(runUntil([&] { return host.count("setMenus") == 2; }));
    drainEvents();
    EXPECT_EQ(host.count("setMenus"), 2);

    const channels::EncodableMap* sent = host.calls.back().arguments.toMap();
    // An assertion that stops the test, since the pointer is dereferenced on the next line.
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->size(), 37u);
    EXPECT_EQ(host.calls.back().arguments["view.training"], channels::EncodableValue(english->training_section()));
    EXPECT_EQ(host.calls.back().arguments["view.profile"], channels::EncodableValue("Profile"));
    // The first message is the Slovak one and the last the English one, so front() and back()
    // check one language each.
    EXPECT_EQ(host.calls.front().arguments["view.walls"], channels::EncodableValue("Spraywall"));
}

// The route table on a bare router (no redirect), with its view, and a shell state like the main
// shell's.
class MenuCommandsTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared: the zero duration scale first, then the
    // router, then the view that refers to it. Destruction runs the other way, so the commands and
    // the view are gone before the router.
    MenuCommandsTest() : router(config()), view(router)
    {
        // Fixes the language to Slovak, since the note text is compared literally.
        AppStrings::update(std::nullopt, Locale(u"sk"));
        view.resize(800, 600);
        view.show();
        MenuCommandEnvironment env;
        env.router = [this] { return &router; };
        // A negative branch means the current page lies outside the tabs, as /login does. The
        // empty state then tells the commands that there is no shell to act on.
        env.shell = [this]() -> std::optional<ShellNavState> {
            if (router.currentBranch() < 0) return std::nullopt;
            // Stands in for a tap on the shell's tab bar: it records the index and then switches.
            // The second argument of goBranch is true when the tapped tab is already the current
            // one, so a tap on tab 1 while in tab 1 calls goBranch(1, true).
            return ShellNavState{router.currentBranch(), [this](int index) {
                                     taps << index;
                                     router.goBranch(index, index == router.currentBranch());
                                 }};
        };
        env.checkUpdates = [this](QWidget* root) { checked << root; };
        env.openLinkDialog = [this](QWidget* root) { linkDialogs << root; };
        env.refreshHome = [this] { ++refreshes; };
        env.showNote = [this](const QString& text) { notes << text; };
        env.openExternal = [this](const QUrl& url) { opened << url; };
        commands = std::make_unique<MacMenuCommands>(std::move(env));
    }

    // Static, so the constructor can call it in its initialiser list before the router exists.
    static router::RouterConfig config()
    {
        router::RouterConfig c;
        c.routes = appRoutes();
        c.initialLocation = QStringLiteral("/home");
        c.errorBuilder = routeErrorPage;
        return c;
    }

    // With a scale of 0 page transitions take no time, so the tests can read the location directly
    // after a command.
    motion::ScopedDurationScale instant{0};
    router::Router router;
    router::RouterView view;
    std::unique_ptr<MacMenuCommands> commands;
    QList<int> taps;
    QList<QWidget*> checked;
    QList<QWidget*> linkDialogs;
    int refreshes = 0;
    QStringList notes;
    QList<QUrl> opened;
};

// The wall id is taken from the current location: /walls/w1/route/r1 leads to /walls/w1/add-route,
// and no note is shown. The places in the loop name no wall, and "create" must not be taken for a
// wall id.
TEST_F(MenuCommandsTest, newRouteAddsToTheOpenWallElseSwitchesToTheWallsTab)
{
    router.go(QStringLiteral("/walls/w1/route/r1"));
    commands->handle(QStringLiteral("newRoute"));
    EXPECT_EQ(router.location(), QStringLiteral("/walls/w1/add-route"));
    EXPECT_TRUE(notes.isEmpty());

    for (const char* at : {"/walls/create", "/walls", "/home"}) {
        router.go(QString::fromLatin1(at));
        // Both lists are emptied on each pass, so the checks below demand exactly one tap and one
        // note per starting place.
        taps.clear();
        notes.clear();
        commands->handle(QStringLiteral("newRoute"));
        EXPECT_EQ(taps, QList<int>{1}) << at;
        EXPECT_EQ(notes, QStringList{QStringLiteral("Najprv otvor stenu, potom do nej pridaj cestu.")}) << at;
        EXPECT_EQ(router.location(), QStringLiteral("/walls")) << at;
    }
}

TEST_F(MenuCommandsTest, backPopsThroughThePagesGuardAndLeavesTheTabsToTheShell)
{
    // The root of a tab: the shell's own back request decides (here no shell answers it).
    router.go(QStringLiteral("/walls"));
    commands->handle(QStringLiteral("back"));
    EXPECT_TRUE(taps.isEmpty());
    EXPECT_EQ(router.location(), QStringLiteral("/walls"));

    // A page with unsaved edits refuses the menu's back as it refuses its back button.
    router.go(QStringLiteral("/walls"));
    auto pushed = router.push(QStringLiteral("/walls/w1"));
    PlaceholderScreen* page = nullptr;
    // The view may hold several placeholder pages at once, the tab's root among them, so the
    // pushed one is picked by its screen name.
    for (auto* p : view.findChildren<PlaceholderScreen*>()) {
        if (p->screenName() == QLatin1String("WallDetailScreen")) page = p;
    }
    ASSERT_NE(page, nullptr);
    bool dirty = true;
    int refused = 0;
    // The first callback says whether the page may be left, the second hears how the attempt
    // ended. The first back finds dirty set, stays on the page and raises refused to 1; once dirty
    // is cleared, the same command goes back to /walls.
    new router::PopScope(page, [&] { return !dirty; }, [&](bool didPop) { refused += didPop ? 0 : 1; });
    commands->handle(QStringLiteral("back"));
    EXPECT_EQ(router.location(), QStringLiteral("/walls/w1"));
    EXPECT_EQ(refused, 1);
    dirty = false;
    commands->handle(QStringLiteral("back"));
    EXPECT_EQ(router.location(), QStringLiteral("/walls"));
}

TEST_F(MenuCommandsTest, shellCommandsNeedTheShellOthersDoNot)
{
    router.go(QStringLiteral("/walls"));
    commands->handle(QStringLiteral("settings"));
    EXPECT_EQ(router.location(), QStringLiteral("/profile?tab=nastavenia"));
    commands->handle(QStringLiteral("newWall"));
    EXPECT_EQ(router.location(), QStringLiteral("/walls/create"));
    router.go(QStringLiteral("/home"));
    commands->handle(QStringLiteral("tab:3"));
    commands->handle(QStringLiteral("tab:x"));
    commands->handle(QStringLiteral("tab:"));
    // The list was not cleared since the start of the test, so {3} proves two things: "tab:x" and
    // "tab:" are ignored for want of a number, and settings and newWall navigate without tapping a
    // tab.
    EXPECT_EQ(taps, QList<int>{3});
    commands->handle(QStringLiteral("openLink"));
    EXPECT_EQ(linkDialogs.size(), 1);

    // Off the shell (a start page): only the commands that need no shell act.
    router.go(QStringLiteral("/login"));
    taps.clear();
    for (const char* id : {"settings", "newWall", "newRoute", "openLink", "tab:2", "unknown"}) {
        commands->handle(QString::fromLatin1(id));
    }
    EXPECT_EQ(router.location(), QStringLiteral("/login"));
    EXPECT_TRUE(taps.isEmpty());
    EXPECT_EQ(linkDialogs.size(), 1);

    // The find counter is shared by the whole process and other tests raise it too, so only the
    // difference is compared.
    const int finds = MacActions::find().value();
    commands->handle(QStringLiteral("search"));
    commands->handle(QStringLiteral("refresh"));
    commands->handle(QStringLiteral("checkUpdates"));
    commands->handle(QStringLiteral("helpWeb"));
    commands->handle(QStringLiteral("helpReport"));
    EXPECT_EQ(MacActions::find().value(), finds + 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(checked, QList<QWidget*>{view.rootView()});
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://vrex.sk/web/")));
    EXPECT_EQ(opened[1].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened[1].path(), QStringLiteral("podpora@vrex.sk"));
    // The subject holds spaces and a dash outside ASCII, which are percent-encoded in the address;
    // it has to be fully decoded before comparing.
    EXPECT_EQ(QUrlQuery(opened[1]).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Vrex pre Mac – problém"));
}

// requestFind returns the counter's value from before the rise: with a start of n the calls return
// n and n + 1, and the counter ends at n + 2. The listener is called during each request, as no
// event loop runs between the calls and the check.
TEST(MacActions, everyFindRequestNotifies)
{
    int heard = 0;
    ListenerHandle listening = MacActions::find().addListener([&] { ++heard; });
    const int before = MacActions::find().value();
    EXPECT_EQ(MacActions::requestFind(), before);
    EXPECT_EQ(MacActions::requestFind(), before + 1);
    EXPECT_EQ(heard, 2);
}

}  // namespace
}  // namespace vrex
