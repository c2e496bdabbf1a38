/*
 * Local edits pass through applyLocal into the state, the backup and a single timer, whose flush()
 * writes the card and then either settles as synced or takes its boulders back and schedules
 * again. Server snapshots enter through onRemote, which restamps, merges and prunes before
 * deciding whether a write is still owed; resets enter through onCompetition, and scheduleFlush
 * arms nothing before its first call. dirty_ says that a write is owed, unsent_ and inFlight_ say
 * for which boulders, and finishUnsent_ stands for the hand-in. The engine must be held by a
 * shared_ptr, because its callbacks and coroutines take pointers to it from itself.
 */
#include "features/competitions/presentation/providers/ScorecardSyncEngine.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "core/utils/LeaveReasons.h"
#include "core/utils/ServerClock.h"
#include "features/competitions/data/ScorecardBackups.h"
#include "platform/firestore/FirestoreException.h"

#include <algorithm>

namespace vrex {
namespace {

using std::chrono::milliseconds;

// Signed: the result is negative when `to` is the earlier time, as after the device clock is set
// back.
milliseconds between(const QDateTime& from, const QDateTime& to) { return milliseconds(from.msecsTo(to)); }

// Whole milliseconds, as results are compared.
qint64 msOf(const QDateTime& time) { return time.toMSecsSinceEpoch(); }

// An exception_ptr cannot be inspected directly, so it is thrown again and caught by type. It must
// not be null.
bool isPermissionDenied(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const firestore::FirestoreException& e) {
        return e.code() == firestore::ErrorCode::PermissionDenied;
    } catch (...) {
        return false;
    }
}

}  // namespace

ScorecardSyncEngine::ScorecardSyncEngine(std::shared_ptr<const CompetitionRepository> repository,
                                         std::shared_ptr<preferences::PreferencesStore> store, ClimberAttemptsArgs key,
                                         std::optional<QString> climberName, std::optional<QString> photoUrl)
    : repository_(std::move(repository)), store_(std::move(store)), key_(std::move(key)),
      lastWriteAt_(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))
{
    // A stored backup is the starting card; otherwise a blank one is made for the key. The
    // signed-in user's name and photo are then laid over either.
    const std::optional<ScorecardBackup> backup = readScorecardBackup(*store_, backupKey());
    Scorecard scorecard;
    if (backup) {
        scorecard = backup->scorecard;
    } else {
        scorecard.competitionId = key_.competitionId;
        scorecard.uid = key_.uid;
        scorecard.climberName = climberName ? *climberName : AppStrings::current()->roleClimber();
    }
    Scorecard::Changes changes;
    if (climberName) changes.climberName = *climberName;
    if (photoUrl) changes.climberPhotoUrl = *photoUrl;
    latest_ = scorecard.copyWith(changes);

    state_.scorecard = latest_;
    state_.status = ScorecardSyncStatus::loading;
    if (backup) {
        // A loaded backup counts as a write already owed, but no timer is armed here: the
        // competition's first answer does that.
        dirty_ = true;
        dirtySince_ = localNow();
        for (const QString& id : backup->unsent) unsent_.insert(id);
        // A finish found in the backup is treated as not yet delivered, so keepUnsent() holds on
        // to it against an unfinished server copy.
        finishUnsent_ = backup->scorecard.finished;
        state_.pendingSince = localNow();
    }
}

ScorecardSyncEngine::~ScorecardSyncEngine() = default;

QString ScorecardSyncEngine::backupKey() const { return scorecardBackupKey(key_.competitionId, key_.uid); }

QDateTime ScorecardSyncEngine::localNow() { return clock::Clock::current().now(); }

void ScorecardSyncEngine::start(StateSink sink)
{
    if (disposed_) return;
    sink_ = std::move(sink);
    // The subscriptions belong to the engine, so their callbacks hold it weakly and do nothing
    // once it is gone.
    const std::weak_ptr<ScorecardSyncEngine> weak = weak_from_this();
    competitionSub_ = repository_->watchById(key_.competitionId)
                          .listen(
                              [weak](const std::optional<CompetitionEntity>& competition) {
                                  if (auto self = weak.lock()) self->onCompetition(competition);
                              },
                              [weak](std::exception_ptr) {
                                  // Unreadable: the reset cannot be known, so writes go on as before.
                                  if (auto self = weak.lock()) self->onCompetition(std::nullopt);
                              });
    scorecardSub_ = repository_->watchScorecard(key_.competitionId, key_.uid)
                        .listen(
                            [weak](const std::optional<Scorecard>& remote) {
                                if (auto self = weak.lock()) self->onRemote(remote);
                            },
                            [weak](std::exception_ptr error) {
                                if (auto self = weak.lock()) self->onRemoteError(error);
                            });
}

