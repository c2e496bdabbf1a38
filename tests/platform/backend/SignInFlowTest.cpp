/*
 * Runs a browser sign-in over HTTP against the backend, from the account page to a signed-in user,
 * and checks what each stage refuses. The fixture's helpers form a chain: authorize() posts a
 * choice on the page, codeFor() takes the code out of the redirect, and exchange() trades it for
 * tokens, whose ID token then goes to signInWithCredential(). A BrowserSignIn carries the state,
 * verifier and redirect URI of one attempt, so a code has to be exchanged with the run that
 * obtained it. The provider's accounts and the app's users are separate records, and the tests
 * look at both. Expiry is tested by moving the fixture's clock instead of waiting.
 */
#include "platform/auth/Auth.h"
#include "platform/auth/embedded/EmbeddedAuthEngine.h"
#include "tests/platform/auth/AuthTestSupport.h"
#include "tests/platform/backend/BackendFixture.h"

using namespace vrex;
using namespace vrex::testing;
using auth::GoogleAuthProvider;

namespace {

// The helpers return values, so they check with EXPECT, which records a failure and carries on; a
// broken early step therefore shows up as further failures later in the test. Tests use ASSERT
// themselves where going on would be pointless.
class SignInFlowTest : public BackendTest {
protected:
    // The sign-in page, then the chosen form: where the browser is sent back to.
    QUrl authorize(const BrowserSignIn& run, const QList<QPair<QString, QString>>& choice)
    {
        const HttpReply page = http.get(run.authorizationUrl(endpoints()));
        EXPECT_EQ(page.status, 200) << page.body.toStdString();
        // The request id comes from the page just fetched, so every call begins a new
        // authorization request. A post with an id the server did not hand out is answered with
        // 400.
        QList<QPair<QString, QString>> form{{"request", requestIdOf(page.body)}};
        form.append(choice);
        // The redirect is handed back and not followed: the 303 and its Location are what the
        // tests read, and nothing has to listen at the redirect URI.
        const HttpReply sent = http.postForm(endpoints().authorizationEndpoint, form);
        EXPECT_EQ(sent.status, 303) << sent.body.toStdString();
        return sent.location();
    }

    // Fits choices that succeed. A cancelled request comes back with "error" in place of "code"
    // and would fail the prefix check, so such tests call authorize() directly.
    QString codeFor(const BrowserSignIn& run, const QList<QPair<QString, QString>>& choice)
    {
        const QUrl back = authorize(run, choice);
        EXPECT_TRUE(back.toString().startsWith(run.redirectUri + "?code=")) << back.toString().toStdString();
        EXPECT_EQ(queryValue(back, "state"), run.state);
        return queryValue(back, "code");
    }

    HttpReply exchange(const BrowserSignIn& run, const QString& code, const QString& verifier = {},
                       const QString& redirectUri = {}, const QString& clientId = {})
    {
        return http.postForm(endpoints().tokenEndpoint,
                             {{"grant_type", "authorization_code"},
                              {"code", code},
                              {"client_id", clientId.isEmpty() ? endpoints().oauthClientId : clientId},
                              {"redirect_uri", redirectUri.isEmpty() ? run.redirectUri : redirectUri},
                              {"code_verifier", verifier.isEmpty() ? run.verifier : verifier}});
    }

    // Usable once per e-mail address in a test, because the page refuses a second account with the
    // same address. Later sign-ins of that person go through chooseFirstAccount().
    static QList<QPair<QString, QString>> create(const QString& name, const QString& email)
    {
        return {{"action", "create"}, {"name", name}, {"email", email}};
    }

    // Needs at least one account at the provider, since first() must not be called on an empty
    // list. The subject identifies the provider's account and is not the uid of the app's user.
    QList<QPair<QString, QString>> chooseFirstAccount() const
    {
        return {{"action", "choose"}, {"account", awaitTask(backend->identityProvider().accounts().all()).first().subject}};
    }
};

}  // namespace

