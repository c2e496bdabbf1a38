/*
 * Keeps route documents in one SQLite table and answers lookups and newest-first queries with
 * statements that are compiled at first use and then kept. Each use follows the same path: fetch
 * the statement by its SQL constant, bind, step, copy the columns out, reset. The first query on a
 * new connection therefore also pays for compiling its SQL. The table has to exist in the file
 * before a statement on it can be compiled, and fill is what creates it.
 */
#include "bench/firestore/RawRouteTable.h"

#include <sqlite3.h>

#include <stdexcept>

namespace vrex::bench {

namespace {

// The columns compared for equality come first in each index and createdAt last, so rows can be
// read already in time order. SQLite matches an expression index by its expression, so a query
// must spell json_extract just as it stands here. WAL mode stays with the file, while synchronous
// applies to this connection alone.
const char* const kRawSchema = R"sql(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=NORMAL;
CREATE TABLE IF NOT EXISTS docs (
    path TEXT PRIMARY KEY,
    collection TEXT NOT NULL,
    collection_id TEXT NOT NULL,
    json TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS docs_by_collection_created
    ON docs(collection, json_extract(json, '$.createdAt'));
CREATE INDEX IF NOT EXISTS docs_by_group_creator_created
    ON docs(collection_id, json_extract(json, '$.creatorId'), json_extract(json, '$.createdAt'));
CREATE INDEX IF NOT EXISTS docs_by_group_created
    ON docs(collection_id, json_extract(json, '$.createdAt'));
)sql";

// Fails on a path that is already stored, so filling the same file twice with one shape ends in an
// error.
const char* const kRawInsert = "INSERT INTO docs (path, collection, collection_id, json) VALUES (?1, ?2, ?3, ?4)";
// A row with the same path is removed and the new one stored in its place.
const char* const kRawReplace =
    "INSERT OR REPLACE INTO docs (path, collection, collection_id, json) VALUES (?1, ?2, ?3, ?4)";
const char* const kRawDocument = "SELECT json FROM docs WHERE path = ?1";
// Newest first, ties by path as the database orders them. A plain rowid table: with rows of about
// 1 KB, one without rowid reads a wall's 500 routes four to six times slower.
const char* const kRawNewestOfCollection =
    "SELECT path, json FROM docs WHERE collection = ?1 "
    "ORDER BY json_extract(json, '$.createdAt') DESC, path DESC";
// The collection_id is a path's last collection name, so this one value reaches the routes of all
// walls at once.
const char* const kRawNewestByCreator =
    "SELECT path, json FROM docs WHERE collection_id = 'routes' AND json_extract(json, '$.creatorId') = ?1 "
    "ORDER BY json_extract(json, '$.createdAt') DESC, path DESC LIMIT ?2";
const char* const kRawNewestRoutes =
    "SELECT path, json FROM docs WHERE collection_id = 'routes' "
    "ORDER BY json_extract(json, '$.createdAt') DESC, path DESC LIMIT ?1";

// Reads the connection's latest error, so call it before another SQLite call on that connection
// can replace the message.
[[noreturn]] void failRaw(sqlite3* db, const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once. Callers pass temporaries that are gone
// before sqlite3_step runs. Indexes count from 1.
void bindRawText(sqlite3_stmt* statement, int index, const QByteArray& text)
{
    sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

// A prepared statement kept for the connection's life, reset after each use.
class RawRouteTable::Statement {
public:
    // Keeps the pointer, not a copy of the text, so the SQL must outlive the statement.
    Statement(sqlite3* db, const char* sql) : sql_(sql)
    {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK)
            failRaw(db, sql);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    // A copy would finalize the same handle a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const char* sql() const { return sql_; }
    sqlite3_stmt* get() const { return statement_; }

private:
    const char* sql_;
    sqlite3_stmt* statement_ = nullptr;
};

RawRouteTable::RawRouteTable(const QString& file)
{
    if (sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        failRaw(db_, "open");
}

RawRouteTable::~RawRouteTable()
{
    // Members are destroyed after this body, so without the clear the statements would still be
    // open when the connection is closed.
    statements_.clear();
    sqlite3_close_v2(db_);
}

void RawRouteTable::fill(const CorpusShape& shape)
{
    // Runs before BEGIN because SQLite cannot switch to WAL inside a transaction.
    if (sqlite3_exec(db_, kRawSchema, nullptr, nullptr, nullptr) != SQLITE_OK) failRaw(db_, "schema");
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = statement(kRawInsert).get();
    forEachRoute(shape, [&](const CorpusDocument& route) {
        // For walls/w040/routes/abc the collection becomes walls/w040/routes and the collection_id
        // routes.
        const int lastSlash = static_cast<int>(route.path.lastIndexOf(QLatin1Char('/')));
        const QString collection = route.path.left(lastSlash);
        bindRawText(insert, 1, route.path.toUtf8());
        bindRawText(insert, 2, collection.toUtf8());
        bindRawText(insert, 3, collection.mid(collection.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
        bindRawText(insert, 4, documentJson(route.data));
        if (sqlite3_step(insert) != SQLITE_DONE) failRaw(db_, "insert");
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        sqlite3_reset(insert);
    });
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) failRaw(db_, "commit");
}

void RawRouteTable::writeBatch(const std::vector<CorpusDocument>& documents)
{
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* write = statement(kRawReplace).get();
    for (const CorpusDocument& route : documents) {
        const int lastSlash = static_cast<int>(route.path.lastIndexOf(QLatin1Char('/')));
        const QString collection = route.path.left(lastSlash);
        bindRawText(write, 1, route.path.toUtf8());
        bindRawText(write, 2, collection.toUtf8());
        bindRawText(write, 3, collection.mid(collection.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
        bindRawText(write, 4, documentJson(route.data));
        if (sqlite3_step(write) != SQLITE_DONE) failRaw(db_, "replace");
        sqlite3_reset(write);
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) failRaw(db_, "commit");
}

std::optional<QByteArray> RawRouteTable::document(const QString& path)
{
    sqlite3_stmt* query = statement(kRawDocument).get();
    bindRawText(query, 1, path.toUtf8());
    std::optional<QByteArray> json;
    // A path with no row leaves the optional empty. The bytes are copied before the reset, which
    // ends the life of SQLite's own buffer.
    if (sqlite3_step(query) == SQLITE_ROW)
        json = QByteArray(static_cast<const char*>(sqlite3_column_blob(query, 0)), sqlite3_column_bytes(query, 0));
    sqlite3_reset(query);
    return json;
}

RawRows RawRouteTable::newestOfCollection(const QString& collectionPath)
{
    Statement& query = statement(kRawNewestOfCollection);
    bindRawText(query.get(), 1, collectionPath.toUtf8());
    return rows(query);
}

RawRows RawRouteTable::newestByCreator(const QString& creatorId, int limit)
{
    Statement& query = statement(kRawNewestByCreator);
    bindRawText(query.get(), 1, creatorId.toUtf8());
    // SQLite reads a negative limit as no limit at all.
    sqlite3_bind_int(query.get(), 2, limit);
    return rows(query);
}

RawRows RawRouteTable::newestRoutes(int limit)
{
    Statement& query = statement(kRawNewestRoutes);
    sqlite3_bind_int(query.get(), 1, limit);
    return rows(query);
}

QString RawRouteTable::queryPlans()
{
    QString plans;
    for (const char* sql : {kRawDocument, kRawNewestOfCollection, kRawNewestByCreator, kRawNewestRoutes}) {
        plans += QString::fromUtf8(sql) + QLatin1Char('\n');
        const std::string explainSql = std::string("EXPLAIN QUERY PLAN ") + sql;
        // Made outside the kept statements, since explainSql is gone after each turn and those are
        // found by their text's address. The parameters stay unbound, which SQLite treats as NULL.
        // Column 3 holds the plan step's description.
        Statement explain(db_, explainSql.c_str());
        while (sqlite3_step(explain.get()) == SQLITE_ROW)
            plans += QStringLiteral("    ") +
                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(explain.get(), 3))) +
                     QLatin1Char('\n');
    }
    return plans;
}

// Compares addresses, not text, so pass the constants above; equal text at another address would
// be compiled again. The returned reference stays valid when the vector grows, because the vector
// holds pointers.
RawRouteTable::Statement& RawRouteTable::statement(const char* sql)
{
    for (const auto& statement : statements_) {
        if (statement->sql() == sql) return *statement;
    }
    statements_.push_back(std::make_unique<Statement>(db_, sql));
    return *statements_.back();
}

// Expects the parameters bound, the path in column 0 and the JSON in column 1. No rows gives two
// empty vectors; otherwise both have the same length and order.
RawRows RawRouteTable::rows(Statement& statement)
{
    RawRows rows;
    sqlite3_stmt* query = statement.get();
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(query)) == SQLITE_ROW) {
        rows.paths.push_back(QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(query, 0)),
                                               sqlite3_column_bytes(query, 0)));
        rows.json.emplace_back(static_cast<const char*>(sqlite3_column_blob(query, 1)), sqlite3_column_bytes(query, 1));
    }
    // Resetting before the check leaves the statement ready for its next use even when a step
    // failed. The reset reports the failed step's error again, so the message is still there for
    // failRaw.
    sqlite3_reset(query);
    if (step != SQLITE_DONE) failRaw(db_, statement.sql());
    return rows;
}

}  // namespace vrex::bench
