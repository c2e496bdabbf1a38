// The desktop's Google browser sign-in against a stub token endpoint on the real loopback server,
// with browser sessions that read the authorization request and answer the callback.
#include "features/accounts/data/MacGoogleAuth.h"
#include "platform/backend/ServiceSettings.h"
#include "platform/backend/http/FormData.h"
#include "platform/backend/identity/IdentityProvider.h"
#include "platform/backend/identity/Pkce.h"
#include "platform/clock/Clock.h"
#include "tests/app/features/accounts/signin/SignInTestSupport.h"
#include "tests/support/StartedTask.h"

#include <QHostAddress>
#include <QSet>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using namespace std::chrono_literals;
using testing::awaitTask;
using testing::outcomeOf;
using testing::queryParameter;
using testing::runUntil;

// The 26 + 26 + 10 letters and digits and the 4 marks make 66 characters; the count of distinct
// characters in the random string test relies on that size, so the two must change together.
const QString kUnreserved = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
const QString kClientId = QStringLiteral("123-desk.apps.googleusercontent.com");

// Holds for an empty text as well, since there is no character to object to, so callers check the
// length separately.
bool onlyUnreserved(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return kUnreserved.contains(c); });
}

// Takes the callback by value, so the coroutine owns it and the caller's temporary may go as soon
// as the call returns. A nullopt stands for a session that ended without a redirect.
QCoro::Task<std::optional<QString>> browserAnswers(std::optional<QString> callback)
{
    co_return callback;
}

// The co_return after the throw is not reached, but it makes this function a coroutine: the error
// is kept in the task and surfaces where the task is awaited, as a failing channel call would.
// Without it, the throw would leave the call itself.
QCoro::Task<std::optional<QString>> browserFails(QString code, QString message)
{
    throw MacChannelError(code, message);
    co_return std::nullopt;
}

// Fails inside the task as browserFails does, but with a different exception type, which the
// sign-in is expected to let through instead of turning it into an AuthFailure.
QCoro::Task<std::optional<QString>> browserWithoutHost()
{
    throw MacChannelMissing(QStringLiteral("webAuth"));
    co_return std::nullopt;
}

// What the browser was asked to open.
struct BrowserVisit {
    QUrl url;
    // "http" for a loopback redirect, or the redirect's own scheme when the options name one.
    QString scheme;
};

// Each test gets its own stub server and its own list of visits. A test scripts the token answer,
// builds options whose browser replies at once, and lets run() reduce the sign-in to one text; the
// recorded visits and token requests then show what was sent on the way.
class MacGoogleAuthTest : public ::testing::Test {
protected:
    // The redirect the provider sends the browser to, with these parameters after the redirect URI.
    // "{state}" stands for the state of the request.
    using CallbackFor = std::function<QString(const QUrl& authorizationUrl)>;

    // Returns a function because the state and the redirect URI are known only once the
    // authorization URL exists. With "code=abc&state={state}" the result is the request's
    // redirect_uri, a '?', and "code=abc&state=" followed by that request's state. Parameters
    // without the placeholder go out unchanged, which is how a wrong or absent state is made.
    static CallbackFor redirectWith(const QString& parameters)
    {
        return [parameters](const QUrl& url) -> QString {
            QString query = parameters;
            // queryParameter returns the decoded state, so it is encoded again before it becomes
            // part of a query.
            query.replace(QStringLiteral("{state}"), QString::fromLatin1(QUrl::toPercentEncoding(queryParameter(url, "state"))));
            return queryParameter(url, QStringLiteral("redirect_uri")) + QLatin1Char('?') + query;
        };
    }

    // The default callback carries its code percent-encoded, so the tests can see it decoded once
    // and encoded once on its way to the token endpoint. redirectUri stays unset, which selects
    // the loopback redirect.
    MacGoogleAuth::Options options(CallbackFor callbackFor = redirectWith("code=4%2F0Aab-cd&state={state}"))
    {
        MacGoogleAuth::Options o;
        o.clientId = kClientId;
        o.authorizationEndpoint = QUrl(QStringLiteral("https://accounts.example/o/oauth2/v2/auth"));
        o.tokenEndpoint = stub.tokenUrl();
        // The closure holds its own shared pointer to the visits, not the fixture, so the list
        // lives as long as any copy of the options does. The visit is recorded before the callback
        // is worked out.
        o.browser = [visits = visits, callbackFor](QString url, QString scheme) {
            visits->append(BrowserVisit{QUrl(url), scheme});
            return browserAnswers(callbackFor(QUrl(url)));
        };
        return o;
    }

