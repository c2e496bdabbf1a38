/*
 * Runs the token HTTP routes, and later the app's remote engine on top of them, against two
 * servers that share one PostgreSQL database. A test signs in with an ID token minted by the fake
 * provider, takes the server's own ID and refresh tokens out of the JSON reply, and presents them
 * to either server, so state written through one has to be found by the other. Results are checked
 * by HTTP status and error code, by direct calls on the ServerAccounts objects, and by SQL on the
 * tables. Expiry follows the fixture's clock_, which the tests move by hand. Two tests also mount
 * an identity provider on the same servers to cover the browser sign-in.
 */
#include "platform/auth/AuthException.h"
#include "platform/auth/remote/RemoteAuthEngine.h"
#include "platform/backend/http/LoopbackServer.h"
#include "platform/backend/identity/IdentityProvider.h"
#include "platform/backend/identity/postgres/PgLocalAccounts.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/fs/OwnerOnlyFiles.h"
#include "server/auth/ServerAccounts.h"
#include "server/auth/TokenRoutes.h"
#include "server/auth/UsedIdTokens.h"
#include "platform/auth/UserRecordJson.h"
#include "tests/platform/auth/AuthTestSupport.h"
#include "tests/platform/auth/postgres/AccountsDatabase.h"
#include "tests/platform/backend/BackendFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>

using namespace vrex;
using namespace vrex::testing;

namespace {

// The accessors lean on Qt's defaults: a missing or wrongly typed field gives an empty object or
// string. A reply without an error therefore has an empty code(), and a comparison with an
// expected code fails as a normal test failure instead of crashing.
struct JsonReply {
    int status = 0;
    QJsonObject body;

    QString code() const { return body.value("error").toObject().value("code").toString(); }
    QString text(const char* key) const { return body.value(QLatin1String(key)).toString(); }
    QString uid() const { return body.value("user").toObject().value("uid").toString(); }
};

// Two servers' token routes over one database, each on its own loopback port, as two processes.
class TokenRoutesTest : public AccountsDatabaseTest {
protected:
    void SetUp() override
    {
        AccountsDatabaseTest::SetUp();
        // A skip raised in the base SetUp leaves just that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped()) return;
        // The table of used ID tokens is created once, before either server opens, so both work on
        // the same one.
        postgres::createSchema(*db_, {server::UsedIdTokens::schemaPart()});
        for (int i = 0; i < 2; ++i) {
            QString error;
            // Both servers get identical options: the same database, folder, trusted provider and
            // owner addresses. The tests depend on this, since a token issued by server 0 must be
            // accepted by server 1 and the other way round.
            accounts_[i] = server::ServerAccounts::open(
                server::ServerAccountsOptions{connectionString_, folder_.path(), "vrex-test", {google.trust()},
                                              {"owner@example.com", "owner2@example.com"}},
                &error);
            // A fatal failure here ends SetUp, and GoogleTest then leaves out the test body, so no
            // test runs with a null server.
            ASSERT_TRUE(accounts_[i]) << error.toStdString();
            servers_[i].addHandler(accounts_[i]->tokenRoutes());
            // Port 0 lets the system pick a free port, so the two servers cannot collide;
            // baseUrl() is read later to learn which one it was.
            ASSERT_TRUE(servers_[i].listenOn(0));
        }
    }

    // Sends a JSON call. For GET and DELETE the body argument is dropped, which lets table-driven
    // tests pass an empty object for them. An empty idToken means a call without an Authorization
    // header, and server picks which of the two instances answers.
    JsonReply call(const QByteArray& verb, const QString& path, const QJsonObject& body = {}, const QString& idToken = {},
                   int server = 0)
    {
        const QByteArray bytes = verb == "GET" || verb == "DELETE" ? QByteArray() : QJsonDocument(body).toJson();
        return send(verb, path, bytes, "application/json", idToken, server);
    }

    // The raw form of call(): bytes and content type go out as given, so a test can send broken
    // JSON, a form or an oversized body that call() could not produce.
    JsonReply send(const QByteArray& verb, const QString& path, const QByteArray& bytes, const QByteArray& contentType,
                   const QString& idToken = {}, int server = 0)
    {
        QNetworkRequest request(servers_[server].baseUrl().resolved(QUrl(path)));
        if (!bytes.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        if (!idToken.isEmpty()) request.setRawHeader("Authorization", "Bearer " + idToken.toLatin1());
        // sendCustomRequest takes the verb as bytes, which covers PATCH, for which
        // QNetworkAccessManager has no method of its own.
        QNetworkReply* reply = network_.sendCustomRequest(request, verb, bytes);
        // The reply needs a running event loop to finish, hence runUntil and not a blocking wait.
        // It is EXPECT and not ASSERT because the ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(runUntil([reply] { return reply->isFinished(); }));
        // A call that got no HTTP answer has no status attribute and comes out as status 0. A body
        // that is not a JSON object becomes an empty object.
        JsonReply result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                         QJsonDocument::fromJson(reply->readAll()).object()};
        reply->deleteLater();
        return result;
    }

