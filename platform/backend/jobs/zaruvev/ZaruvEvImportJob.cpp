#include "platform/backend/jobs/zaruvev/ZaruvEvImportJob.h"

#include "platform/backend/jobs/zaruvev/ZaruvEvImportPlan.h"
#include "platform/backend/jobs/zaruvev/ZaruvEvReader.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/zaruvev/ZaruvEvSite.h"

#include "platform/backend/jobs/zaruvev/ZaruvEvLogging.h"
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

// The job document as this run last saw it: every write is guarded by that version, so a newer
// request written meanwhile is never overwritten by an older run's answer.
class ZaruvEvJobDocument {
public:
    ZaruvEvJobDocument(EmbeddedBackend& backend, QString path, std::int64_t version)
        : backend_(backend), path_(std::move(path)), version_(version)
    {
    }

    // False when the request was replaced or removed; the caller then stops.
    bool write(std::vector<std::pair<FieldPath, Value>> fields)
    {
        try {
            const auto result = backend_.commit({Write::update(path_, std::move(fields))}, Auth::server(),
                                                {{path_, version_}});
            for (const auto& written : result.writes) {
                if (written.path == path_ && written.after) version_ = written.after->version;
            }
            return true;
        } catch (const firestore::FirestoreException& e) {
            if (e.code() == firestore::ErrorCode::Aborted || e.code() == firestore::ErrorCode::NotFound) return false;
            throw;
        }
    }

    bool current() const
    {
        const auto stored = backend_.document(path_);
        return stored && stored->version == version_;
    }

    bool fail(const QString& code, ValueMap info = {})
    {
        return write({{FieldPath("status"), Value("error")},
                      {FieldPath("error"), code},
                      {FieldPath("errorInfo"), std::move(info)},
                      {FieldPath("progress"), FieldValue::deleteField()},
                      {FieldPath("finishedAt"), FieldValue::serverTimestamp()}});
    }

