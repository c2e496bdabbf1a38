#include "platform/firestore/embedded/SqlQuery.h"

#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/embedded/ProjectionKey.h"

#include <QByteArrayList>
#include <QCryptographicHash>

#include <algorithm>

// What SQL answers and what it leaves to QueryMatcher. The projection keys (ProjectionKey.h)
// compare exactly as compareValues for every pair of values except two lists or two maps, which
// it keys by their type alone. So the statement is exact unless the query compares lists or maps
// with lists or maps:
// - a filter whose operand is a list or a map (==, !=, ranges, in and not-in holding one,
//   array-contains of one): SQL keeps the documents whose field has the operand's type (or, for
//   != and not-in, every document it cannot rule out) and the matcher decides;
// - a cursor holding a list or a map;
// - in, not-in and array-contains-any with more than kMaxSqlListValues values (one parameter each);
// - array-contains and array-contains-any on a field without element rows (ElementFields): SQL
//   keeps the documents whose field is a list;
// - order values that are lists or maps in the documents found (EmbeddedBackend checks the rows
//   and asks again for candidates).
// A query with any of these runs as candidates: its exact filters narrow the documents in SQL,
// and QueryMatcher filters, orders, applies cursors and the limit over them.

namespace vrex::firestore::embedded {

using backend::rules::IndexDefinition;
using backend::rules::IndexScope;

namespace {

constexpr std::size_t kMaxSqlListValues = 500;

// A text from the index declarations (never from a query) as an SQL literal.
QByteArray quotedLiteral(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    utf8.replace("'", "''");
    return "'" + utf8 + "'";
}

// The null key (the encoding's own constant).
constexpr const char* kNullKey = "'0'";

// A condition no row meets.
QByteArray noRows(SqlDialect dialect)
{
    return dialect == SqlDialect::postgres ? QByteArray("FALSE") : QByteArray("0");
}

class SqlCompiler {
public:
    SqlCompiler(const QueryDefinition& query, const IndexDefinition* index, SqlDialect dialect, const ElementFields* elements)
        : query_(query), index_(index), dialect_(dialect), elements_(elements), order_(query.fullOrder())
    {
        scope();
        for (const Filter& filter : query.filters) addFilter(filter);
        for (const OrderBy& order : order_) {
            if (!order.field.isDocumentId()) conditions_ << fieldKeyExpression(order.field, dialect_) + " IS NOT NULL";
        }
    }

    bool filtersExact() const { return exact_; }

    bool cursorsExact() const
    {
        for (const auto& bound : {query_.startAt, query_.endAt}) {
            if (!bound) continue;
            for (const Value& value : bound->values) {
                if (isRankOnlyKey(value)) return false;
            }
        }
        return true;
    }

    void addCursors()
    {
        if (query_.startAt) addCursor(*query_.startAt, true);
        if (query_.endAt) addCursor(*query_.endAt, false);
    }

    QByteArray from() const
    {
        QByteArray text = " FROM documents";
        // Reading through the declared index is certain, not left to the planner's estimates.
        if (index_ && !index_->arrayContains && dialect_ == SqlDialect::sqlite) text += " INDEXED BY " + sqlIndexName(*index_);
        return text + " WHERE " + conditions_.join(" AND ");
    }

    QByteArray orderAndLimit(std::int64_t widenLimitBy)
    {
        const bool reversed = query_.limit && query_.limitToLast;
        QByteArrayList terms;
        for (const OrderBy& order : order_)
            terms << fieldKeyExpression(order.field, dialect_) + ((order.descending != reversed) ? " DESC" : " ASC");
        QByteArray text = " ORDER BY " + terms.join(", ");
        if (query_.limit) text += " LIMIT " + bind(*query_.limit + widenLimitBy);
        return text;
    }

    QByteArray limitOnly()
    {
        return query_.limit ? " LIMIT " + bind(*query_.limit) : QByteArray();
    }

    std::vector<SqlParameter> takeParameters() { return std::move(parameters_); }

private:
    QByteArray bind(SqlParameter value)
    {
        parameters_.push_back(std::move(value));
        return (dialect_ == SqlDialect::postgres ? "$" : "?") + QByteArray::number(static_cast<qsizetype>(parameters_.size()));
    }

    QByteArray bindKey(const Value& value) { return bind(valueKey(value)); }

