#pragma once

#include <QString>

#include <stdexcept>

namespace vrex {

// An operation met a state it cannot go on from (an unexpected answer, a lost session). Reports
// name it by its type, so it stays one type for all such cases.
class StateError : public std::runtime_error {
public:
    explicit StateError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

}  // namespace vrex
