#pragma once

#include <QString>

#include <stdexcept>

namespace vrex {

// An expected failure of an update, in the user's words (the current catalogue). The website flag
// asks the update dialog to offer the download page as well.
class MacUpdateException : public std::runtime_error {
public:
    explicit MacUpdateException(QString message, bool website = false);

    const QString& message() const { return message_; }
    bool website() const { return website_; }

private:
    QString message_;
    bool website_;
};

}  // namespace vrex
