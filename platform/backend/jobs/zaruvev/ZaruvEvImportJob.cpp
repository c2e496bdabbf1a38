#include "platform/backend/jobs/zaruvev/ZaruvEvImportJob.h"

#include "platform/backend/jobs/zaruvev/ZaruvEvImportPlan.h"
#include "platform/backend/jobs/zaruvev/ZaruvEvReader.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/zaruvev/ZaruvEvSite.h"

#include "platform/backend/jobs/zaruvev/ZaruvEvLogging.h"
#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <map>
#include <memory>

Q_LOGGING_CATEGORY(lcZaruvEvImport, "vrex.backend.zaruvev", QtWarningMsg)

namespace vrex::backend::jobs {

namespace {

using firestore::FieldPath;
using firestore::FieldValue;
using firestore::Value;
using firestore::ValueMap;
using firestore::Write;
using firestore::embedded::Auth;
using firestore::embedded::EmbeddedBackend;
using zaruvev::ZaruvEvReadError;

// Writes of one commit are applied in batches of this size.
constexpr std::size_t kZaruvEvBatchSize = 400;

QString zaruvEvJobText(const ValueMap& data, const char* key)
{
    const auto* text = data.value(QString::fromLatin1(key)).getIf<QString>();
    return text ? *text : QString();
}

using ZaruvEvFields = std::vector<std::pair<FieldPath, Value>>;

// The job document as this run last saw it: every write is guarded by that version, so a newer
// request written meanwhile is never overwritten by an older run's answer.
struct ZaruvEvJobVersion {
    QString path;
    std::int64_t version = 0;
};

// On the database thread: writes the fields into the job document and moves its version on;
// false when the request was replaced or removed (the run then stops).
bool zaruvEvWriteJob(EmbeddedBackend& backend, ZaruvEvJobVersion& job, ZaruvEvFields fields)
{
    try {
        const auto result = backend.commit({Write::update(job.path, std::move(fields))}, Auth::server(),
                                           {{job.path, job.version}});
        for (const auto& written : result.writes) {
            if (written.path == job.path && written.after) job.version = written.after->version;
        }
        return true;
    } catch (const firestore::FirestoreException& e) {
        if (e.code() == firestore::ErrorCode::Aborted || e.code() == firestore::ErrorCode::NotFound) return false;
        throw;
    }
}

ZaruvEvFields zaruvEvFailure(const QString& code, ValueMap info = {})
{
    return {{FieldPath("status"), Value("error")},
            {FieldPath("error"), code},
            {FieldPath("errorInfo"), std::move(info)},
            {FieldPath("progress"), FieldValue::deleteField()},
            {FieldPath("finishedAt"), FieldValue::serverTimestamp()}};
}

// Another account claimed the profile: the answer names the code that proves it is this one's.
ZaruvEvFields zaruvEvTakenFailure(const QString& uid, qint64 profileId)
{
    return zaruvEvFailure(QStringLiteral("profileTaken"),
                          ValueMap{{"ownershipCode", zaruvev::zaruvEvOwnershipCode(uid, profileId)}});
}

// Whether another account already claimed the logbook profile.
bool zaruvEvTakenByOther(EmbeddedBackend& backend, qint64 profileId, const QString& uid)
{
    const auto claim = backend.document(QStringLiteral("%1/%2").arg(QLatin1String(kZaruvEvProfilesCollection)).arg(profileId));
    return claim && zaruvEvJobText(*claim->data, "uid") != uid;
}

// The job document as the run on the UI thread writes it: each write is handed to the database
// thread, so the import never makes the UI thread wait.
class ZaruvEvJobDocument {
public:
    ZaruvEvJobDocument(EmbeddedBackend& backend, QString path, std::int64_t version)
        : backend_(backend), job_{std::move(path), version}
    {
    }

    // False when the request was replaced or removed; the caller then stops.
    QCoro::Task<bool> write(ZaruvEvFields fields)
    {
        auto work = [job = job_, fields = std::move(fields)](EmbeddedBackend& backend) mutable {
            const bool written = zaruvEvWriteJob(backend, job, std::move(fields));
            return written ? std::optional<ZaruvEvJobVersion>(job) : std::nullopt;
        };
        const std::optional<ZaruvEvJobVersion> written = co_await backend_.run(std::move(work));
        if (!written) co_return false;
        job_ = *written;
        co_return true;
    }

