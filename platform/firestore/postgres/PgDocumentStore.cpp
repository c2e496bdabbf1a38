/*
 * Keeps documents in PostgreSQL, with decoded copies cached by path and version. Reads go through
 * run() or pipeline(), which send a pending read transaction's start ahead of the first statement.
 * A commit locks the version counter first, queues its writes and sends them together in finish().
 * Commits of other servers come in through follow() or catchUp(), which move caughtUpTo_ forward
 * and tell the backend. runJobs() works off recorded jobs one transaction at a time, and commits
 * made inside a job become savepoints of that transaction.
 */
#include "platform/firestore/postgres/PgDocumentStore.h"

#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/embedded/DocumentProjection.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/ProjectionKey.h"
#include "platform/firestore/embedded/ValueCodec.h"
#include "platform/postgres/PgConnection.h"

#include <QLoggingCategory>
#include <QSet>

#include <map>
#include <utility>

namespace vrex::firestore::postgres {

Q_LOGGING_CATEGORY(lcSharedDocuments, "vrex.firestore.postgres", QtWarningMsg)

using embedded::SqlParameter;
using embedded::StoredDocument;
using vrex::postgres::PgBytes;
using vrex::postgres::PgConnection;
using vrex::postgres::PgError;
using vrex::postgres::PgParam;
using vrex::postgres::PgResult;

namespace {

// A point read takes the encoded fields with the row: one round trip either way.
const QByteArray kColumnsWithData = QByteArray(embedded::kDocumentColumns) + ", data";
// Any one number: the lock that keeps two servers from changing the declared indexes at once.
constexpr std::int64_t kIndexLockKey = 0x7672657849;

// The keys and names are compared byte by byte ("C"), as the SQLite store compares them.
const char* const kDocumentSchema = R"sql(
CREATE TABLE IF NOT EXISTS documents (
    path TEXT COLLATE "C" PRIMARY KEY,
    collection TEXT COLLATE "C" NOT NULL,
    collection_id TEXT COLLATE "C" NOT NULL,
    data BYTEA NOT NULL,
    create_seconds BIGINT NOT NULL,
    create_nanos INTEGER NOT NULL,
    update_seconds BIGINT NOT NULL,
    update_nanos INTEGER NOT NULL,
    version BIGINT NOT NULL,
    fields JSONB NOT NULL,
    name_key TEXT COLLATE "C" NOT NULL
);
CREATE INDEX IF NOT EXISTS documents_by_collection ON documents(collection, name_key);
CREATE INDEX IF NOT EXISTS documents_by_collection_id ON documents(collection_id, name_key);
CREATE TABLE IF NOT EXISTS document_elements (
    collection_id TEXT COLLATE "C" NOT NULL,
    field TEXT COLLATE "C" NOT NULL,
    element TEXT COLLATE "C" NOT NULL,
    path TEXT COLLATE "C" NOT NULL,
    PRIMARY KEY (collection_id, field, element, path)
);
CREATE INDEX IF NOT EXISTS document_elements_by_path ON document_elements(path);
CREATE TABLE IF NOT EXISTS document_commits (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    version BIGINT NOT NULL
);
INSERT INTO document_commits (id, version) VALUES (1, 0) ON CONFLICT (id) DO NOTHING;
CREATE TABLE IF NOT EXISTS document_changes (
    version BIGINT NOT NULL,
    path TEXT COLLATE "C" NOT NULL,
    PRIMARY KEY (version, path)
);
CREATE TABLE IF NOT EXISTS document_write_ids (
    sender TEXT COLLATE "C" NOT NULL,
    write_id TEXT COLLATE "C" NOT NULL,
    version BIGINT NOT NULL,
    commit_seconds BIGINT NOT NULL,
    commit_nanos INTEGER NOT NULL,
    PRIMARY KEY (sender, write_id)
);
CREATE INDEX IF NOT EXISTS document_write_ids_by_version ON document_write_ids(version);
CREATE TABLE IF NOT EXISTS document_jobs (
    id BIGSERIAL PRIMARY KEY,
    version BIGINT NOT NULL,
    path TEXT COLLATE "C" NOT NULL,
    before_data BYTEA,
    after_data BYTEA,
    commit_seconds BIGINT NOT NULL,
    commit_nanos INTEGER NOT NULL
);
)sql";

std::vector<PgParam> pgParameters(const std::vector<SqlParameter>& parameters)
{
    std::vector<PgParam> converted;
    converted.reserve(parameters.size());
    for (const SqlParameter& parameter : parameters) {
        if (const auto* text = std::get_if<QByteArray>(&parameter)) {
            converted.emplace_back(*text);
        } else {
            converted.emplace_back(std::get<std::int64_t>(parameter));
        }
    }
    return converted;
}

// The code chosen here steers callers: runJobs() ends its run on Unavailable, but logs other
// failures of a handler and goes on. As this never returns, functions that end in a catch calling
// it need no value after it.
[[noreturn]] void rethrowAsFirestore(const PgError& error)
{
    if (error.isConnectionLost())
        throw FirestoreException(ErrorCode::Unavailable, QStringLiteral("The database cannot be reached: ") + error.message());
    throw FirestoreException(ErrorCode::Internal, QStringLiteral("The database failed: ") + error.message());
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// An absent document becomes SQL NULL, which decodedOrNull() turns back into a null pointer when
// the job runs. A present one must have its data set, since it is dereferenced here.
PgParam encodedOrNull(const std::optional<StoredDocument>& document)
{
    if (!document) return nullptr;
    return PgBytes{embedded::encodeDocument(*document->data)};
}

// A text[] parameter in PostgreSQL's array form, every element quoted and escaped.
QByteArray textArrayLiteral(const QList<QByteArray>& texts)
{
    // The texts a"b and c become {"a\"b","c"}. Quoting every element keeps commas, braces, an
    // empty text and the word NULL from being read as array syntax; an empty list gives {}.
    QByteArray literal = "{";
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0) literal += ',';
        literal += '"';
        for (const char c : texts[i]) {
            if (c == '"' || c == '\\') literal += '\\';
            literal += c;
        }
        literal += '"';
    }
    return literal + "}";
}

