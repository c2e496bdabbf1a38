#pragma once

// A competition repository whose scorecard and competition streams the test drives and whose
// scorecard writes it answers: the engine's timing on the manual clock, write by write. Every
// other operation is outside what the sync engine may call and fails the test.
#include "features/competitions/domain/CompetitionRepository.h"
#include "platform/async/Completer.h"
#include "platform/async/Stream.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/FirestoreException.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vrex::testing {

class ScriptedScorecardRepository final : public CompetitionRepository {
public:
    struct SavedScorecard {
        Scorecard local;
        std::optional<Scorecard> remote;
        bool creating = false;
        QDateTime startedAt;
        QSet<QString> unsent;
    };
    enum class Answer { succeed, fail, deny, hold };


    // How the next writes end: at once, failing as offline, refused by the rules, or when released.
    Answer answer = Answer::succeed;

    mutable std::vector<SavedScorecard> saves;
    mutable std::vector<Completer<void>> held;
    StreamController<std::optional<Scorecard>> scorecards;
    StreamController<std::optional<CompetitionEntity>> competitions;
    // When set, every scorecard stream answers "missing" at once and every competition stream this
    // competition, in place of the controllers above (engines that start at different times).
    bool answerAtOnce = false;
    // The reset those competitions carry.
    std::optional<QDateTime> resultsResetAt;
    // The competitions whose scorecard streams were asked for, in order.
    mutable QStringList watchedScorecards;

    std::vector<qint64> saveTimesSince(const QDateTime& start) const
    {
        std::vector<qint64> times;
        for (const SavedScorecard& save : saves) times.push_back(start.msecsTo(save.startedAt));
        return times;
    }
    // Writes still held fail, and later ones at once, as with a server that went away, so their
    // coroutines (which hold the engine that holds this repository) end with the test.
    void endHeld()
    {
        answer = Answer::fail;
        for (const Completer<void>& write : std::exchange(held, {})) {
            write.completeError(std::make_exception_ptr(
                firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("the test is over"))));
        }
    }
    // Ends the oldest held write.
    void release(bool succeed = true)
    {
        ASSERT_FALSE(held.empty());
        Completer<void> write = held.front();
        held.erase(held.begin());
        if (succeed) {
            write.complete();
        } else {
            write.completeError(std::make_exception_ptr(
                firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("offline"))));
        }
    }

    Stream<std::optional<Scorecard>> watchScorecard(const QString& competitionId, const QString&) const override
    {
        watchedScorecards.push_back(competitionId);
        if (answerAtOnce) return Stream<std::optional<Scorecard>>::value(std::nullopt);
        return scorecards.stream();
    }
    Stream<std::optional<CompetitionEntity>> watchById(const QString& competitionId) const override
    {
        if (answerAtOnce) {
            CompetitionEntity competition;
            competition.id = competitionId;
            competition.resultsResetAt = resultsResetAt;
            return Stream<std::optional<CompetitionEntity>>::value(competition);
        }
        return competitions.stream();
    }
    QCoro::Task<> saveScorecard(Scorecard local, std::optional<Scorecard> remote, bool creating,
                                QSet<QString> unsent) const override
    {
        saves.push_back({std::move(local), std::move(remote), creating, clock::Clock::current().now(), std::move(unsent)});
        const Answer now = answer;
        if (now == Answer::fail)
            throw firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("offline"));
        if (now == Answer::deny)
            throw firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, QStringLiteral("denied"));
        if (now == Answer::hold) {
            Completer<void> write;
            held.push_back(write);
            co_await write.future();
        }
    }

    // --- not the sync engine's ---
    QCoro::Task<std::optional<CompetitionEntity>> getById(QString) const override { throw unused(); }
    Stream<std::vector<CompetitionEntity>> watchAll() const override { throw unused(); }
    Stream<std::vector<CompetitionEntity>> watchActive() const override { throw unused(); }
    Stream<std::vector<CompetitionEntity>> watchSpectated(const QString&) const override { throw unused(); }
    Stream<std::vector<CompetitionEntity>> watchCoAuthored(const QString&) const override { throw unused(); }
    QCoro::Task<> patch(QString, firestore::ValueMap) const override { throw unused(); }
    QCoro::Task<QString> createDraft(QString, QString) const override { throw unused(); }
    QCoro::Task<> start(QString) const override { throw unused(); }
    QCoro::Task<> pause(QString) const override { throw unused(); }
    QCoro::Task<> resume(CompetitionEntity) const override { throw unused(); }
    QCoro::Task<> finish(QString) const override { throw unused(); }
    QCoro::Task<> resetResults(QString) const override { throw unused(); }
    QCoro::Task<> deleteCompetition(QString) const override { throw unused(); }
    QCoro::Task<> upgradeToScorecards(CompetitionEntity) const override { throw unused(); }
    QCoro::Task<> setPlainPassword(QString, QString) const override { throw unused(); }
    Stream<std::optional<QString>> watchPlainPassword(const QString&) const override { throw unused(); }
    QCoro::Task<> setSpectators(QString, QStringList, QStringList) const override { throw unused(); }
    QCoro::Task<> setCoAuthors(QString, QStringList, QStringList) const override { throw unused(); }
    QCoro::Task<QString> uploadImage(QString, QString, CompetitionImageKind) const override { throw unused(); }
    Stream<std::vector<CompetitionBoulder>> watchBoulders(const QString&) const override { throw unused(); }
    QCoro::Task<CompetitionBoulder> saveBoulder(CompetitionBoulder, QStringList) const override { throw unused(); }
    QCoro::Task<> reorderBoulders(QString, QStringList) const override { throw unused(); }
    QCoro::Task<> deleteBoulder(QString, QString) const override { throw unused(); }
    Stream<std::vector<Scorecard>> watchScorecards(const QString&) const override { throw unused(); }
    QCoro::Task<> setScorecardLocked(QString, QString, bool) const override { throw unused(); }
    QCoro::Task<> setClimberResult(Scorecard, QString, std::optional<BoulderAttempt>, QString) const override
    {
        throw unused();
    }
    QCoro::Task<QString> addGuest(QString, QString, QString) const override { throw unused(); }
    Stream<std::vector<BoulderAttempt>> watchAllAttempts(const QString&) const override { throw unused(); }
    Stream<std::optional<Leaderboard>> watchLeaderboard(const QString&) const override { throw unused(); }
    QCoro::Task<> join(QString, QString, QString, QString) const override { throw unused(); }
    Stream<bool> watchIsParticipant(const QString&, const QString&) const override { throw unused(); }
    QCoro::Task<QString> duplicateCompetition(QString, QString, QString, QString, DuplicationProgress) const override
    {
        throw unused();
    }
    QCoro::Task<QString> migrateToWall(QString, QString, QString, QString) const override { throw unused(); }
    QCoro::Task<> markMigrated(QString, QString) const override { throw unused(); }

private:
    static std::logic_error unused() { return std::logic_error("the sync engine called an operation it never needs"); }
};

}  // namespace vrex::testing