    // Mints a new provider token for the subject on each call and trades it at the sign-in route.
    // The subject decides which account is meant: "100" stands for the same person in all the
    // tests, whatever the spelling of the address.
    JsonReply signIn(const QString& subject, const QString& email, int server = 0)
    {
        const auth::AuthCredential credential = google.credential(subject, email);
        return call("POST", "/v1/auth/signIn", {{"providerId", "google.com"}, {"idToken", credential.idToken}}, {}, server);
    }

    QJsonObject userOf(const JsonReply& reply) const { return reply.body.value("user").toObject(); }

    // Its key, issuer and audience are what both servers trust, through google.trust() in SetUp. A
    // copy with another key therefore makes tokens that differ from accepted ones in the signature
    // alone.
    TestProvider google{QStringLiteral("google.com"), QStringLiteral("https://accounts.test"), QStringLiteral("client-1")};
    vrex::testing::TemporaryDir folder_;
    std::shared_ptr<server::ServerAccounts> accounts_[2];
    backend::LoopbackServer servers_[2];
    QNetworkAccessManager network_;
};

}  // namespace

TEST_F(TokenRoutesTest, aSignInCreatesTheUserOnceAndItsTokensServeTheUsersOwnCalls)
{
    const JsonReply first = signIn("100", "Jana@example.com");
    ASSERT_EQ(first.status, 200) << QJsonDocument(first.body).toJson().toStdString();
    EXPECT_TRUE(first.body.value("isNewUser").toBool());
    EXPECT_EQ(first.text("providerId"), "google.com");
    const QString uid = first.uid();
    EXPECT_EQ(userOf(first).value("email").toString(), "Jana@example.com");
    // The token came from server 0 and is checked by server 1, first directly and then through the
    // asynchronous call. One extra character spoils the signature, and the answer is then empty,
    // not an exception.
    EXPECT_EQ(accounts_[1]->verifiedUid(first.text("idToken")), uid);
    EXPECT_EQ(awaitTask(accounts_[1]->verifiedUidAsync(first.text("idToken"))), uid);
    EXPECT_FALSE(awaitTask(accounts_[1]->verifiedUidAsync(first.text("idToken") + "x")));

    // The other server knows the person at once.
    const JsonReply again = signIn("100", "jana@example.com", 1);
    ASSERT_EQ(again.status, 200);
    EXPECT_FALSE(again.body.value("isNewUser").toBool());
    EXPECT_EQ(again.uid(), uid);
    // Two sign-ins of one person are two sessions with a refresh token each, so ending one need
    // not end the other.
    EXPECT_NE(again.text("refreshToken"), first.text("refreshToken"));

    const JsonReply record = call("GET", "/v1/auth/users/" + uid, {}, first.text("idToken"), 1);
    ASSERT_EQ(record.status, 200);
    // The record is compared with the second sign-in's reply, the newest state of the account,
    // because that sign-in brought the address in a different spelling from the first.
    EXPECT_EQ(auth::userRecordFromJson(userOf(record)), auth::userRecordFromJson(userOf(again)));

    // A JSON null asks for the field to be cleared: photoURL is then absent from the returned
    // user, not present as null. The name in the same request is set, so one call can do both.
    const JsonReply renamed = call("PATCH", "/v1/auth/users/" + uid, {{"displayName", "Jana N."}, {"photoURL", QJsonValue()}},
                                   first.text("idToken"));
    ASSERT_EQ(renamed.status, 200);
    EXPECT_EQ(userOf(renamed).value("displayName").toString(), "Jana N.");
    EXPECT_FALSE(userOf(renamed).contains("photoURL"));

    // A refresh on the other server, near the ID token's end, names the profile as it is now.
    clock_.advance(std::chrono::minutes(59));
    // ID tokens last 60 minutes. At minute 59 the refresh gives a second one; two minutes later,
    // at minute 61, the first has run out while the second is two minutes old and still accepted.
    const JsonReply refreshed = call("POST", "/v1/auth/refresh", {{"refreshToken", first.text("refreshToken")}}, {}, 1);
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_EQ(refreshed.uid(), uid);
    // A refresh hands out no new refresh token, so the client has to keep the one it got at
    // sign-in.
    EXPECT_FALSE(refreshed.body.contains("refreshToken"));
    clock_.advance(std::chrono::minutes(2));
    EXPECT_FALSE(accounts_[0]->verifiedUid(first.text("idToken")));
    EXPECT_EQ(accounts_[0]->verifiedUid(refreshed.text("idToken")), uid);
    const JsonReply later = call("GET", "/v1/auth/users/" + uid, {}, refreshed.text("idToken"));
    EXPECT_EQ(userOf(later).value("displayName").toString(), "Jana N.");
    EXPECT_EQ(countOf("auth_accounts"), 1);
}