    // Runs the event loop until the sign-in ends and catches whatever it throws, so success, a
    // quiet end and a failure can be compared as text. After an exception the credential is still
    // empty; outcomeOf looks at the error first, so this does not read as "none".
    QString run(MacGoogleAuth::Options o)
    {
        std::optional<auth::AuthCredential> credential;
        std::exception_ptr error;
        try {
            credential = awaitTask(MacGoogleAuth::credential(std::move(o)));
        } catch (...) {
            error = std::current_exception();
        }
        return outcomeOf(credential, error);
    }

    // The answer stays in force for later requests until it is replaced. A test that does not call
    // this leaves the stub holding the request open.
    void answerToken(int status, const QByteArray& body) { stub.endpoint->answer = testing::StubTokenEndpoint::Answer{status, body}; }

    // The token request as the stub received it.
    QMap<QString, QString> tokenForm(int index = 0) const
    {
        // The index must belong to a request that has already arrived. A body that cannot be
        // parsed gives an empty map, so the comparisons on its fields fail instead of the access.
        return backend::parseFormData(stub.endpoint->requests.at(index).body).value_or(QMap<QString, QString>());
    }

    void expectClientClosed()
    {
        // The server's socket notices the client's close only while events are processed, so the
        // count is polled; a single look right after the run could still find it connected.
        EXPECT_TRUE(runUntil([&] { return stub.openConnections() == 0; }))
            << "the token request's connection is still open";
    }

    testing::StubTokenServer stub;
    // Shared with the browser closures made by options(), and collects the visits of all runs
    // within one test.
    std::shared_ptr<QList<BrowserVisit>> visits = std::make_shared<QList<BrowserVisit>>();
};

TEST_F(MacGoogleAuthTest, randomStringsHaveTheLengthUseOnlyUnreservedCharactersAndDiffer)
{
    // Length 0 must give an empty string.
    for (const int length : {0, 1, 12, 48, 128}) {
        const QString text = MacGoogleAuth::randomString(length);
        EXPECT_EQ(text.size(), length);
        EXPECT_TRUE(onlyUnreserved(text)) << text.toStdString();
    }
    // Equal strings collapse in the set, so a size of 300 means that no two draws were the same.
    QSet<QString> drawn;
    QSet<QChar> seen;
    for (int i = 0; i < 300; ++i) {
        const QString text = MacGoogleAuth::randomString(48);
        drawn.insert(text);
        for (const QChar c : text) seen.insert(c);
    }
    EXPECT_EQ(drawn.size(), 300);
    // 14 400 draws miss one of 66 characters with a chance far below one in a billion.
    EXPECT_EQ(seen.size(), 66);
}

TEST_F(MacGoogleAuthTest, challengeIsS256UrlSafeWithoutPadding)
{
    // RFC 7636, appendix B.
    EXPECT_EQ(MacGoogleAuth::challengeFor(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));

    // These show that the URL-safe substitutes really turn up, so the absence of '+' and '/' is
    // not luck. The last character of a challenge carries only 4 bits and can be neither mark; the
    // other 42 × 200 = 8400 characters give about 131 of each.
    bool dash = false;
    bool underscore = false;
    for (int i = 0; i < 200; ++i) {
        const QString verifier = MacGoogleAuth::randomString(48);
        const QString challenge = MacGoogleAuth::challengeFor(verifier);
        // A SHA-256 hash has 32 bytes, or 256 bits; at 6 bits a character that takes 43
        // characters, and the '=' that would fill up to 44 is left off.
        EXPECT_EQ(challenge.size(), 43);
        EXPECT_FALSE(challenge.contains('=') || challenge.contains('+') || challenge.contains('/')) << challenge.toStdString();
        // The identity provider checks it the same way.
        EXPECT_EQ(challenge, backend::pkceChallenge(verifier));
        dash = dash || challenge.contains('-');
        underscore = underscore || challenge.contains('_');
    }
    EXPECT_TRUE(dash && underscore);
}

