#pragma once

#include <QString>

#include <stdexcept>

namespace vrex::firestore {

// The failure codes of the database, named as the hosted service names them.
enum class ErrorCode {
    Cancelled,           // "cancelled"
    Unknown,             // "unknown"
    InvalidArgument,     // "invalid-argument"
    DeadlineExceeded,    // "deadline-exceeded"
    NotFound,            // "not-found"
    AlreadyExists,       // "already-exists"
    PermissionDenied,    // "permission-denied"
    ResourceExhausted,   // "resource-exhausted"
    FailedPrecondition,  // "failed-precondition"
    Aborted,             // "aborted"
    OutOfRange,          // "out-of-range"
    Unimplemented,       // "unimplemented"
    Internal,            // "internal"
    Unavailable,         // "unavailable"
    DataLoss,            // "data-loss"
    Unauthenticated,     // "unauthenticated"
};

// The code's text, e.g. "permission-denied".
QString errorCodeName(ErrorCode code);
// The code of a text; Unknown for a text that names none.
ErrorCode errorCodeFromName(const QString& name);

// A failed database operation. what() reads "[firestore/<code>] <message>", so code that only sees
// the text (retry decisions, crash reports) still finds the code in it.
class FirestoreException : public std::runtime_error {
public:
    FirestoreException(ErrorCode code, const QString& message);

    ErrorCode code() const { return code_; }
    QString codeName() const { return errorCodeName(code_); }
    const QString& message() const { return message_; }

private:
    ErrorCode code_;
    QString message_;
};

// Throws an "invalid-argument" failure: a caller passed something the database never accepts.
[[noreturn]] void throwInvalidArgument(const QString& message);

}  // namespace vrex::firestore
