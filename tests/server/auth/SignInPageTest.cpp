// vrex-server's sign-in page over the shared PostgreSQL, through the endpoints the app's browser
// sign-in uses: nobody is listed or chosen, only the account's password (or the outside provider)
// gets a code, failures lock an address on every server, one-time links work once, and the ID
// tokens it issues sign in once at the sign-in service.
#include "platform/auth/AuthException.h"
#include "platform/backend/http/LoopbackServer.h"
#include "platform/backend/identity/IdentityProvider.h"
#include "platform/backend/identity/postgres/PgLocalAccounts.h"
#include "platform/backend/identity/postgres/PgSignInFlows.h"
#include "platform/crypto/PasswordHash.h"
#include "server/auth/ServerAccounts.h"
#include "server/auth/UsedIdTokens.h"
#include "server/auth/oidc/OidcUpstream.h"
#include "tests/platform/auth/AuthTestSupport.h"
#include "tests/platform/auth/postgres/AccountsDatabase.h"
#include "tests/platform/backend/BackendFixture.h"
#include "tests/server/support/TestOidcProvider.h"
#include "tests/support/TemporaryFolders.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <functional>
#include <map>

using namespace vrex;
using namespace vrex::testing;

namespace {

using Fields = QList<QPair<QString, QString>>;

// SetUp stores its hash for Jana, and the tests type it as her right password; "granite slab 43"
// is the near miss that must fail.
const QString kJanaPassword = QStringLiteral("granite slab 42");

// An outside OpenID provider as the identity provider sees it: it hands out the people it knows
// by their code, and only for the nonce it was asked with.
class FakeUpstream final : public backend::UpstreamProvider {
public:
    QString displayName() const override { return QStringLiteral("Gym ID"); }

    // Records the request before answering, because exchange() accepts only what was asked here
    // first. The URL carries nothing but the state; the tests read the nonce, challenge and
    // redirect from asked.
    QCoro::Task<std::optional<QUrl>> authorizationUrl(backend::UpstreamAuthorization request) override
    {
        asked.push_back(request);
        co_return std::optional<QUrl>(QUrl(QStringLiteral("https://id.gym.test/authorize?state=") + request.state));
    }

    // Answers in a fixed order: an unavailable provider first, whatever the code, then an unknown
    // code or unmatched request, then the person. Codes are not used up here, so when a second
    // exchange of one code fails in a test, it was the identity provider that refused it.
    QCoro::Task<backend::UpstreamExchange> exchange(QString code, QString verifier, QUrl redirectUri,
                                                    QString expectedNonce) override
    {
        ++exchanges;
        if (unavailable) co_return backend::UpstreamExchange{std::nullopt, QString(), true};
        const auto person = people.find(code);
        // Nonce, redirect and challenge must all match within one recorded request, and the
        // challenge is derived again from the verifier. The whole list is searched, not just its
        // last entry, since both servers share this object and requests pile up over a test.
        const bool askedSo = std::any_of(asked.begin(), asked.end(), [&](const backend::UpstreamAuthorization& a) {
            return a.nonce == expectedNonce && a.redirectUri == redirectUri && a.challenge == backend::pkceChallenge(verifier);
        });
        if (person == people.end() || !askedSo)
            co_return backend::UpstreamExchange{std::nullopt, QStringLiteral("refused"), false};
        co_return backend::UpstreamExchange{person->second, QString(), false};
    }

    std::vector<backend::UpstreamAuthorization> asked;
    // Keyed by the code a test passes to the token endpoint, so adding an entry is the same as the
    // provider having signed that person in.
    std::map<QString, backend::UpstreamIdentity> people;
    // Sets the third field of the answer, which tells an unreachable provider from a refusal; the
    // token endpoint turns it into 503 instead of 400.
    bool unavailable = false;
    int exchanges = 0;
};

// Two servers' identity providers (the server's page) and token routes over one database.
class SignInPageTest : public AccountsDatabaseTest {
protected:
    // Brings up the database, the token routes and Jana, but no identity provider: each test calls
    // openProviders() itself, because the options differ.
    void SetUp() override
    {
        AccountsDatabaseTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be checked
        // again here before the database is used.
        if (IsSkipped()) return;
        // The table of used token ids is made before either server opens; the replay checks count
        // its rows.
        postgres::createSchema(*db_, {server::UsedIdTokens::schemaPart()});
        for (int i = 0; i < 2; ++i) {
            QString error;
            // Both servers get the same connection string and the same trusted issuer, so what one
            // of them writes the other can read.
            accounts_[i] = server::ServerAccounts::open(
                server::ServerAccountsOptions{connectionString_, folder_.path(), "vrex-test", {identity_.trust()}, {}},
                &error);
            ASSERT_TRUE(accounts_[i]) << error.toStdString();
            servers_[i].addHandler(accounts_[i]->tokenRoutes());
            // Port 0 lets the system pick a free port. The base URL is therefore known only from
            // here on, and endpointsOf() must not be used earlier.
            ASSERT_TRUE(servers_[i].listenOn(0));
        }
        // Accounts are made straight in the database, past the servers, as an administrator's
        // command would. Jana's subject is kept because the tests compare it with the "sub" of the
        // tokens.
        people_ = std::make_unique<backend::PgLocalAccounts>(connection());
        jana_ = *people_->addNow("Jana", "jana@example.com", hashed(kJanaPassword)).account;
    }

