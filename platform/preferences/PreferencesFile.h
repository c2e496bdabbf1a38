#pragma once

#include "platform/preferences/PreferenceValue.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace vrex::preferences::detail {

// The file format: {"version":1,"entries":[{"key":…,"type":…,"value":…}, …]}, entries in the order
// their keys were first written; integers and doubles are written as exact decimal text.
QByteArray encodeEntries(const std::vector<PreferenceEntry>& entries);
// None when the bytes are not a store file; entries of an unknown type or malformed value are skipped.
std::optional<std::vector<PreferenceEntry>> decodeEntries(const QByteArray& bytes);

}  // namespace vrex::preferences::detail
