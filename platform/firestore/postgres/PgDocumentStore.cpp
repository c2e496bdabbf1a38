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

constexpr std::int64_t kSharedDecodedBudgetBytes = 96 * 1024 * 1024;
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
CREATE INDEX IF NOT EXISTS documents_by_collection ON documents(collection);
CREATE INDEX IF NOT EXISTS documents_by_collection_id ON documents(collection_id);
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

PgParam encodedOrNull(const std::optional<StoredDocument>& document)
{
    if (!document) return nullptr;
    return PgBytes{embedded::encodeDocument(*document->data)};
}

std::shared_ptr<const ValueMap> decodedOrNull(const PgResult& rows, int row, int column)
{
    if (rows.isNull(row, column)) return nullptr;
    return std::make_shared<const ValueMap>(embedded::decodeDocument(rows.bytes(row, column)));
}

}  // namespace

vrex::postgres::PgSchemaPart documentSchema()
{
    return {QByteArrayLiteral("documents"), QByteArray(kDocumentSchema)};
}

// One commit in PostgreSQL: a transaction of its own, or a savepoint within a backend job's.
class PgDocumentStore::PgCommit final : public DocumentStore::Commit {
public:
    explicit PgCommit(PgDocumentStore& store) : store_(store), nested_(store.inJob_)
    {
        store_.exec(nested_ ? QByteArrayLiteral("SAVEPOINT document_commit") : QByteArrayLiteral("BEGIN"), {});
        open_ = true;
        ++store_.uncommittedWriters_;
        try {
            // The counter's row lock, held to the end, puts every commit after the one before it.
            const PgResult counter =
                store_.exec("UPDATE document_commits SET version = version + 1 WHERE id = 1 RETURNING version", {});
            if (counter.rows() != 1)
                throw FirestoreException(ErrorCode::Internal, QStringLiteral("The commit counter is missing"));
            version_ = counter.integer(0, 0);
        } catch (...) {
            abandon();
            throw;
        }
    }

    ~PgCommit() override
    {
        if (open_) abandon();
    }

    std::int64_t version() const override { return version_; }

    void put(const StoredDocument& document) override
    {
        const QByteArray encoded = embedded::encodeDocument(*document.data);
        if (encoded.size() > embedded::kMaxStoredDocumentBytes)
            throw FirestoreException(ErrorCode::InvalidArgument,
                                     QStringLiteral("The document %1 exceeds the maximum size of %2 bytes")
                                         .arg(document.path)
                                         .arg(embedded::kMaxStoredDocumentBytes));
        const embedded::DocumentProjection projection = embedded::projectDocument(*document.data);
        const QString collection = resource_path::parentOf(document.path);
        const QString collectionId = resource_path::lastSegment(collection);
        store_.run(
            "INSERT INTO documents (path, collection, collection_id, data, create_seconds, create_nanos, update_seconds, "
            "update_nanos, version, fields, name_key) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10::jsonb, $11) "
            "ON CONFLICT (path) DO UPDATE SET data = EXCLUDED.data, create_seconds = EXCLUDED.create_seconds, "
            "create_nanos = EXCLUDED.create_nanos, update_seconds = EXCLUDED.update_seconds, "
            "update_nanos = EXCLUDED.update_nanos, version = EXCLUDED.version, fields = EXCLUDED.fields",
            {utf8(document.path), utf8(collection), utf8(collectionId), PgBytes{encoded}, document.createTime.seconds,
             static_cast<std::int64_t>(document.createTime.nanoseconds), document.updateTime.seconds,
             static_cast<std::int64_t>(document.updateTime.nanoseconds), document.version, projection.fields,
             embedded::documentNameKey(document.path)});
        store_.run("DELETE FROM document_elements WHERE path = $1", {utf8(document.path)});
        for (const auto& [field, element] : projection.elements) {
            store_.run(
                "INSERT INTO document_elements (collection_id, field, element, path) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT DO NOTHING",
                {utf8(collectionId), utf8(field), element, utf8(document.path)});
        }
        changed(document.path);
        written_.emplace_back(document.path, document);
    }

    void remove(const QString& path) override
    {
        store_.run("DELETE FROM documents WHERE path = $1", {utf8(path)});
        store_.run("DELETE FROM document_elements WHERE path = $1", {utf8(path)});
        changed(path);
        written_.emplace_back(path, std::nullopt);
    }

    bool recordsJobs() const override { return true; }

    void recordJob(const QString& path, const std::optional<StoredDocument>& before,
                   const std::optional<StoredDocument>& after, Timestamp commitTime) override
    {
        store_.run(
            "INSERT INTO document_jobs (version, path, before_data, after_data, commit_seconds, commit_nanos) "
            "VALUES ($1, $2, $3, $4, $5, $6)",
            {version_, utf8(path), encodedOrNull(before), encodedOrNull(after), commitTime.seconds,
             static_cast<std::int64_t>(commitTime.nanoseconds)});
    }

