/*
 * Checks that runOnWorker runs a callable on another thread and resumes the awaiting coroutine on
 * the application's thread. awaitTask drives each task from the test and gives back its value or
 * throws its exception. The callables cover a value, an exception and a void result.
 */
#include "platform/async/Worker.h"
#include "tests/support/AwaitTask.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <memory>
#include <stdexcept>

namespace {

struct Custom : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

TEST(Worker, runsOffTheUiThreadAndResumesOnIt)
{
    auto input = std::make_shared<std::vector<int>>(1000, 2);
    QThread* ranOn = nullptr;
    QThread* resumedOn = nullptr;
    // The coroutine reaches its captures through this closure, so the closure must live until the
    // task has ended.
    const auto run = [&]() -> QCoro::Task<int> {
        auto job = [input, &ranOn] {
            ranOn = QThread::currentThread();
            int sum = 0;
            for (int v : *input) sum += v;
            return sum;
        };
        const int sum = co_await vrex::runOnWorker(std::move(job));
        resumedOn = QThread::currentThread();
        co_return sum;
    };
    EXPECT_EQ(vrex::testing::awaitTask(run()), 2000);
    EXPECT_NE(ranOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(resumedOn, QCoreApplication::instance()->thread());
}

TEST(Worker, exceptionsReachTheAwaiterAsThemselves)
{
    auto failing = [] {
        throw Custom("bad input");
        // Not reached, but it makes the lambda's return type int; a throw alone would make it
        // void.
        return 1;
    };
    try {
        vrex::testing::awaitTask(vrex::runOnWorker(std::move(failing)));
        FAIL() << "no exception";
    } catch (const Custom& e) {
        EXPECT_STREQ(e.what(), "bad input");
    }

    bool ran = false;
    auto nothing = [&ran] { ran = true; };
    vrex::testing::awaitTask(vrex::runOnWorker(std::move(nothing)));
    EXPECT_TRUE(ran);
}
