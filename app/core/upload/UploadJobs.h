#pragma once

#include "core/upload/KeptUploadJobs.h"
#include "core/upload/UploadJob.h"
#include "platform/async/Stream.h"
#include "platform/clock/Clock.h"
#include "platform/providers/Providers.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::preferences {
class PreferencesStore;
}
namespace vrex::scopes {
class AppLifecycle;
}

namespace vrex {

// The timing of the upload queue, on the app's clock.
namespace uploadTiming {
inline constexpr std::chrono::milliseconds stallTick{2000};
// Uploading with no progress for longer than this counts as stalled.
inline constexpr std::chrono::milliseconds stallAfter{8000};
// The waits before the first, second and third automatic retry of a transient failure.
inline constexpr std::chrono::milliseconds retryDelays[] = {std::chrono::seconds(10), std::chrono::seconds(40),
                                                            std::chrono::seconds(120)};
// How long a finished job stays in the list.
inline constexpr std::chrono::milliseconds doneShownFor{3000};
}  // namespace uploadTiming

// Reports a job's progress, 0..1.
using UploadProgress = std::function<void(double)>;
// The work of one job: runs the whole save (uploads, then the database writes) and reports its
// progress. It may run more than once (automatic and manual retries, a resumed session), so it
// must be idempotent: every id it writes is fixed before its first run (taken by the caller and
// part of its inputs), documents are written with set or merge (never "add" with a fresh id),
// storage objects go to fixed paths (a second upload replaces the first), and counters are
// either raised in the same batch as a document that a second run would find already there, or
// left to backend jobs keyed on the written document. Throw UploadAbort to leave silently.
using UploadJobTask = std::function<QCoro::Task<>(UploadProgress onProgress)>;
// Rebuilds the task of a kept upload of one kind from its inputs; reads what it needs from the
// session through `ref` now (the ref must not be kept).
using UploadTaskFactory = std::function<UploadJobTask(const providers::Ref& ref, const QJsonObject& inputs)>;

// What a kind of kept upload does besides running. Both read what they need from the session
// through `ref` at once (the ref must not be kept).
struct UploadKindHooks {
    // A kept job of the kind is closed before it finished (the user closed it after it failed):
    // its inputs will never run again, so what its runs left behind goes.
    std::function<void(const providers::Ref& ref, const QString& uid, const QJsonObject& inputs)> abandoned;
    // A queue opened for the user with the inputs of every kept job of the kind, so that the kind
    // can remove what no kept job owns (the leftovers of a save ended before its job was kept).
    std::function<void(const providers::Ref& ref, const QString& uid, const std::vector<QJsonObject>& kept)> opened;
    // The user's kept folders (keptUploadFiles) the kind holds besides those its kept jobs name (a
    // form a save gave back), asked after `opened`: the queue then removes every folder of the
    // user that no kept job names and no kind holds (the copies of saves ended before their job
    // was kept).
    std::function<QSet<QString>(const providers::Ref& ref, const QString& uid)> heldFolders;
};

// What a caller passes for an upload that must not be lost when the session ends: its kind (a
// factory is registered for it) and everything the factory needs, as JSON. Inputs that refer to
// copied files name their folder under "folderKey" (keptUploadFiles).
struct KeptUploadRequest {
    QString kind;
    QJsonObject inputs;
};

using UploadJobList = std::vector<UploadJob>;

// The background upload queue of one session: a list of jobs that run side by side from the moment
// they are added, with their progress, a stall watch, automatic retries of transient failures
// (after 10, 40 and 120 s, and at once when the application is resumed), crash reports for the
// others and a manual retry. Screens call run (or runKept) and never await it.
//
// Kept jobs (runKept) are written per user to the preferences store once the queue knows its user
// (openFor) and leave it when they finish, abort or are closed. The next queue of the same user
// resumes them — or, when their last run failed for good or no factory is registered for their
// kind yet, shows them failed with retry; a job waiting for its kind starts when the kind is
// registered. Another user's queue never sees them.
class UploadJobs : public providers::StateNotifier<UploadJobList> {
public:
    UploadJobList build();

    // Adds a job and runs it; completes when its first attempt has ended.
    QCoro::Task<> run(QString label, UploadJobTask task, QMap<QString, QString> meta = {});
    // As run, for a job that is kept until it finishes (meta "kind" defaults to the request's kind).
    QCoro::Task<> runKept(QString label, KeptUploadRequest request, QMap<QString, QString> meta = {});
    // As runKept, for a queue that knows its user, but finished as soon as the job's record is in
    // the preferences file: from then on a killed process resumes it in the user's next session.
    // The job runs on. Throws (and keeps nothing) when the record cannot be written.
    QCoro::Task<> startKept(QString label, KeptUploadRequest request, QMap<QString, QString> meta = {});
    // Runs a job again when it still has its task (or, for a kept job, when its kind has a
    // factory); an unknown id does nothing.
    QCoro::Task<> retry(QString id, std::function<void()> onDone = {});
    // Removes the job (a running task runs on; its later reports change nothing).
    void dismiss(const QString& id);

    // The session's user: stores the kept jobs made so far, brings back this user's kept jobs and
    // removes the user's kept folders that nothing owns (UploadKindHooks::heldFolders). Only the
    // first call counts.
    void openFor(const QString& uid);
    std::optional<QString> owner() const { return owner_; }

    // Whether the error looks like a passing network or service problem.
    static bool isTransient(std::exception_ptr error);

    // The factories of kept jobs, process-wide. Registering a kind starts the jobs of live queues
    // that wait for it.
    static void registerKind(const QString& kind, UploadTaskFactory factory, UploadKindHooks hooks = {});
    static void unregisterKind(const QString& kind);

private:
    struct Kept {
        KeptUploadJob record;
        // The job's last run failed for good (or it came back so): not resumed by itself.
        bool failedForGood = false;
    };

    QCoro::Task<> execute(QString id, std::function<void()> onDone);
    void set(const QString& id, const std::function<UploadJob(const UploadJob&)>& change);
    std::optional<UploadJob> job(const QString& id) const;
    QString nextId();
    void startWatch();
    void watchTick();
    void retryTransient();
    void kindRegistered(const QString& kind);
    void removeUnownedFolders(const QString& uid);
    QString addKept(const QString& label, const KeptUploadRequest& request, QMap<QString, QString> meta);
    void later(std::chrono::milliseconds delay, std::function<void(UploadJobs&)> action);
    bool taskFor(const QString& id);
    void keep(const QString& id);
    void forget(const QString& id);
    std::shared_ptr<UploadJobs> self();

    int counter_ = 0;
    QHash<QString, UploadJobTask> tasks_;
    QHash<QString, int> attempts_;
    QHash<QString, std::function<void()>> onDone_;
    QHash<QString, std::int64_t> lastProgress_;
    QHash<QString, Kept> kept_;
    clock::TimerHandle watch_;
    std::map<quint64, clock::TimerHandle> timers_;
    quint64 nextTimer_ = 0;
    StreamSubscription lifecycle_;
    StreamSubscription kinds_;
    std::optional<QString> owner_;
    std::shared_ptr<preferences::PreferencesStore> store_;
};

// The application lifecycle the queue follows (resume retries); tests override it.
extern const providers::Provider<scopes::AppLifecycle*> uploadLifecycleProvider;

// The session's queue, alive as long as its container.
extern const providers::NotifierProvider<UploadJobs> uploadJobsProvider;

}  // namespace vrex
