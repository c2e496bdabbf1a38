#pragma once

#include "platform/firestore/Value.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <utility>
#include <vector>

namespace vrex::firestore::embedded {

// What SQL sees of a document, kept beside its encoded value and written in the same statement:
// - fields: a JSON object from each field's projection name to its value key (ProjectionKey.h),
//   for every field and, inside maps, every nested field by its dotted path; a missing field has
//   no entry, so SQL tells it apart from null;
// - elements: the keys of the distinct elements of a list field that are not themselves lists or
//   maps (array-contains finds documents through them), for the fields asked for.
struct DocumentProjection {
    QByteArray fields;
    std::vector<std::pair<QString, QByteArray>> elements;  // (projection name, element key)
};

// The elements of the fields named in `elementFields` (projection names), or of every list field
// when it is null.
DocumentProjection projectDocument(const ValueMap& data, const QSet<QString>* elementFields = nullptr);

// Bumped whenever the projection's form changes: a store whose projection is of another version
// rebuilds it from the encoded values when it opens. Version 1 kept element rows of every list
// field; since 2 the embedded store keeps them for the fields its indexes name (its file lists
// them), and opens a file of version 1 without a rebuild.
constexpr int kProjectionVersion = 2;

}  // namespace vrex::firestore::embedded