TEST_F(SignInFlowTest, ABrowserSignInEndsWithTheSignedInUser)
{
    // Following starts before anyone signs in, so the signed-out state is recorded as the first
    // event, "none".
    UserEvents state;
    state.follow(backend->auth().authStateChanges());

    // The authorization endpoint shows the account page.
    BrowserSignIn run;
    const HttpReply page = http.get(run.authorizationUrl(endpoints()));
    // The request id for the next step is read from this page, so the test stops here if it did
    // not arrive.
    ASSERT_EQ(page.status, 200);
    EXPECT_TRUE(page.header("Content-Type").startsWith("text/html"));
    EXPECT_TRUE(page.header("Content-Security-Policy").contains("default-src 'none'"));
    EXPECT_EQ(page.header("X-Frame-Options"), "DENY");
    EXPECT_TRUE(page.body.contains("Create an account"));

    // The person creates an account; the browser goes back to the app with a code and the state.
    const HttpReply created =
        http.postForm(endpoints().authorizationEndpoint,
                      {{"request", requestIdOf(page.body)}, {"action", "create"}, {"name", "Jana Nováková"},
                       {"email", "jana@example.com"}});
    ASSERT_EQ(created.status, 303);
    const QUrl back = created.location();
    // With the query removed, the address must equal the redirect URI exactly; the code and state
    // may be added as parameters but nothing else may change.
    EXPECT_EQ(back.adjusted(QUrl::RemoveQuery).toString(), run.redirectUri);
    // The state lets the app tell that the answer belongs to the sign-in it started.
    EXPECT_EQ(queryValue(back, "state"), run.state);
    const QString code = queryValue(back, "code");
    ASSERT_FALSE(code.isEmpty());

    // The app exchanges the code with its verifier.
    const HttpReply tokens = exchange(run, code);
    ASSERT_EQ(tokens.status, 200) << tokens.body.toStdString();
    // The answer holds tokens, which no cache on the way may keep.
    EXPECT_EQ(tokens.header("Cache-Control"), "no-store");
    const QString idToken = tokens.json().value("id_token").toString();
    ASSERT_FALSE(idToken.isEmpty());
    EXPECT_EQ(tokens.json().value("token_type").toString(), "Bearer");

    // The sign-in service takes the Google credential.
    const auth::UserCredential signedIn =
        awaitTask(backend->auth().signInWithCredential(GoogleAuthProvider::credential(idToken)));
    // The provider's account has not been used with the app before, so this sign-in creates the
    // app's user.
    EXPECT_TRUE(signedIn.additionalUserInfo.isNewUser);
    // Read again after the sign-out below, to show that the returning person gets the same uid.
    const auto current = backend->auth().currentUser();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->uid(), signedIn.user.uid());
    EXPECT_EQ(current->displayName(), "Jana Nováková");
    EXPECT_EQ(current->email(), "jana@example.com");
    ASSERT_EQ(current->providerData().size(), 1);
    EXPECT_EQ(current->providerData()[0].providerId, "google.com");
    // The provider entry carries the provider's subject, while current->uid() is the app's own id
    // for the user.
    EXPECT_EQ(current->providerData()[0].uid, awaitTask(backend->identityProvider().accounts().all()).first().subject);
    // The whole list is compared, so a repeated or extra event fails as well as a missing one.
    EXPECT_EQ(state.events, (std::vector<std::string>{"none", current->uid().toStdString()}));

    // The next sign-in offers the account, and picking it signs the same user in.
    awaitTask(backend->auth().signOut());
    // A new attempt needs its own BrowserSignIn, and its code is exchanged with that same object.
    BrowserSignIn second;
    const HttpReply again = http.get(second.authorizationUrl(endpoints()));
    EXPECT_TRUE(again.body.contains("Jana Nováková"));
    EXPECT_TRUE(again.body.contains("jana@example.com"));
    const QString subject = awaitTask(backend->identityProvider().accounts().all()).first().subject;
    const QString secondCode = codeFor(second, {{"action", "choose"}, {"account", subject}});
    const QString secondToken = exchange(second, secondCode).json().value("id_token").toString();
    const auth::UserCredential returning =
        awaitTask(backend->auth().signInWithCredential(GoogleAuthProvider::credential(secondToken)));
    // The second token names the same provider account, so the existing user is found and none is
    // created.
    EXPECT_FALSE(returning.additionalUserInfo.isNewUser);
    EXPECT_EQ(returning.user.uid(), current->uid());
}

