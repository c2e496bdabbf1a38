#pragma once

// The desktop's browser, scripted, for tests of the whole sign-in: it loads the embedded identity
// provider's page it is sent to, sends one of the page's forms, and follows the redirect the
// provider answers with (to the host's loopback listener), as a browser does.
#include "platform/async/Completer.h"
#include "platform/backend/http/FormData.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace vrex::testing {

inline QCoro::Task<> replyFinished(QNetworkReply* reply)
{
    const Completer<void> finished;
    QObject::connect(reply, &QNetworkReply::finished, reply, [finished] { finished.complete(); });
    if (reply->isFinished()) finished.complete();
    co_await finished.future();
}

class ScriptedBrowser {
public:
    // chooseAccount picks the listed account of `email`; createAccount makes a new one of it (the
    // app's own page); signInWithPassword sends `email` and `password` (vrex-server's page).
    enum class Choice { createAccount, chooseAccount, signInWithPassword, cancelOnPage, stayIdle };

    Choice choice = Choice::createAccount;
    QString name = QStringLiteral("Jana Lezkyňa");
    QString email = QStringLiteral("jana.e2e@example.com");
    QString password;

    // What it went through.
    int pageStatus = 0;
    int formStatus = 0;
    QUrl redirect;
    int landingStatus = 0;
    QString landingPage;  // what the page it landed on says
    bool finished = false;

    void open(const QUrl& url)
    {
        if (choice == Choice::stayIdle) return;
        // Runs on by itself, as the browser does.
        QCoro::Task<> running = visit(url);
    }

private:
    QNetworkReply* send(const QUrl& url, const QByteArray& form = {})
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (form.isEmpty()) return network_.get(request);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        return network_.post(request, form);
    }

    QCoro::Task<> visit(QUrl url)
    {
        QNetworkReply* page = send(url);
        co_await replyFinished(page);
        pageStatus = page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString html = QString::fromUtf8(page->readAll());
        page->deleteLater();
        static const QRegularExpression requestField(QStringLiteral("name=\"request\" value=\"([^\"]+)\""));
        const QString requestId = requestField.match(html).captured(1);

        // The page's forms have no action: they go to the page's own address.
        QByteArray form = backend::formField(QStringLiteral("request"), requestId);
        if (choice == Choice::chooseAccount) {
            // Each listed account is a form of its own: its subject, then its name and address.
            const QRegularExpression listed(QStringLiteral("name=\"account\" value=\"([^\"]+)\"><button class=\"account\"[^>]*>"
                                                           "[^<]*<span class=\"email\">") +
                                            QRegularExpression::escape(email.toHtmlEscaped()) + QStringLiteral("</span>"));
            form += '&' + backend::formField(QStringLiteral("action"), QStringLiteral("choose")) + '&' +
                    backend::formField(QStringLiteral("account"), listed.match(html).captured(1));
        } else if (choice == Choice::signInWithPassword) {
            form += '&' + backend::formField(QStringLiteral("action"), QStringLiteral("password")) + '&' +
                    backend::formField(QStringLiteral("email"), email) + '&' +
                    backend::formField(QStringLiteral("password"), password);
        } else if (choice == Choice::createAccount) {
            form += '&' + backend::formField(QStringLiteral("action"), QStringLiteral("create")) + '&' +
                    backend::formField(QStringLiteral("name"), name) + '&' + backend::formField(QStringLiteral("email"), email);
        } else {
            form += '&' + backend::formField(QStringLiteral("action"), QStringLiteral("cancel"));
        }
        QNetworkReply* sent = send(url, form);
        co_await replyFinished(sent);
        formStatus = sent->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        redirect = QUrl::fromEncoded(sent->rawHeader("Location"), QUrl::StrictMode);
        sent->deleteLater();

        QNetworkReply* landing = send(redirect);
        co_await replyFinished(landing);
        landingStatus = landing->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        landingPage = QString::fromUtf8(landing->readAll());
        landing->deleteLater();
        finished = true;
    }

    QNetworkAccessManager network_;
};

}  // namespace vrex::testing