// Repeatable read keeps the snapshot of the transaction's first query, so later statements of the
// same read see the same state even while commits go on beside it.
const QByteArray kReadStart = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";

// Sent both with a commit's start and by commitOfWriteId(). storedCommitOf() reads the columns by
// position, so their order here matters.
const QByteArray kWriteIdLookup =
    "SELECT version, commit_seconds, commit_nanos FROM document_write_ids WHERE sender = $1 AND write_id = $2";

std::optional<embedded::StoredCommit> storedCommitOf(const PgResult& found)
{
    if (found.rows() == 0) return std::nullopt;
    return embedded::StoredCommit{found.integer(0, 0),
                                  Timestamp{found.integer(0, 1), static_cast<std::int32_t>(found.integer(0, 2))}};
}

std::shared_ptr<const ValueMap> decodedOrNull(const PgResult& rows, int row, int column)
{
    if (rows.isNull(row, column)) return nullptr;
    return std::make_shared<const ValueMap>(embedded::decodeDocument(rows.bytes(row, column)));
}

}  // namespace

// Every statement of the schema is IF NOT EXISTS or ON CONFLICT DO NOTHING, so running it over
// existing tables keeps what they hold.
vrex::postgres::PgSchemaPart documentSchema()
{
    return {QByteArrayLiteral("documents"), QByteArray(kDocumentSchema)};
}

// One commit in PostgreSQL: a transaction of its own, or a savepoint within a backend job's.
class PgDocumentStore::PgCommit final : public DocumentStore::Commit {
public:
    // Within runJobs() a transaction is already open, so inJob_ makes this commit a savepoint, and
    // its writes last only if the job's transaction commits. Otherwise it begins a transaction of
    // its own.
    PgCommit(PgDocumentStore& store, const CommitStart& opening)
        : store_(store), nested_(store.inJob_), previous_(store.activeCommit_)
    {
        const std::vector<QString>& paths = opening.paths;
        // One round trip: the transaction's start, the counter's row lock (held to the end, it puts
        // every commit after the one before it) and the documents the commit will read and write.
        std::vector<vrex::postgres::PgStatement> start{
            {nested_ ? QByteArrayLiteral("SAVEPOINT document_commit") : QByteArrayLiteral("BEGIN"), {}},
            // A parameter, only so that the statement is prepared once per connection.
            {"UPDATE document_commits SET version = version + 1 WHERE id = $1 RETURNING version", {std::int64_t{1}}}};
        QList<QByteArray> wanted;
        for (const QString& path : paths) wanted << utf8(path);
        // The optional statements follow the two fixed ones, so their places are noted as they are
        // added: with paths and a write id they are 2 and 3, with a write id alone it is 2, and -1
        // marks one not sent.
        const qsizetype documentsAt = wanted.isEmpty() ? -1 : qsizetype(start.size());
        if (!wanted.isEmpty())
            start.push_back({"SELECT " + kColumnsWithData + " FROM documents WHERE path = ANY($1::text[])",
                             {textArrayLiteral(wanted)}});
        // After the lock, like any of the commit's reads: it sees every earlier commit's write id.
        const qsizetype writeIdAt = opening.writeId.isEmpty() ? -1 : qsizetype(start.size());
        if (!opening.writeId.isEmpty())
            start.push_back({kWriteIdLookup, {utf8(opening.sender), utf8(opening.writeId)}});
        // Set before the round trip, so that abandon() undoes exactly what was counted. While the
        // count is above zero, keepDecoded() caches nothing and getAnnounced() goes to get().
        open_ = true;
        ++store_.uncommittedWriters_;
        std::vector<PgResult> answers;
        try {
            answers = store_.pipeline(start);
        } catch (...) {
            // The destructor does not run when a constructor throws, so the rollback has to happen
            // here.
            abandon();
            throw;
        }
        if (answers.size() < 2 || answers[1].rows() != 1) {
            abandon();
            throw FirestoreException(ErrorCode::Internal, QStringLiteral("The commit counter is missing"));
        }
        // A rollback undoes the increment as well, so committed versions have no gaps. follow()
        // counts on that when it accepts caughtUpTo_ + 1 as the very next commit.
        version_ = answers[1].integer(0, 0);
        // Every requested path starts as absent and the rows found replace it, so get() can also
        // answer that a document does not exist without another round trip.
        for (const QString& path : paths) prefetched_.insert(path, std::nullopt);
        if (writeIdAt >= 0 && qsizetype(answers.size()) > writeIdAt) {
            // Noted even when nothing was found: an empty earlier_ then means the id is new, and
            // the database need not be asked again.
            lookedUp_ = std::make_pair(opening.sender, opening.writeId);
            earlier_ = storedCommitOf(answers[static_cast<std::size_t>(writeIdAt)]);
        }
        if (documentsAt >= 0 && qsizetype(answers.size()) > documentsAt) {
            for (StoredDocument& document : store_.readRowsWithData(answers[static_cast<std::size_t>(documentsAt)])) {
                const QString path = document.path;
                prefetched_.insert(path, std::move(document));
            }
        }
        store_.activeCommit_ = this;
    }

