#pragma once

#include "platform/backend/rules/IndexDefinition.h"
#include "platform/firestore/FieldPath.h"
#include "platform/firestore/QueryDefinition.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace vrex::firestore::embedded {

// The SQL the statements are written in: the embedded store's SQLite, or the shared backend's
// PostgreSQL. Both read the same tables (documents, document_elements) and the same projection;
// they differ in placeholders, in how a projected field is read and compared byte by byte, and
// in a few spellings.
enum class SqlDialect { sqlite, postgres };

// A bound parameter: a text (keys, names, paths) or an integer (limits).
using SqlParameter = std::variant<QByteArray, std::int64_t>;

// One SQL statement over the documents table and its parameters: no value of a query is ever part
// of the statement's text.
struct SqlQuery {
    QByteArray sql;
    std::vector<SqlParameter> parameters;
    // True: the statement answers the query itself (filters, order, cursors, limit). False: it
    // returns candidates, every document that can match, unordered and uncut, and QueryMatcher
    // decides over them.
    bool exact = true;
    // limitToLast: the rows come in reverse query order.
    bool reversed = false;
};

// The list fields whose elements have rows in document_elements, by collection id and projection
// name: array-contains finds documents through those rows. The embedded store keeps them for the
// fields a declared index holds; array-contains on any other field narrows the documents to those
// whose field is a list, and QueryMatcher decides. Null: every list field has them.
using ElementFields = QSet<std::pair<QString, QString>>;

// The selected columns, in the order DocumentStore reads them. Not the encoded fields: most rows
// a query finds are decoded already, and the store reads the fields of the others alone.
inline constexpr const char* kDocumentColumns =
    "path, create_seconds, create_nanos, update_seconds, update_nanos, version";

// The documents of the query, in its order, after cursors and the limit (widened by widenLimitBy).
// With a serving index, the statement reads through it.
SqlQuery compileQuery(const QueryDefinition& query, const backend::rules::IndexDefinition* index, std::int64_t widenLimitBy = 0,
                      SqlDialect dialect = SqlDialect::sqlite, const ElementFields* elements = nullptr);
// The candidates of the query only (the answer is QueryMatcher's): the query's filters as far as
// they are exact, without order, cursors or limit.
SqlQuery compileCandidates(const QueryDefinition& query, const backend::rules::IndexDefinition* index,
                           SqlDialect dialect = SqlDialect::sqlite, const ElementFields* elements = nullptr);
// The number of the query's documents (a single count column), exact or over candidates as above.
SqlQuery compileCount(const QueryDefinition& query, const backend::rules::IndexDefinition* index,
                      SqlDialect dialect = SqlDialect::sqlite, const ElementFields* elements = nullptr);

// Every document of a nested collection (SQLite): read along the documents' own key, as their
// paths share the collection's prefix, instead of through the collection's index and a look-up a
// row. The documents of collections under them lie in the same range and are left out by their
// collection; they are one parent document's subtree, so the range stays that parent's.
SqlQuery compileNestedCollectionScan(const QString& collectionPath);

// The SQL expression of a field's key: the document's name key for documentId(), else the field's
// entry in the projection (compared byte by byte in either dialect).
QByteArray fieldKeyExpression(const FieldPath& field, SqlDialect dialect = SqlDialect::sqlite);

// The index's name and its CREATE statement (an expression index over the projection, partial
// on the collection id). Indexes served by the list elements' table alone create nothing: empty.
QByteArray sqlIndexName(const backend::rules::IndexDefinition& index);
QByteArray sqlCreateIndex(const backend::rules::IndexDefinition& index, SqlDialect dialect = SqlDialect::sqlite);

}  // namespace vrex::firestore::embedded
