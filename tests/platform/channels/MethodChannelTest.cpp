/*
 * Runs calls between the two ends of a ChannelHub, each end wrapped in a MethodChannel of the same
 * name. invokeMethod only queues the encoded call; the event loop, turned by runUntil, delivers it
 * to the handler on the other side, and the handler's MethodResult sends back the answer that
 * reaches the callback. So each test first sends, then turns the loop until the answer has come,
 * and only then checks. Two tests go below MethodChannel and send raw bytes, to see what happens
 * to a broken call and to a buffer changed after sending.
 */
#include "platform/channels/ChannelHub.h"
#include "platform/channels/MethodChannel.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QThread>
#include <thread>

using namespace vrex::channels;
using vrex::testing::runUntil;

namespace {

// The flag is kept apart from the response because runUntil needs a sign of arrival that does not
// depend on what the answer says.
struct Answer {
    bool arrived = false;
    MethodResponse response;
};

// The callback keeps a reference, so the Answer has to stay alive until the reply has come or the
// event loop is no longer run.
MethodChannel::ResponseCallback into(Answer& answer)
{
    return [&answer](const MethodResponse& r) {
        answer.arrived = true;
        answer.response = r;
    };
}

}  // namespace

TEST(MethodChannel, callReachesTheOtherSideAndAnswersLater)
{
    ChannelHub hub;
    MethodChannel host(hub.hostSide(), QStringLiteral("vrex/mac"));
    MethodChannel app(hub.appSide(), QStringLiteral("vrex/mac"));
    QString seen;
    host.setMethodCallHandler([&](const MethodCall& call, MethodResult result) {
        seen = call.method;
        // A missing or non-integer "n" would give 0 and fail the check below; 21 gives 42.
        result.success(EncodableValue(call.arguments["n"].toInt().value_or(0) * 2));
    });

    Answer answer;
    app.invokeMethod(QStringLiteral("double"), EncodableMap{{"n", 21}}, into(answer));
    // Nothing is delivered inside the call itself.
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_FALSE(answer.arrived);

    ASSERT_TRUE(runUntil([&] { return answer.arrived; }));
    EXPECT_EQ(seen, QStringLiteral("double"));
    ASSERT_TRUE(answer.response.isSuccess());
    EXPECT_EQ(answer.response.value(), EncodableValue(42));
}

// Nobody listens on this channel, yet the caller still gets an answer and is not left waiting.
TEST(MethodChannel, channelWithoutHandlerAnswersNotImplemented)
{
    ChannelHub hub;
    MethodChannel app(hub.appSide(), QStringLiteral("com.vrex.sk/training"));
    Answer answer;
    app.invokeMethod(QStringLiteral("start"), {}, into(answer));
    ASSERT_TRUE(runUntil([&] { return answer.arrived; }));
    EXPECT_TRUE(answer.response.isNotImplemented());
}

// Both sides register a handler under one name, and a call has to reach the handler of the
// opposite side, not the sender's own.
TEST(MethodChannel, handlersOfTheTwoSidesAreSeparate)
{
    ChannelHub hub;
    MethodChannel host(hub.hostSide(), QStringLiteral("vrex/mac"));
    MethodChannel app(hub.appSide(), QStringLiteral("vrex/mac"));
    QString hostSaw;
    QString appSaw;
    host.setMethodCallHandler([&](const MethodCall& call, MethodResult r) { hostSaw = call.method; r.success(); });
    app.setMethodCallHandler([&](const MethodCall& call, MethodResult r) {
        appSaw = call.arguments.toText().value_or(QString());
        r.success();
    });
    Answer toHost;
    host.invokeMethod(QStringLiteral("menu"), "tab:2");
    app.invokeMethod(QStringLiteral("quit"), {}, into(toHost));
    // The call to the app was sent without a callback, so its arrival can be seen only through
    // appSaw; waiting for toHost alone might end too early.
    ASSERT_TRUE(runUntil([&] { return toHost.arrived && !appSaw.isEmpty(); }));
    EXPECT_EQ(hostSaw, QStringLiteral("quit"));
    EXPECT_EQ(appSaw, QStringLiteral("tab:2"));
}