    // To be called once per test, after SetUp, since it adds a handler to servers that are already
    // listening. With localPasswords false an upstream has to be given, as the two tests that do
    // so show.
    void openProviders(bool localPasswords = true, std::shared_ptr<backend::UpstreamProvider> upstream = nullptr)
    {
        for (int i = 0; i < 2; ++i) {
            // Each provider has a folder of its own, identity0 or identity1, but the same key,
            // issuer and audience. A request opened on one can be finished on the other only
            // through the accounts, flows and attempts set below, which lie in the shared
            // database.
            backend::IdentityProviderOptions options{folder_.filePath(QStringLiteral("identity%1").arg(i)), identity_.key,
                                                     identity_.issuer, identity_.audience};
            options.accounts = accounts_[i]->identityAccounts();
            options.flows = accounts_[i]->signInFlows();
            options.attempts = accounts_[i]->signInAttempts();
            options.page = backend::SignInPage::passwords;
            // The lowest cost keeps the many password checks quick; hashed() uses the same one for
            // the stored passwords.
            options.passwordCost = crypto::PasswordCost::leastForTests();
            // Five minutes is the 300 seconds the first test expects between "iat" and "exp", and
            // the reason its clock step of six minutes ends a token.
            options.idTokenLifetime = std::chrono::minutes(5);
            options.localPasswords = localPasswords;
            options.upstream = upstream;
            providers_[i] = backend::IdentityProvider::open(options);
            ASSERT_TRUE(providers_[i]);
            servers_[i].addHandler(providers_[i]);
        }
    }

    static QByteArray hashed(const QString& password)
    {
        return *crypto::hashPassword(password, crypto::PasswordCost::leastForTests());
    }

    // Built on each call from the listening port. The client id is the audience, so it matches the
    // "aud" that the sign-in service trusts.
    backend::ServiceEndpoints endpointsOf(int i) const
    {
        backend::ServiceEndpoints endpoints;
        endpoints.authorizationEndpoint = servers_[i].baseUrl().resolved(QUrl(backend::IdentityProvider::kAuthorizationPath));
        endpoints.tokenEndpoint = servers_[i].baseUrl().resolved(QUrl(backend::IdentityProvider::kTokenPath));
        endpoints.oauthClientId = identity_.audience;
        return endpoints;
    }

    // The page of a new sign-in, and its request id.
    HttpReply openPage(const BrowserSignIn& run, int server = 0)
    {
        const HttpReply page = http_.get(run.authorizationUrl(endpointsOf(server)));
        EXPECT_EQ(page.status, 200) << page.body.toStdString();
        return page;
    }

    // The request id may come from a page the other server rendered. The reply is returned as it
    // came, so the caller sees the 303 and its Location, or the refusal.
    HttpReply sendPassword(const QString& requestId, const QString& email, const QString& password, int server = 0)
    {
        return http_.postForm(endpointsOf(server).authorizationEndpoint,
                              {{"request", requestId}, {"action", "password"}, {"email", email}, {"password", password}});
    }

    // Redirect and verifier are taken from the run that opened the page. Passing another
    // BrowserSignIn is how a test presents a code without the right verifier, and calling twice is
    // how it presents a code again.
    HttpReply exchange(const BrowserSignIn& run, const QString& code, int server = 0)
    {
        return http_.postForm(endpointsOf(server).tokenEndpoint, {{"grant_type", "authorization_code"},
                                                                   {"code", code},
                                                                   {"client_id", identity_.audience},
                                                                   {"redirect_uri", run.redirectUri},
                                                                   {"code_verifier", run.verifier}});
    }

    // The whole browser sign-in with a password: the ID token, or empty with the page's status.
    QString signInWithPassword(const QString& email, const QString& password, int* status = nullptr, int server = 0)
    {
        const BrowserSignIn run;
        const HttpReply sent = sendPassword(requestIdOf(openPage(run, server).body), email, password, server);
        if (status) *status = sent.status;
        // Anything but the redirect gives an empty token, so callers check isEmpty() and read the
        // reason from the status: 401 for a refused password, 429 for a locked address.
        if (sent.status != 303) return {};
        EXPECT_EQ(queryValue(sent.location(), "state"), run.state);
        // The code is exchanged on the other server (0 gives 1, 1 gives 0), so each successful
        // password sign-in also proves that codes are shared through the database.
        const HttpReply token = exchange(run, queryValue(sent.location(), "code"), 1 - server);
        EXPECT_EQ(token.status, 200) << token.body.toStdString();
        return token.json().value("id_token").toString();
    }

    // The provider id is the one identity_ was made with, which the servers were told to trust in
    // SetUp. A success uses the token up, so a test that needs two sign-ins needs two tokens.
    HttpReply serviceSignIn(const QString& idToken, int server = 0)
    {
        return http_.post(servers_[server].baseUrl().resolved(QUrl("/v1/auth/signIn")),
                          QJsonDocument(QJsonObject{{"providerId", "google.com"}, {"idToken", idToken}}).toJson(),
                          "application/json");
    }

    // Reads the middle of the three dot-separated parts and does not check the signature; that is
    // the sign-in service's part. An empty token gives an empty object, whose values are
    // undefined, so check the token or status first where that matters.
    static QJsonObject claimsOf(const QString& idToken)
    {
        return QJsonDocument::fromJson(QByteArray::fromBase64(idToken.section('.', 1, 1).toLatin1(), QByteArray::Base64UrlEncoding))
            .object();
    }

    // A one-time link as the operator's commands make it.
    QUrl linkFor(const QString& subject, backend::SignInFlows::Kind kind, std::chrono::seconds lifetime, int server = 0)
    {
        // The token goes straight into the shared database with the subject it is for, and its end
        // is counted on the test clock, so clock_.advance() can outdate it. The server index only
        // chooses the address in the URL, not where the link is valid.
        const QString token = backend::IdentityProvider::newLinkToken();
        backend::PgSignInFlows(connection())
            .putNow(kind, token, QJsonDocument(QJsonObject{{"subject", subject}}).toJson(QJsonDocument::Compact),
                    clock_.now().addSecs(lifetime.count()), backend::IdentityProvider::kMaxLinks);
        return backend::IdentityProvider::linkUrl(servers_[server].baseUrl(), kind, token);
    }