TEST_F(SignInFlowTest, TheTokenEndpointRefusesWrongVerifiersAndUsedOrOldCodes)
{
    BrowserSignIn run;
    const QString code = codeFor(run, create("Jana", "jana@example.com"));

    // A wrong verifier is refused, and the code is spent by the attempt.
    BrowserSignIn stranger;
    // The code is genuine and fresh; the verifier of another attempt is the one thing that does
    // not match the challenge sent with the sign-in.
    const HttpReply wrong = exchange(run, code, stranger.verifier);
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(wrong.json().value("error").toString(), "invalid_grant");
    // Now the verifier is right, so the refusal can come only from the code having been spent by
    // the failed try.
    EXPECT_EQ(exchange(run, code).json().value("error").toString(), "invalid_grant");

    // A code works once.
    const QString fresh = codeFor(run, chooseFirstAccount());
    EXPECT_EQ(exchange(run, fresh).status, 200);
    EXPECT_EQ(exchange(run, fresh).json().value("error").toString(), "invalid_grant");

    // A code is short-lived.
    const QString old = codeFor(run, chooseFirstAccount());
    // This code was never exchanged, so its age is the reason for the refusal. The test shows that
    // five minutes and one second is too late, not where exactly the limit lies.
    clock.advance(std::chrono::minutes(5) + std::chrono::seconds(1));
    EXPECT_EQ(exchange(run, old).json().value("error").toString(), "invalid_grant");

    // The redirect URI and the client must be the ones of the sign-in.
    const QString another = codeFor(run, chooseFirstAccount());
    // Each of these cases takes a new code. Reusing one would give the same "invalid_grant" for a
    // spent code and prove nothing about the redirect URI.
    EXPECT_EQ(exchange(run, another, {}, "http://127.0.0.1:1/elsewhere").json().value("error").toString(), "invalid_grant");
    const QString last = codeFor(run, chooseFirstAccount());
    const HttpReply otherClient = exchange(run, last, {}, {}, "another-app");
    // An unknown client has its own status and error, apart from the 400 and "invalid_grant" of a
    // bad code.
    EXPECT_EQ(otherClient.status, 401);
    EXPECT_EQ(otherClient.json().value("error").toString(), "invalid_client");

    // The endpoint reads form fields, so a JSON body is refused as a malformed request before any
    // code matters.
    const HttpReply notAForm = http.post(endpoints().tokenEndpoint, "{}", "application/json");
    EXPECT_EQ(notAForm.json().value("error").toString(), "invalid_request");
}