TEST_F(TokenRoutesTest, aForgedExpiredOrEndedTokenIsRefusedAndChangesNothing)
{
    const JsonReply jana = signIn("100", "jana@example.com");
    ASSERT_EQ(jana.status, 200);
    const QString uid = jana.uid();
    const QString idToken = jana.text("idToken");
    const QString refreshToken = jana.text("refreshToken");

    // Claims of a real token, signed with a key of the attacker's.
    const QJsonObject realClaims = QJsonDocument::fromJson(
        QByteArray::fromBase64(idToken.section('.', 1, 1).toLatin1(), QByteArray::Base64UrlEncoding)).object();
    // Issuer, uid and times are all copied from a valid token, so the signature is the one thing
    // left by which the server can refuse it.
    const QString forged = crypto::signJwt(realClaims, crypto::randomBytes(32));
    TestProvider stranger = google;
    // The stranger keeps the trusted issuer and audience and differs in its key alone.
    stranger.key = crypto::randomBytes(32);

    // Each entry must fail as a bearer token. An empty value makes call() leave out the header,
    // and the last one is properly signed, but by the provider: it can be traded at the sign-in
    // route and must not serve as a server token.
    const struct {
        const char* token;
        QString value;
    } refusedIdTokens[] = {{"none", QString()},
                           {"garbled", "not.a.token"},
                           {"signed with another key", forged},
                           {"changed after signing", idToken.left(idToken.size() - 2) + "xy"},
                           {"the provider's own token", google.idToken("100", "jana@example.com", "Jana")}};
    for (const auto& each : refusedIdTokens) {
        const JsonReply read = call("GET", "/v1/auth/users/" + uid, {}, each.value);
        EXPECT_EQ(read.status, 401) << each.token;
        EXPECT_EQ(read.code(), auth::codes::kUserTokenExpired) << each.token;
        // The write is tried as well as the read, since the two are handled by different verbs;
        // the stored name is checked at the end of the test.
        const JsonReply write = call("PATCH", "/v1/auth/users/" + uid, {{"displayName", "Mallory"}}, each.value);
        EXPECT_EQ(write.status, 401) << each.token;
    }

    // The forged token names subject "100", an existing account, so accepting it would sign the
    // stranger in as Jana. The answer is 400 with a credential code and not 401, because the
    // refused token is the content of the request, not the caller's bearer token.
    const JsonReply forgedSignIn =
        call("POST", "/v1/auth/signIn", {{"providerId", "google.com"}, {"idToken", stranger.idToken("100", "", "M")}});
    EXPECT_EQ(forgedSignIn.status, 400);
    EXPECT_EQ(forgedSignIn.code(), auth::codes::kInvalidCredential);

    // Ended: expired by time, and a refresh token after sign-out.
    ASSERT_EQ(call("POST", "/v1/auth/signOut", {{"refreshToken", refreshToken}}).status, 200);
    const JsonReply afterSignOut = call("POST", "/v1/auth/refresh", {{"refreshToken", refreshToken}}, {}, 1);
    EXPECT_EQ(afterSignOut.status, 401);
    EXPECT_EQ(afterSignOut.code(), auth::codes::kUserTokenExpired);
    // Moves past the 60-minute life of the ID token, which had been within its time until now.
    clock_.advance(std::chrono::minutes(61));
    EXPECT_EQ(call("GET", "/v1/auth/users/" + uid, {}, idToken).code(), auth::codes::kUserTokenExpired);

    // Neither "Mallory" from the refused writes nor "M" from the refused sign-in has replaced the
    // name.
    EXPECT_EQ(db_->exec("SELECT display_name FROM auth_accounts").text(0, 0), "Jana");
}

TEST_F(TokenRoutesTest, anotherUsersRecordIsNeitherReadNorChanged)
{
    const JsonReply jana = signIn("100", "jana@example.com");
    // Eva signs in on server 1 while the refused calls go to server 0, so the record they name is
    // one that server 0 did not create itself.
    const JsonReply eva = signIn("200", "eva@example.com", 1);
    ASSERT_EQ(jana.status, 200);
    ASSERT_EQ(eva.status, 200);
    const QString janaToken = jana.text("idToken");
    const QString evaPath = "/v1/auth/users/" + eva.uid();
    // Subject "300" belongs to no account, so linking it would meet no conflict with another
    // identity. The refusal then has to come from comparing the token's uid with the uid in the
    // path.
    const QString evaCredential = google.idToken("300", "", "Jana again");

    // Jana's token is valid, so these are 403 with a mismatch code, unlike the 401 for a token
    // that proves nobody. A new route under a user's path belongs in this table.
    const struct {
        const char* call;
        QByteArray verb;
        QString path;
        QJsonObject body;
    } refused[] = {
        {"read", "GET", evaPath, {}},
        {"profile", "PATCH", evaPath, {{"displayName", "Not Eva"}}},
        {"deletion", "DELETE", evaPath, {}},
        {"link", "POST", evaPath + "/link", {{"providerId", "google.com"}, {"idToken", evaCredential}}},
        {"reauthentication", "POST", evaPath + "/reauthenticate", {{"providerId", "google.com"}, {"idToken", evaCredential}}},
    };
    for (const auto& each : refused) {
        const JsonReply reply = call(each.verb, each.path, each.body, janaToken);
        EXPECT_EQ(reply.status, 403) << each.call;
        EXPECT_EQ(reply.code(), auth::codes::kUserMismatch) << each.call;
    }
    const JsonReply evaNow = call("GET", evaPath, {}, eva.text("idToken"));
    ASSERT_EQ(evaNow.status, 200);
    EXPECT_EQ(auth::userRecordFromJson(userOf(evaNow)), auth::userRecordFromJson(userOf(eva)));
    // Two identities means that the refused link added none and the refused deletion removed none.
    EXPECT_EQ(countOf("auth_identities"), 2);
}

