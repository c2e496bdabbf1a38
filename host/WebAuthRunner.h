#pragma once

#include "platform/clock/Clock.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>

class QTcpServer;
class QWidget;

namespace vrex::host {

// One browser sign-in: opens the sign-in page in the desktop's browser and waits for the redirect
// to the callback scheme. The redirect arrives either as a URL that a second copy of the program
// hands over (the desktop starts it for the scheme), or, when the page redirects to this machine's
// loopback address, on a listener of our own. A panel over the window lets the user give up; a
// sign-in that never returns ends as cancelled.
class WebAuthRunner : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        enum class Kind { Success, Failure, Cancelled };
        Kind kind = Kind::Cancelled;
        QUrl url;         // Success
        QString message;  // Failure
    };
    using Completion = std::function<void(const Outcome&)>;
    using UrlOpener = std::function<bool(const QUrl&)>;
    // What the sign-in shows, in the app's language: the host has no texts of its own. An empty
    // text leaves its place out (the cancel button then keeps the toolkit's own label).
    struct Texts {
        QString waiting;  // the panel's line while the browser is out
        QString cancel;   // the panel's button
        QString done;     // the page the browser shows once it came back to our listener
    };

    static constexpr std::chrono::minutes kTimeout{5};

    WebAuthRunner(QWidget& window, UrlOpener opener, clock::Clock& clock = clock::Clock::current());
    ~WebAuthRunner() override;

    // Starts the sign-in; the completion runs once, on the UI thread.
    void start(const QUrl& url, const QString& callbackScheme, Texts texts, Completion completion);

    // A URL that reached the program from outside: completes the sign-in when it has the callback
    // scheme and answers whether it did.
    bool offerCallback(const QUrl& url);

    // The user gave up (or the window is replacing this sign-in).
    void cancel();

    bool isRunning() const { return static_cast<bool>(completion_); }
    QDialog* panel() const { return panel_; }
    // The loopback port listened on, or 0.
    quint16 loopbackPort() const;

private:
    bool listenOnLoopback(const QUrl& url);
    void acceptLoopback();
    void finish(const Outcome& outcome);

    QPointer<QWidget> window_;
    UrlOpener opener_;
    clock::Clock& clock_;
    QString scheme_;
    Texts texts_;
    Completion completion_;
    QPointer<QDialog> panel_;
    QTcpServer* loopback_ = nullptr;
    QString loopbackBase_;  // scheme, host and port of the loopback redirect
    clock::TimerHandle timeout_;
};

}  // namespace vrex::host