    // The document as this commit found it, when it was read with the commit's start.
    const std::optional<StoredDocument>* prefetched(const QString& path) const
    {
        // Null means the path was not in the commit's start and has to be read; a pointer to an
        // empty optional means it was looked for and does not exist. This commit's own puts do not
        // show here.
        const auto found = prefetched_.constFind(path);
        return found == prefetched_.constEnd() ? nullptr : &*found;
    }

    ~PgCommit() override
    {
        // A commit dropped without a successful finish() is undone here, which covers an exception
        // in the code that was filling it.
        if (open_) abandon();
        store_.activeCommit_ = previous_;
    }

    std::int64_t version() const override { return version_; }

    void put(const StoredDocument& document) override
    {
        const QByteArray encoded = embedded::encodeDocument(*document.data);
        // The limit applies to the encoded form, and a document of exactly that size passes. The
        // check comes before anything is queued, so a refused document leaves the commit's lists
        // as they were.
        if (encoded.size() > embedded::kMaxStoredDocumentBytes)
            throw FirestoreException(ErrorCode::InvalidArgument,
                                     QStringLiteral("The document %1 exceeds the maximum size of %2 bytes")
                                         .arg(document.path)
                                         .arg(embedded::kMaxStoredDocumentBytes));
        const embedded::DocumentProjection projection = embedded::projectDocument(*document.data);
        const QString collection = resource_path::parentOf(document.path);
        const QString collectionId = resource_path::lastSegment(collection);
        // The document, its change and its old elements' removal in one statement, sent with finish().
        writes_.push_back({
            "WITH changed AS (INSERT INTO document_changes (version, path) VALUES ($9, $1) ON CONFLICT DO NOTHING), "
            "old_elements AS (DELETE FROM document_elements WHERE path = $1) "
            "INSERT INTO documents (path, collection, collection_id, data, create_seconds, create_nanos, update_seconds, "
            "update_nanos, version, fields, name_key) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10::jsonb, $11) "
            "ON CONFLICT (path) DO UPDATE SET data = EXCLUDED.data, create_seconds = EXCLUDED.create_seconds, "
            "create_nanos = EXCLUDED.create_nanos, update_seconds = EXCLUDED.update_seconds, "
            "update_nanos = EXCLUDED.update_nanos, version = EXCLUDED.version, fields = EXCLUDED.fields",
            {utf8(document.path), utf8(collection), utf8(collectionId), PgBytes{encoded}, document.createTime.seconds,
             static_cast<std::int64_t>(document.createTime.nanoseconds), document.updateTime.seconds,
             static_cast<std::int64_t>(document.updateTime.nanoseconds), document.version, projection.fields,
             embedded::documentNameKey(document.path)}});
        // A statement of its own, after the one above: the parts of a single WITH statement share
        // one snapshot, so an insert there would not see the old elements gone. unnest pairs the
        // two arrays by position, so both lists must grow together: field a with elements x and y
        // gives (a, x) and (a, y).
        if (!projection.elements.empty()) {
            QList<QByteArray> fields;
            QList<QByteArray> elements;
            for (const auto& [field, element] : projection.elements) {
                fields << utf8(field);
                elements << element;
            }
            writes_.push_back({
                "INSERT INTO document_elements (collection_id, field, element, path) "
                "SELECT $1, f, e, $2 FROM unnest($3::text[], $4::text[]) AS listed(f, e) ON CONFLICT DO NOTHING",
                {utf8(collectionId), utf8(document.path), textArrayLiteral(fields), textArrayLiteral(elements)}});
        }
        // Both lists keep the order of the calls, so for a path put and then removed in one commit
        // the removal is applied last, here in finish() and on servers that follow the notice.
        written_.emplace_back(document.path, document);
        notice_.push_back({document.path, true, document.createTime, document.updateTime, encoded});
    }

    void remove(const QString& path) override
    {
        // The change row and the notice entry do not depend on a row being deleted, so removing a
        // path that does not exist is still told to the other servers.
        writes_.push_back({
            "WITH changed AS (INSERT INTO document_changes (version, path) VALUES ($2, $1) ON CONFLICT DO NOTHING), "
            "old_elements AS (DELETE FROM document_elements WHERE path = $1) DELETE FROM documents WHERE path = $1",
            {utf8(path), version_}});
        written_.emplace_back(path, std::nullopt);
        notice_.push_back({path, false, {}, {}, {}});
    }

    bool recordsJobs() const override { return true; }

    void recordJob(const QString& path, const std::optional<StoredDocument>& before,
                   const std::optional<StoredDocument>& after, Timestamp commitTime) override
    {
        // Queued with the document writes, so the job and the change it stems from are committed
        // together or not at all. It carries both states of the document, since the stored row may
        // have changed again by the time the job runs.
        writes_.push_back({
            "INSERT INTO document_jobs (version, path, before_data, after_data, commit_seconds, commit_nanos) "
            "VALUES ($1, $2, $3, $4, $5, $6)",
            {version_, utf8(path), encodedOrNull(before), encodedOrNull(after), commitTime.seconds,
             static_cast<std::int64_t>(commitTime.nanoseconds)}});
        recordedJobs_ = true;
    }

    bool keepsWriteIds() const override { return true; }