    QCoro::Task<bool> fail(const QString& code, ValueMap info = {}) { return write(zaruvEvFailure(code, std::move(info))); }

    QCoro::Task<bool> progress(const char* phase, int done, int total)
    {
        return write({{FieldPath("progress"), ValueMap{{"phase", phase}, {"done", done}, {"total", total}}}});
    }

    const ZaruvEvJobVersion& version() const { return job_; }

private:
    EmbeddedBackend& backend_;
    ZaruvEvJobVersion job_;
};

// What the end of a run needs: the logbook's data as read, and what was asked for.
struct ZaruvEvFinish {
    ZaruvEvJobVersion job;
    zaruvev::ZaruvEvImportInput input;
    qint64 profileId = 0;
    bool commit = false;
    bool proven = false;  // the profile's text shows the account's ownership code
};

// On the database thread, in one job: the plan and its writes see one state of the database.
void zaruvEvFinishRun(EmbeddedBackend& backend, ZaruvEvFinish finish)
{
    ZaruvEvJobVersion& job = finish.job;
    const auto stored = backend.document(job.path);
    if (!stored || stored->version != job.version) return;
    const auto plan = zaruvev::ZaruvEvImportPlan::make(backend, finish.input);
    if (!finish.commit) {
        zaruvEvWriteJob(backend, job,
                        {{FieldPath("status"), Value("preview")},
                         {FieldPath("preview"), Value(plan.previewValue())},
                         {FieldPath("previewProfileId"), Value(finish.profileId)},
                         {FieldPath("error"), FieldValue::deleteField()},
                         {FieldPath("errorInfo"), FieldValue::deleteField()},
                         {FieldPath("progress"), FieldValue::deleteField()},
                         {FieldPath("finishedAt"), FieldValue::serverTimestamp()}});
        return;
    }
    const QString& uid = finish.input.uid;
    if (!finish.proven && zaruvEvTakenByOther(backend, finish.profileId, uid)) {
        zaruvEvWriteJob(backend, job, zaruvEvTakenFailure(uid, finish.profileId));
        return;
    }
    std::vector<Write> writes;
    const QString registry = QStringLiteral("%1/%2").arg(QLatin1String(kZaruvEvProfilesCollection)).arg(finish.profileId);
    const auto claim = backend.document(registry);
    const bool claimedByProof =
        claim && claim->data && zaruvEvJobText(*claim->data, "uid") == uid && claim->data->value("proven") == Value(true);
    // The first account to import claims the profile; proof of ownership takes it over from
    // whoever claimed it by name alone.
    if (!claim || (finish.proven && !claimedByProof)) {
        if (claim) qCInfo(lcZaruvEvImport) << "logbook profile" << finish.profileId << "passes to its proven owner";
        writes.push_back(Write::set(
            registry, ValueMap{{"uid", uid}, {"claimedAt", FieldValue::serverTimestamp()}, {"proven", finish.proven}}));
    }
    zaruvev::ZaruvEvImportCounts counts;
    for (auto& write : plan.commitWrites(backend, &counts)) writes.push_back(std::move(write));
    for (std::size_t from = 0; from < writes.size(); from += kZaruvEvBatchSize) {
        const auto end = writes.begin() + static_cast<std::ptrdiff_t>(std::min(writes.size(), from + kZaruvEvBatchSize));
        const std::vector<Write> batch(writes.begin() + static_cast<std::ptrdiff_t>(from), end);
        backend.commit(batch, Auth::server());
    }
    zaruvEvWriteJob(backend, job,
                    {{FieldPath("status"), Value("done")},
                     {FieldPath("result"), ValueMap{{"sends", counts.sends},
                                                    {"routesCreated", counts.routesCreated},
                                                    {"notes", counts.notes},
                                                    {"photos", counts.photos}}},
                     {FieldPath("error"), FieldValue::deleteField()},
                     {FieldPath("errorInfo"), FieldValue::deleteField()},
                     {FieldPath("progress"), FieldValue::deleteField()},
                     {FieldPath("finishedAt"), FieldValue::serverTimestamp()}});
}

QString zaruvEvGeneralCode(const ZaruvEvReadError& error)
{
    return error.kind() == ZaruvEvReadError::Kind::BadResponse ? QStringLiteral("badResponse")
                                                               : QStringLiteral("unavailable");
}

// Progress is written about forty times a phase, not once per step.
bool zaruvEvProgressDue(int done, int total)
{
    const int step = std::max(1, total / 40);
    return done == total || done % step == 0;
}

// Runs on the UI thread, where its network lives; it reads and writes the database through the
// backend's run(), so it never waits on the database thread.
class ZaruvEvImportRunner {
public:
    ZaruvEvImportRunner(EmbeddedBackend& backend, ZaruvEvImportOptions options)
        : backend_(backend), options_(std::move(options)), network_(std::make_unique<QNetworkAccessManager>())
    {
    }
    ~ZaruvEvImportRunner() { *alive_ = false; }

