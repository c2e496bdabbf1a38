/*
 * Runs one browser sign-in and reports how it ended. start opens the page, shows a waiting panel
 * and sets a time-out; for an http callback to a loopback address it first listens on that port.
 * The redirect then comes in through acceptLoopback, or through offerCallback for a matching
 * scheme, and cancelling or the time-out ends the wait instead. These endings meet in finish,
 * which takes the completion out, clears up and calls it.
 */
#include "host/WebAuthRunner.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHostAddress>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace vrex::host {

namespace {

constexpr int kPanelWidth = 360;
constexpr qint64 kMaxRequestBytes = 16 * 1024;

// The page the browser lands on, with the app's text (escaped: it is the app's, not markup).
QByteArray webAuthLandingPage(const QString& done)
{
    QString page = QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>Vrex</title>");
    if (!done.isEmpty()) page += QStringLiteral("<p>") + done.toHtmlEscaped() + QStringLiteral("</p>");
    return page.toUtf8();
}

bool isLoopbackHost(const QString& host)
{
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
           host == QLatin1String("::1") || host == QLatin1String("[::1]");
}

}  // namespace

WebAuthRunner::WebAuthRunner(QWidget& window, UrlOpener opener, clock::Clock& clock)
    : QObject(&window), window_(&window), opener_(std::move(opener)), clock_(clock)
{
}

WebAuthRunner::~WebAuthRunner()
{
    // Destroying the runner during a sign-in still gives the caller an answer.
    if (isRunning()) finish(Outcome{Outcome::Kind::Cancelled, {}, {}});
}

void WebAuthRunner::start(const QUrl& url, const QString& callbackScheme, Texts texts, Completion completion)
{
    // The completion is stored before anything can fail, because the failure path below reports
    // through it.
    scheme_ = callbackScheme;
    texts_ = std::move(texts);
    completion_ = std::move(completion);

    // Like the system sign-in sheets, only web pages are opened.
    const QString scheme = url.scheme().toLower();
    const bool webPage = scheme == QLatin1String("https") || scheme == QLatin1String("http");
    // The order matters: the listener must be up before the browser opens, or a quick redirect
    // would find no one on the port. A missing opener counts as a failure.
    if (!webPage || !listenOnLoopback(url) || !opener_ || !opener_(url)) {
        finish(Outcome{Outcome::Kind::Failure, {}, QStringLiteral("the browser sign-in could not be started")});
        return;
    }

    auto* panel = new QDialog(window_);
    panel->setObjectName(QStringLiteral("webAuthPanel"));
    panel->setWindowTitle(QStringLiteral("Vrex"));
    panel->setMinimumWidth(kPanelWidth);
    // The panel takes the window's light or dark look, also when it changes meanwhile.
    panel->setAttribute(Qt::WA_WindowPropagation);
    auto* layout = new QVBoxLayout(panel);
    if (!texts_.waiting.isEmpty()) {
        auto* text = new QLabel(texts_.waiting, panel);
        text->setObjectName(QStringLiteral("webAuthWaiting"));
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, panel);
    if (!texts_.cancel.isEmpty()) buttons->button(QDialogButtonBox::Cancel)->setText(texts_.cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &WebAuthRunner::cancel);
    // Escape and the window's close button reject the dialog without pressing Cancel, so both
    // signals lead to cancel.
    connect(panel, &QDialog::rejected, this, &WebAuthRunner::cancel);
    panel_ = panel;
    panel->show();

    timeout_ = clock_.singleShot(kTimeout, [this] { cancel(); });
}

bool WebAuthRunner::listenOnLoopback(const QUrl& url)
{
    // True here means only that nothing failed: other callback schemes need no listener and arrive
    // through offerCallback.
    if (scheme_.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) return true;
    const QUrl redirect(QUrlQuery(url).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    // A redirect without an explicit port gives -1 and is not listened for; neither is one to
    // another host.
    if (!isLoopbackHost(redirect.host()) || redirect.port() <= 0) return true;
    loopbackBase_ = redirect.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                        .toString(QUrl::FullyEncoded);
    loopback_ = new QTcpServer(this);
    connect(loopback_, &QTcpServer::newConnection, this, &WebAuthRunner::acceptLoopback);
    // Only a literal IPv6 host contains a colon, so localhost is listened for on IPv4.
    const QHostAddress address =
        redirect.host().contains(QLatin1Char(':')) ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost;
    return loopback_->listen(address, static_cast<quint16>(redirect.port()));
}

quint16 WebAuthRunner::loopbackPort() const
{
    return loopback_ && loopback_->isListening() ? loopback_->serverPort() : 0;
}

void WebAuthRunner::acceptLoopback()
{
    while (QTcpSocket* socket = loopback_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // Read the whole request head before answering: closing a socket with unread bytes
            // resets the connection, and the browser would show an error instead of our page.
            const QByteArray head = socket->peek(kMaxRequestBytes);
            // peek leaves the bytes in place, so a head arriving in pieces is looked at from its
            // start on each readyRead. One that fills 16 KiB without its blank line is dropped.
            if (!head.contains("\r\n\r\n")) {
                if (head.size() >= kMaxRequestBytes) socket->abort();
                return;
            }
            socket->readAll();
            // "GET /path?query HTTP/1.1": the path and query are the redirect's.
            const QList<QByteArray> parts = head.left(head.indexOf("\r\n")).trimmed().split(' ');
            const bool valid = parts.size() == 3 && parts[0] == "GET" && parts[1].startsWith('/');
            const QByteArray body = valid ? webAuthLandingPage(texts_.done) : QByteArray("bad request");
            socket->write((valid ? QByteArray("HTTP/1.1 200 OK\r\n") : QByteArray("HTTP/1.1 400 Bad Request\r\n")) +
                          "Content-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            // The answer must reach the browser even when this runner is gone by then.
            socket->setParent(nullptr);
            socket->disconnectFromHost();
            // A malformed request gets its 400 but leaves the sign-in waiting; a request after the
            // end gets the page and changes nothing.
            if (!valid || !isRunning()) return;
            const QUrl callback(loopbackBase_ + QString::fromUtf8(parts[1]));
            finish(Outcome{Outcome::Kind::Success, callback, {}});
        });
    }
}

bool WebAuthRunner::offerCallback(const QUrl& url)
{
    // False tells the caller that the URL was not taken, and a sign-in under way goes on waiting.
    if (!isRunning() || !url.isValid()) return false;
    if (url.scheme().compare(scheme_, Qt::CaseInsensitive) != 0) return false;
    finish(Outcome{Outcome::Kind::Success, url, {}});
    return true;
}

void WebAuthRunner::cancel()
{
    if (isRunning()) finish(Outcome{Outcome::Kind::Cancelled, {}, {}});
}

void WebAuthRunner::finish(const Outcome& outcome)
{
    Completion completion = std::exchange(completion_, Completion{});
    timeout_.cancel();
    if (loopback_) loopback_->close();
    if (panel_) {
        // Closing the panel must not cancel what just finished: the completion is already taken.
        panel_->hide();
        // Deletion is deferred because finish may be running inside a signal from this very panel.
        panel_->deleteLater();
        panel_ = nullptr;
    }
    // Called last, with the old panel, timer and listener already dealt with, so a completion that
    // starts another sign-in does not have it torn down here.
    if (completion) completion(outcome);
}

}  // namespace vrex::host