    std::optional<embedded::StoredCommit> commitOfWriteId(const QString& sender, const QString& writeId) override
    {
        // The answer fetched with the start serves only the same sender and id; another pair costs
        // a query. Ids queued by recordWriteId() are not seen before finish() sends them.
        if (lookedUp_ && lookedUp_->first == sender && lookedUp_->second == writeId) return earlier_;
        return storedCommitOf(store_.run(kWriteIdLookup, {utf8(sender), utf8(writeId)}));
    }

    void recordWriteId(const QString& sender, const QString& writeId, Timestamp commitTime) override
    {
        // There is no ON CONFLICT here: an id the sender has already used breaks the primary key
        // and fails the whole commit, so commitOfWriteId() has to be asked first.
        writes_.push_back({"INSERT INTO document_write_ids (sender, write_id, version, commit_seconds, commit_nanos) "
                           "VALUES ($1, $2, $3, $4, $5)",
                           {utf8(sender), utf8(writeId), version_, commitTime.seconds,
                            static_cast<std::int64_t>(commitTime.nanoseconds)}});
    }

    // A nested commit can still be undone with the job around it.
    bool isFinal() const override { return !nested_; }

    void finish() override
    {
        // Every write, and the end, in one round trip.
        std::vector<vrex::postgres::PgStatement> statements = std::move(writes_);
        // A nested commit stops at releasing its savepoint. It sends no notice and touches no
        // cache, since the job may still roll back; catchUp() in runJobs() picks up its changes
        // once they are final.
        if (nested_) {
            statements.push_back({"RELEASE SAVEPOINT document_commit", {}});
            store_.pipeline(statements);
        } else {
            // Delivered by PostgreSQL when the transaction commits, never before.
            const QByteArray payload = encodeCommitNotice(version_, recordedJobs_, notice_);
            statements.push_back({"SELECT pg_notify($1, $2)", {QByteArray(kCommitChannel), payload}});
            statements.push_back({"COMMIT", {}});
            store_.pipeline(statements);
            // Comes after COMMIT has succeeded, since caches and the announced version must not
            // run ahead of the database. Noting the version keeps catchUp() from announcing this
            // server's own commit a second time.
            store_.noteAnnounced(version_);
            for (const auto& [path, document] : written_) {
                if (document) {
                    store_.decoded_->insert(path, document->version, document->data);
                } else {
                    store_.decoded_->remove(path);
                }
                store_.keepAnnounced(path, version_, document);
            }
        }
        // Reached only when the pipeline went through. If it threw, open_ is still true, and the
        // destructor rolls back and lowers the count instead.
        open_ = false;
        --store_.uncommittedWriters_;
    }

private:
    // Leaves nothing behind: the transaction rolled back, or the savepoint undone. A connection
    // that is gone took the transaction with it.
    void abandon() noexcept
    {
        // Cleared first, so the commit counts as closed even if the rollback fails. Errors are
        // logged and not passed on, because this runs in the destructor and while another
        // exception is on its way.
        open_ = false;
        --store_.uncommittedWriters_;
        try {
            if (nested_) {
                // Rolling back to a savepoint leaves the savepoint itself in place, so it is
                // released too.
                store_.exec("ROLLBACK TO SAVEPOINT document_commit", {});
                store_.exec("RELEASE SAVEPOINT document_commit", {});
            } else {
                store_.exec("ROLLBACK", {});
            }
        } catch (const std::exception& e) {
            qCWarning(lcSharedDocuments).noquote() << "a commit could not be rolled back:" << e.what();
        }
    }

    PgDocumentStore& store_;
    bool nested_;
    // The commit that was active when this one began, or null. The destructor puts it back, so
    // commits have to be destroyed in the reverse order of their start.
    PgCommit* previous_;
    bool open_ = false;
    QHash<QString, std::optional<StoredDocument>> prefetched_;
    // Statements in the order they were queued; none reaches the database before finish(), so the
    // commit's own reads do not see them.
    std::vector<vrex::postgres::PgStatement> writes_;
    bool recordedJobs_ = false;
    std::int64_t version_ = 0;
    std::vector<std::pair<QString, std::optional<StoredDocument>>> written_;
    std::vector<NoticeWrite> notice_;
    // The write id looked up with the commit's start, and what it found.
    std::optional<std::pair<QString, QString>> lookedUp_;
    std::optional<embedded::StoredCommit> earlier_;
};

// The writing store opens its connection here and checks the schema before anything else, so a
// schema that does not fit fails the construction with FailedPrecondition.
PgDocumentStore::PgDocumentStore(QString connectionString, std::shared_ptr<SharedDecodedDocuments> decoded)
    : connectionString_(std::move(connectionString)),
      decoded_(decoded ? std::move(decoded) : std::make_shared<SharedDecodedDocuments>(kDecodedBudgetBytes))
{
    try {
        vrex::postgres::checkSchema(connection());
    } catch (const vrex::postgres::PgSchemaError& e) {
        throw FirestoreException(ErrorCode::FailedPrecondition, QString::fromUtf8(e.what()));
    }
    // Following starts at the current version: commits made before this store opened are not
    // announced.
    caughtUpTo_ = lastVersion();
}

// The read-only store takes over a connection that must not be null, as its connection string is
// read from it. It neither checks the schema nor sets where following starts, and beginCommit()
// refuses it.
PgDocumentStore::PgDocumentStore(std::unique_ptr<PgConnection> connection, std::shared_ptr<SharedDecodedDocuments> decoded,
                                 std::shared_ptr<ReadProbe> probe)
    : connectionString_(connection->connectionString()),
      connection_(std::move(connection)),
      decoded_(decoded ? std::move(decoded) : std::make_shared<SharedDecodedDocuments>(kDecodedBudgetBytes)),
      readOnly_(true),
      probe_(std::move(probe))
{
}