TEST(MethodChannel, errorEnvelopeCarriesCodeMessageAndDetails)
{
    ChannelHub hub;
    MethodChannel host(hub.hostSide(), QStringLiteral("c"));
    MethodChannel app(hub.appSide(), QStringLiteral("c"));
    // The handler gives no details, and they have to arrive as null.
    host.setMethodCallHandler([](const MethodCall&, MethodResult r) {
        r.error(QStringLiteral("bad_args"), QStringLiteral("modelPath, input, width and height are required"));
    });
    Answer answer;
    app.invokeMethod(QStringLiteral("detect"), {}, into(answer));
    ASSERT_TRUE(runUntil([&] { return answer.arrived; }));
    ASSERT_TRUE(answer.response.isError());
    EXPECT_EQ(answer.response.error().code, QStringLiteral("bad_args"));
    EXPECT_EQ(answer.response.errorMessage(), QStringLiteral("modelPath, input, width and height are required"));
    EXPECT_TRUE(answer.response.error().details.isNull());
}

// A handler that declines a method looks to the caller just like a channel with no handler, so
// callers need to treat only one case.
TEST(MethodChannel, handlerMayAnswerNotImplemented)
{
    ChannelHub hub;
    MethodChannel host(hub.hostSide(), QStringLiteral("c"));
    MethodChannel app(hub.appSide(), QStringLiteral("c"));
    host.setMethodCallHandler([](const MethodCall&, MethodResult r) { r.notImplemented(); });
    Answer answer;
    app.invokeMethod(QStringLiteral("Detect"), {}, into(answer));
    ASSERT_TRUE(runUntil([&] { return answer.arrived; }));
    EXPECT_TRUE(answer.response.isNotImplemented());
}

TEST(MethodChannel, messagesAndAnswersKeepTheirOrder)
{
    ChannelHub hub;
    MethodChannel host(hub.hostSide(), QStringLiteral("c"));
    MethodChannel app(hub.appSide(), QStringLiteral("c"));
    std::vector<std::int64_t> handled;
    // Echoes the argument, so that one number identifies a call on both legs. The fallback of -1
    // is never sent, which makes a lost or mistyped number show up as a mismatch.
    host.setMethodCallHandler([&](const MethodCall& call, MethodResult r) {
        handled.push_back(call.arguments.toInt().value_or(-1));
        r.success(call.arguments);
    });
    std::vector<std::int64_t> answered;
    // All 50 calls are queued before the loop is turned, so they are waiting together and could be
    // reordered.
    for (int i = 0; i < 50; ++i) {
        app.invokeMethod(QStringLiteral("n"), i, [&](const MethodResponse& r) {
            answered.push_back(r.value().toInt().value_or(-1));
        });
    }
    ASSERT_TRUE(runUntil([&] { return answered.size() == 50; }));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(handled[i], i);
        EXPECT_EQ(answered[i], i);
    }
}

// The first answer wins and later ones are dropped. A result destroyed without an answer counts as
// a success with null, so a forgetful handler cannot leave its caller waiting.
TEST(MethodChannel, answerOnlyOnceAndDroppedResultAnswersNull)
{
    ChannelHub hub;
    MethodChannel host(hub.hostSide(), QStringLiteral("c"));
    MethodChannel app(hub.appSide(), QStringLiteral("c"));
    host.setMethodCallHandler([](const MethodCall& call, MethodResult r) {
        if (call.method == QLatin1String("twice")) {
            r.success(1);
            r.success(2);
            r.error(QStringLiteral("late"), QStringLiteral("ignored"));
        }
        // "drop": the result goes out of scope unanswered
    });
    int answers = 0;
    Answer twice;
    Answer dropped;
    app.invokeMethod(QStringLiteral("twice"), {}, [&](const MethodResponse& r) {
        ++answers;
        twice.arrived = true;
        twice.response = r;
    });
    app.invokeMethod(QStringLiteral("drop"), {}, into(dropped));
    ASSERT_TRUE(runUntil([&] { return twice.arrived && dropped.arrived; }));
    // runUntil returns once both first answers are in. A wrongly sent second answer could still be
    // queued, and this gives it the chance to arrive before the answers are counted.
    vrex::testing::drainEvents();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(twice.response.value(), EncodableValue(1));
    EXPECT_TRUE(dropped.response.isSuccess());
    EXPECT_TRUE(dropped.response.value().isNull());
}

