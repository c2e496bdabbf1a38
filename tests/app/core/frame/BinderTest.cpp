// The menu binder inside the desktop frame, between the host's real window and a session on the
// real router: menu ids, titles, appearance, the dock badge and the periodic update check.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/platform/mac/MacActions.h"
#include "core/platform/mac/MacMenuTitles.h"
#include "core/invites/InvitesProviders.h"
#include "core/theme/ThemeMode.h"
#include "core/widgets/dialogs/OpenLinkDialog.h"
#include "platform/router/NavigatorKey.h"
#include "tests/app/core/frame/FrameFixture.h"

#include <QAction>
#include <QMenu>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using testing::FrameOptions;
using testing::FrameSession;

// A case whose from and to are equal expects the command to do nothing. newRoute takes the wall
// from the current location, so both /walls/w1 and its route r1 lead to /walls/w1/add-route, while
// "create" is not taken for a wall and leads to the list. Of the tabs, 4 is the last that acts and
// 5 the first that is ignored.
TEST(MacMenuBinderTest, MenuIdsActOnTheSessionOnlyWhereTheyMay)
{
    // Each id from a location: where the router then is. The shell is shown on tab pages only.
    const struct {
        const char* from;
        const char* id;
        const char* to;
    } cases[] = {
        {"/walls", "settings", "/profile?tab=nastavenia"},
        {"/home", "newWall", "/walls/create"},
        {"/walls/w1", "newRoute", "/walls/w1/add-route"},
        {"/walls/w1/route/r1", "newRoute", "/walls/w1/add-route"},
        {"/walls/create", "newRoute", "/walls"},
        {"/home", "newRoute", "/walls"},
        {"/home", "tab:3", "/meetups"},
        {"/home", "tab:4", "/profile"},
        // The root of a tab: the placeholder shell does not answer back (the home feature's does).
        {"/walls", "back", "/walls"},
        {"/walls/w1", "back", "/walls"},
        // Malformed or out of range: nothing happens.
        {"/home", "tab:5", "/home"},
        {"/home", "tab:9", "/home"},
        {"/home", "tab:-1", "/home"},
        {"/home", "tab:+2", "/home"},
        {"/home", "tab: 2", "/home"},
        {"/home", "tab:2x", "/home"},
        {"/home", "tab:", "/home"},
        {"/home", "tab:99999999999", "/home"},
        {"/home", "Tab:2", "/home"},
        {"/home", "unknown", "/home"},
        // Off the shell (signed out): the commands that need it do nothing.
        {"/login", "settings", "/login"},
        {"/login", "newWall", "/login"},
        {"/login", "newRoute", "/login"},
        {"/login", "tab:2", "/login"},
    };
    // A new session for each case, so no location or page is carried over from the one before.
    for (const auto& c : cases) {
        FrameOptions options;
        options.location = QString::fromLatin1(c.from);
        FrameSession session(options);
        // sendMenu settles before it returns, so the location can be read straight away.
        session.sendMenu(QString::fromLatin1(c.id));
        EXPECT_EQ(session.router().location(), QString::fromLatin1(c.to)) << c.from << " " << c.id;
    }
}

TEST(MacMenuBinderTest, NewRouteOutsideAWallSaysToOpenOneFirst)
{
    // The default options start at /home in English, which is why the note is compared with the
    // English text below.
    FrameSession session;
    session.sendMenu(QStringLiteral("newRoute"));
    EXPECT_EQ(session.router().location(), QStringLiteral("/walls"));
    const auto l = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    const router::Note* note = session.router().notes().current();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->message, l->macOpenWallFirst());
}

