/*
 * Calls functions over HTTP on the running backend through the app's own client and checks both
 * ends: what the function receives and what the caller gets back. Tests add small functions of
 * their own to the registry where the built-in ones would not show enough. The client has two ways
 * in: post() returns the reply with its status, even 503, while call() returns the answer's value
 * and turns a failure into a FunctionsException. Time comes from the fixture's manual clock, so
 * timestamps are exact and deadlines pass only when a test advances it.
 */
#include "platform/async/Completer.h"
#include "platform/backend/functions/FunctionRegistry.h"
#include "platform/backend/functions/FunctionsRoute.h"
#include "platform/backend/functions/SecurityEventRecorder.h"
#include "platform/functions/Functions.h"
#include "tests/platform/backend/BackendFixture.h"

#include <QTcpServer>

using namespace vrex;
using namespace vrex::testing;
using functions::CallOptions;
using functions::FunctionsException;

namespace {

// Runs the call and returns the code of the FunctionsException it throws, or an empty string if it
// throws nothing. Other exceptions pass through and fail the test. A std::string prints readably
// when a comparison fails.
template <typename F>
std::string functionsErrorCode(F&& call)
{
    try {
        call();
    } catch (const FunctionsException& e) {
        return e.code().toStdString();
    }
    return {};
}

class FunctionsTest : public BackendTest {
protected:
    // Reads the backend anew on each use, so it follows the fixture's current one.
    functions::Functions& client() { return backend->functions(); }
};

}  // namespace

TEST_F(FunctionsTest, TheSecurityEventRecorderKeepsWhatTheAppReports)
{
    // The address is the base URL, the project id, the region and the function's name, in that
    // order.
    EXPECT_EQ(client().urlOf("recordSecurityEvent").toString(),
              backend->baseUrl().toString() + "/vrex-local/europe-west1/recordSecurityEvent");
    const auth::User user = signInDirectly();
    const QString idToken = awaitTask(user.getIdToken());

    const QJsonObject event{{"type", "app.login_suspicious"}, {"details", "Auth failure (AuthNetworkFailure), consecutive=3"}};
    const functions::FunctionResponse response = awaitTask(client().post(
        "recordSecurityEvent", event,
        CallOptions{{{"X-Vrex-Client", "1"}, {"Authorization", "Bearer " + idToken.toLatin1()}}, std::chrono::seconds(5)}));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.json().toObject().value("recorded").toBool(), true);

    // Without a token, or with one that proves nothing, the event is kept without a user.
    awaitTask(client().call("recordSecurityEvent", event));
    // One extra character spoils the token's signature. The event is still accepted, but must not
    // be credited to the user the token names.
    awaitTask(client().call("recordSecurityEvent", event,
                            CallOptions{{{"Authorization", "Bearer " + idToken.toLatin1() + "x"}}}));

    const QList<QJsonObject> events = backend->securityEvents().events();
    // An ASSERT, because the lines below index the list. The events are in the order they were
    // reported.
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].value("type").toString(), "app.login_suspicious");
    EXPECT_EQ(events[0].value("details").toString(), "Auth failure (AuthNetworkFailure), consecutive=3");
    EXPECT_EQ(events[0].value("uid").toString(), user.uid());
    EXPECT_EQ(events[0].value("client").toString(), "1");
    // The manual clock has not moved since the event, so the times match to the millisecond.
    EXPECT_EQ(events[0].value("time").toString(), clock.now().toString(Qt::ISODateWithMs));
    // isNull() is false for a missing key, which Qt reports as undefined, so the record must hold
    // uid with an explicit null.
    EXPECT_TRUE(events[1].value("uid").isNull());
    EXPECT_TRUE(events[2].value("uid").isNull());

    EXPECT_EQ(functionsErrorCode([&] { awaitTask(client().call("recordSecurityEvent", {{"details", "no type"}})); }),
              functions::codes::kInvalidArgument);
    // Still three: the event without a type was refused and not stored.
    EXPECT_EQ(backend->securityEvents().events().size(), 3);
}

TEST_F(FunctionsTest, FunctionsThatNeedTheInternetAnswerNotAvailableOffline)
{
    // post() does not throw on a 503, so the reason in the body can be read.
    const functions::FunctionResponse response =
        awaitTask(client().post("placesProxy", {{"action", "search"}, {"name", "Boulder bar"}}));
    EXPECT_EQ(response.status, 503);
    EXPECT_EQ(response.json().toObject().value("reason").toString(), "not-available-offline");
    try {
        // The same function through call(): the 503 becomes an exception that carries both the
        // code and the HTTP status.
        awaitTask(client().call("placesProxy", {{"action", "search"}}));
        FAIL() << "placesProxy answered offline";
    } catch (const FunctionsException& e) {
        EXPECT_EQ(e.code(), functions::codes::kUnavailable);
        EXPECT_EQ(e.httpStatus(), 503);
        EXPECT_TRUE(e.message().contains("not available offline"));
    }
    EXPECT_EQ(functionsErrorCode([&] { awaitTask(client().call("noSuchFunction", {})); }), functions::codes::kNotFound);
}

