#pragma once

#include "platform/firestore/Value.h"

#include <QByteArray>

namespace vrex::firestore::embedded {

// The stored form of a document's fields: a compact binary encoding that keeps every value's exact
// type (integers stay integers, doubles keep every bit, texts their code points, timestamps their
// nanoseconds) and the order of map fields. Date-times are stored as timestamps; FieldValue
// instructions are never stored (encoding one throws "internal").
QByteArray encodeDocument(const ValueMap& fields);
// Throws FirestoreException "data-loss" for bytes that are not a stored document.
ValueMap decodeDocument(const QByteArray& bytes);

}  // namespace vrex::firestore::embedded
