#pragma once

#include "core/analytics/AnalyticsEvent.h"
#include "core/analytics/EventQueue.h"
#include "platform/async/Stream.h"
#include "platform/scopes/AppLifecycle.h"

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vrex::preferences {
class PreferencesStore;
}

namespace vrex {

// What analytics takes from the rest of the application; start-up hands it over with init().
struct AnalyticsContext {
    // The language code of the application's current display language (the catalogue's current
    // locale), read at each upload. Unset: "sk", the language the catalogue starts in.
    std::function<QString()> displayLanguage;
    // The application's lifecycle, step by step. Unset: AppLifecycle::instance().
    std::optional<Stream<scopes::AppLifecycleState>> lifecycle;
    // SHA-256 digests of the e-mail addresses of accounts that are never recorded.
    std::optional<QSet<QString>> excludedEmailDigests;  // unset: excludedAccountDigests()
};

// Optional details of an event: a qualifier (cut to 40 characters; empty counts as none) and a number.
struct EventDetails {
    std::optional<QString> key;
    std::optional<EventValue> value;
};

// Product-usage events of the signed-in user: recorded only with the user's consent, for a user who
// is signed in and whose account is not excluded; kept in a bounded queue in the preferences store
// that survives restarts; uploaded in batches to `analyticsBatches`, each batch under an id that
// stays the same across retries and restarts, so nothing is counted twice.
//
// Best effort throughout: no call throws or blocks; uploads happen on timers (first at 45 s, then
// every 180 s, 20 s after 60 events wait, on every pause or hide). It follows the signed-in user
// through Auth::instance() and writes through Firestore::instance(). Everything runs on the UI thread.
class Analytics {
public:
    static inline const QString kConsentKey = QStringLiteral("analytics_consent_v1");
    static inline const QString kQueueKey = QStringLiteral("an_queue");
    static constexpr int kMaxKeyLength = 40;
    static constexpr int kFlushSoonAt = 60;        // waiting events that bring the upload forward
    static constexpr int kFlushAgainAt = 40;       // waiting events after an upload that do the same
    static constexpr std::int64_t kMaxSessionSeconds = 14400;
    static constexpr std::chrono::milliseconds kSaveDelay{5'000};
    static constexpr std::chrono::milliseconds kFlushSoonDelay{20'000};
    static constexpr std::chrono::milliseconds kFirstFlushDelay{45'000};
    static constexpr std::chrono::milliseconds kFlushInterval{180'000};
    static constexpr std::chrono::milliseconds kUploadTimeout{20'000};
    static constexpr std::chrono::milliseconds kNewSessionAfter{30 * 60'000};

    // The process's analytics, made on first use and never destroyed.
    static Analytics& instance();

    // An analytics of its own (tests); the process uses instance().
    Analytics();
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Start-up calls this with the preferences store: restores the queue, starts following the
    // user and the lifecycle, and starts the upload timers. Later calls with the same store do
    // nothing; another store (a later start of the app in this process) begins afresh over it.
    void init(std::shared_ptr<preferences::PreferencesStore> prefs, AnalyticsContext context = {});

    // The app's end: the waiting events are saved to its store now, the timers and subscriptions
    // stop, and the store is let go; nothing is recorded until the next init(). So no save of this
    // start's lands later in a store the app no longer uses (a data folder that may be gone).
    void end();

    // Records an event when recording is allowed; returns at once, never throws.
    void track(const QString& name, EventDetails details = {});
    // The router's visible location after every change: records "screen" with its key when the
    // key changed.
    void screen(const QString& location);
    // The key under which a location is recorded (see core/analytics/ScreenKey.h).
    static QString screenKeyOf(const QString& location);
    // Once, after the first frame: the milliseconds from the entry point to it. Recorded as
    // "app_ready" now when recording is allowed, else with the first signed-in user (if allowed then).
    void markReady(std::int64_t milliseconds);
    // The user accepted analytics (or their account's stored consent was found): stores the
    // consent and starts a session.
    QCoro::Task<> grantConsent();
    // One upload attempt: sends the in-flight batch again, or the oldest waiting events as a new one.
    QCoro::Task<> flush();
    // The user's consent is stored (false without a store).
    bool enabled() const;
    // The lifecycle callback; ignored before init().
    void onLifecycle(scopes::AppLifecycleState state);

    // Events are recorded now: initialised, consent given, a user signed in, not excluded.
    bool isActive() const;
    const QString& sessionId() const;
    const EventQueue& queue() const;

private:
    class Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace vrex
