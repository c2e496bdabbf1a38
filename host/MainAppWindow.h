#pragma once

#include "host/WebAuthRunner.h"
#include "host/WindowAppearance.h"
#include "platform/channels/MethodChannel.h"
#include "platform/clock/Clock.h"
#include "platform/engine/Engine.h"

#include <QMainWindow>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vrex::engine {
class EngineViewController;
}

namespace vrex::host {

class HoldDetectChannel;
class MacMenus;

struct HostOptions {
    engine::EngineOptions engine;
    // Opens a web page in the desktop's browser.
    WebAuthRunner::UrlOpener openUrl;
    // Ends the program.
    std::function<void()> terminate;
    clock::Clock* clock = nullptr;  // the process clock when null
    // SIGTERM (a logout) quits as Quit does, while the window lives.
    bool quitOnTermination = false;

    // The program's own choices: the app library next to it, the desktop browser, QApplication::quit,
    // SIGTERM handled.
    static HostOptions standard(const QStringList& arguments);
};

// The one main window: puts the engine's view in itself, registers the platform plugins, takes its
// look and size, and installs the host channel vrex/mac and the hold-detection channel, all in the
// constructor, so both channels answer before the app's first message is delivered.
class MainAppWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize kMinimumSize{980, 640};
    static constexpr QSize kFirstRunSize{1240, 800};
    static inline const QString kFrameKey = QStringLiteral("VrexMainWindow");

    explicit MainAppWindow(HostOptions options, QWidget* parent = nullptr);
    ~MainAppWindow() override;

    engine::EngineViewController& viewController() const { return *controller_; }
    MacMenus& menus() const { return *menus_; }

    // What the host channel asks of the window.
    void startDrag();
    void toggleZoom();
    void setAppearance(Appearance appearance);
    Appearance appearance() const { return appearance_; }
    void setBadge(const std::optional<QString>& label);
    const std::optional<QString>& badge() const { return badge_; }
    void startWebAuth(const QUrl& url, const QString& scheme, WebAuthRunner::Texts texts,
                      WebAuthRunner::Completion completion);
    WebAuthRunner* webAuth() const { return webAuth_; }
    // Ends the program now.
    void terminate();
    // Quit, SIGTERM, the app's quit: the app ends its session first (the user written offline),
    // and the program ends once it has, or after kQuitWait on the window's clock at the latest.
    // Asking again while it waits changes nothing.
    void quitInOrder();
    bool isQuitting() const { return quitting_; }

    static constexpr std::chrono::milliseconds kQuitWait{2000};

    // A later copy of the program was started with these arguments.
    void handOff(const QStringList& arguments);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void configureLook();
    void registerChannel(channels::BinaryMessenger& messenger);
    void saveFrame() const;
    void finishQuit();

    HostOptions options_;
    engine::EngineViewController* controller_ = nullptr;
    std::unique_ptr<channels::MethodChannel> channel_;
    QPointer<WebAuthRunner> webAuth_;
    std::unique_ptr<HoldDetectChannel> holdDetect_;
    MacMenus* menus_ = nullptr;
    Appearance appearance_ = Appearance::System;
    std::optional<QString> badge_;
    bool quitting_ = false;
    bool quitFinished_ = false;
    clock::TimerHandle quitWait_;
};

}  // namespace vrex::host