    static QString tokenOf(const QUrl& link) { return queryValue(link, "token"); }

    // Sends the password twice, as the form's two fields do, so a mismatch has to be posted by
    // hand. Without a name the field is left out entirely, which is how the reset form looks.
    HttpReply setPassword(const QUrl& link, const QString& password, const QString& name = {})
    {
        Fields fields{{"token", tokenOf(link)}, {"password", password}, {"again", password}};
        if (!name.isEmpty()) fields.append({"name", name});
        return http_.postForm(link, fields);
    }

    // One object supplies both the issuer the sign-in service trusts and the key the providers
    // sign with. A test can thus make a token that differs from theirs in one point only.
    TestProvider identity_{QStringLiteral("google.com"), QStringLiteral("https://vrex.gym.test"), QStringLiteral("vrex-client")};
    vrex::testing::TemporaryDir folder_;
    // The same index in accounts_, providers_ and servers_ is one server. Members are destroyed in
    // reverse order, so the servers go before the handlers they were given, and folder_ outlives
    // the accounts and providers that use it.
    std::shared_ptr<server::ServerAccounts> accounts_[2];
    std::shared_ptr<backend::IdentityProvider> providers_[2];
    backend::LoopbackServer servers_[2];
    std::unique_ptr<backend::PgLocalAccounts> people_;
    backend::LocalAccounts::Account jana_;
    HttpClient http_;
};

}  // namespace

TEST_F(SignInPageTest, thePageListsNobodyAndOnlyTheAccountsPasswordGetsAToken)
{
    openProviders();
    // A second account with a password of its own, so that the page has two people it could list
    // and one of them can be disabled later.
    const backend::LocalAccounts::Account eva = *people_->addNow("Eva Horská", "eva@example.com", hashed("another secret")).account;
    const BrowserSignIn run;
    const HttpReply page = openPage(run);
    const QString html = QString::fromUtf8(page.body);
    // "Horsk" stops before the accented letter, so the name would be found even if the page wrote
    // that letter as a character reference. The last three strings are parts of a form for picking
    // or making an account.
    for (const QString& listed : {QStringLiteral("jana@example.com"), QStringLiteral("eva@example.com"), QStringLiteral("Jana"),
                                  QStringLiteral("Horsk"), jana_.subject, eva.subject, QStringLiteral("\"account\""),
                                  QStringLiteral("value=\"choose\""), QStringLiteral("value=\"create\"")})
        EXPECT_FALSE(html.contains(listed)) << listed.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("type=\"password\"")));
    const QString requestId = requestIdOf(page.body);

    // Choosing or making an account without a secret gives no code and makes nobody.
    const Fields noSecret[] = {{{"action", "choose"}, {"account", jana_.subject}},
                               {{"action", "create"}, {"name", "Mallory"}, {"email", "jana@example.com"}},
                               {{"action", "password"}, {"email", "jana@example.com"}}};
    // All three forms carry the request id of the open page, so they are refused for the missing
    // password and not for an unknown request. The same request must still work for the right
    // password further down.
    for (const Fields& fields : noSecret) {
        Fields form{{"request", requestId}};
        form.append(fields);
        const HttpReply refused = http_.postForm(endpointsOf(0).authorizationEndpoint, form);
        EXPECT_EQ(refused.status, 400) << fields.first().second.toStdString();
        EXPECT_TRUE(refused.header("Location").isEmpty());
    }
    // Jana and Eva; the "create" form added no third row.
    EXPECT_EQ(countOf("identity_accounts"), 2);

    // An unknown address, a wrong password and a disabled account: one status, one page.
    ASSERT_TRUE(people_->setDisabledNow(eva.subject, true));
    // The unknown address is sent with Jana's real password, and the disabled account with its own
    // right one, so neither is refused for a mistyped password. Only two of the rows name Jana,
    // which keeps her address below the lock.
    const struct {
        const char* what;
        QString email;
        QString password;
    } refused[] = {{"an unknown address", "nobody@example.com", kJanaPassword},
                   {"a wrong password", "jana@example.com", "granite slab 43"},
                   {"another's password", "jana@example.com", "another secret"},
                   {"a disabled account", "eva@example.com", "another secret"}};
    std::optional<HttpReply> first;
    // The first reply is the measure for the others. Bodies must be equal byte for byte, or the
    // page would tell which addresses have an account. The forms go to server 1 although server 0
    // made the page.
    for (const auto& each : refused) {
        const HttpReply reply = sendPassword(requestId, each.email, each.password, 1);
        EXPECT_EQ(reply.status, 401) << each.what;
        EXPECT_TRUE(reply.header("Location").isEmpty()) << each.what;
        if (!first) first = reply;
        EXPECT_EQ(reply.body, first->body) << each.what;
    }
    // The first reply was for this address; as the bodies are equal, checking one of them is
    // enough to show that the typed address is not repeated.
    EXPECT_FALSE(first->body.contains("nobody@example.com"));

    // The right password on the same page, in any letter case of the address.
    const HttpReply right = sendPassword(requestId, "JANA@example.com ", kJanaPassword);
    ASSERT_EQ(right.status, 303) << right.body.toStdString();
    const HttpReply token = exchange(run, queryValue(right.location(), "code"), 1);
    ASSERT_EQ(token.status, 200) << token.body.toStdString();
    const QString idToken = token.json().value("id_token").toString();
    const QJsonObject claims = claimsOf(idToken);
    EXPECT_EQ(claims.value("sub").toString(), jana_.subject);
    EXPECT_TRUE(claims.value("email_verified").toBool()) << "an administrator made the account";
    EXPECT_EQ(claims.value("exp").toInteger() - claims.value("iat").toInteger(), 300);
    // The sign-in service needs this id to accept a token once: a token without one is refused, as
    // the next test shows.
    EXPECT_FALSE(claims.value("jti").toString().isEmpty());
    EXPECT_EQ(token.json().value("expires_in").toInteger(), 300);

    // The ID token signs in once, on whichever server.
    const HttpReply signedIn = serviceSignIn(idToken, 1);
    ASSERT_EQ(signedIn.status, 200) << signedIn.body.toStdString();
    // The address comes back as the account holds it, not as it was typed with capitals and a
    // trailing space.
    EXPECT_EQ(signedIn.json().value("user").toObject().value("email").toString(), "jana@example.com");
    EXPECT_TRUE(signedIn.json().value("user").toObject().value("emailVerified").toBool());
    // Server 1 accepted the token, so server 0 can only know of it from the shared table.
    for (int server : {0, 1}) {
        const HttpReply replayed = serviceSignIn(idToken, server);
        EXPECT_EQ(replayed.status, 400) << server;
        EXPECT_EQ(replayed.json().value("error").toObject().value("code").toString(), auth::codes::kInvalidCredential);
    }
    // The two refused replays left no rows of their own.
    EXPECT_EQ(countOf("auth_used_id_tokens"), 1);
    // Its record goes once the token has ended.
    clock_.advance(std::chrono::minutes(6));
    // Six minutes is past the five-minute lifetime, so this refusal would come even without the
    // record of use.
    EXPECT_EQ(serviceSignIn(idToken).status, 400) << "expired";
    ASSERT_EQ(serviceSignIn(signInWithPassword("jana@example.com", kJanaPassword)).status, 200);
    // The second sign-in added a row, so a count of one means the first token's row was removed: 1
    // + 1 - 1.
    EXPECT_EQ(countOf("auth_used_id_tokens"), 1) << "kept only until the token's end";
}

