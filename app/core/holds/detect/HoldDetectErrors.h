#pragma once

#include <QString>

#include <stdexcept>

namespace vrex {

// Every way one photo's detection fails. Callers treat them alike (the scan failed); the kinds
// exist for tests and for messages in logs of the developer's own making.
class HoldDetectError : public std::runtime_error {
public:
    explicit HoldDetectError(const QString& message);
};

// The host answered the detect call with a channel error (whatever its code).
class HoldDetectChannelError : public HoldDetectError {
public:
    HoldDetectChannelError(QString code, QString message);
    const QString& code() const { return code_; }
    const QString& message() const { return message_; }

private:
    QString code_;
    QString message_;
};

// Nobody handles "com.vrex.sk/holddetect" on the host side (or the channel is not attached).
class HoldDetectChannelMissing : public HoldDetectError {
public:
    HoldDetectChannelMissing();
};

// The host answered with nothing: "no answer from the network".
class HoldDetectNoAnswer : public HoldDetectError {
public:
    HoldDetectNoAnswer();
};

// The host's answer is not the map of four number lists detection reads, or its lists are shorter
// than the number of scores implies.
class HoldDetectReplyError : public HoldDetectError {
public:
    explicit HoldDetectReplyError(const QString& what);
};

// The photo could not be loaded, or not redrawn at the detector's input size.
class HoldDetectImageError : public HoldDetectError {
public:
    explicit HoldDetectImageError(const QString& what);
};

}  // namespace vrex