void ScorecardSyncEngine::setState(ScorecardSyncState next)
{
    if (disposed_) return;
    const bool changed = !(next == state_);
    state_ = std::move(next);
    // Set even when the state is unchanged, whereas the sink below hears real changes only.
    setLeaveReason(QStringLiteral("scorecard-") + key_.competitionId, state_.status == ScorecardSyncStatus::pending);
    if (changed && sink_) sink_(state_);
}

// --- local changes ---

void ScorecardSyncEngine::updateResult(const BoulderAttempt& attempt)
{
    if (disposed_ || state_.scorecard.finished) return;
    BoulderAttempt stamped = attempt;
    stamped.updatedAt = ServerClock::now();
    // Later than this boulder's result as the device holds it, whatever the clock learnt since: a
    // server behind the device must not make a new tap older than the one before it.
    if (const BoulderAttempt* before = state_.scorecard.results.find(attempt.boulderId)) {
        // If the held result is stamped 5000 ms and the clock now says 4700, the new tap gets
        // 5001.
        if (msOf(stamped.updatedAt) <= msOf(before->updatedAt)) stamped.updatedAt = before->updatedAt.addMSecs(1);
    }
    // Must come before applyLocal(), which writes the list of unsent boulders into the backup.
    unsent_.insert(stamped.boulderId);
    applyLocal(state_.scorecard.withResult(stamped));
}

void ScorecardSyncEngine::markFinished()
{
    if (disposed_ || state_.scorecard.finished) return;
    finishUnsent_ = true;
    Scorecard::Changes changes;
    changes.finished = true;
    changes.finishedChangedAt = ServerClock::now();
    // Immediate drops the debounce to zero; the spacing after the last write and any backoff still
    // apply.
    applyLocal(state_.scorecard.copyWith(changes), true);
}

void ScorecardSyncEngine::applyLocal(const Scorecard& scorecard, bool immediate)
{
    dirty_ = true;
    // Kept from the first unwritten change, so a steady run of taps cannot push the write past
    // kMaxWait.
    if (!dirtySince_) dirtySince_ = localNow();
    // saveBackup() encodes latest_, so it has to be current before that call.
    latest_ = scorecard;
    setState(state_.copyWith(ScorecardSyncStatus::pending, scorecard, state_.pendingSince.value_or(localNow())));
    saveBackup();
    scheduleFlush(immediate);
}

// --- writing ---

void ScorecardSyncEngine::scheduleFlush(bool immediate)
{
    if (disposed_) return;
    // Cancelled before the checks, so there is at most one armed flush and each new edit restarts
    // the quiet time.
    timer_.cancel();
    // While a write is in flight nothing is armed; flush() schedules again itself when it ends
    // with changes left.
    if (flushing_ || !dirty_ || !competitionSeen_) return;
    const QDateTime now = localNow();
    milliseconds delay = immediate ? milliseconds(0) : kDebounce;
    const milliseconds waited = between(dirtySince_.value_or(now), now);
    // With the first change 2200 ms old, 2200 + 600 exceeds 2500, so the delay shrinks to 300 ms.
    if (waited + delay > kMaxWait) delay = std::max(kMaxWait - waited, milliseconds(0));
    const milliseconds sinceWrite = between(lastWriteAt_, now);
    // This has the last word over the maximum wait: if a write ended 500 ms ago and the delay is
    // 300, it becomes 800 ms.
    if (sinceWrite + delay < kSpacing) delay = kSpacing - sinceWrite;
    if (failures_ >= 1) {
        // The wait doubles: 2 s after one failure, 4 s after two, 16 s after four, then 30 s from
        // the fifth on.
        const milliseconds backoff = failures_ >= 5 ? kMaxBackoff : milliseconds(1000LL << failures_);
        // Counted from the failure: snapshots that arm the timer again must not push the retry back.
        const milliseconds sinceFailure = between(lastFailureAt_, now);
        // After two failures, a call 1500 ms after the last one leaves 2500 ms to wait. Once the
        // backoff has passed, the difference is negative and the ordinary delay stands.
        delay = std::max(delay, std::min(backoff, kMaxBackoff) - sinceFailure);
    }
    const std::weak_ptr<ScorecardSyncEngine> weak = weak_from_this();
    timer_ = clock::Clock::current().singleShot(delay, [weak] {
        if (auto self = weak.lock()) self->startFlush();
    });
}

