#pragma once

#include <QString>

#include <stdexcept>

namespace vrex {

// A request that could not reach its server: no network, refused, reset, name not resolved.
// Services throw it (or a subclass) for failures of the connection itself, so screens can say
// "you're offline" instead of "something went wrong". A wait that ran out of time is
// vrex::TimeoutError (platform/async/Timeout.h).
class NetworkError : public std::runtime_error {
public:
    explicit NetworkError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

}  // namespace vrex
