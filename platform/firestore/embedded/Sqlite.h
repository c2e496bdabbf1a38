#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace vrex::firestore::embedded {

// A thin RAII layer over the SQLite C API. Failures throw FirestoreException: "unavailable" when
// the file cannot be opened or is busy, "internal" otherwise.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    ~SqliteStatement();

    SqliteStatement& bind(int index, const QString& text);
    SqliteStatement& bind(int index, const QByteArray& blob);
    // Text already in UTF-8.
    SqliteStatement& bindText(int index, const QByteArray& utf8);
    SqliteStatement& bind(int index, std::int64_t value);
    // Steps once: true while a row is available.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    QString text(int column) const;
    QByteArray blob(int column) const;
    std::int64_t integer(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* statement_;
};

class SqliteDatabase {
public:
    // Opens (creating when missing) the database file.
    explicit SqliteDatabase(const QString& file);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void execute(const char* sql);
    // The message of the last failure on this connection.
    QString lastError() const;
    // A statement compiled once and kept for the database's lifetime.
    SqliteStatement& cached(const char* sql);
    SqliteStatement prepare(const char* sql);

    sqlite3* handle() const { return db_; }

private:
    struct Cache;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Cache> cache_;
};

// Copies a connection's write-ahead log back into the database file on a thread and connection of
// its own, so that a commit does not wait for the copy and its sync (about half of a large
// batch's time otherwise). The writer's own checkpoints stop; once a commit leaves the log past
// kWakePages the thread copies what no reader still needs. Should it fall so far behind that the
// log passes kCommitCopiesPages, the commit copies as the writer did before, which bounds the log.
class SqliteCheckpointer {
public:
    static constexpr int kWakePages = 1000;
    static constexpr int kCommitCopiesPages = 8000;

    // The writer must be in WAL mode and outlive this. The thread and its connection start with the
    // first copy, so opening the file costs nothing more.
    SqliteCheckpointer(SqliteDatabase& writer, const QString& file);
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

private:
    // Copies now, on the writer's thread, over its connection.
    void copyNow();
    static int committed(void* self, sqlite3* db, const char* name, int pages);
    void loop();

    SqliteDatabase& writer_;
    QByteArray file_;
    std::atomic<bool> failed_{false};  // the thread could not open its connection: the writer copies
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    bool stopping_ = false;
    std::thread thread_;  // started and joined on the writer's thread
};

// BEGIN IMMEDIATE … COMMIT; rolls back unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void commit();

private:
    SqliteDatabase& db_;
    bool done_ = false;
};

}  // namespace vrex::firestore::embedded