PgDocumentStore::~PgDocumentStore() = default;

void PgDocumentStore::beginRead()
{
    // Nothing is sent yet; the first statement brings the transaction's start along. On a writing
    // store the flag stays false and this call has no effect on its statements. Clearing inRead_
    // forgets a transaction that went down with a lost connection.
    readToBegin_ = readOnly_;
    inRead_ = false;
}

void PgDocumentStore::endRead()
{
    readToBegin_ = false;
    // A read that sent no statement has no transaction to end.
    if (!std::exchange(inRead_, false)) return;
    // Nothing to wait for: a read-only transaction commits nothing, and PostgreSQL ends it (and
    // lets go of its snapshot) as soon as the statement arrives. A failed one answers ROLLBACK.
    try {
        if (connection_->isOpen()) connection_->sendWithoutAnswer("COMMIT");
    } catch (const PgError&) {
        // The connection is gone, and the transaction with it.
    }
}

std::vector<vrex::postgres::PgStatement> PgDocumentStore::withReadStart(std::vector<vrex::postgres::PgStatement> statements) const
{
    // Taking the flag down here gives the start to the first batch of a read and to no later one.
    // It also shifts the answers by one: run() takes the last, pipeline() drops the first.
    if (!std::exchange(readToBegin_, false)) return statements;
    inRead_ = true;
    statements.insert(statements.begin(), vrex::postgres::PgStatement{kReadStart, {}});
    return statements;
}

PgConnection& PgDocumentStore::connection() const
{
    try {
        if (!connection_) {
            connection_ = PgConnection::open(connectionString_);
        } else if (!connection_->isOpen() && !connection_->reconnect()) {
            // Caught just below, so a failed reconnect is converted in the same way as a failed
            // open.
            throw PgError({}, QStringLiteral("the connection is lost"));
        }
    } catch (const PgError& e) {
        rethrowAsFirestore(e);
    }
    return *connection_;
}

PgResult PgDocumentStore::exec(const QByteArray& sql, const std::vector<SqlParameter>& parameters, bool smallAnswer) const
{
    return run(sql, pgParameters(parameters), smallAnswer);
}

PgResult PgDocumentStore::run(const QByteArray& sql, const std::vector<PgParam>& parameters, bool smallAnswer) const
{
    PgConnection& db = connection();
    try {
        // The caller sets smallAnswer when it expects few rows, as get() does with its single
        // path.
        if (readToBegin_ && smallAnswer) {
            // The transaction's start and the statement in one round trip.
            std::vector<PgResult> answers = db.execPipeline(withReadStart({{sql, parameters}}));
            // Answer 0 belongs to the transaction's start, so the last one is the statement's.
            return std::move(answers.back());
        }
        if (readToBegin_) {
            // A round trip of its own: thousands of rows are taken in faster outside a pipeline.
            readToBegin_ = false;
            // Set before the start is sent, so endRead() still ends the transaction if the call
            // fails after PostgreSQL has begun it.
            inRead_ = true;
            db.exec(kReadStart);
        }
        return db.exec(sql, parameters);
    } catch (const PgError& e) {
        rethrowAsFirestore(e);
    }
}

// Columns are read by position, so each statement whose rows come here must list kDocumentColumns
// first: path, creation time, update time, version. The data stays null for the caller to fill in.
StoredDocument PgDocumentStore::rowAt(const PgResult& rows, int row)
{
    StoredDocument document;
    document.path = QString::fromUtf8(rows.text(row, 0));
    document.createTime = Timestamp{rows.integer(row, 1), static_cast<std::int32_t>(rows.integer(row, 2))};
    document.updateTime = Timestamp{rows.integer(row, 3), static_cast<std::int32_t>(rows.integer(row, 4))};
    document.version = rows.integer(row, 5);
    return document;
}

// The document leaves with its data in either case; an open commit or job only keeps the decoded
// copy out of the shared cache.
void PgDocumentStore::keepDecoded(StoredDocument& document, const QByteArray& encoded)
{
    document.data = std::make_shared<const ValueMap>(embedded::decodeDocument(encoded));
    // What a writer not yet committed reads may still be undone: it is not kept.
    if (uncommittedWriters_ == 0 && !inJob_) decoded_->insert(document.path, document.version, document.data);
}

std::vector<StoredDocument> PgDocumentStore::readRowsWithData(const PgResult& rows)
{
    std::vector<StoredDocument> documents;
    documents.reserve(static_cast<std::size_t>(rows.rows()));
    for (int row = 0; row < rows.rows(); ++row) {
        StoredDocument document = rowAt(rows, row);
        // Looking up by version as well as path keeps a copy of an earlier state from being used.
        // Only on a miss is column 6 decoded, the data that kColumnsWithData puts after the six
        // others.
        document.data = decoded_->find(document.path, document.version);
        if (!document.data) keepDecoded(document, rows.bytes(row, 6));
        documents.push_back(std::move(document));
    }
    return documents;
}

