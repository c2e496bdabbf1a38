// Suspicious sign-in series reported to the backend's recordSecurityEvent over the loopback server.
#include "core/services/SecurityEventReporter.h"
#include "platform/functions/Functions.h"
#include "tests/app/core/services/ServicesFixture.h"

using namespace vrex;
using namespace vrex::testing;
using namespace std::chrono_literals;

namespace {

// The lambdas look the clients up when the reporter calls them, not when this member is built, so
// the reporter follows whatever the fixture's backend holds at that moment.
class SecurityEventsTest : public ServicesTest {
protected:
    SecurityEventReporter reporter{[this] { return &backend->functions(); }, [this] { return &backend->auth(); }};

    // Keeps the order of arrival, so one comparison checks the texts, their order and that no
    // extra report slipped in.
    QStringList recordedDetails()
    {
        QStringList details;
        for (const QJsonObject& event : backend->securityEvents().events()) details << event.value("details").toString();
        return details;
    }
    // Waits for at least this many events; a surplus does not fail here and has to be checked
    // separately.
    bool recorded(int count)
    {
        return runUntil([&] { return backend->securityEvents().events().size() >= count; });
    }
};

// With the first report at 0 s, a failure at 119 s is held back, one at 120 s is sent, and the
// next report goes out at 240 s.
TEST_F(SecurityEventsTest, aSeriesIsReportedFromTheThirdFailureAtMostEvery120Seconds)
{
    const QString uid = signInAs("1");
    reporter.recordLoginFailure("AuthNetworkFailure");
    reporter.recordLoginFailure("AuthNetworkFailure");
    // Gives a report already under way the time to arrive; without it the list could be empty
    // merely because it was read too early.
    drainEvents();
    EXPECT_TRUE(backend->securityEvents().events().isEmpty());

    reporter.recordLoginFailure("AuthNetworkFailure");
    ASSERT_TRUE(recorded(1));
    const QJsonObject event = backend->securityEvents().events().first();
    EXPECT_EQ(event.value("type").toString(), "app.login_suspicious");
    EXPECT_EQ(event.value("details").toString(), "Auth failure (AuthNetworkFailure), consecutive=3");
    EXPECT_EQ(event.value("uid").toString(), uid);  // the bearer token reached the function
    EXPECT_EQ(event.value("client").toString(), "1");

    // The held-back failure still counts, which is why the next report says consecutive=5 and not
    // 4.
    clock.advance(119s);
    reporter.recordLoginFailure("AuthNetworkFailure");  // 4: too soon after the last report
    clock.advance(1s);
    reporter.recordLoginFailure("AuthInvalidCredential");  // 5: 120 s on
    ASSERT_TRUE(recorded(2));

    // A success resets the count, not the spacing: a strong signal alone reports, once the interval is over.
    reporter.recordLoginSuccess();
    EXPECT_EQ(reporter.consecutiveFailures(), 0);
    // Counts as failure 1 after the reset, but the last report was sent at this same clock
    // reading, so even a strong signal waits. The next one is number 2, below the usual three, and
    // goes out on the strength of its flag.
    reporter.recordLoginFailure("AuthTooManyRequests", true);
    clock.advance(120s);
    reporter.recordLoginFailure("AuthUserDisabled", true);
    ASSERT_TRUE(recorded(3));
    // Lets a surplus report arrive before the whole list is compared.
    drainEvents();
    EXPECT_EQ(recordedDetails(), (QStringList{"Auth failure (AuthNetworkFailure), consecutive=3",
                                              "Auth failure (AuthInvalidCredential), consecutive=5",
                                              "Auth failure (AuthUserDisabled), consecutive=2"}));
}

TEST_F(SecurityEventsTest, theRequestCarriesJsonTheClientHeaderAndTheUsersToken)
{
    // The test's own handler stands in for the backend's function of that name, so the raw request
    // can be inspected instead of the stored event.
    std::vector<backend::FunctionCall> calls;
    backend->functionRegistry().add("recordSecurityEvent", [&](backend::FunctionCall call) -> QCoro::Task<backend::FunctionReply> {
        calls.push_back(call);
        co_return backend::FunctionReply{200, {}};
    });
    // HTTP header names ignore case, so the lookup does too. A header that is not there gives an
    // empty array.
    const auto header = [](const backend::FunctionCall& call, const QByteArray& name) {
        for (const auto& [key, value] : call.headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        }
        return QByteArray();
    };

    const QString uid = signInAs("1");
    // sendEvent is called directly, past the counting and the spacing: both requests go out at the
    // same clock reading, although no failure was recorded.
    awaitTask(reporter.sendEvent("Auth failure (X), consecutive=3"));
    signOut();
    awaitTask(reporter.sendEvent("Auth failure (Y), consecutive=1"));
    ASSERT_EQ(calls.size(), 2u);

    EXPECT_EQ(calls[0].body, (QJsonObject{{"type", "app.login_suspicious"}, {"details", "Auth failure (X), consecutive=3"}}));
    EXPECT_EQ(header(calls[0], "Content-Type"), "application/json");
    EXPECT_EQ(header(calls[0], "X-Vrex-Client"), "1");
    EXPECT_TRUE(header(calls[0], "Authorization").startsWith("Bearer "));
    EXPECT_EQ(calls[0].callerUid, uid);
    // Signed out: no Authorization header at all.
    EXPECT_EQ(header(calls[1], "Authorization"), QByteArray());
    EXPECT_FALSE(calls[1].callerUid.has_value());
}

TEST_F(SecurityEventsTest, aReportThatGetsNoAnswerIsDroppedAfterFiveSeconds)
{
    // The handler waits on this, so the request arrives but stays unanswered until the test
    // completes it.
    Completer<backend::FunctionReply> never;
    bool reached = false;
    backend->functionRegistry().add("recordSecurityEvent", [&](backend::FunctionCall) -> QCoro::Task<backend::FunctionReply> {
        reached = true;
        co_return co_await never.future();
    });
    bool done = false;
    // The reporter and the flag are parameters, not captures: the closure is a temporary that is
    // gone after this statement, while the coroutine is still suspended and needs both.
    auto send = [](SecurityEventReporter& r, bool& flag) -> QCoro::Task<> {
        co_await r.sendEvent("Auth failure (X), consecutive=3");
        flag = true;
    }(reporter, done);
    ASSERT_TRUE(runUntil([&] { return reached; }));
    // 4900 ms is just short of the limit; the 100 ms that follow make it exactly 5000.
    clock.advance(4900ms);
    drainEvents();
    EXPECT_FALSE(done);
    clock.advance(100ms);
    EXPECT_TRUE(runUntil([&] { return done; }));  // ended quietly, no error reaches the caller
    // Lets the waiting handler run to its end while the locals it refers to still exist.
    never.complete(backend::FunctionReply{200, {}});
    drainEvents();
}

TEST_F(SecurityEventsTest, withoutAFunctionsClientNothingIsSent)
{
    SecurityEventReporter detached{[] { return nullptr; }, [] { return nullptr; }};
    awaitTask(detached.sendEvent("Auth failure (X), consecutive=3"));
    // Three failures are enough for a report, so it is the null client that stops it; the count
    // still goes up to 3.
    for (int i = 0; i < 3; ++i) detached.recordLoginFailure("X");
    drainEvents();
    EXPECT_TRUE(backend->securityEvents().events().isEmpty());
    EXPECT_EQ(detached.consecutiveFailures(), 3);
}

}  // namespace
