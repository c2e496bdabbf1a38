#pragma once

#include "platform/firestore/FieldPath.h"

#include <QString>

#include <optional>
#include <vector>

namespace vrex::backend::rules {

// Whether an index serves queries of one collection (any collection with the id, under any parent)
// or of the collection group of that id.
enum class IndexScope { Collection, CollectionGroup };

// A composite index the app's queries need: the documents of a collection id, narrowed by
// equality fields (== or in), optionally by one list field (array-contains or array-contains-any),
// in the order of the ordered fields (orderBy and range fields, as the query's full order has them,
// without the document id, which always ends an index). Directions are not part of it: an index
// is read in either direction.
struct IndexDefinition {
    QString collectionId;
    IndexScope scope = IndexScope::Collection;
    std::vector<firestore::FieldPath> equalities;
    std::optional<firestore::FieldPath> arrayContains;
    std::vector<firestore::FieldPath> orderBy;

    // A readable form for messages, e.g. "routes (collection group): creatorId ==, order by createdAt".
    QString describe() const;

    friend bool operator==(const IndexDefinition&, const IndexDefinition&) = default;
};

using IndexList = std::vector<IndexDefinition>;

}  // namespace vrex::backend::rules
