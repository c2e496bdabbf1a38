/*
 * Checks the titles and shortcuts of the window's menus and where a chosen item goes: to the app
 * as an id over the channel, or to the host itself. Tests that follow commands start with
 * shownWindow(), which listens on the app's side and collects the ids in fired. Tests that read
 * the menu bar's contents drain the event loop first, because the bar is installed in a later
 * turn. Ids also arrive through the event loop, so the tests wait for them, or drain it, before
 * looking at fired.
 */
#include "host/MacMenus.h"
#include "tests/host/HostFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QTest>

using namespace vrex::host;
using namespace vrex::host::testing;
using vrex::channels::MethodCall;
using vrex::channels::MethodResult;
using vrex::testing::runUntil;

class MacMenusTest : public HostFixture {
protected:
    // The ids the app received, in order of arrival.
    QStringList fired;

    // Shows an active window whose menu commands are recorded. window() has to come first, because
    // it creates the channel that appChannel() returns.
    MainAppWindow& shownWindow()
    {
        MainAppWindow& w = window();
        appChannel().setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
            // A "menu" call without a text is recorded as "?", so it shows up as a mismatch
            // instead of going unnoticed.
            if (call.method == QLatin1String("menu")) fired << call.arguments.toText().value_or(QStringLiteral("?"));
            result.success();
        });
        w.show();
        w.activateWindow();
        // Keyboard shortcuts and editor focus depend on the window being active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        vrex::testing::drainEvents();
        return w;
    }
};

TEST_F(MacMenusTest, thirtySevenDefaultTitles)
{
    // Adding or removing a default title means changing this count.
    EXPECT_EQ(MacMenus::defaults().size(), 37);
    EXPECT_EQ(MacMenus::defaults().value(QStringLiteral("view.walls")), QStringLiteral("Spraywall"));
}