void ScorecardSyncEngine::startFlush()
{
    // QCoro frees a coroutine when it ends; dropping its task does not stop it.
    (void)flush();
}

QCoro::Task<> ScorecardSyncEngine::flush()
{
    if (flushing_ || !dirty_ || disposed_) co_return;
    // Keeps the engine alive across the await, during which the provider may let go of it.
    auto self = shared_from_this();
    flushing_ = true;
    flushStartedAt_ = ServerClock::now();
    // Cleared before the write, so an edit or snapshot that arrives during the await can set it
    // again and be noticed afterwards.
    dirty_ = false;
    dirtySince_.reset();

    // Runs before unsent_ is copied, because it also removes the boulders a reset made stale from
    // that set.
    const Scorecard scorecard = withoutStale(state_.scorecard);
    inFlight_ = unsent_;
    unsent_.clear();
    const bool carriesFinish = finishUnsent_ && scorecard.finished;
    const bool create = createNow();
    // A copy, since a snapshot may replace remote_ while the write is under way.
    const std::optional<Scorecard> base = remote_;

    // Every boulder changed here goes with the write, whatever the stamps say, unless the server
    // holds it already.
    const QSet<QString> carried = inFlight_;
    std::exception_ptr failure;
    try {
        co_await repository_->saveScorecard(scorecard, base, create, carried);
    } catch (...) {
        failure = std::current_exception();
    }

    if (!failure) {
        // Taken when the write is answered, not when it began, because kSpacing runs from the end
        // of a write.
        lastWriteAt_ = localNow();
        failures_ = 0;
        refused_ = false;
        inFlight_.clear();
        if (carriesFinish) finishUnsent_ = false;
        // An edit made during the await leaves dirty_ set; the state then stays pending and the
        // backup is kept.
        if (!disposed_ && !dirty_) {
            removeBackup();
            setState(state_.copyWith(ScorecardSyncStatus::synced, std::nullopt, std::nullopt, true));
        } else if (dirty_) {
            // The backup names only what is still unsent.
            saveBackup();
        }
    } else {
        // A boulder tapped again during the write is in both sets already, and the union holds it
        // once.
        unsent_.unite(inFlight_);
        inFlight_.clear();
        dirty_ = true;
        if (!dirtySince_) dirtySince_ = localNow();
        ++failures_;
        lastFailureAt_ = localNow();
        // Failures of each kind are counted, but the latest must be a denial: the first three stay
        // pending and a fourth shows the error.
        refused_ = isPermissionDenied(failure) && failures_ > kQuietDenials;
        setState(state_.copyWith(refused_ ? ScorecardSyncStatus::error : ScorecardSyncStatus::pending));
    }

    // Has to be cleared before scheduleFlush(), which arms nothing while it is set.
    flushing_ = false;
    flushStartedAt_.reset();
    if (dirty_) {
        if (!disposed_) {
            scheduleFlush();
        } else {
            // dispose() leaves the last write to this point when it finds a flush running.
            flushOnDispose();
        }
    }
}

void ScorecardSyncEngine::flushOnDispose()
{
    const milliseconds sinceWrite = between(lastWriteAt_, localNow());
    // If the last write ended 900 ms ago, the final one waits another 400 ms.
    const milliseconds delay = sinceWrite >= kSpacing ? milliseconds(0) : kSpacing - sinceWrite;
    auto self = shared_from_this();
    const auto write = [self] {
        // Trimmed first, in a statement of its own, because that also changes the set that
        // allUnsent() then reads.
        const Scorecard latest = self->withoutStale(self->latest_);
        (void)self->writeAfterDispose(latest, self->remote_, self->createNow(), self->allUnsent());
    };
    if (delay < milliseconds(1)) {
        write();
    } else {
        // The timer holds the engine: nothing else does once the provider is gone.
        disposeTimer_ = clock::Clock::current().singleShot(delay, write);
    }
}

