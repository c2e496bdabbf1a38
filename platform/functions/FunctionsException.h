#pragma once

#include <QJsonValue>
#include <QString>

#include <exception>
#include <string>

namespace vrex::functions {

// The codes a function call fails with, the hosted service's own.
namespace codes {
inline constexpr char kDeadlineExceeded[] = "deadline-exceeded";
inline constexpr char kUnavailable[] = "unavailable";
inline constexpr char kInternal[] = "internal";
inline constexpr char kInvalidArgument[] = "invalid-argument";
inline constexpr char kUnauthenticated[] = "unauthenticated";
inline constexpr char kPermissionDenied[] = "permission-denied";
inline constexpr char kNotFound[] = "not-found";
inline constexpr char kAborted[] = "aborted";
inline constexpr char kResourceExhausted[] = "resource-exhausted";
inline constexpr char kCancelled[] = "cancelled";
inline constexpr char kUnimplemented[] = "unimplemented";
inline constexpr char kUnknown[] = "unknown";
}  // namespace codes

class FunctionsException : public std::exception {
public:
    FunctionsException(QString code, QString message, int httpStatus = 0, QJsonValue details = {});

    const QString& code() const { return code_; }
    const QString& message() const { return message_; }
    int httpStatus() const { return httpStatus_; }  // 0 when no answer came
    const QJsonValue& details() const { return details_; }
    // "[functions/<code>] <message>".
    const char* what() const noexcept override { return text_.c_str(); }

private:
    QString code_;
    QString message_;
    int httpStatus_;
    QJsonValue details_;
    std::string text_;
};

// The code of an HTTP status, as the hosted service maps them ("unknown" for the others).
QString codeForHttpStatus(int status);

}  // namespace vrex::functions
