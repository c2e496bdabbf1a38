/*
 * Drives the host's webAuth method from the app's side of the channel, from refused arguments to
 * the answer that ends a sign-in. A test that needs the sign-in to stay open sends it with start,
 * waits until window().webAuth() is there, then ends it by a hand-off, the panel's button, cancel,
 * the clock or an HTTP request, and polls pending->arrived. The fixture's opened list and
 * browserOpens switch take the browser's place, so a test can tell a sign-in that was refused from
 * one that reached the browser.
 */
#include "tests/host/HostFixture.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTcpServer>

using namespace std::chrono_literals;
using namespace vrex::host;
using namespace vrex::host::testing;
using vrex::channels::EncodableMap;
using vrex::channels::EncodableValue;
using vrex::testing::runUntil;

namespace {

// Only the two required entries. Leaving out texts matters: the panel then carries no label, which
// the second half of the texts test relies on.
EncodableValue signIn(const QString& url, const QString& scheme)
{
    return EncodableMap{{"url", url}, {"scheme", scheme}};
}

// Port 0 lets the system pick an unused port. The probe closes when it goes out of scope, which
// frees the number again for the host's listener to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

class WebAuthTest : public HostFixture {
protected:
    // Stands still until a test advances it. The options hold only its address, so it has to
    // outlive the window built with them.
    vrex::clock::ManualClock clock;