    QByteArray bindList(const std::vector<QByteArray>& keys)
    {
        QByteArrayList placeholders;
        for (const QByteArray& key : keys) placeholders << bind(key);
        return "(" + placeholders.join(", ") + ")";
    }

    void scope()
    {
        // The declared indexes are partial on the collection id: the planner must see it as a
        // literal, and that literal then names the group.
        if (index_) conditions_ << "collection_id = " + quotedLiteral(index_->collectionId);
        if (!query_.isCollectionGroup()) {
            conditions_ << "collection = " + bind(query_.collectionPath.toUtf8());
        } else if (!index_) {
            // "+": SQLite would match a bare parameter against every partial index's literal and
            // then compile the statement again whenever the parameter is bound.
            conditions_ << (dialect_ == SqlDialect::postgres ? "collection_id = " : "collection_id = +") +
                               bind(query_.collectionGroup.toUtf8());
        }
    }

    QString collectionId() const
    {
        return query_.isCollectionGroup() ? query_.collectionGroup : resource_path::lastSegment(query_.collectionPath);
    }

    bool elementsKept(const FieldPath& field) const
    {
        return !elements_ || elements_->contains({collectionId(), projectionName(field)});
    }

    // The documents whose field is a list: the candidates of array-contains on a field without
    // element rows (the matcher looks inside the lists).
    QByteArray isList(const QByteArray& expr)
    {
        exact_ = false;
        return expr + " = " + bind(rankFloor(ValueList{}));
    }

    // Documents whose list field holds one of the element keys.
    QByteArray elementsHold(const FieldPath& field, const std::vector<QByteArray>& keys)
    {
        QByteArray text = "path IN (SELECT path FROM document_elements WHERE collection_id = " +
                          bind(collectionId().toUtf8()) + " AND field = " + bind(projectionName(field).toUtf8());
        if (keys.size() == 1) {
            text += " AND element = " + bind(keys.front());
        } else {
            text += " AND element IN " + bindList(keys);
        }
        return text + ")";
    }

    // The operand's exact keys; whether it holds lists or maps (whose keys are their rank only).
    struct SplitList {
        std::vector<QByteArray> exactKeys;
        std::vector<QByteArray> rankKeys;
    };
    static SplitList split(const ValueList& values)
    {
        SplitList result;
        for (const Value& value : values) {
            auto& keys = isRankOnlyKey(value) ? result.rankKeys : result.exactKeys;
            keys.push_back(valueKey(value));
        }
        for (auto* keys : {&result.exactKeys, &result.rankKeys}) {
            std::sort(keys->begin(), keys->end());
            keys->erase(std::unique(keys->begin(), keys->end()), keys->end());
        }
        return result;
    }

    void addFilter(const Filter& filter)
    {
        const QByteArray expr = fieldKeyExpression(filter.field, dialect_);
        const Value& operand = filter.value;
        const bool rankOnly = isRankOnlyKey(operand);
        switch (filter.op) {
        case FilterOperator::Equal:
            conditions_ << expr + " = " + bindKey(operand);
            exact_ = exact_ && !rankOnly;
            return;
        case FilterOperator::NotEqual:
            conditions_ << expr + " <> " + kNullKey;
            if (rankOnly) {
                exact_ = false;
            } else {
                conditions_ << expr + " <> " + bindKey(operand);
            }
            return;
        case FilterOperator::LessThan:
        case FilterOperator::LessThanOrEqual:
        case FilterOperator::GreaterThan:
        case FilterOperator::GreaterThanOrEqual:
            addRange(expr, filter.op, operand);
            return;
        case FilterOperator::ArrayContains:
            if (filter.field.isDocumentId()) {
                conditions_ << noRows(dialect_);
            } else if (rankOnly || !elementsKept(filter.field)) {
                conditions_ << isList(expr);
            } else {
                conditions_ << elementsHold(filter.field, {valueKey(operand)});
            }
            return;
        case FilterOperator::ArrayContainsAny:
            addContainsAny(filter.field, expr, *operand.toList());
            return;
        case FilterOperator::In:
            addIn(expr, *operand.toList());
            return;
        case FilterOperator::NotIn:
            addNotIn(expr, *operand.toList());
            return;
        }
    }

