#pragma once

#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

// Tolerant readers of document field values: a wrong type, a missing field or an unparsable text
// gives the fallback or none, never an error. Every entity reader takes its fields through these,
// because documents written by older versions, other clients or by hand do not always match.
class FsParse {
public:
    using Value = firestore::Value;
    using ValueMap = firestore::ValueMap;

    // A text as it is; null gives none; any other value its textual form (42 → "42", 42.0 → "42.0").
    static std::optional<QString> stringOrNull(const Value& value);
    // stringOrNull trimmed; none when that is empty.
    static std::optional<QString> nonEmpty(const Value& value);
    // A text as it is (not trimmed); null gives the fallback; any other value its textual form.
    static QString string(const Value& value, const QString& fallback = {});

    // Integers as they are, finite doubles truncated toward zero, texts trimmed and parsed (sign and
    // decimal digits, or "0x" and hex digits, within 64 bits); everything else the fallback.
    static std::int64_t integer(const Value& value, std::int64_t fallback = 0);
    static std::optional<std::int64_t> intOrNull(const Value& value);

    // Finite numbers as doubles; texts trimmed, "," read as ".", parsed (also "NaN", "Infinity").
    static std::optional<double> doubleOrNull(const Value& value);

    // Booleans as they are; numbers true unless zero; texts true exactly when lower-cased "true".
    static bool boolean(const Value& value, bool fallback = false);

    // Timestamps as local date-times; date-times unchanged; ISO 8601 texts (UTC with "Z" or an
    // offset, local without); integers as milliseconds since the epoch, local. Qt keeps
    // milliseconds, so finer parts of a timestamp are dropped.
    static std::optional<QDateTime> dateOrNull(const Value& value);

    // The texts of a list: nulls and empty entries dropped, other values as their textual form.
    // A value that is not a list gives an empty list.
    static QStringList stringList(const Value& value);
    // Copies of the maps in a list, other elements skipped; not a list gives an empty list.
    static std::vector<ValueMap> mapList(const Value& value);
    static std::optional<ValueMap> mapOrNull(const Value& value);

    // string() of the value, capitalised as a name when it is not blank.
    static QString personName(const Value& value, const QString& fallback = {});
    static std::optional<QString> personNameOrNull(const Value& value);
    // stringList() with every non-blank entry capitalised as a name.
    static QStringList personNames(const Value& value);

    // The textual form of any value: integers in decimal, doubles in the shortest form that reads
    // back the same ("42.0", "1.5", "1e+21"), booleans "true"/"false".
    static QString textOf(const Value& value);
};

}  // namespace vrex