    // Has to come before the sign-in is started, so that the timeout is measured on the manual
    // clock and not in real time.
    MainAppWindow& windowWithClock()
    {
        HostOptions o = options();
        o.clock = &clock;
        return window(std::move(o));
    }
};

TEST_F(WebAuthTest, badArgumentsAreRefusedWithoutStartingAnything)
{
    // In order: no argument, a bare text instead of a map, no url, no scheme, each entry with a
    // number for text, an empty url, and a url whose host holds a space and so does not parse.
    const EncodableValue cases[] = {
        EncodableValue(),
        EncodableValue("https://accounts.example/auth"),
        EncodableMap{{"scheme", "vrex"}},
        EncodableMap{{"url", "https://accounts.example/auth"}},
        EncodableMap{{"url", 5}, {"scheme", "vrex"}},
        EncodableMap{{"url", "https://accounts.example/auth"}, {"scheme", 1}},
        signIn(QString(), QStringLiteral("vrex")),
        signIn(QStringLiteral("http://exa mple.com/a b"), QStringLiteral("vrex")),
    };
    for (const auto& argument : cases) {
        // One code and one message cover all the cases, so the app cannot tell from the answer
        // which entry was wrong.
        expectError(call(QStringLiteral("webAuth"), argument), "bad-args", "url/scheme missing");
    }
    EXPECT_TRUE(opened.isEmpty());
    // A refusal comes before a runner is made, so there is no panel or listener to clear up
    // either.
    EXPECT_EQ(window().webAuth(), nullptr);
}

TEST_F(WebAuthTest, redirectHandedOverBySecondCopyAnswersTheFullCallbackUrl)
{
    auto pending = start(QStringLiteral("webAuth"),
                         signIn(QStringLiteral("https://accounts.example/auth?client=vrex"),
                                QStringLiteral("com.vrex.auth")));
    // start comes back before the host has acted on the call. The runner's presence marks the
    // point from which opened and the panel can be checked.
    ASSERT_TRUE(runUntil([&] { return window().webAuth() != nullptr; }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://accounts.example/auth?client=vrex"))});
    ASSERT_NE(window().webAuth()->panel(), nullptr);
    EXPECT_TRUE(window().webAuth()->panel()->isVisible());

    // An unrelated link handed over does not end the sign-in.
    window().handOff({QStringLiteral("/usr/bin/vrex"), QStringLiteral("https://vrex.sk/r/abc")});
    // Gives a wrong answer the chance to arrive. Without it the next check would pass merely
    // because no event had been handled yet.
    vrex::testing::drainEvents();
    EXPECT_FALSE(pending->arrived);

    // The link has one slash after the scheme and no host, and it still ends the sign-in. Its code
    // holds an encoded slash: decoding 4%2F0A on the way would hand the app 4/0A, so the text must
    // come back unchanged.
    window().handOff({QStringLiteral("/usr/bin/vrex"), QStringLiteral("com.vrex.auth:/done?code=4%2F0A&state=xyz")});
    ASSERT_TRUE(runUntil([&] { return pending->arrived; }));
    ASSERT_TRUE(pending->response.isSuccess());
    EXPECT_EQ(pending->response.value(), EncodableValue("com.vrex.auth:/done?code=4%2F0A&state=xyz"));
    EXPECT_EQ(window().webAuth(), nullptr);
}

TEST_F(WebAuthTest, closingThePanelCancels)
{
    auto pending = start(QStringLiteral("webAuth"), signIn(QStringLiteral("https://a.example/"), QStringLiteral("x")));
    // Both parts are needed: the first keeps the second from reaching through a null runner while
    // the call is still on its way.
    ASSERT_TRUE(runUntil([&] { return window().webAuth() && window().webAuth()->panel(); }));
    auto* buttons = window().webAuth()->panel()->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Cancel)->click();
    ASSERT_TRUE(runUntil([&] { return pending->arrived; }));
    // Giving up is answered as an error, not as a success with an empty value, so the app meets it
    // on its error path.
    expectError(pending->response, "cancelled", "cancelled");
}

TEST_F(WebAuthTest, thePanelShowsTheTextsTheAppGivesAndNoneOfItsOwn)
{
    // The done text belongs to the page the browser lands on, not to the panel, so it is sent here
    // but not looked for.
    EncodableValue withTexts = EncodableMap{
        {"url", "https://a.example/"},
        {"scheme", "x"},
        {"texts", EncodableMap{{"waiting", "Finish in the browser."}, {"cancel", "Give up"}, {"done", "Done."}}}};
    auto pending = start(QStringLiteral("webAuth"), withTexts);
    ASSERT_TRUE(runUntil([&] { return window().webAuth() && window().webAuth()->panel(); }));
    QDialog* panel = window().webAuth()->panel();
    ASSERT_NE(panel->findChild<QLabel*>(QStringLiteral("webAuthWaiting")), nullptr);
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("webAuthWaiting"))->text(), QStringLiteral("Finish in the browser."));
    EXPECT_EQ(panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Give up"));
    // The first sign-in is ended before the bare one starts, so the next wait cannot be met by the
    // old panel and its labels.
    window().webAuth()->cancel();
    ASSERT_TRUE(runUntil([&] { return pending->arrived; }));

    // Without texts the panel says nothing of its own.
    auto bare = start(QStringLiteral("webAuth"), signIn(QStringLiteral("https://a.example/"), QStringLiteral("x")));
    ASSERT_TRUE(runUntil([&] { return window().webAuth() && window().webAuth()->panel(); }));
    EXPECT_TRUE(window().webAuth()->panel()->findChildren<QLabel*>().isEmpty());
    window().webAuth()->cancel();
    ASSERT_TRUE(runUntil([&] { return bare->arrived; }));
}

TEST_F(WebAuthTest, signInThatNeverReturnsTimesOutAsCancelled)
{
    windowWithClock();
    auto pending = start(QStringLiteral("webAuth"), signIn(QStringLiteral("https://a.example/"), QStringLiteral("x")));
    ASSERT_TRUE(runUntil([&] { return window().webAuth() != nullptr; }));
    // Stops one second short of the limit, where the sign-in must still be open. The last second
    // then brings the total to exactly kTimeout, so reaching the limit already counts as running
    // out.
    clock.advance(WebAuthRunner::kTimeout - 1s);
    vrex::testing::drainEvents();
    EXPECT_FALSE(pending->arrived);
    clock.advance(1s);
    ASSERT_TRUE(runUntil([&] { return pending->arrived; }));
    // The same error as for the Cancel button: the app sees no difference between a user who gave
    // up and one who never came back.
    expectError(pending->response, "cancelled", "cancelled");
}

TEST_F(WebAuthTest, browserThatCannotOpenFails)
{
    browserOpens = false;
    expectError(call(QStringLiteral("webAuth"), signIn(QStringLiteral("https://a.example/"), QStringLiteral("x"))),
                "failed", "the browser sign-in could not be started");
}

TEST_F(WebAuthTest, onlyWebPagesAreOpened)
{
    // Both entries are there and the url parses, so this passes the argument check. It is the
    // url's own scheme that is turned down, hence "failed" and not "bad-args".
    expectError(call(QStringLiteral("webAuth"), signIn(QStringLiteral("file:///etc/passwd"), QStringLiteral("x"))),
                "failed", "the browser sign-in could not be started");
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(WebAuthTest, loopbackRedirectIsReceivedByOurOwnListener)
{
    const quint16 port = freePort();
    const QString redirect = QStringLiteral("http://127.0.0.1:%1/callback").arg(port);
    // The redirect is encoded because it stands as a value inside another url's query. The host
    // has to find the port in there, which the wait on loopbackPort() proves.
    auto pending = start(QStringLiteral("webAuth"),
                         signIn(QStringLiteral("https://accounts.example/auth?redirect_uri=") +
                                    QString::fromLatin1(QUrl::toPercentEncoding(redirect)),
                                QStringLiteral("http")));
    ASSERT_TRUE(runUntil([&] { return window().webAuth() && window().webAuth()->loopbackPort() == port; }));

    // Plays the browser's part, and only after the listener is up: an earlier request would find
    // nobody on the port.
    QNetworkAccessManager browser;
    QNetworkReply* page = browser.get(QNetworkRequest(QUrl(redirect + QStringLiteral("?code=abc&state=1"))));
    // The channel's answer and the HTTP reply end independently of each other, so both are waited
    // for before either is checked.
    ASSERT_TRUE(runUntil([&] { return pending->arrived && page->isFinished(); }));
    EXPECT_EQ(page->error(), QNetworkReply::NoError) << page->errorString().toStdString();
    EXPECT_EQ(page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    ASSERT_TRUE(pending->response.isSuccess());
    // A browser's request names only the path and query on its first line, yet the app gets the
    // whole address with scheme, host and port.
    EXPECT_EQ(pending->response.value(), EncodableValue(redirect + QStringLiteral("?code=abc&state=1")));
    page->deleteLater();
}

TEST_F(WebAuthTest, aNewSignInEndsTheFormerAsCancelled)
{
    auto first = start(QStringLiteral("webAuth"), signIn(QStringLiteral("https://a.example/1"), QStringLiteral("x")));
    ASSERT_TRUE(runUntil([&] { return window().webAuth() != nullptr; }));
    auto second = start(QStringLiteral("webAuth"), signIn(QStringLiteral("https://a.example/2"), QStringLiteral("x")));
    ASSERT_TRUE(runUntil([&] { return first->arrived; }));
    expectError(first->response, "cancelled", "cancelled");
    // The first entry is the program's name, as in a command line. Both sign-ins use scheme x, so
    // the link fits either; it reaches the second because the first has already been answered.
    window().handOff({QStringLiteral("vrex"), QStringLiteral("x://ok")});
    ASSERT_TRUE(runUntil([&] { return second->arrived; }));
    EXPECT_EQ(second->response.value(), EncodableValue("x://ok"));
}
