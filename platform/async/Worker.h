#pragma once

#include <QFuture>
#include <QUnhandledException>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <type_traits>
#include <utility>

namespace vrex {

// Runs a one-shot job on Qt's global thread pool and resumes the awaiting coroutine on its own
// thread with the job's result. The job must own copies of its inputs (capture by value, never
// references to UI-thread state). An exception thrown by the job reaches the awaiter as itself.
//
// GCC 12 destroys a lambda expression or a braced aggregate written inside a co_await operand
// twice once the coroutine suspends, so name the job first:
//     auto job = [bytes] { return encode(bytes); };
//     QByteArray out = co_await runOnWorker(std::move(job));
// Awaits a QtConcurrent job's future; a failure that is no QException comes back as itself, not
// wrapped in QUnhandledException.
template <typename R>
QCoro::Task<R> awaitConcurrent(QFuture<R> future)
{
    try {
        if constexpr (std::is_void_v<R>) {
            co_await future;
            co_return;
        } else {
            R result = co_await future;
            co_return result;
        }
    } catch (const QUnhandledException& wrapped) {
        if (wrapped.exception()) std::rethrow_exception(wrapped.exception());
        throw;
    }
}

template <typename Job, typename R = std::invoke_result_t<Job>>
QCoro::Task<R> runOnWorker(Job job)
{
    return awaitConcurrent(QtConcurrent::run(std::move(job)));
}

}  // namespace vrex
