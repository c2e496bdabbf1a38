#pragma once

// One session's application as the root application object lays it out — the route table on the
// real router, its pages inside the desktop frame, the theme and a language placed above — talking
// over vrex/mac to the host's real main window (no app library loaded in it), whose answers are
// recorded on their way. Time comes from a manual clock.
#include "app/l10n/Locale.h"
#include "core/localization/Localization.h"
#include "core/platform/mac/MacNative.h"
#include "core/platform/mac/frame/MacFrame.h"
#include "core/platform/mac/frame/MacSidebar.h"
#include "core/navigation/ShellNav.h"
#include "core/router/AppRouter.h"
#include "core/router/AppRoutes.h"
#include "core/widgets/TapGuard.h"
#include "host/AppDelegate.h"
#include "host/HostChannel.h"
#include "host/MacMenus.h"
#include "host/MainAppWindow.h"
#include "platform/clock/Clock.h"
#include "platform/engine/EngineViewController.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/router/Router.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/TemporaryFolders.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QSettings>
#include <QUrl>

#include <memory>
#include <vector>

namespace vrex::testing {

// Where the desktop's browser and mail program would have been asked to open an address.
class ExternalOpener : public QObject {
    Q_OBJECT
public:
    ExternalOpener()
    {
        for (const char* scheme : {"https", "http", "mailto"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    ~ExternalOpener() override
    {
        for (const char* scheme : {"https", "http", "mailto"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

struct FrameOptions {
    QString location = QStringLiteral("/home");
    l10n::Locale locale{u"en"};
    // What the preferences store holds under "vrex_theme_mode" (nothing when empty).
    QString storedMode;
    QSize size{1240, 800};
    std::vector<providers::Override> overrides;
};

class FrameSession {
public:
    explicit FrameSession(FrameOptions options = {})
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        host::AppDelegate::configure();
        TapGuard::reset();

        host::HostOptions hostOptions;
        hostOptions.openUrl = [](const QUrl&) { return false; };
        hostOptions.terminate = [] {};
        host_ = std::make_unique<host::MainAppWindow>(std::move(hostOptions));
        // The host's own answers, with every call noted on the way.
        auto answer = host::HostChannel::handlerFor(host_.get());
        host_->menus().channel()->setMethodCallHandler(
            [this, answer](const channels::MethodCall& call, channels::MethodResult result) {
                calls.push_back(call);
                answer(call, std::move(result));
            });
        MacNative::init(host_->viewController().engine().appMessenger());

        store_ = preferences::PreferencesStore::open(QDir(data_.path()).filePath(QStringLiteral("preferences.json")));
        if (!options.storedMode.isEmpty()) awaitTask(store_->setString(QStringLiteral("vrex_theme_mode"), options.storedMode));

        router::RouterConfig config;
        config.routes = appRoutes();
        config.initialLocation = options.location;
        config.errorBuilder = routeErrorPage;
        router_ = std::make_shared<router::Router>(std::move(config));

        std::vector<providers::Override> overrides = std::move(options.overrides);
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store_));
        overrides.push_back(routerProvider.overrideWithValue(router_));
        container_ = providers::ProviderContainer::create(std::move(overrides));

        MacUpdateChecks checks;
        checks.checkNow = [this](QWidget* root) { checkedNow << root; };
        checks.checkAndPrompt = [this](QWidget* root) { prompted << root; };
        // The pages inside the desktop frame, in the stored theme mode, built inside the session as
        // the application builds them: pages find their session at once, also those covered from the start.
        window_ = std::make_unique<RouterWindow>(
            container_, router_,
            RouterWindow::Options{.followThemeMode = true,
                                  .size = options.size,
                                  .language = options.locale.toString(),
                                  .escapeGoesBack = false,
                                  .beforeShow = [](QWidget* root) { root->setObjectName(QStringLiteral("sessionApp")); },
                                  .around = [this, &checks](router::RouterView* view) -> QWidget* {
                                      frame_ = new DesktopFrame(view, std::move(checks));
                                      return frame_;
                                  },
                                  .viewInsideScope = true});
        settle();
    }

    ~FrameSession()
    {
        window_.reset();
        container_->dispose();
        MacNative::detach();
        host_.reset();
    }

    // Delivers what is queued: channel calls, their answers, provider changes.
    static void settle()
    {
        drainEvents();
        drainEvents();
    }

    router::Router& router() { return *router_; }
    QWidget* window() { return window_->scope(); }
    QWidget* root() { return window_->root(); }
    MacFrame& frame() { return *frame_->frame(); }
    host::MainAppWindow& host() { return *host_; }
    providers::ProviderContainer& container() { return *container_; }

    void setLocale(const l10n::Locale& locale) { localizationScope.provide(window_->root(), Localization::of(locale)); }

    // The calls of one host method, in order.
    std::vector<channels::MethodCall> callsOf(const char* method) const
    {
        std::vector<channels::MethodCall> out;
        for (const auto& call : calls) {
            if (call.method == QLatin1String(method)) out.push_back(call);
        }
        return out;
    }

    // The host sends a menu id to the app, as its menu bar does.
    void sendMenu(const QString& id)
    {
        host_->menus().channel()->invokeMethod(QStringLiteral("menu"), id);
        settle();
    }

    std::vector<channels::MethodCall> calls;
    QList<QWidget*> checkedNow;
    QList<QWidget*> prompted;
    clock::ManualClock clock;

private:
    clock::ScopedClock scopedClock_{clock};
    motion::ScopedDurationScale instant_{0};
    vrex::testing::TemporaryDir settings_;
    vrex::testing::TemporaryDir data_;
    std::unique_ptr<host::MainAppWindow> host_;
    std::shared_ptr<preferences::PreferencesStore> store_;
    std::shared_ptr<router::Router> router_;
    std::shared_ptr<providers::ProviderContainer> container_;
    std::unique_ptr<RouterWindow> window_;
    DesktopFrame* frame_ = nullptr;
};

}  // namespace vrex::testing