// The arguments are taken by value because the coroutine outlives the call that started it.
QCoro::Task<> ScorecardSyncEngine::writeAfterDispose(Scorecard latest, std::optional<Scorecard> remote, bool create,
                                                     QSet<QString> unsent)
{
    auto self = shared_from_this();
    // A reset left nothing to send: the stale backup goes instead.
    if (!Scorecard::hasUnsyncedChanges(latest, remote ? &*remote : nullptr, unsent) && !create) {
        removeBackup();
        co_return;
    }
    try {
        co_await repository_->saveScorecard(std::move(latest), std::move(remote), create, std::move(unsent));
    } catch (...) {
        // The backup stays for the rescue at the next start.
        co_return;
    }
    lastWriteAt_ = localNow();
    removeBackup();
}

// --- the server's copy ---

void ScorecardSyncEngine::onRemote(const std::optional<Scorecard>& remote)
{
    if (disposed_) return;
    // Read before the flag is set, so that learnServerClock() can tell the first snapshot from
    // later ones.
    const bool wasSeen = remoteSeen_;
    remote_ = remote;
    remoteSeen_ = true;
    const Scorecard* server = remote_ ? &*remote_ : nullptr;
    learnServerClock(server, wasSeen);

    Scorecard local = state_.scorecard;
    if (flushing_ && flushStartedAt_ && server && server->updatedAt) {
        // Edits made while the write was in flight must stay newer than the copy it produced.
        const QDateTime restamp = server->updatedAt->addMSecs(1);
        const qint64 from = msOf(*flushStartedAt_);
        const qint64 to = msOf(*server->updatedAt);
        ScorecardResults results;
        for (BoulderAttempt attempt : local.results) {
            const qint64 at = msOf(attempt.updatedAt);
            // With a flush begun at 10000 and a server stamp of 10450, an edit at 10200 becomes
            // 10451, while those at 9900 or 10600 keep their times.
            if (from <= at && at <= to) attempt.updatedAt = restamp;
            results.put(std::move(attempt));
        }
        Scorecard::Changes changes;
        changes.results = std::move(results);
        local = local.copyWith(changes);
    }
    // Restamping precedes the merge, which weighs results by their stamps.
    local = keepUnsent(std::move(local), server);
    if (server) local = Scorecard::merge(local, *server, allUnsent());
    // Repeated after the merge, since the server's copy may still hold results from before the
    // reset.
    local = withoutStale(std::move(local));
    // Only the server's own copy tells what it holds: a view with writes still pending may yet be
    // taken back.
    if (server && !server->pendingWrites) forgetDelivered(local, *server);

    const bool unsynced = Scorecard::hasUnsyncedChanges(local, server, allUnsent());
    if (unsynced) {
        dirty_ = true;
        if (!dirtySince_) dirtySince_ = localNow();
        scheduleFlush();
    } else if (!flushing_) {
        // During a flush the flag is left alone, as the outcome of that write decides it.
        dirty_ = false;
        dirtySince_.reset();
    }
    latest_ = local;

    const bool synced = !unsynced && !dirty_ && !flushing_ && !(server && server->pendingWrites);
    if (synced) {
        setState(state_.copyWith(ScorecardSyncStatus::synced, local, std::nullopt, true));
        removeBackup();
    } else {
        // The snapshot a refused write leaves behind (the client takes its change back) must not
        // hide the refusal.
        setState(state_.copyWith(refused_ ? ScorecardSyncStatus::error : ScorecardSyncStatus::pending, local));
    }
    // Comes last because it does nothing while dirty_ is set, and dirty_ has only now been
    // settled.
    createIfMissing();
}

void ScorecardSyncEngine::onRemoteError(std::exception_ptr)
{
    if (disposed_) return;
    // With changes waiting the status stays pending, because writes go on without the snapshot
    // stream.
    setState(state_.copyWith(dirty_ ? ScorecardSyncStatus::pending : ScorecardSyncStatus::error));
}

