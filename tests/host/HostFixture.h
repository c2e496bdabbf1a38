#pragma once

#include "host/AppDelegate.h"
#include "host/MainAppWindow.h"
#include "platform/channels/MethodChannel.h"
#include "platform/engine/EngineViewController.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QSettings>
#include <QUrl>

#include <gtest/gtest.h>

namespace vrex::host::testing {

// A real main window with no app library loaded; the test speaks for the app over vrex/mac.
class HostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
        AppDelegate::configure();
    }

    void TearDown() override
    {
        app_.reset();
        window_.reset();
    }

    HostOptions options()
    {
        HostOptions o;
        o.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return browserOpens;
        };
        o.terminate = [this] { ++terminations; };
        return o;
    }

    MainAppWindow& window(HostOptions o)
    {
        window_ = std::make_unique<MainAppWindow>(std::move(o));
        app_ = std::make_unique<channels::MethodChannel>(window_->viewController().engine().appMessenger(),
                                                         QStringLiteral("vrex/mac"));
        return *window_;
    }
    MainAppWindow& window()
    {
        if (!window_) return window(options());
        return *window_;
    }

    // The window goes, as when the program quits, with the calls it has not answered.
    void closeWindow()
    {
        app_.reset();
        window_.reset();
    }

    // The app's side of vrex/mac, for tests that want to see "menu" calls.
    channels::MethodChannel& appChannel() { return *app_; }

    // Calls the host and waits for the answer.
    channels::MethodResponse call(const QString& method, const channels::EncodableValue& argument = {})
    {
        window();
        bool arrived = false;
        channels::MethodResponse response;
        app_->invokeMethod(method, argument, [&](const channels::MethodResponse& r) {
            arrived = true;
            response = r;
        });
        EXPECT_TRUE(vrex::testing::runUntil([&] { return arrived; })) << method.toStdString();
        return response;
    }

    // Starts a call and returns a flag and slot that fill when it is answered.
    struct Pending {
        bool arrived = false;
        channels::MethodResponse response;
    };
    std::shared_ptr<Pending> start(const QString& method, const channels::EncodableValue& argument = {})
    {
        window();
        auto pending = std::make_shared<Pending>();
        app_->invokeMethod(method, argument, [pending](const channels::MethodResponse& r) {
            pending->arrived = true;
            pending->response = r;
        });
        return pending;
    }

    QList<QUrl> opened;
    bool browserOpens = true;
    int terminations = 0;

private:
    vrex::testing::TemporaryDir settingsDir_;
    std::unique_ptr<MainAppWindow> window_;
    std::unique_ptr<channels::MethodChannel> app_;
};

inline void expectError(const channels::MethodResponse& r, const char* code, const char* message)
{
    ASSERT_TRUE(r.isError()) << "expected error " << code;
    EXPECT_EQ(r.error().code, QString::fromUtf8(code));
    EXPECT_EQ(r.errorMessage(), QString::fromUtf8(message));
    EXPECT_TRUE(r.error().details.isNull());
}

}  // namespace vrex::host::testing