    void addRange(const QByteArray& expr, FilterOperator op, const Value& operand)
    {
        // Only values of the operand's type match a range.
        if (isRankOnlyKey(operand)) {
            conditions_ << expr + " = " + bind(rankFloor(operand));
            exact_ = false;
            return;
        }
        const char* comparison = op == FilterOperator::LessThan           ? " < "
                                 : op == FilterOperator::LessThanOrEqual  ? " <= "
                                 : op == FilterOperator::GreaterThan      ? " > "
                                                                           : " >= ";
        const bool below = op == FilterOperator::LessThan || op == FilterOperator::LessThanOrEqual;
        if (below) {
            conditions_ << expr + " >= " + bind(rankFloor(operand)) << expr + comparison + bindKey(operand);
        } else {
            conditions_ << expr + comparison + bindKey(operand) << expr + " < " + bind(rankCeiling(operand));
        }
    }

    void addContainsAny(const FieldPath& field, const QByteArray& expr, const ValueList& values)
    {
        if (field.isDocumentId()) {
            conditions_ << noRows(dialect_);
            return;
        }
        if (values.size() > kMaxSqlListValues || !elementsKept(field)) {
            conditions_ << isList(expr);
            return;
        }
        const SplitList keys = split(values);
        QByteArrayList alternatives;
        if (!keys.exactKeys.empty()) alternatives << elementsHold(field, keys.exactKeys);
        if (!keys.rankKeys.empty()) alternatives << isList(expr);
        conditions_ << (alternatives.isEmpty() ? noRows(dialect_) : "(" + alternatives.join(" OR ") + ")");
    }

    void addIn(const QByteArray& expr, const ValueList& values)
    {
        if (values.size() > kMaxSqlListValues) {
            conditions_ << expr + " IS NOT NULL";
            exact_ = false;
            return;
        }
        const SplitList keys = split(values);
        std::vector<QByteArray> candidates = keys.exactKeys;
        if (!keys.rankKeys.empty()) {
            candidates.insert(candidates.end(), keys.rankKeys.begin(), keys.rankKeys.end());
            exact_ = false;
        }
        conditions_ << (candidates.empty() ? noRows(dialect_) : expr + " IN " + bindList(candidates));
    }

    void addNotIn(const QByteArray& expr, const ValueList& values)
    {
        if (std::any_of(values.begin(), values.end(), [](const Value& v) { return v.isNull(); })) {
            conditions_ << noRows(dialect_);
            return;
        }
        conditions_ << expr + " <> " + kNullKey;
        if (values.size() > kMaxSqlListValues) {
            exact_ = false;
            return;
        }
        const SplitList keys = split(values);
        if (!keys.exactKeys.empty()) conditions_ << expr + " NOT IN " + bindList(keys.exactKeys);
        if (!keys.rankKeys.empty()) exact_ = false;
    }

    // The documents at or past (start) or before or at (end) the cursor, in the query's order.
    void addCursor(const Bound& bound, bool start)
    {
        const std::size_t count = std::min(bound.values.size(), order_.size());
        if (count == 0) return;
        const auto beyond = [start](bool descending) { return (start != descending) ? QByteArray(" > ") : QByteArray(" < "); };
        const bool sameDirection = std::all_of(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(count),
                                               [&](const OrderBy& o) { return o.descending == order_.front().descending; });
        if (sameDirection) {
            QByteArrayList left;
            QByteArrayList right;
            for (std::size_t i = 0; i < count; ++i) {
                left << fieldKeyExpression(order_[i].field, dialect_);
                right << bindKey(bound.values[i]);
            }
            QByteArray comparison = beyond(order_.front().descending);
            if (bound.inclusive) comparison.insert(2, '=');
            if (count == 1) {
                conditions_ << left.front() + comparison + right.front();
            } else {
                conditions_ << "(" + left.join(", ") + ")" + comparison + "(" + right.join(", ") + ")";
            }
            return;
        }
        // Mixed directions: field by field, from the last.
        QByteArray nested;
        for (std::size_t i = count; i-- > 0;) {
            const QByteArray expr = fieldKeyExpression(order_[i].field, dialect_);
            const QByteArray key = bindKey(bound.values[i]);
            QByteArray here = expr + beyond(order_[i].descending) + key;
            if (i + 1 == count) {
                if (bound.inclusive) here += " OR " + expr + " = " + key;
            } else {
                here += " OR (" + expr + " = " + key + " AND " + nested + ")";
            }
            nested = "(" + here + ")";
        }
        conditions_ << nested;
    }

