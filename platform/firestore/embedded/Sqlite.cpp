/*
 * Wraps SQLite connections, statements and transactions so that failures arrive as exceptions and
 * handles are freed in the right order. A caller takes a statement from the database, binds,
 * steps, reads columns and resets it; a cached statement needs that reset before its next use,
 * because one SQL text shares one statement. A transaction brackets such calls and rolls back if
 * it ends uncommitted. The checkpointer hooks into the writer's commits and, by the size of the
 * log, does nothing, wakes its own thread or copies on the writer's thread.
 */
#include "platform/firestore/embedded/Sqlite.h"

#include "platform/firestore/FirestoreException.h"
#include "platform/fs/OwnerOnlyFiles.h"

#include <QCoreApplication>
#include <QThread>

#include <sqlite3.h>

#include <pthread.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace vrex::firestore::embedded {

namespace {

[[noreturn]] void fail(sqlite3* db, int code, const char* what)
{
    const QString message = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY, so it too becomes Unavailable.
    const int primary = code & 0xff;
    const ErrorCode errorCode = (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_CANTOPEN)
                                    ? ErrorCode::Unavailable
                                : primary == SQLITE_FULL ? ErrorCode::ResourceExhausted
                                                         : ErrorCode::Internal;
    throw FirestoreException(errorCode, message);
}

// The UI thread never waits on the disk: with the checks built in, SQLite work there stops the
// program at once, naming the statement.
void checkNotUiThread([[maybe_unused]] const char* what)
{
#ifdef VREX_THREAD_CHECKS
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        qFatal("SQLite work on the UI thread: %s", what);
#endif
}

}  // namespace

// Looked up by the statement's text without copying it.
struct SqlTextHash {
    using is_transparent = void;
    // A stored std::string converts to string_view here, so keys and lookups hash alike; together
    // with equal_to<> this lets find take a view.
    std::size_t operator()(std::string_view sql) const { return std::hash<std::string_view>{}(sql); }
};

struct SqliteDatabase::Cache {
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>, SqlTextHash, std::equal_to<>> statements;
};

// The source gives up its handle, so only one of the two objects finalizes it.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr))
{
}

SqliteStatement::~SqliteStatement()
{
    if (statement_) sqlite3_finalize(statement_);
}

