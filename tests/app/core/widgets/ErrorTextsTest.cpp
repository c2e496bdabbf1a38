// Errors in the user's words: the table of error kinds, and the two sentences made of it.
#include "core/utils/NetworkErrors.h"
#include "platform/async/Timeout.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/UserFacingException.h"
#include "platform/auth/AuthException.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/functions/FunctionsException.h"
#include "platform/storage/StorageException.h"
#include "tests/app/core/FakeCatalogue.h"

#include <gtest/gtest.h>

#include <system_error>

using namespace vrex;

namespace {

// Takes a value of any copyable type, as the table also needs something that is no exception (42).
// The stored type is E as deduced from the argument, so pass the concrete exception and not a
// reference to its base, which would slice it.
template <typename E>
std::exception_ptr err(E error)
{
    return std::make_exception_ptr(std::move(error));
}

// The message is the same for every code, so only the code can decide the sentence.
std::exception_ptr firestoreError(firestore::ErrorCode code)
{
    return err(firestore::FirestoreException(code, QStringLiteral("boom")));
}

}  // namespace

// The expected texts are mostly catalogue keys, so a changed wording in a real language does not
// touch this test.
TEST(ErrorTexts, everyErrorGetsTheSentenceOfItsRow)
{
    const FakeCatalogue catalogue;
    const ErrorTextsOf<FakeCatalogue> strings(catalogue);
    using firestore::ErrorCode;
    // The two columns part in two cases. An own sentence is shown after an action but gives
    // errorLoadFailed on load, and an error without a row of its own gives errorGeneric after an
    // action and errorLoadFailed on load. The type counts as well as the code: permission_denied
    // as a system error is generic, while the database's PermissionDenied is errorPermission.
    const struct {
        const char* name;
        // May be null, as in the last row. Rethrowing a null exception_ptr is undefined, so both
        // functions have to deal with it before they look at the type.
        std::exception_ptr error;
        const char* afterAction;  // userErrorText
        const char* onLoad;       // friendlyErrorMessage
    } table[] = {
        {"own sentence", err(UserFacingException(QStringLiteral("Táto cesta už neexistuje."))),
         "Táto cesta už neexistuje.", "errorLoadFailed"},
        {"db permission-denied", firestoreError(ErrorCode::PermissionDenied), "errorPermission", "errorPermission"},
        {"db unauthenticated", firestoreError(ErrorCode::Unauthenticated), "errorPermission", "errorPermission"},
        {"db unavailable", firestoreError(ErrorCode::Unavailable), "errorOffline", "errorOffline"},
        {"db deadline-exceeded", firestoreError(ErrorCode::DeadlineExceeded), "errorOffline", "errorOffline"},
        {"db resource-exhausted", firestoreError(ErrorCode::ResourceExhausted), "errorTooManyRequests",
         "errorTooManyRequests"},
        {"db not-found", firestoreError(ErrorCode::NotFound), "navNotAvailable", "navNotAvailable"},
        {"db aborted", firestoreError(ErrorCode::Aborted), "errorGeneric", "errorLoadFailed"},
        {"auth network-request-failed", err(auth::AuthException(auth::codes::kNetworkRequestFailed, "x")),
         "errorOffline", "errorOffline"},
        {"auth too-many-requests", err(auth::AuthException(auth::codes::kTooManyRequests, "x")),
         "errorTooManyRequests", "errorTooManyRequests"},
        {"auth user-disabled", err(auth::AuthException(auth::codes::kUserDisabled, "x")), "errorGeneric",
         "errorLoadFailed"},
        {"storage object-not-found", err(storage::StorageException(storage::codes::kObjectNotFound, "x")),
         "navNotAvailable", "navNotAvailable"},
        {"storage unauthorized (no row)", err(storage::StorageException(storage::codes::kUnauthorized, "x")),
         "errorGeneric", "errorLoadFailed"},
        {"functions unavailable", err(functions::FunctionsException(functions::codes::kUnavailable, "x", 503)),
         "errorOffline", "errorOffline"},
        {"functions permission-denied",
         err(functions::FunctionsException(functions::codes::kPermissionDenied, "x", 403)), "errorPermission",
         "errorPermission"},
        {"connection failed", err(NetworkError(QStringLiteral("connection refused"))), "errorOffline",
         "errorOffline"},
        {"time-out", err(TimeoutError(std::chrono::seconds(20))), "errorOffline", "errorOffline"},
        {"socket error", err(std::system_error(std::make_error_code(std::errc::connection_reset))), "errorOffline",
         "errorOffline"},
        {"socket time-out", err(std::system_error(std::make_error_code(std::errc::timed_out))), "errorOffline",
         "errorOffline"},
        {"other system error", err(std::system_error(std::make_error_code(std::errc::permission_denied))),
         "errorGeneric", "errorLoadFailed"},
        {"any other exception", err(std::runtime_error("bad")), "errorGeneric", "errorLoadFailed"},
        {"not an exception", err(42), "errorGeneric", "errorLoadFailed"},
        {"no error", std::exception_ptr(), "errorGeneric", "errorLoadFailed"},
    };
    for (const auto& row : table) {
        // Names the row in a failure; the checks are EXPECTs, so the rows after a failed one still
        // run.
        SCOPED_TRACE(row.name);
        // The row's own sentence has letters outside ASCII, so the bytes are read as UTF-8.
        EXPECT_EQ(userErrorText(strings, row.error), QString::fromUtf8(row.afterAction));
        EXPECT_EQ(friendlyErrorMessage(strings, row.error), QString::fromUtf8(row.onLoad));
    }
}
