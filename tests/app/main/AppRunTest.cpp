// The real application library, loaded by the engine as the host loads it, run offscreen against
// an embedded backend in a temporary data folder.
#include "core/session/AppRecovery.h"
#include "core/session/SessionCover.h"
#include "core/session/SessionRoot.h"
#include "core/widgets/StyledText.h"
#include "platform/engine/EngineViewController.h"
#include "platform/preferences/PreferencesStore.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QImage>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using engine::EngineOptions;
using engine::EngineViewController;
using testing::runUntil;

class AppRunTest : public ::testing::Test {
protected:
    AppRunTest() { qputenv("VREX_DATA_DIR", data.path().toUtf8()); }
    ~AppRunTest() override { qunsetenv("VREX_DATA_DIR"); }

    void storeThemeMode(const QString& mode)
    {
        auto store = preferences::PreferencesStore::open(QDir(data.path()).filePath("preferences.json"));
        testing::awaitTask(store->setString("vrex_theme_mode", mode));
    }

    static QWidget* visible(QWidget& root, const QString& name)
    {
        for (auto* widget : root.findChildren<QWidget*>(name)) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }

    // Runs the app until the signed-out person lands on onboarding; answers a picture of it.
    QImage runToOnboarding()
    {
        EngineViewController view(EngineOptions{QStringLiteral(VREX_TEST_APP_LIBRARY), {}});
        view.resize(1240, 800);
        view.show();
        EXPECT_TRUE(view.engine().isAppRunning()) << view.engine().errorText().toStdString();
        EXPECT_TRUE(runUntil([&] { return visible(view, "OnboardingScreen") != nullptr; }, 30000));
        EXPECT_EQ(visible(view, "startupFailure"), nullptr);
        testing::drainEvents();
        paletteWindow = QGuiApplication::palette().color(QPalette::Window);
        QImage picture = view.grab().toImage();
        if (const QString dir = qEnvironmentVariable("VREX_PICTURES_DIR"); !dir.isEmpty()) {
            picture.save(QDir(dir).filePath(QStringLiteral("app-onboarding-%1.png")
                                                .arg(qEnvironmentVariable("VREX_THEME_SHOT", "light"))));
        }
        return picture;
    }

    static int brightnessAt(const QImage& picture, QPoint point)
    {
        const QColor colour = picture.pixelColor(point);
        return (colour.red() + colour.green() + colour.blue()) / 3;
    }

    vrex::testing::TemporaryDir data;
    // The window colour of the application's palette while the picture was taken.
    QColor paletteWindow;
};

TEST_F(AppRunTest, ASignedOutPersonIsSentToOnboardingInTheLightTheme)
{
    const QImage picture = runToOnboarding();
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(brightnessAt(picture, QPoint(5, picture.height() - 5)), 200);
    // The backend made its folders and the store its file in the data folder.
    EXPECT_TRUE(QDir(data.path()).exists(QStringLiteral("database")));
}

TEST_F(AppRunTest, TheSavedDarkThemeIsInstalledFromTheStartWhileOnboardingStaysLight)
{
    storeThemeMode(QStringLiteral("dark"));
    qputenv("VREX_THEME_SHOT", "dark");
    const QImage picture = runToOnboarding();
    qunsetenv("VREX_THEME_SHOT");
    ASSERT_FALSE(picture.isNull());
    EXPECT_LT(paletteWindow.lightness(), 60);
    EXPECT_GT(brightnessAt(picture, QPoint(5, picture.height() - 5)), 200);
}

TEST_F(AppRunTest, ARestartBuildsANewSessionUnderTheCoverAndKeepsThePresenceBridge)
{
    EngineViewController view(EngineOptions{QStringLiteral(VREX_TEST_APP_LIBRARY), {}});
    view.resize(1240, 800);
    view.show();
    ASSERT_TRUE(runUntil([&] { return visible(view, "OnboardingScreen") != nullptr; }, 30000));
    auto* root = static_cast<SessionRoot*>(view.findChild<QWidget*>(QStringLiteral("sessionRoot")));
    ASSERT_NE(root, nullptr);
    QWidget* firstApp = root->app();
    auto* bridge = root->presenceBridge();
    ASSERT_NE(bridge, nullptr);

    AppRecovery::restart();
    EXPECT_EQ(root->generation(), 1);
    EXPECT_NE(root->app(), firstApp);
    EXPECT_EQ(root->presenceBridge(), bridge);
    EXPECT_TRUE(root->cover().takesInput());
    // The new session finds its way to onboarding again, and the cover goes.
    EXPECT_TRUE(runUntil([&] { return visible(view, "OnboardingScreen") != nullptr && root->cover().opacity() == 0; },
                         30000));
}

