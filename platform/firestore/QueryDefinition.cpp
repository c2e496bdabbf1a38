/*
 * Answers questions about a query's definition that do not need an engine: its complete ordering,
 * which documents lie in its scope and which simple constraints it carries. The ordering matters
 * most, since cursors made from a snapshot take one value for each of its entries.
 */
#include "platform/firestore/QueryDefinition.h"

#include "platform/firestore/ResourcePath.h"

#include <algorithm>

namespace vrex::firestore {

QString operatorName(FilterOperator op)
{
    switch (op) {
    case FilterOperator::Equal:
        return QStringLiteral("==");
    case FilterOperator::NotEqual:
        return QStringLiteral("!=");
    case FilterOperator::LessThan:
        return QStringLiteral("<");
    case FilterOperator::LessThanOrEqual:
        return QStringLiteral("<=");
    case FilterOperator::GreaterThan:
        return QStringLiteral(">");
    case FilterOperator::GreaterThanOrEqual:
        return QStringLiteral(">=");
    case FilterOperator::ArrayContains:
        return QStringLiteral("array-contains");
    case FilterOperator::ArrayContainsAny:
        return QStringLiteral("array-contains-any");
    case FilterOperator::In:
        return QStringLiteral("in");
    case FilterOperator::NotIn:
        return QStringLiteral("not-in");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new operator lacks a text.
    return {};
}

bool isInequality(FilterOperator op)
{
    // "!=" and "not-in" count as inequalities too, so fullOrder() adds their fields to the
    // ordering as it does for "<".
    switch (op) {
    case FilterOperator::NotEqual:
    case FilterOperator::LessThan:
    case FilterOperator::LessThanOrEqual:
    case FilterOperator::GreaterThan:
    case FilterOperator::GreaterThanOrEqual:
    case FilterOperator::NotIn:
        return true;
    default:
        return false;
    }
}

std::vector<OrderBy> QueryDefinition::fullOrder() const
{
    std::vector<OrderBy> order = orderBy;
    // Taken before anything is added, so the added orderings follow the caller's last direction,
    // or ascend when there is none. With orderBy "c" descending and filters b > 1 and a != 2, the
    // result is c, a, b and the document id, all descending.
    const bool lastDescending = order.empty() ? false : order.back().descending;
    auto ordered = [&order](const FieldPath& field) {
        return std::any_of(order.begin(), order.end(), [&](const OrderBy& o) { return o.field == field; });
    };
    std::vector<FieldPath> inequalityFields;
    for (const Filter& filter : filters) {
        // Skips fields that are already ordered, and the document id, which is added last. The
        // search below keeps a field with two bounds, such as a > 1 and a < 9, from being added
        // twice.
        if (!isInequality(filter.op) || filter.field.isDocumentId() || ordered(filter.field)) continue;
        if (std::find(inequalityFields.begin(), inequalityFields.end(), filter.field) == inequalityFields.end())
            inequalityFields.push_back(filter.field);
    }
    std::sort(inequalityFields.begin(), inequalityFields.end(),
              [](const FieldPath& a, const FieldPath& b) { return a.toString() < b.toString(); });
    for (const FieldPath& field : inequalityFields) order.push_back({field, lastDescending});
    // The id makes the ordering total: documents with equal fields still have a fixed place. It is
    // not repeated if the caller ordered by it.
    if (!ordered(FieldPath::documentId())) order.push_back({FieldPath::documentId(), lastDescending});
    return order;
}

bool QueryDefinition::coversPath(const QString& documentPath) const
{
    const QString parent = resource_path::parentOf(documentPath);
    // A group matches on the id of the directly enclosing collection: "users/u1/posts/p1" belongs
    // to group "posts". A collection query needs the whole parent path to be equal, so documents
    // in nested collections are outside it.
    if (isCollectionGroup()) return resource_path::lastSegment(parent) == collectionGroup;
    return parent == collectionPath;
}

std::vector<std::pair<FieldPath, Value>> QueryDefinition::equalities() const
{
    std::vector<std::pair<FieldPath, Value>> result;
    for (const Filter& filter : filters) {
        // Only "==" counts; an "in" filter is left out even when its list has one element.
        if (filter.op == FilterOperator::Equal) result.emplace_back(filter.field, filter.value);
    }
    return result;
}

std::vector<std::pair<FieldPath, Value>> QueryDefinition::arrayContains() const
{
    std::vector<std::pair<FieldPath, Value>> result;
    for (const Filter& filter : filters) {
        // "array-contains-any" is left out, as it does not say which of its values the list holds.
        if (filter.op == FilterOperator::ArrayContains) result.emplace_back(filter.field, filter.value);
    }
    return result;
}

}  // namespace vrex::firestore
