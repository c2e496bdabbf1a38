/*
 * Starts an engine view on a real shared library and checks what the host can observe: the app's
 * widgets, its answers over a method channel, and the error text when loading fails. Library paths
 * come from build-time macros. Channel calls are answered through the event loop, so a test has to
 * run the loop before it looks at the effect.
 */
#include "platform/channels/MethodChannel.h"
#include "platform/engine/EngineViewController.h"
#include "tests/support/EventLoop.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace vrex::engine;
using vrex::testing::runUntil;

TEST(Engine, runsTheAppLibraryInsideItsView)
{
    EngineViewController view(EngineOptions{QStringLiteral(VREX_TEST_APP_LIBRARY), {}});
    EXPECT_TRUE(view.engine().isAppRunning()) << view.engine().errorText().toStdString();
    EXPECT_TRUE(view.startFailureText().isEmpty());
    EXPECT_NE(view.findChild<QWidget*>(QStringLiteral("appRoot")), nullptr);
}

TEST(Engine, appReceivesMenuCommandsFromTheHost)
{
    EngineViewController view(EngineOptions{QStringLiteral(VREX_TEST_APP_LIBRARY), {}});
    vrex::channels::MethodChannel channel(view.messenger(), QStringLiteral("vrex/mac"));
    // Set by the reply callback, which captures it by reference, so it has to outlive the wait
    // below.
    bool answered = false;
    channel.invokeMethod(QStringLiteral("menu"), "tab:2",
                         [&](const vrex::channels::MethodResponse&) { answered = true; });
    // Stops the test if no reply comes, since the label is meaningful once the app has handled the
    // command.
    ASSERT_TRUE(runUntil([&] { return answered; }));
    auto* last = view.findChild<QLabel*>(QStringLiteral("lastMenuCommand"));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->text().contains(QStringLiteral("tab:2"))) << last->text().toStdString();
}

TEST(Engine, missingLibraryIsShownNotABlankView)
{
    // Constructing the view does not throw for a path that cannot be loaded. The failure is kept
    // as text that names the path.
    EngineViewController view(EngineOptions{QStringLiteral("/nonexistent/libApp.so"), {}});
    EXPECT_FALSE(view.engine().isAppRunning());
    EXPECT_TRUE(view.startFailureText().contains(QStringLiteral("/nonexistent/libApp.so")));
}

TEST(Engine, libraryWithoutEntryPointIsRefused)
{
    // Any shared library without the entry symbols will do: the channels library itself.
    EngineViewController view(EngineOptions{QStringLiteral(VREX_TEST_CHANNELS_LIBRARY), {}});
    EXPECT_FALSE(view.engine().isAppRunning());
    EXPECT_TRUE(view.engine().errorText().contains(QStringLiteral("no entry point")));
}

TEST(Engine, pluginRegistryRemembersOrder)
{
    // No library is named here, as registering plugins does not depend on one.
    EngineViewController view(EngineOptions{});
    view.registrarForPlugin(QStringLiteral("a"));
    const auto registrar = view.registrarForPlugin(QStringLiteral("b"));
    EXPECT_EQ(registrar.pluginName(), QStringLiteral("b"));
    EXPECT_EQ(view.registeredPlugins(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}
