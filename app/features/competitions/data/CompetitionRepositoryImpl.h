/*
 * Declares the Firestore-backed implementation of the competition repository, in which a caller
 * either watches a stream or awaits a task. Streams keep delivering values as documents change,
 * while tasks do one piece of work and report failure by throwing into the awaiting coroutine. The
 * methods are const and the only data member is a pointer to an immutable core, so no call can
 * leave state behind in the object for a later one. Includes stay few because the core and the
 * file store are only forward declared.
 */
#pragma once

// The competitions on the document database and the file store: `competitions/{id}` with its
// boulders, scorecards, participants, entrants, password and leaderboard documents, the legacy
// `competitionAttempts`, and the images under `competitions/{id}/`. Every call but the scorecard,
// leaderboard, guest, correction, lock, join and participation ones passes the fault injector.
// Operations keep what they need alive themselves: one may finish after the repository is gone.
#include "features/competitions/domain/CompetitionRepository.h"
#include "platform/firestore/Firestore.h"

#include <memory>

namespace vrex {

namespace storage {
// A declaration is enough, since only a reference to it appears below, so users of this header
// don't depend on the file store's own header.
class Storage;
}

namespace comprepo {
// May stay incomplete here: a `shared_ptr` fixes its deleter when it is created, so even the
// implicit destructor of the class below needs no definition of it.
struct Core;
}

class CompetitionRepositoryImpl final : public CompetitionRepository {
public:
    // `storage` must outlive every operation (the process's client does).
    CompetitionRepositoryImpl(firestore::Firestore db, storage::Storage& storage);

    // Tasks take their arguments by value. A coroutine keeps such parameters in its own frame,
    // whereas a reference to a caller's temporary would dangle after the first suspension.
    QCoro::Task<std::optional<CompetitionEntity>> getById(QString competitionId) const override;
    // Streams take references, which are only good during the call; whatever a stream's callbacks
    // need later has to be copied out first.
    Stream<std::optional<CompetitionEntity>> watchById(const QString& competitionId) const override;
    Stream<std::vector<CompetitionEntity>> watchAll() const override;
    Stream<std::vector<CompetitionEntity>> watchActive() const override;
    Stream<std::vector<CompetitionEntity>> watchSpectated(const QString& uid) const override;
    Stream<std::vector<CompetitionEntity>> watchCoAuthored(const QString& uid) const override;
    QCoro::Task<> patch(QString competitionId, firestore::ValueMap fields) const override;
    QCoro::Task<QString> createDraft(QString creatorId, QString creatorName) const override;
    QCoro::Task<> start(QString competitionId) const override;
    QCoro::Task<> pause(QString competitionId) const override;
    QCoro::Task<> resume(CompetitionEntity competition) const override;
    QCoro::Task<> finish(QString competitionId) const override;
    QCoro::Task<> resetResults(QString competitionId) const override;
    QCoro::Task<> deleteCompetition(QString competitionId) const override;
    QCoro::Task<> upgradeToScorecards(CompetitionEntity competition) const override;
    QCoro::Task<> setPlainPassword(QString competitionId, QString password) const override;
    Stream<std::optional<QString>> watchPlainPassword(const QString& competitionId) const override;
    QCoro::Task<> setSpectators(QString competitionId, QStringList ids, QStringList names) const override;
    QCoro::Task<> setCoAuthors(QString competitionId, QStringList ids, QStringList names) const override;
    QCoro::Task<QString> uploadImage(QString competitionId, QString localFile,
                                     CompetitionImageKind kind) const override;
    Stream<std::vector<CompetitionBoulder>> watchBoulders(const QString& competitionId) const override;
    QCoro::Task<CompetitionBoulder> saveBoulder(CompetitionBoulder boulder, QStringList pickedFiles) const override;
    QCoro::Task<> reorderBoulders(QString competitionId, QStringList boulderIds) const override;
    QCoro::Task<> deleteBoulder(QString competitionId, QString boulderId) const override;
    Stream<std::optional<Scorecard>> watchScorecard(const QString& competitionId, const QString& uid) const override;
    Stream<std::vector<Scorecard>> watchScorecards(const QString& competitionId) const override;
    QCoro::Task<> saveScorecard(Scorecard local, std::optional<Scorecard> remote, bool creating,
                                QSet<QString> unsent) const override;
    QCoro::Task<> setScorecardLocked(QString competitionId, QString uid, bool finished) const override;
    QCoro::Task<> setClimberResult(Scorecard scorecard, QString boulderId, std::optional<BoulderAttempt> attempt,
                                   QString editorUid) const override;
    QCoro::Task<QString> addGuest(QString competitionId, QString name, QString editorUid) const override;
    Stream<std::vector<BoulderAttempt>> watchAllAttempts(const QString& competitionId) const override;
    Stream<std::optional<Leaderboard>> watchLeaderboard(const QString& competitionId) const override;
    QCoro::Task<> join(QString uid, QString competitionId, QString displayName, QString joinProof) const override;
    Stream<bool> watchIsParticipant(const QString& competitionId, const QString& uid) const override;
    // The progress callback is also taken by value, so it lives in the coroutine's frame; what it
    // captures must stay valid until the task ends.
    QCoro::Task<QString> duplicateCompetition(QString sourceId, QString callerUid, QString callerName, QString newName,
                                              DuplicationProgress onProgress) const override;
    QCoro::Task<QString> migrateToWall(QString competitionId, QString wallId, QString creatorUid,
                                       QString creatorName) const override;
    QCoro::Task<> markMigrated(QString competitionId, QString wallId) const override;

private:
    // Shared rather than unique, so that an operation can hold its own reference and still finish
    // after this object is destroyed. Pointing at const keeps concurrent operations from changing
    // each other's core.
    std::shared_ptr<const comprepo::Core> core_;
};

}  // namespace vrex
