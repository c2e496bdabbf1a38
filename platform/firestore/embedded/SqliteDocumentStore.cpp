/*
 * Keeps documents in one SQLite file, each as a row with its encoded fields, a JSON projection
 * that queries filter on, and a key of its name. Reads run a cached statement and take decoded
 * fields from a memory cache keyed by path and version, decoding a row's data only on a miss.
 * Writes go through a commit object that holds one transaction and touches the cache and the last
 * version only after COMMIT. Opening first brings the projection up to date; ensureIndexes then
 * matches SQL indexes and list element rows to the declared indexes.
 */
#include "platform/firestore/embedded/SqliteDocumentStore.h"

#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/embedded/ProjectionKey.h"
#include "platform/firestore/embedded/ValueCodec.h"

#include <QSet>

#include <sqlite3.h>

#include <algorithm>

namespace vrex::firestore::embedded {

namespace {

// The memory decoded documents may take (DecodedCache's estimate).
constexpr std::int64_t kDecodedBudgetBytes = 96 * 1024 * 1024;

// `fields` holds the projection (a JSON object of value keys), `name_key` the key of the
// document's own name; the list elements are in document_elements, for the fields element_fields
// names (those a declared index holds; each listed field has the rows of every document).
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS documents (
    path TEXT PRIMARY KEY,
    collection TEXT NOT NULL,
    collection_id TEXT NOT NULL,
    data BLOB NOT NULL,
    create_seconds INTEGER NOT NULL,
    create_nanos INTEGER NOT NULL,
    update_seconds INTEGER NOT NULL,
    update_nanos INTEGER NOT NULL,
    version INTEGER NOT NULL,
    fields TEXT NOT NULL DEFAULT '{}',
    name_key TEXT NOT NULL DEFAULT ''
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS documents_by_collection ON documents(collection);
CREATE INDEX IF NOT EXISTS documents_by_collection_id ON documents(collection_id);
CREATE TABLE IF NOT EXISTS document_elements (
    collection_id TEXT NOT NULL,
    field TEXT NOT NULL,
    element TEXT NOT NULL,
    path TEXT NOT NULL,
    PRIMARY KEY (collection_id, field, element, path)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS document_elements_by_path ON document_elements(path);
CREATE TABLE IF NOT EXISTS element_fields (
    collection_id TEXT NOT NULL,
    field TEXT NOT NULL,
    PRIMARY KEY (collection_id, field)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS documents_with_damaged_projection ON documents(path)
    WHERE NOT (json_valid(fields) AND substr(fields, 1, 1) = '{' AND name_key <> '');
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
)sql";

// Declared once a cached statement is in use, so that a return or an exception on the way resets
// it. Left unfinished, the statement would hold its read snapshot open and keep its old bindings.
struct ResetOnExit {
    SqliteStatement& statement;
    ~ResetOnExit() { statement.reset(); }
};

void bindParameters(SqliteStatement& statement, const std::vector<SqlParameter>& parameters)
{
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // SQLite counts parameters from 1 and the vector from 0: parameters[0] goes to ?1. Byte
        // arrays are bound as text, since the columns they are compared with are TEXT.
        const int index = static_cast<int>(i + 1);
        if (const auto* text = std::get_if<QByteArray>(&parameters[i])) {
            statement.bindText(index, *text);
        } else {
            statement.bind(index, std::get<std::int64_t>(parameters[i]));
        }
    }
}

// Gives the reason an index is refused, or an empty string for a usable one. The equality, order
// and array-contains fields are checked alike; an index needs at least one, and neither
// documentId() nor a path with an empty segment is accepted.
QString describeIndexProblem(const backend::rules::IndexDefinition& index)
{
    if (index.collectionId.isEmpty() || index.collectionId.contains(QLatin1Char('/'))) return QStringLiteral("no collection id");
    std::vector<FieldPath> fields = index.equalities;
    fields.insert(fields.end(), index.orderBy.begin(), index.orderBy.end());
    if (index.arrayContains) fields.push_back(*index.arrayContains);
    if (fields.empty()) return QStringLiteral("no fields");
    for (const FieldPath& field : fields) {
        if (field.isEmpty() || field.isDocumentId() ||
            std::any_of(field.segments().begin(), field.segments().end(), [](const QString& s) { return s.isEmpty(); }))
            return QStringLiteral("the field \"%1\" cannot be indexed").arg(field.toString());
    }
    return {};
}

}  // namespace

SqliteDocumentStore::SqliteDocumentStore(const QString& file) : db_(file), decoded_(kDecodedBudgetBytes)
{
    // A new file gets pages that hold a whole document row (its encoded fields and its projection
    // take a few kilobytes): with SQLite's 4 KiB pages most rows spill into overflow pages, and
    // every row a query reads then costs a chain of page reads. An existing file keeps its pages.
    db_.execute("PRAGMA page_size=16384");
    // Must follow page_size: once a file is in WAL mode, SQLite no longer changes its page size.
    db_.execute("PRAGMA journal_mode=WAL");
    // With the write-ahead log, NORMAL keeps every committed transaction across a killed process;
    // only a power loss may drop the last ones.
    db_.execute("PRAGMA synchronous=NORMAL");
    db_.execute("PRAGMA foreign_keys=OFF");
    // Queries read rows by key all over the file: keep more of it cached than SQLite's default 2 MiB,
    // but not much more: the documents read are kept decoded (DecodedCache), and a larger page cache
    // would hold the same documents a second time, encoded (24 MB more with 5,000 walls listened to).
    db_.execute("PRAGMA cache_size=-8192");
    db_.execute(kSchema);
    upgradeSchema();
    // The order matters: this check may list fields in element_fields, loadElementFields then
    // reads that list, and rebuildProjection writes element rows for the fields loaded.
    const bool current = projectionIsCurrent();
    loadElementFields();
    if (!current) rebuildProjection();
    auto& statement = db_.cached("SELECT value FROM meta WHERE key = 'version'");
    ResetOnExit reset{statement};
    // The row is missing until the first commit finishes; lastVersion_ then keeps its initial
    // value.
    if (statement.step()) lastVersion_ = statement.integer(0);
    // Comes last, when the file is in WAL mode as the checkpointer requires. Writes made while
    // opening are still checkpointed by SQLite itself.
    checkpointer_ = std::make_unique<SqliteCheckpointer>(db_, file);
}

void SqliteDocumentStore::releaseMemory()
{
    // Frees what SQLite can spare of this connection's page cache; the decoded documents stay.
    sqlite3_db_release_memory(db_.handle());
}

std::int64_t SqliteDocumentStore::pageCacheBytes() const
{
    int current = 0;
    int highest = 0;
    // Counts this connection's page cache alone, neither the decoded documents nor the
    // checkpointer's connection. A failed query counts as 0.
    if (sqlite3_db_status(db_.handle(), SQLITE_DBSTATUS_CACHE_USED, &current, &highest, 0) != SQLITE_OK) return 0;
    return current;
}

// Files written before the projection existed lack its columns.
void SqliteDocumentStore::upgradeSchema()
{
    QSet<QString> columns;
    {
        // Column 1 of table_info is the column's name. The block ends the statement before the
        // table is altered.
        SqliteStatement info = db_.prepare("PRAGMA table_info(documents)");
        while (info.step()) columns.insert(info.text(1));
    }
    if (!columns.contains(QStringLiteral("fields"))) db_.execute("ALTER TABLE documents ADD COLUMN fields TEXT NOT NULL DEFAULT '{}'");
    if (!columns.contains(QStringLiteral("name_key")))
        db_.execute("ALTER TABLE documents ADD COLUMN name_key TEXT NOT NULL DEFAULT ''");
}

// False asks the constructor for a rebuild. True means the projection can be used as it is, if
// need be after the element rows of version 1 were adopted, so this check can write to the file.
bool SqliteDocumentStore::projectionIsCurrent()
{
    // Stays 0 when meta has no projection entry.
    std::int64_t stored = 0;
    {
        SqliteStatement version = db_.prepare("SELECT value FROM meta WHERE key = 'projection'");
        if (version.step()) stored = version.integer(0);
    }
    if (stored != kProjectionVersion && stored != 1) return false;
    {
        // A row whose projection is not a JSON object or has no name key was damaged outside the
        // store; the partial index holds exactly those rows, so finding one costs no scan.
        SqliteStatement damaged = db_.prepare(
            "SELECT 1 FROM documents INDEXED BY documents_with_damaged_projection "
            "WHERE NOT (json_valid(fields) AND substr(fields, 1, 1) = '{' AND name_key <> '') LIMIT 1");
        // INDEXED BY makes the prepare fail, instead of falling back to a full scan, if the index
        // cannot serve the condition. The WHERE clause must therefore stay the same as the index's
        // in kSchema.
        if (damaged.step()) return false;
    }
    if (stored == 1) adoptElementRowsOfVersionOne();
    return true;
}

// Version 1 differs only in keeping the element rows of every list field: the rows there are
// complete for each field they name, so they stay, listed, and ensureIndexes drops those of fields
// no index holds. No document is read again.
void SqliteDocumentStore::adoptElementRowsOfVersionOne()
{
    // The list and the new version number are stored together. If the process dies in between, the
    // file still says version 1 and the next opening repeats the step.
    SqliteTransaction transaction(db_);
    db_.execute("INSERT OR IGNORE INTO element_fields (collection_id, field) SELECT DISTINCT collection_id, field FROM document_elements");
    auto& version = db_.cached("INSERT OR REPLACE INTO meta (key, value) VALUES ('projection', ?1)");
    version.bind(1, static_cast<std::int64_t>(kProjectionVersion));
    version.run();
    transaction.commit();
}

// Rebuilds both memory forms from the table: the set of pairs, which keepElementRows compares with
// what is wanted, and the sets by collection id, which each write looks up.
void SqliteDocumentStore::loadElementFields()
{
    elementFields_.clear();
    elementFieldsById_.clear();
    SqliteStatement listed = db_.prepare("SELECT collection_id, field FROM element_fields");
    while (listed.step()) {
        elementFields_.insert({listed.text(0), listed.text(1)});
        elementFieldsById_[listed.text(0)].insert(listed.text(1));
    }
}

// The reference points into elementFieldsById_ or to a shared empty set; loadElementFields clears
// that hash, so do not hold the reference across it.
const QSet<QString>& SqliteDocumentStore::elementFieldsOf(const QString& collectionId) const
{
    static const QSet<QString> none;
    const auto found = elementFieldsById_.constFind(collectionId);
    return found == elementFieldsById_.cend() ? none : *found;
}

// Runs in one transaction: a field's rows are complete whenever element_fields names it.
void SqliteDocumentStore::keepElementRows(const ElementFields& wanted)
{
    // The usual case when the declared indexes did not change: no write lock is taken and no
    // document is read.
    if (wanted == elementFields_) return;
    SqliteTransaction transaction(db_);
    // Fields held but no longer wanted lose their rows and their listing; those in both sets are
    // left alone. With x and y held and y and z wanted, x is deleted, y stays and only z is filled
    // below.
    for (const auto& [collectionId, field] : elementFields_) {
        if (wanted.contains({collectionId, field})) continue;
        for (const char* sql : {"DELETE FROM document_elements WHERE collection_id = ?1 AND field = ?2",
                                "DELETE FROM element_fields WHERE collection_id = ?1 AND field = ?2"}) {
            auto& statement = db_.cached(sql);
            statement.bind(1, collectionId).bind(2, field);
            statement.run();
        }
    }
    // Grouped by collection id, so that each document is decoded once however many fields its
    // collection gains.
    QHash<QString, QSet<QString>> added;
    for (const auto& [collectionId, field] : wanted) {
        if (!elementFields_.contains({collectionId, field})) added[collectionId].insert(field);
    }
    for (auto it = added.cbegin(); it != added.cend(); ++it) {
        // Reads documents while document_elements is written, so the loop does not disturb the
        // rows it walks over.
        SqliteStatement documents = db_.prepare("SELECT path, data FROM documents WHERE collection_id = ?1");
        documents.bind(1, it.key());
        while (documents.step())
            writeElements(documents.text(0), it.key(), projectDocument(decodeDocument(documents.blob(1)), &it.value()));
        // Every document of the collection id has its rows by now, so the field may be listed as
        // complete.
        auto& listed = db_.cached("INSERT OR IGNORE INTO element_fields (collection_id, field) VALUES (?1, ?2)");
        for (const QString& field : it.value()) {
            listed.bind(1, it.key()).bind(2, field);
            listed.run();
        }
    }
    transaction.commit();
    // Memory follows only after COMMIT; if anything above throws, it still matches the rolled-back
    // tables.
    loadElementFields();
}

void SqliteDocumentStore::rebuildProjection()
{
    SqliteTransaction transaction(db_);
    // The rows go for all fields, but element_fields stays: the loop writes the rows of the listed
    // fields again.
    db_.execute("DELETE FROM document_elements");
    // In pages by path, so no statement reads rows while they are rewritten.
    SqliteStatement page = db_.prepare("SELECT path, data FROM documents WHERE path > ?1 ORDER BY path LIMIT 500");
    SqliteStatement update = db_.prepare("UPDATE documents SET fields = ?1, name_key = ?2 WHERE path = ?3");
    // Starts empty, which sorts before any path with text in it, and then holds the last path of
    // the page before. 1,200 documents are read as 500, 500 and 200, and a fourth, empty page ends
    // the loop.
    QString after;
    for (;;) {
        std::vector<std::pair<QString, QByteArray>> rows;
        page.bind(1, after);
        while (page.step()) rows.emplace_back(page.text(0), page.blob(1));
        // Ends the read before the updates and clears the binding for the next page.
        page.reset();
        if (rows.empty()) break;
        for (const auto& [path, data] : rows) {
            const QString collectionId = resource_path::lastSegment(resource_path::parentOf(path));
            const DocumentProjection projection = projectDocument(decodeDocument(data), &elementFieldsOf(collectionId));
            update.bindText(1, projection.fields).bindText(2, documentNameKey(path)).bind(3, path);
            update.run();
            writeElements(path, collectionId, projection);
        }
        // The updates leave path alone, so going on after the last path neither skips nor repeats
        // a document.
        after = rows.back().first;
    }
    // Stored in the same transaction as the rows: an interrupted rebuild leaves the old version
    // number and is done again at the next opening.
    auto& version = db_.cached("INSERT OR REPLACE INTO meta (key, value) VALUES ('projection', ?1)");
    version.bind(1, static_cast<std::int64_t>(kProjectionVersion));
    version.run();
    transaction.commit();
}

// Only adds rows: a caller replacing a document must delete its old ones first, and the
// transaction is the caller's too. OR IGNORE covers a list with the same element twice, as the
// primary key allows one row for each element, field and path.
void SqliteDocumentStore::writeElements(const QString& path, const QString& collectionId, const DocumentProjection& projection)
{
    if (projection.elements.empty()) return;
    auto& insert = db_.cached("INSERT OR IGNORE INTO document_elements (collection_id, field, element, path) VALUES (?1, ?2, ?3, ?4)");
    for (const auto& [field, element] : projection.elements) {
        insert.bind(1, collectionId).bind(2, field).bindText(3, element).bind(4, path);
        insert.run();
    }
}

// Creates what is declared, then drops what is not, then adjusts the element rows. These steps do
// not share a transaction: if an index fails, the ones before it stay, and no stale index has been
// dropped yet.
void SqliteDocumentStore::ensureIndexes(const backend::rules::IndexList& indexes)
{
    QSet<QByteArray> declared;
    ElementFields elementFields;
    for (const backend::rules::IndexDefinition& index : indexes) {
        if (index.arrayContains) elementFields.insert({index.collectionId, projectionName(*index.arrayContains)});
        const QString problem = describeIndexProblem(index);
        // Empty SQL also comes from an index that the element rows alone serve. Nothing is
        // executed for it, but its name still counts as declared.
        const QByteArray sql = problem.isEmpty() ? sqlCreateIndex(index) : QByteArray();
        declared.insert(sqlIndexName(index));
        try {
            if (!problem.isEmpty()) throw FirestoreException(ErrorCode::InvalidArgument, problem);
            if (!sql.isEmpty()) db_.execute(sql.constData());
        } catch (const FirestoreException& e) {
            // SQLite's message is read at once, before another statement on the connection can
            // replace it. Both kinds of failure leave as FailedPrecondition with the index's
            // description.
            const QString reason = problem.isEmpty() ? db_.lastError() : problem;
            throw FirestoreException(ErrorCode::FailedPrecondition,
                                     QStringLiteral("Cannot create the index %1: %2").arg(index.describe(), reason));
        }
    }
    // Declared indexes are named "doc_index_…" (sqlIndexName): those no longer declared only slow writes.
    QList<QByteArray> stale;
    {
        // An underscore in LIKE matches any character, hence the escapes. The indexes of kSchema
        // start with "document" and do not match, so they are never dropped.
        SqliteStatement existing = db_.prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'doc\\_index\\_%' ESCAPE '\\'");
        while (existing.step()) {
            const QByteArray name = existing.text(0).toUtf8();
            if (!declared.contains(name)) stale << name;
        }
    }
    // Runs after the block has finalized its statement, since SQLite refuses to drop an index
    // while a statement is still reading. An identifier cannot be a bound parameter, so the name
    // goes into the text.
    for (const QByteArray& name : stale) db_.execute(QByteArray("DROP INDEX IF EXISTS " + name).constData());
    keepElementRows(elementFields);
}

// Expects the statement to stand on a row whose columns are those of kDocumentColumns in that
// order; changing one means changing the other.
StoredDocument SqliteDocumentStore::readRow(SqliteStatement& statement)
{
    StoredDocument document;
    document.path = statement.text(0);
    document.createTime = Timestamp{statement.integer(1), static_cast<std::int32_t>(statement.integer(2))};
    document.updateTime = Timestamp{statement.integer(3), static_cast<std::int32_t>(statement.integer(4))};
    document.version = statement.integer(5);
    // The version is part of the look-up, so fields decoded from an older state of the document
    // are not taken for the current ones.
    document.data = decoded_.find(document.path, document.version);
    if (!document.data) {
        // The decoded map is const because the cache and the returned documents share the same
        // one.
        document.data = std::make_shared<const ValueMap>(decodeDocument(encodedFields(document.path)));
        decoded_.insert(document.path, document.version, document.data);
    }
    return document;
}

// Read within the statement that found the row, so it is the row's state that statement sees.
QByteArray SqliteDocumentStore::encodedFields(const QString& path)
{
    // Runs while the caller's statement stands on its row. That works because this SQL text
    // differs from the caller's and so has a cached statement of its own.
    auto& statement = db_.cached("SELECT data FROM documents WHERE path = ?1");
    statement.bind(1, path);
    ResetOnExit reset{statement};
    if (!statement.step())
        throw FirestoreException(ErrorCode::Internal, QStringLiteral("The document %1 vanished while it was read").arg(path));
    // The bytes are copied into the result before the guard resets the statement, which would
    // invalidate SQLite's pointer.
    return statement.blob(0);
}

// Takes a bound statement that has not been stepped and leaves it reset, even when decoding a row
// throws.
std::vector<StoredDocument> SqliteDocumentStore::readRows(SqliteStatement& statement)
{
    ResetOnExit reset{statement};
    std::vector<StoredDocument> documents;
    while (statement.step()) documents.push_back(readRow(statement));
    return documents;
}

// Gives nullopt when no row has the path. The static text is built once and serves as the key of
// the statement cache.
std::optional<StoredDocument> SqliteDocumentStore::get(const QString& path)
{
    static const QByteArray sql = QByteArray("SELECT ") + kDocumentColumns + " FROM documents WHERE path = ?1";
    auto& statement = db_.cached(sql.constData());
    statement.bind(1, path);
    ResetOnExit reset{statement};
    if (!statement.step()) return std::nullopt;
    return readRow(statement);
}

std::vector<StoredDocument> SqliteDocumentStore::listCollection(const QString& collectionPath)
{
    // Compares the full collection path, so equally named collections under other parents are left
    // out. The rows come in no promised order.
    static const QByteArray sql = QByteArray("SELECT ") + kDocumentColumns + " FROM documents WHERE collection = ?1";
    auto& statement = db_.cached(sql.constData());
    statement.bind(1, collectionPath);
    return readRows(statement);
}

std::vector<StoredDocument> SqliteDocumentStore::listGroup(const QString& collectionId)
{
    // Compares only the collection id, so the result spans all parents that have such a
    // collection.
    static const QByteArray sql = QByteArray("SELECT ") + kDocumentColumns + " FROM documents WHERE collection_id = ?1";
    auto& statement = db_.cached(sql.constData());
    statement.bind(1, collectionId);
    return readRows(statement);
}

// The statement comes back bound but not stepped, and the caller must reset it: SQLite rejects new
// bindings on a statement that is still running.
SqliteStatement& SqliteDocumentStore::prepared(const SqlQuery& query)
{
    auto& statement = db_.cached(query.sql.constData());
    bindParameters(statement, query.parameters);
    return statement;
}

// Returns the rows as the statement gives them. The query's exact and reversed flags are not
// applied here: filtering candidates or turning the order round is left to the caller.
std::vector<StoredDocument> SqliteDocumentStore::select(const SqlQuery& query)
{
    return readRows(prepared(query));
}

std::int64_t SqliteDocumentStore::count(const SqlQuery& query)
{
    auto& statement = prepared(query);
    ResetOnExit reset{statement};
    return statement.step() ? statement.integer(0) : 0;
}

QStringList SqliteDocumentStore::plan(const SqlQuery& query)
{
    // Prepared outside the cache, so the EXPLAIN text does not stay there for the database's
    // lifetime. Column 3 of the plan is the readable step.
    SqliteStatement statement = db_.prepare(QByteArray("EXPLAIN QUERY PLAN " + query.sql).constData());
    bindParameters(statement, query.parameters);
    QStringList steps;
    while (statement.step()) steps << statement.text(3);
    return steps;
}

// One SQLite transaction; the file has one writer (this store), so the next version is the last one's
// successor.
class SqliteDocumentStore::SqliteCommit final : public DocumentStore::Commit {
public:
    explicit SqliteCommit(SqliteDocumentStore& store)
        : store_(store), transaction_(store.db_), version_(store.lastVersion_ + 1)
    {
    }
    std::int64_t version() const override { return version_; }
    void put(const StoredDocument& document) override;
    void remove(const QString& path) override;
    void finish() override;

private:
    SqliteDocumentStore& store_;
    // Rolls back when the commit is destroyed without a successful finish.
    SqliteTransaction transaction_;
    std::int64_t version_;
    // What finish applies to the decoded cache, in the order written: a put followed by a remove
    // of the same path ends as removed. No value stands for a removal.
    std::vector<std::pair<QString, std::optional<StoredDocument>>> changes_;
};

std::unique_ptr<DocumentStore::Commit> SqliteDocumentStore::beginCommit(const CommitStart&)
{
    // Waits for the write lock and throws if it stays busy. A second commit cannot begin while the
    // first is open, since both would use one connection.
    return std::make_unique<SqliteCommit>(*this);
}

void SqliteDocumentStore::SqliteCommit::put(const StoredDocument& document)
{
    const QByteArray encoded = encodeDocument(*document.data);
    // Checked before anything is written. A document of exactly the limit passes; one byte more
    // throws, and the earlier changes of this commit stay pending until it is finished or
    // destroyed.
    if (encoded.size() > kMaxStoredDocumentBytes)
        throw FirestoreException(ErrorCode::InvalidArgument,
                                 QStringLiteral("The document %1 exceeds the maximum size of %2 bytes")
                                     .arg(document.path)
                                     .arg(kMaxStoredDocumentBytes));
    const QString collection = resource_path::parentOf(document.path);
    const QString collectionId = resource_path::lastSegment(collection);
    const QSet<QString>& elementFields = store_.elementFieldsOf(collectionId);
    const DocumentProjection projection = projectDocument(*document.data, &elementFields);
    // REPLACE drops the old row whole, so each column must be given again, the creation time
    // included.
    auto& statement = store_.db_.cached(
        "INSERT OR REPLACE INTO documents (path, collection, collection_id, data, create_seconds, create_nanos, "
        "update_seconds, update_nanos, version, fields, name_key) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    // The encoded fields go through bind and become a BLOB; the projection and the name key are
    // byte arrays too, but need bindText to be stored as the text queries compare.
    statement.bind(1, document.path)
        .bind(2, collection)
        .bind(3, collectionId)
        .bind(4, encoded)
        .bind(5, document.createTime.seconds)
        .bind(6, static_cast<std::int64_t>(document.createTime.nanoseconds))
        .bind(7, document.updateTime.seconds)
        .bind(8, static_cast<std::int64_t>(document.updateTime.nanoseconds))
        .bind(9, document.version)
        .bindText(10, projection.fields)
        .bindText(11, documentNameKey(document.path));
    statement.run();
    // A collection id without element fields has no element rows to replace.
    if (!elementFields.isEmpty()) {
        // Old rows must go first, or a removed element would still find the document: when a list
        // changes from a, b to b, c, the rows for a and b are deleted and b and c written.
        auto& clear = store_.db_.cached("DELETE FROM document_elements WHERE path = ?1");
        clear.bind(1, document.path);
        clear.run();
        store_.writeElements(document.path, collectionId, projection);
    }
    changes_.emplace_back(document.path, document);
}

// A path without a row deletes nothing and raises no error, yet is still recorded as a change.
void SqliteDocumentStore::SqliteCommit::remove(const QString& path)
{
    auto& statement = store_.db_.cached("DELETE FROM documents WHERE path = ?1");
    statement.bind(1, path);
    statement.run();
    // The same test as in put: without listed fields the collection id has no element rows to
    // delete.
    if (!store_.elementFieldsOf(resource_path::lastSegment(resource_path::parentOf(path))).isEmpty()) {
        auto& elements = store_.db_.cached("DELETE FROM document_elements WHERE path = ?1");
        elements.bind(1, path);
        elements.run();
    }
    changes_.emplace_back(path, std::nullopt);
}

void SqliteDocumentStore::SqliteCommit::finish()
{
    auto& statement = store_.db_.cached("INSERT OR REPLACE INTO meta (key, value) VALUES ('version', ?1)");
    // Part of the same transaction as the documents, so the stored version cannot run ahead of
    // them or fall behind.
    statement.bind(1, version_);
    statement.run();
    transaction_.commit();
    // Reached only if COMMIT succeeded. If it threw, the last version and the cache stay as they
    // were and the transaction is rolled back.
    store_.lastVersion_ = version_;
    for (const auto& [path, document] : changes_) {
        if (document) {
            store_.decoded_.insert(path, document->version, document->data);
        } else {
            store_.decoded_.remove(path);
        }
    }
}

// Empties documents and element rows but keeps the last version, so later commits go on counting
// and do not reuse a number. The list in element_fields stays valid too: with no documents, having
// no rows is complete.
std::vector<QString> SqliteDocumentStore::removeAll()
{
    std::vector<QString> paths;
    SqliteTransaction transaction(db_);
    // Paths are collected before the rows go, for the cache and the caller. Declared after the
    // transaction, the statement is finalized before a rollback would run.
    SqliteStatement listed = db_.prepare("SELECT path FROM documents");
    while (listed.step()) paths.push_back(listed.text(0));
    db_.execute("DELETE FROM documents");
    db_.execute("DELETE FROM document_elements");
    transaction.commit();
    // Waits for COMMIT, so that a failed removal leaves the cache in step with the file.
    for (const QString& path : paths) decoded_.remove(path);
    return paths;
}

}  // namespace vrex::firestore::embedded