TEST(MacMenuBinderTest, CommandsThatNeedNoShellWorkEverywhere)
{
    // Takes over the web and mail schemes for as long as it lives, so the help commands are
    // recorded here and no browser or mail program is started. It is made before the session and
    // so outlives it.
    testing::ExternalOpener external;
    FrameOptions options;
    options.location = QStringLiteral("/login");
    FrameSession session(options);
    // Both values are read before the commands and only the difference is checked, so the test
    // does not rely on where the counters start.
    const int finds = MacActions::find().value();
    const int ticks = session.container().read(homeRefreshTickProvider);

    // Six commands are sent from the login page. Five must work there; openLink is the one that
    // must not, and it is sent again further down with the shell shown.
    for (const char* id : {"search", "refresh", "checkUpdates", "helpWeb", "helpReport", "openLink"}) {
        session.sendMenu(QString::fromLatin1(id));
    }
    EXPECT_EQ(MacActions::find().value(), finds + 1);
    EXPECT_EQ(session.container().read(homeRefreshTickProvider), ticks + 1);
    // The root navigator's widget is handed over exactly once. A check asked for from the menu
    // goes to checkNow; the periodic one goes to checkAndPrompt and is recorded in prompted.
    EXPECT_EQ(session.checkedNow, QList<QWidget*>{router::rootNavigatorKey.currentContext()});
    // Only helpWeb and helpReport open an address, and the list keeps the order in which they were
    // sent.
    ASSERT_EQ(external.opened.size(), 2);
    EXPECT_EQ(external.opened[0], QUrl(QStringLiteral("https://vrex.sk/web/")));
    EXPECT_EQ(external.opened[1].scheme(), QStringLiteral("mailto"));
    // Fully decoded, because the subject has spaces and accented letters that are percent-encoded
    // in the address.
    EXPECT_EQ(QUrlQuery(external.opened[1]).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Vrex pre Mac – problém"));
    // The link dialog needs the shell.
    EXPECT_EQ(session.window()->findChild<OpenLinkView*>(), nullptr);

    session.router().go(QStringLiteral("/home"));
    session.settle();
    session.sendMenu(QStringLiteral("openLink"));
    // Waits for the dialog and searches all widgets of the application, so it is found whether or
    // not it lies inside the session's window. It must also be visible, not merely built.
    EXPECT_TRUE(testing::runUntil([&] {
        for (auto* view : QApplication::allWidgets()) {
            if (qobject_cast<OpenLinkView*>(view) && view->isVisible()) return true;
        }
        return false;
    }));
}

TEST(MacMenuBinderTest, TitlesAreSentOncePerLanguageAndNeverForTheSameLanguage)
{
    FrameSession session;
    // The session has settled in its constructor, so the first titles are already sent here.
    ASSERT_EQ(session.callsOf("setMenus").size(), 1u);
    const channels::EncodableMap* first = session.callsOf("setMenus")[0].arguments.toMap();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), 37u);
    EXPECT_EQ(session.host().menus().menu(QStringLiteral("file"))->title(), QStringLiteral("File"));
    EXPECT_EQ(session.host().menus().action(QStringLiteral("view.walls"))->text(), QStringLiteral("Walls"));

    // The same language placed again, a resize, a new page: nothing is sent.
    session.setLocale(l10n::Locale(u"en", u"GB"));
    session.setLocale(l10n::Locale(u"en"));
    session.window()->resize(900, 700);
    session.router().go(QStringLiteral("/walls"));
    session.settle();
    EXPECT_EQ(session.callsOf("setMenus").size(), 1u);

    // The first change to Slovak raises the count from 1 to 2, and placing Slovak again leaves it
    // there. Settling after each step keeps the two from being merged into one change.
    session.setLocale(l10n::Locale(u"sk"));
    session.settle();
    session.setLocale(l10n::Locale(u"sk"));
    session.settle();
    ASSERT_EQ(session.callsOf("setMenus").size(), 2u);
    EXPECT_EQ(session.host().menus().menu(QStringLiteral("edit"))->title(), QStringLiteral("Upraviť"));
    EXPECT_EQ(session.host().menus().action(QStringLiteral("view.home"))->text(), QStringLiteral("Domov"));
}

TEST(MacMenuBinderTest, AppearanceAndBadgeAreSentAtStartAndOnChange)
{
    const struct {
        const char* stored;
        int unseen;
        host::Appearance appearance;
        std::optional<QString> badge;
    } cases[] = {
        {"", 0, host::Appearance::Light, std::nullopt},
        {"dark", 0, host::Appearance::Dark, std::nullopt},
        {"light", 1, host::Appearance::Light, QStringLiteral("1")},
        {"dark", 12, host::Appearance::Dark, QStringLiteral("12")},
    };
    // An empty stored mode writes nothing to the preferences and must come out as Light. Each
    // session sends appearance and badge once at the start, even when there is nothing special to
    // show: zero unseen invites is sent as no badge, not as "0".
    for (const auto& c : cases) {
        FrameOptions options;
        options.storedMode = QString::fromLatin1(c.stored);
        // Copied so that the override holds its own number and not a reference into the table.
        const int unseen = c.unseen;
        options.overrides.push_back(unseenInvitesCountProvider.overrideWith([unseen](providers::Ref&) { return unseen; }));
        FrameSession session(options);
        EXPECT_EQ(session.callsOf("setAppearance").size(), 1u) << c.stored;
        EXPECT_EQ(session.host().appearance(), c.appearance) << c.stored;
        ASSERT_EQ(session.callsOf("setBadge").size(), 1u) << c.unseen;
        EXPECT_EQ(session.host().badge(), c.badge) << c.unseen;
    }

    FrameSession session;
    session.container().read(themeModeProvider.notifier())->setMode(ThemeMode::dark);
    session.settle();
    EXPECT_EQ(session.host().appearance(), host::Appearance::Dark);
    // One call at the start and one for the change to dark.
    EXPECT_EQ(session.callsOf("setAppearance").size(), 2u);
}

TEST(MacMenuBinderTest, TheUpdateCheckRunsEverySixHoursWhileTheShellIsShown)
{
    FrameSession session;
    // Stops one second short of six hours, so the next second shows the exact point at which the
    // check runs.
    session.clock.advance(std::chrono::hours(6) - std::chrono::seconds(1));
    EXPECT_TRUE(session.prompted.isEmpty());
    session.clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(session.prompted, QList<QWidget*>{router::rootNavigatorKey.currentContext()});

    // Signed out (a start page): the tick passes without a check, and the next one checks again.
    session.router().go(QStringLiteral("/login"));
    session.settle();
    // The timer goes on while signed out. Ticks fall at 6, 12 and 18 hours: the one at 12 finds no
    // shell and leaves the count at 1, and the one at 18 raises it to 2.
    session.clock.advance(std::chrono::hours(6));
    EXPECT_EQ(session.prompted.size(), 1);
    session.router().go(QStringLiteral("/walls"));
    session.settle();
    session.clock.advance(std::chrono::hours(6));
    EXPECT_EQ(session.prompted.size(), 2);
}

}  // namespace
}  // namespace vrex
