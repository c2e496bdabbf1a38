/*
 * Stores the unfinished uploads of a user as one JSON array under one preferences key. A change
 * reads the whole list through load, edits it and writes it all back; nothing suspends between the
 * reading and the handover to the store, so changes made on one thread do not overwrite each
 * other. put, remove and setFailed start the write and return, while putDurably waits for it and
 * lets its failure through.
 */
#include "core/upload/KeptUploadJobs.h"

#include "core/utils/NewId.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/preferences/PreferencesStore.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace vrex::keptUploadJobs {

namespace {

QJsonObject keptJobToJson(const KeptUploadJob& job)
{
    QJsonObject meta;
    for (auto it = job.meta.begin(); it != job.meta.end(); ++it) meta.insert(it.key(), it.value());
    return QJsonObject{{QStringLiteral("key"), job.key},       {QStringLiteral("kind"), job.kind},
                       {QStringLiteral("inputs"), job.inputs}, {QStringLiteral("label"), job.label},
                       {QStringLiteral("meta"), meta},         {QStringLiteral("failed"), job.failed}};
}

// Drops an element without a key or a kind, since it could be neither addressed nor matched to a
// factory. The other fields fall back to defaults: a missing label is empty, a missing failed flag
// is false.
std::optional<KeptUploadJob> keptJobFromJson(const QJsonValue& value)
{
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    KeptUploadJob job;
    job.key = object.value(QStringLiteral("key")).toString();
    job.kind = object.value(QStringLiteral("kind")).toString();
    if (job.key.isEmpty() || job.kind.isEmpty()) return std::nullopt;
    job.inputs = object.value(QStringLiteral("inputs")).toObject();
    job.label = object.value(QStringLiteral("label")).toString();
    const QJsonObject meta = object.value(QStringLiteral("meta")).toObject();
    for (auto it = meta.begin(); it != meta.end(); ++it) {
        // A value that is not a string is left out; toString would turn it into an empty string
        // that looks like real data.
        if (it.value().isString()) job.meta.insert(it.key(), it.value().toString());
    }
    job.failed = object.value(QStringLiteral("failed")).toBool(false);
    return job;
}

// The parameters are taken by value because the write may go on after saveKept has returned and
// its arguments are gone.
QCoro::Task<> writeKeptQuietly(std::shared_ptr<preferences::PreferencesStore> store, QString key, QString text)
{
    try {
        if (text.isEmpty()) {
            co_await store->remove(key);
        } else {
            co_await store->setString(key, text);
        }
    } catch (...) {
        // The store keeps the value in memory for this run; a failed disk write is not the
        // upload's failure.
    }
}

QString keptJobsText(const std::vector<KeptUploadJob>& jobs)
{
    // An empty list gives an empty text, which writeKeptQuietly takes as the order to remove the
    // entry instead of storing "[]".
    if (jobs.empty()) return {};
    QJsonArray array;
    for (const auto& job : jobs) array.append(keptJobToJson(job));
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

void saveKept(const std::shared_ptr<preferences::PreferencesStore>& store, const QString& uid,
              const std::vector<KeptUploadJob>& jobs)
{
    runUnawaited(writeKeptQuietly(store, preferencesKey(uid), keptJobsText(jobs)));
}

// The user's records with the job added, or put in place of the one with its key.
std::vector<KeptUploadJob> keptJobsWith(const preferences::PreferencesStore& store, const QString& uid,
                                        const KeptUploadJob& job)
{
    std::vector<KeptUploadJob> jobs = load(store, uid);
    // A replaced record keeps its place: [A, B] with a new B stays [A, B], with C it becomes [A,
    // B, C]. The order matters because a new queue restores its jobs in it.
    auto it = std::find_if(jobs.begin(), jobs.end(), [&](const auto& j) { return j.key == job.key; });
    if (it != jobs.end()) {
        *it = job;
    } else {
        jobs.push_back(job);
    }
    return jobs;
}

}  // namespace

QString preferencesKey(const QString& uid)
{
    // Does not check the uid itself; load, put, putDurably, remove and setFailed turn an empty one
    // away before they come here.
    return QStringLiteral("upload_jobs_v1_") + uid;
}

std::vector<KeptUploadJob> load(const preferences::PreferencesStore& store, const QString& uid)
{
    std::vector<KeptUploadJob> jobs;
    if (uid.isEmpty()) return jobs;
    const std::optional<QString> text = store.getString(preferencesKey(uid));
    if (!text) return jobs;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    // Text that does not parse gives a null document, which is no array either, so it reads as an
    // empty list.
    if (!document.isArray()) return jobs;
    for (const QJsonValue& value : document.array()) {
        if (auto job = keptJobFromJson(value)) {
            // The first record of a key wins. Later code finds records by key and expects one at
            // most.
            const bool seen = std::any_of(jobs.begin(), jobs.end(), [&](const auto& j) { return j.key == job->key; });
            if (!seen) jobs.push_back(*job);
        }
    }
    return jobs;
}

void put(const std::shared_ptr<preferences::PreferencesStore>& store, const QString& uid, const KeptUploadJob& job)
{
    if (!store || uid.isEmpty()) return;
    saveKept(store, uid, keptJobsWith(*store, uid, job));
}

QCoro::Task<> putDurably(std::shared_ptr<preferences::PreferencesStore> store, QString uid, KeptUploadJob job)
{
    // Throws where put returns quietly, because the caller takes a normal end as the proof that
    // the record is kept.
    if (!store || uid.isEmpty()) throw preferences::PreferencesWriteError(QStringLiteral("no store to keep the upload in"));
    co_await store->setString(preferencesKey(uid), keptJobsText(keptJobsWith(*store, uid, job)));
}

void remove(const std::shared_ptr<preferences::PreferencesStore>& store, const QString& uid, const QString& key)
{
    if (!store || uid.isEmpty()) return;
    std::vector<KeptUploadJob> jobs = load(*store, uid);
    const auto removed = std::erase_if(jobs, [&](const auto& j) { return j.key == key; });
    // The key may already be gone, for example when a job was closed while its run went on to
    // finish; then nothing is written.
    if (removed > 0) saveKept(store, uid, jobs);
}

void setFailed(const std::shared_ptr<preferences::PreferencesStore>& store, const QString& uid, const QString& key,
               bool failed)
{
    if (!store || uid.isEmpty()) return;
    std::vector<KeptUploadJob> jobs = load(*store, uid);
    auto it = std::find_if(jobs.begin(), jobs.end(), [&](const auto& j) { return j.key == key; });
    // A record removed in the meantime is not brought back, and an unchanged flag costs no write.
    if (it == jobs.end() || it->failed == failed) return;
    it->failed = failed;
    saveKept(store, uid, jobs);
}

QString newKey()
{
    return newDocId();
}

}  // namespace vrex::keptUploadJobs