TEST_F(TokenRoutesTest, deletionNeedsARecentSignInAndEndsEveryTokenOfTheAccount)
{
    const JsonReply jana = signIn("100", "jana@example.com");
    ASSERT_EQ(jana.status, 200);
    const QString path = "/v1/auth/users/" + jana.uid();
    // A second session of the same person, opened on the other server, whose refresh token must
    // also die with the account.
    const JsonReply otherApp = signIn("100", "jana@example.com", 1);

    // Six minutes is past the limit for a recent sign-in but well inside the token's 60 minutes.
    // The code therefore asks for a new login and does not call the token expired.
    clock_.advance(std::chrono::minutes(6));
    const JsonReply stale = call("DELETE", path, {}, jana.text("idToken"));
    EXPECT_EQ(stale.status, 401);
    EXPECT_EQ(stale.code(), auth::codes::kRequiresRecentLogin);

    // A valid credential of another person must not refresh Jana's login, even though the bearer
    // token is hers.
    const auth::AuthCredential other = google.credential("999", "eva@example.com");
    EXPECT_EQ(call("POST", path + "/reauthenticate", {{"providerId", "google.com"}, {"idToken", other.idToken}},
                   jana.text("idToken"))
                  .code(),
              auth::codes::kUserMismatch);
    // Reauthentication on server 1 returns a new ID token that carries the fresh login. The
    // deletion on server 0 must use that token; the old one would still be refused as stale.
    const JsonReply fresh = call("POST", path + "/reauthenticate",
                                 {{"providerId", "google.com"}, {"idToken", google.credential("100").idToken}},
                                 jana.text("idToken"), 1);
    ASSERT_EQ(fresh.status, 200);
    ASSERT_EQ(call("DELETE", path, {}, fresh.text("idToken")).status, 200);

    // This token has not run out by time. It is refused because the account is gone, so the check
    // cannot rest on signature and expiry alone.
    EXPECT_EQ(call("GET", path, {}, fresh.text("idToken")).code(), auth::codes::kUserTokenExpired);
    for (const QString& refreshToken : {jana.text("refreshToken"), otherApp.text("refreshToken"), fresh.text("refreshToken")}) {
        EXPECT_EQ(call("POST", "/v1/auth/refresh", {{"refreshToken", refreshToken}}).code(), auth::codes::kUserTokenExpired);
    }
    EXPECT_EQ(countOf("auth_accounts"), 0);
    EXPECT_EQ(countOf("auth_refresh_tokens"), 0);
    // The person may start again as a new user.
    EXPECT_TRUE(signIn("100", "jana@example.com").body.value("isNewUser").toBool());
}