    void onWritten(const firestore::embedded::TriggerEvent& event)
    {
        if (!event.after || zaruvEvJobText(*event.after, "status") != QLatin1String("queued")) return;
        start(event.params.value(QStringLiteral("uid")), false);
    }

    // Takes up requests an earlier run of the server left unanswered, read on the database thread:
    // a server whose file is still opening is not waited for on the UI thread.
    QCoro::Task<> resumeLeftOver()
    {
        const std::shared_ptr<bool> alive = alive_;
        firestore::QueryDefinition jobs;
        jobs.collectionPath = QStringLiteral("zaruvEvImports");
        auto read = [jobs](EmbeddedBackend& backend) { return backend.documentsOf(jobs); };
        std::vector<firestore::embedded::StoredDocument> leftOver;
        try {
            leftOver = co_await backend_.run(std::move(read));
        } catch (const firestore::FirestoreException&) {
            co_return;  // no database to resume from; whoever opened it reports why
        }
        if (!*alive) co_return;
        for (const auto& job : leftOver) {
            const QString status = zaruvEvJobText(*job.data, "status");
            if (status == QLatin1String("queued") || status == QLatin1String("running")) {
                start(job.path.section(QLatin1Char('/'), -1), true);
            }
        }
    }

    QObject* context() const { return network_.get(); }
    void setOptions(ZaruvEvImportOptions options) { options_ = std::move(options); }

private:
    void start(const QString& uid, bool resume)
    {
        if (uid.isEmpty() || running_.contains(uid)) return;
        running_.insert(uid);
        // Runs on its own; QCoro frees the coroutine when it ends.
        static_cast<void>(runJobs(uid, resume));
    }

    QCoro::Task<std::optional<firestore::embedded::StoredDocument>> documentAt(QString path)
    {
        auto read = [path](EmbeddedBackend& backend) { return backend.document(path); };
        const std::optional<firestore::embedded::StoredDocument> document = co_await backend_.run(std::move(read));
        co_return document;
    }

    QCoro::Task<> runJobs(QString uid, bool resume)
    {
        const std::shared_ptr<bool> alive = alive_;
        const QString path = QStringLiteral("zaruvEvImports/") + uid;
        for (;;) {
            const auto stored = co_await documentAt(path);
            if (!*alive) co_return;
            const QString status = stored ? zaruvEvJobText(*stored->data, "status") : QString();
            if (status != QLatin1String("queued") && !(resume && status == QLatin1String("running"))) break;
            resume = false;
            ZaruvEvJobDocument job(backend_, path, stored->version);
            QString failure;
            try {
                co_await runOnce(uid, *stored->data, job);
            } catch (const ZaruvEvReadError& e) {
                if (!*alive) co_return;
                if (e.kind() == ZaruvEvReadError::Kind::Stopped) co_return;
                failure = zaruvEvGeneralCode(e);
            } catch (const std::exception& e) {
                if (!*alive) co_return;
                qCWarning(lcZaruvEvImport) << "import failed:" << e.what();
                failure = QStringLiteral("failed");
            }
            if (!failure.isEmpty()) {
                try {
                    co_await job.fail(failure);
                } catch (const std::exception&) {
                    // Nothing left to tell the user through; the request stays as it is.
                }
            }
            if (!*alive) co_return;
        }
        running_.remove(uid);
    }

