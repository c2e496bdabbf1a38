#pragma once

#include "core/diagnostics/TextMap.h"
#include "core/diagnostics/ToolkitError.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/scopes/AppLifecycle.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vrex {

// What a reporter follows and how it learns about the device; defaults for the running application.
struct CrashReporterEnvironment {
    // The lifecycle followed; none: the running application's (scopes::AppLifecycle::instance()).
    scopes::AppLifecycle* lifecycle = nullptr;
    // Gathers the device facts; none: collectDeviceFacts.
    std::function<QCoro::Task<TextMap>()> deviceFacts;
};

// What a caller may add to a recorded error.
struct CrashErrorOptions {
    std::optional<QString> context;
    bool fatal = false;
    std::optional<QString> library;
};

// Collects the errors nobody handled, the errors the UI toolkit reports, freezes of the UI thread
// and unexpected sign-outs; turns each into a report with the recent breadcrumbs and facts about
// the device and the run; keeps unsent reports in the preferences store and uploads them to
// "crashReports" — only with analytics consent and a signed-in user, once per error signature per
// run, at most 8 per run and 25 per UTC day. A report goes up only under the id of the user who was
// signed in when it happened; another user's reports wait in the queue for their owner.
//
// One per process (instance()), used on the UI thread. Nothing here throws to its caller. Before
// init() breadcrumbs and signatures gather in memory and reports are built but neither kept nor sent.
class CrashReporter {
public:
    using Environment = CrashReporterEnvironment;
    using ErrorOptions = CrashErrorOptions;

    explicit CrashReporter(Environment environment = {});
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    // The process's reporter, made on first use and never destroyed (or the one a test installed).
    static CrashReporter& instance();
    // Makes `reporter` the process's for as long as it is installed (nullptr restores the own one).
    static void install(CrashReporter* reporter);

    // Starts reporting with the store: the install id, the lifecycle, the device facts, the
    // heartbeat and the sign-in state. Once per store: another store (a later start of the app in
    // this process) begins a new session over it. Start-up does not wait for it.
    QCoro::Task<> init(std::shared_ptr<preferences::PreferencesStore> store);
    // The app's end: the session's snapshot is saved now, the timers and subscriptions stop, and
    // the store is let go (an upload under way still finishes its bookkeeping in it); what comes
    // later gathers in memory as before init(). So no timed save of this start lands later in a
    // store the app no longer uses.
    void end();

    // Records one error of `kind` ("uncaught_error", "upload_failed", …); `stack` none takes the
    // current one. Returns at once.
    void recordError(std::exception_ptr error, std::optional<QString> stack, const QString& kind,
                     ErrorOptions options = {});
    // The target of the toolkit's error hook.
    void recordToolkitError(const ToolkitErrorDetails& details);
    static std::optional<QString> describeToolkitContext(const ToolkitErrorDetails& details);
    static bool isTransientImageError(std::exception_ptr error);

    // Adds "+<seconds>s <category>: <message>" to the trail (the last 60 are kept).
    void breadcrumb(const QString& category, const QString& message);
    // The router's location after every change.
    void setRoute(const QString& location);
    // The user started a sign-in (a later signed-out start is then not a lost session).
    void noteSignInAttempt();
    // The user signs out on purpose: forget the last user. Called before signing out.
    QCoro::Task<> markSignedOut();
    // One upload pass over the queue.
    QCoro::Task<> flush();
    // Each lifecycle step (init() follows the environment's lifecycle with it).
    void onLifecycleChanged(scopes::AppLifecycleState state);
    // How long a frame took from its start to the end of its painting: a frame over 1500 ms leaves a
    // "jank" breadcrumb (no report).
    void noteFrameTime(std::chrono::milliseconds duration);

    // What the reporter holds now.
    QStringList breadcrumbs() const;
    QString sessionId() const;
    QString installId() const;
    int uploadsThisRun() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace vrex