// Each bad token differs from a good one in a single respect, so each refusal can be put down to
// one check. All of them give the same error code.
TEST_F(SignInFlowTest, TheSignInServiceRefusesTokensItCannotTrust)
{
    BrowserSignIn run;
    const QString idToken =
        exchange(run, codeFor(run, create("Jana", "jana@example.com"))).json().value("id_token").toString();
    QString tampered = idToken;
    // The signature is the last part of the token. The final base64url character can hold unused
    // bits, so changing it might decode to the same bytes; the third from the end avoids that.
    // Choosing 'B' when the character is already 'A' guarantees a real change.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';

    struct Case {
        const char* name;
        QString token;
    };
    // The second case takes the claims out of the genuine token by verifying it, then signs them
    // with a random key: everything it says is right and only the key is wrong. The last two
    // replace one claim each.
    const std::vector<Case> cases{
        {"bad signature", tampered},
        {"signed with another key", crypto::signJwt(crypto::verifyJwt(idToken, identityKey(),
                                                                      {backend->baseUrl().toString(),
                                                                       endpoints().oauthClientId, clock.now()})
                                                        .claims.value(),
                                                    crypto::randomBytes(32))},
        {"wrong audience", providerToken({{"aud", "another-app"}})},
        {"wrong issuer", providerToken({{"iss", "https://accounts.example"}})},
    };
    // Runs before the clock moves, while the genuine token is still valid; later, expiry alone
    // could explain these refusals.
    for (const Case& c : cases) {
        EXPECT_EQ(authErrorCode([&] {
                      awaitTask(backend->auth().signInWithCredential(GoogleAuthProvider::credential(c.token)));
                  }),
                  auth::codes::kInvalidCredential)
            << c.name;
    }
    // The genuine token expires an hour after it was issued.
    clock.advance(std::chrono::hours(1));
    // This is the untouched token, so only the time that has passed can make it fail.
    EXPECT_EQ(authErrorCode([&] {
                  awaitTask(backend->auth().signInWithCredential(GoogleAuthProvider::credential(idToken)));
              }),
              auth::codes::kInvalidCredential);
    // None of the refused attempts may leave a user signed in.
    EXPECT_FALSE(backend->auth().currentUser());
}

TEST_F(SignInFlowTest, TheAuthorizationEndpointChecksTheAppBeforeSendingAnythingBack)
{
    BrowserSignIn run;
    const auto withParameter = [&](const QString& name, const QString& value) {
        QUrl url = run.authorizationUrl(endpoints());
        QUrlQuery query(url);
        query.removeQueryItem(name);
        if (!value.isNull()) query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        url.setQuery(query);
        return url;
    };

    // Requests that cannot be sent back: a page, no redirect.
    for (const auto& [name, value] : QList<QPair<QString, QString>>{{"client_id", "another-app"},
                                                                     {"redirect_uri", "https://evil.example/cb"},
                                                                     {"redirect_uri", "http://127.0.0.1/no-port"},
                                                                     {"redirect_uri", "http://192.168.1.5:8080/cb"},
                                                                     {"redirect_uri", "javascript:alert(1)"}}) {
        // Until the client and redirect URI are accepted there is no address to answer to;
        // redirecting anyway would let the endpoint send browsers anywhere. The cases are an
        // unknown client, a remote host, a loopback address without a port, a local network
        // address and a script URL.
        const HttpReply reply = http.get(withParameter(name, value));
        EXPECT_EQ(reply.status, 400) << name.toStdString() << "=" << value.toStdString();
        EXPECT_TRUE(reply.header("Location").isEmpty());
    }
    // The state now appears twice. The request is refused as a whole instead of one of the values
    // being picked.
    const HttpReply repeated = http.get(QUrl(run.authorizationUrl(endpoints()).toString() + "&state=again"));
    EXPECT_EQ(repeated.status, 400);

    // The app's own scheme is a redirect URI too.
    EXPECT_EQ(http.get(withParameter("redirect_uri", "com.googleusercontent.apps.vrex-desktop:/oauth2redirect")).status, 200);

    // Requests of a known app with a wrong flow go back to it with the error and the state.
    for (const auto& [name, value, error] :
         std::vector<std::tuple<QString, QString, QString>>{{"code_challenge_method", "plain", "invalid_request"},
                                                            {"code_challenge", QString(), "invalid_request"},
                                                            {"code_challenge", "short", "invalid_request"},
                                                            {"response_type", "token", "unsupported_response_type"},
                                                            {"scope", "email", "invalid_scope"}}) {
        // Here the client and redirect URI are valid, so the app can be told what was wrong. The
        // null challenge is a missing parameter, and "short" is below the 43 characters of a
        // SHA-256 challenge.
        const HttpReply reply = http.get(withParameter(name, value));
        EXPECT_EQ(reply.status, 303) << name.toStdString();
        EXPECT_EQ(queryValue(reply.location(), "error"), error) << name.toStdString();
        EXPECT_EQ(queryValue(reply.location(), "state"), run.state);
        // An error answer must not carry a code as well, or the app could go on with a refused
        // request.
        EXPECT_TRUE(queryValue(reply.location(), "code").isEmpty());
    }
}