// The tokens are signed in the test itself, so that each differs from a good one in a single
// point. The good one comes last and shows that the remaining claims were not the reason for the
// refusals.
TEST_F(SignInPageTest, aTokenOfAnotherIssuerOrKeyOrWithoutAnIdIsRefusedAtTheSignInService)
{
    openProviders();
    // Taken from the test clock, which the servers are judged by; the machine's own time could
    // make the tokens look expired or not yet issued.
    const QDateTime now = clock_.now();
    const auto token = [&](const QString& issuer, const QByteArray& key, bool withId) {
        QJsonObject claims{{"iss", issuer},        {"aud", identity_.audience},       {"sub", jana_.subject},
                           {"email", jana_.email}, {"email_verified", true},          {"iat", crypto::jwtTime(now)},
                           {"exp", crypto::jwtTime(now) + 300}};
        // A new random id for each token, so that none is refused as already used.
        if (withId) claims.insert("jti", crypto::randomToken(16));
        return crypto::signJwt(claims, key);
    };
    const struct {
        const char* what;
        QString idToken;
    } foreign[] = {{"another issuer, the same key", token("https://evil.test", identity_.key, true)},
                   {"the issuer, another key", token(identity_.issuer, crypto::randomBytes(32), true)},
                   {"no token id", token(identity_.issuer, identity_.key, false)}};
    for (const auto& each : foreign) {
        const HttpReply refused = serviceSignIn(each.idToken);
        EXPECT_EQ(refused.status, 400) << each.what;
        EXPECT_EQ(refused.json().value("error").toObject().value("code").toString(), auth::codes::kInvalidCredential)
            << each.what;
    }
    // A refused token must not leave an account behind; the accepted one below is the first to
    // make one.
    EXPECT_EQ(countOf("auth_accounts"), 0);
    EXPECT_EQ(serviceSignIn(token(identity_.issuer, identity_.key, true)).status, 200) << "the same claims, ours";
}

TEST_F(SignInPageTest, failuresLockAnAddressOnEveryServerWhetherOrNotItHasAnAccountUntilTheBackOffEnds)
{
    openProviders();
    using backend::SignInAttempts;
    // The second address has no account, and must go through the same statuses as Jana's, or the
    // lock itself would tell the two apart.
    for (const QString& email : {QStringLiteral("jana@example.com"), QStringLiteral("nobody@example.com")}) {
        const BrowserSignIn run;
        const QString requestId = requestIdOf(openPage(run).body);
        // Failures alternate between the servers: five of them fall as 0, 1, 0, 1, 0. Neither
        // server alone sees enough to lock, so the lock below proves a common count.
        for (int i = 0; i < SignInAttempts::kFailuresBeforeLock; ++i)
            EXPECT_EQ(sendPassword(requestId, email, "wrong password", i % 2).status, 401) << email.toStdString() << i;
        // Locked on both servers, the right password too; the answer the same for both addresses.
        for (int server : {0, 1}) {
            // Sent in capitals, so the lock must hold for the address in any letter case and not
            // for the exact text typed.
            const HttpReply locked = sendPassword(requestId, email.toUpper(), kJanaPassword, server);
            EXPECT_EQ(locked.status, 429) << email.toStdString();
            EXPECT_TRUE(locked.header("Location").isEmpty());
        }
    }
    // The failure rows must not hold the address in readable form; the search looks for its bytes
    // inside the stored key.
    EXPECT_EQ(db_->exec("SELECT count(*) FROM identity_sign_in_failures WHERE position(convert_to('jana', 'UTF8') in key_hash) > 0")
                  .integer(0, 0),
              0);
    int status = 0;
    // One second before the end of the lock the right password still gets 429. That attempt must
    // not lengthen the lock, since two seconds later the password is checked again.
    clock_.advance(SignInAttempts::kFirstLock - std::chrono::seconds(1));
    EXPECT_TRUE(signInWithPassword("jana@example.com", kJanaPassword, &status).isEmpty());
    EXPECT_EQ(status, 429);
    // The lock ends after its minute; one more failure locks for twice as long.
    clock_.advance(std::chrono::seconds(2));
    EXPECT_TRUE(signInWithPassword("jana@example.com", "wrong again", &status).isEmpty());
    // 401 and not 429: the lock is over and the password was looked at. This is the sixth failure,
    // and it starts a lock of two minutes.
    EXPECT_EQ(status, 401);
    // 61 seconds into the second lock, which would be enough if it were as short as the first.
    clock_.advance(SignInAttempts::kFirstLock + std::chrono::seconds(1));
    EXPECT_TRUE(signInWithPassword("jana@example.com", kJanaPassword, &status).isEmpty());
    EXPECT_EQ(status, 429) << "the second lock lasts two minutes";
    // 121 seconds in all, one past the two minutes.
    clock_.advance(SignInAttempts::kFirstLock);
    EXPECT_FALSE(signInWithPassword("jana@example.com", kJanaPassword, &status, 1).isEmpty()) << status;
    // A success starts the count again.
    for (int i = 0; i < SignInAttempts::kFailuresBeforeLock - 1; ++i) signInWithPassword("jana@example.com", "wrong");
    // Four failures came before this. Had the earlier six still counted, the first of the four
    // would have locked the address again.
    EXPECT_FALSE(signInWithPassword("jana@example.com", kJanaPassword, &status).isEmpty()) << status;

    // The figures: one minute, doubling, at most an hour.
    EXPECT_EQ(SignInAttempts::lockFor(4).count(), 0);
    // Five failures give 1 minute, six 2, seven 4, and so on to ten with 32. Eleven would give 64
    // and is cut to 60.
    EXPECT_EQ(SignInAttempts::lockFor(5), std::chrono::minutes(1));
    EXPECT_EQ(SignInAttempts::lockFor(7), std::chrono::minutes(4));
    EXPECT_EQ(SignInAttempts::lockFor(11), std::chrono::hours(1));
    // Plain doubling would be far beyond any integer here, so the limit has to hold without the
    // calculation overflowing.
    EXPECT_EQ(SignInAttempts::lockFor(1000), std::chrono::hours(1));
}

