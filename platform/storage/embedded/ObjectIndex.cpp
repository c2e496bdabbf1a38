/*
 * Keeps one SQLite row per stored object, keyed by its path, with the name of the blob file and
 * the metadata beside it. The bytes themselves never pass through here. open() creates the table
 * and hands out an ObjectIndex that owns the connection until its destructor closes it. Each
 * method then prepares a short-lived Statement, binds its values, steps it and copies out what it
 * needs. An SQL failure in those methods raises no exception: it shows as no row, false, zero or a
 * list that ends early.
 */
#include "platform/storage/embedded/ObjectIndex.h"

#include "platform/fs/OwnerOnlyFiles.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

namespace vrex::storage {

namespace {

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        // A failed prepare leaves stmt_ null, and step() then answers SQLITE_ERROR. Callers
        // compare with SQLITE_ROW or SQLITE_DONE, so they take their no-result path.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    void bind(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text at once, because utf8 is destroyed when this
        // function returns, before the statement is stepped.
        sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    // An absent value becomes SQL NULL, which find() tells apart from a stored empty text through
    // isNull().
    void bind(int index, const std::optional<QString>& text)
    {
        if (text) {
            bind(index, *text);
        } else {
            sqlite3_bind_null(stmt_, index);
        }
    }
    void bind(int index, qint64 value) { sqlite3_bind_int64(stmt_, index, value); }
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    QString text(int column) const
    {
        // The pointer belongs to the statement and lasts only until the next step or finalise, so
        // the text is copied into a QString. The byte count is asked for after the text, when it
        // is the length of the UTF-8 form.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column));
    }
    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    qint64 integer(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// An empty map becomes "{}", so the NOT NULL column always has a value.
QString customToText(const QMap<QString, QString>& custom)
{
    QJsonObject object;
    for (auto it = custom.begin(); it != custom.end(); ++it) object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON object gives an empty map, and a value that is not a string becomes an
// empty string.
QMap<QString, QString> customFromText(const QString& text)
{
    QMap<QString, QString> custom;
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = object.begin(); it != object.end(); ++it) custom.insert(it.key(), it.value().toString());
    return custom;
}

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS objects ("
    " path TEXT PRIMARY KEY NOT NULL,"
    " blob TEXT NOT NULL,"
    " size INTEGER NOT NULL,"
    " content_type TEXT NOT NULL,"
    " cache_control TEXT,"
    " custom_metadata TEXT NOT NULL,"
    " md5 TEXT NOT NULL,"
    " token TEXT NOT NULL,"
    " generation INTEGER NOT NULL,"
    " created_ms INTEGER NOT NULL,"
    " updated_ms INTEGER NOT NULL,"
    " uploader TEXT)";
// Index files made before objects recorded their uploader gain the column (a failure means it is there).
const char* const kUploaderColumn = "ALTER TABLE objects ADD COLUMN uploader TEXT";

}  // namespace

std::unique_ptr<ObjectIndex> ObjectIndex::open(const QString& file, QString* error)
{
    // The index holds every download token. SQLite gives its journal the index file's mode, so
    // creating that file owner-only keeps both private.
    if (!fs::createOwnerOnlyFile(file)) {
        if (error) *error = QStringLiteral("cannot create the storage index ") + file;
        return nullptr;
    }
    sqlite3* db = nullptr;
    const QByteArray name = file.toUtf8();
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The message lives in the connection, so it is read before the close. A failed open can
        // still leave a handle, which has to be closed too.
        if (error) *error = QStringLiteral("cannot open the storage index %1: %2").arg(file, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_exec(db, kUploaderColumn, nullptr, nullptr, nullptr);
    return std::unique_ptr<ObjectIndex>(new ObjectIndex(db));
}

ObjectIndex::~ObjectIndex()
{
    // SQLite refuses to close a connection with unfinalised statements. Each Statement is local to
    // one method, so none is left by now.
    sqlite3_close(db_);
}

std::optional<ObjectIndex::Row> ObjectIndex::find(const QString& path) const
{
    // The column numbers read below follow the order of this SELECT, starting at 0. A column
    // inserted in the middle shifts all those after it.
    Statement s(db_,
                "SELECT blob, size, content_type, cache_control, custom_metadata, md5, token, generation, created_ms,"
                " updated_ms, uploader FROM objects WHERE path = ?1");
    s.bind(1, path);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    Row row;
    row.path = path;
    row.blob = s.text(0);
    row.size = s.integer(1);
    row.contentType = s.text(2);
    if (!s.isNull(3)) row.cacheControl = s.text(3);
    row.customMetadata = customFromText(s.text(4));
    row.md5Hash = s.text(5);
    row.token = s.text(6);
    row.generation = s.integer(7);
    row.createdMs = s.integer(8);
    row.updatedMs = s.integer(9);
    if (!s.isNull(10)) row.uploader = s.text(10);
    return row;
}

// REPLACE drops the old row whole, so the caller supplies every field, including createdMs. The
// name of the replaced blob is lost with it and has to be looked up beforehand if that file is to
// be deleted.
bool ObjectIndex::put(const Row& row)
{
    Statement s(db_,
                "INSERT OR REPLACE INTO objects (path, blob, size, content_type, cache_control, custom_metadata, md5,"
                " token, generation, created_ms, updated_ms, uploader)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    s.bind(1, row.path);
    s.bind(2, row.blob);
    s.bind(3, row.size);
    s.bind(4, row.contentType);
    s.bind(5, row.cacheControl);
    s.bind(6, customToText(row.customMetadata));
    s.bind(7, row.md5Hash);
    s.bind(8, row.token);
    s.bind(9, row.generation);
    s.bind(10, row.createdMs);
    s.bind(11, row.updatedMs);
    s.bind(12, row.uploader);
    return s.step() == SQLITE_DONE;
}

bool ObjectIndex::remove(const QString& path)
{
    Statement s(db_, "DELETE FROM objects WHERE path = ?1");
    s.bind(1, path);
    // A DELETE that matches nothing also ends in SQLITE_DONE, so true means the path has no row
    // now, not that it had one.
    return s.step() == SQLITE_DONE;
}

QStringList ObjectIndex::pathsUnder(const QString& folder) const
{
    QStringList paths;
    if (folder.isEmpty()) {
        Statement s(db_, "SELECT path FROM objects ORDER BY path");
        while (s.step() == SQLITE_ROW) paths.append(s.text(0));
        return paths;
    }
    // Paths that start with "folder/" are exactly those from "folder/" up to "folder0" ("0" follows
    // "/"), compared byte by byte.
    Statement s(db_, "SELECT path FROM objects WHERE path >= ?1 AND path < ?2 ORDER BY path");
    // For the folder "a" the range runs from "a/" up to "a0": "a/b" and "a/b/c" are in it, while
    // "a" itself, "a-b" and "ab" are not.
    s.bind(1, QString(folder + QLatin1Char('/')));
    s.bind(2, QString(folder + QLatin1Char('0')));
    while (s.step() == SQLITE_ROW) paths.append(s.text(0));
    return paths;
}

qint64 ObjectIndex::totalSize() const
{
    // SUM over no rows is NULL, which COALESCE turns into 0 for an empty index.
    Statement s(db_, "SELECT COALESCE(SUM(size), 0) FROM objects");
    return s.step() == SQLITE_ROW ? s.integer(0) : 0;
}

QStringList ObjectIndex::blobs() const
{
    QStringList names;
    Statement s(db_, "SELECT blob FROM objects");
    while (s.step() == SQLITE_ROW) names.append(s.text(0));
    return names;
}

}  // namespace vrex::storage
