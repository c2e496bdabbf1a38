// A gym's sign-in on real vrex-server processes, as its administrator and its people go through
// it: the administrator's command makes an account and prints an invitation link, the person sets
// a password on the server's page and signs in with it in the app's browser flow, a reset link
// sets a new one, and the server's log names what happened but holds no address, password, code,
// link or token.
#include "tests/server/e2e/E2eFixture.h"

#include "platform/backend/http/FormData.h"
#include "platform/backend/identity/Pkce.h"
#include "platform/crypto/SecureRandom.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>

namespace vrex::testing {
namespace {

using Fields = QList<QPair<QString, QString>>;

// What one request brought back. With no answer at all the status stays 0, and location is empty
// unless the server sent a Location header.
struct PageReply {
    int status = 0;
    QByteArray body;
    QUrl location;
};

class SignInJourneyTest : public E2eTest {
protected:
    // Waits for the answer, so a test reads as a plain sequence of steps. An empty body makes the
    // request a GET and any other body a POST, so an empty POST can't be sent this way.
    PageReply send(const QUrl& url, const QByteArray& body = {}, const QByteArray& type = "application/x-www-form-urlencoded")
    {
        QNetworkRequest request(url);
        // The authorization code comes in the Location of a redirect to a loopback address that
        // this test doesn't serve. Following it would lose the status and the header that
        // browserSignIn reads.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = nullptr;
        if (body.isEmpty()) {
            reply = network_.get(request);
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader, type);
            reply = network_.post(request, body);
        }
        // A fatal assertion can't be used in a function that returns a value, so a timeout is only
        // recorded here. The caller then sees status 0 and its own check fails too.
        EXPECT_TRUE(serverWaitFor([reply] { return reply->isFinished(); }, 20000));
        PageReply result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                         QUrl::fromEncoded(reply->rawHeader("Location"), QUrl::StrictMode)};
        reply->deleteLater();
        return result;
    }

    // Keeps the order of the fields. The result serves both as a POST body and as the query of the
    // authorize URL.
    static QByteArray form(const Fields& fields)
    {
        QByteArray body;
        for (const auto& [name, value] : fields) {
            if (!body.isEmpty()) body += '&';
            body += backend::formField(name, value);
        }
        return body;
    }

    QUrl at(const QString& path) const { return servers_->server(0).baseUrl().resolved(QUrl(path)); }

    // The app's browser sign-in with a password: its page, its form, the code exchanged at /token
    // as the app does (PKCE S256, loopback redirect). The ID token, or empty with the form's status.
    QString browserSignIn(const QString& email, const QString& password, int* formStatus = nullptr)
    {
        // A fresh verifier for each sign-in. Only its challenge goes out with the authorize
        // request; the verifier itself is first sent with the code at /token, so both must come
        // from this one value.
        const QString verifier = crypto::randomString(48, crypto::kAlphanumeric);
        const QString redirect = QStringLiteral("http://127.0.0.1:53682/oauth2redirect");
        QUrl authorize = at(QStringLiteral("/o/oauth2/v2/auth"));
        authorize.setQuery(QString::fromLatin1(form({{"response_type", "code"},
                                                     {"client_id", "vrex-server-tests"},
                                                     {"redirect_uri", redirect},
                                                     {"scope", "openid email profile"},
                                                     {"code_challenge", backend::pkceChallenge(verifier)},
                                                     {"code_challenge_method", "S256"},
                                                     {"state", "s1"}})),
                           QUrl::StrictMode);
        const PageReply page = send(authorize);
        EXPECT_EQ(page.status, 200);
        // Kept for the check near the end of the test that a sign-in page names no account.
        pages_ += QString::fromUtf8(page.body);
        // The page carries its own request id, which the form has to send back. The pattern needs
        // value right after name and stops at the next quote; without a match the id is empty.
        static const QRegularExpression requestField(QStringLiteral("name=\"request\" value=\"([^\"]+)\""));
        const QString requestId = requestField.match(QString::fromUtf8(page.body)).captured(1);
        const PageReply sent =
            send(authorize, form({{"request", requestId}, {"action", "password"}, {"email", email}, {"password", password}}));
        // Written before the early return below, so a caller that gets an empty ID token can still
        // tell which status the form was answered with.
        if (formStatus) *formStatus = sent.status;
        if (sent.status != 303) return {};
        // Decoded fully because form() encodes it again; an escape left in place would be encoded
        // twice and the code would no longer match.
        const QString code = QUrlQuery(sent.location).queryItemValue("code", QUrl::FullyDecoded);
        secrets_ << code;
        // The client id and redirect address repeat those of the authorize request, and the
        // verifier is the one whose challenge went with it.
        const PageReply token = send(at(QStringLiteral("/token")), form({{"grant_type", "authorization_code"},
                                                                        {"code", code},
                                                                        {"client_id", "vrex-server-tests"},
                                                                        {"redirect_uri", redirect},
                                                                        {"code_verifier", verifier}}));
        EXPECT_EQ(token.status, 200) << token.body.toStdString();
        const QString idToken = QJsonDocument::fromJson(token.body).object().value("id_token").toString();
        secrets_ << idToken;
        return idToken;
    }

