/*
 * Reduces a query to the index it calls for and looks that index up among the declared ones.
 * indexNeededBy does the reduction, and both servingIndex and queryNeedsIndex start from its
 * result, so the two agree on what a query requires. describeQuery stands apart and only renders
 * text. Nothing here keeps state, but servingIndex returns a pointer into the caller's list, valid
 * only while that list is.
 */
#include "platform/firestore/embedded/IndexSelection.h"

#include "platform/firestore/ResourcePath.h"

#include <algorithm>

namespace vrex::firestore::embedded {

using backend::rules::IndexDefinition;
using backend::rules::IndexScope;

namespace {

// Both parameters are copies, so sorting leaves the callers' field orders alone. Repeats count:
// {a, a, b} differs from {a, b}.
bool sameFieldSet(std::vector<FieldPath> a, std::vector<FieldPath> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

}  // namespace

IndexDefinition indexNeededBy(const QueryDefinition& query)
{
    IndexDefinition index;
    index.scope = query.isCollectionGroup() ? IndexScope::CollectionGroup : IndexScope::Collection;
    index.collectionId = query.isCollectionGroup() ? query.collectionGroup : resource_path::lastSegment(query.collectionPath);
    for (const Filter& filter : query.filters) {
        if (filter.field.isDocumentId()) continue;
        if (filter.op == FilterOperator::Equal || filter.op == FilterOperator::In) {
            // Two filters on one field add it once; a repeat would make sameFieldSet reject a
            // matching index.
            if (std::find(index.equalities.begin(), index.equalities.end(), filter.field) == index.equalities.end())
                index.equalities.push_back(filter.field);
        } else if ((filter.op == FilterOperator::ArrayContains || filter.op == FilterOperator::ArrayContainsAny) &&
                   !index.arrayContains) {
            // Other operators record nothing in this loop; their fields can enter the index only
            // through fullOrder() below.
            index.arrayContains = filter.field;
        }
    }
    for (const OrderBy& order : query.fullOrder()) {
        if (order.field.isDocumentId()) break;
        // The direction is not kept, so ascending and descending queries ask for the same index.
        index.orderBy.push_back(order.field);
    }
    return index;
}

const IndexDefinition* servingIndex(const QueryDefinition& query, const backend::rules::IndexList& indexes)
{
    const IndexDefinition needed = indexNeededBy(query);
    for (const IndexDefinition& index : indexes) {
        if (index.collectionId == needed.collectionId && index.scope == needed.scope &&
            index.arrayContains == needed.arrayContains && index.orderBy == needed.orderBy &&
            sameFieldSet(index.equalities, needed.equalities))
            return &index;
    }
    return nullptr;
}

bool queryNeedsIndex(const QueryDefinition& query)
{
    // A slash marks a nested collection: "routes" is wide, "routes/r1/stops" is not.
    const bool wide = query.isCollectionGroup() || !query.collectionPath.contains(QLatin1Char('/'));
    // An order alone, without filter or limit, does not call for an index.
    if (!wide || (query.filters.empty() && !query.limit)) return false;
    const IndexDefinition needed = indexNeededBy(query);
    return !needed.equalities.empty() || needed.arrayContains || !needed.orderBy.empty();
}

QString describeQuery(const QueryDefinition& query)
{
    QString text = query.isCollectionGroup() ? QStringLiteral("collection group ") + query.collectionGroup
                                             : QStringLiteral("collection ") + query.collectionPath;
    QStringList filters;
    for (const Filter& filter : query.filters)
        filters << QStringLiteral("%1 %2 %3").arg(filter.field.toString(), operatorName(filter.op), describe(filter.value));
    if (!filters.isEmpty()) text += QStringLiteral(" where ") + filters.join(QStringLiteral(" and "));
    QStringList order;
    for (const OrderBy& o : query.orderBy) order << o.field.toString() + (o.descending ? QStringLiteral(" desc") : QString());
    if (!order.isEmpty()) text += QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
    if (query.limit) text += (query.limitToLast ? QStringLiteral(" limit to last ") : QStringLiteral(" limit ")) + QString::number(*query.limit);
    return text;
}

}  // namespace vrex::firestore::embedded
