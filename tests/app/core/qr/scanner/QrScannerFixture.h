#pragma once

// The scanner in a window: the real router (walls pages, home, the friend page) with its notes, in
// English, in a theme mode; the camera is a fake that the test feeds with pictures and whose
// starts and stops it sees; the application lifecycle is the test's own.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/io/picker/ImagePicker.h"
#include "core/qr/QrPainter.h"
#include "core/qr/scanner/QrCamera.h"
#include "core/qr/scanner/QrScannerScreen.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/async/Completer.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "platform/scopes/AppLifecycle.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace vrex::testing {

// A camera the test drives: it logs starts and stops, may hold them or fail them, and hands the
// scanner the pictures the test gives it.
class FakeQrCamera final : public QrCamera {
public:
    struct Script {
        bool hasPicture = true;
        QrCameraError error = QrCameraError::none;
        bool holdStarts = false;
        QStringList* log = nullptr;
        int* framesTaken = nullptr;
    };

    explicit FakeQrCamera(Script script) : script_(script)
    {
        if (script_.error == QrCameraError::unavailable) script_.hasPicture = false;
    }

    bool isInitialised() const override { return initialised_; }
    QrCameraError error() const override { return script_.error; }

    QCoro::Task<> start() override
    {
        note(QStringLiteral("start"));
        if (script_.holdStarts) {
            const Completer<void> release = release_;
            co_await release.future();
        }
        initialised_ = true;
        note(QStringLiteral("started"));
    }

    QCoro::Task<> stop() override
    {
        note(QStringLiteral("stop"));
        co_return;
    }

    QWidget* createPreview(QWidget* parent) override
    {
        if (!script_.hasPicture) return nullptr;
        auto* preview = new QWidget(parent);
        preview->setObjectName(QStringLiteral("fakeCameraPreview"));
        return preview;
    }

    // A picture in front of the camera; answers whether the scanner took it.
    bool show(const QImage& picture)
    {
        if (!frameWanted()) return false;
        if (script_.framesTaken) ++*script_.framesTaken;
        deliverFrame(picture);
        return true;
    }

    void releaseStart() { release_.complete(); }
    void fail()
    {
        script_.error = QrCameraError::failed;
        Q_EMIT changed();
    }

private:
    void note(const QString& what)
    {
        if (script_.log) script_.log->append(what);
    }

    Script script_;
    bool initialised_ = false;
    Completer<void> release_;
};

// Answers the picture file the test chose, or nothing (cancelled).
class FakeQrImagePicker final : public ImagePicker {
public:
    QStringList answer;
    int calls = 0;
    QCoro::Task<QStringList> pickImages(QWidget*, ImagePickOptions) override
    {
        ++calls;
        co_return answer;
    }
};

class QrScannerTest : public ::testing::Test, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        environment.makeCamera = [this]() -> std::unique_ptr<QrCamera> {
            auto camera = std::make_unique<FakeQrCamera>(script);
            camera_ = camera.get();
            return camera;
        };
        environment.lifecycle = &lifecycle;
        QrScannerEnvironment::install(&environment);
        picker = std::make_shared<FakeQrImagePicker>();
        ImagePicker::install(picker);
        script.log = &cameraLog;
        script.framesTaken = &framesTaken;
    }

    void TearDown() override
    {
        resetWindow();
        if (container) container->dispose();
        setCatalogueLookup({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ImagePicker::install(nullptr);
        QrScannerEnvironment::install(nullptr);
    }

    static QWidget* namedPage(const QString& name)
    {
        auto* page = new QWidget;
        page->setObjectName(name);
        return page;
    }

    // The window at `location` (a walls page unless told).
    void openWindow(ThemeMode mode = ThemeMode::light, const QString& location = QStringLiteral("/walls/w0"))
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        router::RouterConfig config;
        config.initialLocation = location;
        const auto page = [](QString prefix, QString param) {
            return [prefix, param](const router::RouteState& state) -> QWidget* {
                return namedPage(prefix + (param.isEmpty() ? QString() : state.param(param)));
            };
        };
        // The walls and home tabs in a shell, as in the app, so the scanner (a page on the root
        // navigator over the shell) stays while the tabs change below it.
        router::ShellRoute tabs;
        tabs.branches = {
            router::ShellBranch{.routes = {router::Route{
                                    .path = QStringLiteral("/walls"),
                                    .builder = page(QStringLiteral("walls"), QString()),
                                    .routes = {router::Route{.path = QStringLiteral(":wallId"),
                                                             .builder = page(QStringLiteral("wall:"), QStringLiteral("wallId"))}}}}},
            router::ShellBranch{.routes = {router::Route{.path = QStringLiteral("/home"),
                                                         .builder = page(QStringLiteral("home"), QString())}}},
        };
        config.routes = {
            router::Route{.path = QStringLiteral("/"), .builder = page(QStringLiteral("root"), QString())},
            std::move(tabs),
            router::Route{.path = QStringLiteral("/friend/:token"),
                          .builder = page(QStringLiteral("friend:"), QStringLiteral("token"))},
        };
        container = providers::ProviderContainer::create({});
        showPages(container, std::move(config),
                   {.mode = mode, .size = QSize(800, 640), .language = {}, .guardTaps = false, .escapeGoesBack = false});
        drainEvents();
    }

    // Opens the scanner over the current page and waits until it shows.
    QrScannerScreen* openScanner()
    {
        openQrScanner(view);
        runUntil([this] { return scanner() && scanner()->isVisible(); });
        drainEvents();
        return scanner();
    }

    // The scanner on screen (a closed one may linger until its deletion is delivered).
    QrScannerScreen* scanner() const
    {
        if (!scope) return nullptr;
        for (QrScannerScreen* screen : scope->findChildren<QrScannerScreen*>()) {
            if (screen->isVisible()) return screen;
        }
        return nullptr;
    }

    const router::Note* note() const
    {
        router::NoteMessenger* messenger = router::noteMessenger();
        return messenger ? messenger->current() : nullptr;
    }

    static QImage codeOf(const QString& text)
    {
        return renderQrCode(text, 360, QColor(Qt::black), QColor(Qt::white));
    }

    bool dark() const { return theme && theme->mode() == ThemeMode::dark; }

    motion::ScopedDurationScale instant{0};
    scopes::AppLifecycle lifecycle;
    QrScannerEnvironment environment;
    FakeQrCamera::Script script;
    FakeQrCamera* camera_ = nullptr;
    QStringList cameraLog;
    int framesTaken = 0;
    std::shared_ptr<FakeQrImagePicker> picker;
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<providers::ProviderContainer> container;
};

}  // namespace vrex::testing