TEST_F(AppRunTest, ADataFolderThatCannotBeOpenedShowsWhyInsteadOfABlankWindow)
{
    const QString blocked = QDir(data.path()).filePath(QStringLiteral("not-a-folder"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("VREX_DATA_DIR", blocked.toUtf8());

    EngineViewController view(EngineOptions{QStringLiteral(VREX_TEST_APP_LIBRARY), {}});
    view.show();
    ASSERT_TRUE(runUntil([&] { return visible(view, "startupFailure") != nullptr; }, 10000));
    auto* reason = view.findChild<QWidget*>(QStringLiteral("startupFailureReason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(visible(view, "OnboardingScreen"), nullptr);
}

// The database opens on its own thread while the first page is built; when it cannot be opened, the
// reason takes the page's place, as a failure found before any page does.
TEST_F(AppRunTest, ADatabaseFileThatCannotBeOpenedShowsWhyInsteadOfTheFirstPage)
{
    // A folder where the database file should be: SQLite cannot open it.
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("database/documents.sqlite")));

    EngineViewController view(EngineOptions{QStringLiteral(VREX_TEST_APP_LIBRARY), {}});
    view.show();
    ASSERT_TRUE(runUntil([&] { return visible(view, "startupFailure") != nullptr; }, 10000));
    auto* reason = view.findChild<StyledText*>(QStringLiteral("startupFailureReason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->text().startsWith(QStringLiteral("The data service could not start: cannot open the document database")))
        << reason->text().toStdString();
    testing::drainEvents();
    EXPECT_EQ(visible(view, "OnboardingScreen"), nullptr);
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("sessionRoot")), nullptr);
}

// A server named in the environment or in the preferences is used instead of the embedded backend;
// one that cannot be reached safely is refused with the reason, one that cannot be reached at all
// does not stop the start.
TEST_F(AppRunTest, AServerAddressThatWouldTravelInTheClearShowsWhyInsteadOfTheFirstPage)
{
    const struct {
        const char* environment;
        const char* preference;
        const char* named;
    } cases[] = {
        {"http://vrex.example.org:8080", nullptr, "vrex.example.org"},
        {nullptr, "ws://10.1.2.3:8443", "10.1.2.3"},
    };
    for (const auto& c : cases) {
        vrex::testing::TemporaryDir folder;
        qputenv("VREX_DATA_DIR", folder.path().toUtf8());
        if (c.environment) qputenv("VREX_BACKEND_URL", c.environment);
        if (c.preference) {
            auto store = preferences::PreferencesStore::open(QDir(folder.path()).filePath("preferences.json"));
            testing::awaitTask(store->setString("backendUrl", QString::fromLatin1(c.preference)));
        }
        {
            EngineViewController view(EngineOptions{QStringLiteral(VREX_TEST_APP_LIBRARY), {}});
            view.show();
            ASSERT_TRUE(runUntil([&] { return visible(view, "startupFailure") != nullptr; }, 10000)) << c.named;
            auto* reason = view.findChild<StyledText*>(QStringLiteral("startupFailureReason"));
            ASSERT_NE(reason, nullptr);
            // The catalogue's text in the desktop's language names the address and the safe schemes.
            EXPECT_TRUE(reason->text().contains(QLatin1String(c.named))) << reason->text().toStdString();
            EXPECT_TRUE(reason->text().contains(QLatin1String("wss://"))) << reason->text().toStdString();
            EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("sessionRoot")), nullptr);
            if (const QString dir = qEnvironmentVariable("VREX_PICTURES_DIR"); !dir.isEmpty()) {
                view.resize(1240, 800);
                testing::drainEvents();
                view.grab().toImage().save(
                    QDir(dir).filePath(QStringLiteral("app-startup-insecure-server-%1.png").arg(QLatin1String(c.named))));
            }
        }
        qunsetenv("VREX_BACKEND_URL");
        // Nothing of the embedded backend was opened.
        EXPECT_FALSE(QDir(folder.path()).exists(QStringLiteral("database/documents.sqlite")));
    }
    qputenv("VREX_DATA_DIR", data.path().toUtf8());
}

TEST_F(AppRunTest, AServerOutOfReachStillLetsTheAppStartSignedOut)
{
    // A loopback port nobody listens on.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    qputenv("VREX_BACKEND_URL", QByteArrayLiteral("ws://127.0.0.1:") + QByteArray::number(closedPort));
    const QImage picture = runToOnboarding();
    qunsetenv("VREX_BACKEND_URL");
    EXPECT_FALSE(picture.isNull());
    EXPECT_FALSE(QDir(data.path()).exists(QStringLiteral("database/documents.sqlite")));
}

}  // namespace
}  // namespace vrex