TEST_F(SignInFlowTest, CancellingOrWaitingTooLongEndsTheRequest)
{
    BrowserSignIn run;
    // Cancelling is an answer to the app, so it is redirected like a success, with the state and
    // "access_denied".
    const QUrl back = authorize(run, {{"action", "cancel"}});
    EXPECT_EQ(queryValue(back, "error"), "access_denied");
    EXPECT_EQ(queryValue(back, "state"), run.state);

    const HttpReply page = http.get(run.authorizationUrl(endpoints()));
    // Eleven minutes outlast the authorization request. Even a cancel then stays on the server
    // with a 400, where the same choice in time was redirected.
    clock.advance(std::chrono::minutes(11));
    const HttpReply late = http.postForm(endpoints().authorizationEndpoint,
                                         {{"request", requestIdOf(page.body)}, {"action", "cancel"}});
    EXPECT_EQ(late.status, 400);
    EXPECT_TRUE(late.header("Location").isEmpty());

    // The form is complete apart from its made-up request id, so the empty account list shows that
    // the id is checked before an account is created.
    const HttpReply forged = http.postForm(endpoints().authorizationEndpoint,
                                           {{"request", "guessed"}, {"action", "create"}, {"name", "X"}, {"email", "x@y.cz"}});
    EXPECT_EQ(forged.status, 400);
    EXPECT_TRUE(awaitTask(backend->identityProvider().accounts().all()).isEmpty());
}

TEST_F(SignInFlowTest, ThePageEscapesEverythingItShows)
{
    BrowserSignIn run;
    const QString name = "<script>alert(\"x\")</script>&co";
    // The code is not needed; the call is made to store an account whose name and address contain
    // markup, which the next page has to list.
    codeFor(run, create(name, "o'brien@example.com"));

    const HttpReply page = http.get(run.authorizationUrl(endpoints()));
    EXPECT_FALSE(page.body.contains("<script>"));
    // The ampersand of "&co" must be escaped once: "&amp;co", with the other entities left intact.
    EXPECT_TRUE(page.body.contains("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;co"));
    EXPECT_TRUE(page.body.contains("o&#39;brien@example.com"));

    // What was typed comes back escaped with the complaint about it.
    const HttpReply refused = http.postForm(endpoints().authorizationEndpoint,
                                            {{"request", requestIdOf(page.body)},
                                             {"action", "create"},
                                             {"name", "\"><img src=x onerror=alert(1)>"},
                                             {"email", "not-an-address\"><b>"}});
    EXPECT_EQ(refused.status, 400);
    EXPECT_FALSE(refused.body.contains("<img"));
    EXPECT_FALSE(refused.body.contains("<b>"));
    // The quote and brackets arrive as entities, so the text stays inside the attribute and is
    // shown as it was typed.
    EXPECT_TRUE(refused.body.contains("value=\"&quot;&gt;&lt;img src=x onerror=alert(1)&gt;\""));
    EXPECT_TRUE(refused.body.contains("Enter a valid e-mail address."));

    // The same e-mail twice is refused; the first account stays the only one.
    const HttpReply duplicate = http.postForm(endpoints().authorizationEndpoint,
                                              {{"request", requestIdOf(page.body)},
                                               {"action", "create"},
                                               {"name", "Other"},
                                               {"email", "O'Brien@example.com"}});
    EXPECT_EQ(duplicate.status, 400);
    EXPECT_EQ(awaitTask(backend->identityProvider().accounts().all()).size(), 1);
}

