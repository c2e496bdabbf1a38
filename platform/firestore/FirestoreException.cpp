/*
 * Maps error codes to their texts and back through one table, and builds the exception text from
 * code and message.
 */
#include "platform/firestore/FirestoreException.h"

#include <array>

namespace vrex::firestore {

namespace {

// Indexed by the numeric value of ErrorCode, so the order must match the enum: Aborted is 9 and so
// is "aborted", counting from 0. A new code needs its name at the same position.
constexpr std::array<const char*, 16> kNames{
    "cancelled",           "unknown",   "invalid-argument", "deadline-exceeded", "not-found",   "already-exists",
    "permission-denied",   "resource-exhausted", "failed-precondition", "aborted", "out-of-range", "unimplemented",
    "internal",            "unavailable", "data-loss",      "unauthenticated"};

}  // namespace

QString errorCodeName(ErrorCode code)
{
    return QString::fromLatin1(kNames[static_cast<std::size_t>(code)]);
}

ErrorCode errorCodeFromName(const QString& name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == QLatin1String(kNames[i])) return static_cast<ErrorCode>(i);
    }
    return ErrorCode::Unknown;
}

// Both texts are filled in by one arg() call, so a "%2" inside the message is not taken for a
// placeholder.
FirestoreException::FirestoreException(ErrorCode code, const QString& message)
    : std::runtime_error(QStringLiteral("[firestore/%1] %2").arg(errorCodeName(code), message).toStdString()),
      code_(code),
      message_(message)
{
}

void throwInvalidArgument(const QString& message)
{
    throw FirestoreException(ErrorCode::InvalidArgument, message);
}

}  // namespace vrex::firestore