Scorecard ScorecardSyncEngine::keepUnsent(Scorecard local, const Scorecard* remote) const
{
    // Without a server stamp there is nothing to be newer than, so the card is returned as it is.
    if (!remote || !remote->updatedAt) return local;
    const QDateTime serverStamp = *remote->updatedAt;
    const QDateTime restamp = serverStamp.addMSecs(1);
    ScorecardResults results;
    bool restamped = false;
    for (BoulderAttempt attempt : local.results) {
        const bool ours = unsent_.contains(attempt.boulderId) || inFlight_.contains(attempt.boulderId);
        // The server has never seen it: without the restamp the merge would take it as removed there.
        if (ours && !remote->results.contains(attempt.boulderId) && msOf(attempt.updatedAt) <= msOf(serverStamp)) {
            // With a server stamp of 8000, an own result from 7600, or from exactly 8000, becomes
            // 8001.
            attempt.updatedAt = restamp;
            restamped = true;
        }
        results.put(std::move(attempt));
    }
    Scorecard::Changes changes;
    if (restamped) changes.results = std::move(results);
    // A finish with no change time counts as older than the server's copy and is restamped too.
    if (finishUnsent_ && local.finished && !remote->finished &&
        !(local.finishedChangedAt && msOf(*local.finishedChangedAt) > msOf(serverStamp))) {
        changes.finishedChangedAt = restamp;
    }
    return local.copyWith(changes);
}

QSet<QString> ScorecardSyncEngine::allUnsent() const
{
    QSet<QString> all = unsent_;
    all.unite(inFlight_);
    return all;
}

void ScorecardSyncEngine::forgetDelivered(const Scorecard& local, const Scorecard& remote)
{
    // A write in flight keeps its boulders until it is answered; the others are no longer unsent
    // once the server holds them as they are (or holds a later result of someone else's).
    for (auto it = unsent_.begin(); it != unsent_.end();) {
        const BoulderAttempt* result = local.results.find(*it);
        // A boulder whose result is gone from the local card has nothing left to send and is
        // dropped as well.
        if (!inFlight_.contains(*it) && (!result || Scorecard::remoteHoldsOrSupersedes(*result, remote))) {
            it = unsent_.erase(it);
        } else {
            ++it;
        }
    }
}

void ScorecardSyncEngine::learnServerClock(const Scorecard* remote, bool wasSeen)
{
    if (!remote || !remote->updatedAt) return;
    const QDateTime stamp = *remote->updatedAt;
    // The same stamp can come in several snapshots; learning it again with a later local time
    // would skew the clock.
    if (lastServerStamp_ && msOf(*lastServerStamp_) == msOf(stamp)) return;
    lastServerStamp_ = stamp;
    const QDateTime now = localNow();
    // A stamp is paired with the local time nearest to its write: now during a flush, or the end
    // of the last write up to 4 s after it. A snapshot 3 s after a write therefore counts as its
    // own, one 5 s after as someone else's. The first snapshot outside these cases teaches
    // nothing, since its stamp may be old.
    if (flushing_) {
        ServerClock::observe(stamp, now);
    } else if (between(lastWriteAt_, now) < kOwnStampWindow) {
        ServerClock::observe(stamp, lastWriteAt_);
    } else if (wasSeen) {
        // Somebody else wrote: the next own write keeps its distance from this one too.
        lastWriteAt_ = now;
    }
}

// --- resets ---

