#include "host/MainAppWindow.h"

#include "host/GeneratedPluginRegistrant.h"
#include "host/HostChannel.h"
#include "host/LauncherBadge.h"
#include "host/MacMenus.h"
#include "host/TerminationSignal.h"
#include "host/WindowFrameFit.h"
#include "host/holddetect/HoldDetectChannel.h"
#include "platform/engine/EngineViewController.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace vrex::host {

namespace {
const QString kTitle = QStringLiteral("Vrex");
}

HostOptions HostOptions::standard(const QStringList& arguments)
{
    HostOptions options;
    options.engine.appLibraryPath = engine::EngineOptions::defaultAppLibraryPath();
    options.engine.arguments = arguments;
    options.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    options.terminate = [] { QCoreApplication::quit(); };
    options.quitOnTermination = true;
    return options;
}

MainAppWindow::MainAppWindow(HostOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options))
{
    // The engine starts with its view; the app may send at once, but delivery waits for a later
    // turn of the event loop, by which time both channels below have their handlers.
    const QRect frame = geometry();
    controller_ = new engine::EngineViewController(options_.engine, this);
    setCentralWidget(controller_);
    setGeometry(frame);

    registerGeneratedPlugins(*controller_);
    configureLook();
    registerChannel(controller_->messenger());
    holdDetect_ = std::make_unique<HoldDetectChannel>(controller_->messenger());
    if (options_.quitOnTermination) {
        auto* termination = new TerminationSignal(this);
        connect(termination, &TerminationSignal::received, this, &MainAppWindow::quitInOrder);
    }
}

MainAppWindow::~MainAppWindow()
{
    // A sign-in under way ends, as cancelled, while the window is still whole: its completion looks
    // at the window, which by the time its children go is a plain widget.
    delete std::exchange(webAuth_, nullptr).data();
    if (channel_) channel_->setMethodCallHandler({});
    menus_->setChannel(nullptr);
}

void MainAppWindow::configureLook()
{
    setWindowTitle(kTitle);
    setMinimumSize(kMinimumSize);
    QSettings settings;
    const QByteArray saved = settings.value(kFrameKey).toByteArray();
    if (saved.isEmpty() || !restoreGeometry(saved)) {
        resize(kFirstRunSize);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            move(available.center() - QPoint(kFirstRunSize.width() / 2, kFirstRunSize.height() / 2));
        }
    }
    // A frame saved on another arrangement of screens (one unplugged, a lower resolution) comes
    // back where all of it can be reached.
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        QList<QRect> available;
        for (const QScreen* screen : QGuiApplication::screens()) available << screen->availableGeometry();
        const QRect fitted = fitFrameIntoScreens(geometry(), available, primary->availableGeometry(), kMinimumSize);
        if (fitted != geometry()) setGeometry(fitted);
    }
    setAutoFillBackground(true);
    controller_->setAutoFillBackground(true);
}

void MainAppWindow::registerChannel(channels::BinaryMessenger& messenger)
{
    channel_ = std::make_unique<channels::MethodChannel>(messenger, QStringLiteral("vrex/mac"));
    menus_ = new MacMenus(*this);
    menus_->setChannel(channel_.get());
    menus_->setQuit([this] { quitInOrder(); });
    // The first menu bar, with the default titles, comes in the next turn, as on the desktop the
    // menu bar is installed once the window is up. The engine runs the app inside this
    // constructor, so the app's own titles may already be on their way, queued before this turn:
    // they win, and the default bar is then left out instead of replacing them.
    QPointer<MacMenus> menus = menus_;
    QTimer::singleShot(0, menus_, [menus] {
        if (menus) menus->applyFirst();
    });
    channel_->setMethodCallHandler(HostChannel::handlerFor(this));
}

void MainAppWindow::startDrag()
{
    // A system move needs the press that led here; without a pressed button there is nothing to drag.
    if (QGuiApplication::mouseButtons() == Qt::NoButton) return;
    if (QWindow* handle = windowHandle()) handle->startSystemMove();
}

void MainAppWindow::toggleZoom()
{
    if (isMaximized()) {
        showNormal();
    } else {
        showMaximized();
    }
}

void MainAppWindow::setAppearance(Appearance appearance)
{
    appearance_ = appearance;
    applyAppearance(*this, appearance);
}

void MainAppWindow::setBadge(const std::optional<QString>& label)
{
    // The same label again has nothing new to tell the desktop; at start this spares the session
    // bus before the first frame, when the app clears a badge the window never had.
    if (label == badge_) return;
    badge_ = label;
    setWindowTitle(LauncherBadge::windowTitle(kTitle, label));
    LauncherBadge::publish(label);
}

void MainAppWindow::startWebAuth(const QUrl& url, const QString& scheme, WebAuthRunner::Texts texts,
                                 WebAuthRunner::Completion completion)
{
    // A new sign-in replaces the one in progress, which ends as cancelled.
    if (QPointer<WebAuthRunner> former = std::exchange(webAuth_, nullptr)) {
        former->cancel();
        former->deleteLater();
    }
    clock::Clock& clock = options_.clock ? *options_.clock : clock::Clock::current();
    auto* runner = new WebAuthRunner(*this, options_.openUrl, clock);
    webAuth_ = runner;
    QPointer<MainAppWindow> self = this;
    runner->start(url, scheme, std::move(texts), [self, runner, completion = std::move(completion)](const WebAuthRunner::Outcome& o) {
        if (self && self->webAuth_ == runner) {
            self->webAuth_ = nullptr;
            runner->deleteLater();
        }
        completion(o);
    });
}

void MainAppWindow::terminate()
{
    if (options_.terminate) options_.terminate();
}

void MainAppWindow::quitInOrder()
{
    if (quitting_) return;
    quitting_ = true;
    // Whichever comes first ends the program: the app's word or the end of the wait.
    QPointer<MainAppWindow> self = this;
    clock::Clock& clock = options_.clock ? *options_.clock : clock::Clock::current();
    quitWait_ = clock.singleShot(kQuitWait, [self] {
        if (self) self->finishQuit();
    });
    controller_->engine().detachApp([self] {
        if (self) self->finishQuit();
    });
}

void MainAppWindow::finishQuit()
{
    if (quitFinished_) return;
    quitFinished_ = true;
    quitWait_.cancel();
    terminate();
}

void MainAppWindow::handOff(const QStringList& arguments)
{
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    // The first argument is the other copy's program path; the rest may carry a sign-in redirect.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments[i], QUrl::StrictMode);
        if (webAuth_ && url.isValid() && !url.scheme().isEmpty() && webAuth_->offerCallback(url)) break;
    }
}

void MainAppWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (isVisible()) saveFrame();
}

void MainAppWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (isVisible()) saveFrame();
}

void MainAppWindow::closeEvent(QCloseEvent* event)
{
    saveFrame();
    QMainWindow::closeEvent(event);
}

void MainAppWindow::saveFrame() const
{
    QSettings settings;
    settings.setValue(kFrameKey, saveGeometry());
}

}  // namespace vrex::host