TEST_F(TokenRoutesTest, malformedRequestsAreRefusedBeforeTheDatabase)
{
    // No row sends a bearer token, so the 404 rows also show that an unknown path is told before a
    // missing login, which would be 401. The unknown provider row is well formed and gets its own
    // code. In the encoded uid, %2F stands for a slash, and it must not reach a lookup as part of
    // a uid.
    const struct {
        const char* request;
        QByteArray verb;
        QString path;
        QByteArray body;
        QByteArray contentType;
        int status;
        QString code;
    } refused[] = {
        {"not JSON", "POST", "/v1/auth/signIn", "{\"providerId\":", "application/json", 400, auth::codes::kInvalidArgument},
        {"a form", "POST", "/v1/auth/refresh", "refreshToken=x", "application/x-www-form-urlencoded", 400,
         auth::codes::kInvalidArgument},
        {"a list", "POST", "/v1/auth/refresh", "[]", "application/json", 400, auth::codes::kInvalidArgument},
        {"no ID token", "POST", "/v1/auth/signIn", "{\"providerId\":\"google.com\"}", "application/json", 400,
         auth::codes::kInvalidArgument},
        {"a number for a token", "POST", "/v1/auth/refresh", "{\"refreshToken\":7}", "application/json", 400,
         auth::codes::kInvalidArgument},
        {"an unknown provider", "POST", "/v1/auth/signIn", "{\"providerId\":\"x.com\",\"idToken\":\"a.b.c\"}",
         "application/json", 400, auth::codes::kOperationNotAllowed},
        {"an unknown call", "POST", "/v1/auth/deleteEverything", "{}", "application/json", 404, "not-found"},
        {"a path under a user", "GET", "/v1/auth/users/a/b/c", "", "", 404, "not-found"},
        {"an encoded uid", "GET", "/v1/auth/users/a%2Fb", "", "", 404, "not-found"},
    };
    for (const auto& each : refused) {
        const JsonReply reply = send(each.verb, each.path, each.body, each.contentType);
        EXPECT_EQ(reply.status, each.status) << each.request;
        EXPECT_EQ(reply.code(), each.code) << each.request;
    }
    const JsonReply jana = signIn("100", "jana@example.com");
    // These requests are valid JSON from the signed-in user, so it is the field's value that is
    // refused. The NUL is added as a QChar because a plain C string would end at it and send just
    // "Jana".
    const struct {
        const char* field;
        QJsonObject body;
    } badProfiles[] = {{"a number", {{"displayName", 42}}},
                       {"a NUL", {{"displayName", QString(QStringLiteral("Jana") + QChar(0))}}},
                       {"a line break", {{"displayName", "Jana\nAdmin"}}},
                       {"an endless address", {{"photoURL", QString("https://x.example/" + QString(3000, 'a'))}}}};
    for (const auto& each : badProfiles) {
        const JsonReply reply = call("PATCH", "/v1/auth/users/" + jana.uid(), each.body, jana.text("idToken"));
        EXPECT_EQ(reply.status, 400) << each.field;
        EXPECT_EQ(reply.code(), auth::codes::kInvalidArgument) << each.field;
    }
    // One byte over the limit is enough. The body is all spaces, which is not valid JSON either,
    // so getting 413 and not 400 shows that the size is judged before the content.
    EXPECT_EQ(send("POST", "/v1/auth/signIn", QByteArray(server::TokenRoutes::kMaxBody + 1, ' '), "application/json").status,
              413);
    EXPECT_EQ(db_->exec("SELECT display_name FROM auth_accounts").text(0, 0), "Jana");
}

TEST_F(TokenRoutesTest, whilePostgresIsDownCallsAnswerUnavailableAndServeAgainAfter)
{
    // The identity provider shares server 0 with the token routes and takes its accounts and flows
    // from accounts_[0], so its sign-in page depends on the same database and must report the
    // outage too.
    backend::IdentityProviderOptions options{folder_.filePath("identity"), google.key, google.issuer, google.audience};
    options.accounts = accounts_[0]->identityAccounts();
    options.flows = accounts_[0]->signInFlows();
    servers_[0].addHandler(backend::IdentityProvider::open(options));
    backend::ServiceEndpoints endpoints;
    endpoints.authorizationEndpoint = servers_[0].baseUrl().resolved(QUrl(backend::IdentityProvider::kAuthorizationPath));
    endpoints.oauthClientId = google.audience;
    HttpClient http;

    const JsonReply jana = signIn("100", "jana@example.com");
    ASSERT_EQ(jana.status, 200);
    // Gives up the test's own connection before the database stops. db_ is null from here on, so
    // the rest of this test must work through the servers.
    db_.reset();
    pg_->stop();
    const JsonReply down = call("POST", "/v1/auth/refresh", {{"refreshToken", jana.text("refreshToken")}});
    EXPECT_EQ(down.status, 503);
    // The refresh token is still good, so the code is the network one. An expired-token code would
    // tell the app that its session had ended.
    EXPECT_EQ(down.code(), auth::codes::kNetworkRequestFailed);
    // The text of the database error stays on the server and does not reach the client.
    EXPECT_FALSE(down.body.value("error").toObject().value("message").toString().contains("PostgreSQL"));
    // A database away is not a refused token: the caller hears it cannot be told.
    EXPECT_THROW(accounts_[0]->verifiedUid(jana.text("idToken")), vrex::server::ServerAccounts::CannotTell);
    EXPECT_EQ(http.get(BrowserSignIn().authorizationUrl(endpoints)).status, 503);

    pg_->start();
    // The servers were not reopened, and the tokens date from before the outage. Both must work
    // again, so the servers have to regain their connections by themselves.
    EXPECT_EQ(call("POST", "/v1/auth/refresh", {{"refreshToken", jana.text("refreshToken")}}).status, 200);
    EXPECT_EQ(accounts_[0]->verifiedUid(jana.text("idToken")), jana.uid());
    EXPECT_EQ(http.get(BrowserSignIn().authorizationUrl(endpoints)).status, 200);
}