void ScorecardSyncEngine::onCompetition(const std::optional<CompetitionEntity>& competition)
{
    if (disposed_) return;
    const bool firstAnswer = !competitionSeen_;
    competitionSeen_ = true;
    const std::optional<QDateTime> resetAt = competition ? competition->resultsResetAt : std::nullopt;
    // A reset counts once: a repeated or earlier time changes nothing.
    const bool newReset = resetAt && (!resultsResetAt_ || msOf(*resetAt) > msOf(*resultsResetAt_));
    if (newReset) {
        resultsResetAt_ = resetAt;
        const Scorecard kept = withoutStale(state_.scorecard);
        latest_ = kept;
        const Scorecard* server = remote_ ? &*remote_ : nullptr;
        if (!Scorecard::hasUnsyncedChanges(kept, server, allUnsent()) && !flushing_) {
            dirty_ = false;
            dirtySince_.reset();
            timer_.cancel();
            removeBackup();
            // Dropping the stale results is not enough for synced; the server's scorecard must
            // have been seen, with no write pending on it.
            const bool synced = remoteSeen_ && !(server && server->pendingWrites);
            setState(synced ? state_.copyWith(ScorecardSyncStatus::synced, kept, std::nullopt, true)
                            : state_.copyWith(state_.status, kept));
        } else {
            setState(state_.copyWith(state_.status, kept));
            // Rewritten without the stale results, so a restart does not bring them back.
            saveBackup();
        }
    }
    // What waited for this answer: a finish or a creation goes at once, as it would have.
    if (firstAnswer) scheduleFlush((finishUnsent_ && state_.scorecard.finished) || (createAllowed_ && createNow()));
}

// Besides returning the trimmed card, this changes the engine's sets, so callers must run it
// before they read unsent_ or allUnsent().
Scorecard ScorecardSyncEngine::withoutStale(Scorecard scorecard)
{
    if (!resultsResetAt_) return scorecard;
    Scorecard kept = scorecard.sinceReset(resultsResetAt_);
    for (const BoulderAttempt& attempt : scorecard.results) {
        if (kept.results.contains(attempt.boulderId)) continue;
        // If the id stayed, the boulder would still count as unsent and be named in the next write
        // after its result was dropped.
        unsent_.remove(attempt.boulderId);
        inFlight_.remove(attempt.boulderId);
    }
    if (!kept.finished) finishUnsent_ = false;
    return kept;
}

// --- creating a missing document ---

void ScorecardSyncEngine::createIfMissing()
{
    // An owed write needs no help from here: createNow() makes it create the document.
    if (!createAllowed_ || !remoteSeen_ || remote_ || dirty_ || disposed_ || state_.scorecard.finished) return;
    // No boulder is marked as unsent; this flag alone gets the otherwise empty card written.
    dirty_ = true;
    if (!dirtySince_) dirtySince_ = localNow();
    setState(state_.copyWith(ScorecardSyncStatus::pending, std::nullopt, state_.pendingSince.value_or(localNow())));
    scheduleFlush(true);
}

void ScorecardSyncEngine::allowCreate(bool allowed)
{
    const bool was = createAllowed_;
    createAllowed_ = allowed;
    // Permission that arrives after a failed write starts it anew through retry(), instead of
    // leaving it to a backoff of up to 30 s.
    if (!was && allowed && dirty_ && failures_ > 0 && !disposed_) {
        retry();
    } else {
        createIfMissing();
    }
}

void ScorecardSyncEngine::retry()
{
    // Lifts the backoff and restarts the count of quiet denials; kSpacing still holds.
    failures_ = 0;
    if (dirty_) scheduleFlush(true);
}

// --- the end ---

void ScorecardSyncEngine::dispose()
{
    if (disposed_) return;
    // Cleared directly, because setState() does nothing once disposed_ is set and the reason would
    // remain.
    setLeaveReason(QStringLiteral("scorecard-") + key_.competitionId, false);
    disposed_ = true;
    sink_ = nullptr;
    timer_.cancel();
    scorecardSub_.cancel();
    competitionSub_.cancel();
    // With a flush in flight, flush() makes the last write itself if changes are left.
    if (dirty_ && !flushing_) flushOnDispose();
}

// --- the backup ---

QStringList ScorecardSyncEngine::unsentIds() const
{
    // Boulders in flight are listed too, without repeats: if the app ends before the write is
    // answered, the backup must still name them.
    QStringList ids(unsent_.begin(), unsent_.end());
    for (const QString& id : inFlight_) {
        if (!unsent_.contains(id)) ids.push_back(id);
    }
    return ids;
}

void ScorecardSyncEngine::saveBackup()
{
    handOffPreferenceWrite(store_->setString(backupKey(), encodeScorecardBackup(latest_, unsentIds())));
}

void ScorecardSyncEngine::removeBackup()
{
    // Called for each synced snapshot, so the check spares the store a removal when there is no
    // backup.
    if (store_->containsKey(backupKey())) handOffPreferenceWrite(store_->remove(backupKey()));
}

}  // namespace vrex