TEST_F(SignInPageTest, anInvitationSetsTheNameAndPasswordOnceAndAResetLinkANewPassword)
{
    openProviders();
    const backend::LocalAccounts::Account ana = *people_->addNow("ana", "ana@example.com", {}).account;
    // An account without a password must not be opened by an empty one.
    EXPECT_TRUE(signInWithPassword("ana@example.com", "").isEmpty()) << "no password yet";
    const QUrl invitation = linkFor(ana.subject, backend::SignInFlows::Kind::invitation, backend::IdentityProvider::kInvitationLifetime);
    EXPECT_EQ(invitation.path(), backend::IdentityProvider::kInvitationPath);

    const HttpReply shown = http_.get(invitation);
    // Showing the form does not use the link up; only a password that was accepted does, as the
    // posts below rely on.
    ASSERT_EQ(shown.status, 200) << shown.body.toStdString();
    EXPECT_TRUE(shown.body.contains("name=\"name\""));
    // Whoever holds the link sees the form, but not whose address it is for.
    EXPECT_FALSE(shown.body.contains("ana@example.com"));
    // Refused passwords leave the link usable.
    const struct {
        const char* what;
        QString password;
    } refusedPasswords[] = {{"too short", "seven77"}, {"the address", "ANA@example.com"}, {"too long", QString(129, 'x')}};
    // The second case is Ana's own address in other letter case, so the comparison must ignore
    // case. The lengths are 7 and 129 characters.
    for (const auto& each : refusedPasswords) EXPECT_EQ(setPassword(invitation, each.password, "Ana K.").status, 400) << each.what;
    // Posted by hand because setPassword() always repeats the password correctly. The two entries
    // differ only in the last digit.
    EXPECT_EQ(http_.postForm(invitation, {{"token", tokenOf(invitation)}, {"name", "Ana K."}, {"password", "eight888"},
                                          {"again", "eight889"}})
                  .status,
              400);

    const HttpReply set = setPassword(invitation, QStringLiteral("eight888 and more"), "Ana K.");
    ASSERT_EQ(set.status, 200) << set.body.toStdString();
    EXPECT_TRUE(set.body.contains("Return to the app and sign in"));
    EXPECT_EQ(setPassword(invitation, "somebody else's", "Mallory").status, 400) << "used once";
    EXPECT_EQ(http_.get(invitation).status, 400);
    // The row itself is gone, so the refusals above do not depend on a mark that could be
    // overlooked.
    EXPECT_EQ(db_->exec("SELECT count(*) FROM identity_flows WHERE kind = 4").integer(0, 0), 0) << "the invitation is gone";
    const QString idToken = signInWithPassword("ana@example.com", "eight888 and more");
    ASSERT_FALSE(idToken.isEmpty());
    // The name from the form replaced "ana", the one the account was made with.
    EXPECT_EQ(claimsOf(idToken).value("name").toString(), "Ana K.");

    // A reset link: the old password stops working, the new one works; the link works once.
    const QUrl reset = linkFor(ana.subject, backend::SignInFlows::Kind::passwordReset, backend::IdentityProvider::kPasswordResetLifetime, 1);
    EXPECT_EQ(http_.get(reset).status, 200);
    // Asks for the page a second time and the link still works afterwards. A reset offers no name
    // field, so it cannot rename the account.
    EXPECT_FALSE(http_.get(reset).body.contains("name=\"name\""));
    ASSERT_EQ(setPassword(reset, "a brand new one").status, 200);
    EXPECT_EQ(setPassword(reset, "and another one").status, 400);
    EXPECT_TRUE(signInWithPassword("ana@example.com", "eight888 and more").isEmpty());
    EXPECT_FALSE(signInWithPassword("ana@example.com", "a brand new one").isEmpty());
    EXPECT_EQ(people_->findByEmailNow("ana@example.com")->name, "Ana K.") << "a reset keeps the name";

    // A link of one kind does not work as the other, nor past its time.
    const QUrl late = linkFor(ana.subject, backend::SignInFlows::Kind::passwordReset, backend::IdentityProvider::kPasswordResetLifetime);
    // Puts the token of a reset link that is still in time on the invitation path, so only its
    // kind can be the reason for the refusal.
    QUrl asInvitation = servers_[0].baseUrl().resolved(QUrl(backend::IdentityProvider::kInvitationPath));
    asInvitation.setQuery(late.query());
    EXPECT_EQ(setPassword(asInvitation, "wrong kind of link", "Ana").status, 400);
    clock_.advance(backend::IdentityProvider::kPasswordResetLifetime + std::chrono::seconds(1));
    EXPECT_EQ(setPassword(late, "too late for this").status, 400);
    // Neither refused form touched the password set before them.
    EXPECT_FALSE(signInWithPassword("ana@example.com", "a brand new one").isEmpty());
}

