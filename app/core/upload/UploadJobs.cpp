/*
 * Runs uploads, shows each as a job in the notifier's state and decides what follows a failure.
 * Work enters through run, runKept, startKept or openFor and meets in execute, which awaits the
 * task, publishes its progress and settles the outcome. What a job needs besides its shown state
 * lies in maps keyed by its id, while stored records and flights go by the record key, which
 * outlives the queue. Kinds are registered in process-wide tables that all queues read. startKept
 * needs openFor to have set the user and the store first.
 */
#include "core/upload/UploadJobs.h"

#include "core/diagnostics/CrashReporter.h"
#include "core/upload/KeptUploadFiles.h"
#include "core/upload/UploadFlights.h"
#include "core/utils/ErrorText.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/scopes/AppLifecycle.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace vrex {

namespace {

// The words of passing network and service problems, as the storage and database clients (and
// our own network and time-out errors, through their type names) spell them.
constexpr std::array<const char*, 8> transientUploadWords{
    "retry-limit-exceeded", "unavailable", "network", "deadline", "timeout", "timed out", "socket", "connection"};
// Also bounds the index into uploadTiming::retryDelays: the attempts count 0, 1 and 2, so the
// array needs at least three entries.
constexpr int maxTransientRetries = 3;

// Built on first use, so a kind can be registered from another file's static initialiser whatever
// the order of initialisation.
QHash<QString, UploadTaskFactory>& uploadKindFactories()
{
    static QHash<QString, UploadTaskFactory> factories;
    return factories;
}

QHash<QString, UploadKindHooks>& uploadKindHooks()
{
    static QHash<QString, UploadKindHooks> hooks;
    return hooks;
}

StreamController<QString>& uploadKindAnnouncer()
{
    static StreamController<QString> announcer;
    return announcer;
}

bool isUploadAbort(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const UploadAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Monotonic time, so a change of the computer's clock does not make a job look stalled.
std::int64_t uploadClockMs()
{
    return clock::Clock::current().monotonicMs();
}

// One attempt of a kept job. When a run of the same upload is still in flight (its session was
// replaced), this attempt follows that run instead of starting a second one beside it.
QCoro::Task<> runKeptUploadAttempt(QString key, UploadJobTask task, UploadProgress onProgress)
{
    // Looked up before the task is checked, because following a run needs no task of one's own.
    if (std::shared_ptr<UploadFlight> running = uploadFlights::find(key)) {
        ListenerHandle following = running->follow(onProgress);
        // follow delivers later reports only, so the progress reached so far is passed on by hand.
        onProgress(running->progress());
        co_await running->finished();
        co_return;
    }
    if (!task) throw std::logic_error("no task is registered for this upload's kind");
    std::shared_ptr<UploadFlight> flight = uploadFlights::begin(key);
    ListenerHandle following = flight->follow(onProgress);
    // The task's progress goes through the flight, which hands it to this attempt's onProgress and
    // to a later queue that follows the same run.
    UploadProgress relay = [flight](double progress) { flight->report(progress); };
    std::exception_ptr error;
    try {
        co_await task(relay);
    } catch (...) {
        error = std::current_exception();
    }
    // The error is caught first so that the flight ends on failure too. Otherwise its key would
    // stay in the table and later attempts would wait for a run that never completes.
    uploadFlights::end(key, flight, error);
    if (error) std::rethrow_exception(error);
}

}  // namespace

const providers::Provider<scopes::AppLifecycle*> uploadLifecycleProvider(
    "uploadLifecycleProvider", [](providers::Ref&) -> scopes::AppLifecycle* { return &scopes::AppLifecycle::instance(); });

const providers::NotifierProvider<UploadJobs> uploadJobsProvider("uploadJobsProvider");

std::shared_ptr<UploadJobs> UploadJobs::self()
{
    return std::static_pointer_cast<UploadJobs>(shared_from_this());
}

UploadJobList UploadJobs::build()
{
    // The listeners are members of the queue, so capturing it strongly would make a cycle that
    // keeps it alive for good.
    std::weak_ptr<UploadJobs> weak = self();
    try {
        if (scopes::AppLifecycle* lifecycle = ref().read(uploadLifecycleProvider)) {
            lifecycle_ = lifecycle->changes().listen([weak](scopes::AppLifecycleState state) {
                if (state != scopes::AppLifecycleState::resumed) return;
                if (auto queue = weak.lock()) queue->retryTransient();
            });
        }
    } catch (...) {
        // Without the lifecycle the queue still works; only the retry on resume is missing.
    }
    // Reaches the queue when a kind is registered after the queue was built, so jobs waiting for
    // that kind can start.
    kinds_ = uploadKindAnnouncer().stream().listen([weak](const QString& kind) {
        if (auto queue = weak.lock()) queue->kindRegistered(kind);
    });
    // Stops the listeners and the stall watch but not the running tasks. Their coroutines hold the
    // queue and go on after disposal, which is why methods that touch the state check mounted()
    // first.
    ref().onDispose([weak] {
        if (auto queue = weak.lock()) {
            queue->lifecycle_.cancel();
            queue->kinds_.cancel();
            queue->watch_.cancel();
        }
    });
    return {};
}

QString UploadJobs::nextId()
{
    return QStringLiteral("job") + QString::number(counter_++);
}

std::optional<UploadJob> UploadJobs::job(const QString& id) const
{
    for (const UploadJob& candidate : state()) {
        if (candidate.id == id) return candidate;
    }
    return std::nullopt;
}

// Does nothing after disposal or when the job is gone, so a late report or result needs no check
// by its caller.
void UploadJobs::set(const QString& id, const std::function<UploadJob(const UploadJob&)>& change)
{
    if (!mounted()) return;
    UploadJobList next = state();
    for (UploadJob& candidate : next) {
        if (candidate.id == id) {
            candidate = change(candidate);
            setState(std::move(next));
            return;
        }
    }
}

QCoro::Task<> UploadJobs::run(QString label, UploadJobTask task, QMap<QString, QString> meta)
{
    auto keepAlive = self();
    const QString id = nextId();
    tasks_.insert(id, std::move(task));
    UploadJobList next = state();
    next.push_back(UploadJob{.id = id, .label = label, .meta = meta});
    setState(std::move(next));
    std::function<void()> noCompletion;
    co_await keepAlive->execute(id, noCompletion);
}

// Lists the job and remembers its record, but neither stores nor starts it: runKept and startKept
// differ in how they do that. A job whose kind has no working factory yet is listed as failed.
QString UploadJobs::addKept(const QString& label, const KeptUploadRequest& request, QMap<QString, QString> meta)
{
    const QString id = nextId();
    // A kind the caller put in the meta wins: with meta "route-edit" and request kind "route", the
    // job shows "route-edit" while the factory is looked up under "route".
    if (!meta.contains(QStringLiteral("kind"))) meta.insert(QStringLiteral("kind"), request.kind);
    Kept entry;
    entry.record = KeptUploadJob{.key = keptUploadJobs::newKey(), .kind = request.kind, .inputs = request.inputs,
                                 .label = label, .meta = meta, .failed = false};
    // Must come before taskFor, which reads the kind and inputs from this entry.
    kept_.insert(id, entry);
    const bool runnable = taskFor(id);
    UploadJobList next = state();
    next.push_back(UploadJob{.id = id, .label = label, .meta = meta,
                             .phase = runnable ? UploadPhase::uploading : UploadPhase::failed});
    setState(std::move(next));
    return id;
}

QCoro::Task<> UploadJobs::runKept(QString label, KeptUploadRequest request, QMap<QString, QString> meta)
{
    auto keepAlive = self();
    const QString id = addKept(label, request, std::move(meta));
    // Stores nothing while the user is unknown; openFor then stores the job later.
    keep(id);
    if (!tasks_.contains(id)) co_return;  // shown failed until its kind is registered
    std::function<void()> noCompletion;
    co_await keepAlive->execute(id, noCompletion);
}

QCoro::Task<> UploadJobs::startKept(QString label, KeptUploadRequest request, QMap<QString, QString> meta)
{
    auto keepAlive = self();
    if (!owner_ || !store_) throw std::logic_error("the upload queue keeps nothing before it knows its user");
    const QString id = addKept(label, request, std::move(meta));
    // Copied before the wait, because the job may be dismissed during the write and its entry in
    // kept_ be gone.
    const KeptUploadJob record = kept_.value(id).record;
    std::exception_ptr failure;
    try {
        co_await keptUploadJobs::putDurably(store_, *owner_, record);
    } catch (...) {
        failure = std::current_exception();
    }
    // The store's memory already holds the record although the disk write failed, so it is removed
    // there as well; otherwise the user's next queue would restore an upload the caller was told
    // had failed.
    if (failure) {
        // Not kept, so not started: the caller still has everything and says what went wrong.
        keptUploadJobs::remove(store_, *owner_, record.key);
        // Goes before dismiss, so that forget finds no entry and does not call the kind's
        // abandoned hook: the inputs still belong to the caller.
        kept_.remove(id);
        tasks_.remove(id);
        dismiss(id);
        std::rethrow_exception(failure);
    }
    // The job may have been dismissed during the write, or its kind may have no factory yet. In
    // the second case it stays listed as failed until kindRegistered retries it.
    if (!keepAlive->tasks_.contains(id) || !keepAlive->job(id)) co_return;
    std::function<void()> noCompletion;
    // Not awaited: startKept ends once the record is stored and the upload started, whereas
    // runKept also waits for the attempt.
    runUnawaited(keepAlive->execute(id, noCompletion));
}

// Makes sure tasks_ holds a task for the job, building it from the record when needed. A built
// task is reused by later attempts; a missing factory, an empty task or a throw leaves nothing
// behind, so a later call tries again.
bool UploadJobs::taskFor(const QString& id)
{
    if (tasks_.contains(id)) return true;
    auto kept = kept_.constFind(id);
    if (kept == kept_.constEnd()) return false;
    const auto factory = uploadKindFactories().constFind(kept->record.kind);
    if (factory == uploadKindFactories().constEnd()) return false;
    try {
        UploadJobTask task = (*factory)(ref(), kept->record.inputs);
        if (!task) return false;
        tasks_.insert(id, std::move(task));
        return true;
    } catch (...) {
        return false;
    }
}

QCoro::Task<> UploadJobs::retry(QString id, std::function<void()> onDone)
{
    auto keepAlive = self();
    if (!job(id)) co_return;
    auto kept = kept_.find(id);
    // A job without a task can still be retried while another queue's run of it is in flight,
    // because the attempt then only follows.
    const bool following = kept != kept_.end() && uploadFlights::find(kept->record.key);
    if (!taskFor(id) && !following) co_return;
    // Cleared in the store as well, so that if the session ends during this attempt, the next
    // queue starts the upload again instead of showing it failed.
    if (kept != kept_.end() && kept->failedForGood) {
        kept->failedForGood = false;
        if (owner_) keptUploadJobs::setFailed(store_, *owner_, kept->record.key, false);
    }
    set(id, [](const UploadJob& j) { return j.copyWith(false, {.progress = 0.0, .phase = UploadPhase::uploading}); });
    co_await keepAlive->execute(id, onDone);
}

// Takes the job off the list with its side data, and a kept one out of the store. A running task
// is not cancelled: its later progress finds no job and is dropped.
void UploadJobs::dismiss(const QString& id)
{
    if (!mounted()) return;
    tasks_.remove(id);
    lastProgress_.remove(id);
    attempts_.remove(id);
    onDone_.remove(id);
    forget(id);
    UploadJobList next = state();
    std::erase_if(next, [&](const UploadJob& j) { return j.id == id; });
    setState(std::move(next));
}

void UploadJobs::keep(const QString& id)
{
    auto kept = kept_.constFind(id);
    if (kept == kept_.constEnd() || !owner_) return;
    KeptUploadJob record = kept->record;
    // During a session failedForGood is the flag that changes; the one in the record stays as it
    // was loaded or made.
    record.failed = kept->failedForGood;
    keptUploadJobs::put(store_, *owner_, record);
}

void UploadJobs::forget(const QString& id)
{
    auto kept = kept_.constFind(id);
    if (kept == kept_.constEnd()) return;
    // Copied because the erase below destroys the entry, while the store and the hook still need
    // its key, kind and inputs.
    const KeptUploadJob record = kept->record;
    kept_.erase(kept);
    if (!owner_) return;
    keptUploadJobs::remove(store_, *owner_, record.key);
    // Closed before it finished: it will never run again.
    const auto abandoned = uploadKindHooks().value(record.kind).abandoned;
    if (!abandoned) return;
    // A throwing hook is reported and goes no further, so dismiss still takes the job off the
    // list.
    try {
        abandoned(ref(), *owner_, record.inputs);
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
}

// Runs one attempt and settles it: success shows the job done, an UploadAbort removes it, a
// passing error schedules a retry, and any other error is final. The task's failure ends up in the
// job's phase and is not thrown to the caller, so run and runKept end normally after a failed
// attempt too.
QCoro::Task<> UploadJobs::execute(QString id, std::function<void()> onDone)
{
    // The session may be replaced while the task runs, and members are used after the wait, so the
    // coroutine holds the queue.
    auto keepAlive = self();
    if (onDone) {
        // Remembered by id so that a retry on resume can pass on the same completion; an attempt
        // without one clears the old entry.
        onDone_.insert(id, onDone);
    } else {
        onDone_.remove(id);
    }
    // Restarts the stall time, so the wait between two attempts does not count as a stall.
    lastProgress_.insert(id, uploadClockMs());
    startWatch();

    const std::optional<UploadJob> current = job(id);
    const QString label = current ? current->label : QString();
    const QString what = current && current->meta.contains(QStringLiteral("kind"))
                             ? current->meta.value(QStringLiteral("kind"))
                             : label;
    CrashReporter::instance().breadcrumb(QStringLiteral("upload"), QStringLiteral("start ") + what);

    std::weak_ptr<UploadJobs> weak = keepAlive;
    UploadProgress onProgress = [weak, id](double progress) {
        auto queue = weak.lock();
        // Without this check a report for a dismissed job would put its id back into
        // lastProgress_.
        if (!queue || !queue->job(id)) return;
        queue->lastProgress_.insert(id, uploadClockMs());
        const double clamped = std::clamp(progress, 0.0, 1.0);
        queue->set(id, [clamped](const UploadJob& j) { return j.copyWith(false, {.progress = clamped}); });
    };
    // A copy, because dismiss may remove the entry from tasks_ while the task is still running
    // from it.
    const UploadJobTask task = tasks_.value(id);
    std::optional<QString> keptKey;
    // The key is taken now, since the entry may be gone when the run ends and the stored record
    // must still be removed then.
    if (auto kept = kept_.constFind(id); kept != kept_.constEnd()) keptKey = kept->record.key;

    std::exception_ptr error;
    try {
        if (keptKey) {
            co_await runKeptUploadAttempt(*keptKey, task, onProgress);
        } else {
            co_await task(onProgress);
        }
    } catch (...) {
        error = std::current_exception();
    }

    if (!error) {
        // Finished: the kept record goes whether or not this session is still the current one.
        if (keptKey && owner_) keptUploadJobs::remove(store_, *owner_, *keptKey);
        // Must be gone before the later dismiss, or forget would tell the kind that a finished
        // upload was abandoned.
        kept_.remove(id);
        set(id, [](const UploadJob& j) { return j.copyWith(false, {.progress = 1.0, .phase = UploadPhase::done}); });
        tasks_.remove(id);
        attempts_.remove(id);
        // take also removes the entry, so the completion is called once.
        const std::function<void()> completion = onDone_.take(id);
        CrashReporter::instance().breadcrumb(QStringLiteral("upload"), QStringLiteral("done"));
        if (completion) completion();
        later(uploadTiming::doneShownFor, [id](UploadJobs& queue) { queue.dismiss(id); });
        co_return;
    }
    if (isUploadAbort(error)) {
        if (keptKey && owner_) keptUploadJobs::remove(store_, *owner_, *keptKey);
        kept_.remove(id);
        dismiss(id);
        co_return;
    }

    CrashReporter::instance().breadcrumb(QStringLiteral("upload"), QStringLiteral("failed: ") + errorText(error));
    // A replaced session does no more: a kept job stays stored for its user's next queue, which
    // follows this run's outcome or resumes it.
    if (!mounted()) co_return;

    const int attempts = attempts_.value(id, 0);
    // The first failure finds 0, stores 1 and waits retryDelays[0]; the third stores 3 and waits
    // retryDelays[2]; a fourth finds 3 and falls through to the final failure below.
    if (isTransient(error) && attempts < maxTransientRetries) {
        // The entry also marks the failed job as waiting for an automatic retry, which is what
        // retryTransient looks for.
        attempts_.insert(id, attempts + 1);
        set(id, [](const UploadJob& j) { return j.copyWith(false, {.phase = UploadPhase::failed}); });
        later(uploadTiming::retryDelays[attempts], [id, onDone](UploadJobs& queue) {
            if (!queue.mounted()) return;
            const std::optional<UploadJob> waiting = queue.job(id);
            // During the delay the job may have been closed, or restarted by the user or a resume;
            // one that is uploading again must not get a second attempt from this timer.
            if (!waiting || waiting->phase != UploadPhase::failed) return;
            runUnawaited(queue.retry(id, onDone));
        });
        co_return;
    }
    // With the count gone, a resume leaves the job alone, and a retry by the user starts again
    // with the full number of automatic ones.
    attempts_.remove(id);
    CrashErrorOptions options;
    options.context = label;
    CrashReporter::instance().recordError(error, std::nullopt, QStringLiteral("upload_failed"), options);
    set(id, [](const UploadJob& j) { return j.copyWith(false, {.phase = UploadPhase::failed}); });
    // Keeps kindRegistered, and in a later session openFor, from starting the job by itself.
    if (auto kept = kept_.find(id); kept != kept_.end()) {
        kept->failedForGood = true;
        if (owner_) keptUploadJobs::setFailed(store_, *owner_, kept->record.key, true);
    }
}

void UploadJobs::later(std::chrono::milliseconds delay, std::function<void(UploadJobs&)> action)
{
    // Drops the timers that have already fired, so the map does not grow with each delay.
    std::erase_if(timers_, [](const auto& entry) { return !entry.second.isActive(); });
    std::weak_ptr<UploadJobs> weak = self();
    timers_.emplace(nextTimer_++, clock::Clock::current().singleShot(delay, [weak, action = std::move(action)] {
        if (auto queue = weak.lock()) action(*queue);
    }));
}

void UploadJobs::startWatch()
{
    // One watch serves all jobs. watchTick cancels it when nothing is uploading, so each attempt
    // asks for it again.
    if (watch_.isActive()) return;
    std::weak_ptr<UploadJobs> weak = self();
    watch_ = clock::Clock::current().periodic(uploadTiming::stallTick, [weak] {
        if (auto queue = weak.lock()) queue->watchTick();
    });
}

void UploadJobs::watchTick()
{
    if (!mounted()) return;
    const std::int64_t now = uploadClockMs();
    UploadJobList next = state();
    bool anyUploading = false;
    bool changed = false;
    for (UploadJob& candidate : next) {
        if (candidate.phase != UploadPhase::uploading) continue;
        anyUploading = true;
        const auto last = lastProgress_.constFind(candidate.id);
        const bool stalled = last != lastProgress_.constEnd() && now - *last > uploadTiming::stallAfter.count();
        // The state is set only when a flag flips, so a tick without a change does not notify the
        // listeners.
        if (stalled != candidate.stalled) {
            candidate = candidate.copyWith(stalled);
            changed = true;
        }
    }
    if (changed) setState(std::move(next));
    if (!anyUploading) watch_.cancel();
}

void UploadJobs::retryTransient()
{
    if (!mounted()) return;
    // Works on a copy, because retry replaces the state during the loop.
    const UploadJobList jobs = state();
    for (const UploadJob& candidate : jobs) {
        // An entry in attempts_ means the failure was a passing one. The retry starts at once
        // instead of waiting out its delay, and the count goes on from where it was.
        if (candidate.phase == UploadPhase::failed && attempts_.contains(candidate.id)) {
            runUnawaited(retry(candidate.id, onDone_.value(candidate.id)));
        }
    }
}

void UploadJobs::kindRegistered(const QString& kind)
{
    if (!mounted()) return;
    const UploadJobList jobs = state();
    for (const UploadJob& candidate : jobs) {
        const auto kept = kept_.constFind(candidate.id);
        if (kept == kept_.constEnd() || kept->record.kind != kind || kept->failedForGood) continue;
        // A task that exists means the job failed for another reason than a missing factory, so
        // the registration changes nothing for it.
        if (candidate.phase != UploadPhase::failed || tasks_.contains(candidate.id)) continue;
        runUnawaited(retry(candidate.id));
    }
}

void UploadJobs::openFor(const QString& uid)
{
    // A queue belongs to one user for its whole life: later calls, with the same uid or another,
    // do nothing.
    if (owner_ || uid.isEmpty() || !mounted()) return;
    owner_ = uid;
    try {
        store_ = ref().read(preferences::preferencesProvider);
    } catch (...) {
        store_.reset();  // no store: nothing is kept
    }
    if (!store_) return;

    QSet<QString> known;
    for (auto it = kept_.constBegin(); it != kept_.constEnd(); ++it) {
        // Jobs added before the user was known are stored now. Their keys are noted because the
        // load below returns them too and would list them twice.
        known.insert(it->record.key);
        keep(it.key());
    }
    UploadJobList next = state();
    QStringList toRun;
    for (const KeptUploadJob& record : keptUploadJobs::load(*store_, uid)) {
        if (known.contains(record.key)) continue;
        const QString id = nextId();
        kept_.insert(id, Kept{.record = record, .failedForGood = record.failed});
        std::shared_ptr<UploadFlight> running = uploadFlights::find(record.key);
        // taskFor comes first so that a record marked failed gets its task as well and is ready
        // when the user retries it.
        const bool runnable = taskFor(id) && !record.failed;
        UploadJob restored{.id = id, .label = record.label, .meta = record.meta};
        if (running) {
            restored.progress = running->progress();
        } else if (!runnable) {
            restored.phase = UploadPhase::failed;
        }
        // A record marked failed is still executed while a run of it is in flight, since execute
        // then follows that run to its outcome.
        if (running || runnable) toRun << id;
        next.push_back(restored);
    }
    // The jobs must be in the state before execute runs, which reads their label and kind from
    // there and drops progress for an id it cannot find.
    setState(std::move(next));
    std::function<void()> noCompletion;
    for (const QString& id : toRun) runUnawaited(execute(id, noCompletion));

    // Each kind sees what is kept of it, and may remove what nothing kept owns.
    const std::vector<KeptUploadJob> keptNow = keptUploadJobs::load(*store_, uid);
    const QHash<QString, UploadKindHooks> kinds = uploadKindHooks();  // a hook may register kinds
    for (auto hooks = kinds.constBegin(); hooks != kinds.constEnd(); ++hooks) {
        if (!hooks->opened) continue;
        // A kind with nothing kept gets an empty list, so its hook can still clear what is left
        // over.
        std::vector<QJsonObject> inputs;
        for (const KeptUploadJob& record : keptNow) {
            if (record.kind == hooks.key()) inputs.push_back(record.inputs);
        }
        try {
            hooks->opened(ref(), uid, inputs);
        } catch (...) {
            reportUncaughtError(std::current_exception());
        }
    }
    // Comes after the hooks and reads the records afresh, so a folder named by a record that a
    // hook has just added counts as owned.
    removeUnownedFolders(uid);
}

void UploadJobs::removeUnownedFolders(const QString& uid)
{
    // Collects the folder keys named by stored records, failed ones included, and those the kinds
    // say they hold. With folders a, b and c on disk, a named by a record and b held by a kind,
    // only c is removed.
    QSet<QString> owned;
    for (const KeptUploadJob& record : keptUploadJobs::load(*store_, uid)) {
        if (const std::optional<QString> key = keptUploadFiles::folderKeyOf(record.inputs)) owned.insert(*key);
    }
    const QHash<QString, UploadKindHooks> kinds = uploadKindHooks();
    for (const UploadKindHooks& hooks : kinds) {
        if (!hooks.heldFolders) continue;
        try {
            owned.unite(hooks.heldFolders(ref(), uid));
        } catch (...) {
            // A kind that cannot tell what it holds keeps every folder this time.
            reportUncaughtError(std::current_exception());
            return;
        }
    }
    keptUploadFiles::removeAllBut(*store_, uid, owned);
}

bool UploadJobs::isTransient(std::exception_ptr error)
{
    if (!error) return false;
    // The type name is searched along with the message, in lower case: an error type called
    // TimeoutError with the text "no answer" matches "timeout".
    const QString text = (errorTypeName(error) + QStringLiteral(": ") + errorText(error)).toLower();
    return std::any_of(transientUploadWords.begin(), transientUploadWords.end(),
                       [&](const char* word) { return text.contains(QLatin1String(word)); });
}

void UploadJobs::registerKind(const QString& kind, UploadTaskFactory factory, UploadKindHooks hooks)
{
    uploadKindFactories().insert(kind, std::move(factory));
    uploadKindHooks().insert(kind, std::move(hooks));
    // Announced last, because waiting queues react by looking up the factory that was just
    // entered.
    uploadKindAnnouncer().add(kind);
}

// Tasks already built stay in their queues and can still run or be retried; only the building of
// new ones stops.
void UploadJobs::unregisterKind(const QString& kind)
{
    uploadKindFactories().remove(kind);
    uploadKindHooks().remove(kind);
}

}  // namespace vrex