    QCoro::Task<bool> takenByOther(qint64 profileId, QString uid)
    {
        auto check = [profileId, uid](EmbeddedBackend& backend) { return zaruvEvTakenByOther(backend, profileId, uid); };
        const bool taken = co_await backend_.run(std::move(check));
        co_return taken;
    }

    QCoro::Task<> runOnce(QString uid, ValueMap request, ZaruvEvJobDocument& job)
    {
        const std::shared_ptr<bool> alive = alive_;
        const auto profileId = ::vrex::zaruvev::zaruvEvProfileId(zaruvEvJobText(request, "url"), options_.siteHost);
        if (!profileId) {
            co_await job.fail(QStringLiteral("badUrl"));
            co_return;
        }
        const auto* previewed = request.value(QStringLiteral("previewProfileId")).getIf<std::int64_t>();
        bool commit = zaruvEvJobText(request, "mode") == QLatin1String("commit");
        ZaruvEvFields running{
            {FieldPath("status"), Value("running")},
            {FieldPath("progress"), ValueMap{{"phase", "diary"}, {"done", 0}, {"total", 0}}},
            {FieldPath("startedAt"), FieldValue::serverTimestamp()}};
        if (commit && (!previewed || *previewed != *profileId)) {
            // The user confirms what they saw: a commit for a profile not previewed shows its preview first.
            commit = false;
            running.emplace_back(FieldPath("mode"), Value("preview"));
        }
        if (!co_await job.write(std::move(running))) co_return;
        if (!*alive) co_return;

        zaruvev::ZaruvEvReader reader(network_.get(), options_.baseUrl,
                                      zaruvev::ZaruvEvReaderLimits{options_.requestTimeout, options_.maxResponseBytes},
                                      alive);
        if (!reader.hasUsableBase()) {
            qCWarning(lcZaruvEvImport) << "the logbook's address is not usable:" << options_.baseUrl;
            co_await job.fail(QStringLiteral("unavailable"));
            co_return;
        }
        zaruvev::ZaruvEvProfile profile;
        bool profileMissing = false;
        try {
            profile = co_await reader.profile(*profileId);
        } catch (const ZaruvEvReadError& e) {
            if (e.kind() != ZaruvEvReadError::Kind::NotFound) throw;
            profileMissing = true;
        }
        if (!*alive) co_return;
        if (profileMissing) {
            co_await job.fail(QStringLiteral("profileMissing"));
            co_return;
        }
        const auto user = co_await documentAt(QStringLiteral("users/") + uid);
        if (!*alive) co_return;
        const QString vrexName = user ? zaruvEvJobText(*user->data, "displayName").trimmed() : QString();
        if (vrexName.isEmpty() || zaruvev::foldZaruvEvName(vrexName) != zaruvev::foldZaruvEvName(profile.name)) {
            ValueMap names{{"zaruvEvName", profile.name}, {"vrexName", vrexName}};
            co_await job.fail(QStringLiteral("nameMismatch"), std::move(names));
            co_return;
        }

        // A profile another account claimed is this one's only with the proof in its text.
        const bool proven = zaruvev::zaruvEvProfileShowsCode(profile, zaruvev::zaruvEvOwnershipCode(uid, *profileId));
        const bool taken = co_await takenByOther(*profileId, uid);
        if (!*alive) co_return;
        if (taken && !proven) {
            co_await job.write(zaruvEvTakenFailure(uid, *profileId));
            co_return;
        }

        zaruvev::ZaruvEvImportInput input;
        input.uid = uid;
        input.userName = vrexName;
        input.userPhotoUrl = user ? zaruvEvJobText(*user->data, "photoUrl").trimmed() : QString();
        input.importTag = options_.importTag;

        int pages = 1;
        for (int page = 1; page <= pages; ++page) {
            auto diary = co_await reader.diaryPage(*profileId, page);
            if (!*alive) co_return;
            if (page == 1) pages = std::clamp(diary.pages, 1, std::max(1, options_.maxDiaryPages));
            for (auto& ascent : diary.ascents) input.ascents.push_back(std::move(ascent));
            if (!co_await job.progress("diary", page, pages) || !*alive) co_return;
        }

        // The distinct routes in diary order; ascents of routes beyond the limit are left out.
        std::vector<QString> routeIds;
        QSet<QString> seen;
        for (const auto& ascent : input.ascents) {
            if (seen.contains(ascent.routeId) || static_cast<int>(routeIds.size()) >= options_.maxRoutes) continue;
            seen.insert(ascent.routeId);
            routeIds.push_back(ascent.routeId);
        }
        std::erase_if(input.ascents, [&seen](const zaruvev::ZaruvEvAscent& ascent) { return !seen.contains(ascent.routeId); });
        const int total = static_cast<int>(routeIds.size());
        if (!co_await job.progress("routes", 0, total) || !*alive) co_return;
        for (int i = 0; i < total; ++i) {
            bool stopped = false;
            try {
                auto route = co_await reader.route(routeIds[i]);
                if (!*alive) co_return;
                input.routes.insert(routeIds[i], std::move(route));
            } catch (const ZaruvEvReadError& e) {
                // One unreadable route is shown as skipped; the rest still comes over.
                stopped = !*alive || e.kind() == ZaruvEvReadError::Kind::Stopped;
            }
            if (stopped) co_return;
            if (zaruvEvProgressDue(i + 1, total) && (!co_await job.progress("routes", i + 1, total) || !*alive)) co_return;
        }

        // From here on nothing waits: the plan and its writes are one job of the database thread.
        ZaruvEvFinish finish{job.version(), std::move(input), *profileId, commit, proven};
        auto end = [finish = std::move(finish)](EmbeddedBackend& backend) { zaruvEvFinishRun(backend, finish); };
        co_await backend_.run(std::move(end));
    }

