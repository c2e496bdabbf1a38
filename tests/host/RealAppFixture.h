#pragma once

// The real window with the real application library and its embedded backend, on a fresh profile,
// for tests that follow a person through the running app. The device's clock may be a ManualClock
// that moves on while the test waits, as time passes for a person in front of the window.
#include "host/AppDelegate.h"
#include "host/MainAppWindow.h"
#include "platform/auth/Auth.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScriptedSignInBrowser.h"
#include "tests/support/TemporaryFolders.h"

#include <QAbstractButton>
#include <QRect>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace vrex::host::testing {

// How long a test waits for the running app before it gives up.
inline constexpr int kRealAppWaitMs = vrex::testing::kConditionWaitMs;

class RealAppFixture : public ::testing::Test {
protected:
    static constexpr int kWaitMs = kRealAppWaitMs;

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
        if (deviceClock_) clock::Clock::install(nullptr);
        qunsetenv("VREX_DATA_DIR");
        qunsetenv("VREX_TILE_URL");
        qunsetenv("XDG_CACHE_HOME");
    }

    // The device's clock, installed for the whole process before the window starts; it moves on by
    // a few milliseconds at every turn the test waits for.
    void useDeviceClock(clock::ManualClock& device)
    {
        deviceClock_ = &device;
        clock::Clock::install(&device);
    }
    // Other manual clocks that move on together with the device's (a server's own clock).
    void moveTogether(clock::ManualClock& other) { movingWith_.push_back(&other); }

    MainAppWindow& startWindow(HostOptions options = {})
    {
        options.engine.appLibraryPath = QStringLiteral(VREX_TEST_REAL_APP_LIBRARY);
        options.openUrl = [this](const QUrl& url) {
            opened.append(url);
            browser.open(url);
            return true;
        };
        if (!options.terminate) options.terminate = [this] { ++terminations; };
        window_ = std::make_unique<MainAppWindow>(std::move(options));
        window_->resize(MainAppWindow::kFirstRunSize);
        window_->show();
        return *window_;
    }
    MainAppWindow& window() const { return *window_; }
    // Closes the window as the program's end would, so that another may start in this process.
    void closeWindow()
    {
        window_.reset();
        vrex::testing::drainEvents();
    }

    // Runs the event loop until the condition holds; the manual clocks move on meanwhile.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kWaitMs)
    {
        return vrex::testing::runUntil([&] {
            if (deviceClock_) deviceClock_->advance(std::chrono::milliseconds(20));
            for (clock::ManualClock* other : movingWith_) other->advance(std::chrono::milliseconds(20));
            return condition();
        }, timeoutMs);
    }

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
    bool waitFor(const QString& name) { return waitUntil([&] { return shown(name) != nullptr; }); }
    // Whether the place `place` reads (a control's rectangle in the window, empty while there is
    // none) has settled: not empty, and the same once everything already queued is delivered (the
    // layout passes a change posts, a photo's size arriving). A person clicks what stopped moving;
    // a click computed from a layout still under way lands elsewhere.
    static bool settled(const std::function<QRect()>& place)
    {
        const QRect before = place();
        if (before.isEmpty()) return false;
        vrex::testing::drainEvents();
        return place() == before;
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
    void click(const QString& name)
    {
        ASSERT_TRUE(waitUntil([&] { return shown(name) && shown(name)->isEnabled(); })) << name.toStdString();
        click(shown(name));
    }
    // Taps the control until the page shows: taps right after another are held back a moment
    // (against double taps), and a person taps again.
    bool tapUntilShown(const QString& control, const QString& page)
    {
        return waitUntil([&] {
            if (shown(page)) return true;
            if (QWidget* target = shown(control)) click(target);
            return false;
        });
    }

    // A new person through onboarding, the browser sign-in, the trust notice and the welcome guide,
    // to the home page.
    void signInAsNewPerson()
    {
        ASSERT_TRUE(waitFor(QStringLiteral("OnboardingScreen")));
        click(QStringLiteral("onboarding-skip"));
        click(QStringLiteral("googleButton"));
        ASSERT_TRUE(waitUntil([&] { return browser.finished; }))
            << "pages opened " << opened.size() << ", the page answered " << browser.pageStatus << ", the form "
            << browser.formStatus << ", the landing " << browser.landingStatus;
        click(QStringLiteral("trustAgree"));
        click(QStringLiteral("trustContinue"));
        click(QStringLiteral("welcomeContinue"));
        ASSERT_TRUE(waitFor(QStringLiteral("HomeScreen")));
        const std::optional<auth::User> user = auth::Auth::instance().currentUser();
        ASSERT_TRUE(user.has_value());
        uid = user->uid();
    }

    // The app's database client and its server.
    static std::shared_ptr<firestore::embedded::EmbeddedEngine> engine()
    {
        return std::dynamic_pointer_cast<firestore::embedded::EmbeddedEngine>(firestore::Firestore::instance().engine());
    }
    static firestore::embedded::EmbeddedBackend& server() { return *engine()->backend(); }
    // A document as the server holds it; also read from inside the app's work (a quit's last step).
    static std::optional<firestore::ValueMap> stored(const QString& path)
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        const auto document = server().document(path);
        return document ? std::optional<firestore::ValueMap>(*document->data) : std::nullopt;
    }
    // Written by the backend itself, past every rule.
    static void seed(const QString& path, const firestore::ValueMap& data)
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        server().commit({firestore::Write::set(path, data)}, firestore::embedded::Auth::server());
    }

    vrex::testing::ScriptedBrowser browser;
    QList<QUrl> opened;
    int terminations = 0;
    QString uid;

private:
    vrex::testing::TemporaryDir settings_;
    vrex::testing::TemporaryDir data_;
    vrex::testing::TemporaryDir cache_;
    std::unique_ptr<MainAppWindow> window_;
    clock::ManualClock* deviceClock_ = nullptr;
    std::vector<clock::ManualClock*> movingWith_;
};

}  // namespace vrex::host::testing
