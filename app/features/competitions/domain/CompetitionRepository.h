#pragma once

// The one reader and writer of competition data: `competitions/{id}` with its boulders, scorecards,
// participants, entrants, password and leaderboard documents, the legacy `competitionAttempts`,
// and the competition images in the file store. Every stream is a fresh listener that ends when its
// subscriber cancels; the repository keeps no state. Its implementation is CompetitionRepositoryImpl.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/domain/BoulderAttempt.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/domain/CopiedBoulderPhotos.h"
#include "features/competitions/domain/Leaderboard.h"
#include "features/competitions/domain/Scorecard.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Value.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace vrex {

// The backend refused a join: the proof does not match the competition's password.
class CompetitionJoinDenied : public std::exception {
public:
    const char* what() const noexcept override { return "competition join denied"; }
};

// Which image of a competition an upload is; names its object ("cover_{ms}.jpg", "map_{ms}.jpg").
enum class CompetitionImageKind { cover, map };

// The stored name of the kind ("cover" or "map").
QString competitionImageKindName(CompetitionImageKind kind);

// Progress of a duplication: boulders copied so far and the total, called on the UI thread.
using DuplicationProgress = std::function<void(int copied, int total)>;

class CompetitionRepository {
public:
    // Deletions go in write batches of this many documents.
    static constexpr int kDeletePageSize = 400;
    static constexpr int kSpectatedLimit = 30;
    static constexpr int kCoAuthoredLimit = 50;
    // Boulders copied at the same time by a duplication.
    static constexpr int kDuplicateGroupSize = 3;
    // The most co-organisers a duplicate takes over.
    static constexpr int kDuplicateCoAuthorLimit = 5;
    // The longest name a caller may give a duplicate.
    static constexpr int kDuplicateNameLimit = 200;
    // Route documents in one migration batch (plus the wall's counter).
    static constexpr int kMigrationBatchSize = 400;

    virtual ~CompetitionRepository() = default;

    // --- the competition document ---

    // The competition, or none when its document does not exist.
    virtual QCoro::Task<std::optional<CompetitionEntity>> getById(QString competitionId) const = 0;
    // The competition as it changes; none while its document does not exist.
    virtual Stream<std::optional<CompetitionEntity>> watchById(const QString& competitionId) const = 0;
    // Every competition: running, scheduled (earliest start or creation first), finished, migrated
    // (newest first).
    virtual Stream<std::vector<CompetitionEntity>> watchAll() const = 0;
    // Scheduled and running competitions shown on walls: running first, then by start (or creation).
    virtual Stream<std::vector<CompetitionEntity>> watchActive() const = 0;
    // Scheduled and running competitions, not drafts, that list the user as a spectator (at most 30).
    virtual Stream<std::vector<CompetitionEntity>> watchSpectated(const QString& uid) const = 0;
    // Competitions that list the user as a co-organiser (at most 50).
    virtual Stream<std::vector<CompetitionEntity>> watchCoAuthored(const QString& uid) const = 0;

    // Updates the competition with the map as it is (keys are field names or dotted field paths;
    // values may be server timestamps, field deletes or nulls); "not-found" when it does not exist.
    virtual QCoro::Task<> patch(QString competitionId, firestore::ValueMap fields) const = 0;
    // A new draft, hidden from walls, scoring version 2; answers its id.
    virtual QCoro::Task<QString> createDraft(QString creatorId, QString creatorName) const = 0;
    virtual QCoro::Task<> start(QString competitionId) const = 0;
    virtual QCoro::Task<> pause(QString competitionId) const = 0;
    // Ends a pause; the start moves forward by the pause's length on the server-corrected clock.
    virtual QCoro::Task<> resume(CompetitionEntity competition) const = 0;
    virtual QCoro::Task<> finish(QString competitionId) const = 0;
    // Back to scheduled, the reset stamped (server time), every scorecard and legacy attempt deleted.
    virtual QCoro::Task<> resetResults(QString competitionId) const = 0;
    // Deletes the competition with its boulders, photos, scorecards, participants, entrants,
    // password, legacy attempts and its own images (images taken from the linked wall stay).
    virtual QCoro::Task<> deleteCompetition(QString competitionId) const = 0;
    // Moves a scheduled version-1 competition to scorecards; nothing for any other.
    virtual QCoro::Task<> upgradeToScorecards(CompetitionEntity competition) const = 0;