    const QueryDefinition& query_;
    const IndexDefinition* index_;
    SqlDialect dialect_;
    const ElementFields* elements_;
    std::vector<OrderBy> order_;
    QByteArrayList conditions_;
    std::vector<SqlParameter> parameters_;
    bool exact_ = true;
};

SqlQuery candidatesOf(SqlCompiler& compiler, const char* select)
{
    SqlQuery result;
    result.sql = QByteArray("SELECT ") + select + compiler.from();
    result.parameters = compiler.takeParameters();
    result.exact = false;
    return result;
}

}  // namespace

QByteArray fieldKeyExpression(const FieldPath& field, SqlDialect dialect)
{
    if (field.isDocumentId()) return "name_key";
    // PostgreSQL compares texts by the database's collation unless told otherwise; keys compare
    // byte by byte ("C"), as SQLite's BINARY does. The column name_key is declared so.
    if (dialect == SqlDialect::postgres) return "((fields ->> '" + projectionName(field).toUtf8() + "') COLLATE \"C\")";
    return "json_extract(fields, '$.\"" + projectionName(field).toUtf8() + "\"')";
}

SqlQuery compileQuery(const QueryDefinition& query, const IndexDefinition* index, std::int64_t widenLimitBy,
                      SqlDialect dialect, const ElementFields* elements)
{
    SqlCompiler compiler(query, index, dialect, elements);
    if (!compiler.filtersExact() || !compiler.cursorsExact()) return candidatesOf(compiler, kDocumentColumns);
    compiler.addCursors();
    SqlQuery result;
    result.sql = QByteArray("SELECT ") + kDocumentColumns + compiler.from();
    result.sql += compiler.orderAndLimit(widenLimitBy);
    result.parameters = compiler.takeParameters();
    result.reversed = query.limit && query.limitToLast;
    return result;
}

SqlQuery compileCandidates(const QueryDefinition& query, const IndexDefinition* index, SqlDialect dialect,
                           const ElementFields* elements)
{
    SqlCompiler compiler(query, index, dialect, elements);
    return candidatesOf(compiler, kDocumentColumns);
}

SqlQuery compileCount(const QueryDefinition& query, const IndexDefinition* index, SqlDialect dialect,
                      const ElementFields* elements)
{
    SqlCompiler compiler(query, index, dialect, elements);
    if (!compiler.filtersExact() || !compiler.cursorsExact()) return candidatesOf(compiler, kDocumentColumns);
    compiler.addCursors();
    SqlQuery result;
    QByteArray inner = "SELECT 1" + compiler.from();
    inner += compiler.limitOnly();
    result.sql = "SELECT count(*) FROM (" + inner + ") AS counted";
    result.parameters = compiler.takeParameters();
    return result;
}

SqlQuery compileNestedCollectionScan(const QString& collectionPath)
{
    SqlQuery result;
    // "+": the collection's index would win the planner's choice and cost a look-up a row.
    result.sql = QByteArray("SELECT ") + kDocumentColumns + " FROM documents WHERE path > ?1 AND path < ?2 AND +collection = ?3";
    const QByteArray prefix = collectionPath.toUtf8();
    // Between "<collection>/" and "<collection>0" ('0' follows '/') lies every path under it.
    result.parameters = {prefix + '/', prefix + '0', prefix};
    result.exact = false;
    return result;
}

QByteArray sqlIndexName(const IndexDefinition& index)
{
    QByteArray identity = index.collectionId.toUtf8() + (index.scope == IndexScope::CollectionGroup ? "|group|" : "|collection|");
    for (const FieldPath& field : index.equalities) identity += projectionName(field).toUtf8() + ",";
    identity += "|";
    if (index.arrayContains) identity += projectionName(*index.arrayContains).toUtf8();
    identity += "|";
    for (const FieldPath& field : index.orderBy) identity += projectionName(field).toUtf8() + ",";
    return "doc_index_" + QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex().left(16);
}

QByteArray sqlCreateIndex(const IndexDefinition& index, SqlDialect dialect)
{
    if (index.arrayContains) return {};
    QByteArrayList columns;
    if (index.scope == IndexScope::Collection) columns << "collection";
    for (const FieldPath& field : index.equalities) columns << fieldKeyExpression(field, dialect);
    for (const FieldPath& field : index.orderBy) columns << fieldKeyExpression(field, dialect);
    columns << "name_key";
    return "CREATE INDEX IF NOT EXISTS " + sqlIndexName(index) + " ON documents(" + columns.join(", ") +
           ") WHERE collection_id = " + quotedLiteral(index.collectionId);
}

}  // namespace vrex::firestore::embedded
