/*
 * Checks the order, ending, cancelling and lifetime of streams, and the coroutine side built on
 * Completer and firstOf. Most stream tests push events through a StreamController into a Recorder
 * and compare what it collected. Stream delivery is expected to be complete when add() or close()
 * returns, so those tests run no event loop. An awaiting coroutine resumes in a later turn, so the
 * Completer and firstOf tests use the await helpers, which let that turn happen.
 */
#include "platform/async/StreamAwait.h"
#include "tests/support/AwaitTask.h"

#include <gtest/gtest.h>

#include <optional>

#include <stdexcept>

using vrex::combineLatest;
using vrex::Completer;
using vrex::Stream;
using vrex::StreamController;
using vrex::StreamSubscription;

namespace {

// The content of an exception_ptr can be reached only by rethrowing it. An exception not derived
// from std::exception would leave this function.
std::string messageOf(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    }
}

// Collects what a listener hears. The callbacks hold a pointer to the recorder, so it must stay in
// place and outlive its subscription; the tests declare it first for that reason.
template <typename T>
struct Recorder {
    std::vector<T> values;
    std::vector<std::string> errors;
    // A counter and not a flag, so an end reported twice would be noticed.
    int done = 0;

    StreamSubscription on(const Stream<T>& stream, bool cancelOnError = false)
    {
        return stream.listen([this](const T& v) { values.push_back(v); },
                             [this](std::exception_ptr e) { errors.push_back(messageOf(e)); }, [this] { ++done; },
                             cancelOnError);
    }
};

}  // namespace

