#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <type_traits>

namespace vrex::firestore {

// A task that fails with the error when awaited: operations that find a problem before they start
// report it the same way as one found later.
template <typename T>
QCoro::Task<T> failedTask(std::exception_ptr error)
{
    std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) {
        co_return T{};
    } else {
        co_return;
    }
}

}  // namespace vrex::firestore
