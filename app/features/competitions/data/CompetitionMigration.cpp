// Migrating a finished competition's boulders to routes of a wall, and marking it migrated.
#include "features/competitions/data/CompetitionRepoCore.h"

#include "core/utils/FsParse.h"
#include "core/utils/StateError.h"
#include "features/competitions/domain/MigratedRoute.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/WriteBatch.h"

#include <QSet>

namespace vrex::comprepo {

using firestore::FieldValue;
using firestore::FilterOperator;
using firestore::ValueMap;

namespace {

// Co-authors who refused to be named on the creator's routes; a failed read refuses nobody.
QCoro::Task<QSet<QString>> migrationRefusals(CoreRef core, QStringList candidates, QString creatorUid)
{
    QSet<QString> refused;
    for (const QString& id : candidates) {
        // The creator needs no consent to their own routes, so no read is spent on them.
        if (id == creatorUid) continue;
        try {
            // One document per pair, the candidate's id first: candidate "a1" and creator "c9"
            // give "a1_c9". Its existence alone is the refusal; its fields are not looked at.
            const firestore::DocumentSnapshot block =
                co_await core->db.collection(QStringLiteral("coAuthorBlocks")).doc(segment(id + QLatin1Char('_') + creatorUid)).get();
            if (block.exists()) refused.insert(id);
        } catch (...) {
            // Fails open: the person stays named.
        }
    }
    co_return refused;
}

}  // namespace

QCoro::Task<QString> migrateToWall(CoreRef core, QString competitionId, QString wallId, QString creatorUid,
                                   QString creatorName)
{
    const std::optional<CompetitionEntity> record = co_await getById(core, competitionId);
    if (!record) throw StateError(QStringLiteral("Competition ") + competitionId + QStringLiteral(" not found."));
    // Checked before anything is written, so a wall id that is no single path segment ends the
    // migration early.
    const QString wall = segment(wallId);
    const firestore::QuerySnapshot stored = co_await boulders(core, competitionId).orderBy(QStringLiteral("order")).get();
    // One date for all routes of this run. Without a finishedAt, a later run that completes a
    // failed one uses its own current time.
    const QDateTime routeDate = record->finishedAt ? *record->finishedAt : clock::Clock::current().now();

    const firestore::DocumentReference wallDocument = core->db.collection(QStringLiteral("walls")).doc(wall);
    const firestore::DocumentSnapshot wallSnapshot = co_await wallDocument.get();
    const std::optional<QString> wallMap = FsParse::nonEmpty(wallSnapshot.get(QStringLiteral("mapImageUrl")));
    const std::optional<QString> customMap = migratedRoutesMapImage(*record, wall, wallMap);

    std::vector<ValueMap> boulderMaps;
    // boulderMaps[i] and docs[i] describe the same boulder; the loops below rely on the shared
    // index.
    for (const firestore::DocumentSnapshot& document : stored.docs()) boulderMaps.push_back(document.data());
    const QSet<QString> refused = co_await migrationRefusals(core, migratedCoAuthorCandidates(boulderMaps), creatorUid);

    // Routes an earlier run wrote before it failed: neither written nor counted again.
    const firestore::CollectionReference routes = wallDocument.collection(QStringLiteral("routes"));
    const firestore::QuerySnapshot earlier =
        co_await routes.where(QStringLiteral("sourceCompetitionId"), FilterOperator::Equal, competitionId).get();
    // Route ids are derived from the competition and boulder ids, so a second run computes the
    // same ids and finds them here.
    QSet<QString> written;
    for (const firestore::DocumentSnapshot& document : earlier.docs()) written.insert(document.id());

    // Captures by reference, which holds because it is called only inside this coroutine, whose
    // frame keeps the locals across each co_await.
    const auto routeOf = [&](std::size_t index, std::vector<std::pair<QString, QString>> coAuthors) {
        MigratedRouteInput input;
        input.competitionId = competitionId;
        input.wallId = wall;
        input.boulder = boulderMaps[index];
        // Positions start at 1 and count all boulders, so the third keeps position 3 even when the
        // first two were written by an earlier run.
        input.position = static_cast<int>(index) + 1;
        input.routeDate = routeDate;
        input.customMapImageUrl = customMap;
        input.creatorUid = creatorUid;
        input.creatorName = creatorName;
        input.coAuthors = std::move(coAuthors);
        return migratedRouteDocument(input);
    };

    const std::vector<firestore::DocumentSnapshot>& docs = stored.docs();
    std::vector<std::size_t> withCoAuthors;
    for (std::size_t first = 0; first < docs.size(); first += CompetitionRepository::kMigrationBatchSize) {
        const std::size_t end = std::min(docs.size(), first + CompetitionRepository::kMigrationBatchSize);
        firestore::WriteBatch batch = core->db.batch();
        std::int64_t count = 0;
        for (std::size_t i = first; i < end; ++i) {
            // A batch succeeds or fails as a whole, so routes that name co-authors are set aside;
            // one that is refused cannot take the others with it.
            if (!migratedCoAuthorsOf(boulderMaps[i], creatorUid, refused).empty()) {
                withCoAuthors.push_back(i);
                continue;
            }
            const QString routeId = migratedRouteId(competitionId, docs[i].id());
            if (written.contains(routeId)) continue;
            batch.set(routes.doc(routeId), routeOf(i, {}));
            ++count;
        }
        // A group may hold only routes already written or set aside; then there is nothing to
        // commit.
        if (count == 0) continue;
        // Counts just the routes in this batch: of ten boulders with two already written and three
        // set aside, it adds 5. Sharing the batch keeps routeCount in step with the routes.
        const ValueMap counter{{QStringLiteral("routeCount"), FieldValue::increment(count)}};
        batch.update(wallDocument, counter);
        co_await batch.commit();
    }
    // Each of these gets its own commit with its own increment of 1. A failure here leaves the
    // earlier commits in place, and the next run skips them through written.
    for (const std::size_t i : withCoAuthors) {
        const QString routeId = migratedRouteId(competitionId, docs[i].id());
        if (written.contains(routeId)) continue;
        firestore::WriteBatch batch = core->db.batch();
        batch.set(routes.doc(routeId), routeOf(i, migratedCoAuthorsOf(boulderMaps[i], creatorUid, refused)));
        const ValueMap counter{{QStringLiteral("routeCount"), FieldValue::increment(std::int64_t{1})}};
        batch.update(wallDocument, counter);
        co_await batch.commit();
    }
    // Comes last, since any failed commit above throws past it and leaves the competition
    // unmarked, ready for another run.
    co_await markMigrated(core, competitionId, wall);
    co_return wall;
}

}  // namespace vrex::comprepo