SqliteStatement& SqliteStatement::bind(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes now: utf8 dies on return, long before the
    // statement is stepped.
    const int rc = sqlite3_bind_text(statement_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) fail(db_, rc, "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const QByteArray& blob)
{
    const int rc = sqlite3_bind_blob(statement_, index, blob.constData(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) fail(db_, rc, "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bindText(int index, const QByteArray& utf8)
{
    // Binds as TEXT where the QByteArray overload of bind makes a BLOB. SQLite never finds a BLOB
    // equal to a TEXT, so keys compared with text columns must come through here.
    const int rc = sqlite3_bind_text(statement_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) fail(db_, rc, "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value)
{
    const int rc = sqlite3_bind_int64(statement_, index, value);
    if (rc != SQLITE_OK) fail(db_, rc, "bind");
    return *this;
}

bool SqliteStatement::step()
{
    checkNotUiThread(sqlite3_sql(statement_));
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Ends the failed execution, so a cached statement can be bound again. The connection still
    // holds the error that fail reports.
    sqlite3_reset(statement_);
    fail(db_, rc, "step");
}

void SqliteStatement::run()
{
    checkNotUiThread(sqlite3_sql(statement_));
    while (step()) {
    }
    reset();
}

void SqliteStatement::reset()
{
    sqlite3_reset(statement_);
    // sqlite3_reset alone keeps the bound values; without this the next use would inherit those it
    // does not bind itself.
    sqlite3_clear_bindings(statement_);
}

QString SqliteStatement::text(int column) const
{
    // The text is fetched before its length, since the fetch may convert the value and change its
    // byte count. A NULL column gives a null pointer and length 0, hence a null QString.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(statement_, column));
}

QByteArray SqliteStatement::blob(int column) const
{
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return QByteArray(data, sqlite3_column_bytes(statement_, column));
}

std::int64_t SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

SqliteDatabase::SqliteDatabase(const QString& file) : cache_(std::make_unique<Cache>())
{
    checkNotUiThread("open");
    // SQLite gives its journal, WAL and shared-memory files the database file's mode: creating that
    // file owner-only keeps all of them so.
    if (!fs::createOwnerOnlyFile(file)) {
        throw FirestoreException(ErrorCode::Unavailable, QStringLiteral("Cannot create the database %1").arg(file));
    }
    // NOMUTEX leaves out SQLite's own locking: one connection must not be used by two threads at
    // the same time.
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle, which holds the message and must be closed. The
        // destructor does not run when the constructor throws, so both happen here.
        const QString message = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        throw FirestoreException(ErrorCode::Unavailable, QStringLiteral("Cannot open the database %1: %2").arg(file, message));
    }
    sqlite3_busy_timeout(db_, 5000);
}

SqliteDatabase::~SqliteDatabase()
{
    // Statements go first: sqlite3_close refuses, and leaves the connection open, while any of
    // them is not finalized.
    cache_.reset();
    if (db_) sqlite3_close(db_);
}

void SqliteDatabase::execute(const char* sql)
{
    checkNotUiThread(sql);
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        sqlite3_free(error);
        fail(db_, rc, sql);
    }
}

QString SqliteDatabase::lastError() const
{
    return QString::fromUtf8(sqlite3_errmsg(db_));
}

SqliteStatement SqliteDatabase::prepare(const char* sql)
{
    checkNotUiThread(sql);
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) fail(db_, rc, "prepare");
    return SqliteStatement(db_, statement);
}

SqliteStatement& SqliteDatabase::cached(const char* sql)
{
    checkNotUiThread(sql);
    const std::string_view text(sql);
    const auto found = cache_->statements.find(text);
    if (found != cache_->statements.end()) return *found->second;
    auto prepared = std::make_unique<SqliteStatement>(prepare(sql));
    // The map owns the statement through a pointer, so the reference handed out stays valid as
    // more statements are added.
    return *cache_->statements.emplace(std::string(text), std::move(prepared)).first->second;
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db)
{
    // IMMEDIATE takes the write lock at once, so a competing writer is waited for here, up to the
    // busy timeout, and not at the first write after reads. Transactions cannot nest: a second
    // BEGIN fails.
    db_.execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction()
{
    if (!done_) {
        // Nothing of an unfinished transaction may remain; ROLLBACK cannot meaningfully fail here.
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SqliteTransaction::commit()
{
    db_.execute("COMMIT");
    // Set only after COMMIT succeeded; if it throws, the destructor still rolls back.
    done_ = true;
}

SqliteCheckpointer::SqliteCheckpointer(SqliteDatabase& writer, const QString& file) : writer_(writer), file_(file.toUtf8())
{
    sqlite3_wal_hook(writer_.handle(), &SqliteCheckpointer::committed, this);
}

SqliteCheckpointer::~SqliteCheckpointer()
{
    // The writer copies for itself again (and, closing last, copies the whole log).
    sqlite3_wal_autocheckpoint(writer_.handle(), kWakePages);
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        // Changed under the mutex, so it cannot slip between the thread's check of the condition
        // and its wait, which would lose the wake-up.
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SqliteCheckpointer::copyNow()
{
    sqlite3_wal_checkpoint_v2(writer_.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// On the writer's thread, after each commit, with the pages now in the log.
int SqliteCheckpointer::committed(void* self, sqlite3*, const char*, int pages)
{
    auto* checkpointer = static_cast<SqliteCheckpointer*>(self);
    // With 999 pages nothing happens, from 1000 to 7999 the thread is woken, and from 8000 the
    // commit copies itself. The result is always SQLITE_OK, because another value would reach the
    // writer as an error of a commit that already stands.
    if (pages < kWakePages) return SQLITE_OK;
    if (pages >= kCommitCopiesPages || checkpointer->failed_.load()) {
        checkpointer->copyNow();
        return SQLITE_OK;
    }
    // A thread that gave up stays joinable until the destructor joins it, so it is not started
    // twice.
    if (!checkpointer->thread_.joinable()) checkpointer->thread_ = std::thread([checkpointer] { checkpointer->loop(); });
    {
        std::lock_guard lock(checkpointer->mutex_);
        checkpointer->wanted_ = true;
    }
    checkpointer->wake_.notify_one();
    return SQLITE_OK;
}

void SqliteCheckpointer::loop()
{
    pthread_setname_np(pthread_self(), "vrex-checkpoint");
    sqlite3* db = nullptr;
    bool open = sqlite3_open_v2(file_.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    if (open) {
        sqlite3_busy_timeout(db, 5000);
        // A connection finds the log when it first reads: until then a checkpoint of it does nothing.
        open = sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (!open) {
        sqlite3_close(db);
        failed_ = true;
        return;
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || wanted_; });
        if (stopping_) break;
        // Cleared before the copy, so a commit arriving during it asks for another round. The
        // mutex is released meanwhile, or that commit would wait for the copy in the hook.
        wanted_ = false;
        lock.unlock();
        // Passive: readers and the writer go on; what they still need waits for the next copy.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
}

}  // namespace vrex::firestore::embedded