    // Trades the ID token from the browser flow for a session of the service. The reply is
    // returned unchecked because the test also sends a token a second time and expects a refusal.
    PageReply serviceSignIn(const QString& idToken)
    {
        return send(at(QStringLiteral("/v1/auth/signIn")),
                    QJsonDocument(QJsonObject{{"providerId", "google.com"}, {"idToken", idToken}}).toJson(), "application/json");
    }

    // The link a command printed: its last line.
    QUrl linkIn(const ServerCommandRun& run)
    {
        // Trimming comes first: the output "first\nsecond\n" has an empty last section until its
        // final newline is gone, and then gives "second".
        const QUrl link(run.output.trimmed().section(QLatin1Char('\n'), -1), QUrl::StrictMode);
        secrets_ << QUrlQuery(link).queryItemValue("token", QUrl::FullyDecoded);
        return link;
    }

    // The token goes in the form as well as in the link's query, and the password is sent twice as
    // the page's two fields. An empty name leaves its field out, as the reset link does below.
    PageReply setPassword(const QUrl& link, const QString& password, const QString& name = {})
    {
        Fields fields{{"token", QUrlQuery(link).queryItemValue("token", QUrl::FullyDecoded)}, {"password", password}, {"again", password}};
        if (!name.isEmpty()) fields.append({"name", name});
        return send(link, form(fields));
    }

    QNetworkAccessManager network_;
    QString pages_;          // every sign-in page shown
    QStringList secrets_;    // codes, tokens and link secrets seen
};