    bool isFinal() const override { return !nested_; }

    void finish() override
    {
        if (nested_) {
            store_.exec("RELEASE SAVEPOINT document_commit", {});
        } else {
            // Delivered by PostgreSQL when the transaction commits, never before.
            store_.exec("SELECT pg_notify($1, $2)", {QByteArray(kCommitChannel), QByteArray::number(version_)});
            store_.exec("COMMIT", {});
            store_.noteAnnounced(version_);
            for (const auto& [path, document] : written_) {
                if (document) {
                    store_.decoded_.insert(path, document->version, document->data);
                } else {
                    store_.decoded_.remove(path);
                }
            }
        }
        open_ = false;
        --store_.uncommittedWriters_;
    }

private:
    void changed(const QString& path)
    {
        store_.run("INSERT INTO document_changes (version, path) VALUES ($1, $2) ON CONFLICT DO NOTHING",
                              {version_, utf8(path)});
    }

    // Leaves nothing behind: the transaction rolled back, or the savepoint undone. A connection
    // that is gone took the transaction with it.
    void abandon() noexcept
    {
        open_ = false;
        --store_.uncommittedWriters_;
        try {
            if (nested_) {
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
    bool open_ = false;
    std::int64_t version_ = 0;
    std::vector<std::pair<QString, std::optional<StoredDocument>>> written_;
};

PgDocumentStore::PgDocumentStore(QString connectionString)
    : connectionString_(std::move(connectionString)), decoded_(kSharedDecodedBudgetBytes)
{
    try {
        vrex::postgres::checkSchema(connection());
    } catch (const vrex::postgres::PgSchemaError& e) {
        throw FirestoreException(ErrorCode::FailedPrecondition, QString::fromUtf8(e.what()));
    }
    caughtUpTo_ = lastVersion();
}

PgDocumentStore::~PgDocumentStore() = default;

PgConnection& PgDocumentStore::connection() const
{
    try {
        if (!connection_) {
            connection_ = PgConnection::open(connectionString_);
        } else if (!connection_->isOpen() && !connection_->reconnect()) {
            throw PgError({}, QStringLiteral("the connection is lost"));
        }
    } catch (const PgError& e) {
        rethrowAsFirestore(e);
    }
    return *connection_;
}

PgResult PgDocumentStore::exec(const QByteArray& sql, const std::vector<SqlParameter>& parameters) const
{
    return run(sql, pgParameters(parameters));
}

PgResult PgDocumentStore::run(const QByteArray& sql, const std::vector<PgParam>& parameters) const
{
    PgConnection& db = connection();
    try {
        return db.exec(sql, parameters);
    } catch (const PgError& e) {
        rethrowAsFirestore(e);
    }
}

std::vector<StoredDocument> PgDocumentStore::readRows(const PgResult& rows)
{
    std::vector<StoredDocument> documents;
    documents.reserve(static_cast<std::size_t>(rows.rows()));
    // What a writer not yet committed reads may still be undone: it is not kept.
    const bool keep = uncommittedWriters_ == 0 && !inJob_;
    for (int row = 0; row < rows.rows(); ++row) {
        StoredDocument document;
        document.path = QString::fromUtf8(rows.text(row, 0));
        document.createTime = Timestamp{rows.integer(row, 1), static_cast<std::int32_t>(rows.integer(row, 2))};
        document.updateTime = Timestamp{rows.integer(row, 3), static_cast<std::int32_t>(rows.integer(row, 4))};
        document.version = rows.integer(row, 5);
        document.data = decoded_.find(document.path, document.version);
        if (!document.data) {
            document.data = std::make_shared<const ValueMap>(embedded::decodeDocument(rows.bytes(row, 6)));
            if (keep) decoded_.insert(document.path, document.version, document.data);
        }
        documents.push_back(std::move(document));
    }
    return documents;
}

std::optional<StoredDocument> PgDocumentStore::get(const QString& path)
{
    static const QByteArray sql =
        QByteArray("SELECT ") + embedded::kDocumentColumnsWithData + " FROM documents WHERE path = $1";
    std::vector<StoredDocument> rows = readRows(exec(sql, {utf8(path)}));
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

std::vector<StoredDocument> PgDocumentStore::listCollection(const QString& collectionPath)
{
    static const QByteArray sql =
        QByteArray("SELECT ") + embedded::kDocumentColumnsWithData + " FROM documents WHERE collection = $1";
    return readRows(exec(sql, {utf8(collectionPath)}));
}

std::vector<StoredDocument> PgDocumentStore::listGroup(const QString& collectionId)
{
    static const QByteArray sql =
        QByteArray("SELECT ") + embedded::kDocumentColumnsWithData + " FROM documents WHERE collection_id = $1";
    return readRows(exec(sql, {utf8(collectionId)}));
}

std::vector<StoredDocument> PgDocumentStore::select(const embedded::SqlQuery& query)
{
    return readRows(exec(query.sql, query.parameters));
}

std::int64_t PgDocumentStore::count(const embedded::SqlQuery& query)
{
    const PgResult result = exec(query.sql, query.parameters);
    return result.rows() > 0 ? result.integer(0, 0) : 0;
}

QStringList PgDocumentStore::plan(const embedded::SqlQuery& query)
{
    const PgResult result = exec("EXPLAIN " + query.sql, query.parameters);
    QStringList steps;
    for (int row = 0; row < result.rows(); ++row) steps << QString::fromUtf8(result.text(row, 0));
    return steps;
}

void PgDocumentStore::ensureIndexes(const backend::rules::IndexList& indexes)
{
    exec("BEGIN", {});
    try {
        exec("SELECT pg_advisory_xact_lock($1)", {kIndexLockKey});
        QSet<QByteArray> declared;
        for (const backend::rules::IndexDefinition& index : indexes) {
            declared.insert(embedded::sqlIndexName(index));
            const QByteArray sql = embedded::sqlCreateIndex(index, embedded::SqlDialect::postgres);
            if (sql.isEmpty()) continue;
            try {
                connection().exec(sql);
            } catch (const PgError& e) {
                if (e.isConnectionLost()) rethrowAsFirestore(e);
                throw FirestoreException(ErrorCode::FailedPrecondition,
                                         QStringLiteral("Cannot create the index %1: %2").arg(index.describe(), e.message()));
            }
        }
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
        try {
            connection().exec("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

std::int64_t PgDocumentStore::lastVersion() const
{
    const PgResult result = exec("SELECT version FROM document_commits WHERE id = 1", {});
    return result.rows() > 0 ? result.integer(0, 0) : 0;
}

std::unique_ptr<embedded::DocumentStore::Commit> PgDocumentStore::beginCommit()
{
    return std::make_unique<PgCommit>(*this);
}

void PgDocumentStore::noteAnnounced(std::int64_t version)
{
    if (version > caughtUpTo_) announcedAbove_.insert(version);
}

void PgDocumentStore::catchUp(embedded::EmbeddedBackend& backend)
{
    const PgResult rows = exec("SELECT version, path FROM document_changes WHERE version > $1 ORDER BY version, path",
                               {caughtUpTo_});
    std::map<std::int64_t, embedded::CommitResult> commits;
    for (int row = 0; row < rows.rows(); ++row) {
        const std::int64_t version = rows.integer(row, 0);
        if (announcedAbove_.count(version)) continue;
        embedded::CommitResult& result = commits[version];
        result.version = version;
        // Paths only: listeners read the documents again, and jobs have their own record.
        result.writes.push_back(embedded::DocumentWrite{QString::fromUtf8(rows.text(row, 1)), std::nullopt, std::nullopt});
    }
    // Commits are visible in version order (each waited for the one before it), so every version
    // up to the last one read is now known here.
    if (rows.rows() > 0) caughtUpTo_ = std::max(caughtUpTo_, rows.integer(rows.rows() - 1, 0));
    announcedAbove_.erase(announcedAbove_.begin(), announcedAbove_.upper_bound(caughtUpTo_));
    for (const auto& [version, result] : commits) {
        for (const embedded::DocumentWrite& write : result.writes) decoded_.remove(write.path);
        backend.announceCommit(result);
    }
}

int PgDocumentStore::runJobs(embedded::EmbeddedBackend& backend)
{
    int ran = 0;
    for (;;) {
        exec("BEGIN", {});
        inJob_ = true;
        try {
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
            for (embedded::EmbeddedBackend::MatchedTrigger& matched :
                 backend.triggersFor(path, decodedOrNull(job, 0, 2), decodedOrNull(job, 0, 3), commitTime)) {
                exec("SAVEPOINT document_job", {});
                try {
                    (*matched.handler)(backend, matched.event);
                    exec("RELEASE SAVEPOINT document_job", {});
                } catch (const FirestoreException& e) {
                    if (e.code() == ErrorCode::Unavailable) throw;
                    qCWarning(lcSharedDocuments).noquote() << "backend job for" << path << "failed:" << e.what();
                    exec("ROLLBACK TO SAVEPOINT document_job", {});
                } catch (const std::exception& e) {
                    qCWarning(lcSharedDocuments).noquote() << "backend job for" << path << "failed:" << e.what();
                    exec("ROLLBACK TO SAVEPOINT document_job", {});
                }
            }
            exec("DELETE FROM document_jobs WHERE id = $1", {id});
            inJob_ = false;
            exec("SELECT pg_notify($1, $2)", {QByteArray(kCommitChannel), QByteArray::number(lastVersion())});
            exec("COMMIT", {});
            ++ran;
        } catch (...) {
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