TEST(Stream, fromListDeliversInOrderThenEnds)
{
    Recorder<int> r;
    auto sub = r.on(Stream<int>::fromList({1, 2, 3}));
    EXPECT_EQ(r.values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(r.done, 1);
    // The end of the stream makes the subscription inactive without a cancel().
    EXPECT_FALSE(sub.isActive());
}

TEST(Stream, everyListenStartsTheSourceAfreshAndCancelStopsIt)
{
    int started = 0;
    int stopped = 0;
    StreamController<int> feed;
    // The source function runs once per listen and returns the function that stops that run. Here
    // it forwards the feed into the sink it was given.
    const auto stream = Stream<int>::fromSource([&](std::shared_ptr<vrex::StreamSink<int>> sink) {
        ++started;
        // std::function needs a copyable closure; sharing the subscription lets the stop function
        // hold it and still be copied.
        auto sub = std::make_shared<StreamSubscription>(feed.stream().listen([sink](const int& v) { sink->add(v); }));
        return std::function<void()>([&stopped, sub] {
            ++stopped;
            sub->cancel();
        });
    });
    Recorder<int> a;
    Recorder<int> b;
    auto subA = a.on(stream);
    auto subB = b.on(stream);
    EXPECT_EQ(started, 2);
    // Both listens hear 7. After subA is cancelled only b hears 8, and only the run behind a is
    // stopped.
    feed.add(7);
    subA.cancel();
    feed.add(8);
    EXPECT_EQ(a.values, (std::vector<int>{7}));
    EXPECT_EQ(b.values, (std::vector<int>{7, 8}));
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(a.done, 0);  // cancelling is not ending
}

TEST(Stream, cancelledOrEndedListensLeaveNothingAlive)
{
    std::weak_ptr<vrex::StreamSink<int>> seen;
    // The stop function holds a copy of the token, so a use count of 1 later proves that the stop
    // function itself was destroyed. The sink is watched through the weak pointer.
    auto token = std::make_shared<int>(0);
    StreamController<int> feed;
    const auto source = Stream<int>::fromSource([&](std::shared_ptr<vrex::StreamSink<int>> sink) {
        seen = sink;
        auto sub = std::make_shared<StreamSubscription>(
            feed.stream().listen([sink](const int& v) { sink->add(v); }, {}, [sink] { sink->close(); }));
        return std::function<void()>([sub, token] { sub->cancel(); });
    });
    {
        // The subscription to the mapped stream is dropped at the end of this block without a
        // cancel(), and that alone must release the source below it.
        auto sub = source.map([](const int& v) { return v + 1; }).listen([](const int&) {});
        feed.add(1);
        EXPECT_FALSE(seen.expired());
    }
    EXPECT_TRUE(seen.expired());
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_FALSE(feed.hasListener());

    Recorder<int> r;
    // This subscription stays in scope through the checks, so what is released below is released
    // by the end of the stream and not by the handle.
    auto ended = r.on(source);
    feed.close();
    EXPECT_EQ(r.done, 1);
    EXPECT_TRUE(seen.expired());
    EXPECT_EQ(token.use_count(), 1);
}

TEST(StreamController, sharesEventsAmongListenersAndTracksFirstAndLast)
{
    StreamController<QString> controller;
    int listens = 0;
    int cancels = 0;
    // onListen is expected for the first listener only and onCancel once the last one has gone, so
    // two listeners give one call of each.
    controller.setOnListen([&] { ++listens; });
    controller.setOnCancel([&] { ++cancels; });
    Recorder<QString> a;
    Recorder<QString> b;
    {
        auto subA = a.on(controller.stream());
        auto subB = b.on(controller.stream());
        EXPECT_EQ(listens, 1);
        controller.add(QStringLiteral("x"));
        controller.addError(std::make_exception_ptr(std::runtime_error("boom")));
        controller.add(QStringLiteral("y"));
    }
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(controller.hasListener());
    EXPECT_EQ(a.values, (std::vector<QString>{"x", "y"}));
    EXPECT_EQ(b.errors, (std::vector<std::string>{"boom"}));
}

TEST(StreamController, errorWithCancelOnErrorEndsThatListenerOnly)
{
    StreamController<int> controller;
    Recorder<int> strict;
    Recorder<int> lenient;
    // Only this listener asks to be cancelled on an error. It hears the error but neither the
    // value after it nor an end, since being cancelled is not the end of the stream.
    auto s1 = strict.on(controller.stream(), true);
    auto s2 = lenient.on(controller.stream());
    controller.addError(std::make_exception_ptr(std::runtime_error("denied")));
    controller.add(1);
    EXPECT_EQ(strict.errors.size(), 1u);
    EXPECT_TRUE(strict.values.empty());
    EXPECT_EQ(strict.done, 0);
    EXPECT_EQ(lenient.values, (std::vector<int>{1}));
    EXPECT_TRUE(controller.hasListener());
}

TEST(StreamController, listenerCancellingAnotherDuringDeliveryIsSafe)
{
    StreamController<int> controller;
    // Declared empty ahead of time because the first listener's callback refers to it before the
    // second listen exists.
    StreamSubscription second;
    std::vector<int> seenBySecond;
    // Listening first means being called first, so the cancel happens while the same event is
    // still on its way to the second listener.
    auto first = controller.stream().listen([&](const int&) { second.cancel(); });
    second = controller.stream().listen([&](const int& v) { seenBySecond.push_back(v); });
    // A cancelled listener hears nothing more, not even the event being delivered.
    controller.add(1);
    controller.add(2);
    EXPECT_TRUE(seenBySecond.empty());
}

TEST(StreamController, closeEndsListenersAndLaterListensEndAtOnce)
{
    StreamController<int> controller;
    Recorder<int> before;
    auto sub = before.on(controller.stream());
    controller.close();
    // A value added after close() is ignored, not delivered and not an error.
    controller.add(5);
    Recorder<int> after;
    // A listen on a closed controller gets the end at once instead of waiting forever.
    auto late = after.on(controller.stream());
    EXPECT_EQ(before.done, 1);
    EXPECT_TRUE(before.values.empty());
    EXPECT_EQ(after.done, 1);
}

TEST(Stream, mapWhereDistinctAndStartWith)
{
    StreamController<int> controller;
    Recorder<QString> r;
    auto sub = r.on(controller.stream()
                        .where([](const int& v) { return v >= 0; })
                        .distinct()
                        .map([](const int& v) { return QString::number(v * 10); })
                        .startWith(QStringLiteral("first")));
    // where() drops -3 and leaves 1, 1, 2, 2, 1. distinct() compares with the previous value only,
    // leaving 1, 2, 1, so the last 1 passes again. map() makes 10, 20, 10, and "first" was
    // delivered ahead of them.
    for (int v : {1, 1, -3, 2, 2, 1}) controller.add(v);
    controller.close();
    EXPECT_EQ(r.values, (std::vector<QString>{"first", "10", "20", "10"}));
    EXPECT_EQ(r.done, 1);
}

TEST(Stream, handleErrorTurnsErrorsIntoValues)
{
    StreamController<int> controller;
    Recorder<int> r;
    // The value returned by the handler takes the error's place in the stream, and the listener's
    // error callback is not called.
    auto sub = r.on(controller.stream().handleError([](std::exception_ptr) { return std::optional<int>(-1); }));
    controller.add(1);
    controller.addError(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(r.values, (std::vector<int>{1, -1}));
    EXPECT_TRUE(r.errors.empty());
}

TEST(Stream, combineLatestWaitsForAllThenFollowsEach)
{
    StreamController<int> a;
    StreamController<int> b;
    Recorder<std::vector<int>> r;
    auto sub = r.on(combineLatest<int>({a.stream(), b.stream()}));
    // One input alone gives nothing, since b has no value yet. The 10 then completes the first
    // pair.
    a.add(1);
    EXPECT_TRUE(r.values.empty());
    b.add(10);
    a.add(2);
    // A closed input keeps its last value: the 20 from b is still paired with 2. The combined
    // stream ends when both inputs have.
    a.close();
    EXPECT_EQ(r.done, 0);
    b.add(20);
    b.close();
    EXPECT_EQ(r.values, (std::vector<std::vector<int>>{{1, 10}, {2, 10}, {2, 20}}));
    EXPECT_EQ(r.done, 1);
}

TEST(Completer, awaitingCoroutineResumesInALaterTurn)
{
    Completer<int> completer;
    int result = 0;
    // The completer is passed as a parameter because parameters are copied into the coroutine's
    // frame. Captures would live in the temporary lambda, which is gone before the coroutine
    // resumes.
    auto task = [](Completer<int> c, int& out) -> QCoro::Task<> { out = co_await c.future(); }(completer, result);
    completer.complete(42);
    EXPECT_EQ(result, 0);  // not inside complete()
    // Runs the event loop until the coroutine has resumed; result is a local it writes to by
    // reference, so the test must not go on earlier.
    ASSERT_TRUE(vrex::testing::runUntil([&] { return result == 42; }));
    completer.complete(7);  // ignored
    EXPECT_EQ(vrex::testing::awaitTask(completer.future()), 42);
}

TEST(Completer, errorIsRethrownAtTheAwait)
{
    Completer<void> completer;
    // Completed before anyone awaits: the error has to be kept until the await asks for it.
    completer.completeError(std::make_exception_ptr(std::runtime_error("unavailable")));
    EXPECT_THROW(vrex::testing::awaitTask(completer.future()), std::runtime_error);
}

TEST(Completer, droppingEveryProducerBreaksThePromise)
{
    // The only completer is destroyed when the lambda returns, while the future lives on. Awaiting
    // it must then fail instead of hanging.
    QCoro::Task<QString> future = [] {
        Completer<QString> completer;
        return completer.future();
    }();
    EXPECT_THROW(vrex::testing::awaitTask(std::move(future)), vrex::BrokenPromise);
}

TEST(Completer, anEmptyOptionalIsAResult)
{
    // "Nothing found" is an answer: completing with an empty optional completes, and later
    // completions are ignored.
    Completer<std::optional<QString>> completer;
    completer.complete(std::nullopt);
    EXPECT_TRUE(completer.isCompleted());
    completer.complete(QStringLiteral("late"));
    EXPECT_EQ(vrex::testing::awaitTask(completer.future()), std::optional<QString>());
}

TEST(Completer, keepsItsResultAfterBeingAwaited)
{
    // The result lives in the completer's shared state: awaiting must not release that state.
    auto alive = std::make_shared<int>(7);
    std::weak_ptr<int> watch = alive;
    Completer<std::shared_ptr<int>> completer;
    // Moving the pointer in leaves no owner in the test, so the weak pointer shows whether the
    // completer still keeps the result.
    completer.complete(std::move(alive));
    // Each round awaits a new future of the same completer, so a result moved out by the first
    // await would fail in the second.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(*vrex::testing::awaitTask(completer.future()), 7);
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(completer.isCompleted());
}

TEST(StreamAwait, firstOfTakesTheFirstValueAndStopsListening)
{
    StreamController<int> controller;
    auto task = vrex::firstOf(controller.stream());
    // firstOf() listens as soon as it is called. Otherwise the 3 added before the await would be
    // lost.
    EXPECT_TRUE(controller.hasListener());
    controller.add(3);
    controller.add(4);
    EXPECT_EQ(vrex::testing::awaitTask(std::move(task)), 3);
    // Lets pending events run before checking that the listener has gone.
    vrex::testing::drainEvents();
    EXPECT_FALSE(controller.hasListener());
}

TEST(StreamAwait, firstOfAnEmptyStreamFails)
{
    // A default-made stream ends without a value, which is reported as NoElement, since there is
    // no value to return.
    EXPECT_THROW(vrex::testing::awaitTask(vrex::firstOf(Stream<int>())), vrex::NoElement);
}
