#pragma once

#include "platform/firestore/Value.h"

#include <QDateTime>

#include <optional>

namespace vrex {

// A date the competition records cannot go without: a timestamp as its local date and time, a
// text parsed as ISO 8601; a text that does not parse and any other value give the app clock's now.
QDateTime compRequiredDate(const firestore::Value& value);

// A date the records may lack: a timestamp as its local date and time, a text parsed as ISO 8601;
// a text that does not parse and any other value give none.
std::optional<QDateTime> compOptionalDate(const firestore::Value& value);

}  // namespace vrex
