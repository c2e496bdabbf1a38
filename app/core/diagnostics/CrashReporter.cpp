/*
 * Gathers errors, freezes and lost sign-ins into reports and hands them to the upload queue. All
 * working data sits in a shared State: the public methods wrap it, and its timers, subscriptions
 * and coroutines reach it through weak or shared pointers, so it can be replaced while work is
 * pending. An error runs through record(), which drops repeats, then buildReport(), then
 * enqueue(), which stores the report and starts a flush. Breadcrumbs collect alongside and are
 * saved in a session snapshot by a timer or at a lifecycle change. Until init() supplies a store,
 * nothing is written; after end() a new State starts in that same condition.
 */
#include "core/diagnostics/CrashReporter.h"

#include "core/constants/AppVersion.h"
#include "core/diagnostics/CrashQueue.h"
#include "core/diagnostics/CrashReporterState.h"
#include "core/diagnostics/DeviceFacts.h"
#include "core/diagnostics/ErrorFacts.h"
#include "core/diagnostics/Fingerprint.h"
#include "core/diagnostics/ReportText.h"
#include "core/diagnostics/ScreenFacts.h"
#include "core/diagnostics/SessionSnapshot.h"
#include "core/utils/RandomId.h"
#include "core/utils/StateError.h"
#include "platform/auth/Auth.h"