TEST_F(TokenRoutesTest, aBrowserSignInMayCrossServersAndEndsWithOneSharedUser)
{
    std::shared_ptr<backend::IdentityProvider> providers[2];
    for (int i = 0; i < 2; ++i) {
        // Each provider has a folder of its own, so a sign-in begun on one and finished on the
        // other has to go through the accounts, flows and attempts taken from the ServerAccounts
        // objects.
        backend::IdentityProviderOptions options{folder_.filePath(QStringLiteral("identity%1").arg(i)), google.key,
                                                 google.issuer, google.audience};
        options.accounts = accounts_[i]->identityAccounts();
        options.flows = accounts_[i]->signInFlows();
        options.attempts = accounts_[i]->signInAttempts();
        options.page = backend::SignInPage::passwords;
        // Hashing at the lowest cost keeps the test quick; the account below is hashed at the same
        // cost.
        options.passwordCost = crypto::PasswordCost::leastForTests();
        providers[i] = backend::IdentityProvider::open(options);
        ASSERT_TRUE(providers[i]);
        servers_[i].addHandler(providers[i]);
    }
    const auto endpointsOf = [&](int i) {
        backend::ServiceEndpoints endpoints;
        endpoints.authorizationEndpoint = servers_[i].baseUrl().resolved(QUrl(backend::IdentityProvider::kAuthorizationPath));
        endpoints.tokenEndpoint = servers_[i].baseUrl().resolved(QUrl(backend::IdentityProvider::kTokenPath));
        endpoints.oauthClientId = google.audience;
        return endpoints;
    };
    HttpClient http;
    struct Exchange {
        HttpReply first;
        HttpReply again;  // the same code once more, at the other server
    };
    // The page from one server, its form to another, the code exchanged at the first.
    const auto browserSignIn = [&](int page, int form, const QList<QPair<QString, QString>>& choice) {
        // One run holds the state, redirect address and verifier of a single sign-in. The later
        // steps must use the same run, since the page's address was built from it. For example,
        // browserSignIn(0, 1, ...) loads the page from server 0, posts the form to server 1,
        // exchanges the code at server 0 and tries it again at server 1.
        const BrowserSignIn run;
        const HttpReply shown = http.get(run.authorizationUrl(endpointsOf(page)));
        EXPECT_EQ(shown.status, 200);
        // The id read from the page ties the form to the request that the page was opened for; the
        // caller's choice is added after it.
        QList<QPair<QString, QString>> fields{{"request", requestIdOf(shown.body)}};
        fields.append(choice);
        const HttpReply chosen = http.postForm(endpointsOf(form).authorizationEndpoint, fields);
        EXPECT_EQ(chosen.status, 303) << chosen.body.toStdString();
        // The state must come back unchanged, because the app recognises its own sign-in by it.
        // The 303 carries the code in its address, which is read here and not followed.
        EXPECT_EQ(queryValue(chosen.location(), "state"), run.state);
        const QList<QPair<QString, QString>> exchange{{"grant_type", "authorization_code"},
                                                      {"code", queryValue(chosen.location(), "code")},
                                                      {"client_id", google.audience},
                                                      {"redirect_uri", run.redirectUri},
                                                      {"code_verifier", run.verifier}};
        const HttpReply first = http.postForm(endpointsOf(page).tokenEndpoint, exchange);
        // The order matters: the first exchange uses up the code, so this one must fail although
        // it goes to the server that has not seen the code exchanged.
        const HttpReply again = http.postForm(endpointsOf(1 - page).tokenEndpoint, exchange);
        // The request was used up by its form, on every server.
        EXPECT_EQ(http.postForm(endpointsOf(page).authorizationEndpoint, fields).status, 400);
        return Exchange{first, again};
    };

    // The administrator made the account with a password.
    backend::PgLocalAccounts people(connection());
    ASSERT_TRUE(people.addNow("Jana", "jana@example.com",
                              *crypto::hashPassword("a long passphrase", crypto::PasswordCost::leastForTests()))
                    .account);
    // The address is typed in other case than the one stored and must still find the account.
    const QList<QPair<QString, QString>> password{{"action", "password"}, {"email", "Jana@Example.com"}, {"password", "a long passphrase"}};
    const Exchange created = browserSignIn(0, 1, password);
    ASSERT_EQ(created.first.status, 200) << created.first.body.toStdString();
    EXPECT_EQ(created.again.status, 400);
    EXPECT_EQ(created.again.json().value("error").toString(), "invalid_grant");
    // The provider's id_token is traded at the sign-in route like any other credential. The
    // identity account existed already, but the token routes meet the person for the first time,
    // hence isNewUser.
    const JsonReply first =
        call("POST", "/v1/auth/signIn", {{"providerId", "google.com"}, {"idToken", created.first.json().value("id_token")}});
    ASSERT_EQ(first.status, 200);
    EXPECT_TRUE(first.body.value("isNewUser").toBool());

    // The same person with the servers' parts swapped: page and exchange on server 1, form on
    // server 0. It must end at the same uid.
    const Exchange picked = browserSignIn(1, 0, password);
    ASSERT_EQ(picked.first.status, 200);
    const JsonReply second =
        call("POST", "/v1/auth/signIn", {{"providerId", "google.com"}, {"idToken", picked.first.json().value("id_token")}}, {}, 1);
    ASSERT_EQ(second.status, 200);
    EXPECT_FALSE(second.body.value("isNewUser").toBool());
    EXPECT_EQ(second.uid(), first.uid());

    // The server's page makes nobody: a form to create an account is refused on either server.
    const BrowserSignIn run;
    const HttpReply page = http.get(run.authorizationUrl(endpointsOf(1)));
    // The address is not in use, so a clash with an existing account cannot be the reason for the
    // refusal.
    const HttpReply again = http.postForm(endpointsOf(1).authorizationEndpoint, {{"request", requestIdOf(page.body)},
                                                                                 {"action", "create"},
                                                                                 {"name", "Jana 2"},
                                                                                 {"email", "eva@example.com"}});
    EXPECT_EQ(again.status, 400);
    EXPECT_EQ(countOf("identity_accounts"), 1);
    EXPECT_EQ(countOf("auth_accounts"), 1);
    // Requests and codes are kept as digests only, and a used one is gone: the last page's is left.
    EXPECT_EQ(countOf("identity_flows"), 1);
    const QByteArray requestId = requestIdOf(page.body).toUtf8();
    // Looks the row up the way it is stored, by the SHA-256 of the id's UTF-8 bytes, and so proves
    // that the remaining row is the last page's.
    EXPECT_EQ(db_->exec("SELECT count(*) FROM identity_flows WHERE key_hash = sha256(convert_to($1, 'UTF8'))", {requestId})
                  .integer(0, 0),
              1);
    // The counterpart: the id in plain form appears neither in the key nor in the payload of a
    // row.
    EXPECT_EQ(db_->exec("SELECT count(*) FROM identity_flows WHERE position(convert_to($1, 'UTF8') in key_hash) > 0 "
                        "OR position($1 in payload) > 0",
                        {requestId})
                  .integer(0, 0),
              0);
}

