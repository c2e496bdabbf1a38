/*
 * Drives OidcUpstream through complete sign-ins against a TestOidcProvider that each test bends
 * through its knobs. The usual path is upstream() for a client, authorize() for the URL and the
 * provider's redirect, then exchange() for an identity or a refusal. The code, verifier and nonce
 * of one SignInRun belong together, so authorize() has to come before exchange(), and a knob has
 * to be set before the request it should affect. Time is a manual clock, which lets the tests age
 * the discovery document and reach a timeout without waiting.
 */
#include "platform/backend/identity/Pkce.h"
#include "platform/clock/Clock.h"
#include "platform/crypto/SecureRandom.h"
#include "server/auth/oidc/OidcUpstream.h"
#include "server/settings/ServerSettings.h"
#include "server/settings/SignInProvider.h"
#include "tests/server/support/TestOidcProvider.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace vrex;
using namespace vrex::testing;

namespace {

const QString kClientId = QStringLiteral("vrex-gym.apps.example.org");
// The characters + / = & change under percent-encoding, so the plain and the encoded secret are
// different strings. Checks for a leak therefore look for both forms.
const QString kClientSecret = QStringLiteral("GOCSPX-s3cr3t+/=&value");
const QUrl kRedirect(QStringLiteral("http://127.0.0.1:53682/oauth2redirect"));  // as the app sends it

// Every message Qt logs while it lives.
class LogCapture {
public:
    // Qt takes a plain function pointer as handler, so take() finds its object through the static
    // active_. That allows one capture at a time: a second would take over the messages and leave
    // active_ null when it ends. While a capture lives, messages are not passed on to the previous
    // handler.
    LogCapture() : previous_(qInstallMessageHandler(&LogCapture::take)) { active_ = this; }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        active_ = nullptr;
    }
    QString text() const { return lines_.join(QLatin1Char('\n')); }

private:
    static void take(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (active_) active_->lines_ << QStringLiteral("%1: %2").arg(QLatin1String(context.category), message);
    }
    static inline LogCapture* active_ = nullptr;
    QtMessageHandler previous_;
    QStringList lines_;
};

// One sign-in as the identity provider runs it: the browser to the provider and back to the app's
// loopback redirect, then the code exchanged with the app's verifier.
struct SignInRun {
    // Fresh tokens for each run, so the verifier or nonce of one run does not fit the code of
    // another. Without an authorization URL the redirect keeps its default value and there is no
    // code to exchange.
    QString verifier = crypto::randomToken(32);
    QString nonce = crypto::randomToken(16);
    QString state = crypto::randomToken(16);
    std::optional<QUrl> authorizationUrl;
    OidcRedirect redirect;
};

class OidcUpstreamTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a provider
    // that did not start.
    void SetUp() override { ASSERT_TRUE(provider.start()); }

    // Takes the issuer from the running provider, so it belongs after SetUp. The secret is a
    // parameter because some tests give the client another one than the provider expects.
    std::shared_ptr<server::OidcUpstream> upstream(QString secret = kClientSecret)
    {
        server::OidcUpstreamOptions options;
        options.issuer = provider.issuer();
        options.clientId = kClientId;
        options.clientSecret = std::move(secret);
        options.displayName = QStringLiteral("Gym Accounts");
        QString error;
        auto made = server::OidcUpstream::create(std::move(options), &error);
        EXPECT_TRUE(made) << error.toStdString();
        return made;
    }

    // The browser's part: the authorization URL opened, the provider's redirect read.
    SignInRun authorize(backend::UpstreamProvider& client)
    {
        // Only the challenge computed from the verifier goes into the URL. The verifier itself
        // stays in the run until exchange() sends it, which is how the provider can tell that both
        // requests come from the same party.
        SignInRun run;
        run.authorizationUrl = awaitTask(client.authorizationUrl(
            backend::UpstreamAuthorization{kRedirect, run.state, backend::pkceChallenge(run.verifier), run.nonce}));
        if (run.authorizationUrl) run.redirect = openAuthorization(*run.authorizationUrl);
        return run;
    }

    // Leaves the run unchanged, so a test can exchange the same code twice, or replace the
    // verifier in between, to see it refused.
    backend::UpstreamExchange exchange(backend::UpstreamProvider& client, const SignInRun& run)
    {
        return awaitTask(client.exchange(run.redirect.code, run.verifier, kRedirect, run.nonce));
    }

    // Uses EXPECT because GoogleTest's ASSERT macros return without a value and do not compile in
    // a function that returns one. After a failed check the exchange is still tried.
    backend::UpstreamExchange signIn(backend::UpstreamProvider& client)
    {
        const SignInRun run = authorize(client);
        EXPECT_TRUE(run.authorizationUrl);
        EXPECT_FALSE(run.redirect.code.isEmpty()) << run.redirect.location.toString().toStdString();
        return exchange(client, run);
    }

    // The order matters: the manual clock is in place before the provider is built, and members
    // are destroyed in reverse, so the provider is gone before the real clock returns.
    clock::ManualClock manual;
    clock::ScopedClock scoped{manual};
    TestOidcProvider provider{kClientId, kClientSecret};
};