TEST(MethodChannel, answerFromAnotherThreadArrivesOnTheHubThread)
{
    ChannelHub hub;
    MethodChannel host(hub.hostSide(), QStringLiteral("c"));
    MethodChannel app(hub.appSide(), QStringLiteral("c"));
    std::thread worker;
    host.setMethodCallHandler([&](const MethodCall&, MethodResult r) {
        // The thread takes a copy of the result, and the handler's own copy goes away when it
        // returns. That must not count as dropping the result, or null would arrive in place of
        // the worker's text.
        worker = std::thread([r] { r.success("from worker"); });
    });
    Answer answer;
    Qt::HANDLE answeredOn = nullptr;
    app.invokeMethod(QStringLiteral("work"), {}, [&](const MethodResponse& r) {
        answeredOn = QThread::currentThreadId();
        answer.arrived = true;
        answer.response = r;
    });
    ASSERT_TRUE(runUntil([&] { return answer.arrived; }));
    // Needed before the thread object is destroyed, since destroying a joinable std::thread ends
    // the program.
    worker.join();
    // The worker only hands over the answer; the callback runs on the thread that turns the event
    // loop, so callers need no locking of their own for it.
    EXPECT_EQ(answeredOn, QThread::currentThreadId());
    EXPECT_EQ(answer.response.value(), EncodableValue("from worker"));
}

TEST(MethodChannel, malformedCallIsAnsweredWithAnError)
{
    ChannelHub hub;
    MethodChannel host(hub.hostSide(), QStringLiteral("c"));
    bool reached = false;
    host.setMethodCallHandler([&](const MethodCall&, MethodResult r) {
        reached = true;
        r.success();
    });
    QByteArray reply;
    bool replied = false;
    // Sends past MethodChannel, which would encode a proper call. The first byte, 0x63, is 99, a
    // tag the codec does not know, so the receiving channel has to answer by itself without
    // running the handler.
    hub.appSide().send(QStringLiteral("c"), QByteArray("\x63\x01", 2), [&](const QByteArray& bytes) {
        reply = bytes;
        replied = true;
    });
    ASSERT_TRUE(runUntil([&] { return replied; }));
    EXPECT_FALSE(reached);
    const auto response = StandardMethodCodec::instance().decodeResponse(reply);
    ASSERT_TRUE(response.isError());
    EXPECT_EQ(response.error().code, QStringLiteral("malformed-call"));
}

TEST(MethodChannel, senderBuffersAreCopied)
{
    ChannelHub hub;
    QByteArray received;
    hub.hostSide().setMessageHandler(QStringLiteral("raw"), [&](const QByteArray& m, BinaryMessenger::Reply r) {
        received = m;
        r(QByteArray());
    });
    QByteArray message("abc");
    hub.appSide().send(QStringLiteral("raw"), message);
    // Changed after sending but before the loop delivers the message, so the receiver must still
    // see the old bytes.
    message[0] = 'z';
    ASSERT_TRUE(runUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QByteArray("abc"));
}

TEST(MethodChannel, removedHandlerMeansNotImplemented)
{
    ChannelHub hub;
    MethodChannel host(hub.hostSide(), QStringLiteral("c"));
    MethodChannel app(hub.appSide(), QStringLiteral("c"));
    host.setMethodCallHandler([](const MethodCall&, MethodResult r) { r.success(1); });
    // An empty handler takes the registered one away, and calls are then answered as if none had
    // ever been set.
    host.setMethodCallHandler({});
    Answer answer;
    app.invokeMethod(QStringLiteral("x"), {}, into(answer));
    ASSERT_TRUE(runUntil([&] { return answer.arrived; }));
    EXPECT_TRUE(answer.response.isNotImplemented());
}
