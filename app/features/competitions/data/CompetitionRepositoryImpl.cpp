/*
 * Forwards the repository's calls to free functions in comprepo, handing each a shared reference
 * to one immutable core with the database and the file store. Many calls are first wrapped in a
 * function that is given to ChaosMonkey's guard unstarted; scorecard, guest, leaderboard and
 * participant calls go straight to the free function. Streams also pass through compRepoChecked,
 * so that a failure to build one reaches the listener as a stream error. Closures hold copies of
 * the core and of the arguments, so an operation does not depend on this object once it has been
 * handed over.
 */
#include "features/competitions/data/CompetitionRepositoryImpl.h"

#include "core/network/ChaosMonkey.h"
#include "features/competitions/data/CompetitionRepoCore.h"

namespace vrex {

namespace {

// The stream the operation makes; a reference it cannot build (an id that is no path segment)
// becomes the stream's error instead of a throw at the caller.
template <typename T>
Stream<T> compRepoChecked(const std::function<Stream<T>()>& operation)
{
    // Covers only what is thrown while the stream is being made. Errors that arise later travel
    // through the returned stream itself and never pass this catch.
    try {
        return operation();
    } catch (...) {
        return Stream<T>::error(std::current_exception());
    }
}

}  // namespace

// The database handle is moved into the core, but the storage is kept as a plain pointer: it must
// outlive this repository and also every operation that still holds the core.
CompetitionRepositoryImpl::CompetitionRepositoryImpl(firestore::Firestore db, storage::Storage& storage)
    : core_(std::make_shared<const comprepo::Core>(comprepo::Core{std::move(db), &storage}))
{
}

// The pattern of the guarded one-time calls: the closure captures core_ by value under the name
// core, not this, so destroying the repository leaves a running read intact. The operation is a
// function rather than a task because a QCoro task would start as soon as it was made.
QCoro::Task<std::optional<CompetitionEntity>> CompetitionRepositoryImpl::getById(QString competitionId) const
{
    std::function<QCoro::Task<std::optional<CompetitionEntity>>()> operation = [core = core_, competitionId] {
        return comprepo::getById(core, competitionId);
    };
    return ChaosMonkey::instance().guardFuture<std::optional<CompetitionEntity>>(std::move(operation));
}

// The pattern of the guarded streams. compRepoChecked sits inside the operation, so an id that is
// no path segment is turned into a stream error before the guard gets the result; placed outside,
// it would not cover a call the guard makes later.
Stream<std::optional<CompetitionEntity>> CompetitionRepositoryImpl::watchById(const QString& competitionId) const
{
    std::function<Stream<std::optional<CompetitionEntity>>()> operation = [core = core_, competitionId] {
        return compRepoChecked<std::optional<CompetitionEntity>>(
            [core, competitionId] { return comprepo::watchById(core, competitionId); });
    };
    return ChaosMonkey::instance().guardStream<std::optional<CompetitionEntity>>(std::move(operation));
}

// Takes no id, yet goes through the same check, so a listener gets any failure to set up the query
// in the same way as from the other streams.
Stream<std::vector<CompetitionEntity>> CompetitionRepositoryImpl::watchAll() const
{
    std::function<Stream<std::vector<CompetitionEntity>>()> operation = [core = core_] {
        return compRepoChecked<std::vector<CompetitionEntity>>([core] { return comprepo::watchAll(core); });
    };
    return ChaosMonkey::instance().guardStream<std::vector<CompetitionEntity>>(std::move(operation));
}

Stream<std::vector<CompetitionEntity>> CompetitionRepositoryImpl::watchActive() const
{
    std::function<Stream<std::vector<CompetitionEntity>>()> operation = [core = core_] {
        return compRepoChecked<std::vector<CompetitionEntity>>([core] { return comprepo::watchActive(core); });
    };
    return ChaosMonkey::instance().guardStream<std::vector<CompetitionEntity>>(std::move(operation));
}

// The uid arrives as a reference but is captured by value, as the caller's string may be gone by
// the time the operation runs.
Stream<std::vector<CompetitionEntity>> CompetitionRepositoryImpl::watchSpectated(const QString& uid) const
{
    std::function<Stream<std::vector<CompetitionEntity>>()> operation = [core = core_, uid] {
        return compRepoChecked<std::vector<CompetitionEntity>>(
            [core, uid] { return comprepo::watchSpectated(core, uid); });
    };
    return ChaosMonkey::instance().guardStream<std::vector<CompetitionEntity>>(std::move(operation));
}

Stream<std::vector<CompetitionEntity>> CompetitionRepositoryImpl::watchCoAuthored(const QString& uid) const
{
    std::function<Stream<std::vector<CompetitionEntity>>()> operation = [core = core_, uid] {
        return compRepoChecked<std::vector<CompetitionEntity>>(
            [core, uid] { return comprepo::watchCoAuthored(core, uid); });
    };
    return ChaosMonkey::instance().guardStream<std::vector<CompetitionEntity>>(std::move(operation));
}

// The closure holds its own copy of the fields, so changes the caller makes to its map afterwards
// do not reach the write. Task<> is Task<void>, hence the guard's void argument.
QCoro::Task<> CompetitionRepositoryImpl::patch(QString competitionId, firestore::ValueMap fields) const
{
    std::function<QCoro::Task<>()> operation = [core = core_, competitionId, fields] {
        return comprepo::patch(core, competitionId, fields);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

// The id comes before the name. Both are QString, so the compiler accepts them swapped.
QCoro::Task<QString> CompetitionRepositoryImpl::createDraft(QString creatorId, QString creatorName) const
{
    std::function<QCoro::Task<QString>()> operation = [core = core_, creatorId, creatorName] {
        return comprepo::createDraft(core, creatorId, creatorName);
    };
    return ChaosMonkey::instance().guardFuture<QString>(std::move(operation));
}

QCoro::Task<> CompetitionRepositoryImpl::start(QString competitionId) const
{
    std::function<QCoro::Task<>()> operation = [core = core_, competitionId] {
        return comprepo::start(core, competitionId);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<> CompetitionRepositoryImpl::pause(QString competitionId) const
{
    std::function<QCoro::Task<>()> operation = [core = core_, competitionId] {
        return comprepo::pause(core, competitionId);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

// Needs the whole entity and not just its id, because the new start is worked out from the pause
// and start it carries. An outdated entity therefore leads to an outdated result.
QCoro::Task<> CompetitionRepositoryImpl::resume(CompetitionEntity competition) const
{
    std::function<QCoro::Task<>()> operation = [core = core_, competition] {
        return comprepo::resume(core, competition);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<> CompetitionRepositoryImpl::finish(QString competitionId) const
{
    std::function<QCoro::Task<>()> operation = [core = core_, competitionId] {
        return comprepo::finish(core, competitionId);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<> CompetitionRepositoryImpl::resetResults(QString competitionId) const
{
    std::function<QCoro::Task<>()> operation = [core = core_, competitionId] {
        return comprepo::resetResults(core, competitionId);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<> CompetitionRepositoryImpl::deleteCompetition(QString competitionId) const
{
    std::function<QCoro::Task<>()> operation = [core = core_, competitionId] {
        return comprepo::deleteCompetition(core, competitionId);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

// Like resume, this passes on the entity as the caller holds it; nothing is read again at this
// level.
QCoro::Task<> CompetitionRepositoryImpl::upgradeToScorecards(CompetitionEntity competition) const
{
    std::function<QCoro::Task<>()> operation = [core = core_, competition] {
        return comprepo::upgradeToScorecards(core, competition);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

// The password travels as plain text in the closure and is handed on unchanged; no length or
// character check happens here. Duplication calls the same free function for its new code.
QCoro::Task<> CompetitionRepositoryImpl::setPlainPassword(QString competitionId, QString password) const
{
    std::function<QCoro::Task<>()> operation = [core = core_, competitionId, password] {
        return comprepo::setPlainPassword(core, competitionId, password);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

Stream<std::optional<QString>> CompetitionRepositoryImpl::watchPlainPassword(const QString& competitionId) const
{
    std::function<Stream<std::optional<QString>>()> operation = [core = core_, competitionId] {
        return compRepoChecked<std::optional<QString>>(
            [core, competitionId] { return comprepo::watchPlainPassword(core, competitionId); });
    };
    return ChaosMonkey::instance().guardStream<std::optional<QString>>(std::move(operation));
}

// Spectators and co-authors share setPeople and differ only in the two field names. The ids field
// precedes the names field, and the lists follow in the same order; a swap would compile and store
// names as ids.
QCoro::Task<> CompetitionRepositoryImpl::setSpectators(QString competitionId, QStringList ids, QStringList names) const
{
    std::function<QCoro::Task<>()> operation = [core = core_, competitionId, ids, names] {
        return comprepo::setPeople(core, competitionId,
                                  QStringLiteral("spectatorIds"), QStringLiteral("spectatorNames"), ids, names);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

// The counterpart of setSpectators for the co-author fields. A change to how people are stored
// belongs in setPeople, so that both stay alike.
QCoro::Task<> CompetitionRepositoryImpl::setCoAuthors(QString competitionId, QStringList ids, QStringList names) const
{
    std::function<QCoro::Task<>()> operation = [core = core_, competitionId, ids, names] {
        return comprepo::setPeople(core, competitionId,
                                  QStringLiteral("coAuthorIds"), QStringLiteral("coAuthorNames"), ids, names);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

// Only the file's path is captured, not its content, so the file has to stay in place until the
// task has ended.
QCoro::Task<QString> CompetitionRepositoryImpl::uploadImage(QString competitionId, QString localFile,
                                                            CompetitionImageKind kind) const
{
    std::function<QCoro::Task<QString>()> operation = [core = core_, competitionId, localFile, kind] {
        return comprepo::uploadImage(core, competitionId, localFile, kind);
    };
    return ChaosMonkey::instance().guardFuture<QString>(std::move(operation));
}

Stream<std::vector<CompetitionBoulder>> CompetitionRepositoryImpl::watchBoulders(const QString& competitionId) const
{
    std::function<Stream<std::vector<CompetitionBoulder>>()> operation = [core = core_, competitionId] {
        return compRepoChecked<std::vector<CompetitionBoulder>>(
            [core, competitionId] { return comprepo::watchBoulders(core, competitionId); });
    };
    return ChaosMonkey::instance().guardStream<std::vector<CompetitionBoulder>>(std::move(operation));
}

// The boulder is copied into the closure, so the caller's object stays as it was; the saved state
// is the one the task returns.
QCoro::Task<CompetitionBoulder> CompetitionRepositoryImpl::saveBoulder(CompetitionBoulder boulder,
                                                                       QStringList pickedFiles) const
{
    std::function<QCoro::Task<CompetitionBoulder>()> operation = [core = core_, boulder, pickedFiles] {
        return comprepo::saveBoulder(core, boulder, pickedFiles);
    };
    return ChaosMonkey::instance().guardFuture<CompetitionBoulder>(std::move(operation));
}

// The list is passed on in the given order and is not compared here with the boulders that exist.
QCoro::Task<> CompetitionRepositoryImpl::reorderBoulders(QString competitionId, QStringList boulderIds) const
{
    std::function<QCoro::Task<>()> operation = [core = core_, competitionId, boulderIds] {
        return comprepo::reorderBoulders(core, competitionId, boulderIds);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<> CompetitionRepositoryImpl::deleteBoulder(QString competitionId, QString boulderId) const
{
    std::function<QCoro::Task<>()> operation = [core = core_, competitionId, boulderId] {
        return comprepo::deleteBoulder(core, competitionId, boulderId);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

// Calls compRepoChecked directly, without ChaosMonkey's guard, so the stream is built during this
// call. A bad competition id or uid still comes back as a stream error.
Stream<std::optional<Scorecard>> CompetitionRepositoryImpl::watchScorecard(const QString& competitionId,
                                                                           const QString& uid) const
{
    return compRepoChecked<std::optional<Scorecard>>(
        [core = core_, competitionId, uid] { return comprepo::watchScorecard(core, competitionId, uid); });
}

Stream<std::vector<Scorecard>> CompetitionRepositoryImpl::watchScorecards(const QString& competitionId) const
{
    return compRepoChecked<std::vector<Scorecard>>(
        [core = core_, competitionId] { return comprepo::watchScorecards(core, competitionId); });
}

// Passing core_ by value gives the operation its own share of the core, which replaces the capture
// used in guarded calls. An empty remote is handed on as it is, and unsent is moved since it is
// not needed again here.
QCoro::Task<> CompetitionRepositoryImpl::saveScorecard(Scorecard local, std::optional<Scorecard> remote,
                                                       bool creating, QSet<QString> unsent) const
{
    return comprepo::saveScorecard(core_, local, remote, creating, std::move(unsent));
}

QCoro::Task<> CompetitionRepositoryImpl::setScorecardLocked(QString competitionId, QString uid, bool finished) const
{
    return comprepo::setScorecardLocked(core_, competitionId, uid, finished);
}

// The attempt is optional and an empty one is passed on as such, so it must not be replaced by a
// default attempt on the way.
QCoro::Task<> CompetitionRepositoryImpl::setClimberResult(Scorecard scorecard, QString boulderId,
                                                          std::optional<BoulderAttempt> attempt,
                                                          QString editorUid) const
{
    return comprepo::setClimberResult(core_, scorecard, boulderId, attempt, editorUid);
}

QCoro::Task<QString> CompetitionRepositoryImpl::addGuest(QString competitionId, QString name, QString editorUid) const
{
    return comprepo::addGuest(core_, competitionId, name, editorUid);
}

// Unlike the scorecard streams above, this one does go through the guard, with the check inside it
// as in watchById.
Stream<std::vector<BoulderAttempt>> CompetitionRepositoryImpl::watchAllAttempts(const QString& competitionId) const
{
    std::function<Stream<std::vector<BoulderAttempt>>()> operation = [core = core_, competitionId] {
        return compRepoChecked<std::vector<BoulderAttempt>>(
            [core, competitionId] { return comprepo::watchAllAttempts(core, competitionId); });
    };
    return ChaosMonkey::instance().guardStream<std::vector<BoulderAttempt>>(std::move(operation));
}

Stream<std::optional<Leaderboard>> CompetitionRepositoryImpl::watchLeaderboard(const QString& competitionId) const
{
    return compRepoChecked<std::optional<Leaderboard>>(
        [core = core_, competitionId] { return comprepo::watchLeaderboard(core, competitionId); });
}

// Here the uid comes first and the competition id second, the reverse of watchIsParticipant. As
// all four arguments are QString, a mix-up shows only at run time.
QCoro::Task<> CompetitionRepositoryImpl::join(QString uid, QString competitionId, QString displayName,
                                              QString joinProof) const
{
    return comprepo::join(core_, uid, competitionId, displayName, joinProof);
}

Stream<bool> CompetitionRepositoryImpl::watchIsParticipant(const QString& competitionId, const QString& uid) const
{
    return compRepoChecked<bool>(
        [core = core_, competitionId, uid] { return comprepo::watchIsParticipant(core, competitionId, uid); });
}

// The progress callback is copied into the operation and may be called after this repository is
// gone, so whatever it captures must live until the task ends. It may be empty: the copying tests
// it before each call.
QCoro::Task<QString> CompetitionRepositoryImpl::duplicateCompetition(QString sourceId, QString callerUid,
                                                                     QString callerName, QString newName,
                                                                     DuplicationProgress onProgress) const
{
    std::function<QCoro::Task<QString>()> operation = [core = core_, sourceId, callerUid,
                                                       callerName, newName, onProgress] {
        return comprepo::duplicateCompetition(core, sourceId, callerUid, callerName, newName, onProgress);
    };
    return ChaosMonkey::instance().guardFuture<QString>(std::move(operation));
}

// Can be called again after a failure with the same competition and wall: routes already written
// are recognised by their ids and neither written nor counted twice.
QCoro::Task<QString> CompetitionRepositoryImpl::migrateToWall(QString competitionId, QString wallId,
                                                              QString creatorUid, QString creatorName) const
{
    std::function<QCoro::Task<QString>()> operation = [core = core_, competitionId, wallId, creatorUid, creatorName] {
        return comprepo::migrateToWall(core, competitionId, wallId, creatorUid, creatorName);
    };
    return ChaosMonkey::instance().guardFuture<QString>(std::move(operation));
}

// Sets the mark alone and moves no boulders. migrateToWall ends with the same free function, so a
// completed migration needs no extra call to this one.
QCoro::Task<> CompetitionRepositoryImpl::markMigrated(QString competitionId, QString wallId) const
{
    std::function<QCoro::Task<>()> operation = [core = core_, competitionId, wallId] {
        return comprepo::markMigrated(core, competitionId, wallId);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

}  // namespace vrex