// The statement must contain "SELECT " followed by kDocumentColumns exactly, because the fallback
// below finds that text to add the data column. With three rows of which two are cached, the
// second statement fetches the fields of one.
std::vector<StoredDocument> PgDocumentStore::selectDocuments(const QByteArray& sql, const std::vector<PgParam>& parameters)
{
    // Rows without their encoded fields first: most are decoded here already, and the fields of
    // thousands of documents cost more to send than the whole statement.
    const PgResult rows = run(sql, parameters);
    std::vector<StoredDocument> documents;
    documents.reserve(static_cast<std::size_t>(rows.rows()));
    QList<QByteArray> missing;
    for (int row = 0; row < rows.rows(); ++row) {
        StoredDocument document = rowAt(rows, row);
        document.data = decoded_->find(document.path, document.version);
        if (!document.data) missing << utf8(document.path);
        documents.push_back(std::move(document));
    }
    if (missing.isEmpty()) return documents;
    const PgResult fields = run("SELECT path, version, data FROM documents WHERE path = ANY($1::text[])",
                                {textArrayLiteral(missing)});
    // Maps a path to its row in the second answer, which comes in no set order, while the result
    // keeps the order of the first.
    QHash<QString, int> fetched;
    for (int row = 0; row < fields.rows(); ++row) fetched.insert(QString::fromUtf8(fields.text(row, 0)), row);
    for (StoredDocument& document : documents) {
        if (document.data) continue;
        const auto found = fetched.constFind(document.path);
        // A document listed at version 7 that is gone or at version 9 by now lands here. In a
        // repeatable read transaction both statements share a snapshot, so the versions agree
        // there.
        if (found == fetched.constEnd() || fields.integer(*found, 1) != document.version) {
            // Written between the two statements: the statement again, with the fields in its rows,
            // so what it answers is one state of the store.
            QByteArray withData = sql;
            withData.replace(QByteArray(QByteArray("SELECT ") + embedded::kDocumentColumns),
                             QByteArray(QByteArray("SELECT ") + kColumnsWithData));
            return readRowsWithData(run(withData, parameters));
        }
        keepDecoded(document, fields.bytes(*found, 2));
    }
    return documents;
}

