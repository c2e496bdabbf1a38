/*
 * Defines the failure the store's operations report: a short code for the program to branch on and
 * a message for people, joined into one text for what().
 */
#pragma once

#include <QString>

#include <exception>
#include <string>

namespace vrex::storage {

// The codes a storage failure carries, the hosted service's own.
namespace codes {
// These are plain Latin-1 character arrays; code that throws wraps them with QString::fromLatin1.
inline constexpr char kObjectNotFound[] = "object-not-found";
inline constexpr char kUnauthorized[] = "unauthorized";
inline constexpr char kCanceled[] = "canceled";
inline constexpr char kQuotaExceeded[] = "quota-exceeded";
inline constexpr char kInvalidArgument[] = "invalid-argument";
inline constexpr char kInvalidUrl[] = "invalid-url";
inline constexpr char kDownloadSizeExceeded[] = "download-size-exceeded";
inline constexpr char kRetryLimitExceeded[] = "retry-limit-exceeded";
inline constexpr char kUnknown[] = "unknown";
}  // namespace codes

class StorageException : public std::exception {
public:
    StorageException(QString code, QString message);

    const QString& code() const { return code_; }
    const QString& message() const { return message_; }
    // "[storage/<code>] <message>".
    const char* what() const noexcept override { return text_.c_str(); }

private:
    QString code_;
    QString message_;
    // Built from code_ and message_ after the parameters were moved into them. Members are
    // initialized in declaration order, so this one must stay below both.
    std::string text_;
};

}  // namespace vrex::storage