namespace vrex {

namespace {

// Not owned: whoever installs a reporter keeps it alive, and its destructor clears this pointer.
CrashReporter* installedReporter = nullptr;

QString buildMode()
{
#ifdef NDEBUG
    return QStringLiteral("release");
#else
    return QStringLiteral("debug");
#endif
}

}  // namespace

// None when sign-in has not been set up, when nobody is signed in, or when the uid is empty, so
// callers need to test only one case.
std::optional<QString> CrashReporter::State::signedInUid()
{
    if (!auth::Auth::hasInstance()) return std::nullopt;
    const std::optional<auth::User> user = auth::Auth::instance().currentUser();
    if (!user || user->uid().isEmpty()) return std::nullopt;
    return user->uid();
}

// ---- the reporter's face: every public operation swallows its own failures ----

namespace {

// Builds an unstarted session with its own id and start times. The wall-clock start serves
// breadcrumb offsets and uptime; the monotonic one serves the heartbeat, which must not see a
// changed system clock as a freeze.
std::shared_ptr<CrashReporter::State> freshCrashReporterState(CrashReporterEnvironment environment)
{
    auto state = std::make_shared<CrashReporter::State>();
    state->environment = std::move(environment);
    if (!state->environment.deviceFacts) state->environment.deviceFacts = [] { return collectDeviceFacts(); };
    clock::Clock& clock = clock::Clock::current();
    state->sessionId = randomId(5);
    state->startTime = clock.now();
    state->stopwatchStartMs = clock.monotonicMs();
    // The epoch lies so far back that the spacing between freeze reports cannot hold back the
    // first one.
    state->lastFreezeReport = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    return state;
}

}  // namespace

CrashReporter::CrashReporter(Environment environment) : state_(freshCrashReporterState(std::move(environment))) {}

CrashReporter::~CrashReporter()
{
    // Clears the pointer only if it is this reporter, so destroying another one leaves the
    // installed one in place.
    if (installedReporter == this) installedReporter = nullptr;
    state_->close();
}

CrashReporter& CrashReporter::instance()
{
    if (installedReporter) return *installedReporter;
    // Held by pointer and never deleted, so it remains usable while other static objects are
    // destroyed at exit.
    static CrashReporter* const own = new CrashReporter();
    return *own;
}

void CrashReporter::install(CrashReporter* reporter)
{
    installedReporter = reporter;
}

QCoro::Task<> CrashReporter::init(std::shared_ptr<preferences::PreferencesStore> store)
{
    // Only a running session with a different store is replaced; a repeated call with the same
    // store falls through to the check below and returns.
    if (state_->initialised && !state_->closed && store && state_->store != store) {
        // A later start of the app in this process (a window after the first one closed) brings its
        // own store and sign-in client: a new session over them, not the first start's.
        Environment environment = state_->environment;
        state_->close();
        state_ = freshCrashReporterState(std::move(environment));
    }
    // The local pointer keeps this session alive across the co_await, and keeps the rest of the
    // set-up on it even if state_ is replaced meanwhile.
    const std::shared_ptr<State> state = state_;
    if (state->initialised || state->closed || !store) co_return;
    // Set before the first suspension, so a second call made while the install id is being written
    // does not set everything up twice.
    state->initialised = true;
    try {
        state->store = store;
        state->installId = store->getString(crash_keys::kInstall).value_or(QString());
        if (state->installId.isEmpty()) {
            state->installId = randomId(8);
            try {
                co_await store->setString(crash_keys::kInstall, state->installId);
            } catch (...) {
                // The id holds for this run even when the disk refuses it; the rest of the set-up goes on.
            }
        }
        state->addBreadcrumb(QStringLiteral("app"),
                             QStringLiteral("start ") + appVersionFull() + QLatin1Char(' ') + QString::fromLatin1(kAppPlatform));

        scopes::AppLifecycle* lifecycle =
            state->environment.lifecycle ? state->environment.lifecycle : &scopes::AppLifecycle::instance();
        // The state owns the subscriptions and timers made below; a shared pointer in their
        // callbacks would form a cycle and the state would never be freed.
        std::weak_ptr<State> weak = state;
        state->lifecycleSubscription = lifecycle->changes().listen([weak](const scopes::AppLifecycleState& s) {
            if (auto locked = weak.lock()) locked->onLifecycle(s);
        });

        // Of the previous run's snapshot only its length is used (in a lost-session report), read
        // now, before this run's first save replaces it.
        const std::optional<QString> previousSnapshot = store->getString(crash_keys::kSession);
        state->previousSnapshotChars = previousSnapshot ? static_cast<int>(previousSnapshot->size()) : 0;

        State::detach(state->loadDevice());

        // Gives the first tick a starting point; without it the gap would count from the creation
        // of the state.
        state->lastHeartbeatMs = state->stopwatchMs();
        state->heartbeat = clock::Clock::current().periodic(crash_timing::kHeartbeat, [weak] {
            if (auto locked = weak.lock()) locked->heartbeatTick();
        });

        // Read before the sign-in subscription begins, because onAuthState() overwrites this key
        // and compares its first event with previousUid.
        state->previousUid = store->getString(crash_keys::kLastUid);
        if (state->previousUid && state->previousUid->isEmpty()) state->previousUid.reset();
        state->lastKnownUid = state->previousUid;
        if (auth::Auth::hasInstance()) {
            state->authSubscription =
                auth::Auth::instance().authStateChanges().listen([weak](const std::optional<auth::User>& user) {
                    if (auto locked = weak.lock()) locked->onAuthState(user ? std::optional<QString>(user->uid()) : std::nullopt);
                });
        }
        state->markSnapshotDirty();
    } catch (...) {
        // Start-up goes on without whatever failed here.
    }
}

// The order matters: the snapshot needs the old state's store, and the environment is copied out
// before that state is replaced. The new state has no store, so later errors are neither queued
// nor sent until init() runs again.
void CrashReporter::end()
{
    if (!state_->initialised || state_->closed) return;
    state_->saveSnapshot();
    Environment environment = state_->environment;
    state_->close();
    state_ = freshCrashReporterState(std::move(environment));
}

void CrashReporter::recordError(std::exception_ptr error, std::optional<QString> stack, const QString& kind,
                                ErrorOptions options)
{
    try {
        state_->record(std::move(error), std::move(stack), kind, options);
    } catch (...) {
    }
}

void CrashReporter::recordToolkitError(const ToolkitErrorDetails& details)
{
    try {
        // Such failures leave a breadcrumb but no report, so they neither take a place in the
        // queue nor use up an upload.
        if (details.library == kImageResourceService && isTransientImageError(details.exception)) {
            state_->addBreadcrumb(QStringLiteral("image"), QStringLiteral("not loaded (network / background)"));
            return;
        }
        ErrorOptions options;
        options.library = details.library;
        options.context = describeToolkitContext(details);
        state_->record(details.exception, details.stack, toolkitErrorKind(details.library), options);
    } catch (...) {
    }
}

std::optional<QString> CrashReporter::describeToolkitContext(const ToolkitErrorDetails& details)
{
    return vrex::describeToolkitContext(details);
}

bool CrashReporter::isTransientImageError(std::exception_ptr error)
{
    // Type name and text are joined into one string so that the test can match on either.
    return isTransientImageErrorText(errorTypeName(error) + QLatin1Char(' ') + errorText(error));
}

void CrashReporter::breadcrumb(const QString& category, const QString& message)
{
    try {
        state_->addBreadcrumb(category, message);
    } catch (...) {
    }
}

void CrashReporter::setRoute(const QString& location)
{
    // A repeated location adds no breadcrumb, so it does not push older entries out of the limited
    // trail.
    if (location == state_->lastRoute) return;
    state_->lastRoute = location;
    breadcrumb(QStringLiteral("route"), location);
}

// The flag is read by checkLostSession(), which then stays silent for the rest of this session.
void CrashReporter::noteSignInAttempt()
{
    state_->signInAttempted = true;
    breadcrumb(QStringLiteral("auth"), QStringLiteral("sign-in started"));
}

// With the key removed, the next start finds no previous uid and so does not report this sign-out
// as a lost session.
QCoro::Task<> CrashReporter::markSignedOut()
{
    const std::shared_ptr<State> state = state_;
    // Reports made from now on belong to nobody until the next sign-in.
    state->lastKnownUid.reset();
    try {
        if (state->store) co_await state->store->remove(crash_keys::kLastUid);
    } catch (...) {
    }
}

QCoro::Task<> CrashReporter::flush()
{
    return state_->flush();
}

void CrashReporter::onLifecycleChanged(scopes::AppLifecycleState state)
{
    try {
        state_->onLifecycle(state);
    } catch (...) {
    }
}

void CrashReporter::noteFrameTime(std::chrono::milliseconds duration)
{
    if (duration.count() <= crash_timing::kJankMs) return;
    breadcrumb(QStringLiteral("jank"), QStringLiteral("frame took %1 ms").arg(duration.count()));
}

QStringList CrashReporter::breadcrumbs() const
{
    return state_->crumbs;
}

QString CrashReporter::sessionId() const
{
    return state_->sessionId;
}

QString CrashReporter::installId() const
{
    return state_->installId;
}

int CrashReporter::uploadsThisRun() const
{
    return state_->uploads;
}

// ---- the state ----

std::int64_t CrashReporter::State::stopwatchMs() const
{
    return clock::Clock::current().monotonicMs() - stopwatchStartMs;
}

// Drops the oldest entries beyond the limit and schedules a snapshot save. It works before init()
// too, so the trail then already holds what happened earlier.
void CrashReporter::State::addBreadcrumb(const QString& category, const QString& message)
{
    const std::chrono::milliseconds since(startTime.msecsTo(clock::Clock::current().now()));
    crumbs << breadcrumbText(since, category, message);
    while (crumbs.size() > crash_caps::kBreadcrumbs) crumbs.removeFirst();
    markSnapshotDirty();
}

void CrashReporter::State::markSnapshotDirty()
{
    snapshotDirty = true;
    // A timer already running covers later changes as well, so a burst of breadcrumbs costs one
    // write. After close() no new timer may start.
    if (closed || snapshotTimer.isActive()) return;
    std::weak_ptr<State> weak = weak_from_this();
    snapshotTimer = clock::Clock::current().singleShot(crash_timing::kSnapshotSave, [weak] {
        if (auto locked = weak.lock()) locked->saveSnapshot();
    });
}

void CrashReporter::State::saveSnapshot()
{
    // Without a store the dirty flag stays set, so the changes are still waiting when one arrives.
    // A clean snapshot is written even if nothing changed.
    if (!store || !(snapshotDirty || snapshotClean)) return;
    snapshotDirty = false;
    SessionSnapshot snapshot;
    snapshot.id = sessionId;
    snapshot.version = appVersionFull();
    snapshot.startedAt = startTime;
    snapshot.savedAt = clock::Clock::current().now();
    snapshot.route = lastRoute;
    snapshot.clean = snapshotClean;
    snapshot.crumbs = crumbs;
    detach(store->setString(crash_keys::kSession, snapshot.toJsonText()));
}

// Reports each fingerprint once per session. The fingerprint is remembered before the report is
// queued, so a repeat is dropped even if the first one could not be stored. The breadcrumb comes
// before buildReport(), so the report's own trail ends with this error.
void CrashReporter::State::record(std::exception_ptr error, std::optional<QString> stack, const QString& kind,
                                  const ErrorOptions& options)
{
    const QString type = errorTypeName(error);
    const QString message = errorText(error);
    // Leave out the frames of the reporter itself.
    const QString stackText = stack ? *stack : currentStackTrace(2);
    const QString fingerprint = errorFingerprint(kind, type, stackText);
    if (fingerprints.contains(fingerprint)) return;
    fingerprints.insert(fingerprint);
    // Only the first line of the message goes into the trail; the report carries more of it.
    addBreadcrumb(QStringLiteral("error"), type + QStringLiteral(": ") + message.section(QLatin1Char('\n'), 0, 0));
    enqueue(buildReport(error, type, stackText, kind, fingerprint, options));
}

// Clips each text to its own limit, so one long value cannot crowd out another. The device facts
// are whatever loadDevice() has delivered so far, possibly nothing.
CrashReport CrashReporter::State::buildReport(std::exception_ptr error, const QString& type, const QString& stack,
                                              const QString& kind, const QString& fingerprint,
                                              const ErrorOptions& options) const
{
    const QDateTime now = clock::Clock::current().now();
    CrashReport report;
    report.kind = kind;
    report.fatal = options.fatal;
    report.message = clipText(errorText(error), crash_limits::kMessage);
    report.exceptionType = clipText(type, crash_limits::kExceptionType);
    report.stack = clipText(stack, crash_limits::kStack);
    if (options.library) report.library = clipText(*options.library, crash_limits::kLibrary);
    if (options.context) report.context = clipText(*options.context, crash_limits::kContext);
    for (const QString& crumb : crumbs) report.breadcrumbs << clipText(crumb, crash_limits::kBreadcrumb);
    report.appVersion = QString::fromLatin1(kAppVersion);
    report.build = kAppBuildNumber;
    report.platform = QString::fromLatin1(kAppPlatform);
    report.mode = buildMode();
    report.device = device;
    report.screen = screenFacts();
    report.locale = systemLocaleTag();
    report.timezone = timezoneText(now);
    report.route = clipText(lastRoute, crash_limits::kRoute);
    report.sessionId = sessionId;
    report.installId = installId;
    report.uptimeSec = startTime.secsTo(now);
    report.lifecycle = scopes::toString(lastLifecycle);
    report.memory = memoryFacts();
    report.runtime = clipText(runtimeVersionText(), crash_limits::kRuntime);
    report.fingerprint = fingerprint;
    report.clientTime = isoUtcText(now);
    report.ownerUid = signedInUid();
    // Signed out, the report falls to the last known user. After markSignedOut() there is none,
    // and the report has no owner.
    if (!report.ownerUid) report.ownerUid = lastKnownUid;
    return report;
}

void CrashReporter::State::enqueue(const CrashReport& report)
{
    if (!store || closed) return;
    // Once the run's uploads are used up, new reports are not queued either, so they cannot push
    // out older ones still waiting.
    if (uploads >= crash_caps::kPerRun) return;
    QList<QJsonObject> queue = readCrashQueue(*store);
    queue << report.toJson();
    detach(writeCrashQueue(*store, queue));
    // A pass already under way may have read the queue before this report was added; the flag
    // records that there is more to do.
    if (flushing) flushAgain = true;
    startFlush();
}

// Only the first event can point to a lost session: signed out now, although the store names a
// user from the previous run. Later sign-outs just leave a breadcrumb. A sign-in starts a flush,
// because reports of that user may have been waiting for it.
void CrashReporter::State::onAuthState(const std::optional<QString>& uid)
{
    const bool first = !sawAuthEvent;
    sawAuthEvent = true;
    addBreadcrumb(QStringLiteral("auth"), uid ? QStringLiteral("signed in") : QStringLiteral("signed out"));
    if (uid) {
        lastKnownUid = uid;
        if (store) detach(store->setString(crash_keys::kLastUid, *uid));
        startFlush();
    } else if (first && previousUid) {
        std::weak_ptr<State> weak = weak_from_this();
        // The check waits and then asks for the signed-in uid again, so a sign-in restored in the
        // meantime prevents the report.
        lostSessionTimer = clock::Clock::current().singleShot(crash_timing::kLostSessionCheck, [weak] {
            if (auto locked = weak.lock()) locked->checkLostSession();
        });
    }
}

void CrashReporter::State::checkLostSession()
{
    if (signedInUid() || signInAttempted || !previousUid) return;
    addBreadcrumb(QStringLiteral("auth"), QStringLiteral("session lost (was signed in)"));
    ErrorOptions options;
    options.library = QStringLiteral("auth");
    // Only the first six characters of the uid go into the text.
    options.context = QStringLiteral("platform ") + QString::fromLatin1(kAppPlatform) + QStringLiteral("; last uid ") +
                      previousUid->left(6) + QStringLiteral("…; previous session ") +
                      QString::number(previousSnapshotChars) + QStringLiteral(" bytes");
    // The empty stack keeps the timer callback's own frames out of the report. With nobody signed
    // in, buildReport() takes the owner from lastKnownUid, which init() filled from the previous
    // run.
    record(std::make_exception_ptr(StateError(QStringLiteral("Signed out at start although the last run was signed in"))),
           QString(), QStringLiteral("session_lost"), options);
}

void CrashReporter::State::onLifecycle(scopes::AppLifecycleState state)
{
    lastLifecycle = state;
    addBreadcrumb(QStringLiteral("lifecycle"), scopes::toString(state));
    // Starts the gap afresh, so that time the application spent suspended is not taken for a
    // freeze at the first tick after it resumes.
    lastHeartbeatMs = stopwatchMs();
    // Any state other than resumed counts as a clean stop, and it is saved at once because the
    // process may end without a further call.
    snapshotClean = state != scopes::AppLifecycleState::resumed;
    saveSnapshot();
}

// Detects freezes by lateness: the timer needs the UI thread, so a blocked thread delays the tick
// and widens the gap between two readings. The reading is stored before any return, so each gap is
// judged once.
void CrashReporter::State::heartbeatTick()
{
    const std::int64_t reading = stopwatchMs();
    const std::int64_t gap = reading - lastHeartbeatMs;
    lastHeartbeatMs = reading;
    const QDateTime now = clock::Clock::current().now();
    // Reports only in the foreground, for a gap above the threshold, and when the last freeze
    // report is long enough ago.
    if (lastLifecycle != scopes::AppLifecycleState::resumed || gap <= crash_timing::kFreezeGapMs ||
        lastFreezeReport.msecsTo(now) <= crash_timing::kFreezeSpacingSeconds * 1000)
        return;
    lastFreezeReport = now;
    const QString blocked = QStringLiteral("UI blocked for %1 ms").arg(gap);
    addBreadcrumb(QStringLiteral("freeze"), blocked);
    ErrorOptions options;
    // Whole seconds, rounded down: a gap of 7600 ms reads as 7 s.
    options.context = QStringLiteral("The main isolate did not run timers for %1 s").arg(gap / 1000);
    // The stack taken here is that of this tick, not of the code that blocked the thread. The
    // message is not part of the fingerprint, so freezes of different length with the same stack
    // give one report per session.
    record(std::make_exception_ptr(StateError(blocked)), std::nullopt, QStringLiteral("freeze"), options);
}

QCoro::Task<> CrashReporter::State::loadDevice()
{
    // Keeps the state, and with it the deviceFacts function being awaited, alive until the facts
    // arrive.
    const std::shared_ptr<State> keep = shared_from_this();
    try {
        TextMap facts = co_await environment.deviceFacts();
        device = std::move(facts);
    } catch (...) {
        // The device facts stay empty.
    }
}

// Stops whatever could call back into this state and makes enqueue() refuse new reports. The store
// pointer stays set, so a coroutine still holding the state can finish its work with it.
void CrashReporter::State::close()
{
    closed = true;
    snapshotTimer.cancel();
    heartbeat.cancel();
    lostSessionTimer.cancel();
    lifecycleSubscription.cancel();
    authSubscription.cancel();
}

}  // namespace vrex
