/*
 * Checks what the host's window has in place once it is built: its size and position, the saved
 * frame, the plugins and the channels. The frame tests play two runs of the program in one test:
 * they move and close a window, call TearDown by hand and ask for a window again, which must come
 * up from what the first one saved. The test framework calls TearDown once more at the end, so it
 * has to bear running twice.
 */
#include "host/GeneratedPluginRegistrant.h"
#include "tests/host/HostFixture.h"

#include <QGuiApplication>
#include <QScreen>

using namespace vrex::host;
using namespace vrex::host::testing;

using WindowTest = HostFixture;

TEST_F(WindowTest, firstRunOpens1240By800CentredWithTitleAndMinimum)
{
    MainAppWindow& w = window();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Vrex"));
    EXPECT_EQ(w.minimumSize(), QSize(980, 640));
    EXPECT_EQ(w.size(), QSize(1240, 800));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres are whole pixels, so rounding may put them slightly apart; a distance of 2 over both
    // axes is let through.
    EXPECT_LE((w.geometry().center() - screen.center()).manhattanLength(), 2);
}

TEST_F(WindowTest, cannotBeMadeSmallerThanTheMinimum)
{
    MainAppWindow& w = window();
    // Both sides are below the minimum, so both are raised to it.
    w.resize(500, 300);
    EXPECT_EQ(w.size(), QSize(980, 640));
}

TEST_F(WindowTest, frameIsRestoredAtTheNextStart)
{
    {
        MainAppWindow& w = window();
        w.show();
        w.setGeometry(QRect(40, 60, 1300, 860));
        // Lets the move and resize events arrive before the window is closed.
        vrex::testing::drainEvents();
        w.close();
    }
    TearDown();
    MainAppWindow& again = window();
    EXPECT_EQ(again.geometry(), QRect(40, 60, 1300, 860));
}

TEST_F(WindowTest, aFramePartlyOffTheScreenComesBackWhollyOnIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The numbers expected further down are worked out for this screen size, so any other one
    // stops the test here.
    ASSERT_EQ(screen, QRect(0, 0, 1920, 1080)) << "the test screen";
    {
        MainAppWindow& w = window();
        w.show();
        // Left there on a larger desktop, then the program was killed.
        w.setGeometry(QRect(1000, 500, 1300, 860));
        vrex::testing::drainEvents();
        // Makes sure the frame really hangs over: 1000 + 1300 = 2300 is past 1920, and 500 + 860 =
        // 1360 is past 1080. Had the platform pulled it back, the rest would prove nothing.
        ASSERT_EQ(w.geometry(), QRect(1000, 500, 1300, 860));
        w.close();
    }
    TearDown();
    MainAppWindow& again = window();
    // The right and bottom edges come to rest on the screen's own: 1920 - 1300 = 620 and 1080 -
    // 860 = 220.
    EXPECT_EQ(again.geometry(), QRect(620, 220, 1300, 860)) << "its size kept, moved the least way";
    EXPECT_TRUE(screen.contains(again.geometry()));
}

TEST_F(WindowTest, pluginsAreRegisteredInTheirFixedOrder)
{
    const QStringList expected{
        "audio_playback", "document_database", "device_info", "file_dialogs", "authentication",
        "backend_app", "push_messaging", "file_storage", "image_saver", "google_sign_in",
        "code_scanner", "package_info", "preferences", "sqlite", "url_launcher", "keep_awake"};
    // Lists are equal only with the same entries in the same order, so a plugin added, dropped or
    // moved in the host has to be changed here as well.
    EXPECT_EQ(window().viewController().registeredPlugins(), expected);
}

TEST_F(WindowTest, hostChannelAnswersTheFirstMessageSentAfterStartUp)
{
    // The window is complete when its constructor returns: a call sent at once is answered.
    const auto r = call(QStringLiteral("bundlePath"));
    EXPECT_TRUE(r.isSuccess());
    EXPECT_EQ(r.value(), vrex::channels::EncodableValue(QCoreApplication::applicationDirPath()));
}

TEST_F(WindowTest, appLibraryRunsInsideTheWindow)
{
    HostOptions o = options();
    // The path is a text literal set by the build.
    o.engine.appLibraryPath = QStringLiteral(VREX_TEST_APP_LIBRARY);
    MainAppWindow& w = window(std::move(o));
    EXPECT_TRUE(w.viewController().engine().isAppRunning());
    // A running library is not enough: its root widget must also hang somewhere below the window.
    EXPECT_NE(w.findChild<QWidget*>(QStringLiteral("appRoot")), nullptr);
}

TEST_F(WindowTest, holdDetectionChannelAnswersFromTheStart)
{
    // The window comes first because the channel is built on its engine's messenger.
    window();
    vrex::channels::MethodChannel holdDetect(window().viewController().engine().appMessenger(),
                                             QStringLiteral("com.vrex.sk/holddetect"));
    bool arrived = false;
    vrex::channels::MethodResponse response;
    // Sending no arguments is enough: the handler's own bad_args answer shows that it is
    // registered, and no model is needed for that.
    holdDetect.invokeMethod(QStringLiteral("detect"), {}, [&](const vrex::channels::MethodResponse& r) {
        arrived = true;
        response = r;
    });
    ASSERT_TRUE(vrex::testing::runUntil([&] { return arrived; }));
    expectError(response, "bad_args", "modelPath, input, width and height are required");
}
