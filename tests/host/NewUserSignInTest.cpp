// A new person on a fresh profile, in the real window with the real application library and its
// embedded backend: the first-run pages, the sign-in page, the browser (scripted) on the identity
// provider's page, back through the host's loopback listener, the trust notice, the welcome guide
// and the home page. Afterwards the account's documents are in the database.
#include "host/AppDelegate.h"
#include "host/MainAppWindow.h"
#include "platform/auth/Auth.h"
#include "platform/engine/EngineViewController.h"
#include "platform/firestore/Firestore.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScriptedSignInBrowser.h"
#include "tests/support/TemporaryFolders.h"

#include <QAbstractButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace vrex::host {
namespace {

using testing::runUntil;

class NewUserSignInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings_.isValid());
        ASSERT_TRUE(data_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        qputenv("VREX_DATA_DIR", data_.path().toUtf8());
        AppDelegate::configure();
    }
    void TearDown() override
    {
        window_.reset();
        testing::drainEvents();
        qunsetenv("VREX_DATA_DIR");
    }

    MainAppWindow& startWindow()
    {
        HostOptions options;
        options.engine.appLibraryPath = QStringLiteral(VREX_TEST_REAL_APP_LIBRARY);
        options.openUrl = [this](const QUrl& url) {
            opened.append(url);
            browser.open(url);
            return true;
        };
        options.terminate = [] {};
        window_ = std::make_unique<MainAppWindow>(std::move(options));
        window_->resize(MainAppWindow::kFirstRunSize);
        window_->show();
        return *window_;
    }

    // The visible widget of that name in the window, or nullptr.
    QWidget* shown(const QString& name) const
    {
        for (QWidget* widget : window_->findChildren<QWidget*>(name)) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }

    bool waitFor(const QString& name) const
    {
        return runUntil([&] { return shown(name) != nullptr; }, 30000);
    }

    // Waits until the widget shows and takes input, then clicks it.
    void click(const QString& name) const
    {
        ASSERT_TRUE(runUntil([&] { return shown(name) && shown(name)->isEnabled(); }, 30000)) << name.toStdString();
        QWidget* widget = shown(name);
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->click();
        } else {
            QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        }
    }

    vrex::testing::TemporaryDir settings_;
    vrex::testing::TemporaryDir data_;
    std::unique_ptr<MainAppWindow> window_;
    testing::ScriptedBrowser browser;
    QList<QUrl> opened;
};

TEST_F(NewUserSignInTest, passesOnboardingSignsInThroughTheBrowserAndReachesHome)
{
    startWindow();
    ASSERT_TRUE(waitFor(QStringLiteral("OnboardingScreen")));
    click(QStringLiteral("onboarding-skip"));

    ASSERT_TRUE(waitFor(QStringLiteral("googleButton")));
    click(QStringLiteral("googleButton"));
    // The browser goes through the provider's page and lands on the host's listener.
    ASSERT_TRUE(runUntil([&] { return browser.finished; }, 30000));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(browser.landingStatus, 200);
    EXPECT_TRUE(browser.redirect.toString().startsWith(QStringLiteral("http://127.0.0.1:")));

    // Signed in: the trust notice first (its account check ends with nothing dismissed).
    ASSERT_TRUE(waitFor(QStringLiteral("trustAgree")));
    click(QStringLiteral("trustAgree"));
    click(QStringLiteral("trustContinue"));

    ASSERT_TRUE(waitFor(QStringLiteral("welcomeContinue")));
    click(QStringLiteral("welcomeContinue"));

    ASSERT_TRUE(waitFor(QStringLiteral("HomeScreen")));
    EXPECT_EQ(shown(QStringLiteral("LoginScreen")), nullptr);

    // The account and its documents, as the sign-in left them (the app's own clients, loaded in
    // this process).
    ASSERT_TRUE(auth::Auth::hasInstance());
    const std::optional<auth::User> user = auth::Auth::instance().currentUser();
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->email(), std::optional<QString>(browser.email));
    const firestore::Firestore db = firestore::Firestore::instance();
    const auto profile = testing::awaitTask(db.doc(QStringLiteral("users/") + user->uid()).get());
    ASSERT_TRUE(profile.exists());
    EXPECT_EQ(profile.get(QStringLiteral("displayName")), firestore::Value(browser.name));
    EXPECT_TRUE(testing::awaitTask(db.doc(QStringLiteral("userCounters/") + user->uid()).get()).exists());
}

}  // namespace
}  // namespace vrex::host
