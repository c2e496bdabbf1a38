#pragma once

#include <QString>

#include <stdexcept>

namespace vrex {

// A failure whose message feature code has already written for the user, in the user's language
// ("This route no longer exists."); screens show it unchanged.
class UserFacingException : public std::runtime_error {
public:
    explicit UserFacingException(QString message)
        : std::runtime_error(message.toStdString()), message_(std::move(message))
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace vrex
