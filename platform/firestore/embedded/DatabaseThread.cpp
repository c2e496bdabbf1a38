#include "platform/firestore/embedded/DatabaseThread.h"

#include <QThread>
#include <QVariant>

#include <pthread.h>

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
    if (app && QThread::currentThread() == app->thread() && !app->property("vrexWaitForDatabaseWork").isValid())
        app->setProperty("vrexWaitForDatabaseWork", QVariant::fromValue(reinterpret_cast<quintptr>(&waitForDatabaseWork)));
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
    wake_.notify_one();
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
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void DatabaseThread::loop()
{
    runsDatabaseWork = true;
    pthread_setname_np(pthread_self(), "vrex-database");
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        job = nullptr;
        AllWork& work = allWork();
        std::lock_guard all(work.mutex);
        ++work.finished;
        if (--work.inFlight == 0) work.idle.notify_all();
    }
}

}  // namespace vrex::firestore::embedded
