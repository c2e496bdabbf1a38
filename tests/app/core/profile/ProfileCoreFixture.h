#pragma once

// A window with the real router (a page and the edit profile page), the English catalogue, the
// theme in the asked mode, the app clock held still and the system's link launcher replaced by a
// recorder; the page's layout takes the widgets under test.
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/Router.h"
#include "platform/scopes/Haptics.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex::testing {

// Records the links handed to the system instead of opening them.
class ProfileLinkRecorder final : public LinkLauncher {
public:
    bool launch(const QUrl& url, Mode) override
    {
        links.append(url.toString());
        return true;
    }
    QStringList links;
};

class ProfileCoreTest : public ::testing::Test {
protected:
    explicit ProfileCoreTest(ThemeMode mode = ThemeMode::light)
    {
        LinkLauncher::install(&launcher);
        scopes::Haptics::setObserver([this](scopes::HapticKind kind) { haptics.push_back(kind); });
        // The widgets read no provider: an empty session.
        window_ = std::make_unique<RouterWindow>(
            providers::ProviderContainer::create({}), config(),
            RouterWindow::Options{.mode = mode, .size = QSize(480, 720), .guardTaps = false, .escapeGoesBack = false});
        window_->scope()->activateWindow();
        (void)QTest::qWaitForWindowActive(window_->scope());
    }
    ~ProfileCoreTest() override
    {
        scopes::Haptics::setObserver({});
        LinkLauncher::install(nullptr);
    }

    void setMode(ThemeMode mode) { window_->theme()->setMode(mode); }
    QWidget& page() const { return *window_->view()->findChild<QWidget*>(QStringLiteral("profileCorePage")); }
    QVBoxLayout& layout() const { return *static_cast<QVBoxLayout*>(page().layout()); }
    router::Router& router() { return window_->router(); }
    router::RouterView& view() { return *window_->view(); }
    QString location() const { return window_->router().location(); }
    const router::Note* shownNote() const
    {
        return router::noteMessenger() ? router::noteMessenger()->current() : nullptr;
    }
    // Delivers what is queued until the layouts have settled (a wrapped line may ask for more).
    static void settle()
    {
        for (int round = 0; round < 3; ++round) {
            drainEvents();
            QCoreApplication::processEvents();
        }
    }

    clock::ManualClock clock;
    clock::ScopedClock installedClock{clock};
    motion::ScopedDurationScale instant{0};
    ProfileLinkRecorder launcher;
    std::vector<scopes::HapticKind> haptics;

private:
    static router::RouterConfig config()
    {
        const auto pageNamed = [](const char* name) {
            return [name](const router::RouteState&) {
                auto* page = new QWidget;
                page->setObjectName(QString::fromLatin1(name));
                auto* layout = new QVBoxLayout(page);
                layout->setAlignment(Qt::AlignTop);
                return page;
            };
        };
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/");
        config.routes = {router::Route{.path = QStringLiteral("/"), .builder = pageNamed("profileCorePage")},
                         router::Route{.path = QStringLiteral("/profile/edit"), .builder = pageNamed("editProfilePage")}};
        return config;
    }

    std::unique_ptr<RouterWindow> window_;
};

}  // namespace vrex::testing
