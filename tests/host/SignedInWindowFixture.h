#pragma once

// The real window with the real application library and its embedded backend, on a fresh profile,
// and a new climber signed in through the app's own pages: what a person trying the app first sees.
// The test and the app share the areas' libraries, so the test may reach into the running app (its
// router, the database, the crash reporter) and open the app's own widgets in it.
#include "core/theme/ThemeMode.h"
#include "host/AppDelegate.h"
#include "host/MainAppWindow.h"
#include "platform/auth/Auth.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/providers/WidgetRef.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScriptedSignInBrowser.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace vrex::host::testing {

inline constexpr int kSignedInWaitMs = 30000;

class SignedInWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings_.isValid());
        ASSERT_TRUE(data_.isValid());
        ASSERT_TRUE(cache_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        qputenv("VREX_DATA_DIR", data_.path().toUtf8());
        qputenv("XDG_CACHE_HOME", cache_.path().toUtf8());
        // No tile server answers on the discard port.
        qputenv("VREX_TILE_URL", "http://127.0.0.1:9/{z}/{x}/{y}.png");
        AppDelegate::configure();
    }
    void TearDown() override
    {
        window_.reset();
        vrex::testing::drainEvents();
        qunsetenv("VREX_DATA_DIR");
        qunsetenv("VREX_TILE_URL");
        qunsetenv("XDG_CACHE_HOME");
    }

    void startWindow()
    {
        HostOptions options;
        options.engine.appLibraryPath = QStringLiteral(VREX_TEST_REAL_APP_LIBRARY);
        options.openUrl = [this](const QUrl& url) {
            browser.open(url);
            return true;
        };
        options.terminate = [] {};
        window_ = std::make_unique<MainAppWindow>(std::move(options));
        window_->resize(MainAppWindow::kFirstRunSize);
        window_->show();
    }

    // The first run up to the home page: onboarding skipped, the browser sign-in, the trust notice
    // and the welcome guide.
    void signInAsNewClimber()
    {
        startWindow();
        ASSERT_TRUE(waitFor(QStringLiteral("OnboardingScreen")));
        click(QStringLiteral("onboarding-skip"));
        click(QStringLiteral("googleButton"));
        ASSERT_TRUE(vrex::testing::runUntil([&] { return browser.finished; }, kSignedInWaitMs));
        click(QStringLiteral("trustAgree"));
        click(QStringLiteral("trustContinue"));
        click(QStringLiteral("welcomeContinue"));
        ASSERT_TRUE(waitFor(QStringLiteral("HomeScreen")));
        const std::optional<auth::User> user = auth::Auth::instance().currentUser();
        ASSERT_TRUE(user.has_value());
        uid = user->uid();
    }

    // Writes documents as the backend does (with the server's authority).
    static void serverWrites(std::vector<firestore::Write> writes)
    {
        auto engine =
            std::dynamic_pointer_cast<firestore::embedded::EmbeddedEngine>(firestore::Firestore::instance().engine());
        ASSERT_NE(engine, nullptr);
        engine->backend()->commit(writes, firestore::embedded::Auth::server());
    }

    QWidget& window() const { return *window_; }
    QList<QWidget*> shownAll(const QString& name) const
    {
        QList<QWidget*> shown;
        for (QWidget* widget : window_->findChildren<QWidget*>(name)) {
            if (widget->isVisible()) shown.append(widget);
        }
        return shown;
    }
    QWidget* shown(const QString& name) const
    {
        const QList<QWidget*> all = shownAll(name);
        return all.isEmpty() ? nullptr : all.first();
    }
    bool waitFor(const QString& name) const
    {
        return vrex::testing::runUntil([&] { return shown(name) != nullptr; }, kSignedInWaitMs);
    }
    // A click where the person would click: the middle of the widget.
    static void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->click();
        } else {
            QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        }
    }
    void click(const QString& name) const
    {
        ASSERT_TRUE(vrex::testing::runUntil([&] { return shown(name) && shown(name)->isEnabled(); }, kSignedInWaitMs))
            << name.toStdString();
        click(shown(name));
    }

    // Pictures of the window as it is now, in the light and then the dark mode, each once the
    // window stopped changing (kept as <name>-light.png and <name>-dark.png in VREX_PICTURES_DIR).
    void pictureInBothModes(const QString& name) const
    {
        QWidget* app = shown(QStringLiteral("vrexApp"));
        ASSERT_NE(app, nullptr);
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            providers::read(app, themeModeProvider.notifier())->setMode(mode);
            QImage last;
            QElapsedTimer since;
            since.start();
            vrex::testing::runUntil([&] {
                // Compared a good part of the theme's fade apart.
                if (since.elapsed() < 120) return false;
                since.restart();
                const QImage now = window_->grab().toImage();
                const bool settled = now == last;
                last = now;
                return settled;
            }, kSignedInWaitMs);
            vrex::testing::keepPicture(last, name + (mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
        }
        providers::read(app, themeModeProvider.notifier())->setMode(ThemeMode::light);
    }

    vrex::testing::ScriptedBrowser browser;
    QString uid;

private:
    QTemporaryDir settings_;
    QTemporaryDir data_;
    QTemporaryDir cache_;
    std::unique_ptr<MainAppWindow> window_;
};

}  // namespace vrex::host::testing
