#pragma once

#include "platform/firestore/Value.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace vrex::firestore::embedded {

// What SQL sees of a document, kept beside its encoded value and written in the same statement:
// - fields: a JSON object from each field's projection name to its value key (ProjectionKey.h),
//   for every field and, inside maps, every nested field by its dotted path; a missing field has
//   no entry, so SQL tells it apart from null;
// - elements: the keys of the distinct elements of every list field that are not themselves
//   lists or maps (array-contains finds documents through them).
struct DocumentProjection {
    QByteArray fields;
    std::vector<std::pair<QString, QByteArray>> elements;  // (projection name, element key)
};

DocumentProjection projectDocument(const ValueMap& data);

// Bumped whenever the projection's form changes: a store whose projection is of another version
// rebuilds it from the encoded values when it opens.
constexpr int kProjectionVersion = 1;

}  // namespace vrex::firestore::embedded
