/*
 * Records usage events of a signed-in user who has consented, and uploads them in batches to
 * Firestore. The public Analytics object forwards to a replaceable Impl, where record puts events
 * in a queue that is saved to the preferences after a short delay. A flush, started by timers, by
 * queue size or by the app leaving the foreground, takes one batch, writes it as one document and
 * then settles it in the queue. Until init has run, record drops what it is given. Failures while
 * recording or uploading are swallowed, so that analytics never disturbs its callers.
 */
#include "core/analytics/Analytics.h"

#include "core/analytics/AnalyticsSettings.h"
#include "core/analytics/ScreenKey.h"
#include "core/analytics/ServiceIds.h"
#include "core/constants/AppVersion.h"
#include "platform/async/Timeout.h"
#include "platform/auth/Auth.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/Firestore.h"
#include "platform/preferences/PreferencesStore.h"

#include <algorithm>

namespace vrex {

namespace {

using scopes::AppLifecycleState;

const QString kBatchCollection = QStringLiteral("analyticsBatches");
// The catalogue's starting language, for a start-up that does not say which one is shown.
const QString kDefaultLanguage = QStringLiteral("sk");

std::int64_t wallMs()
{
    return clock::Clock::current().now().toMSecsSinceEpoch();
}

std::int64_t monotonicMs()
{
    // Used for durations only: the wall clock can be set while the app runs, which would distort
    // the length of a session.
    return clock::Clock::current().monotonicMs();
}

// The first 40 characters, without splitting a surrogate pair at the cut.
QString cutKey(const QString& key)
{
    if (key.size() <= Analytics::kMaxKeyLength) return key;
    qsizetype length = Analytics::kMaxKeyLength;
    // With a limit of 40, index 39 is the last unit kept; if it opens a surrogate pair, the cut
    // moves back and 39 units remain.
    if (key.at(length - 1).isHighSurrogate()) --length;
    return key.left(length);
}

}  // namespace

// Must be owned by a shared_ptr, because startFlush hands out a weak pointer to it. The timer and
// subscription callbacks capture a plain this, which works because their handles are members and
// stop with the object.
class Analytics::Impl : public std::enable_shared_from_this<Impl> {
public:
    void init(std::shared_ptr<preferences::PreferencesStore> store, AnalyticsContext context);
    bool isInitialised() const { return initialised_; }
    const std::shared_ptr<preferences::PreferencesStore>& store() const { return prefs_; }
    void onUser(const std::optional<auth::User>& user);
    void record(const QString& name, EventDetails details);
    void screen(const QString& location);
    void markReady(std::int64_t milliseconds);
    void onLifecycle(AppLifecycleState state);
    bool enabled() const;
    bool isActive() const;

    static QCoro::Task<> flush(std::weak_ptr<Impl> weak);
    static QCoro::Task<> grantConsent(std::weak_ptr<Impl> weak);
    // The waiting events into the store at once (the app ends).
    void saveNow()
    {
        if (initialised_) persistNow();
    }

    EventQueue queue;
    // Fixed for the life of this Impl: a session_start recorded after a long time in the
    // background does not change it.
    const QString sessionId = newAnalyticsSessionId();

private:
    // What a flush carries across its wait, so that it need not keep the Impl alive meanwhile.
    struct Upload {
        QString batchId;
        QCoro::Task<> write;
    };

    std::optional<Upload> beginUpload();
    // failure: none when the batch was written; else what ended the attempt.
    void finishUpload(const QString& batchId, std::exception_ptr failure);
    firestore::ValueMap batchDocument(const InflightBatch& batch) const;
    QString locale() const;
    void persistNow();
    void scheduleSave();
    void scheduleFlushSoon();
    void startFlush();

    std::shared_ptr<preferences::PreferencesStore> prefs_;
    std::function<QString()> displayLanguage_;
    QSet<QString> excludedDigests_;
    // Empty while nobody is signed in, which also makes isActive false.
    QString uid_;
    QString lastScreen_;
    std::optional<std::int64_t> foregroundSinceMs_;  // monotonic
    std::optional<std::int64_t> backgroundSinceMs_;  // monotonic
    // The start-up time from markReady, held until a user is known.
    std::optional<std::int64_t> pendingReadyMs_;
    bool initialised_ = false;
    // Allows one upload at a time. beginUpload sets it, and every way out of an attempt on a
    // living Impl has to clear it, or no later flush would start.
    bool flushing_ = false;
    bool excluded_ = false;

