/*
 * Evaluates a query in memory over candidate documents. select passes each candidate through
 * matches, which checks path, filters, order fields and bounds in turn, then sorts the survivors
 * and applies the limit last. The order is taken from fullOrder() once, at construction, and the
 * field check, the bounds and the sorting all use that same list. Candidates hold plain pointers
 * to document data, which must stay alive during a call.
 */
#include "platform/firestore/embedded/QueryMatcher.h"

#include <algorithm>

namespace vrex::firestore::embedded {

namespace {

// Equality follows compareValues rather than the stored type, so the integer 1 equals the double
// 1.0 in filters and list look-ups.
bool equal(const Value& a, const Value& b)
{
    return compareValues(a, b) == 0;
}

bool listContains(const ValueList& list, const Value& value)
{
    return std::any_of(list.begin(), list.end(), [&](const Value& element) { return equal(element, value); });
}

// The value a query sees for a field; the document path for documentId().
const Value* fieldOf(const QueryCandidate& document, const FieldPath& field, Value& pathHolder)
{
    // A path has no stored Value to point at, so one is built in the caller's pathHolder, which
    // must outlive the returned pointer. Comparing two documents takes two holders.
    if (field.isDocumentId()) {
        pathHolder = DocumentPathValue{document.path};
        return &pathHolder;
    }
    return lookupField(*document.data, field);
}

// Code-point order of UTF-16 units: surrogates (U+D800..U+DFFF) move above U+E000..U+FFFF.
int codePointUnit(char16_t unit)
{
    // The two ranges trade places without overlapping: surrogates land on 0xF800..0xFFFF and the
    // units from 0xE000 on 0xD800..0xF7FF. U+1F600 starts with 0xD83D, which becomes 0xF83D and
    // sorts above U+FF5E, which becomes 0xF75E.
    if (unit >= 0xD800 && unit <= 0xDFFF) return unit + 0x2000;
    if (unit >= 0xE000) return unit - 0x800;
    return unit;
}

// Document paths segment by segment in code-point order, as compareValues orders references,
// without allocating: this is the tiebreak of almost every sort.
int comparePaths(const QString& a, const QString& b)
{
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype na = a.size();
    const qsizetype nb = b.size();
    qsizetype i = 0;
    while (i < na && i < nb) {
        const char16_t ca = pa[i];
        const char16_t cb = pb[i];
        if (ca != cb) {
            // A segment that ends first sorts first ("a/b" before "a-b/..." and "ab").
            if (ca == u'/') return -1;
            if (cb == u'/') return 1;
            return codePointUnit(ca) < codePointUnit(cb) ? -1 : 1;
        }
        ++i;
    }
    if (na == nb) return 0;
    // One path is a prefix of the other, and the shorter comes first: "a" before "a/b".
    return na < nb ? -1 : 1;
}

}  // namespace

QueryMatcher::QueryMatcher(const QueryDefinition& query) : query_(query), order_(query.fullOrder()) {}

bool QueryMatcher::matchesFilter(const Filter& filter, const QueryCandidate& document) const
{
    Value pathHolder;
    const Value* value = fieldOf(document, filter.field, pathHolder);
    // A missing field fails every operator, NotEqual and NotIn included.
    if (!value) return false;
    const Value& operand = filter.value;
    switch (filter.op) {
    case FilterOperator::Equal:
        return equal(*value, operand);
    case FilterOperator::NotEqual:
        // A null field does not match whatever the operand is, so "!= null" keeps the documents
        // whose field is present and not null.
        return !value->isNull() && !equal(*value, operand);
    case FilterOperator::LessThan:
        // Range operators compare within one type only: a text never satisfies "< 5" or "> 5",
        // although compareValues would order the two.
        return typeOrder(*value) == typeOrder(operand) && compareValues(*value, operand) < 0;
    case FilterOperator::LessThanOrEqual:
        return typeOrder(*value) == typeOrder(operand) && compareValues(*value, operand) <= 0;
    case FilterOperator::GreaterThan:
        return typeOrder(*value) == typeOrder(operand) && compareValues(*value, operand) > 0;
    case FilterOperator::GreaterThanOrEqual:
        return typeOrder(*value) == typeOrder(operand) && compareValues(*value, operand) >= 0;
    case FilterOperator::ArrayContains: {
        const ValueList* list = value->toList();
        return list && listContains(*list, operand);
    }
    case FilterOperator::ArrayContainsAny: {
        const ValueList* list = value->toList();
        if (!list) return false;
        // The operand is dereferenced unchecked, so it must be a list here, as for In and NotIn
        // below.
        const ValueList& wanted = *operand.toList();
        return std::any_of(wanted.begin(), wanted.end(), [&](const Value& w) { return listContains(*list, w); });
    }
    case FilterOperator::In:
        return listContains(*operand.toList(), *value);
    case FilterOperator::NotIn: {
        const ValueList& excluded = *operand.toList();
        // A null among the excluded values makes the filter match no document.
        if (listContains(excluded, Value())) return false;
        return !value->isNull() && !listContains(excluded, *value);
    }
    }
    return false;
}

// Negative means the document comes before the bound in query order, positive after it. A bound
// may have fewer values than the order has fields; documents that agree on the given ones yield 0.
// Ordered by city, a start at "Rome" thus keeps all of Rome's documents if inclusive and skips
// them all if not.
int QueryMatcher::compareToBound(const QueryCandidate& document, const Bound& bound) const
{
    for (std::size_t i = 0; i < bound.values.size() && i < order_.size(); ++i) {
        Value pathHolder;
        const Value* value = fieldOf(document, order_[i].field, pathHolder);
        if (!value) return -1;
        int c = compareValues(*value, bound.values[i]);
        // Under a descending order with the bound at 50, a document with 70 compares as 1 and is
        // flipped to -1: it comes before the bound.
        if (order_[i].descending) c = -c;
        if (c != 0) return c;
    }
    return 0;
}

bool QueryMatcher::withinBounds(const QueryCandidate& document) const
{
    if (query_.startAt) {
        const int c = compareToBound(document, *query_.startAt);
        if (c < 0 || (c == 0 && !query_.startAt->inclusive)) return false;
    }
    if (query_.endAt) {
        const int c = compareToBound(document, *query_.endAt);
        if (c > 0 || (c == 0 && !query_.endAt->inclusive)) return false;
    }
    return true;
}

bool QueryMatcher::matches(const QueryCandidate& document) const
{
    // Null data stands for an absent document; returning here also protects the look-ups below,
    // which dereference it.
    if (!document.data || !query_.coversPath(document.path)) return false;
    for (const Filter& filter : query_.filters) {
        if (!matchesFilter(filter, document)) return false;
    }
    // A document lacking an order field is not part of the result. The sort in select relies on
    // this check when it dereferences its keys.
    for (const OrderBy& o : order_) {
        if (!o.field.isDocumentId() && !lookupField(*document.data, o.field)) return false;
    }
    return withinBounds(document);
}

int QueryMatcher::compare(const QueryCandidate& a, const QueryCandidate& b) const
{
    for (const OrderBy& o : order_) {
        if (o.field.isDocumentId()) {
            const int c = comparePaths(a.path, b.path);
            if (c != 0) return o.descending ? -c : c;
            continue;
        }
        Value holderA;
        Value holderB;
        const Value* va = fieldOf(a, o.field, holderA);
        const Value* vb = fieldOf(b, o.field, holderB);
        int c = 0;
        if (va && vb) {
            c = compareValues(*va, *vb);
        } else {
            // Unlike select's sort, this accepts documents that lack a field: the one without it
            // goes first, or last under a descending order, and two without it tie.
            c = va ? 1 : (vb ? -1 : 0);
        }
        if (o.descending) c = -c;
        if (c != 0) return c;
    }
    return 0;
}

std::vector<std::size_t> QueryMatcher::select(const std::vector<QueryCandidate>& documents) const
{
    // Each document's order values are looked up once, not in every comparison of the sort, and
    // kept side by side in one array (a row's own array would be an allocation a document).
    struct Row {
        std::size_t index;
        std::size_t firstKey;  // into keys: one per order field, null where it is the document id
    };
    const std::size_t width = order_.size();
    std::vector<const Value*> keys;
    std::vector<Row> rows;
    rows.reserve(documents.size());
    keys.reserve(documents.size() * width);
    for (std::size_t i = 0; i < documents.size(); ++i) {
        if (!matches(documents[i])) continue;
        // firstKey is the size of keys before this row's values are added. With two order fields
        // the kept rows start at 0, 2, 4 and so on, whatever their index among the documents.
        rows.push_back(Row{i, keys.size()});
        for (const OrderBy& o : order_) keys.push_back(o.field.isDocumentId() ? nullptr : lookupField(*documents[i].data, o.field));
    }
    // The key look-up relies on one slot per order field, so the id's slot is filled with null and
    // must not be dereferenced. Rows that tie throughout return false, as std::sort requires.
    std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        for (std::size_t k = 0; k < width; ++k) {
            const int c = order_[k].field.isDocumentId() ? comparePaths(documents[a.index].path, documents[b.index].path)
                                                         : compareValues(*keys[a.firstKey + k], *keys[b.firstKey + k]);
            if (c != 0) return order_[k].descending ? c > 0 : c < 0;
        }
        return false;
    });
    if (query_.limit && static_cast<std::int64_t>(rows.size()) > *query_.limit) {
        const auto keep = static_cast<std::size_t>(*query_.limit);
        // Rows are already in query order, so the last ones are kept by cutting the front: of a,
        // b, c, d with a limit of 2, c and d remain, still in that order.
        if (query_.limitToLast) {
            rows.erase(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(keep));
        } else {
            rows.resize(keep);
        }
    }
    std::vector<std::size_t> selected;
    selected.reserve(rows.size());
    for (const Row& row : rows) selected.push_back(row.index);
    return selected;
}

}  // namespace vrex::firestore::embedded