    bool progress(const char* phase, int done, int total)
    {
        return write({{FieldPath("progress"), ValueMap{{"phase", phase}, {"done", done}, {"total", total}}}});
    }

private:
    EmbeddedBackend& backend_;
    QString path_;
    std::int64_t version_;
};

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

    QCoro::Task<> runJobs(QString uid, bool resume)
    {
        const std::shared_ptr<bool> alive = alive_;
        const QString path = QStringLiteral("zaruvEvImports/") + uid;
        for (;;) {
            const auto stored = backend_.document(path);
            const QString status = stored ? zaruvEvJobText(*stored->data, "status") : QString();
            if (status != QLatin1String("queued") && !(resume && status == QLatin1String("running"))) break;
            resume = false;
            ZaruvEvJobDocument job(backend_, path, stored->version);
            try {
                co_await runOnce(uid, *stored->data, job);
            } catch (const ZaruvEvReadError& e) {
                if (!*alive) co_return;
                if (e.kind() == ZaruvEvReadError::Kind::Stopped) co_return;
                job.fail(zaruvEvGeneralCode(e));
            } catch (const std::exception& e) {
                if (!*alive) co_return;
                qCWarning(lcZaruvEvImport) << "import failed:" << e.what();
                try {
                    job.fail(QStringLiteral("failed"));
                } catch (const std::exception&) {
                    // Nothing left to tell the user through; the request stays as it is.
                }
            }
            if (!*alive) co_return;
        }
        running_.remove(uid);
    }

    QCoro::Task<> runOnce(QString uid, ValueMap request, ZaruvEvJobDocument& job)
    {
        const std::shared_ptr<bool> alive = alive_;
        const auto profileId = ::vrex::zaruvev::zaruvEvProfileId(zaruvEvJobText(request, "url"), options_.siteHost);
        if (!profileId) {
            job.fail(QStringLiteral("badUrl"));
            co_return;
        }
        const auto* previewed = request.value(QStringLiteral("previewProfileId")).getIf<std::int64_t>();
        bool commit = zaruvEvJobText(request, "mode") == QLatin1String("commit");
        std::vector<std::pair<FieldPath, Value>> running{
            {FieldPath("status"), Value("running")},
            {FieldPath("progress"), ValueMap{{"phase", "diary"}, {"done", 0}, {"total", 0}}},
            {FieldPath("startedAt"), FieldValue::serverTimestamp()}};
        if (commit && (!previewed || *previewed != *profileId)) {
            // The user confirms what they saw: a commit for a profile not previewed shows its preview first.
            commit = false;
            running.emplace_back(FieldPath("mode"), Value("preview"));
        }
        if (!job.write(std::move(running))) co_return;

        zaruvev::ZaruvEvReader reader(network_.get(), options_.baseUrl,
                                      zaruvev::ZaruvEvReaderLimits{options_.requestTimeout, options_.maxResponseBytes},
                                      alive);
        if (!reader.hasUsableBase()) {
            qCWarning(lcZaruvEvImport) << "the logbook's address is not usable:" << options_.baseUrl;
            job.fail(QStringLiteral("unavailable"));
            co_return;
        }
        if (takenByOther(*profileId, uid)) {
            job.fail(QStringLiteral("profileTaken"));
            co_return;
        }

        zaruvev::ZaruvEvProfile profile;
        try {
            profile = co_await reader.profile(*profileId);
        } catch (const ZaruvEvReadError& e) {
            if (e.kind() != ZaruvEvReadError::Kind::NotFound) throw;
            if (*alive) job.fail(QStringLiteral("profileMissing"));
            co_return;
        }
        if (!*alive) co_return;
        const auto user = backend_.document(QStringLiteral("users/") + uid);
        const QString vrexName = user ? zaruvEvJobText(*user->data, "displayName").trimmed() : QString();
        if (vrexName.isEmpty() || zaruvev::foldZaruvEvName(vrexName) != zaruvev::foldZaruvEvName(profile.name)) {
            job.fail(QStringLiteral("nameMismatch"), ValueMap{{"zaruvEvName", profile.name}, {"vrexName", vrexName}});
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
            if (!job.progress("diary", page, pages)) co_return;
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
        if (!job.progress("routes", 0, total)) co_return;
        for (int i = 0; i < total; ++i) {
            try {
                auto route = co_await reader.route(routeIds[i]);
                if (!*alive) co_return;
                input.routes.insert(routeIds[i], std::move(route));
            } catch (const ZaruvEvReadError& e) {
                // One unreadable route is shown as skipped; the rest still comes over.
                if (!*alive || e.kind() == ZaruvEvReadError::Kind::Stopped) co_return;
            }
            if (zaruvEvProgressDue(i + 1, total) && !job.progress("routes", i + 1, total)) co_return;
        }

        // From here on nothing waits: the plan and its writes see one state of the database.
        if (!job.current()) co_return;
        const auto plan = zaruvev::ZaruvEvImportPlan::make(backend_, input);
        if (!commit) {
            job.write({{FieldPath("status"), Value("preview")},
                       {FieldPath("preview"), Value(plan.previewValue())},
                       {FieldPath("previewProfileId"), Value(*profileId)},
                       {FieldPath("error"), FieldValue::deleteField()},
                       {FieldPath("errorInfo"), FieldValue::deleteField()},
                       {FieldPath("progress"), FieldValue::deleteField()},
                       {FieldPath("finishedAt"), FieldValue::serverTimestamp()}});
            co_return;
        }
        if (takenByOther(*profileId, uid)) {
            job.fail(QStringLiteral("profileTaken"));
            co_return;
        }
        std::vector<Write> writes;
        const QString registry = QStringLiteral("%1/%2").arg(QLatin1String(kZaruvEvProfilesCollection)).arg(*profileId);
        if (!backend_.document(registry)) {
            writes.push_back(Write::set(registry, ValueMap{{"uid", uid}, {"claimedAt", FieldValue::serverTimestamp()}}));
        }
        zaruvev::ZaruvEvImportCounts counts;
        for (auto& write : plan.commitWrites(backend_, &counts)) writes.push_back(std::move(write));
        for (std::size_t from = 0; from < writes.size(); from += kZaruvEvBatchSize) {
            const auto end = writes.begin() + static_cast<std::ptrdiff_t>(std::min(writes.size(), from + kZaruvEvBatchSize));
            const std::vector<Write> batch(writes.begin() + static_cast<std::ptrdiff_t>(from), end);
            backend_.commit(batch, Auth::server());
        }
        job.write({{FieldPath("status"), Value("done")},
                   {FieldPath("result"), ValueMap{{"sends", counts.sends},
                                                  {"routesCreated", counts.routesCreated},
                                                  {"notes", counts.notes},
                                                  {"photos", counts.photos}}},
                   {FieldPath("error"), FieldValue::deleteField()},
                   {FieldPath("errorInfo"), FieldValue::deleteField()},
                   {FieldPath("progress"), FieldValue::deleteField()},
                   {FieldPath("finishedAt"), FieldValue::serverTimestamp()}});
    }

    bool takenByOther(qint64 profileId, const QString& uid)
    {
        const auto claim = backend_.document(QStringLiteral("%1/%2").arg(QLatin1String(kZaruvEvProfilesCollection)).arg(profileId));
        return claim && zaruvEvJobText(*claim->data, "uid") != uid;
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
    backend.onDocumentWritten(QString::fromLatin1(kZaruvEvImportPattern),
                              [runner](EmbeddedBackend&, const firestore::embedded::TriggerEvent& event) {
                                  runner->onWritten(event);
                              });
    registered[&backend] = runner;
    // After the server finished starting, not inside its start.
    std::weak_ptr<ZaruvEvImportRunner> weak = runner;
    QMetaObject::invokeMethod(
        runner->context(),
        [weak] {
            // Runs on its own; QCoro frees the coroutine when it ends.
            if (auto alive = weak.lock()) static_cast<void>(alive->resumeLeftOver());
        },
        Qt::QueuedConnection);
}

}  // namespace vrex::backend::jobs