std::optional<StoredDocument> PgDocumentStore::get(const QString& path)
{
    if (probe_) (*probe_)(path);
    // Within a commit, a path named at its start is answered from memory, including the answer
    // that it does not exist. Other paths are read on the same connection and so inside the
    // commit's transaction.
    if (activeCommit_) {
        if (const std::optional<StoredDocument>* found = activeCommit_->prefetched(path)) return *found;
    }
    static const QByteArray sql =
        QByteArray("SELECT ") + kColumnsWithData + " FROM documents WHERE path = $1";
    std::vector<StoredDocument> rows = readRowsWithData(exec(sql, {utf8(path)}, true));
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

// There is no ORDER BY here or in listGroup(), so callers cannot count on an order.
std::vector<StoredDocument> PgDocumentStore::listCollection(const QString& collectionPath)
{
    static const QByteArray sql =
        QByteArray("SELECT ") + embedded::kDocumentColumns + " FROM documents WHERE collection = $1";
    return selectDocuments(sql, {utf8(collectionPath)});
}

// Matches the last segment of the parent collection at whatever depth: for "messages", both
// rooms/a/messages/1 and users/b/messages/2 are listed.
std::vector<StoredDocument> PgDocumentStore::listGroup(const QString& collectionId)
{
    static const QByteArray sql =
        QByteArray("SELECT ") + embedded::kDocumentColumns + " FROM documents WHERE collection_id = $1";
    return selectDocuments(sql, {utf8(collectionId)});
}

std::vector<StoredDocument> PgDocumentStore::select(const embedded::SqlQuery& query)
{
    return selectDocuments(query.sql, pgParameters(query.parameters));
}

std::int64_t PgDocumentStore::count(const embedded::SqlQuery& query)
{
    const PgResult result = exec(query.sql, query.parameters);
    return result.rows() > 0 ? result.integer(0, 0) : 0;
}

QStringList PgDocumentStore::plan(const embedded::SqlQuery& query)
{
    // EXPLAIN plans the query without running it and answers one row for each line of the plan.
    const PgResult result = exec("EXPLAIN " + query.sql, query.parameters);
    QStringList steps;
    for (int row = 0; row < result.rows(); ++row) steps << QString::fromUtf8(result.text(row, 0));
    return steps;
}

// Brings the database's indexes in line with the declared ones: creates those declared, then drops
// those with the doc_index_ prefix that are not. It is all one transaction, so a failure part way
// leaves the previous set in place.
void PgDocumentStore::ensureIndexes(const backend::rules::IndexList& indexes)
{
    exec("BEGIN", {});
    try {
        // Held until the transaction ends, so COMMIT and ROLLBACK both let it go; a second server
        // waits here meanwhile.
        exec("SELECT pg_advisory_xact_lock($1)", {kIndexLockKey});
        QSet<QByteArray> declared;
        for (const backend::rules::IndexDefinition& index : indexes) {
            // Entered before the test for empty SQL, so an index that gets no statement still
            // counts as declared and is not dropped below.
            declared.insert(embedded::sqlIndexName(index));
            const QByteArray sql = embedded::sqlCreateIndex(index, embedded::SqlDialect::postgres);
            if (sql.isEmpty()) continue;
            try {
                // Sent on the connection directly, since exec() would already have turned the
                // PgError into a FirestoreException and the message could not name the index.
                connection().exec(sql);
            } catch (const PgError& e) {
                if (e.isConnectionLost()) rethrowAsFirestore(e);
                throw FirestoreException(ErrorCode::FailedPrecondition,
                                         QStringLiteral("Cannot create the index %1: %2").arg(index.describe(), e.message()));
            }
        }
        // In LIKE a bare underscore matches any character; the backslashes make these match only
        // themselves.
        const PgResult existing = exec(
            "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND tablename = 'documents' "
            "AND indexname LIKE 'doc\\_index\\_%'",
            {});
        for (int row = 0; row < existing.rows(); ++row) {
            const QByteArray name = existing.text(row, 0);
            // Names come from sqlIndexName (letters, digits and "_"), never from a request.
            if (!declared.contains(name)) exec("DROP INDEX IF EXISTS " + name, {});
        }
        exec("COMMIT", {});
    } catch (...) {
        // A rollback that fails as well is swallowed, so the caller gets the error that came
        // first.
        try {
            connection().exec("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

// Inside a transaction this sees the transaction's own increments, which runJobs() relies on for
// its notice.
std::int64_t PgDocumentStore::lastVersion() const
{
    const PgResult result = exec("SELECT version FROM document_commits WHERE id = 1", {});
    return result.rows() > 0 ? result.integer(0, 0) : 0;
}

std::unique_ptr<embedded::DocumentStore::Commit> PgDocumentStore::beginCommit(const CommitStart& start)
{
    if (readOnly_) throw FirestoreException(ErrorCode::Internal, QStringLiteral("A read store commits nothing"));
    // The commit takes the counter's row lock as it is built, so this call waits while another
    // server's commit is open. It keeps a reference to this store and must not outlive it.
    return std::make_unique<PgCommit>(*this, start);
}

std::vector<PgResult> PgDocumentStore::pipeline(const std::vector<vrex::postgres::PgStatement>& statements) const
{
    PgConnection& db = connection();
    try {
        if (readToBegin_) {
            std::vector<PgResult> answers = db.execPipeline(withReadStart(statements));
            // The answer to the transaction's start goes, so callers find their answers at the
            // positions of their own statements.
            answers.erase(answers.begin());
            return answers;
        }
        return db.execPipeline(statements);
    } catch (const PgError& e) {
        rethrowAsFirestore(e);
    }
}

// A version may be announced here before an earlier one is known. With caughtUpTo_ at 5, this
// server's commit 7 waits in announcedAbove_; once 6 is followed, absorbAnnounced() moves on to 7.
void PgDocumentStore::noteAnnounced(std::int64_t version)
{
    if (version > caughtUpTo_) announcedAbove_.insert(version);
    absorbAnnounced();
}

void PgDocumentStore::keepAnnounced(const QString& path, std::int64_t version, const std::optional<StoredDocument>& after)
{
    const auto found = announced_.find(path);
    if (found != announced_.end()) {
        // An equal version replaces too, because one commit may write a path twice and its last
        // write counts. An older version is ignored.
        if (found->version <= version) *found = AnnouncedState{version, after};
        return;
    }
    // At the limit the whole map is emptied. Nothing is lost by it: getAnnounced() reads from the
    // store what it does not find here.
    if (announced_.size() >= kMaxAnnounced) announced_.clear();
    announced_.insert(path, AnnouncedState{version, after});
}

void PgDocumentStore::absorbAnnounced()
{
    // With caughtUpTo_ at 5 and 6, 7 and 9 waiting, this ends at 7 and leaves 9 until 8 is known.
    // Entries at or below caughtUpTo_ are dropped as well, and the maximum keeps it from moving
    // back.
    while (!announcedAbove_.empty() && *announcedAbove_.begin() <= caughtUpTo_ + 1) {
        caughtUpTo_ = std::max(caughtUpTo_, *announcedAbove_.begin());
        announcedAbove_.erase(announcedAbove_.begin());
    }
}

std::optional<StoredDocument> PgDocumentStore::getAnnounced(const QString& path)
{
    const auto found = announced_.constFind(path);
    // During a job or an open commit the transaction may see a newer state than the one announced,
    // so the read goes to get(). Otherwise an entry without a document answers that it was
    // removed, with no query.
    if (found == announced_.constEnd() || inJob_ || uncommittedWriters_ > 0) return get(path);
    return found->document;
}

void PgDocumentStore::follow(embedded::EmbeddedBackend& backend, const CommitNotice& notice)
{
    if (hasAnnounced(notice.version)) return;
    // A notice can be applied directly only if it lists its writes and is the very next version.
    // At 5, a full notice for 6 is applied, while one for 7 goes to catchUp(), which reads 6 too.
    if (!notice.writes || notice.version != caughtUpTo_ + 1) return catchUp(backend);
    embedded::CommitResult result;
    result.version = notice.version;
    for (const NoticedWrite& write : *notice.writes) {
        if (write.after) decoded_->insert(write.path, notice.version, write.after->data);
        else decoded_->remove(write.path);
        keepAnnounced(write.path, notice.version, write.after);
        result.writes.push_back(embedded::DocumentWrite{write.path, std::nullopt, std::nullopt});
    }
    // The cache, the announced states and the version are all brought up to date before the
    // backend is told, so what observers read in response is already the new state.
    caughtUpTo_ = notice.version;
    absorbAnnounced();
    backend.announceCommit(result);
}

void PgDocumentStore::catchUp(embedded::EmbeddedBackend& backend)
{
    const PgResult rows = exec("SELECT version, path FROM document_changes WHERE version > $1 ORDER BY version, path",
                               {caughtUpTo_});
    // A commit that wrote several paths has several rows; they are gathered into one result, and
    // the map hands the results out in version order.
    std::map<std::int64_t, embedded::CommitResult> commits;
    for (int row = 0; row < rows.rows(); ++row) {
        const std::int64_t version = rows.integer(row, 0);
        // This server told its own observers of that commit already, after finish() or through an
        // earlier notice of it.
        if (announcedAbove_.count(version)) continue;
        embedded::CommitResult& result = commits[version];
        result.version = version;
        // Paths only: listeners read the documents again, and jobs have their own record.
        result.writes.push_back(embedded::DocumentWrite{QString::fromUtf8(rows.text(row, 1)), std::nullopt, std::nullopt});
    }
    // Commits are visible in version order (each waited for the one before it), so every version
    // up to the last one read is known here once the ones found are announced; each in turn, so
    // announcedThrough() never runs ahead of what the observers were told.
    for (const auto& [version, result] : commits) {
        for (const embedded::DocumentWrite& write : result.writes) {
            // The change row holds no contents, so the cached copy is dropped and not replaced.
            decoded_->remove(write.path);
            // What the announcements told of it is older than this commit: read it again.
            const auto told = announced_.constFind(write.path);
            if (told != announced_.constEnd() && told->version < version) announced_.erase(told);
        }
        caughtUpTo_ = std::max(caughtUpTo_, version);
        backend.announceCommit(result);
    }
    // The last row has the highest version, thanks to the ORDER BY. This also moves past versions
    // skipped above as already announced.
    if (rows.rows() > 0) caughtUpTo_ = std::max(caughtUpTo_, rows.integer(rows.rows() - 1, 0));
    // What is at or below caughtUpTo_ is settled; upper_bound spares the versions above it, which
    // absorbAnnounced() then tries to join on.
    announcedAbove_.erase(announcedAbove_.begin(), announcedAbove_.upper_bound(caughtUpTo_));
    absorbAnnounced();
    backend.refreshAnnouncedThrough();
}

// Keeps the latest "keep" versions: at version 1,000 with keep at 100, rows up to 900 go and 901
// to 1,000 stay. It thereby sets how far behind a server can be and still find every change in
// catchUp().
void PgDocumentStore::forgetOldChanges(std::int64_t keep)
{
    const std::int64_t before = lastVersion() - keep;
    if (before <= 0) return;
    exec("DELETE FROM document_changes WHERE version <= $1", {before});
    // A client resends a commit within moments, not a million commits later.
    exec("DELETE FROM document_write_ids WHERE version <= $1", {before});
}

// Picking a job, running its handlers and deleting it form one transaction, so a job that is
// rolled back stays recorded and is taken up again by a later run. The result counts the jobs
// completed, including those with a handler that failed.
int PgDocumentStore::runJobs(embedded::EmbeddedBackend& backend)
{
    int ran = 0;
    for (;;) {
        exec("BEGIN", {});
        inJob_ = true;
        try {
            // The row lock keeps two servers from running one job at the same time, and SKIP
            // LOCKED lets the second go on to the next job without waiting. No row means none is
            // left or the rest are taken.
            const PgResult job = exec(
                "SELECT id, path, before_data, after_data, commit_seconds, commit_nanos FROM document_jobs "
                "ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED",
                {});
            if (job.rows() == 0) {
                inJob_ = false;
                exec("COMMIT", {});
                break;
            }
            const std::int64_t id = job.integer(0, 0);
            const QString path = QString::fromUtf8(job.text(0, 1));
            const Timestamp commitTime{job.integer(0, 4), static_cast<std::int32_t>(job.integer(0, 5))};
            // The trigger sees the document as the job recorded it, not as it is stored now; a
            // null state means it did not exist before or after the commit.
            for (embedded::EmbeddedBackend::MatchedTrigger& matched :
                 backend.triggersFor(path, decodedOrNull(job, 0, 2), decodedOrNull(job, 0, 3), commitTime)) {
                // Each handler gets its own savepoint, so one that fails undoes its own writes and
                // leaves those of the handlers before it.
                exec("SAVEPOINT document_job", {});
                try {
                    (*matched.handler)(backend, matched.event);
                    exec("RELEASE SAVEPOINT document_job", {});
                } catch (const FirestoreException& e) {
                    // Ends the whole run: the outer handler rolls back, and the job stays in the
                    // table.
                    if (e.code() == ErrorCode::Unavailable) throw;
                    qCWarning(lcSharedDocuments).noquote() << "backend job for" << path << "failed:" << e.what();
                    // The loop goes on with the next handler and the job is deleted below all the
                    // same, so a handler that fails in this way is not tried again.
                    exec("ROLLBACK TO SAVEPOINT document_job", {});
                } catch (const std::exception& e) {
                    qCWarning(lcSharedDocuments).noquote() << "backend job for" << path << "failed:" << e.what();
                    exec("ROLLBACK TO SAVEPOINT document_job", {});
                }
            }
            exec("DELETE FROM document_jobs WHERE id = $1", {id});
            inJob_ = false;
            // lastVersion() counts the commits nested in this job, as it reads inside their
            // transaction. The notice lists no writes, so a server that lacks this version reads
            // the changes through catchUp(). PostgreSQL delivers it with the COMMIT that follows.
            exec("SELECT pg_notify($1, $2)", {QByteArray(kCommitChannel), QByteArray::number(lastVersion())});
            exec("COMMIT", {});
            ++ran;
        } catch (...) {
            // Must be cleared on this way out too, or the next commit would open a savepoint with
            // no transaction around it.
            inJob_ = false;
            try {
                connection().exec("ROLLBACK");
            } catch (...) {
            }
            throw;
        }
        // The job's own commits, announced now that they are final.
        catchUp(backend);
    }
    return ran;
}

}  // namespace vrex::firestore::postgres