TEST_F(OidcUpstreamTest, ASignInGivesThePersonTheProviderVouchedFor)
{
    const auto client = upstream();
    const SignInRun run = authorize(*client);
    ASSERT_TRUE(run.authorizationUrl);
    // The authorization request is the code flow with PKCE, for our client and the app's redirect.
    EXPECT_TRUE(run.authorizationUrl->toString().startsWith(provider.issuer() + "/authorize?"));
    // What the provider received, so these checks cover the values after URL encoding and decoding
    // and not just the text of the URL.
    const QMap<QString, QString> asked = provider.lastAuthorization();
    EXPECT_EQ(asked.value("response_type"), "code");
    EXPECT_EQ(asked.value("client_id"), kClientId);
    EXPECT_EQ(asked.value("redirect_uri"), kRedirect.toString());
    EXPECT_EQ(asked.value("scope"), "openid email profile");
    EXPECT_EQ(asked.value("state"), run.state);
    EXPECT_EQ(asked.value("nonce"), run.nonce);
    EXPECT_EQ(asked.value("code_challenge"), backend::pkceChallenge(run.verifier));
    EXPECT_EQ(asked.value("code_challenge_method"), "S256");
    // The URL passes through the browser, where the secret has no place. The first check decodes
    // the URL and looks for the plain secret, the second looks for its percent-encoded form in the
    // raw URL.
    EXPECT_FALSE(QUrl::fromPercentEncoding(run.authorizationUrl->toEncoded()).contains(kClientSecret));
    EXPECT_FALSE(run.authorizationUrl->toEncoded().contains(QUrl::toPercentEncoding(kClientSecret)));
    ASSERT_EQ(run.redirect.status, 303);
    EXPECT_EQ(run.redirect.state, run.state);

    const backend::UpstreamExchange result = exchange(*client, run);
    // Fatal, because the lines below dereference the identity.
    ASSERT_TRUE(result.identity) << result.refusal.toStdString();
    EXPECT_FALSE(result.unavailable);
    EXPECT_EQ(result.identity->issuer, provider.issuer());
    EXPECT_EQ(result.identity->subject, provider.person.subject);
    EXPECT_EQ(result.identity->email, provider.person.email);
    EXPECT_EQ(result.identity->name, provider.person.name);
    EXPECT_TRUE(result.identity->emailVerified);
    EXPECT_EQ(client->displayName(), "Gym Accounts");
    // client_secret_basic: the secret in the header, not in the form.
    EXPECT_TRUE(provider.lastTokenAuthorization().startsWith("Basic "));
    EXPECT_FALSE(provider.lastTokenForm().contains("client_secret"));
    // The authorization request above carried the challenge; the verifier behind it first reaches
    // the provider here.
    EXPECT_EQ(provider.lastTokenForm().value("code_verifier"), run.verifier);
}

TEST_F(OidcUpstreamTest, AProviderThatTakesTheSecretOnlyInTheFormGetsItThere)
{
    // Neither method is client_secret_basic, so the client must leave the Authorization header out
    // and send both its ID and the secret as form fields.
    provider.knobs.authMethods = {QStringLiteral("client_secret_post"), QStringLiteral("private_key_jwt")};
    const auto client = upstream();
    const backend::UpstreamExchange result = signIn(*client);
    ASSERT_TRUE(result.identity) << result.refusal.toStdString();
    EXPECT_TRUE(provider.lastTokenAuthorization().isEmpty());
    EXPECT_EQ(provider.lastTokenForm().value("client_secret"), kClientSecret);
    EXPECT_EQ(provider.lastTokenForm().value("client_id"), kClientId);
}

