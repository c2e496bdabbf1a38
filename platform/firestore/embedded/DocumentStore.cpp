/*
 * Keeps documents as rows of one SQLite table and their decoded form in memory. Reads run a cached
 * statement and pass each row through readRow, which decodes the blob only when decoded_ lacks
 * that version. Writes go through a Commit: it holds a transaction, notes its changes and, in
 * finish, commits before it touches lastVersion_ and decoded_. So what is in memory never runs
 * ahead of the file.
 */
#include "platform/firestore/embedded/DocumentStore.h"

#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/embedded/ValueCodec.h"

namespace vrex::firestore::embedded {

namespace {

// Decoded documents kept in memory; beyond this the memo starts afresh.
constexpr qsizetype kMaxDecoded = 100'000;
// The service's limit on one document.
constexpr qsizetype kMaxDocumentBytes = 1024 * 1024;

// IF NOT EXISTS lets the same text run at each opening. put fills collection with the parent path
// of the document and collection_id with that path's last segment, so a collection and a
// collection group are each found through one indexed equality.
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
    version INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS documents_by_collection ON documents(collection);
CREATE INDEX IF NOT EXISTS documents_by_collection_id ON documents(collection_id);
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
)sql";

// readRow reads by position: path is 0, data 1, the times 2 to 5 and version 6. A change of the
// order here has to be made there too.
constexpr const char* kColumns =
    "path, data, create_seconds, create_nanos, update_seconds, update_nanos, version";

// Cached statements outlive the call, so they are reset on each way out, exceptions included; a
// SELECT left in mid-step would keep its read transaction open in SQLite.
struct ResetOnExit {
    SqliteStatement& statement;
    ~ResetOnExit() { statement.reset(); }
};

}  // namespace

DocumentStore::DocumentStore(const QString& file) : db_(file)
{
    db_.execute("PRAGMA journal_mode=WAL");
    // With the write-ahead log, NORMAL keeps every committed transaction across a killed process;
    // only a power loss may drop the last ones.
    db_.execute("PRAGMA synchronous=NORMAL");
    db_.execute("PRAGMA foreign_keys=OFF");
    db_.execute(kSchema);
    auto& statement = db_.cached("SELECT value FROM meta WHERE key = 'version'");
    ResetOnExit reset{statement};
    // A new file has no such row, and lastVersion_ keeps its initial value.
    if (statement.step()) lastVersion_ = statement.integer(0);
}

// The statement must stand on a row and select kColumns in their order.
StoredDocument DocumentStore::readRow(SqliteStatement& statement)
{
    StoredDocument document;
    document.path = statement.text(0);
    document.createTime = Timestamp{statement.integer(2), static_cast<std::int32_t>(statement.integer(3))};
    document.updateTime = Timestamp{statement.integer(4), static_cast<std::int32_t>(statement.integer(5))};
    document.version = statement.integer(6);
    const auto found = decoded_.constFind(document.path);
    // The path alone does not tell whether the decoded copy belongs to this row; the version does.
    // On a match the blob is not even fetched.
    if (found != decoded_.cend() && found->version == document.version) {
        document.data = found->data;
    } else {
        document.data = std::make_shared<const ValueMap>(decodeDocument(statement.blob(1)));
        remember(document);
    }
    return document;
}

void DocumentStore::remember(const StoredDocument& document)
{
    // Clearing drops the memo's references only: documents already handed out share their data and
    // keep it alive.
    if (decoded_.size() >= kMaxDecoded) decoded_.clear();
    decoded_.insert(document.path, Decoded{document.version, document.data});
}

// Steps to the end and keeps the statement's order. The list queries name no ORDER BY, so their
// callers can count on none.
std::vector<StoredDocument> DocumentStore::readRows(SqliteStatement& statement)
{
    ResetOnExit reset{statement};
    std::vector<StoredDocument> documents;
    while (statement.step()) documents.push_back(readRow(statement));
    return documents;
}

std::optional<StoredDocument> DocumentStore::get(const QString& path)
{
    static const QByteArray sql = QByteArray("SELECT ") + kColumns + " FROM documents WHERE path = ?1";
    auto& statement = db_.cached(sql.constData());
    statement.bind(1, path);
    ResetOnExit reset{statement};
    // No row means no such document, which is an answer and not an error.
    if (!statement.step()) return std::nullopt;
    return readRow(statement);
}

std::vector<StoredDocument> DocumentStore::listCollection(const QString& collectionPath)
{
    static const QByteArray sql = QByteArray("SELECT ") + kColumns + " FROM documents WHERE collection = ?1";
    auto& statement = db_.cached(sql.constData());
    statement.bind(1, collectionPath);
    return readRows(statement);
}

std::vector<StoredDocument> DocumentStore::listGroup(const QString& collectionId)
{
    static const QByteArray sql = QByteArray("SELECT ") + kColumns + " FROM documents WHERE collection_id = ?1";
    auto& statement = db_.cached(sql.constData());
    statement.bind(1, collectionId);
    return readRows(statement);
}

// The transaction begins with the commit object, so it covers all that put and remove write.
DocumentStore::Commit::Commit(DocumentStore& store) : store_(store), transaction_(store.db_) {}

// The size is that of the encoded form and is checked before anything is written: 1,048,576 bytes
// pass, one more throws.
void DocumentStore::Commit::put(const StoredDocument& document)
{
    const QByteArray encoded = encodeDocument(*document.data);
    if (encoded.size() > kMaxDocumentBytes)
        throw FirestoreException(ErrorCode::InvalidArgument,
                                 QStringLiteral("The document %1 exceeds the maximum size of %2 bytes")
                                     .arg(document.path)
                                     .arg(kMaxDocumentBytes));
    // Creation and update are the same statement. REPLACE overwrites the whole row, so the caller
    // has to carry an existing document's creation time over in createTime.
    auto& statement = store_.db_.cached(
        "INSERT OR REPLACE INTO documents (path, collection, collection_id, data, create_seconds, create_nanos, "
        "update_seconds, update_nanos, version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    const QString collection = resource_path::parentOf(document.path);
    statement.bind(1, document.path)
        .bind(2, collection)
        .bind(3, resource_path::lastSegment(collection))
        .bind(4, encoded)
        .bind(5, document.createTime.seconds)
        .bind(6, static_cast<std::int64_t>(document.createTime.nanoseconds))
        .bind(7, document.updateTime.seconds)
        .bind(8, static_cast<std::int64_t>(document.updateTime.nanoseconds))
        .bind(9, document.version);
    statement.run();
    changes_.emplace_back(document.path, document);
}

void DocumentStore::Commit::remove(const QString& path)
{
    auto& statement = store_.db_.cached("DELETE FROM documents WHERE path = ?1");
    statement.bind(1, path);
    statement.run();
    // An empty optional marks the deletion for finish.
    changes_.emplace_back(path, std::nullopt);
}

// The version is written in the same transaction as the documents, so the file holds both or
// neither. If the commit throws, lastVersion_ and decoded_ still describe the file as it was.
void DocumentStore::Commit::finish(std::int64_t version)
{
    auto& statement = store_.db_.cached("INSERT OR REPLACE INTO meta (key, value) VALUES ('version', ?1)");
    statement.bind(1, version);
    statement.run();
    transaction_.commit();
    store_.lastVersion_ = version;
    // Replayed in the order written, so the last change of a path wins: a put followed by a remove
    // leaves the path out of the memo.
    for (const auto& [path, document] : changes_) {
        if (document) {
            store_.remember(*document);
        } else {
            store_.decoded_.remove(path);
        }
    }
}

}  // namespace vrex::firestore::embedded
