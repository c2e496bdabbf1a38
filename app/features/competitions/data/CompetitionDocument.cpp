// The competition document itself: references, reads and lists, the life cycle, the password,
// organisers and spectators, and the images.
#include "features/competitions/data/CompetitionRepoCore.h"

#include "core/analytics/Analytics.h"
#include "core/io/PickedPhotoUpload.h"
#include "core/io/UploadStamps.h"
#include "core/utils/FsParse.h"
#include "core/utils/ServerClock.h"
#include "features/competitions/domain/CompetitionListings.h"
#include "features/competitions/domain/PasswordHash.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"

namespace vrex::comprepo {

using firestore::FieldValue;
using firestore::FilterOperator;
using firestore::Value;
using firestore::ValueMap;

namespace {

// Turns competition ids into Firestore references and builds the reads, streams and status changes
// on top of them. Paths start at competitions() and pass each id through segment(), so the other
// sources of this namespace share the same checks. Reads map snapshots to entities, while changes
// go out as partial updates that leave the remaining fields alone. The password lives apart in the
// secret document. Times that are compared later come from the server, and resume relies on the
// pausedAt that pause stored.
constexpr int kCompPlainPasswordLimit = 32;

std::vector<CompetitionEntity> compDocListOf(const firestore::QuerySnapshot& snapshot)
{
    std::vector<CompetitionEntity> list;
    list.reserve(snapshot.size());
    for (const firestore::DocumentSnapshot& document : snapshot.docs())
        list.push_back(CompetitionEntity::fromMap(document.id(), document.data()));
    return list;
}

std::optional<CompetitionEntity> compDocOf(const firestore::DocumentSnapshot& snapshot)
{
    // A missing document must become none here; otherwise fromMap would build a competition out of
    // no data.
    if (!snapshot.exists()) return std::nullopt;
    return CompetitionEntity::fromMap(snapshot.id(), snapshot.data());
}

// The first `limit` UTF-16 units, never ending inside a surrogate pair.
QString compDocCut(const QString& text, int limit)
{
    // The limit must be at least 1, as the unit before the cut is read. With limit 32 and a high
    // surrogate at index 31, the cut moves back and 31 units remain.
    if (text.size() <= limit) return text;
    qsizetype end = limit;
    if (text.at(end - 1).isHighSurrogate()) --end;
    return text.left(end);
}

}  // namespace

QString segment(const QString& id) { return firestore::resource_path::requireSegment(id); }

qint64 nowMs() { return clock::Clock::current().now().toMSecsSinceEpoch(); }

firestore::CollectionReference competitions(const CoreRef& core) { return core->db.collection(QStringLiteral("competitions")); }

firestore::DocumentReference competition(const CoreRef& core, const QString& competitionId)
{
    return competitions(core).doc(segment(competitionId));
}

firestore::CollectionReference boulders(const CoreRef& core, const QString& competitionId)
{
    return competition(core, competitionId).collection(QStringLiteral("boulders"));
}

firestore::CollectionReference scorecards(const CoreRef& core, const QString& competitionId)
{
    return competition(core, competitionId).collection(QStringLiteral("scorecards"));
}

firestore::CollectionReference participants(const CoreRef& core, const QString& competitionId)
{
    return competition(core, competitionId).collection(QStringLiteral("participants"));
}

firestore::CollectionReference entrants(const CoreRef& core, const QString& competitionId)
{
    return competition(core, competitionId).collection(QStringLiteral("entrants"));
}

// A document in a subcollection is not delivered with its parent, so reading or listing
// competitions does not bring the password along.
firestore::DocumentReference secret(const CoreRef& core, const QString& competitionId)
{
    return competition(core, competitionId).collection(QStringLiteral("private")).doc(QStringLiteral("secret"));
}

firestore::DocumentReference leaderboard(const CoreRef& core, const QString& competitionId)
{
    return competition(core, competitionId).collection(QStringLiteral("leaderboard")).doc(QStringLiteral("live"));
}

// These attempts sit in one top-level collection for all competitions and are told apart by a
// field. That makes this a query, not a collection: it can be read and deleted page by page, but
// not used to add documents.
firestore::Query legacyAttempts(const CoreRef& core, const QString& competitionId)
{
    return core->db.collection(QStringLiteral("competitionAttempts"))
        .where(QStringLiteral("competitionId"), FilterOperator::Equal, segment(competitionId));
}

QCoro::Task<std::optional<CompetitionEntity>> getById(CoreRef core, QString competitionId)
{
    const firestore::DocumentSnapshot snapshot = co_await competition(core, competitionId).get();
    co_return compDocOf(snapshot);
}

Stream<std::optional<CompetitionEntity>> watchById(const CoreRef& core, const QString& competitionId)
{
    return competition(core, competitionId).snapshots().map(&compDocOf);
}

Stream<std::vector<CompetitionEntity>> watchAll(const CoreRef& core)
{
    // An ordered query returns only documents that have the ordering field, so a competition
    // without createdAt does not appear in this list.
    return competitions(core).orderBy(QStringLiteral("createdAt"), true).snapshots().map(
        [](const firestore::QuerySnapshot& snapshot) { return sortedForOrganizers(compDocListOf(snapshot)); });
}

Stream<std::vector<CompetitionEntity>> watchActive(const CoreRef& core)
{
    // A paused competition still matches, because pause leaves the status at "running". Finished
    // and migrated ones drop out of the stream by their status.
    const firestore::ValueList live{QStringLiteral("scheduled"), QStringLiteral("running")};
    return competitions(core)
        .where(QStringLiteral("status"), FilterOperator::In, live)
        .snapshots()
        .map([](const firestore::QuerySnapshot& snapshot) { return shownOnWalls(compDocListOf(snapshot)); });
}

Stream<std::vector<CompetitionEntity>> watchSpectated(const CoreRef& core, const QString& uid)
{
    // The limit counts documents before shownToSpectators sees them, so the emitted list can be
    // shorter than the limit although more documents match.
    return competitions(core)
        .where(QStringLiteral("spectatorIds"), FilterOperator::ArrayContains, uid)
        .limit(CompetitionRepository::kSpectatedLimit)
        .snapshots()
        .map([](const firestore::QuerySnapshot& snapshot) { return shownToSpectators(compDocListOf(snapshot)); });
}

Stream<std::vector<CompetitionEntity>> watchCoAuthored(const CoreRef& core, const QString& uid)
{
    return competitions(core)
        .where(QStringLiteral("coAuthorIds"), FilterOperator::ArrayContains, uid)
        .limit(CompetitionRepository::kCoAuthoredLimit)
        .snapshots()
        .map(&compDocListOf);
}

Stream<std::optional<QString>> watchPlainPassword(const CoreRef& core, const QString& competitionId)
{
    return secret(core, competitionId).snapshots().map([](const firestore::DocumentSnapshot& snapshot) {
        return FsParse::nonEmpty(snapshot.get(QStringLiteral("climberPassword")));
    });
}

QCoro::Task<> patch(CoreRef core, QString competitionId, ValueMap fields)
{
    // An update fails when the document does not exist, so patching a deleted competition cannot
    // bring it back as a fragment.
    co_await competition(core, competitionId).update(fields);
}

QCoro::Task<QString> createDraft(CoreRef core, QString creatorId, QString creatorName)
{
    // The reference gets its new id without a write, so the draft can carry the id before it is
    // stored.
    const firestore::DocumentReference document = competitions(core).doc();
    CompetitionEntity draft = CompetitionEntity::freshDraft(creatorId, creatorName, clock::Clock::current().now());
    draft.id = document.id();
    draft.draft = true;
    ValueMap data = draft.toMap();
    // Set explicitly, so the stored flag does not depend on whether toMap writes it.
    data.insert(QStringLiteral("draft"), true);
    co_await document.set(data);
    // Reached only once the write has succeeded; a failed creation is not counted.
    Analytics::instance().track(QStringLiteral("competition_create"));
    co_return document.id();
}

QCoro::Task<> start(CoreRef core, QString competitionId)
{
    const ValueMap fields{{QStringLiteral("status"), QStringLiteral("running")},
                          {QStringLiteral("startedAt"), FieldValue::serverTimestamp()}};
    co_await competition(core, competitionId).update(fields);
}

QCoro::Task<> pause(CoreRef core, QString competitionId)
{
    // Only the moment of the pause is stored. startedAt stays as it was until resume moves it.
    const ValueMap fields{{QStringLiteral("pausedAt"), FieldValue::serverTimestamp()}};
    co_await patch(core, competitionId, fields);
}

// Moves the start forward by the length of the pause, so the time elapsed since startedAt leaves
// the pause out. Started at 10:00, paused at 10:20 and resumed at 10:25, the competition gets
// 10:05 as its start and still has 20 minutes behind it.
ValueMap resumeFields(const CompetitionEntity& competition, const QDateTime& serverNow)
{
    ValueMap fields{{QStringLiteral("pausedAt"), FieldValue::deleteField()}};
    // Without both times there is no pause to measure; the result then only clears pausedAt.
    if (!competition.pausedAt || !competition.startedAt) return fields;
    const qint64 pausedMs = serverNow.toMSecsSinceEpoch() - competition.pausedAt->toMSecsSinceEpoch();
    // A pausedAt later than serverNow would give a negative length and pull the start back, so the
    // start is left untouched.
    if (pausedMs < 0) return fields;
    const std::int64_t startedUs = firestore::Timestamp::fromDateTime(*competition.startedAt).toMicrosecondsSinceEpoch();
    // The pause is in milliseconds and the timestamp in microseconds: 5 minutes are 300000 ms,
    // added as 300000000.
    fields.insert(QStringLiteral("startedAt"), firestore::Timestamp::fromMicrosecondsSinceEpoch(startedUs + pausedMs * 1000));
    return fields;
}

QCoro::Task<> resume(CoreRef core, CompetitionEntity competition)
{
    // pausedAt was stamped by the server, so the end of the pause is taken from ServerClock and
    // not from the device's own time. The shift builds on the times in the passed record, which
    // must therefore be up to date.
    const ValueMap fields = resumeFields(competition, ServerClock::now());
    co_await patch(core, competition.id, fields);
}

QCoro::Task<> finish(CoreRef core, QString competitionId)
{
    // pausedAt is removed too, so a competition finished during a pause does not stay marked as
    // paused.
    const ValueMap fields{{QStringLiteral("status"), QStringLiteral("finished")},
                          {QStringLiteral("finishedAt"), FieldValue::serverTimestamp()},
                          {QStringLiteral("pausedAt"), FieldValue::deleteField()}};
    co_await competition(core, competitionId).update(fields);
}

QCoro::Task<> markMigrated(CoreRef core, QString competitionId, QString wallId)
{
    const ValueMap fields{{QStringLiteral("status"), QStringLiteral("migrated")},
                          {QStringLiteral("migratedWallId"), wallId}};
    co_await competition(core, competitionId).update(fields);
}

QCoro::Task<> upgradeToScorecards(CoreRef core, CompetitionEntity competition)
{
    // Only a scheduled competition below version 2 is converted; for others the call ends without
    // a write.
    if (competition.scoringVersion >= 2 || competition.status != CompetitionStatus::scheduled) co_return;
    if (!competition.climberPasswordHash.isEmpty()) {
        const ValueMap hashOnly{{QStringLiteral("climberPasswordHash"), competition.climberPasswordHash}};
        // The hash is copied before the update below removes it from the competition. If that
        // update fails, the hash exists in both places and the call can be repeated; the other
        // order could lose it.
        co_await secret(core, competition.id).set(hashOnly);
    }
    const ValueMap fields{{QStringLiteral("scoringVersion"), 2},
                          {QStringLiteral("showLiveLeaderboard"), competition.showLiveLeaderboard},
                          {QStringLiteral("climberPasswordHash"), FieldValue::deleteField()}};
    // The parameter hides the function of the same name, hence the qualified call.
    co_await comprepo::competition(core, competition.id).update(fields);
}

QCoro::Task<> setPlainPassword(CoreRef core, QString competitionId, QString password)
{
    const QString trimmed = password.trimmed();
    // Both hashes cover the whole trimmed password, and only the readable copy is cut. A 40-unit
    // password is hashed over all 40 units, while climberPassword keeps the first 32 at most.
    const ValueMap fields{{QStringLiteral("climberPasswordHash"), hashPassword(trimmed)},
                          {QStringLiteral("climberPasswordHashLower"), hashPassword(trimmed.toLower())},
                          {QStringLiteral("climberPassword"), compDocCut(trimmed, kCompPlainPasswordLimit)}};
    // A set without merge replaces the document, so nothing of the previous password remains
    // beside the new one.
    co_await secret(core, competitionId).set(fields);
}

QCoro::Task<> setPeople(CoreRef core, QString competitionId, QString idsField, QString namesField, QStringList ids,
                        QStringList names)
{
    // The lists replace the stored ones whole, in the caller's order, and empty lists clear them.
    // Both go out in one update, so ids and names cannot be stored one without the other.
    firestore::ValueList idValues;
    firestore::ValueList nameValues;
    for (const QString& id : ids) idValues.emplace_back(id);
    for (const QString& name : names) nameValues.emplace_back(name);
    ValueMap fields;
    fields.insert(idsField, std::move(idValues));
    fields.insert(namesField, std::move(nameValues));
    co_await competition(core, competitionId).update(fields);
}

QCoro::Task<QString> uploadImage(CoreRef core, QString competitionId, QString localFile, CompetitionImageKind kind)
{
    // The path begins with the competition's own folder, the prefix deleteOwnFile demands before
    // it deletes anything. Only the URL is returned; writing it into the competition is left to
    // the caller.
    const QString path = QStringLiteral("competitions/%1/%2_%3.jpg")
                             .arg(segment(competitionId), competitionImageKindName(kind), UploadStamps::nextText());
    const QString url = co_await uploadPickedPhoto(core->storage->ref(path), localFile);
    co_return url;
}

}  // namespace vrex::comprepo
