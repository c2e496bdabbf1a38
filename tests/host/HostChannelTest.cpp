/*
 * Speaks to the host as the app does, over the vrex/mac channel, and checks both the answer and
 * what it did to a real main window. The fixture's call() creates the window and channel on first
 * use, sends the method and runs the event loop until the answer is in, so the checks after it see
 * the result. Within a test the window stays the same and its state carries from one call to the
 * next; the next test starts with a new fixture.
 */
#include "host/MacMenus.h"
#include "tests/host/HostFixture.h"

#include <QMenu>

using namespace vrex::host;
using namespace vrex::host::testing;
using vrex::channels::EncodableList;
using vrex::channels::EncodableMap;
using vrex::channels::EncodableValue;

using HostChannelTest = HostFixture;

TEST_F(HostChannelTest, unknownOrMiscasedMethodsAreNotImplemented)
{
    // "menu" travels the other way, from host to app, so the host does not answer it. The first
    // two names differ from handled ones in letter case alone.
    for (const char* method : {"StartDrag", "bundlepath", "menu", "openFile", ""}) {
        EXPECT_TRUE(call(QString::fromLatin1(method)).isNotImplemented()) << method;
    }
}

TEST_F(HostChannelTest, startDragWithoutAPressIsHarmless)
{
    window().show();
    // With no mouse press there is nothing to drag, and the call still answers success with null,
    // not an error.
    const auto r = call(QStringLiteral("startDrag"), "anything");
    EXPECT_TRUE(r.isSuccess());
    EXPECT_TRUE(r.value().isNull());
}

TEST_F(HostChannelTest, toggleZoomMaximisesAndRestores)
{
    MainAppWindow& w = window();
    w.show();
    EXPECT_TRUE(call(QStringLiteral("toggleZoom")).value().isNull());
    EXPECT_TRUE(w.isMaximized());
    call(QStringLiteral("toggleZoom"));
    EXPECT_FALSE(w.isMaximized());
}

TEST_F(HostChannelTest, setAppearanceRecognisesOnlyExactLightAndDark)
{
    const struct {
        EncodableValue argument;
        Appearance expected;
    } cases[] = {
        {"light", Appearance::Light},
        {"dark", Appearance::Dark},
        {"Dark", Appearance::System},
        {"", Appearance::System},
        {EncodableValue(), Appearance::System},
        {3, Appearance::System},
        {EncodableList{"dark"}, Appearance::System},
    };
    for (const auto& c : cases) {
        // Start from a look of our own so that "follow the desktop" is visible as a change.
        window().setAppearance(Appearance::Light);
        // The starting look must differ from the expected one, or a call that did nothing would
        // pass. The "light" case therefore starts from Dark, while "dark" and the System cases
        // start from Light.
        if (c.expected == Appearance::Light) window().setAppearance(Appearance::Dark);
        const auto r = call(QStringLiteral("setAppearance"), c.argument);
        EXPECT_TRUE(r.isSuccess());
        EXPECT_EQ(window().appearance(), c.expected) << describe(c.argument).toStdString();
    }
}

TEST_F(HostChannelTest, darkAppearanceDarkensTheWindowAndSystemRestoresIt)
{
    MainAppWindow& w = window();
    const QColor systemWindow = w.palette().color(QPalette::Window);
    call(QStringLiteral("setAppearance"), "dark");
    // Lightness runs from 0 to 255, so below 60 is under a quarter of the range.
    EXPECT_LT(w.palette().color(QPalette::Window).lightness(), 60);
    // Without an argument the call sends a null value, which selects System.
    call(QStringLiteral("setAppearance"));
    EXPECT_EQ(w.palette().color(QPalette::Window), systemWindow);
}

TEST_F(HostChannelTest, setBadgeShowsAndRemovesTheLabel)
{
    MainAppWindow& w = window();
    EXPECT_TRUE(call(QStringLiteral("setBadge"), "3").isSuccess());
    EXPECT_EQ(w.badge(), QStringLiteral("3"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Vrex (3)"));
    call(QStringLiteral("setBadge"), EncodableValue());
    EXPECT_FALSE(w.badge().has_value());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Vrex"));
    // A label is put back first, so that its removal by the number 7 can be seen.
    call(QStringLiteral("setBadge"), "new");
    call(QStringLiteral("setBadge"), 7);  // not a text: removes the label
    EXPECT_FALSE(w.badge().has_value());
}

TEST_F(HostChannelTest, setMenusRebuildsWithPushedTitlesAndDefaultsForTheRest)
{
    MainAppWindow& w = window();
    // The first menu bar is installed in a later turn of the event loop, so the menus can be
    // looked up only after this.
    vrex::testing::drainEvents();
    EXPECT_EQ(w.menus().menu(QStringLiteral("file"))->title(), QStringLiteral("Súbor"));

    EXPECT_TRUE(call(QStringLiteral("setMenus"), EncodableMap{{"file.title", "File"}, {"edit.find", "Find"}}).isSuccess());
    EXPECT_EQ(w.menus().menu(QStringLiteral("file"))->title(), QStringLiteral("File"));
    EXPECT_EQ(w.menus().menu(QStringLiteral("edit"))->title(), QStringLiteral("Úpravy"));
    EXPECT_EQ(w.menus().action(QStringLiteral("edit.find"))->text(), QStringLiteral("Find"));

    // A later map without edit.find brings the default back; an empty title stays empty.
    call(QStringLiteral("setMenus"), EncodableMap{{"file.title", ""}});
    // Each map replaces the one before it and is not merged into it.
    EXPECT_EQ(w.menus().action(QStringLiteral("edit.find"))->text(), QStringLiteral("Hľadať"));
    EXPECT_EQ(w.menus().menu(QStringLiteral("file"))->title(), QString());
}

TEST_F(HostChannelTest, setMenusWithAnythingButATextMapChangesNothing)
{
    MainAppWindow& w = window();
    call(QStringLiteral("setMenus"), EncodableMap{{"file.title", "File"}});
    // The first map pairs a good title with a number: it is refused as a whole, so "X" must not
    // appear. The second has a number as its key.
    for (const EncodableValue& bad : {EncodableValue(EncodableMap{{"file.title", "X"}, {"edit.title", 5}}),
                                      EncodableValue(EncodableMap{{1, "X"}}), EncodableValue("file.title"),
                                      EncodableValue()}) {
        const auto r = call(QStringLiteral("setMenus"), bad);
        EXPECT_TRUE(r.isSuccess());
        EXPECT_TRUE(r.value().isNull());
        EXPECT_EQ(w.menus().menu(QStringLiteral("file"))->title(), QStringLiteral("File"));
    }
}

TEST_F(HostChannelTest, bundlePathIsTheInstallFolderNotTheProgram)
{
    const auto r = call(QStringLiteral("bundlePath"));
    EXPECT_EQ(r.value(), EncodableValue(QCoreApplication::applicationDirPath()));
    // The file path also carries the program's own name, which the folder path leaves out.
    EXPECT_NE(r.value(), EncodableValue(QCoreApplication::applicationFilePath()));
}

TEST_F(HostChannelTest, quitAnswersAndEndsTheProgram)
{
    const auto r = call(QStringLiteral("quit"));
    EXPECT_TRUE(r.isSuccess());
    // The fixture's terminate hook counts instead of quitting, so the test process lives on to
    // check the answer.
    EXPECT_EQ(terminations, 1);
}
