#pragma once

#include "platform/firestore/FirestoreException.h"
#include "tests/support/AwaitTask.h"

#include <optional>

namespace vrex::testing {

// The database error code a task ends with; none when it succeeds. Any other failure goes on, to
// fail the test.
template <typename T>
std::optional<firestore::ErrorCode> errorCodeOf(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const firestore::FirestoreException& error) {
        return error.code();
    }
    return std::nullopt;
}

}  // namespace vrex::testing