TEST_F(MacMenusTest, firstMenuBarHasDefaultTitlesAndShortcuts)
{
    MainAppWindow& w = window();
    vrex::testing::drainEvents();
    const MacMenus& menus = w.menus();
    QStringList barTitles;
    for (QAction* a : w.menuBar()->actions()) barTitles << a->text();
    EXPECT_EQ(barTitles, (QStringList{"Vrex", "Súbor", "Úpravy", "Zobrazenie", "Okno", "Pomoc"}));
    EXPECT_EQ(menus.action("file.newWall")->text(), QStringLiteral("Nová stena"));
    EXPECT_EQ(menus.action("file.newWall")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(menus.action("file.newRoute")->text(), QStringLiteral("Nová cesta"));
    EXPECT_EQ(menus.action("file.newRoute")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    EXPECT_EQ(menus.action("view.fullScreen")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Meta+F")));
    // Services does not appear among the bar's titles above, so it is looked up by its key.
    EXPECT_EQ(menus.menu("app.services")->title(), QStringLiteral("Služby"));
}

TEST_F(MacMenusTest, titlesPushedBeforeTheFirstTurnAreNotReplacedByTheDefaults)
{
    // The engine runs the app inside the window's constructor, so the app's titles can arrive
    // before the turn that installs the first menu bar.
    MainAppWindow& w = window();
    // Applied directly and not through call(), which would run the event loop and let the first
    // menu bar be installed too early for this check.
    w.menus().apply({{QStringLiteral("file.title"), QStringLiteral("File")}});
    vrex::testing::drainEvents();
    EXPECT_EQ(w.menus().menu(QStringLiteral("file"))->title(), QStringLiteral("File"));
    EXPECT_EQ(w.menus().menu(QStringLiteral("edit"))->title(), QStringLiteral("Úpravy"));
}

TEST_F(MacMenusTest, itemsThatCarryIdsSendThemAndNoOthers)
{
    // Pairs an item's key with the id the app expects. The two can differ: edit.find sends
    // "search", and the five tabs count from 0, so view.profile sends "tab:4".
    const struct {
        const char* key;
        const char* id;
    } carrying[] = {
        {"app.updates", "checkUpdates"}, {"app.settings", "settings"}, {"file.newWall", "newWall"},
        {"file.newRoute", "newRoute"},   {"file.openLink", "openLink"}, {"edit.find", "search"},
        {"view.home", "tab:0"},          {"view.walls", "tab:1"},      {"view.training", "tab:2"},
        {"view.meetups", "tab:3"},       {"view.profile", "tab:4"},    {"view.refresh", "refresh"},
        {"view.back", "back"},           {"help.web", "helpWeb"},      {"help.report", "helpReport"},
    };
    MainAppWindow& w = shownWindow();
    QStringList expected;
    for (const auto& item : carrying) {
        QAction* action = w.menus().action(QString::fromLatin1(item.key));
        ASSERT_NE(action, nullptr) << item.key;
        action->trigger();
        expected << QString::fromLatin1(item.id);
    }
    // All 15 items are triggered before the wait, so the comparison also proves that the ids
    // arrive in the order they were chosen.
    ASSERT_TRUE(runUntil([&] { return fired.size() == expected.size(); }));
    EXPECT_EQ(fired, expected);

    // Standard commands stay with the host.
    for (const char* key : {"edit.copy", "edit.undo", "view.fullScreen", "window.zoom", "window.minimize",
                            "app.showAll", "window.front"}) {
        w.menus().action(QString::fromLatin1(key))->trigger();
    }
    // There is no arrival to wait for here, so the pending events are run to give a wrongly sent
    // id the chance to show up.
    vrex::testing::drainEvents();
    EXPECT_EQ(fired, expected);
}

TEST_F(MacMenusTest, shortcutsFromTheKeyboardReachTheApp)
{
    MainAppWindow& w = shownWindow();
    // The keys count from 1 and the tab ids from 0, so Ctrl+3 gives "tab:2".
    QTest::keyClick(&w, Qt::Key_3, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_BracketLeft, Qt::ControlModifier);
    ASSERT_TRUE(runUntil([&] { return fired.size() == 2; }));
    EXPECT_EQ(fired, (QStringList{"tab:2", "back"}));
}

TEST_F(MacMenusTest, fullScreenTogglesWithoutTellingTheApp)
{
    MainAppWindow& w = shownWindow();
    w.menus().action(QStringLiteral("view.fullScreen"))->trigger();
    EXPECT_TRUE(w.isFullScreen());
    w.menus().action(QStringLiteral("view.fullScreen"))->trigger();
    EXPECT_FALSE(w.isFullScreen());
    vrex::testing::drainEvents();
    EXPECT_TRUE(fired.isEmpty());
}

TEST_F(MacMenusTest, unknownKeyFallsBackToTheKeyItself)
{
    // No event loop turn is needed: title() answers before the first menu bar is installed.
    EXPECT_EQ(window().menus().title(QStringLiteral("no.such.key")), QStringLiteral("no.such.key"));
}

TEST_F(MacMenusTest, itemWithoutChannelSendsNothing)
{
    MainAppWindow& w = shownWindow();
    // The app's side is still listening, so an empty list means that the item sent nothing.
    w.menus().setChannel(nullptr);
    w.menus().action(QStringLiteral("file.newWall"))->trigger();
    vrex::testing::drainEvents();
    EXPECT_TRUE(fired.isEmpty());
}

TEST_F(MacMenusTest, copyGoesToTheFocusedEditor)
{
    MainAppWindow& w = shownWindow();
    // The window's view owns the editor, so it is deleted along with the window.
    auto* editor = new QLineEdit(QStringLiteral("grade 7A"), &w.viewController());
    editor->show();
    editor->setFocus();
    editor->selectAll();
    // Edit commands go to the widget with the focus, so it must have arrived before the first one
    // is triggered.
    ASSERT_TRUE(runUntil([&] { return editor->hasFocus(); }));
    // Cut and undo both change the text, which shows that the commands reached the editor: it goes
    // from "grade 7A" to empty and back.
    w.menus().action(QStringLiteral("edit.cut"))->trigger();
    EXPECT_EQ(editor->text(), QString());
    w.menus().action(QStringLiteral("edit.undo"))->trigger();
    EXPECT_EQ(editor->text(), QStringLiteral("grade 7A"));
}
