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

// A page that only says what went wrong, for requests that cannot be sent back to the app.
QByteArray renderErrorPage(const QString& message);

// The headers both pages are sent with: no script, no framing, no caching, a referrer (and so
// the page's origin) only for the page's own forms.
void addPageHeaders(class HttpResponse& response);

}  // namespace vrex::backend