// One way for a sign-in to fail. The knobs bend the provider first, refusalPart must occur in the
// refusal text, and unavailable tells a provider that could not be used (true) from a token or
// client that was turned down (false).
struct RefusalCase {
    const char* name;
    std::function<void(TestOidcProvider&)> knobs;
    const char* refusalPart;
    bool unavailable = false;
    QString secret = kClientSecret;  // what the server was given
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusalCase. Without it, a failing case would be printed as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

// Faults in the token's claims and a wrong secret expect unavailable to be false; faults of the
// discovery document or the token endpoint expect true. For example, an expiry 120 seconds in the
// past is a plain refusal, while HTTP 500 from the token endpoint is an unavailable provider. The
// table copies kClientSecret while it is initialised, so that constant must stay above it.
const RefusalCase kRefusalCases[] = {
    {"ATokenOfAnotherIssuer", [](TestOidcProvider& p) { p.knobs.tokenIssuer = "https://idp.attacker.example"; },
     "another issuer"},
    {"ATokenForAnotherClient", [](TestOidcProvider& p) { p.knobs.tokenAudience = QJsonValue("another-app"); },
     "for another client"},
    {"ATokenForSeveralClientsWithoutAuthorisedParty",
     [](TestOidcProvider& p) {
         // With two audiences the token does not say by itself which client it was issued to; the
         // azp claim would. Undefined is Qt's value for a key that is not there.
         p.knobs.tokenAudience = QJsonArray{kClientId, "another-app"};
         p.knobs.tokenAzp = QJsonValue(QJsonValue::Undefined);
     },
     "authorised party"},
    {"ATokenAuthorisedForAnotherClient", [](TestOidcProvider& p) { p.knobs.tokenAzp = QJsonValue("another-app"); },
     "authorised party"},
    {"AnExpiredToken", [](TestOidcProvider& p) { p.knobs.expiresInSeconds = -120; }, "expired"},
    {"ATokenIssuedInTheFuture", [](TestOidcProvider& p) { p.knobs.issuedInSeconds = 600; }, "issue time"},
    {"ATokenWithoutNonce", [](TestOidcProvider& p) { p.knobs.tokenNonce = QJsonValue(QJsonValue::Undefined); },
     "no nonce"},
    {"ATokenOfAnotherSignIn", [](TestOidcProvider& p) { p.knobs.tokenNonce = QJsonValue(crypto::randomToken(16)); },
     "another sign-in"},
    {"ATokenForNobody", [](TestOidcProvider& p) { p.person.subject.clear(); }, "names nobody"},
    {"AWrongClientSecret", nullptr, "invalid_client", false, QStringLiteral("not-the-secret")},
    {"ADiscoveryDocumentOfAnotherIssuer",
     [](TestOidcProvider& p) { p.knobs.discoveryIssuer = "https://idp.attacker.example"; },
     "another issuer (\"https://idp.attacker.example\") than the configured one",
     true},
    {"ADiscoveryDocumentThatCannotBeRead", [](TestOidcProvider& p) { p.knobs.discoveryStatus = 503; }, "HTTP 503", true},
    {"ATokenEndpointThatIsDown", [](TestOidcProvider& p) { p.knobs.tokenEndpointDown = true; }, "did not answer", true},
    {"ATokenEndpointThatFails", [](TestOidcProvider& p) { p.knobs.tokenStatus = 500; }, "HTTP 500", true},
    {"ATokenEndpointThatAnswersAPage", [](TestOidcProvider& p) { p.knobs.tokenNotJson = true; }, "without JSON", true},
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in ::testing::Test a
// second time beside the fixture's own base and make its members ambiguous.
class OidcRefusalTest : public OidcUpstreamTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(OidcRefusalTest, IsRefusedWithItsReason)
{
    const RefusalCase& c = GetParam();
    // The wrong-secret case has no knobs, and calling an empty std::function throws.
    if (c.knobs) c.knobs(provider);
    const auto client = upstream(c.secret);
    // The browser's part goes through wherever the provider's document is read; where it is not,
    // a code of an earlier sign-in is what the exchange is given.
    SignInRun run = authorize(*client);
    // Reached when the discovery document is the fault. The provider is mended for long enough to
    // give a second client a code, then the fault is put back so that the first client meets it in
    // exchange(). The code does not belong to this run's verifier, which does not matter here,
    // since the expected refusal is about the document.
    if (!run.authorizationUrl) {
        provider.knobs = {};
        run.redirect = authorize(*upstream()).redirect;
        if (c.knobs) c.knobs(provider);
    }
    const backend::UpstreamExchange result = exchange(*client, run);
    EXPECT_FALSE(result.identity);
    EXPECT_TRUE(result.refusal.contains(QLatin1String(c.refusalPart))) << result.refusal.toStdString();
    EXPECT_EQ(result.unavailable, c.unavailable) << result.refusal.toStdString();
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OidcRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

TEST_F(OidcUpstreamTest, ADiscoveryDocumentOfAnotherIssuerGivesNoAuthorizationUrl)
{
    // The refusal table checks the exchange. Here the mismatch must already stop the sign-in
    // before the browser is sent anywhere.
    provider.knobs.discoveryIssuer = QStringLiteral("https://idp.attacker.example");
    const auto client = upstream();
    EXPECT_FALSE(authorize(*client).authorizationUrl);
}

TEST_F(OidcUpstreamTest, ACodeWorksOnceAndOnlyWithItsVerifier)
{
    const auto client = upstream();
    const SignInRun run = authorize(*client);
    ASSERT_TRUE(exchange(*client, run).identity);
    // The same code, verifier and nonce as the exchange that just succeeded, so the used code is
    // the one thing that can be wrong.
    const backend::UpstreamExchange again = exchange(*client, run);
    EXPECT_FALSE(again.identity);
    EXPECT_FALSE(again.unavailable);
    EXPECT_TRUE(again.refusal.contains("invalid_grant")) << again.refusal.toStdString();
    // The client sees invalid_grant for a used code and for a wrong verifier alike. The provider's
    // own record shows which check turned the request down.
    EXPECT_EQ(provider.lastTokenRefusal(), "unknown or used code");

    SignInRun other = authorize(*client);
    // Changed after authorize(), so the provider holds the challenge of the old verifier and the
    // two no longer match.
    other.verifier = crypto::randomToken(32);
    const backend::UpstreamExchange stolen = exchange(*client, other);
    EXPECT_FALSE(stolen.identity);
    EXPECT_TRUE(stolen.refusal.contains("invalid_grant")) << stolen.refusal.toStdString();
    EXPECT_EQ(provider.lastTokenRefusal(), "the verifier does not match the challenge");

    const SignInRun elsewhere = authorize(*client);
    // Calls the client directly because the helper sends kRedirect. The URI differs from it in the
    // port alone, 1 instead of 53682, and that must be enough for a refusal.
    const backend::UpstreamExchange redirected = awaitTask(
        client->exchange(elsewhere.redirect.code, elsewhere.verifier, QUrl("http://127.0.0.1:1/oauth2redirect"), elsewhere.nonce));
    EXPECT_FALSE(redirected.identity);
    EXPECT_EQ(provider.lastTokenRefusal(), "another redirect URI");
}

TEST_F(OidcUpstreamTest, TheEmailCountsAsVerifiedOnlyWhenTheProviderSaysSo)
{
    const struct {
        // The boolean true and the string "true" count as verified; the number 1 and a missing
        // claim do not. An unverified address does not stop the sign-in: the identity still
        // carries the email, with the flag false.
        QJsonValue claim;
        bool verified;
    } cases[] = {{true, true}, {"true", true}, {false, false}, {"false", false}, {QJsonValue(QJsonValue::Undefined), false},
                 {1, false}};
    const auto client = upstream();
    for (const auto& c : cases) {
        provider.person.emailVerified = c.claim;
        const backend::UpstreamExchange result = signIn(*client);
        ASSERT_TRUE(result.identity) << result.refusal.toStdString();
        EXPECT_EQ(result.identity->email, provider.person.email);
        // QJsonDocument prints an array or object, not a bare value, hence the array around the
        // claim.
        EXPECT_EQ(result.identity->emailVerified, c.verified) << QJsonDocument(QJsonArray{c.claim}).toJson().toStdString();
    }
}

TEST_F(OidcUpstreamTest, TheDiscoveryDocumentIsKeptAWhileAndReadAgainAfterAFailure)
{
    const auto client = upstream();
    ASSERT_TRUE(signIn(*client).identity);
    ASSERT_TRUE(signIn(*client).identity);
    // Two sign-ins make two authorization URLs and two exchanges, all from a single read of the
    // document.
    EXPECT_EQ(provider.discoveryReads(), 1);

    // Two hours is longer than the document is kept, so the next request must read it again.
    manual.advance(std::chrono::hours(2));
    ASSERT_TRUE(authorize(*client).authorizationUrl);
    EXPECT_EQ(provider.discoveryReads(), 2);

    // A token endpoint that failed may have moved: the next request reads the document again.
    provider.knobs.tokenStatus = 502;
    // This sign-in still starts from the document of read 2. Its failure at the token endpoint
    // drops that document, and the successful sign-in that follows makes read 3.
    EXPECT_TRUE(signIn(*client).unavailable);
    provider.knobs.tokenStatus = 0;
    ASSERT_TRUE(signIn(*client).identity);
    EXPECT_EQ(provider.discoveryReads(), 3);

    // Unreadable, it is tried again at the next request, and the sign-in works once it is back.
    provider.knobs.discoveryStatus = 500;
    // Ages the document of read 3. The failed attempt below counts as read 4 and the sign-in after
    // the repair as read 5, whose document also serves that sign-in's exchange.
    manual.advance(std::chrono::hours(2));
    EXPECT_FALSE(authorize(*client).authorizationUrl);
    provider.knobs.discoveryStatus = 200;
    EXPECT_TRUE(signIn(*client).identity);
    EXPECT_EQ(provider.discoveryReads(), 5);
}

TEST_F(OidcUpstreamTest, AProviderThatDoesNotAnswerIsGivenUpOnAfterTheTimeout)
{
    const auto client = upstream();
    // Done before the provider stalls, so a valid code is in hand and the token request is what
    // hangs.
    const SignInRun run = authorize(*client);
    provider.knobs.tokenStalls = true;
    struct Outcome {
        bool done = false;
        backend::UpstreamExchange result;
    };
    const auto outcome = std::make_shared<Outcome>();  // outlives the test should the wait fail
    // Everything the coroutine needs comes in as parameters, which are copied into its frame.
    // Captures would live in the lambda object, a temporary that is gone after this statement
    // while the coroutine is still suspended.
    [](std::shared_ptr<server::OidcUpstream> c, SignInRun r, std::shared_ptr<Outcome> out) -> QCoro::Task<> {
        out->result = co_await c->exchange(r.redirect.code, r.verifier, kRedirect, r.nonce);
        out->done = true;
    }(client, run, outcome);
    // The token request must be under way before the clock moves; otherwise the 11 seconds could
    // pass before the client starts to count them.
    ASSERT_TRUE(runUntil([&] { return provider.tokenRequests() == 1; }));
    EXPECT_FALSE(outcome->done);
    // The timeout follows the manual clock, so this step replaces a real wait. The client's limit
    // must not be longer than 11 seconds for the test to pass.
    manual.advance(std::chrono::seconds(11));
    ASSERT_TRUE(runUntil([&] { return outcome->done; }));
    EXPECT_TRUE(outcome->result.unavailable);
    EXPECT_TRUE(outcome->result.refusal.contains("no answer within")) << outcome->result.refusal.toStdString();
    provider.release();
}

TEST_F(OidcUpstreamTest, TheClientSecretNeverReachesTheLog)
{
    // Made before any client, so it covers their whole lives: a good sign-in, a failing token
    // endpoint, an unreadable discovery document and a wrong secret.
    const LogCapture log;
    {
        const auto client = upstream();
        ASSERT_TRUE(signIn(*client).identity);
        provider.knobs.tokenStatus = 500;
        EXPECT_TRUE(signIn(*client).unavailable);
        provider.knobs = {};
        provider.knobs.discoveryStatus = 500;
        manual.advance(std::chrono::hours(2));
        EXPECT_FALSE(authorize(*client).authorizationUrl);
        provider.knobs.discoveryStatus = 200;
    }
    // The wrong secret ends with the real one, so the searches below would find it in the log too.
    EXPECT_FALSE(signIn(*upstream(QStringLiteral("wrong-") + kClientSecret)).identity);
    // An empty log would let the two checks below pass without proving anything.
    EXPECT_FALSE(log.text().isEmpty());  // the unreadable discovery document was told of
    EXPECT_FALSE(log.text().contains(kClientSecret)) << log.text().toStdString();
    EXPECT_FALSE(log.text().contains(QString::fromLatin1(QUrl::toPercentEncoding(kClientSecret))));
}

TEST_F(OidcUpstreamTest, OnlyAnIssuerReachedOverTlsIsTaken)
{
    // Plain http is taken for loopback hosts alone. An issuer with a query, with another scheme or
    // with no scheme is turned down even though its host could be reached.
    const struct {
        const char* issuer;
        bool taken;
    } cases[] = {{"https://accounts.google.com", true},   {"http://127.0.0.1:8080/realms/gym", true},
                 {"http://localhost:8080", true},           {"http://accounts.example.org", false},
                 {"https://idp.example.org/?tenant=a", false}, {"ftp://idp.example.org", false},
                 {"accounts.google.com", false}};
    for (const auto& c : cases) {
        server::OidcUpstreamOptions options{QString::fromLatin1(c.issuer), kClientId, kClientSecret, {}};
        QString error;
        const auto made = server::OidcUpstream::create(options, &error);
        EXPECT_EQ(made != nullptr, c.taken) << c.issuer << ": " << error.toStdString();
        // The options give no display name, so the client has to supply one of its own.
        if (made) {
            EXPECT_FALSE(made->displayName().isEmpty());
        }
    }
    // A good issuer is not enough: a missing secret or a missing client ID is refused as well.
    EXPECT_FALSE(server::OidcUpstream::create({"https://accounts.google.com", kClientId, QString(), {}}));
    EXPECT_FALSE(server::OidcUpstream::create({"https://accounts.google.com", QString(), kClientSecret, {}}));
}

// The server's path: the provider from its settings, the secret from an owner-only file.
TEST_F(OidcUpstreamTest, TheSettingsProviderSignsInWithTheSecretFromItsFile)
{
    const TemporaryDir folder;
    const QString secretFile = folder.filePath("client-secret");
    QFile file(secretFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The newline is what an editor leaves at the end of a file. The sign-in below works only if
    // it is not taken as part of the secret.
    file.write(kClientSecret.toUtf8() + "\n");
    file.close();
    QFile::setPermissions(secretFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Starts out empty, so variables set on the machine that runs the tests do not reach the
    // settings.
    QProcessEnvironment environment;
    environment.insert("VREX_SERVER_DATABASE", "dbname=vrex");
    environment.insert("VREX_SERVER_DATA_DIR", folder.path());
    environment.insert("VREX_SERVER_SIGN_IN_ISSUER", provider.issuer());
    environment.insert("VREX_SERVER_SIGN_IN_CLIENT_ID", kClientId);
    environment.insert("VREX_SERVER_SIGN_IN_CLIENT_SECRET_FILE", secretFile);
    environment.insert("VREX_SERVER_SIGN_IN_PROVIDER_NAME", "Gym");
    const server::ServerSettingsLoad load = server::loadServerSettings({}, environment);
    ASSERT_TRUE(load.settings) << load.errors.join("\n").toStdString();
    QString error;
    const auto client = server::makeUpstream(*load.settings, &error);
    ASSERT_TRUE(client) << error.toStdString();
    EXPECT_EQ(client->displayName(), "Gym");
    const backend::UpstreamExchange result = signIn(*client);
    ASSERT_TRUE(result.identity) << result.refusal.toStdString();
    EXPECT_EQ(result.identity->subject, provider.person.subject);

    // A file opened up to others after the start is not read.
    QFile::setPermissions(secretFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // The same loaded settings as before, so the refusal shows that the file and its permissions
    // are looked at on each call and not just when the settings are loaded.
    EXPECT_FALSE(server::makeUpstream(*load.settings, &error));
    // The message must tell the operator how to put the file right, without quoting what is in it.
    EXPECT_TRUE(error.contains("chmod 600")) << error.toStdString();
    EXPECT_FALSE(error.contains(kClientSecret));
}

}  // namespace
