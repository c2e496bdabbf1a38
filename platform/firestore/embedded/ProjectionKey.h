#pragma once

#include "platform/firestore/FieldPath.h"
#include "platform/firestore/Value.h"

#include <QByteArray>
#include <QString>

namespace vrex::firestore::embedded {

// Order-preserving keys of field values, so that SQLite compares stored fields as compareValues
// does: comparing two keys byte by byte (BINARY) gives compareValues' answer, and equal keys mean
// equal values (1 and 1.0, -0.0 and 0, NaN and NaN share a key).
//
// A key is the value's type rank as one digit, then its payload:
//   null "0"; booleans "1" + 0/1; numbers "2" + a class (NaN, -inf, negative, zero, positive, +inf)
//   and, for finite non-zero numbers, exponent and fraction in fixed-width hex, so integers and
//   doubles share one exact scale; timestamps "3" + seconds and nanoseconds in fixed-width hex;
//   texts "4" + UTF-8; bytes "5" + hex; references "6" + the path's segments in UTF-8, each
//   ended by a separator lower than any character; geo points "7" + both numbers.
// Lists and maps are keyed by their rank alone ("8", "9"): their keys order them among other
// types exactly, but two lists (or two maps) look equal, so a comparison between two of them is
// left to QueryMatcher.
// Bytes 0x00 and 0x01 of texts are escaped (as 0x01 0x02 and 0x01 0x03) so that no key holds a
// NUL byte and the reference separator (0x01 0x01) sorts below every character.
QByteArray valueKey(const Value& value);

// The key of the document's own name (a reference to its path), as orderBy(documentId()) sees it.
QByteArray documentNameKey(const QString& documentPath);

// Whether the value's key stands for its type only (lists and maps).
bool isRankOnlyKey(const Value& value);

// The key of the lowest value of a rank, and the first key past every value of it: the keys of a
// type lie in [rankFloor, rankCeiling).
QByteArray rankFloor(const Value& value);
QByteArray rankCeiling(const Value& value);

// The name under which a field appears in a document's projection: its dotted form when every
// segment is a plain identifier (letters, digits, '_'), else "~" and the hex of its quoted form.
// Names use only letters, digits, '_', '.' and '~', so they need no quoting in a JSON path or in SQL.
QString projectionName(const FieldPath& field);

}  // namespace vrex::firestore::embedded