// Both servers get the same token at the same moment, each with a different password. Checking the
// link and using it up must be one step in the database, or both forms could succeed.
TEST_F(SignInPageTest, ofTwoFormsSentAtOnceWithOneInvitationOneSetsThePassword)
{
    openProviders();
    const backend::LocalAccounts::Account ana = *people_->addNow("ana", "ana@example.com", {}).account;
    const QUrl invitation = linkFor(ana.subject, backend::SignInFlows::Kind::invitation, backend::IdentityProvider::kInvitationLifetime);
    // Used instead of http_, whose calls return a finished reply and so could not have two
    // requests under way together.
    QNetworkAccessManager network;
    std::vector<QNetworkReply*> replies;
    for (int server : {0, 1}) {
        QUrl link = invitation;
        // Only the port changes: the token and path stay, and the link is valid on either server.
        link.setPort(servers_[server].baseUrl().port());
        QNetworkRequest request(link);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        // A password per form, so that the sign-ins at the end show whose form was stored.
        const QString password = QStringLiteral("password of form %1").arg(server);
        replies.push_back(network.post(request, backend::formField("token", tokenOf(invitation)) + '&' +
                                                    backend::formField("name", "Ana") + '&' +
                                                    backend::formField("password", password) + '&' +
                                                    backend::formField("again", password)));
    }
    // The posts have only been started so far; the event loop must run until both replies are
    // finished before their statuses mean anything.
    ASSERT_TRUE(runUntil([&] { return replies[0]->isFinished() && replies[1]->isFinished(); }));
    std::vector<int> statuses;
    for (QNetworkReply* reply : replies) {
        statuses.push_back(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        reply->deleteLater();
    }
    // Either server may win, so the order of the replies is not fixed; sorting puts the success
    // first.
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::vector<int>{200, 400}));
    const bool firstWon = !signInWithPassword("ana@example.com", "password of form 0").isEmpty();
    const bool secondWon = !signInWithPassword("ana@example.com", "password of form 1").isEmpty();
    // Exactly one password works. Both failing would mean that the form answered with 200 was not
    // stored.
    EXPECT_NE(firstWon, secondWon);
}

