#pragma once

#include "platform/backend/rules/IndexDefinition.h"
#include "platform/firestore/QueryDefinition.h"

namespace vrex::firestore::embedded {

// The index a query would be served by: its collection id and scope, its equality fields (== and
// in), its array-contains field, and its full order up to the document id.
backend::rules::IndexDefinition indexNeededBy(const QueryDefinition& query);

// The declared index that serves the query exactly as indexNeededBy describes it (equality fields
// in any order), or none.
const backend::rules::IndexDefinition* servingIndex(const QueryDefinition& query, const backend::rules::IndexList& indexes);

// Whether the query must be served by a declared index: it reads a collection group or a
// top-level collection, narrowed by filters or cut by a limit, and is more than a look-up by
// document id (which the table's own key serves). Queries of nested collections read one
// parent's documents and need none.
bool queryNeedsIndex(const QueryDefinition& query);

// A readable form of the query for messages: "collection group routes where creatorId == "u1"
// order by createdAt desc limit 50".
QString describeQuery(const QueryDefinition& query);

}  // namespace vrex::firestore::embedded
