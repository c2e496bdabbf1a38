#include "platform/backend/identity/AuthorizationPage.h"

#include "platform/backend/http/HttpMessage.h"
#include "platform/backend/identity/Html.h"

namespace vrex::backend {

namespace {

const char* const kStyle =
    "body{font-family:system-ui,sans-serif;background:#f3f5f8;color:#1d2433;margin:0}"
    "main{max-width:420px;margin:48px auto;background:#fff;border-radius:16px;padding:28px 32px;"
    "box-shadow:0 2px 12px rgba(0,0,0,.08)}"
    "h1{font-size:22px;margin:0 0 6px}p.lead{color:#5b6475;margin:0 0 20px}"
    "h2{font-size:15px;margin:24px 0 8px;color:#5b6475}"
    "button.account{display:block;width:100%;text-align:left;background:#fff;border:1px solid #d8dde6;"
    "border-radius:10px;padding:10px 14px;margin:0 0 8px;cursor:pointer;font:inherit}"
    "button.account:hover{background:#eef3fb}.email{display:block;color:#5b6475;font-size:13px}"
    "label{display:block;font-size:13px;margin:10px 0 4px}"
    "input{width:100%;box-sizing:border-box;padding:8px 10px;border:1px solid #d8dde6;border-radius:8px;font:inherit}"
    "button.primary{margin-top:14px;background:#1769cc;color:#fff;border:0;border-radius:8px;padding:9px 18px;"
    "font:inherit;cursor:pointer}button.cancel{background:none;border:0;color:#5b6475;cursor:pointer;"
    "font:inherit;padding:0;margin-top:20px}.error{background:#fdecec;color:#a31d1d;border-radius:8px;"
    "padding:8px 12px;margin:0 0 14px}";

QString hiddenRequest(const QString& requestId)
{
    return QStringLiteral("<input type=\"hidden\" name=\"request\" value=\"%1\">").arg(escapeHtml(requestId));
}

QString htmlPage(const QString& title, const QString& body)
{
    return QStringLiteral("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
                          "<title>%1</title><style>%2</style></head><body><main>%3</main></body></html>")
        .arg(escapeHtml(title), QString::fromLatin1(kStyle), body);
}

}  // namespace

QByteArray renderAuthorizationPage(const AuthorizationPageModel& model)
{
    QString body;
    body += QStringLiteral("<h1>Sign in</h1><p class=\"lead\">to continue to %1</p>").arg(escapeHtml(model.clientName));
    if (!model.error.isEmpty()) body += QStringLiteral("<p class=\"error\">%1</p>").arg(escapeHtml(model.error));

    if (!model.accounts.isEmpty()) {
        body += QStringLiteral("<h2>Choose an account</h2>");
        for (const LocalAccounts::Account& account : model.accounts) {
            body += QStringLiteral("<form method=\"post\">%1<input type=\"hidden\" name=\"action\" value=\"choose\">"
                                   "<input type=\"hidden\" name=\"account\" value=\"%2\">"
                                   "<button class=\"account\" type=\"submit\">%3<span class=\"email\">%4</span>"
                                   "</button></form>")
                        .arg(hiddenRequest(model.requestId), escapeHtml(account.subject), escapeHtml(account.name),
                             escapeHtml(account.email));
        }
    }

    body += QStringLiteral("<h2>%1</h2><form method=\"post\">%2<input type=\"hidden\" name=\"action\" value=\"create\">"
                           "<label for=\"name\">Display name</label>"
                           "<input id=\"name\" name=\"name\" required maxlength=\"%3\" value=\"%4\">"
                           "<label for=\"email\">E-mail</label>"
                           "<input id=\"email\" name=\"email\" type=\"email\" required maxlength=\"%5\" value=\"%6\">"
                           "<button class=\"primary\" type=\"submit\">Create and continue</button></form>")
                .arg(model.accounts.isEmpty() ? QStringLiteral("Create an account") : QStringLiteral("Or create an account"),
                     hiddenRequest(model.requestId), QString::number(LocalAccounts::kMaxNameLength), escapeHtml(model.enteredName),
                     QString::number(LocalAccounts::kMaxEmailLength), escapeHtml(model.enteredEmail));

    body += QStringLiteral("<form method=\"post\">%1<input type=\"hidden\" name=\"action\" value=\"cancel\">"
                           "<button class=\"cancel\" type=\"submit\">Cancel</button></form>")
                .arg(hiddenRequest(model.requestId));
    return htmlPage(QStringLiteral("Sign in"), body).toUtf8();
}

QByteArray renderPasswordPage(const PasswordPageModel& model)
{
    QString body;
    body += QStringLiteral("<h1>Sign in</h1><p class=\"lead\">to continue to %1</p>").arg(escapeHtml(model.clientName));
    if (!model.error.isEmpty()) body += QStringLiteral("<p class=\"error\">%1</p>").arg(escapeHtml(model.error));
    if (model.localPasswords) {
        body += QStringLiteral("<form method=\"post\">%1<input type=\"hidden\" name=\"action\" value=\"password\">"
                               "<label for=\"email\">E-mail</label>"
                               "<input id=\"email\" name=\"email\" type=\"email\" required autocomplete=\"username\" "
                               "maxlength=\"%2\">"
                               "<label for=\"password\">Password</label>"
                               "<input id=\"password\" name=\"password\" type=\"password\" required "
                               "autocomplete=\"current-password\">"
                               "<button class=\"primary\" type=\"submit\">Sign in</button></form>")
                    .arg(hiddenRequest(model.requestId), QString::number(LocalAccounts::kMaxEmailLength));
    }
    if (!model.upstreamName.isEmpty()) {
        body += QStringLiteral("<form method=\"post\">%1<input type=\"hidden\" name=\"action\" value=\"upstream\">"
                               "<button class=\"primary\" type=\"submit\">Continue with %2</button></form>")
                    .arg(hiddenRequest(model.requestId), escapeHtml(model.upstreamName));
    }
    body += QStringLiteral("<form method=\"post\">%1<input type=\"hidden\" name=\"action\" value=\"cancel\">"
                           "<button class=\"cancel\" type=\"submit\">Cancel</button></form>")
                .arg(hiddenRequest(model.requestId));
    return htmlPage(QStringLiteral("Sign in"), body).toUtf8();
}

QByteArray renderSetPasswordPage(const SetPasswordPageModel& model)
{
    QString body = QStringLiteral("<h1>%1</h1><p class=\"lead\">%2</p>").arg(escapeHtml(model.title), escapeHtml(model.lead));
    if (!model.error.isEmpty()) body += QStringLiteral("<p class=\"error\">%1</p>").arg(escapeHtml(model.error));
    body += QStringLiteral("<form method=\"post\"><input type=\"hidden\" name=\"token\" value=\"%1\">")
                .arg(escapeHtml(model.token));
    if (model.askName) {
        body += QStringLiteral("<label for=\"name\">Display name</label>"
                               "<input id=\"name\" name=\"name\" required maxlength=\"%1\" value=\"%2\">")
                    .arg(QString::number(LocalAccounts::kMaxNameLength), escapeHtml(model.enteredName));
    }
    body += QStringLiteral("<label for=\"password\">New password (%1 to %2 characters)</label>"
                           "<input id=\"password\" name=\"password\" type=\"password\" required minlength=\"%1\" "
                           "maxlength=\"%2\" autocomplete=\"new-password\">"
                           "<label for=\"again\">The same password again</label>"
                           "<input id=\"again\" name=\"again\" type=\"password\" required minlength=\"%1\" "
                           "maxlength=\"%2\" autocomplete=\"new-password\">"
                           "<button class=\"primary\" type=\"submit\">Set the password</button></form>")
                .arg(QString::number(model.minLength), QString::number(model.maxLength));
    return htmlPage(model.title, body).toUtf8();
}

QByteArray renderMessagePage(const QString& title, const QString& message)
{
    return htmlPage(title, QStringLiteral("<h1>%1</h1><p class=\"lead\">%2</p>").arg(escapeHtml(title), escapeHtml(message)))
        .toUtf8();
}

QByteArray renderErrorPage(const QString& message)
{
    return htmlPage(QStringLiteral("Sign-in error"),
                    QStringLiteral("<h1>Sign-in error</h1><p class=\"error\">%1</p>").arg(escapeHtml(message)))
        .toUtf8();
}

void addPageHeaders(HttpResponse& response)
{
    response.setHeader("Content-Security-Policy",
                       "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'; base-uri 'none'");
    response.setHeader("X-Frame-Options", "DENY");
    response.setHeader("Cache-Control", "no-store");
    // The page's forms post to the page itself, and the server takes a plain post only with its
    // own origin: under "no-referrer" a browser would send the origin "null" instead.
    response.setHeader("Referrer-Policy", "same-origin");
}

}  // namespace vrex::backend