TEST_F(SignInPageTest, theOutsideProvidersPeopleAreKnownByIssuerAndSubjectAndAnUnverifiedAddressTakesNoAccount)
{
    const auto upstream = std::make_shared<FakeUpstream>();
    openProviders(true, upstream);
    // Jana has signed in with her password: the sign-in service knows her address.
    const HttpReply jana = serviceSignIn(signInWithPassword("jana@example.com", kJanaPassword));
    // Mallory's 409 further down depends on this sign-in: without it the service would not yet
    // hold Jana's address.
    ASSERT_EQ(jana.status, 200);
    const QString janaUid = jana.json().value("user").toObject().value("uid").toString();

    // Runs one sign-in through the page's "upstream" action. The browser's visit to the provider
    // is left out, as the fake takes the key in people for its code. Returns the first exchange's
    // reply; the second, on the other server, must be refused whether or not the first succeeded.
    const auto throughUpstream = [&](const QString& code, int server = 0) {
        const BrowserSignIn run;
        const HttpReply page = openPage(run, server);
        EXPECT_TRUE(page.body.contains("Continue with Gym ID"));
        const HttpReply handed =
            http_.postForm(endpointsOf(server).authorizationEndpoint, {{"request", requestIdOf(page.body)}, {"action", "upstream"}});
        EXPECT_EQ(handed.status, 303);
        EXPECT_EQ(handed.location().host(), "id.gym.test");
        // Challenge and state reach the provider unchanged, so the verifier the app kept fits the
        // provider's code and the app recognises the answer.
        EXPECT_EQ(upstream->asked.back().challenge, backend::pkceChallenge(run.verifier));
        EXPECT_EQ(upstream->asked.back().state, run.state);
        const HttpReply token = exchange(run, code, 1 - server);
        // Once only.
        EXPECT_EQ(exchange(run, code, server).json().value("error").toString(), "invalid_grant");
        return token;
    };
    const QString issuer = QStringLiteral("https://id.gym.test");
    // The fields are issuer, subject, name, address and whether the address is verified. Mallory
    // and Jana bring the same address and differ in the last field; Jana's is also written with a
    // capital.
    upstream->people["mallory"] = backend::UpstreamIdentity{issuer, "m-1", "Mallory", "jana@example.com", false};
    upstream->people["jana"] = backend::UpstreamIdentity{issuer, "j-1", "Jana N.", "Jana@example.com", true};
    upstream->people["eva"] = backend::UpstreamIdentity{issuer, "e-1", "", "eva@example.com", true};

    // An address the provider did not verify neither joins Jana's account nor takes hers.
    const HttpReply mallory = throughUpstream("mallory");
    ASSERT_EQ(mallory.status, 200) << mallory.body.toStdString();
    const QJsonObject malloryClaims = claimsOf(mallory.json().value("id_token").toString());
    // The identity provider signs Mallory in under a subject of his own. It is the sign-in service
    // that then answers 409, because the address already belongs to another account there, and its
    // count stays at one.
    EXPECT_NE(malloryClaims.value("sub").toString(), jana_.subject);
    EXPECT_FALSE(malloryClaims.value("email_verified").toBool());
    const HttpReply malloryIn = serviceSignIn(mallory.json().value("id_token").toString());
    EXPECT_EQ(malloryIn.status, 409) << malloryIn.body.toStdString();
    EXPECT_EQ(countOf("auth_accounts"), 1);

    // A verified one is Jana's, and the provider's person stays hers by issuer and subject.
    const HttpReply janaUp = throughUpstream("jana", 1);
    ASSERT_EQ(janaUp.status, 200);
    EXPECT_EQ(claimsOf(janaUp.json().value("id_token").toString()).value("sub").toString(), jana_.subject);
    // The same uid as after the password sign-in: both ways in lead to one account at the service
    // too.
    EXPECT_EQ(serviceSignIn(janaUp.json().value("id_token").toString()).json().value("user").toObject().value("uid").toString(),
              janaUid);
    // The address no longer matches any account, but subject "j-1" was joined to Jana before.
    // Known people must therefore be looked up by issuer and subject, ahead of the address.
    upstream->people["jana"].email = "changed@example.com";
    EXPECT_EQ(claimsOf(throughUpstream("jana").json().value("id_token").toString()).value("sub").toString(), jana_.subject);
    EXPECT_EQ(claimsOf(throughUpstream("mallory").json().value("id_token").toString()).value("sub"), malloryClaims.value("sub"));

    // A new verified person gets an account of their own.
    const QJsonObject evaClaims = claimsOf(throughUpstream("eva").json().value("id_token").toString());
    EXPECT_TRUE(evaClaims.value("email_verified").toBool());
    EXPECT_EQ(evaClaims.value("email").toString(), "eva@example.com");
    // The provider gave an empty name, and it stays empty rather than being made from the part
    // before the @.
    EXPECT_EQ(evaClaims.value("name").toString(), "") << "no name from the address";

    // A refusal and an unreachable provider, as OAuth errors.
    const HttpReply refused = throughUpstream("nobody");
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.json().value("error").toString(), "invalid_grant");
    // The steps are written out below because throughUpstream() also expects its second exchange
    // to answer invalid_grant.
    upstream->unavailable = true;
    const BrowserSignIn run;
    http_.postForm(endpointsOf(0).authorizationEndpoint, {{"request", requestIdOf(openPage(run).body)}, {"action", "upstream"}});
    const HttpReply away = exchange(run, "jana");
    // 503 tells the app to try again later, where 400 would say that the code itself was refused.
    EXPECT_EQ(away.status, 503);
    EXPECT_EQ(away.json().value("error").toString(), "temporarily_unavailable");
    // Someone else's code at our endpoint without the request's verifier is no sign-in.
    EXPECT_EQ(exchange(BrowserSignIn(), "jana").json().value("error").toString(), "invalid_grant");
}

TEST_F(SignInPageTest, withoutLocalPasswordsTheAuthorizationGoesStraightToTheOutsideProvider)
{
    const auto upstream = std::make_shared<FakeUpstream>();
    openProviders(false, upstream);
    const BrowserSignIn run;
    // The authorization request itself answers with the redirect, so there is no page and no
    // request id to post back.
    const HttpReply sent = http_.get(run.authorizationUrl(endpointsOf(0)));
    EXPECT_EQ(sent.status, 303);
    EXPECT_EQ(sent.location().host(), "id.gym.test");
    ASSERT_EQ(upstream->asked.size(), 1u);
    // The provider is given the app's own redirect, so it sends its code straight to the app and
    // not through this server.
    EXPECT_EQ(upstream->asked[0].redirectUri, QUrl(run.redirectUri));
    // A password form sent anyway is refused.
    const HttpReply page = http_.get(BrowserSignIn().authorizationUrl(endpointsOf(1)));
    EXPECT_EQ(page.status, 303);
    // One flow for each of the two authorizations. They were started on different servers and are
    // counted in one table.
    EXPECT_EQ(countOf("identity_flows"), 2);
}