TEST_F(TokenRoutesTest, anOwnerAccountIsKnownByItsVerifiedAddressOnEveryServer)
{
    // The configured address is written in lower case, so the comparison must ignore case.
    const JsonReply owner = signIn("100", "Owner@Example.com");
    const JsonReply climber = signIn("200", "climber@example.com");
    ASSERT_EQ(owner.status, 200);
    ASSERT_EQ(climber.status, 200);
    // The first server proved the owner's token; the second reads the account.
    ASSERT_EQ(accounts_[0]->verifiedUid(owner.text("idToken")), owner.uid());
    // The last uid has no account at all; the answer for it is a plain false, not an error.
    const struct {
        const char* who;
        QString uid;
        bool owner;
    } cases[] = {{"the owner", owner.uid(), true}, {"a climber", climber.uid(), false}, {"nobody", "nobody", false}};
    for (const auto& each : cases) {
        EXPECT_EQ(accounts_[0]->isOwnerAccount(each.uid), each.owner) << each.who;
        EXPECT_EQ(accounts_[1]->isOwnerAccount(each.uid), each.owner) << each.who;
    }
    // An address the provider did not verify makes no owner.
    const QString unverified = crypto::signJwt(QJsonObject{{"iss", google.issuer},
                                                           {"aud", google.audience},
                                                           {"sub", "300"},
                                                           {"email", "owner2@example.com"},
                                                           {"email_verified", false},
                                                           {"jti", "unverified-1"},
                                                           {"iat", crypto::jwtTime(clock_.now())},
                                                           {"exp", crypto::jwtTime(clock_.now()) + 600}},
                                               google.key);
    // The token is correctly signed and within its ten minutes, and its address is on the owner
    // list, but email_verified is false. Signing in still succeeds; it is the owner's standing
    // that is withheld.
    const JsonReply claimed = call("POST", "/v1/auth/signIn", {{"providerId", "google.com"}, {"idToken", unverified}});
    ASSERT_EQ(claimed.status, 200);
    EXPECT_FALSE(accounts_[1]->isOwnerAccount(claimed.uid()));
}

namespace {

class RemoteAuthEngineTest : public TokenRoutesTest {
protected:
    // The folder stands for one installed app, as its session is kept there. Opening the same
    // folder again, even with the other server, acts as a restart, while another folder name gives
    // a second app with no session.
    std::unique_ptr<auth::RemoteAuthEngine> appOn(int server, const QString& folder = "app")
    {
        return auth::RemoteAuthEngine::open(auth::RemoteAuthOptions{servers_[server].baseUrl(), folder_.filePath(folder)});
    }
};

}  // namespace

