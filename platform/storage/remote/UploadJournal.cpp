/*
 * Remembers unfinished uploads across restarts as small JSON files, one for each storage path, in
 * an owner-only folder. The file's name comes from the path, so keeping an entry replaces the
 * path's earlier one. The fingerprint stored in it lets the uploader tell whether the session
 * belongs to the same server, bytes and metadata. A file that cannot be read as an entry counts as
 * none.
 */
#include "platform/storage/remote/UploadJournal.h"

#include "platform/fs/OwnerOnlyFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace vrex::storage {

namespace {

// The largest journal file read: an entry is a few hundred bytes.
constexpr qint64 kJournalEntryLimit = 64 * 1024;
// Shared by fileOf() and the filter in dropOlderThan(); if they differed, old entries would never
// be found.
const QLatin1String kJournalSuffix(".upload.json");

// Broken JSON needs no case of its own: it yields an empty object, whose missing fields fail the
// check below.
std::optional<UploadJournalEntry> journalEntryIn(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > kJournalEntryLimit) return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(in.readAll()).object();
    UploadJournalEntry entry;
    entry.uploadId = o.value(QStringLiteral("uploadId")).toString();
    entry.path = o.value(QStringLiteral("path")).toString();
    // A missing size becomes -1 and is refused, while 0 is valid for an empty upload. A missing
    // keptMs becomes 0, which makes the entry the oldest possible.
    entry.size = o.value(QStringLiteral("size")).toInteger(-1);
    entry.fingerprint = o.value(QStringLiteral("fingerprint")).toString();
    entry.keptMs = o.value(QStringLiteral("keptMs")).toInteger(0);
    if (entry.uploadId.isEmpty() || entry.path.isEmpty() || entry.size < 0 || entry.fingerprint.isEmpty()) {
        return std::nullopt;
    }
    return entry;
}

void addJournalField(QCryptographicHash& hash, const QByteArray& field)
{
    // Each field with its length first, so that no two different uploads give the same stream.
    hash.addData(QByteArray(QByteArray::number(field.size()) + ':'));
    // For example, "ab" and "c" give "2:ab1:c", while "a" and "bc" give "1:a2:bc".
    hash.addData(field);
}

}  // namespace

// The order and form of the fields are part of the result: after a change to them, journaled
// entries no longer match and their uploads begin again.
QString uploadFingerprint(const QString& server, const QString& path, const QByteArray& data,
                          const SettableMetadata& metadata)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    addJournalField(hash, server.toUtf8());
    addJournalField(hash, path.toUtf8());
    addJournalField(hash, QCryptographicHash::hash(data, QCryptographicHash::Sha256));
    // The prefix keeps an unset value apart from a set one: unset is "-", while a type of "-" is
    // "t-".
    addJournalField(hash, metadata.contentType ? QByteArray("t" + metadata.contentType->toUtf8()) : QByteArray("-"));
    addJournalField(hash, metadata.cacheControl ? QByteArray("c" + metadata.cacheControl->toUtf8()) : QByteArray("-"));
    for (auto it = metadata.customMetadata.begin(); it != metadata.customMetadata.end(); ++it) {
        addJournalField(hash, it.key().toUtf8());
        addJournalField(hash, it.value().toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool UploadJournal::prepare() const
{
    return fs::makeOwnerOnlyPath(folder_) && fs::restrictToOwner(folder_);
}

QString UploadJournal::fileOf(const QString& path) const
{
    // Named by a hash of the path: any path gives a plain file name.
    const QByteArray name = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QDir(folder_).filePath(QString::fromLatin1(name) + kJournalSuffix);
}

std::optional<UploadJournalEntry> UploadJournal::find(const QString& path) const
{
    auto entry = journalEntryIn(fileOf(path));
    // Another path's (a collision of the names' hashes) is no entry of this path.
    if (!entry || entry->path != path) return std::nullopt;
    return entry;
}

bool UploadJournal::keep(const UploadJournalEntry& entry) const
{
    // The folder is made again if it has vanished since the engine opened.
    if (!prepare()) return false;
    const QJsonObject o{{QStringLiteral("uploadId"), entry.uploadId},
                        {QStringLiteral("path"), entry.path},
                        {QStringLiteral("size"), entry.size},
                        {QStringLiteral("fingerprint"), entry.fingerprint},
                        {QStringLiteral("keptMs"), entry.keptMs}};
    return fs::writeOwnerOnlyFileAtomically(fileOf(entry.path), QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void UploadJournal::forget(const QString& path) const
{
    // A file that is not there is no error, so forgetting twice does no harm.
    QFile::remove(fileOf(path));
}

}  // namespace vrex::storage

namespace vrex::storage {

// Age counts from when the session began, as resuming does not write keptMs anew. An entry kept
// exactly at beforeMs stays, and unreadable files go whatever their age. Returns the number of
// files removed, without those whose removal failed.
int UploadJournal::dropOlderThan(qint64 beforeMs) const
{
    int dropped = 0;
    const QDir folder(folder_);
    for (const QString& name : folder.entryList({QStringLiteral("*") + kJournalSuffix}, QDir::Files)) {
        const QString file = folder.filePath(name);
        const auto entry = journalEntryIn(file);
        if (entry && entry->keptMs >= beforeMs) continue;
        if (QFile::remove(file)) ++dropped;
    }
    return dropped;
}

}  // namespace vrex::storage
