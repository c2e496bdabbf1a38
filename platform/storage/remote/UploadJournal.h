#pragma once

#include "platform/storage/Metadata.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vrex::storage {

// What an upload under way is, kept so that the same upload after a restart (the same path, the
// same bytes and metadata, the same server) continues the server's upload instead of sending
// every byte again.
struct UploadJournalEntry {
    QString uploadId;  // the server's
    QString path;
    qint64 size = 0;
    QString fingerprint;  // uploadFingerprint() of the upload
    qint64 keptMs = 0;    // when it was written, on the app's clock

    bool operator==(const UploadJournalEntry&) const = default;
};

// A hash (SHA-256, hex) of what makes two uploads the same: the server, the path, the bytes and
// the metadata they store.
QString uploadFingerprint(const QString& server, const QString& path, const QByteArray& data,
                          const SettableMetadata& metadata);

// One small owner-only file per object path in a folder of its own (0700, files 0600); each is
// replaced whole (written beside, then renamed), so a crash leaves the old entry or the new one.
class UploadJournal {
public:
    explicit UploadJournal(QString folder) : folder_(std::move(folder)) {}

    // Makes the folder owner-only; false when it cannot be made.
    bool prepare() const;
    // The entry kept for the path; none when there is none or it cannot be read.
    std::optional<UploadJournalEntry> find(const QString& path) const;
    // False when it could not be written (the upload still runs, only it cannot resume then).
    bool keep(const UploadJournalEntry& entry) const;
    void forget(const QString& path) const;
    // Drops the entries written before `beforeMs` (their server uploads have long expired) and
    // files that are no entry at all; answers how many went.
    int dropOlderThan(qint64 beforeMs) const;
    // The file of the path's entry.
    QString fileOf(const QString& path) const;

private:
    QString folder_;
};

}  // namespace vrex::storage