// The steps build on one another in a single database: the account goes from invited to set up,
// signed in, reset, disabled and enabled again, and the expected listings and the final log check
// depend on that order.
TEST_F(SignInJourneyTest, anInvitedPersonSetsAPasswordOnceSignsInWithItAndTheLogKeepsNoSecret)
{
    startServers(1);
    const ServerCommandRun added = servers_->runCommand(
        0, {"accounts", "add", "--email", "Ana.Horska@example.com", "--name", "Ana"});
    ASSERT_EQ(added.exitCode, 0) << added.errors.toStdString();
    const QUrl invitation = linkIn(added);
    // Only the query is cut off before comparing, since it holds the token, which differs from run
    // to run.
    EXPECT_EQ(invitation.adjusted(QUrl::RemoveQuery), at(QStringLiteral("/o/invite")));
    EXPECT_EQ(added.output.count(QStringLiteral("://")), 1) << "the link is the one secret printed";
    ServerCommandRun listed = servers_->runCommand(0, {"accounts", "list"});
    // The columns are uid, state and name, parted by tabs. The dash stands in for the uid until
    // the person first signs in to the service; the same line is checked with a uid further down.
    EXPECT_EQ(listed.output, QStringLiteral("-\tinvited\tAna\n"));
    // A second invitation for the same address makes no second account.
    const ServerCommandRun twice = servers_->runCommand(0, {"accounts", "add", "--email", "ana.horska@EXAMPLE.com"});
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_TRUE(twice.output.isEmpty());

    int status = 0;
    // An account without a password answers with the same 401 as a wrong password does later.
    EXPECT_TRUE(browserSignIn("ana.horska@example.com", "anything at all", &status).isEmpty());
    EXPECT_EQ(status, 401) << "no password yet";
    // Opening the invitation doesn't use it up: the same link still sets the password just below.
    EXPECT_EQ(send(invitation).status, 200);
    const QString password = QStringLiteral("crimp and pinch 2");
    const PageReply set = setPassword(invitation, password, "Ana H.");
    ASSERT_EQ(set.status, 200) << set.body.toStdString();
    EXPECT_TRUE(set.body.contains("Return to the app and sign in"));
    // The link is spent by its first use. The display name checked after the sign-in also shows
    // that this second attempt changed nothing.
    EXPECT_EQ(setPassword(invitation, "another one entirely", "Mallory").status, 400);
    EXPECT_EQ(servers_->runCommand(0, {"accounts", "invite", "--email", "ana.horska@example.com"}).exitCode, 1)
        << "set up already";

    EXPECT_TRUE(browserSignIn("ana.horska@example.com", "crimp and pinch 3", &status).isEmpty());
    EXPECT_EQ(status, 401);
    // The address is matched without regard to case, here in the browser flow as it was for the
    // second invitation.
    const QString idToken = browserSignIn("ANA.HORSKA@example.com", password, &status);
    ASSERT_FALSE(idToken.isEmpty()) << status;
    const PageReply signedIn = serviceSignIn(idToken);
    ASSERT_EQ(signedIn.status, 200) << signedIn.body.toStdString();
    const QJsonObject user = QJsonDocument::fromJson(signedIn.body).object().value("user").toObject();
    EXPECT_EQ(user.value("displayName").toString(), "Ana H.");
    EXPECT_TRUE(user.value("emailVerified").toBool());
    secrets_ << QJsonDocument::fromJson(signedIn.body).object().value("idToken").toString()
             << QJsonDocument::fromJson(signedIn.body).object().value("refreshToken").toString();
    // The very token that was accepted above is refused the second time, and the log is expected
    // to call it replayed.
    EXPECT_EQ(serviceSignIn(idToken).status, 400) << "an ID token signs in once";
    listed = servers_->runCommand(0, {"accounts", "list"});
    EXPECT_EQ(listed.output, QStringLiteral("%1\tactive\tAna H.\n").arg(user.value("uid").toString()));

    // A reset link sets a new password; a disabled account's right password is refused alike.
    const ServerCommandRun reset = servers_->runCommand(0, {"accounts", "reset-password", "--email", "ana.horska@example.com"});
    ASSERT_EQ(reset.exitCode, 0) << reset.errors.toStdString();
    ASSERT_EQ(setPassword(linkIn(reset), "a fresh crimp 99").status, 200);
    // The reset replaces the old password at once, so the one that worked before the reset no
    // longer does.
    EXPECT_TRUE(browserSignIn("ana.horska@example.com", password, &status).isEmpty());
    ASSERT_EQ(servers_->runCommand(0, {"accounts", "disable", "--email", "ana.horska@example.com"}).exitCode, 0);
    EXPECT_TRUE(browserSignIn("ana.horska@example.com", "a fresh crimp 99", &status).isEmpty());
    EXPECT_EQ(status, 401);
    ASSERT_EQ(servers_->runCommand(0, {"accounts", "enable", "--email", "ana.horska@example.com"}).exitCode, 0);
    // Disabling kept the password: after enabling, the one set by the reset link works with no
    // further step.
    EXPECT_FALSE(browserSignIn("ana.horska@example.com", "a fresh crimp 99").isEmpty());

    // An account made with its password on standard input.
    const ServerCommandRun withPassword = servers_->runCommand(
        0, {"accounts", "add", "--email", "kim@example.com", "--password-stdin"}, "kim's own secret\n");
    ASSERT_EQ(withPassword.exitCode, 0) << withPassword.errors.toStdString();
    EXPECT_FALSE(withPassword.output.contains("://"));
    // Kim's line is the last one. It still has a dash for the uid because nothing has signed in to
    // the service, and its name column is empty.
    EXPECT_TRUE(servers_->runCommand(0, {"accounts", "list"}).output.endsWith(QStringLiteral("-\tset up, not signed in yet\t\n")))
        << "no name from the address";
    // The line break that ended the standard input isn't part of the password, which is given here
    // without it.
    EXPECT_FALSE(browserSignIn("kim@example.com", "kim's own secret").isEmpty());
    const ServerCommandRun shortOne =
        servers_->runCommand(0, {"accounts", "add", "--email", "eva@example.com", "--password-stdin"}, "short\n");
    EXPECT_EQ(shortOne.exitCode, 1);
    // The refused password leaves no account behind, not even one without a password.
    EXPECT_EQ(sqlCount("SELECT count(*) FROM identity_accounts WHERE lower(email) = 'eva@example.com'"), 0);

    // Nobody was ever listed; the database keeps hashes, not passwords.
    for (const QString& shown : {QStringLiteral("ana.horska"), QStringLiteral("Ana H."), QStringLiteral("kim@")})
        EXPECT_FALSE(pages_.contains(shown, Qt::CaseInsensitive)) << shown.toStdString();
    // The two are Ana's and Kim's; Eva's account was never made.
    EXPECT_EQ(sqlCount("SELECT count(*) FROM identity_accounts WHERE password_hash LIKE '$argon2id$%'"), 2);

    // The log is read after the server has stopped, so what it wrote up to its end is included.
    ASSERT_TRUE(servers_->stop(0)) << servers_->server(0).errors().toStdString();
    const QString log = servers_->server(0).errors() + servers_->server(0).output();
    // These lines must be there before the search for secrets means anything: an empty log would
    // hold no secret either.
    for (const QString& line : {QStringLiteral("vrex.server.auth: sign-in page refused: wrong credentials"),
                                QStringLiteral("vrex.server.auth: a password was set by an invitation"),
                                QStringLiteral("vrex.server.auth: a password was set by a reset link"),
                                QStringLiteral("vrex.server.auth: sign-in page: identity "),
                                QStringLiteral("vrex.server.auth: signIn refused: invalid-credential, replayed"),
                                QStringLiteral("signed in: %1").arg(user.value("uid").toString())})
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
    QStringList secrets = secrets_;
    // The domain alone catches the address of each account used here, and the bare local part
    // catches Ana's address if the log had cut it short.
    secrets << password << QStringLiteral("crimp and pinch 3") << QStringLiteral("a fresh crimp 99")
            << QStringLiteral("kim's own secret") << QStringLiteral("@example.com") << QStringLiteral("ana.horska");
    for (const QString& secret : secrets) {
        // A token missing from a reply is recorded as an empty string, which each log would be
        // found to contain.
        if (secret.isEmpty()) continue;
        EXPECT_FALSE(log.contains(secret, Qt::CaseInsensitive)) << secret.toStdString() << "\n" << log.toStdString();
    }
}

}  // namespace
}  // namespace vrex::testing
