#pragma once

#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Value.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace vrex::firestore::embedded {

// A document as a query sees it.
struct QueryCandidate {
    QString path;
    const ValueMap* data = nullptr;
};

// Evaluates one query exactly as the service defines it, over documents handed to it:
// - a filter on a missing field never matches; '!=' and 'not-in' also skip null, and 'not-in' with
//   null among its values matches nothing; range filters match only values of the operand's type;
// - values compare by compareValues (numbers by value, so 1 == 1.0), also inside lists;
// - documents lacking a field the query orders by (explicitly or through an inequality filter) are
//   left out;
// - the order is the query's full order, ending with the document path;
// - cursors compare the document's order values with the cursor's, in order and direction;
// - limit keeps the first documents, limitToLast the last ones (still in query order).
class QueryMatcher {
public:
    explicit QueryMatcher(const QueryDefinition& query);

    // Collection, filters, ordered fields present and cursors.
    bool matches(const QueryCandidate& document) const;
    // Negative, zero or positive as a sorts before, with or after b.
    int compare(const QueryCandidate& a, const QueryCandidate& b) const;
    // The matching documents, in order, after the limit: indexes into documents.
    std::vector<std::size_t> select(const std::vector<QueryCandidate>& documents) const;

    const std::vector<OrderBy>& order() const { return order_; }

private:
    bool matchesFilter(const Filter& filter, const QueryCandidate& document) const;
    bool withinBounds(const QueryCandidate& document) const;
    int compareToBound(const QueryCandidate& document, const Bound& bound) const;

    const QueryDefinition& query_;
    std::vector<OrderBy> order_;
};

}  // namespace vrex::firestore::embedded
