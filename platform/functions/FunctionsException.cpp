/*
 * Builds the exception for a failed function call and turns an HTTP status into one of its code
 * strings. The two are independent: the constructor keeps the code it is given and does not derive
 * it from httpStatus.
 */
#include "platform/functions/FunctionsException.h"

namespace vrex::functions {

// text_ is built from code_ and message_, since the parameters have been moved from by then; this
// relies on both being declared before text_ in the class.
FunctionsException::FunctionsException(QString code, QString message, int httpStatus, QJsonValue details)
    : code_(std::move(code)),
      message_(std::move(message)),
      httpStatus_(httpStatus),
      details_(std::move(details)),
      text_(QString(QStringLiteral("[functions/") + code_ + QStringLiteral("] ") + message_).toStdString())
{
}

// Matches exact numbers, with no fallback by class: 502 gives "unknown", not "internal".
QString codeForHttpStatus(int status)
{
    switch (status) {
    case 400:
        return QString::fromLatin1(codes::kInvalidArgument);
    case 401:
        return QString::fromLatin1(codes::kUnauthenticated);
    case 403:
        return QString::fromLatin1(codes::kPermissionDenied);
    case 404:
        return QString::fromLatin1(codes::kNotFound);
    case 409:
        return QString::fromLatin1(codes::kAborted);
    case 429:
        return QString::fromLatin1(codes::kResourceExhausted);
    case 499:
        return QString::fromLatin1(codes::kCancelled);
    case 500:
        return QString::fromLatin1(codes::kInternal);
    case 501:
        return QString::fromLatin1(codes::kUnimplemented);
    case 503:
        return QString::fromLatin1(codes::kUnavailable);
    case 504:
        return QString::fromLatin1(codes::kDeadlineExceeded);
    default:
        return QString::fromLatin1(codes::kUnknown);
    }
}

}  // namespace vrex::functions