TEST_F(FunctionsTest, TheCallersHeadersAndUserReachTheFunction)
{
    // Sends back what it was given. The call is taken by value, so the coroutine's frame owns it
    // for as long as it runs.
    backend->functionRegistry().add("echo", [](backend::FunctionCall call) -> QCoro::Task<backend::FunctionReply> {
        QJsonObject headers;
        // Header names are compared without regard to case in HTTP; lowering them lets the checks
        // below look them up however they were sent.
        for (const auto& [name, value] : call.headers) headers.insert(QString::fromLatin1(name).toLower(), QString::fromLatin1(value));
        co_return backend::FunctionReply{200, {{"headers", headers},
                                               {"uid", call.callerUid ? QJsonValue(*call.callerUid) : QJsonValue()},
                                               {"body", call.body}}};
    });
    const auth::User user = signInDirectly();
    const QJsonValue answer = awaitTask(client().call(
        "echo", {{"n", 1}},
        CallOptions{{{"X-Test", "yes"}, {"Authorization", "Bearer " + awaitTask(user.getIdToken()).toLatin1()}}}));
    EXPECT_EQ(answer["headers"]["x-test"].toString(), "yes");
    // The test did not set this header; the client adds it to what it sends.
    EXPECT_EQ(answer["headers"]["content-type"].toString(), "application/json");
    EXPECT_EQ(answer["uid"].toString(), user.uid());
    EXPECT_EQ(answer["body"]["n"].toInt(), 1);

    // A web page's plain form cannot call a function.
    const HttpReply form = http.post(client().urlOf("echo"), "n=1", "application/x-www-form-urlencoded");
    EXPECT_EQ(form.status, 415);
    // Valid JSON is not enough: the body must be an object, so an array gets 400. A GET is refused
    // by its method with 405.
    EXPECT_EQ(http.post(client().urlOf("echo"), "[1]", "application/json").status, 400);
    EXPECT_EQ(http.get(client().urlOf("echo")).status, 405);
}

// What the app sends a function is a small JSON object; a larger body is refused from its length
// before it is read.
TEST_F(FunctionsTest, ABodyOverTheFunctionsLimitIsRefused)
{
    backend->functionRegistry().add("size", [](backend::FunctionCall call) -> QCoro::Task<backend::FunctionReply> {
        co_return backend::FunctionReply{200, {{"size", call.body.value("text").toString().size()}}};
    });
    // Builds a JSON body of exactly the given number of bytes. The empty frame takes 11, so a size
    // of 100 puts 89 letters into the text; the size must be at least 11.
    const auto bodyOf = [](qint64 size) -> QByteArray {
        const QByteArray frame = R"({"text":""})";
        return QByteArray(R"({"text":")") + QByteArray(size - frame.size(), 'x') + R"("})";
    };
    const qint64 limit = backend::FunctionsRoute::kMaxBodyBytes;
    const HttpReply within = http.post(client().urlOf("size"), bodyOf(limit), "application/json");
    EXPECT_EQ(within.status, 200);
    // The function counts only the text, hence the limit less the 11 bytes of the frame.
    EXPECT_EQ(within.json().value("size").toInt(), limit - 11);
    // One byte more is already too much, so the limit itself is the largest size accepted.
    EXPECT_EQ(http.post(client().urlOf("size"), bodyOf(limit + 1), "application/json").status, 413);

    // The security event the app reports fits with room to spare, even all escaped.
    const QJsonObject event{{"type", "app.login_suspicious"},
                            {"details", QString(backend::SecurityEventRecorder::kMaxDetailsLength, QChar(0x1))}};
    EXPECT_LT(QJsonDocument(event).toJson(QJsonDocument::Compact).size(), limit / 2);
}

TEST_F(FunctionsTest, AFunctionThatDoesNotAnswerInTimeFailsWithDeadlineExceeded)
{
    // Left open until the end of the test, so the function below hangs at its co_await.
    Completer<backend::FunctionReply> never;
    bool reached = false;
    backend->functionRegistry().add("slow", [&](backend::FunctionCall) -> QCoro::Task<backend::FunctionReply> {
        reached = true;
        co_return co_await never.future();
    });
    auto call = client().call("slow", {}, CallOptions{{}, std::chrono::seconds(8)});
    // The clock may move only once the function is running; otherwise the deadline could pass
    // before the request had reached it.
    ASSERT_TRUE(runUntil([&] { return reached; }));
    clock.advance(std::chrono::seconds(7));
    drainEvents();
    // 7 + 1 seconds reach the limit of 8 given to the call.
    clock.advance(std::chrono::seconds(1));
    // The task is moved in because a QCoro task cannot be copied.
    EXPECT_EQ(functionsErrorCode([&] { awaitTask(std::move(call)); }), functions::codes::kDeadlineExceeded);

    // The late answer finds the connection gone and is dropped.
    never.complete(backend::FunctionReply{200, {}});
    drainEvents();
}

TEST_F(FunctionsTest, AHostThatCannotBeReachedIsUnavailable)
{
    // Listening and closing again yields a port that nothing listens on. It has to be read before
    // close(), after which serverPort() returns 0.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    QUrl base("http://127.0.0.1/vrex-local/europe-west1");
    base.setPort(closed.serverPort());
    closed.close();
    // A client of its own with another base URL, so the running backend plays no part. A refused
    // connection gives the same code as a 503 reply, though here post() throws, as there is no
    // reply to return.
    functions::Functions elsewhere(base);
    EXPECT_EQ(functionsErrorCode([&] { awaitTask(elsewhere.post("recordSecurityEvent", {})); }),
              functions::codes::kUnavailable);
}