TEST_F(SignInFlowTest, SignOutReauthenticationAndDeletionThroughTheFlow)
{
    BrowserSignIn run;
    // Goes through a complete attempt with its own BrowserSignIn and answers the ID token. The
    // token is issued at the clock's present time, which matters for the reauthentication below.
    const auto tokenFrom = [&](const QList<QPair<QString, QString>>& choice) {
        BrowserSignIn next;
        return exchange(next, codeFor(next, choice)).json().value("id_token").toString();
    };
    const QString first = tokenFrom(create("Jana", "jana@example.com"));
    const auth::User user = awaitTask(backend->auth().signInWithCredential(GoogleAuthProvider::credential(first))).user;
    // Kept for the whole test: the subject belongs to the provider, so it still works after the
    // app's user is deleted.
    const QList<QPair<QString, QString>> chooseJana = chooseFirstAccount();

    clock.advance(std::chrono::minutes(30));
    // Half an hour after signing in, deletion asks for a newer proof of identity, although the
    // user is still signed in.
    EXPECT_EQ(authErrorCode([&] { awaitTask(user.deleteAccount()); }), auth::codes::kRequiresRecentLogin);
    // The token is fetched after the clock moved, so it proves a recent sign-in; the first one is
    // already thirty minutes old.
    awaitTask(user.reauthenticateWithCredential(GoogleAuthProvider::credential(tokenFrom(chooseJana))));
    awaitTask(backend->auth().currentUser()->deleteAccount());
    EXPECT_FALSE(backend->auth().currentUser());
    // Checks the stored user too, since an empty currentUser() would also follow from a plain
    // sign-out.
    EXPECT_FALSE(backend->authEngine().user(user.uid()));

    // The provider's account outlives the app's account: signing in again makes a new user.
    const auth::UserCredential again =
        awaitTask(backend->auth().signInWithCredential(GoogleAuthProvider::credential(tokenFrom(chooseJana))));
    EXPECT_TRUE(again.additionalUserInfo.isNewUser);
    awaitTask(backend->auth().signOut());
    EXPECT_FALSE(backend->auth().currentUser());
}

// The sign-in page's forms post to the page itself. A browser sends the page's origin with them
// only when the page's referrer policy allows it ("no-referrer" makes the origin "null"), and a
// post from any other origin, "null" among them, is refused before the form is read.
TEST_F(SignInFlowTest, ThePagesFormsCarryItsOriginAndNoOtherOriginsPostIsTaken)
{
    BrowserSignIn run;
    const HttpReply page = http.get(run.authorizationUrl(endpoints()));
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.header("Referrer-Policy"), "same-origin");
    const QByteArray requestId = requestIdOf(page.body).toLatin1();
    // The body is written by hand because these posts set their own Origin header, so the "@" has
    // to be encoded here as %40.
    const QByteArray form = "request=" + requestId + "&action=create&name=Jana&email=jana%40example.com";
    const QByteArray port = QByteArray::number(backend->port());

    // The last of these is the same host on the next port. An origin includes its port, so that is
    // a foreign site too.
    for (const QByteArray& foreign : {QByteArray("null"), QByteArray("https://evil.example"),
                                      QByteArray("http://127.0.0.1:" + QByteArray::number(backend->port() + 1))}) {
        const HttpReply refused = http.post(endpoints().authorizationEndpoint, form, "application/x-www-form-urlencoded",
                                            {{"Origin", foreign}});
        EXPECT_EQ(refused.status, 403) << foreign.toStdString();
    }
    // A 403 alone would not show that the form had no effect; the empty account list does.
    EXPECT_TRUE(awaitTask(backend->identityProvider().accounts().all()).isEmpty());

    // The same request id is accepted now, so the refused posts did not use up the request.
    const HttpReply sent = http.post(endpoints().authorizationEndpoint, form, "application/x-www-form-urlencoded",
                                     {{"Origin", "http://127.0.0.1:" + port}});
    ASSERT_EQ(sent.status, 303) << sent.body.toStdString();
    EXPECT_TRUE(sent.location().toString().startsWith(run.redirectUri + "?code="));
    // The answers that leave the page keep nothing for the next site.
    EXPECT_EQ(sent.header("Referrer-Policy"), "no-referrer");
}
