#pragma once

#include "platform/backend/identity/LocalAccounts.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vrex::backend {

// What the identity provider's sign-in page shows.
struct AuthorizationPageModel {
    QString requestId;  // ties the page's forms to the pending authorization request
    QString clientName;
    QList<LocalAccounts::Account> accounts;
    QString error;  // a problem with the last form sent, or empty
    QString enteredName;
    QString enteredEmail;
};

// The page where the person picks one of the local accounts or creates one (display name and
// e-mail), or cancels. Every text from outside is escaped; the page has no script.
QByteArray renderAuthorizationPage(const AuthorizationPageModel& model);

// What vrex-server's sign-in page shows: no accounts, only the fields to prove who one is.
struct PasswordPageModel {
    QString requestId;
    QString clientName;
    QString error;
    bool localPasswords = true;  // the e-mail and password form
    QString upstreamName;        // "Continue with …" when an outside provider is set
};

// The server's page: e-mail and password (nothing tells whether an address has an account), the
// outside provider's button, cancel.
QByteArray renderPasswordPage(const PasswordPageModel& model);

// The page of a one-time link where a person sets their password (and name, for an invitation).
struct SetPasswordPageModel {
    QString title;
    QString lead;
    QString token;
    bool askName = false;
    QString enteredName;
    QString error;
    int minLength = 8;
    int maxLength = 128;
};
QByteArray renderSetPasswordPage(const SetPasswordPageModel& model);

// A page that only tells something (a password set: back to the app).
QByteArray renderMessagePage(const QString& title, const QString& message);

// A page that only says what went wrong, for requests that cannot be sent back to the app.
QByteArray renderErrorPage(const QString& message);

// The headers both pages are sent with: no script, no framing, no caching, a referrer (and so
// the page's origin) only for the page's own forms.
void addPageHeaders(class HttpResponse& response);

}  // namespace vrex::backend
