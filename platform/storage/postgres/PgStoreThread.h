#pragma once

#include "platform/storage/postgres/PgObjectStore.h"

#include <QFuture>
#include <QThreadPool>
#include <QUnhandledException>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace vrex::storage {

// The one thread that uses a PgObjectStore: jobs run there one at a time in the order handed
// over, and the awaiting coroutine resumes on its own thread with the job's result (or its
// exception, as itself). A lost connection is opened again before the next job; while the
// database stays away the job fails with the PgError of the lost connection.
//
// A job owns copies of its inputs. GCC 12 destroys a lambda written inside a co_await operand
// twice, so name the job first:
//     auto job = [path](PgObjectStore& store) { return store.find(path); };
//     const auto found = co_await thread.run(std::move(job));
class PgStoreThread {
public:
    explicit PgStoreThread(std::unique_ptr<PgObjectStore> store) : store_(std::move(store))
    {
        pool_.setMaxThreadCount(1);
        pool_.setExpiryTimeout(-1);
    }
    // Waits for the jobs handed over.
    ~PgStoreThread() { pool_.waitForDone(); }
    PgStoreThread(const PgStoreThread&) = delete;
    PgStoreThread& operator=(const PgStoreThread&) = delete;

    template <typename Job, typename R = std::invoke_result_t<Job, PgObjectStore&>>
    QCoro::Task<R> run(Job job)
    {
        PgObjectStore* store = store_.get();
        auto onThread = [store, job = std::move(job)]() mutable -> R {
            postgres::PgConnection& connection = store->connection();
            if (!connection.isOpen()) connection.reconnect();
            try {
                return job(*store);
            } catch (const postgres::PgError& error) {
                // A connection found broken by this job (the server restarted since the last one)
                // is opened again and the job tried once more; a job whose commit's answer was
                // lost finds its work done (an upload's offset has moved on).
                if (!error.isConnectionLost() || !connection.reconnect()) throw;
            }
            return job(*store);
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
    std::unique_ptr<PgObjectStore> store_;
    QThreadPool pool_;
};

}  // namespace vrex::storage
