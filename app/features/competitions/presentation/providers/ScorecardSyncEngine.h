#pragma once

// The single owner of one climber's scorecard in one competition while it is open: applies every
// local change at once, mirrors it in the device backup at once, writes the changes to
// `competitions/{id}/scorecards/{uid}` in debounced merge writes, merges the server's copy with
// what the server lacks, learns the server's clock from its own writes, and drops what a reset of
// the competition's results made stale. UI thread only; the notifier of scorecardSyncProvider
// holds one.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/domain/ClimberAttemptsArgs.h"
#include "features/competitions/domain/CompetitionRepository.h"
#include "features/competitions/presentation/providers/ScorecardSyncState.h"
#include "platform/async/Stream.h"
#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesStore.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vrex {

class ScorecardSyncEngine : public std::enable_shared_from_this<ScorecardSyncEngine> {
public:
    // Quiet time before a write.
    static constexpr std::chrono::milliseconds kDebounce{600};
    // The longest a change waits for its write.
    static constexpr std::chrono::milliseconds kMaxWait{2500};
    // The shortest time from the end of one write to the start of the next.
    static constexpr std::chrono::milliseconds kSpacing{1300};
    // The longest wait after repeated failures.
    static constexpr std::chrono::milliseconds kMaxBackoff{30000};
    // A server stamp this soon after an own write belongs to it.
    static constexpr std::chrono::milliseconds kOwnStampWindow{4000};
    // Failures of one kind shown as pending before the status turns to error.
    static constexpr int kQuietDenials = 3;

    using StateSink = std::function<void(const ScorecardSyncState&)>;

    // Loads the backup of the key (if any) into the initial state; writes and subscribes nothing
    // until start(). `climberName` and `photoUrl` (none keeps the stored one) are the signed-in
    // user's.
    ScorecardSyncEngine(std::shared_ptr<const CompetitionRepository> repository,
                        std::shared_ptr<preferences::PreferencesStore> store, ClimberAttemptsArgs key,
                        std::optional<QString> climberName, std::optional<QString> photoUrl);
    ~ScorecardSyncEngine();
    ScorecardSyncEngine(const ScorecardSyncEngine&) = delete;
    ScorecardSyncEngine& operator=(const ScorecardSyncEngine&) = delete;

    const ScorecardSyncState& state() const { return state_; }
    const ClimberAttemptsArgs& key() const { return key_; }
    QString backupKey() const;

    // Subscribes to the server's scorecard and competition; every later state goes to the sink.
    void start(StateSink sink);

    // The climber's new result on one boulder; ignored once the scorecard is finished.
    void updateResult(const BoulderAttempt& attempt);
    // The climber hands the scorecard in; written at once (spacing aside). Ignored when finished.
    void markFinished();
    // Sync now.
    void retry();
    // Whether the screen lets a missing scorecard document be created now.
    void allowCreate(bool allowed);

    // The screens are gone: timers and subscriptions end; pending changes get one last write.
    void dispose();

private:
    static QDateTime localNow();
    void setState(ScorecardSyncState next);
    void applyLocal(const Scorecard& scorecard, bool immediate = false);
    void scheduleFlush(bool immediate = false);
    void startFlush();
    QCoro::Task<> flush();
    void flushOnDispose();
    QCoro::Task<> writeAfterDispose(Scorecard latest, std::optional<Scorecard> remote, bool create,
                                    QSet<QString> unsent);
    void onRemote(const std::optional<Scorecard>& remote);
    void onRemoteError(std::exception_ptr error);
    void onCompetition(const std::optional<CompetitionEntity>& competition);
    void learnServerClock(const Scorecard* remote, bool wasSeen);
    Scorecard keepUnsent(Scorecard local, const Scorecard* remote) const;
    // The boulders changed here that no acknowledged write has carried: waiting and in flight.
    QSet<QString> allUnsent() const;
    // Drops from the waiting boulders those the server now holds as they are, or has a later result of.
    void forgetDelivered(const Scorecard& local, const Scorecard& remote);
    // Drops what is older than the last reset of the results from the local scorecard.
    Scorecard withoutStale(Scorecard scorecard);
    void createIfMissing();
    bool createNow() const { return remoteSeen_ && !remote_; }
    void saveBackup();
    void removeBackup();
    QStringList unsentIds() const;

    std::shared_ptr<const CompetitionRepository> repository_;
    std::shared_ptr<preferences::PreferencesStore> store_;
    ClimberAttemptsArgs key_;
    StateSink sink_;
    ScorecardSyncState state_;

    Scorecard latest_;
    StreamSubscription scorecardSub_;
    StreamSubscription competitionSub_;
    std::optional<Scorecard> remote_;
    clock::TimerHandle timer_;
    clock::TimerHandle disposeTimer_;
    bool flushing_ = false;
    bool dirty_ = false;
    bool disposed_ = false;
    bool remoteSeen_ = false;
    bool createAllowed_ = false;
    // Writes wait for the competition's first answer, so a reset is known before anything is sent.
    bool competitionSeen_ = false;
    std::optional<QDateTime> resultsResetAt_;
    std::optional<QDateTime> lastServerStamp_;
    QDateTime lastWriteAt_;
    std::optional<QDateTime> dirtySince_;
    std::optional<QDateTime> flushStartedAt_;
    int failures_ = 0;
    // When the last write failed: the backoff runs from there.
    QDateTime lastFailureAt_;
    // The last write was refused by the rules often enough to show an error.
    bool refused_ = false;
    // Boulders changed here and not yet taken by a write: each is sent and kept through snapshots,
    // whatever the stamps, until an acknowledged write carried it or the server holds it. Mirrored in
    // the backup, so a restart keeps them.
    QSet<QString> unsent_;
    // The boulders of the write in flight.
    QSet<QString> inFlight_;
    bool finishUnsent_ = false;
};

}  // namespace vrex