TEST_F(RemoteAuthEngineTest, theAppSignsInThroughTheServerAndKeepsItsSessionAcrossARestart)
{
    auto app = appOn(0);
    ASSERT_TRUE(app);
    EXPECT_FALSE(app->restoreSession());
    const auth::SignInResult signedIn = awaitTask(app->signInWithCredential(google.credential("100", "jana@example.com")));
    EXPECT_TRUE(signedIn.isNewUser);
    const QString uid = signedIn.user.uid;
    const auth::UserRecord renamed = awaitTask(app->updateProfile(uid, auth::ProfileUpdate{true, "Jana N.", true, std::nullopt}));
    EXPECT_EQ(renamed.displayName, "Jana N.");
    const auth::IdToken token = awaitTask(app->idToken(uid, false));
    EXPECT_EQ(accounts_[1]->verifiedUid(token.token), uid);
    EXPECT_EQ(token.signInProvider, "google.com");
    // The clock has not moved since the sign-in, so the end is exactly 3600 seconds from now.
    EXPECT_EQ(token.expirationTime, clock_.now().addSecs(3600));

    // A restart, against the other server: the kept session signs in without a credential.
    app.reset();
    auto restarted = appOn(1);
    const auto restored = restarted->restoreSession();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->displayName, "Jana N.");
    // Moves the clock so that a token issued now carries other times than the first. The
    // difference below then shows that the restarted app fetched a new one.
    clock_.advance(std::chrono::minutes(2));
    const auth::IdToken fresh = awaitTask(restarted->idToken(uid, false));
    EXPECT_NE(fresh.token, token.token);
    EXPECT_EQ(accounts_[0]->verifiedUid(fresh.token), uid);
    EXPECT_EQ(awaitTask(restarted->reload(uid)).displayName, "Jana N.");
    // The kept session signs in without a credential, so other users of the machine must not be
    // able to read its file.
    EXPECT_TRUE(fs::isOwnerOnly(folder_.filePath("app/remote-session.json")));

    awaitTask(restarted->signOut());
    EXPECT_FALSE(restarted->restoreSession());
    // A third engine over the same folder finds nothing, so signing out cleared the files and not
    // just the memory of the running engine. The empty table below shows that the server dropped
    // the session too.
    EXPECT_FALSE(appOn(1)->restoreSession());
    EXPECT_EQ(countOf("auth_refresh_tokens"), 0);
    EXPECT_EQ(authErrorCode([&] { awaitTask(restarted->idToken(uid, false)); }), auth::codes::kUserTokenExpired);
}

TEST_F(RemoteAuthEngineTest, theServersFailuresReachTheAppWithTheirCodes)
{
    auto jana = appOn(0, "jana");
    const QString uid = awaitTask(jana->signInWithCredential(google.credential("100", "jana@example.com"))).user.uid;

    TestProvider stranger = google;
    stranger.key = crypto::randomBytes(32);
    auto other = appOn(1, "other");
    EXPECT_EQ(authErrorCode([&] { awaitTask(other->signInWithCredential(stranger.credential("100"))); }),
              auth::codes::kInvalidCredential);
    try {
        // Subject "200" is a different person whose address differs from Jana's in case alone,
        // which counts as the same address. The exception is caught by hand because its email is
        // checked as well as its code, and it must keep the spelling that was sent.
        awaitTask(other->signInWithCredential(google.credential("200", "JANA@example.com")));
        ADD_FAILURE() << "a second account took the address";
    } catch (const auth::AuthException& e) {
        EXPECT_EQ(e.code(), auth::codes::kAccountExistsWithDifferentCredential);
        EXPECT_EQ(e.email(), "JANA@example.com");
    }
    // Neither failed sign-in may leave a session behind in the app's folder.
    EXPECT_FALSE(other->restoreSession());

    clock_.advance(std::chrono::minutes(6));
    EXPECT_EQ(authErrorCode([&] { awaitTask(jana->deleteUser(uid)); }), auth::codes::kRequiresRecentLogin);
    // Being asked for a recent login is not the end of the session: the app stays signed in and
    // can reauthenticate, after which the same deletion goes through.
    EXPECT_TRUE(jana->restoreSession());
    awaitTask(jana->reauthenticate(uid, google.credential("100", "jana@example.com")));
    awaitTask(jana->deleteUser(uid));
    EXPECT_FALSE(jana->restoreSession());
    EXPECT_EQ(countOf("auth_accounts"), 0);

    // Nobody listening: the call fails as a network failure, not as the server's refusal.
    const quint16 closedPort = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }();
    // Opening the engine does not need the server; the failure shows at the first call.
    auto offline = auth::RemoteAuthEngine::open(
        auth::RemoteAuthOptions{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort)), folder_.filePath("offline")});
    EXPECT_EQ(authErrorCode([&] { awaitTask(offline->signInWithCredential(google.credential("100"))); }),
              auth::codes::kNetworkRequestFailed);
}
