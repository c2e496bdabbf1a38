#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace vrex::preferences {
class PreferencesStore;
}

namespace vrex {

// An upload that must survive the end of its session (sign-out, account switch, restart, quit):
// what it is (its kind and inputs, from which a registered factory rebuilds its task) and how it
// was shown. Kept per user in the preferences store until it finishes or the user closes it.
struct KeptUploadJob {
    QString key;  // stable across sessions (job ids are per queue)
    QString kind;
    QJsonObject inputs;
    QString label;
    QMap<QString, QString> meta;
    // Its last run failed for a reason a retry by itself would not mend: shown failed, run again
    // only when the user asks.
    bool failed = false;

    bool operator==(const KeptUploadJob&) const = default;
};

// The kept uploads of each user under "upload_jobs_v1_<uid>", a JSON array. Reading is tolerant
// (anything malformed is skipped); writes go to memory at once and to disk soon after, and a
// failed disk write is ignored (the value stays for this run). Each change reads the current list
// first, so two queues of one user (a session being replaced) never undo each other's changes.
namespace keptUploadJobs {

QString preferencesKey(const QString& uid);
std::vector<KeptUploadJob> load(const preferences::PreferencesStore& store, const QString& uid);
// Adds the job, or replaces the one with its key.
void put(const std::shared_ptr<preferences::PreferencesStore>& store, const QString& uid, const KeptUploadJob& job);
// As put, finished once the record is in the file (memory changes at once, as with put); throws
// PreferencesWriteError when the file cannot be written.
QCoro::Task<> putDurably(std::shared_ptr<preferences::PreferencesStore> store, QString uid, KeptUploadJob job);
void remove(const std::shared_ptr<preferences::PreferencesStore>& store, const QString& uid, const QString& key);
void setFailed(const std::shared_ptr<preferences::PreferencesStore>& store, const QString& uid, const QString& key,
               bool failed);

// A new record key.
QString newKey();

}  // namespace keptUploadJobs

}  // namespace vrex
