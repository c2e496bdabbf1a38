#pragma once

// What the competition repository's operations share: the database and the file store, the
// references they build, and the operations themselves as free functions of the core, so that an
// operation keeps what it needs alive and may finish after the repository is gone.
#include "features/competitions/domain/CompetitionRepository.h"
#include "platform/firestore/Firestore.h"
#include "platform/storage/Storage.h"

#include <memory>

namespace vrex::comprepo {

struct Core {
    firestore::Firestore db;
    storage::Storage* storage = nullptr;
};

using CoreRef = std::shared_ptr<const Core>;

// --- references (ids must be single path segments: "invalid-argument" otherwise) ---
firestore::CollectionReference competitions(const CoreRef& core);
firestore::DocumentReference competition(const CoreRef& core, const QString& competitionId);
firestore::CollectionReference boulders(const CoreRef& core, const QString& competitionId);
firestore::CollectionReference scorecards(const CoreRef& core, const QString& competitionId);
firestore::CollectionReference participants(const CoreRef& core, const QString& competitionId);
firestore::CollectionReference entrants(const CoreRef& core, const QString& competitionId);
firestore::DocumentReference secret(const CoreRef& core, const QString& competitionId);
firestore::DocumentReference leaderboard(const CoreRef& core, const QString& competitionId);
firestore::Query legacyAttempts(const CoreRef& core, const QString& competitionId);
QString segment(const QString& id);
// The current time of the app's clock in milliseconds since the epoch.
qint64 nowMs();

// --- the competition document ---
QCoro::Task<std::optional<CompetitionEntity>> getById(CoreRef core, QString competitionId);
Stream<std::optional<CompetitionEntity>> watchById(const CoreRef& core, const QString& competitionId);
Stream<std::vector<CompetitionEntity>> watchAll(const CoreRef& core);
Stream<std::vector<CompetitionEntity>> watchActive(const CoreRef& core);
Stream<std::vector<CompetitionEntity>> watchSpectated(const CoreRef& core, const QString& uid);
Stream<std::vector<CompetitionEntity>> watchCoAuthored(const CoreRef& core, const QString& uid);
Stream<std::optional<QString>> watchPlainPassword(const CoreRef& core, const QString& competitionId);

QCoro::Task<> patch(CoreRef core, QString competitionId, firestore::ValueMap fields);
QCoro::Task<QString> createDraft(CoreRef core, QString creatorId, QString creatorName);
QCoro::Task<> start(CoreRef core, QString competitionId);
QCoro::Task<> pause(CoreRef core, QString competitionId);
QCoro::Task<> resume(CoreRef core, CompetitionEntity competition);
QCoro::Task<> finish(CoreRef core, QString competitionId);
QCoro::Task<> markMigrated(CoreRef core, QString competitionId, QString wallId);
QCoro::Task<> upgradeToScorecards(CoreRef core, CompetitionEntity competition);
QCoro::Task<> setPlainPassword(CoreRef core, QString competitionId, QString password);
QCoro::Task<> setPeople(CoreRef core, QString competitionId, QString idsField, QString namesField, QStringList ids,
                        QStringList names);
QCoro::Task<QString> uploadImage(CoreRef core, QString competitionId, QString localFile, CompetitionImageKind kind);

// The fields resume writes: the pause removed, the start moved on by its length when both are
// known and the pause has not ended in the future of `serverNow`.
firestore::ValueMap resumeFields(const CompetitionEntity& competition, const QDateTime& serverNow);

// --- deletion ---
// Deletes what the query finds, 400 documents a batch, until a page comes back short.
QCoro::Task<> deleteInPages(firestore::Query query);
// Deletes the file behind a download URL when it lies in the competition's own folder; every failure
// (also a URL of no file of this store) is ignored.
QCoro::Task<> deleteOwnFile(CoreRef core, QString competitionId, QString url);
QCoro::Task<> resetResults(CoreRef core, QString competitionId);
QCoro::Task<> deleteGuestEntrants(CoreRef core, QString competitionId);
// A competitor added without the app: "guest_" and a short id, as addGuest makes them.
bool isCompGuestId(const QString& id);
QCoro::Task<> deleteCompetition(CoreRef core, QString competitionId);

// --- boulders ---
Stream<std::vector<CompetitionBoulder>> watchBoulders(const CoreRef& core, const QString& competitionId);
QCoro::Task<CompetitionBoulder> saveBoulder(CoreRef core, CompetitionBoulder boulder, QStringList pickedFiles);
QCoro::Task<> reorderBoulders(CoreRef core, QString competitionId, QStringList boulderIds);
QCoro::Task<> deleteBoulder(CoreRef core, QString competitionId, QString boulderId);

// --- scorecards, participants ---
Stream<std::optional<Scorecard>> watchScorecard(const CoreRef& core, const QString& competitionId, const QString& uid);
Stream<std::vector<Scorecard>> watchScorecards(const CoreRef& core, const QString& competitionId);
QCoro::Task<> saveScorecard(CoreRef core, Scorecard local, std::optional<Scorecard> remote, bool creating,
                            QSet<QString> unsent);
QCoro::Task<> setScorecardLocked(CoreRef core, QString competitionId, QString uid, bool finished);
QCoro::Task<> setClimberResult(CoreRef core, Scorecard scorecard, QString boulderId,
                               std::optional<BoulderAttempt> attempt, QString editorUid);
QCoro::Task<QString> addGuest(CoreRef core, QString competitionId, QString name, QString editorUid);
Stream<std::vector<BoulderAttempt>> watchAllAttempts(const CoreRef& core, const QString& competitionId);
Stream<std::optional<Leaderboard>> watchLeaderboard(const CoreRef& core, const QString& competitionId);
QCoro::Task<> join(CoreRef core, QString uid, QString competitionId, QString displayName, QString joinProof);
Stream<bool> watchIsParticipant(const CoreRef& core, const QString& competitionId, const QString& uid);

// --- duplication and migration ---
QCoro::Task<QString> duplicateCompetition(CoreRef core, QString sourceId, QString callerUid, QString callerName,
                                          QString newName, DuplicationProgress onProgress);
QCoro::Task<QString> migrateToWall(CoreRef core, QString competitionId, QString wallId, QString creatorUid,
                                   QString creatorName);

}  // namespace vrex::comprepo
