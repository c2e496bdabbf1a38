#pragma once

// The reporter's inner state, shared by its source files. Coroutines and timers hold it (strongly
// while they run, weakly while they wait), so a reporter may go while its work is in flight.

#include "core/diagnostics/CrashReport.h"
#include "core/diagnostics/CrashReporter.h"
#include "platform/async/Stream.h"
#include "platform/clock/Clock.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSet>

namespace vrex {

namespace crash_timing {
using namespace std::chrono_literals;
inline constexpr auto kSnapshotSave = 6s;
inline constexpr auto kHeartbeat = 500ms;
inline constexpr std::int64_t kFreezeGapMs = 4000;
inline constexpr std::int64_t kFreezeSpacingSeconds = 120;
inline constexpr auto kLostSessionCheck = 6s;
inline constexpr auto kUploadTimeout = 20s;
inline constexpr std::int64_t kJankMs = 1500;
}  // namespace crash_timing

namespace crash_caps {
inline constexpr int kBreadcrumbs = 60;
inline constexpr int kPerRun = 8;
inline constexpr int kPerDay = 25;
}  // namespace crash_caps

struct CrashReporter::State : std::enable_shared_from_this<CrashReporter::State> {
    Environment environment;
    std::shared_ptr<preferences::PreferencesStore> store;
    bool initialised = false;
    bool closed = false;

    QStringList crumbs;
    QSet<QString> fingerprints;
    QString sessionId;
    QDateTime startTime;
    std::int64_t stopwatchStartMs = 0;
    QString installId;
    QString lastRoute;
    int uploads = 0;

    bool snapshotDirty = false;
    bool snapshotClean = false;
    bool flushing = false;
    bool flushAgain = false;  // a report arrived during a pass
    bool signInAttempted = false;
    bool sawAuthEvent = false;

    clock::TimerHandle snapshotTimer;
    clock::TimerHandle heartbeat;
    clock::TimerHandle lostSessionTimer;
    std::int64_t lastHeartbeatMs = 0;
    QDateTime lastFreezeReport;

    TextMap device;
    scopes::AppLifecycleState lastLifecycle = scopes::AppLifecycleState::resumed;

    std::optional<QString> previousUid;  // "cr_last_uid" as this run found it
    std::optional<QString> lastKnownUid;  // whose reports made while signed out are
    int previousSnapshotChars = 0;

    StreamSubscription lifecycleSubscription;
    StreamSubscription authSubscription;

    std::int64_t stopwatchMs() const;
    void addBreadcrumb(const QString& category, const QString& message);
    void markSnapshotDirty();
    void saveSnapshot();
    void record(std::exception_ptr error, std::optional<QString> stack, const QString& kind,
                const ErrorOptions& options);
    CrashReport buildReport(std::exception_ptr error, const QString& type, const QString& stack, const QString& kind,
                            const QString& fingerprint, const ErrorOptions& options) const;
    void enqueue(const CrashReport& report);
    void onAuthState(const std::optional<QString>& uid);
    void onLifecycle(scopes::AppLifecycleState state);
    void heartbeatTick();
    void checkLostSession();
    QCoro::Task<> loadDevice();
    void close();

    // The upload (CrashUpload.cpp).
    void startFlush();
    QCoro::Task<> flush();
    QCoro::Task<> uploadPass(QString uid);
    void removeFromQueue(const QJsonObject& report);

    // The uid of the signed-in user, when there is one.
    static std::optional<QString> signedInUid();
    // Lets a started task run on by itself (QCoro frees it when it ends).
    static void detach(QCoro::Task<> task) { (void)task; }
};

}  // namespace vrex