TEST_F(MacGoogleAuthTest, redirectSchemeIsTheReversedClientId)
{
    // The second id lacks the ".apps.googleusercontent.com" ending and is kept whole behind the
    // prefix. The third is that ending without its leading dot, so it does not count as one and is
    // kept whole too.
    const struct {
        const char* clientId;
        const char* scheme;
    } cases[] = {
        {"123-desk.apps.googleusercontent.com", "com.googleusercontent.apps.123-desk"},
        {"vrex-desktop", "com.googleusercontent.apps.vrex-desktop"},
        {"apps.googleusercontent.com", "com.googleusercontent.apps.apps.googleusercontent.com"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MacGoogleAuth::redirectScheme(QString::fromLatin1(c.clientId)), QString::fromLatin1(c.scheme)) << c.clientId;
        // The app and the embedded provider work out the scheme separately; if they disagreed, the
        // provider would not recognise the app's redirect.
        EXPECT_EQ(MacGoogleAuth::redirectScheme(QString::fromLatin1(c.clientId)),
                  backend::IdentityProvider::redirectSchemeFor(QString::fromLatin1(c.clientId)));
    }
}

TEST_F(MacGoogleAuthTest, authorizationUrlHasTheEightParametersInOrderFormEncoded)
{
    MacGoogleAuth::Options o;
    o.clientId = kClientId;
    o.authorizationEndpoint = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
    const QUrl url = MacGoogleAuth::authorizationUrl(o, QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"),
                                                     QStringLiteral("http://127.0.0.1:53682/oauth2redirect"),
                                                     QStringLiteral("a.b~c-d_e0Z9"));
    // Compared as one fully encoded string, so order and escaping both count: spaces in the scope
    // become '+', the redirect's ':' and '/' are escaped, and '.', '~', '-' and '_' in the state
    // stay as they are.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(),
              "https://accounts.google.com/o/oauth2/v2/auth?response_type=code"
              "&client_id=123-desk.apps.googleusercontent.com"
              "&redirect_uri=http%3A%2F%2F127.0.0.1%3A53682%2Foauth2redirect"
              "&scope=openid+email+profile"
              "&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"
              "&code_challenge_method=S256"
              "&state=a.b~c-d_e0Z9"
              "&prompt=select_account");

    // An endpoint that has a query of its own keeps it.
    o.authorizationEndpoint = QUrl(QStringLiteral("https://accounts.example/auth?hl=sk"));
    // The new parameters must follow "hl=sk" with '&', not a second '?'. The space in "r s" shows
    // that the redirect URI gets the same form encoding as the scope.
    const QString withQuery = MacGoogleAuth::authorizationUrl(o, "c", "r s", "s").toString(QUrl::FullyEncoded);
    EXPECT_TRUE(withQuery.startsWith("https://accounts.example/auth?hl=sk&response_type=code&")) << withQuery.toStdString();
    EXPECT_TRUE(withQuery.contains("&redirect_uri=r+s&")) << withQuery.toStdString();
}

TEST_F(MacGoogleAuthTest, signInExchangesTheCodeWithThePkceVerifierOverALoopbackRedirect)
{
    ASSERT_TRUE(stub.listening);
    answerToken(200, R"({"id_token":"id-1","access_token":"access-1","expires_in":3599,"token_type":"Bearer"})");
    EXPECT_EQ(run(options()), "credential(id-1, access-1)");

    ASSERT_EQ(visits->size(), 1);
    const BrowserVisit visit = visits->at(0);
    // The host listens on the loopback port of the redirect: the scheme it is given is http.
    EXPECT_EQ(visit.scheme, "http");
    const QUrl redirect(queryParameter(visit.url, "redirect_uri"));
    EXPECT_EQ(redirect.scheme(), "http");
    EXPECT_EQ(redirect.host(), "127.0.0.1");
    EXPECT_EQ(redirect.path(), "/oauth2redirect");
    // QUrl::port() gives -1 when the URL names no port, so this also catches a redirect without
    // one.
    EXPECT_GT(redirect.port(), 0);
    {
        // The port was free, and is free again for the host's listener.
        QTcpServer host;
        // Listening succeeds only if the sign-in no longer holds the port. The enclosing block
        // closes this listener again at its end.
        EXPECT_TRUE(host.listen(QHostAddress::LocalHost, static_cast<quint16>(redirect.port())));
    }
    const QString state = queryParameter(visit.url, "state");
    EXPECT_EQ(state.size(), MacGoogleAuth::kStateLength);
    EXPECT_TRUE(onlyUnreserved(state));
    EXPECT_EQ(queryParameter(visit.url, "code_challenge_method"), "S256");

    // The token request: a form without a client secret, the code as the browser brought it.
    ASSERT_EQ(stub.endpoint->requests.size(), 1);
    const backend::HttpRequest& request = stub.endpoint->requests.at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.mediaType(), "application/x-www-form-urlencoded");
    const QMap<QString, QString> form = tokenForm();
    // QMap returns its keys sorted, so this checks which fields are present, not the order they
    // were sent in; the raw body below covers the start of that order.
    EXPECT_EQ(form.keys(), (QStringList{"client_id", "code", "code_verifier", "grant_type", "redirect_uri"}));
    // The code reads 4%2F0Aab-cd here and 4/0Aab-cd once parsed. Had the sign-in passed on the
    // still encoded callback text, the body would hold 4%252F0Aab-cd.
    EXPECT_TRUE(request.body.startsWith("grant_type=authorization_code&code=4%2F0Aab-cd&client_id=")) << request.body.toStdString();
    EXPECT_EQ(form.value("code"), "4/0Aab-cd");
    EXPECT_EQ(form.value("client_id"), kClientId);
    EXPECT_EQ(form.value("redirect_uri"), redirect.toString());
    const QString verifier = form.value("code_verifier");
    EXPECT_EQ(verifier.size(), MacGoogleAuth::kVerifierLength);
    EXPECT_TRUE(onlyUnreserved(verifier));
    // Ties the two requests together: the browser saw only the hash, and the verifier that
    // produces it first appears in the token request.
    EXPECT_EQ(MacGoogleAuth::challengeFor(verifier), queryParameter(visit.url, "code_challenge"));
    expectClientClosed();

    // A second run draws new values.
    EXPECT_EQ(run(options()), "credential(id-1, access-1)");
    ASSERT_EQ(visits->size(), 2);
    EXPECT_NE(queryParameter(visits->at(1).url, "state"), state);
    // The stub keeps the requests of both runs, so index 1 is the second run's form.
    EXPECT_NE(tokenForm(1).value("code_verifier"), verifier);
}