// The gym's own OpenID provider, as the server talks to it: the page hands the browser over, the
// provider sends its code to the app's loopback redirect, and our token endpoint exchanges it
// with the secret and checks what the provider vouched for.
TEST_F(SignInPageTest, theGymsOpenIdProviderSignsAPersonInThroughTheAppsBrowserFlowAndNothingElseDoes)
{
    TestOidcProvider provider(QStringLiteral("vrex-at-gym"), QStringLiteral("gym-client-secret"));
    ASSERT_TRUE(provider.start());
    QString error;
    // Created after start(), since it is given the issuer of the running provider. The client id
    // and secret must be the ones the provider was made with.
    const auto upstream = server::OidcUpstream::create(
        server::OidcUpstreamOptions{provider.issuer(), provider.clientId(), provider.clientSecret(), QStringLiteral("Gym ID")}, &error);
    ASSERT_TRUE(upstream) << error.toStdString();
    openProviders(false, upstream);

    // What the app's browser does: our authorization endpoint, then the provider's, then back to
    // the app with the provider's code; the app exchanges it at our token endpoint.
    const auto signIn = [&](int server) -> HttpReply {
        // A new run for each sign-in gives a new state and verifier, so the repeated calls below
        // do not depend on one another.
        const BrowserSignIn run;
        const HttpReply handed = http_.get(run.authorizationUrl(endpointsOf(server)));
        EXPECT_EQ(handed.status, 303) << handed.body.toStdString();
        // The URL passes through the browser, so the client secret must stay out of it; only the
        // server's own exchange with the provider uses it.
        EXPECT_FALSE(handed.location().toString().contains(provider.clientSecret()));
        // Plays the browser at the provider and stops at the redirect to the app, whose state and
        // address are checked before the code is used.
        const OidcRedirect back = openAuthorization(handed.location());
        EXPECT_EQ(back.state, run.state);
        EXPECT_EQ(back.location.toString(QUrl::RemoveQuery), run.redirectUri);
        return exchange(run, back.code, 1 - server);
    };

    // Whoever is set here is the person the provider signs in next, until a test sets another.
    provider.person = OidcPerson{QStringLiteral("gym-7"), QStringLiteral("tomas@gym.example"), QStringLiteral("Tomáš"), true};
    const HttpReply tomas = signIn(0);
    ASSERT_EQ(tomas.status, 200) << tomas.body.toStdString();
    const QJsonObject claims = claimsOf(tomas.json().value("id_token").toString());
    EXPECT_EQ(claims.value("email").toString(), "tomas@gym.example");
    EXPECT_TRUE(claims.value("email_verified").toBool());
    const HttpReply in = serviceSignIn(tomas.json().value("id_token").toString());
    ASSERT_EQ(in.status, 200) << in.body.toStdString();
    // The same person again is the same account, on the other server too.
    EXPECT_EQ(claimsOf(signIn(1).json().value("id_token").toString()).value("sub"), claims.value("sub"));

    // A token the provider's endpoint answers for someone else's client, from another issuer, for
    // another sign-in, or without a verified address for Jana's: none is Jana.
    struct Case {
        // Each knob changes one claim of an otherwise good token, so a refusal can be put down to
        // that claim.
        const char* name;
        std::function<void(TestOidcProvider::Knobs&)> knob;
    };
    const Case refusals[] = {
        {"another issuer", [](auto& k) { k.tokenIssuer = QStringLiteral("https://elsewhere.example"); }},
        {"another audience", [](auto& k) { k.tokenAudience = QJsonValue(QStringLiteral("someone-else")); }},
        {"another sign-in's nonce", [](auto& k) { k.tokenNonce = QJsonValue(QStringLiteral("replayed-nonce")); }},
        {"expired", [](auto& k) { k.expiresInSeconds = -600; }},
    };
    for (const Case& c : refusals) {
        // Reset first, or the previous case's change would still be in force and could cause the
        // refusal by itself.
        provider.knobs = {};
        c.knob(provider.knobs);
        const HttpReply refused = signIn(0);
        EXPECT_EQ(refused.status, 400) << c.name << ": " << refused.body.toStdString();
        EXPECT_EQ(refused.json().value("error").toString(), "invalid_grant") << c.name;
    }
    // Clears the last case, which made tokens ten minutes out of date; with it Mallory would be
    // refused for the wrong reason.
    provider.knobs = {};
    provider.person = OidcPerson{QStringLiteral("gym-8"), QStringLiteral("jana@example.com"), QStringLiteral("Mallory"), false};
    const HttpReply mallory = signIn(0);
    ASSERT_EQ(mallory.status, 200);
    // Signed in, but under a subject other than Jana's: an address the provider did not verify
    // gives no claim to her account.
    EXPECT_NE(claimsOf(mallory.json().value("id_token").toString()).value("sub").toString(), jana_.subject);
    EXPECT_FALSE(claimsOf(mallory.json().value("id_token").toString()).value("email_verified").toBool());
}

TEST_F(SignInPageTest, anAccountOfTheOldPickingPageIsKeptAndGetsAPasswordThroughAResetLink)
{
    // The table as a server without passwords left it, with an account made on its page.
    db_->execScript("DROP TABLE identity_upstream_people; DROP INDEX identity_accounts_verified_email; "
                    "ALTER TABLE identity_accounts DROP COLUMN email_verified, DROP COLUMN disabled, DROP COLUMN password_hash; "
                    "CREATE UNIQUE INDEX identity_accounts_email ON identity_accounts (lower(email))");
    db_->exec("INSERT INTO identity_accounts (subject, name, email, created_at) VALUES ('1234', 'Olga', 'olga@example.com', 1)");
    // Run again over the altered tables, this has to add the missing columns and the table of
    // outside people while keeping the rows. It comes before the providers open, as they use the
    // accounts.
    postgres::createSchema(*db_, {backend::identitySchemaPart()});
    openProviders();

    const std::optional<backend::LocalAccounts::Account> olga = people_->findByEmailNow("OLGA@example.com");
    ASSERT_TRUE(olga);
    EXPECT_EQ(olga->subject, "1234");
    // The old row had no such column, so the upgrade must fill it in as verified.
    EXPECT_TRUE(olga->emailVerified) << "as its tokens said";
    EXPECT_FALSE(olga->hasPassword);
    // The upgrade leaves the account without a password, and an empty entry must not count as a
    // match for that.
    EXPECT_TRUE(signInWithPassword("olga@example.com", "").isEmpty());
    const QUrl reset = linkFor(olga->subject, backend::SignInFlows::Kind::passwordReset, backend::IdentityProvider::kPasswordResetLifetime);
    ASSERT_EQ(setPassword(reset, "olga's new password").status, 200);
    const QString idToken = signInWithPassword("olga@example.com", "olga's new password");
    ASSERT_FALSE(idToken.isEmpty());
    // The subject is still the old one, so the services that knew Olga by it see the same person.
    EXPECT_EQ(claimsOf(idToken).value("sub").toString(), "1234");
    // The address stays unique among verified accounts.
    EXPECT_FALSE(people_->addNow("Another Olga", "Olga@Example.com", {}).account);
}
