/*
 * Builds the what() text once from the stored members, not the moved-from parameters, which relies
 * on text_ being declared after code_ and message_.
 */
#include "platform/auth/AuthException.h"

namespace vrex::auth {

AuthException::AuthException(QString code, QString message, std::optional<QString> email,
                             std::optional<AuthCredential> credential)
    : code_(std::move(code)),
      message_(std::move(message)),
      email_(std::move(email)),
      credential_(std::move(credential)),
      text_(QString(QStringLiteral("[auth/") + code_ + QStringLiteral("] ") + message_).toStdString())
{
}

}  // namespace vrex::auth
