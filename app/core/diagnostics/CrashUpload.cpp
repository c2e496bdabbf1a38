// The reporter's upload pass: queued reports go to "crashReports", one at a time, under the caps.

#include "core/diagnostics/AnalyticsConsent.h"
#include "core/diagnostics/CrashQueue.h"
#include "core/diagnostics/CrashReporterState.h"
#include "core/diagnostics/ReportText.h"
#include "platform/async/Timeout.h"
#include "platform/firestore/Firestore.h"

namespace vrex {

void CrashReporter::State::startFlush()
{
    if (!closed) detach(flush());
}

QCoro::Task<> CrashReporter::State::flush()
{
    const std::shared_ptr<State> keep = shared_from_this();
    if (flushing || closed || !store || !analyticsConsentGiven(*store)) co_return;
    const std::optional<QString> uid = signedInUid();
    if (!uid) co_return;
    flushing = true;
    flushAgain = false;
    try {
        co_await uploadPass(*uid);
    } catch (...) {
        flushing = false;
        flushAgain = false;
        throw;
    }
    flushing = false;
    // A report that came while the pass ran was not part of it.
    if (std::exchange(flushAgain, false)) startFlush();
}

QCoro::Task<> CrashReporter::State::uploadPass(QString uid)
{
    const QList<QJsonObject> pending = readCrashQueue(*store);
    for (const QJsonObject& report : pending) {
        const QString today = utcDayText(clock::Clock::current().now());
        const int sentToday = uploadsOnDay(store->getString(crash_keys::kDay), today);
        if (sentToday >= crash_caps::kPerDay) {
            detach(writeCrashQueue(*store, {}));
            break;
        }
        // The run's cap holds for reports of earlier runs too; the rest wait for the next run.
        if (uploads >= crash_caps::kPerRun) break;
        // Another user's report waits for its owner: it never goes up under this user's id.
        const std::optional<QString> owner = storedReportOwner(report);
        if (owner && *owner != uid) continue;
        // Signed out or switched while the pass ran: the rest waits for the next pass.
        if (signedInUid() != uid) break;

        const QString path = QStringLiteral("crashReports/") + uid + QLatin1Char('_') +
                             report.value(QStringLiteral("fingerprint")).toString() + QLatin1Char('_') + today;
        try {
            const firestore::ValueMap document = crashReportDocument(report, uid);
            QCoro::Task<> write = firestore::Firestore::instance().doc(path).set(document);
            const LateErrorHandler ignoreLateFailure;
            co_await withTimeout(std::move(write), crash_timing::kUploadTimeout, ignoreLateFailure);
        } catch (const firestore::FirestoreException& e) {
            // Refused for good: sending it again would be refused again.
            if (e.code() == firestore::ErrorCode::PermissionDenied || e.code() == firestore::ErrorCode::InvalidArgument) {
                removeFromQueue(report);
                continue;
            }
            break;
        } catch (...) {
            // A time-out or another failure: this report and the rest wait for the next pass.
            break;
        }
        ++uploads;
        detach(store->setString(crash_keys::kDay, dayCountText(today, sentToday + 1)));
        removeFromQueue(report);
    }
    detach(writeCrashQueue(*store, readCrashQueue(*store)));
}

void CrashReporter::State::removeFromQueue(const QJsonObject& report)
{
    // The stored queue, not the pass's copy: reports recorded during the pass stay in it.
    QList<QJsonObject> queue = readCrashQueue(*store);
    const qsizetype at = queue.indexOf(report);
    if (at < 0) return;
    queue.removeAt(at);
    detach(writeCrashQueue(*store, queue));
}

}  // namespace vrex
