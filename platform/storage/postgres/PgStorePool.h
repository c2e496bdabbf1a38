#pragma once

#include "platform/storage/postgres/PgObjectStore.h"

#include <QFuture>
#include <QThreadPool>
#include <QUnhandledException>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace vrex::storage {

// The threads that use a server's PgObjectStores, one store (one connection) per thread: a job
// runs on a free one, so a long download does not hold up the other requests, and the awaiting
// coroutine resumes on its own thread with the job's result (or its exception, as itself). A
// connection found lost is opened again; while the database stays away the job fails with the
// PgError of the lost connection.
//
// A job owns copies of its inputs. GCC 12 destroys a lambda written inside a co_await operand
// twice, so name the job first:
//     auto job = [path](PgObjectStore& store) { return store.find(path); };
//     const auto found = co_await pool.run(std::move(job));
class PgStorePool {
public:
    explicit PgStorePool(std::vector<std::unique_ptr<PgObjectStore>> stores) : stores_(std::move(stores))
    {
        for (const auto& store : stores_) free_.push_back(store.get());
        // As many threads as stores: a running job always finds one free.
        pool_.setMaxThreadCount(static_cast<int>(stores_.size()));
        pool_.setExpiryTimeout(-1);
    }
    // A pool of `connections` stores on their own connections to the database (a libpq
    // connection string); throws postgres::PgError when it cannot be reached. It waits for the
    // database: called while a server starts, before it serves.
    static std::shared_ptr<PgStorePool> open(const QString& database, int connections)
    {
        std::vector<std::unique_ptr<PgObjectStore>> stores;
        for (int i = 0; i < std::max(1, connections); ++i) {
            stores.push_back(std::make_unique<PgObjectStore>(postgres::PgConnection::open(database)));
        }
        return std::make_shared<PgStorePool>(std::move(stores));
    }
    // Waits for the jobs handed over.
    ~PgStorePool() { pool_.waitForDone(); }
    PgStorePool(const PgStorePool&) = delete;
    PgStorePool& operator=(const PgStorePool&) = delete;

    template <typename Job, typename R = std::invoke_result_t<Job, PgObjectStore&>>
    QCoro::Task<R> run(Job job)
    {
        auto onThread = [this, job = std::move(job)]() mutable -> R {
            const Lease lease(*this);
            postgres::PgConnection& connection = lease.store.connection();
            if (!connection.isOpen()) connection.reconnect();
            try {
                return job(lease.store);
            } catch (const postgres::PgError& error) {
                // A connection found broken by this job (the server restarted since the last one)
                // is opened again and the job tried once more; a job whose commit's answer was
                // lost finds its work done (an upload's offset has moved on).
                if (!error.isConnectionLost() || !connection.reconnect()) throw;
            }
            return job(lease.store);
        };
        QFuture<R> future = QtConcurrent::run(&pool_, std::move(onThread));
        try {
            if constexpr (std::is_void_v<R>) {
                co_await future;
                co_return;
            } else {
                R result = co_await future;
                co_return result;
            }
        } catch (const QUnhandledException& wrapped) {
            // QtConcurrent wraps exceptions that are not QExceptions; hand back the original.
            if (wrapped.exception()) std::rethrow_exception(wrapped.exception());
            throw;
        }
    }

private:
    // One store taken from the free ones for the length of a job.
    struct Lease {
        explicit Lease(PgStorePool& pool) : pool(pool), store(pool.take()) {}
        ~Lease() { pool.giveBack(store); }
        PgStorePool& pool;
        PgObjectStore& store;
    };

    PgObjectStore& take()
    {
        const std::lock_guard lock(mutex_);
        PgObjectStore* store = free_.back();
        free_.pop_back();
        return *store;
    }
    void giveBack(PgObjectStore& store)
    {
        const std::lock_guard lock(mutex_);
        free_.push_back(&store);
    }

    std::vector<std::unique_ptr<PgObjectStore>> stores_;
    std::mutex mutex_;
    std::vector<PgObjectStore*> free_;
    QThreadPool pool_;
};

}  // namespace vrex::storage