    // Last, so they stop before the state they use goes.
    clock::TimerHandle saveTimer_;
    clock::TimerHandle flushSoonTimer_;
    clock::TimerHandle firstFlushTimer_;
    clock::TimerHandle periodicFlushTimer_;
    StreamSubscription authSubscription_;
    StreamSubscription lifecycleSubscription_;
};

void Analytics::Impl::init(std::shared_ptr<preferences::PreferencesStore> store, AnalyticsContext context)
{
    if (initialised_) return;
    try {
        prefs_ = std::move(store);
        displayLanguage_ = std::move(context.displayLanguage);
        excludedDigests_ = context.excludedEmailDigests ? *context.excludedEmailDigests : excludedAccountDigests();
        queue.restore(prefs_ ? prefs_->getString(kQueueKey).value_or(QString()) : QString());
        // Set once the queue is restored, since record refuses events before that, and ahead of
        // the lifecycle subscription, so a failure there still leaves recording possible.
        initialised_ = true;

        foregroundSinceMs_ = monotonicMs();
        const Stream<AppLifecycleState> lifecycle =
            context.lifecycle ? *context.lifecycle : scopes::AppLifecycle::instance().changes();
        lifecycleSubscription_ =
            lifecycle.listen([this](const AppLifecycleState& state) { onLifecycle(state); }, [](std::exception_ptr) {});
    } catch (...) {
    }
    try {
        // Subscribed after the restore, because onUser compares the restored queue's owner with
        // the signed-in user to decide whether the stored events are kept.
        authSubscription_ = auth::Auth::instance().authStateChanges().listen(
            [this](const std::optional<auth::User>& user) { onUser(user); }, [](std::exception_ptr) {});
    } catch (...) {
        // No sign-in client: nobody is signed in, so nothing is recorded.
    }
    try {
        periodicFlushTimer_ = clock::Clock::current().periodic(kFlushInterval, [this] { startFlush(); });
        firstFlushTimer_ = clock::Clock::current().singleShot(kFirstFlushDelay, [this] { startFlush(); });
    } catch (...) {
    }
}

void Analytics::Impl::onUser(const std::optional<auth::User>& user)
{
    try {
        const QString uid = user ? user->uid() : QString();
        // Worked out before the check for an unchanged uid, so that a report of the same user with
        // a different e-mail still updates the exclusion.
        excluded_ = user && isExcludedAccount(user->email(), excludedDigests_);
        if (excluded_) {
            queue.clear();
            persistNow();
        }
        // uid_ starts empty, so a first report of nobody signed in ends here and leaves the
        // restored queue to its owner.
        if (uid == uid_) return;
        if (queue.owner() != uid) {
            // Another user's unsent events are never sent under this one, and leaving drops them
            // for good: the stored queue is rewritten at once.
            queue.clear();
            queue.setOwner(uid);
            persistNow();
        }
        // Has to be set before the records below, because isActive refuses events while uid_ is
        // empty.
        uid_ = uid;
        lastScreen_.clear();
        if (uid.isEmpty()) return;
        record(QStringLiteral("session_start"), {});
        if (pendingReadyMs_) {
            // The value is taken even if record then drops the event for lack of consent, so one
            // measured start is not reported again at a later sign-in.
            const std::int64_t ms = *std::exchange(pendingReadyMs_, std::nullopt);
            record(QStringLiteral("app_ready"), EventDetails{std::nullopt, EventValue(ms)});
        }
    } catch (...) {
    }
}

bool Analytics::Impl::enabled() const
{
    // Read from the store on each call, so a changed consent takes effect with the next event; a
    // missing entry counts as no consent.
    return prefs_ && prefs_->getBool(kConsentKey).value_or(false);
}

bool Analytics::Impl::isActive() const
{
    return initialised_ && enabled() && !excluded_ && !uid_.isEmpty();
}

void Analytics::Impl::record(const QString& name, EventDetails details)
{
    try {
        if (!isActive()) return;
        std::optional<QString> key;
        // An empty key is stored as none.
        if (details.key && !details.key->isEmpty()) key = cutKey(*details.key);
        queue.add(AnalyticsEvent{name, wallMs(), std::move(key), details.value});
        scheduleSave();
        if (queue.waitingCount() >= kFlushSoonAt) scheduleFlushSoon();
    } catch (...) {
    }
}

void Analytics::Impl::screen(const QString& location)
{
    try {
        const QString key = screenKeyOf(location);
        if (key == lastScreen_) return;
        // Remembered even when record drops the event. For this reason onUser and grantConsent
        // clear lastScreen_: otherwise the screen already showing would count as a repeat once
        // recording becomes possible.
        lastScreen_ = key;
        record(QStringLiteral("screen"), EventDetails{key, std::nullopt});
    } catch (...) {
    }
}

void Analytics::Impl::markReady(std::int64_t milliseconds)
{
    // Kept first and taken back if recording is possible now. A call with 850 before sign-in waits
    // here, and onUser then records session_start followed by app_ready with 850.
    pendingReadyMs_ = milliseconds;
    if (!isActive()) return;
    pendingReadyMs_.reset();
    record(QStringLiteral("app_ready"), EventDetails{std::nullopt, EventValue(milliseconds)});
}

void Analytics::Impl::onLifecycle(AppLifecycleState state)
{
    if (!initialised_) return;
    try {
        const std::int64_t now = monotonicMs();
        switch (state) {
        case AppLifecycleState::resumed: {
            const std::optional<std::int64_t> background = std::exchange(backgroundSinceMs_, std::nullopt);
            foregroundSinceMs_ = now;
            // The exchange above empties the background mark, so a second resumed in a row cannot
            // start another session.
            if (background && now - *background > kNewSessionAfter.count()) record(QStringLiteral("session_start"), {});
            break;
        }
        case AppLifecycleState::paused:
        case AppLifecycleState::hidden: {
            if (foregroundSinceMs_) {
                // Whole seconds, rounded down: 90,500 ms gives 90, while 999 ms gives 0 and no
                // event. The exchange empties the mark, so hidden followed by paused ends the
                // session once.
                const std::int64_t seconds = (now - *std::exchange(foregroundSinceMs_, std::nullopt)) / 1000;
                if (seconds > 0) {
                    record(QStringLiteral("session_end"),
                           EventDetails{std::nullopt, EventValue(std::min(seconds, kMaxSessionSeconds))});
                }
            }
            // The first of hidden and paused sets the mark, so the absence is measured from its
            // beginning.
            if (!backgroundSinceMs_) backgroundSinceMs_ = now;
            // Saved without the usual delay, because the process may end while it is in the
            // background.
            persistNow();
            startFlush();
            break;
        }
        case AppLifecycleState::inactive:
        case AppLifecycleState::detached:
            break;
        }
    } catch (...) {
    }
}

void Analytics::Impl::persistNow()
{
    try {
        if (!prefs_) return;
        // The store changes in memory at once and writes the file in a later turn; a failed file
        // write loses at most what changed since the last good one.
        if (queue.isEmpty()) {
            prefs_->remove(kQueueKey);
        } else {
            prefs_->setString(kQueueKey, queue.encode());
        }
    } catch (...) {
    }
}

void Analytics::Impl::scheduleSave()
{
    // A running timer is left alone rather than restarted, so a steady flow of events cannot keep
    // pushing the save back. scheduleFlushSoon works the same way.
    if (saveTimer_.isActive()) return;
    saveTimer_ = clock::Clock::current().singleShot(kSaveDelay, [this] { persistNow(); });
}

void Analytics::Impl::scheduleFlushSoon()
{
    if (flushSoonTimer_.isActive()) return;
    flushSoonTimer_ = clock::Clock::current().singleShot(kFlushSoonDelay, [this] { startFlush(); });
}

void Analytics::Impl::startFlush()
{
    // Nobody awaits this task, so flush has to handle the upload's failure itself.
    flush(weak_from_this());
}

// Static and given a weak pointer, so that a waiting upload does not hold on to an Impl that init
// or end has replaced. The strong pointer lives only inside each if block, never across the
// co_await; if the Impl is gone afterwards, the result is dropped.
QCoro::Task<> Analytics::Impl::flush(std::weak_ptr<Impl> weak)
{
    QString batchId;
    std::optional<QCoro::Task<>> write;
    if (auto self = weak.lock()) {
        std::optional<Upload> upload = self->beginUpload();
        if (!upload) co_return;
        batchId = upload->batchId;
        write.emplace(std::move(upload->write));
    } else {
        co_return;
    }
    std::exception_ptr failure;
    try {
        // A write still running at the limit goes on in the background; the batch stays in flight,
        // so whichever write lands first wins and the other is refused as a rewrite.
        const QCoro::Task<> limited = withTimeout(std::move(*write), kUploadTimeout);
        co_await limited;
    } catch (...) {
        failure = std::current_exception();
    }
    if (auto self = weak.lock()) self->finishUpload(batchId, failure);
}

std::optional<Analytics::Impl::Upload> Analytics::Impl::beginUpload()
{
    try {
        if (flushing_ || !isActive() || !auth::Auth::hasInstance()) return std::nullopt;
        const std::optional<auth::User> current = auth::Auth::instance().currentUser();
        // The sign-in client can already have another user before onUser hears of it. Requiring
        // its uid, uid_ and the queue's owner to agree keeps one user's events from going out
        // under another account.
        if (!current || current->uid() != uid_ || queue.owner() != uid_) return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }

    flushing_ = true;
    std::optional<InflightBatch> batch;
    try {
        const QString uid = uid_;
        // The id is passed as a function, leaving it to the queue to ask for a new one; a batch
        // kept in flight has to go out again under its old id.
        batch = queue.nextBatch([&uid] { return newAnalyticsBatchId(uid, wallMs()); });
    } catch (...) {
    }
    if (!batch) {
        flushing_ = false;
        return std::nullopt;
    }
    // Stored before the write begins: if the process ends midway, the next run can repeat the
    // batch under the same id instead of sending its events twice.
    persistNow();
    try {
        // Written whole under the batch's id: a second write of the same batch is refused, never doubled.
        const firestore::DocumentReference document =
            firestore::Firestore::instance().collection(kBatchCollection).doc(batch->id);
        return Upload{batch->id, document.set(batchDocument(*batch))};
    } catch (...) {
        // A failure while building or starting the write is settled like a later one, which also
        // clears flushing_.
        finishUpload(batch->id, std::current_exception());
        return std::nullopt;
    }
}

void Analytics::Impl::finishUpload(const QString& batchId, std::exception_ptr failure)
{
    try {
        if (!failure) {
            queue.sent(batchId);
        } else {
            try {
                std::rethrow_exception(failure);
            } catch (const TimeoutError&) {
                // Kept in flight: sent again, under the same id, by the next attempt.
            } catch (const firestore::FirestoreException& e) {
                // Refused for good ("permission-denied": the batch exists and may not be rewritten) or
                // already delivered: either way it is done. Other database errors retry later.
                if (e.code() == firestore::ErrorCode::PermissionDenied ||
                    e.code() == firestore::ErrorCode::AlreadyExists)
                    queue.sent(batchId);
            } catch (...) {
                // An unknown failure keeps the batch and skips the quick follow-up below, leaving
                // the retry to a later flush.
                flushing_ = false;
                return;
            }
        }
        persistNow();
        // Goes through the timer rather than flushing directly, because flushing_ is still set
        // here and beginUpload would refuse.
        if (queue.waitingCount() >= kFlushAgainAt) scheduleFlushSoon();
    } catch (...) {
    }
    flushing_ = false;
}

firestore::ValueMap Analytics::Impl::batchDocument(const InflightBatch& batch) const
{
    firestore::ValueList events;
    events.reserve(batch.events.size());
    for (const AnalyticsEvent& event : batch.events) events.emplace_back(event.toMap());
    // Built anew for each attempt, so events restored from an earlier run carry this run's session
    // id, app version and language. uid_ can stand for the batch's owner because beginUpload has
    // just checked that they match. clientTime is this device's clock in UTC, while createdAt is
    // filled in by the server.
    return firestore::ValueMap{
        {QStringLiteral("uid"), uid_},
        {QStringLiteral("sessionId"), sessionId},
        {QStringLiteral("platform"), QString::fromLatin1(kAppPlatform)},
        {QStringLiteral("appVersion"), QString::fromLatin1(kAppVersion)},
        {QStringLiteral("locale"), locale()},
        {QStringLiteral("events"), std::move(events)},
        {QStringLiteral("clientTime"), clock::Clock::current().now().toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()},
    };
}

QString Analytics::Impl::locale() const
{
    // A missing callback and an empty answer both end in the default language.
    const QString code = displayLanguage_ ? displayLanguage_() : kDefaultLanguage;
    return canonicalLanguageCode(code.isEmpty() ? kDefaultLanguage : code);
}

QCoro::Task<> Analytics::Impl::grantConsent(std::weak_ptr<Impl> weak)
{
    std::optional<QCoro::Task<>> write;
    if (auto self = weak.lock()) {
        if (!self->prefs_) co_return;
        try {
            // The store takes the new value in memory at once, so events count as consented while
            // the file write is still awaited.
            write.emplace(self->prefs_->setBool(kConsentKey, true));
        } catch (...) {
        }
    }
    if (write) {
        try {
            co_await *write;
        } catch (...) {
            // The consent holds in memory for this run all the same.
        }
    }
    if (auto self = weak.lock()) {
        self->lastScreen_.clear();
        // The session_start from sign-in was dropped if consent was missing then, so the session
        // is opened here.
        self->record(QStringLiteral("session_start"), {});
    }
}

// --- Analytics ---

Analytics& Analytics::instance()
{
    // Never destroyed: timers and subscriptions may still fire while the process ends.
    static Analytics* const analytics = new Analytics();
    return *analytics;
}

Analytics::Analytics() : impl_(std::make_shared<Impl>()) {}

Analytics::~Analytics() = default;

void Analytics::init(std::shared_ptr<preferences::PreferencesStore> prefs, AnalyticsContext context)
{
    // Each start of the app brings its own store and sign-in client: a later start in the same
    // process (a window after the first one closed) begins afresh, instead of keeping the first
    // start's, which may be gone.
    if (impl_->isInitialised() && impl_->store() != prefs) impl_ = std::make_shared<Impl>();
    impl_->init(std::move(prefs), std::move(context));
}

void Analytics::end()
{
    impl_->saveNow();
    // Releasing the old Impl stops its timers and subscriptions. The new one is not initialised,
    // so nothing is recorded until the next init.
    impl_ = std::make_shared<Impl>();
}

void Analytics::track(const QString& name, EventDetails details)
{
    impl_->record(name, std::move(details));
}

void Analytics::screen(const QString& location)
{
    impl_->screen(location);
}

QString Analytics::screenKeyOf(const QString& location)
{
    // The qualified name reaches the free function; without it this method would call itself.
    return vrex::screenKeyOf(location);
}

void Analytics::markReady(std::int64_t milliseconds)
{
    // Impl::markReady checks isActive outside any try block of its own, so a failing store read is
    // caught here.
    try {
        impl_->markReady(milliseconds);
    } catch (...) {
    }
}

QCoro::Task<> Analytics::grantConsent()
{
    return Impl::grantConsent(impl_);
}

QCoro::Task<> Analytics::flush()
{
    return Impl::flush(impl_);
}

bool Analytics::enabled() const
{
    return impl_->enabled();
}

void Analytics::onLifecycle(scopes::AppLifecycleState state)
{
    impl_->onLifecycle(state);
}

bool Analytics::isActive() const
{
    return impl_->isActive();
}

const QString& Analytics::sessionId() const
{
    // The reference belongs to the current Impl, as does the one from queue(); neither may be kept
    // across end() or an init that brings another store.
    return impl_->sessionId;
}

const EventQueue& Analytics::queue() const
{
    return impl_->queue;
}

}  // namespace vrex
