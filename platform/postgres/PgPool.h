#pragma once

#include "platform/async/Worker.h"
#include "platform/postgres/PgConnection.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace vrex::postgres {

// Threads that use a server's connections to PostgreSQL, one resource (an object over one
// connection, which it answers with `connection()`) per thread: a job runs on a free one, so a long
// job holds up no other, and the awaiting coroutine resumes on its own thread with the job's result
// (or its exception, as itself). A connection found lost before a job, or by a failing job, is
// opened again and the job tried once more; while the database stays away the job fails as it
// did. A resource is used by one job at a time.
//
// A job owns copies of its inputs. GCC 12 destroys a lambda written inside a co_await operand
// twice, so name the job first:
//     auto job = [path](PgObjectStore& store) { return store.find(path); };
//     const auto found = co_await pool.run(std::move(job));
template <typename Resource>
class PgPool {
public:
    explicit PgPool(std::vector<std::unique_ptr<Resource>> resources) : resources_(std::move(resources))
    {
        for (const auto& resource : resources_) free_.push_back(resource.get());
        // As many threads as resources: a running job always finds one free.
        pool_.setMaxThreadCount(static_cast<int>(resources_.size()));
        pool_.setExpiryTimeout(-1);
    }
    // Waits for the jobs handed over.
    virtual ~PgPool() { pool_.waitForDone(); }
    PgPool(const PgPool&) = delete;
    PgPool& operator=(const PgPool&) = delete;

    int size() const { return static_cast<int>(resources_.size()); }
    // Jobs running now, and the most that ran at once so far.
    int busy() const { return busy_.load(); }
    int mostBusy() const { return mostBusy_.load(); }

    template <typename Job, typename R = std::invoke_result_t<Job, Resource&>>
    QCoro::Task<R> run(Job job)
    {
        auto onThread = [this, job = std::move(job)]() mutable -> R { return runHere(job); };
        return awaitConcurrent(QtConcurrent::run(&pool_, std::move(onThread)));
    }

    // Runs the job on one of the pool's threads without an answer; `done` runs there after it,
    // with its failure or null.
    template <typename Job>
    void post(Job job, std::function<void(std::exception_ptr)> done)
    {
        pool_.start([this, job = std::move(job), done = std::move(done)]() mutable {
            std::exception_ptr failure;
            try {
                runHere(job);
            } catch (...) {
                failure = std::current_exception();
            }
            done(failure);
        });
    }

private:
    // One resource taken from the free ones for the length of a job.
    struct Lease {
        explicit Lease(PgPool& pool) : pool(pool), resource(pool.take()) {}
        ~Lease() { pool.giveBack(resource); }
        PgPool& pool;
        Resource& resource;
    };

    template <typename Job>
    auto runHere(Job& job)
    {
        const Lease lease(*this);
        PgConnection& connection = lease.resource.connection();
        if (!connection.isOpen()) connection.reconnect();
        try {
            return job(lease.resource);
        } catch (const PgError& error) {
            // A connection found broken by this job (the server restarted since the last one, or
            // ended this connection) is opened again and the job tried once more; a job whose
            // commit's answer was lost finds its work done (an upload's offset has moved on).
            if ((!error.isConnectionLost() && connection.isOpen()) || !connection.reconnect()) throw;
        } catch (...) {
            // The resource's own failure (a store's "unavailable") over a connection that is gone.
            if (connection.isOpen() || !connection.reconnect()) throw;
        }
        return job(lease.resource);
    }

    Resource& take()
    {
        const std::lock_guard lock(mutex_);
        Resource* resource = free_.back();
        free_.pop_back();
        const int now = ++busy_;
        if (now > mostBusy_.load()) mostBusy_ = now;
        return *resource;
    }
    void giveBack(Resource& resource)
    {
        const std::lock_guard lock(mutex_);
        free_.push_back(&resource);
        --busy_;
    }

    std::vector<std::unique_ptr<Resource>> resources_;
    std::mutex mutex_;
    std::vector<Resource*> free_;
    std::atomic<int> busy_{0};
    std::atomic<int> mostBusy_{0};
    QThreadPool pool_;
};

}  // namespace vrex::postgres
