#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace vrex::firestore::embedded {

// While one lives on the UI thread, that thread may block in DatabaseThread::call: for test
// fixtures' synchronous set-up and the few places that say why. Anywhere else a UI thread waiting
// on the database stops the program when the checks are built in (VREX_THREAD_CHECKS). Nests.
class AllowUiWaitForSetUp {
public:
    AllowUiWaitForSetUp();
    ~AllowUiWaitForSetUp();
    AllowUiWaitForSetUp(const AllowUiWaitForSetUp&) = delete;
    AllowUiWaitForSetUp& operator=(const AllowUiWaitForSetUp&) = delete;
};

// The one thread that owns a database connection: work runs there one job at a time, in the
// order it was handed over, so the UI thread never waits on the disk.
class DatabaseThread {
public:
    DatabaseThread();
    // Runs the work already handed over, then ends the thread. Never called on the thread itself.
    ~DatabaseThread();
    DatabaseThread(const DatabaseThread&) = delete;
    DatabaseThread& operator=(const DatabaseThread&) = delete;

    // Whether the caller runs on this thread.
    bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }
    // Whether the caller runs on any database thread (the SQLite layer's check).
    static bool onAnyDatabaseThread();

    void post(std::function<void()> job);

    // How many jobs were handed over so far, and whether some are queued or running now: what a
    // watch of the thread's idle spells looks at (any thread).
    std::uint64_t jobsHandedOver() const { return handedOver_.load(std::memory_order_acquire); }
    bool hasWork() const { return unfinished_.load(std::memory_order_acquire) > 0; }
    // Called on the handing thread after each job is handed over (none: nothing is called). Set
    // before other threads hand work over, or while none does.
    void setOnHandOver(std::function<void()> hook);

    // Work on another thread that answers the UI thread as a job of a database thread does (a read
    // on a pool's connection): counted by waitUntilAllIdle, its answer looked for before the UI
    // thread sleeps. Handed over, then answered (once its answer is posted to the UI thread).
    static void otherWorkHandedOver();
    static void otherWorkAnswered();

    // Waits until no database thread has work (at most the time-out); answers how many jobs
    // finished since the last call. Tests deliver everything queued with it (tests/support's
    // drainEvents finds it through the application object, whatever links this library).
    static int waitUntilAllIdle(int timeoutMs);

    // Work posted to the UI thread's event loop that it does in its next turn: while some is
    // queued, the loop does not look for owed answers before its turn (it would wait for nothing
    // it needs first).
    static void uiWorkPosted();
    static void uiWorkDone();

    // Runs the job here and waits for its result (directly when already here). For callers that
    // may wait: other threads, and the UI thread only within AllowUiWaitForSetUp (checked).
    template <typename Job, typename R = std::invoke_result_t<Job&>>
    R call(Job&& job)
    {
        if (isCurrent()) return job();
        checkCallerMayWait();
        std::packaged_task<R()> task(std::forward<Job>(job));
        std::future<R> result = task.get_future();
        post([&task] { task(); });
        return result.get();
    }

    // Runs the job here; the awaiting coroutine resumes on the UI thread with its result or its
    // exception. Jobs finish in the order they were handed over and their awaiters resume in that
    // order, after anything the jobs themselves posted to the UI thread.
    // GCC 12: name the job before awaiting (see ARCHITECTURE.md, toolchain rules).
    template <typename Job, typename R = std::invoke_result_t<Job&>>
    QCoro::Task<R> run(Job job)
    {
        Awaiter<R> awaiter(this, std::move(job));
        if constexpr (std::is_void_v<R>) {
            co_await awaiter;
            co_return;
        } else {
            R result = co_await awaiter;
            co_return result;
        }
    }

private:
    template <typename R>
    struct Awaiter {
        using Stored = std::conditional_t<std::is_void_v<R>, bool, R>;
        DatabaseThread* thread;
        std::function<R()> job;
        std::optional<Stored> value;
        std::exception_ptr error;

        template <typename Job>
        Awaiter(DatabaseThread* t, Job j) : thread(t), job(std::move(j))
        {
        }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            answerOwed();
            thread->post([this, handle] {
                try {
                    if constexpr (std::is_void_v<R>) {
                        job();
                        value = true;
                    } else {
                        value.emplace(job());
                    }
                } catch (...) {
                    error = std::current_exception();
                }
                job = nullptr;  // what the job captured goes here, on this thread
                QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); },
                                          Qt::QueuedConnection);
                // The awaiter may be gone from here on: the coroutine can resume at once.
                answerPosted();
            });
        }
        R await_resume()
        {
            if (error) std::rethrow_exception(error);
            if constexpr (!std::is_void_v<R>) return std::move(*value);
        }
    };

    // Answers handed to the UI thread's event loop: while one is owed and about to come, the UI
    // thread looks for it a moment before its event loop sleeps (the answer's return then costs no
    // wake-up); it runs in its turn of the loop as always.
    static void answerOwed();
    static void answerPosted();
    static void watchForAnswersBeforeSleeping();

    // With the checks built in, stops the program when the UI thread is about to wait here
    // outside AllowUiWaitForSetUp and outside what the application allows (test programs' own
    // statements, see tests/support/TestMain.cpp).
    static void checkCallerMayWait();
    void loop();
    // After a job, looks for the next one a little while before sleeping: a reader's next request
    // usually follows its answer within a fraction of a millisecond, and waking a sleeping thread
    // costs more than that.
    bool awaitWorkBriefly() const;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::atomic<std::size_t> queued_{0};  // jobs_.size(), readable without the lock
    std::atomic<std::uint64_t> handedOver_{0};
    std::atomic<int> unfinished_{0};  // handed over and not yet run to the end
    std::shared_ptr<const std::function<void()>> onHandOver_;  // under mutex_
    bool sleeping_ = false;               // under mutex_: the thread waits on wake_
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace vrex::firestore::embedded
