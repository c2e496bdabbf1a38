#pragma once

#include "platform/firestore/Value.h"

#include <QByteArray>

namespace vrex {

// The compact JSON of a document value, byte for byte the same on every machine: no white space,
// map keys in their stored order, integers in decimal, doubles in the shortest form that reads back
// the same (with ".0" when whole, so 1 and 1.0 differ), texts in UTF-8 with quotes, backslashes and
// control characters escaped. Values JSON cannot hold (non-finite numbers, timestamps, bytes, write
// instructions) are written as null.
QByteArray compactJson(const firestore::Value& value);
QByteArray compactJson(const firestore::ValueMap& map);

}  // namespace vrex
