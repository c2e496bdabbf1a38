#pragma once

#include "platform/firestore/FieldPath.h"
#include "platform/firestore/Value.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex::firestore {

enum class FilterOperator {
    Equal,               // ==
    NotEqual,            // !=  (the field must exist and not be null)
    LessThan,            // <
    LessThanOrEqual,     // <=
    GreaterThan,         // >
    GreaterThanOrEqual,  // >=
    ArrayContains,       // the field is a list holding the value
    ArrayContainsAny,    // the field is a list holding any of the values
    In,                  // the field equals one of the values
    NotIn,               // the field exists, is not null and equals none of the values
};

QString operatorName(FilterOperator op);

struct Filter {
    FieldPath field;
    FilterOperator op = FilterOperator::Equal;
    Value value;  // a list for ArrayContainsAny, In and NotIn; references for the document id
};

struct OrderBy {
    FieldPath field;
    bool descending = false;
    friend bool operator==(const OrderBy&, const OrderBy&) = default;
};

// A cursor: values for the first orderings of the query's full ordering.
struct Bound {
    ValueList values;
    bool inclusive = true;  // startAt / endAt; false for startAfter / endBefore
};

// What a query asks for, independent of any engine. Built and checked by Query.
struct QueryDefinition {
    QString collectionPath;   // the collection, for a collection query
    QString collectionGroup;  // the collection id, for a collection-group query
    std::vector<Filter> filters;
    std::vector<OrderBy> orderBy;  // as the caller gave them
    std::optional<std::int64_t> limit;
    bool limitToLast = false;
    std::optional<Bound> startAt;
    std::optional<Bound> endAt;

    bool isCollectionGroup() const { return !collectionGroup.isEmpty(); }
    // The complete ordering: the given orderings, then fields of inequality filters not yet ordered
    // (by name, in the last given direction), then the document id (in the last given direction).
    std::vector<OrderBy> fullOrder() const;
    // Whether a document at this path belongs to the query's collection or group.
    bool coversPath(const QString& documentPath) const;
    // The equality constraints (field == value), for access rules that look at a query.
    std::vector<std::pair<FieldPath, Value>> equalities() const;
    // The array-contains constraints (list field holds value), for the same rules.
    std::vector<std::pair<FieldPath, Value>> arrayContains() const;
};

bool isInequality(FilterOperator op);

}  // namespace vrex::firestore