    // Stores the trimmed password's two digests and its plain copy (first 32 characters).
    virtual QCoro::Task<> setPlainPassword(QString competitionId, QString password) const = 0;
    // The plain password; none when missing or blank. Organisers only.
    virtual Stream<std::optional<QString>> watchPlainPassword(const QString& competitionId) const = 0;
    // The lists as given, position by position.
    virtual QCoro::Task<> setSpectators(QString competitionId, QStringList ids, QStringList names) const = 0;
    virtual QCoro::Task<> setCoAuthors(QString competitionId, QStringList ids, QStringList names) const = 0;
    // Uploads a picked image (a local file) as the competition's cover or map and answers its
    // download URL; the document is not changed.
    virtual QCoro::Task<QString> uploadImage(QString competitionId, QString localFile,
                                             CompetitionImageKind kind) const = 0;

    // --- boulders, scorecards, participants ---

    // The boulders ordered by `order`.
    virtual Stream<std::vector<CompetitionBoulder>> watchBoulders(const QString& competitionId) const = 0;
    // Writes the boulder (a new id when its id is empty), its kept photos followed by the uploads of
    // the picked local files; a cleared description or tags are removed from the stored boulder.
    // Answers the boulder as written.
    virtual QCoro::Task<CompetitionBoulder> saveBoulder(CompetitionBoulder boulder, QStringList pickedFiles) const = 0;
    // `order` i for the i-th id, in one commit.
    virtual QCoro::Task<> reorderBoulders(QString competitionId, QStringList boulderIds) const = 0;
    // Deletes the boulder, its photos and its legacy attempts; results in scorecards stay.
    virtual QCoro::Task<> deleteBoulder(QString competitionId, QString boulderId) const = 0;

    // One scorecard with its pending-writes state; none only once the server says it is missing.
    virtual Stream<std::optional<Scorecard>> watchScorecard(const QString& competitionId, const QString& uid) const = 0;
    virtual Stream<std::vector<Scorecard>> watchScorecards(const QString& competitionId) const = 0;
    // Merges the local scorecard's changes against the remote one (none: never read), the `unsent`
    // boulders among them unless the remote holds them already; completes when the backend has
    // acknowledged the write.
    virtual QCoro::Task<> saveScorecard(Scorecard local, std::optional<Scorecard> remote, bool creating,
                                        QSet<QString> unsent) const = 0;
    // Organisers lock (finished) or unlock a climber's scorecard.
    virtual QCoro::Task<> setScorecardLocked(QString competitionId, QString uid, bool finished) const = 0;
    // An organiser's correction of one result (none clears it), the totals recomputed.
    virtual QCoro::Task<> setClimberResult(Scorecard scorecard, QString boulderId,
                                           std::optional<BoulderAttempt> attempt, QString editorUid) const = 0;
    // A guest climber's empty scorecard; answers its id ("guest_" and 8 characters).
    virtual QCoro::Task<QString> addGuest(QString competitionId, QString name, QString editorUid) const = 0;
    // The legacy attempts of a version-1 competition.
    virtual Stream<std::vector<BoulderAttempt>> watchAllAttempts(const QString& competitionId) const = 0;
    // The backend's ranking; none while it does not exist.
    virtual Stream<std::optional<Leaderboard>> watchLeaderboard(const QString& competitionId) const = 0;
    // Joins the competition with the caller's proof; throws CompetitionJoinDenied when the backend
    // refuses it, any other failure as it is.
    virtual QCoro::Task<> join(QString uid, QString competitionId, QString displayName, QString joinProof) const = 0;
    virtual Stream<bool> watchIsParticipant(const QString& competitionId, const QString& uid) const = 0;

    // --- duplication and migration ---

    // A scheduled copy (settings, co-organisers, a new password, images, boulders with photos; no
    // climbers or results); a blank name takes the default copy name. A failure once the copy is
    // written deletes it again. Answers the new id.
    virtual QCoro::Task<QString> duplicateCompetition(QString sourceId, QString callerUid, QString callerName,
                                                      QString newName, DuplicationProgress onProgress) const = 0;
    // Writes the boulders as routes of the wall (only those not yet written by an earlier run) and
    // marks the competition migrated; answers the wall id.
    virtual QCoro::Task<QString> migrateToWall(QString competitionId, QString wallId, QString creatorUid,
                                               QString creatorName) const = 0;
    virtual QCoro::Task<> markMigrated(QString competitionId, QString wallId) const = 0;
};

}  // namespace vrex