TEST_F(MacGoogleAuthTest, tokenAnswersDecideTheOutcomeAndTheClientIsClosedEveryTime)
{
    // A JSON object with an error status gives a failure that quotes status and body. With status
    // 200, an id_token that is absent, empty or not a string is a configuration failure, while
    // JSON that is no object is reported like an error status. A missing access_token is accepted
    // and leaves that part empty.
    const struct {
        int status;
        const char* body;
        const char* outcome;
    } cases[] = {
        {400, R"({"error":"invalid_grant","error_description":"Bad Request"})",
         R"(AuthUnknownFailure(Google token: 400 {"error":"invalid_grant","error_description":"Bad Request"}))"},
        {401, R"({"error":"invalid_client"})", R"(AuthUnknownFailure(Google token: 401 {"error":"invalid_client"}))"},
        {200, R"({"access_token":"a"})", "AuthConfigurationFailure(Google nevrátil idToken.)"},
        {200, R"({"id_token":"","access_token":"a"})", "AuthConfigurationFailure(Google nevrátil idToken.)"},
        {200, R"({"id_token":7})", "AuthConfigurationFailure(Google nevrátil idToken.)"},
        {200, R"([1,2])", "AuthUnknownFailure(Google token: 200 [1,2])"},
        {200, R"({"id_token":"only-id"})", "credential(only-id, )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        answerToken(c.status, c.body);
        EXPECT_EQ(run(options()).toStdString(), c.outcome);
        expectClientClosed();
    }
}

TEST_F(MacGoogleAuthTest, aBodyThatIsNoJsonIsAFormatErrorWhateverTheStatus)
{
    // "other: " means that the exception is not an AuthFailure. Even status 200 ends this way, so
    // an unreadable body outweighs the status.
    for (const int status : {200, 400, 502}) {
        answerToken(status, "<html>Bad gateway</html>");
        const QString outcome = run(options());
        EXPECT_TRUE(outcome.startsWith("other: ")) << outcome.toStdString();
        // The text names the status, not the body.
        EXPECT_TRUE(outcome.contains(QString::number(status))) << outcome.toStdString();
        EXPECT_FALSE(outcome.contains("html")) << outcome.toStdString();
        expectClientClosed();
    }
}

TEST_F(MacGoogleAuthTest, aSilentTokenEndpointTimesOutAfterThirtySecondsOnTheAppClock)
{
    // The manual clock has to be in place before the sign-in starts, so that its timeout is
    // measured on this clock. No answer is scripted, so the stub keeps the request waiting.
    clock::ManualClock clock;
    clock::ScopedClock scoped(clock);
    testing::StartedTask<std::optional<auth::AuthCredential>> signIn(MacGoogleAuth::credential(options()));
    // Time moves only after the request has reached the stub, so the timeout strikes while an
    // answer is awaited and not during an earlier step.
    ASSERT_TRUE(runUntil([&] { return !stub.endpoint->requests.isEmpty(); }));
    ASSERT_TRUE(runUntil([&] { return stub.openConnections() == 1; }));

    clock.advance(MacGoogleAuth::kTokenTimeout - 1ms);
    // Lets anything that is due run; without this, isDone() could be false merely because a
    // finished timeout had not been handled yet.
    testing::drainEvents();
    EXPECT_FALSE(signIn.isDone());
    clock.advance(1ms);
    ASSERT_TRUE(signIn.finish());
    EXPECT_EQ(outcomeOf(std::nullopt, signIn.error()), "AuthNetworkFailure(Google neodpovedal včas.)");
    // The stub still has not answered, so the connection can close only from the client's side.
    expectClientClosed();
}

TEST_F(MacGoogleAuthTest, aRefusedConnectionIsANetworkFailure)
{
    MacGoogleAuth::Options o = options();
    {
        // Listening on port 0 obtains a free port, and leaving the block releases it, so the
        // address is valid but nobody answers there. The port must be read inside the block, while
        // the server is listening.
        QTcpServer nobody;
        ASSERT_TRUE(nobody.listen(QHostAddress::LocalHost, 0));
        o.tokenEndpoint = QUrl(QStringLiteral("http://127.0.0.1:%1/token").arg(nobody.serverPort()));
    }
    EXPECT_EQ(run(o), "AuthNetworkFailure(Connection refused)");
}

TEST_F(MacGoogleAuthTest, callbackErrorsStateAndCodeAreCheckedBeforeAnyTokenRequest)
{
    // A stray token request would be answered and show up as a credential, instead of leaving the
    // run waiting.
    answerToken(200, R"({"id_token":"never"})");
    // The rows fix the order of the checks. An error comes first: access_denied ends quietly even
    // without a state, and invalid_request is reported despite a wrong one. Then the state must
    // match, with absent and empty treated as wrong, and only then is the code looked at. The
    // provider's error_description does not appear in the outcome.
    const struct {
        const char* callback;
        const char* outcome;
    } cases[] = {
        {"error=access_denied&state={state}", "none"},
        {"error=access_denied", "none"},
        {"error=invalid_request&state=wrong", "AuthUnknownFailure(Google: invalid_request)"},
        {"error=server_error&error_description=Try+later&state={state}", "AuthUnknownFailure(Google: server_error)"},
        {"code=abc&state=wrong", "AuthUnknownFailure(Google: odpoveď nesedí s požiadavkou (state).)"},
        {"code=abc", "AuthUnknownFailure(Google: odpoveď nesedí s požiadavkou (state).)"},
        {"code=abc&state=", "AuthUnknownFailure(Google: odpoveď nesedí s požiadavkou (state).)"},
        {"code=&state={state}", "AuthUnknownFailure(Google nevrátil autorizačný kód.)"},
        {"state={state}", "AuthUnknownFailure(Google nevrátil autorizačný kód.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.callback);
        EXPECT_EQ(run(options(redirectWith(QString::fromUtf8(c.callback)))).toStdString(), c.outcome);
    }
    EXPECT_TRUE(stub.endpoint->requests.isEmpty());
}

TEST_F(MacGoogleAuthTest, browserSessionsThatEndWithoutCallbackGiveNoneOrTheirFailure)
{
    answerToken(200, R"({"id_token":"never"})");
    // Only the channel code "cancelled" ends quietly, like a session without a callback; other
    // channel codes become a failure that carries the message but not the code.
    const struct {
        const char* name;
        MacGoogleAuth::BrowserSession browser;
        const char* outcome;
    } cases[] = {
        {"no callback", [](QString, QString) { return browserAnswers(std::nullopt); }, "none"},
        {"cancelled", [](QString, QString) { return browserFails("cancelled", "cancelled"); }, "none"},
        {"failed", [](QString, QString) { return browserFails("failed", "the browser sign-in could not be started"); },
         "AuthUnknownFailure(Prihlásenie cez prehliadač zlyhalo: the browser sign-in could not be started)"},
        {"bad arguments", [](QString, QString) { return browserFails("bad-args", "url/scheme missing"); },
         "AuthUnknownFailure(Prihlásenie cez prehliadač zlyhalo: url/scheme missing)"},
        // Not a channel error: passes unchanged.
        {"no host", [](QString, QString) { return browserWithoutHost(); }, "other: no handler for webAuth on vrex/mac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MacGoogleAuth::Options o = options();
        // Replaces the recording browser, so these runs leave no entry in visits.
        o.browser = c.browser;
        EXPECT_EQ(run(o).toStdString(), c.outcome);
    }
    EXPECT_TRUE(stub.endpoint->requests.isEmpty());
}

TEST_F(MacGoogleAuthTest, anOwnSchemeRedirectIsGivenToTheBrowserWithItsScheme)
{
    answerToken(200, R"({"id_token":"id-2"})");
    MacGoogleAuth::Options o = options();
    const QString scheme = MacGoogleAuth::redirectScheme(kClientId);
    // A single slash follows the scheme: the URI has a path but no host, unlike the loopback form.
    o.redirectUri = QUrl(scheme + QStringLiteral(":/oauth2redirect"));
    EXPECT_EQ(run(o), "credential(id-2, )");
    ASSERT_EQ(visits->size(), 1);
    EXPECT_EQ(visits->at(0).scheme, scheme);
    EXPECT_EQ(queryParameter(visits->at(0).url, "redirect_uri"), "com.googleusercontent.apps.123-desk:/oauth2redirect");
    // The token request must repeat the redirect URI of the authorization request unchanged.
    EXPECT_EQ(tokenForm().value("redirect_uri"), "com.googleusercontent.apps.123-desk:/oauth2redirect");
}

TEST_F(MacGoogleAuthTest, theCodeIsNeverSentInClearToAnotherMachine)
{
    const char* const refused[] = {"http://oauth2.example/token", "ftp://127.0.0.1/token", "token"};
    for (const char* endpoint : refused) {
        SCOPED_TRACE(endpoint);
        MacGoogleAuth::Options o = options();
        o.tokenEndpoint = QUrl(QString::fromLatin1(endpoint));
        EXPECT_EQ(run(o), "AuthConfigurationFailure(Google: adresa prihlasovacej služby musí používať HTTPS.)");
        // Starts from fresh options, so that the authorization endpoint alone is at fault and the
        // failure cannot come from the token endpoint set above.
        o = options();
        o.authorizationEndpoint = QUrl(QString::fromLatin1(endpoint));
        EXPECT_EQ(run(o), "AuthConfigurationFailure(Google: adresa prihlasovacej služby musí používať HTTPS.)");
    }
    // Both endpoints are checked before the browser opens; a bad token address is not left to be
    // found after the user has signed in.
    EXPECT_TRUE(visits->isEmpty());
}

TEST_F(MacGoogleAuthTest, defaultOptionsComeFromTheInstalledBackend)
{
    // The current endpoints are shared by the whole process, so the test clears what an earlier
    // one may have installed.
    backend::ServiceEndpoints::setCurrent(std::nullopt);
    EXPECT_THROW(MacGoogleAuth::defaultOptions(), AuthConfigurationFailure);
    EXPECT_EQ(outcomeOf(std::nullopt,
                        [] {
                            // Called on the spot to turn the thrown error into an exception_ptr.
                            // If nothing is thrown it returns a null pointer, which outcomeOf
                            // reads as "none", and the comparison fails.
                            try {
                                awaitTask(MacGoogleAuth::credential());
                            } catch (...) {
                                return std::current_exception();
                            }
                            return std::exception_ptr();
                        }()),
              "AuthConfigurationFailure(Google: prihlasovacia služba nie je nastavená.)");

    backend::ServiceEndpoints endpoints;
    endpoints.oauthClientId = kClientId;
    endpoints.authorizationEndpoint = QUrl(QStringLiteral("http://127.0.0.1:4100/o/oauth2/v2/auth"));
    endpoints.tokenEndpoint = QUrl(QStringLiteral("http://127.0.0.1:4100/token"));
    backend::ServiceEndpoints::setCurrent(endpoints);
    const MacGoogleAuth::Options o = MacGoogleAuth::defaultOptions();
    // Cleared right after the options are read, so later tests do not inherit these endpoints. The
    // checks below therefore also show that the options hold values of their own.
    backend::ServiceEndpoints::setCurrent(std::nullopt);
    EXPECT_EQ(o.clientId, kClientId);
    EXPECT_EQ(o.authorizationEndpoint, endpoints.authorizationEndpoint);
    EXPECT_EQ(o.tokenEndpoint, endpoints.tokenEndpoint);
    EXPECT_TRUE(static_cast<bool>(o.browser));
    // No fixed redirect by default, so each sign-in picks a loopback port for itself.
    EXPECT_FALSE(o.redirectUri.has_value());
}

}  // namespace
}  // namespace vrex
