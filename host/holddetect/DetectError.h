#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace vrex::host {

// A detect call the host refuses before or after running the model (wrong input size, missing
// network file, missing output). Its description is what the app receives as the error message.
class DetectError : public std::exception {
public:
    explicit DetectError(QString description);

    const QString& description() const { return description_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString description_;
    QByteArray utf8_;
};

}  // namespace vrex::host
