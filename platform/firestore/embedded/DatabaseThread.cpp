#include "platform/firestore/embedded/DatabaseThread.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QThread>
#include <QVariant>

#include <pthread.h>

#include <chrono>

namespace vrex::firestore::embedded {

namespace {

thread_local bool runsDatabaseWork = false;
// How many AllowUiWaitForSetUp scopes are open on this thread.
thread_local int uiWaitAllowances = 0;

// Whether the application lets the UI thread wait here now: test programs install a function
// that answers true while the test's own statements run and false while the event loop delivers
// (the app's, the server's and the jobs' work).
bool applicationAllowsUiWait(const QCoreApplication& app)
{
    const QVariant allows = app.property("vrexUiMayWaitOnDatabase");
    return allows.isValid() && reinterpret_cast<bool (*)()>(allows.value<quintptr>())();
}

// How long the thread looks for more work before it sleeps: longer than a reader takes to turn
// an answer into its next request, short enough that an idle database costs no CPU to speak of.
constexpr auto kLookForWorkBeforeSleeping = std::chrono::microseconds(300);
// How long the UI thread looks for an owed answer before its event loop sleeps: about what a
// query of a few dozen documents takes, so a longer job costs the UI thread no more than that.
constexpr auto kLookForAnswersBeforeSleeping = std::chrono::microseconds(250);

// Answers that jobs handed over by the UI thread still owe it (all database threads together), and
// how many were posted so far.
std::atomic<int> answersOwed{0};
std::atomic<std::uint64_t> answersPosted{0};

// Work handed to any database thread and not yet finished, and jobs finished so far.
struct AllWork {
    std::mutex mutex;
    std::condition_variable idle;
    int inFlight = 0;
    int finished = 0;
    int finishedAtLastWait = 0;
};

AllWork& allWork()
{
    static AllWork work;
    return work;
}

int waitForDatabaseWork(int timeoutMs)
{
    return DatabaseThread::waitUntilAllIdle(timeoutMs);
}

}  // namespace

AllowUiWaitForSetUp::AllowUiWaitForSetUp()
{
    ++uiWaitAllowances;
}

AllowUiWaitForSetUp::~AllowUiWaitForSetUp()
{
    --uiWaitAllowances;
}

void DatabaseThread::checkCallerMayWait()
{
#ifdef VREX_THREAD_CHECKS
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread() || uiWaitAllowances > 0 || applicationAllowsUiWait(*app))
        return;
    qFatal("The UI thread waits on the database thread (DatabaseThread::call); hand the work over with run() instead");
#endif
}

DatabaseThread::DatabaseThread() : thread_([this] { loop(); })
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        if (!app->property("vrexWaitForDatabaseWork").isValid())
            app->setProperty("vrexWaitForDatabaseWork", QVariant::fromValue(reinterpret_cast<quintptr>(&waitForDatabaseWork)));
        watchForAnswersBeforeSleeping();
    }
}

void DatabaseThread::answerOwed()
{
    answersOwed.fetch_add(1, std::memory_order_relaxed);
}

void DatabaseThread::answerPosted()
{
    answersPosted.fetch_add(1, std::memory_order_relaxed);
    answersOwed.fetch_sub(1, std::memory_order_release);
}

namespace {
std::atomic<int> uiWorkQueued{0};
}  // namespace

void DatabaseThread::uiWorkPosted()
{
    uiWorkQueued.fetch_add(1, std::memory_order_relaxed);
}

void DatabaseThread::uiWorkDone()
{
    uiWorkQueued.fetch_sub(1, std::memory_order_relaxed);
}

void DatabaseThread::watchForAnswersBeforeSleeping()
{
    static QPointer<QAbstractEventDispatcher> watched;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
    if (!dispatcher || watched == dispatcher) return;
    watched = dispatcher;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
        // Until the next answer is posted, not the last: with many requests under way one always
        // is, and the loop has other work (the clients' sockets, which it does not watch meanwhile).
        const auto until = std::chrono::steady_clock::now() + kLookForAnswersBeforeSleeping;
        const std::uint64_t postedBefore = answersPosted.load(std::memory_order_acquire);
        while (answersOwed.load(std::memory_order_acquire) > 0 && uiWorkQueued.load(std::memory_order_relaxed) == 0 &&
               answersPosted.load(std::memory_order_acquire) == postedBefore && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    }, Qt::DirectConnection);
}

int DatabaseThread::waitUntilAllIdle(int timeoutMs)
{
    AllWork& work = allWork();
    std::unique_lock lock(work.mutex);
    work.idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&work] { return work.inFlight == 0; });
    const int since = work.finished - work.finishedAtLastWait;
    work.finishedAtLastWait = work.finished;
    return since;
}

DatabaseThread::~DatabaseThread()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool DatabaseThread::onAnyDatabaseThread()
{
    return runsDatabaseWork;
}

void DatabaseThread::post(std::function<void()> job)
{
    {
        std::lock_guard all(allWork().mutex);
        ++allWork().inFlight;
    }
    bool wake = false;
    std::shared_ptr<const std::function<void()>> hook;
    unfinished_.fetch_add(1, std::memory_order_acq_rel);
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        queued_.store(jobs_.size(), std::memory_order_release);
        handedOver_.fetch_add(1, std::memory_order_acq_rel);
        wake = sleeping_;
        hook = onHandOver_;
    }
    // A thread still looking for work finds the job without being woken.
    if (wake) wake_.notify_one();
    if (hook) (*hook)();
}

void DatabaseThread::setOnHandOver(std::function<void()> hook)
{
    std::lock_guard lock(mutex_);
    onHandOver_ = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
}

void DatabaseThread::otherWorkHandedOver()
{
    {
        std::lock_guard all(allWork().mutex);
        ++allWork().inFlight;
    }
    answerOwed();
}

void DatabaseThread::otherWorkAnswered()
{
    answerPosted();
    AllWork& work = allWork();
    std::lock_guard all(work.mutex);
    ++work.finished;
    if (--work.inFlight == 0) work.idle.notify_all();
}

bool DatabaseThread::awaitWorkBriefly() const
{
    const auto until = std::chrono::steady_clock::now() + kLookForWorkBeforeSleeping;
    do {
        if (queued_.load(std::memory_order_acquire) > 0 || stopping_.load(std::memory_order_acquire)) return true;
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

void DatabaseThread::loop()
{
    runsDatabaseWork = true;
    pthread_setname_np(pthread_self(), "vrex-database");
    for (;;) {
        std::function<void()> job;
        awaitWorkBriefly();
        {
            std::unique_lock lock(mutex_);
            sleeping_ = true;
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            sleeping_ = false;
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            queued_.store(jobs_.size(), std::memory_order_release);
        }
        job();
        job = nullptr;
        unfinished_.fetch_sub(1, std::memory_order_acq_rel);
        AllWork& work = allWork();
        std::lock_guard all(work.mutex);
        ++work.finished;
        if (--work.inFlight == 0) work.idle.notify_all();
    }
}

}  // namespace vrex::firestore::embedded