    EmbeddedBackend& backend_;
    ZaruvEvImportOptions options_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<QNetworkAccessManager> network_;
    QSet<QString> running_;
};

}  // namespace

ZaruvEvImportOptions ZaruvEvImportOptions::fromEnvironment()
{
    ZaruvEvImportOptions options;
    options.baseUrl = ::vrex::zaruvev::dataBaseUrl();
    options.importTag = ::vrex::zaruvev::importTag();
    options.siteHost = ::vrex::zaruvev::siteHost();
    return options;
}

void registerZaruvEvImportJob(EmbeddedBackend& backend, ZaruvEvImportOptions options)
{
    // One job per backend: registering again only changes where and how it reads.
    static std::map<const EmbeddedBackend*, std::weak_ptr<ZaruvEvImportRunner>> registered;
    if (const auto known = registered.find(&backend); known != registered.end()) {
        if (auto existing = known->second.lock()) {
            existing->setOptions(std::move(options));
            return;
        }
    }
    auto runner = std::make_shared<ZaruvEvImportRunner>(backend, std::move(options));
    std::weak_ptr<ZaruvEvImportRunner> weak = runner;
    // The trigger comes on the database thread; the import reads the logbook over the network,
    // which lives on the UI thread, so it goes on there.
    backend.onDocumentWritten(QString::fromLatin1(kZaruvEvImportPattern),
                              [runner, weak](EmbeddedBackend&, const firestore::embedded::TriggerEvent& event) {
                                  QMetaObject::invokeMethod(
                                      QCoreApplication::instance(),
                                      [weak, event] {
                                          if (auto alive = weak.lock()) alive->onWritten(event);
                                      },
                                      Qt::QueuedConnection);
                              });
    registered[&backend] = runner;
    // After the server finished starting, not inside its start.
    QMetaObject::invokeMethod(
        runner->context(),
        [weak] {
            // Runs on its own; QCoro frees the coroutine when it ends.
            if (auto alive = weak.lock()) static_cast<void>(alive->resumeLeftOver());
        },
        Qt::QueuedConnection);
}

}  // namespace vrex::backend::jobs
