// Resetting results and deleting a competition: paged batch deletion and the competition's files.
#include "features/competitions/data/CompetitionRepoCore.h"

#include "core/utils/FsParse.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/WriteBatch.h"

namespace vrex::comprepo {

using firestore::FieldValue;
using firestore::ValueMap;

QCoro::Task<> deleteInPages(firestore::Query query)
{
    const firestore::Query page = query.limit(CompetitionRepository::kDeletePageSize);
    for (;;) {
        const firestore::QuerySnapshot snapshot = co_await page.get();
        if (snapshot.empty()) co_return;
        firestore::WriteBatch batch(page.engine());
        for (const firestore::DocumentSnapshot& document : snapshot.docs()) batch.remove(document.reference());
        co_await batch.commit();
        if (snapshot.size() < static_cast<std::size_t>(CompetitionRepository::kDeletePageSize)) co_return;
    }
}

QCoro::Task<> deleteOwnFile(CoreRef core, QString competitionId, QString url)
{
    try {
        const storage::Reference ref = core->storage->refFromURL(url);
        // A stored URL naming another object (a wall's cover, someone's photo) is not ours to delete.
        if (!ref.fullPath().startsWith(QStringLiteral("competitions/") + segment(competitionId) + QLatin1Char('/'))) co_return;
        co_await ref.deleteObject();
    } catch (...) {
        // A leftover file costs only space; the deletion goes on.
    }
}

// A reset deletes the competitors added without the app, with their categories; the climbers who
// joined keep theirs.
QCoro::Task<> deleteGuestEntrants(CoreRef core, QString competitionId)
{
    const firestore::QuerySnapshot stored = co_await entrants(core, competitionId).get();
    std::vector<firestore::DocumentReference> guests;
    for (const firestore::DocumentSnapshot& document : stored.docs()) {
        if (isCompGuestId(document.id())) guests.push_back(document.reference());
    }
    for (std::size_t from = 0; from < guests.size(); from += CompetitionRepository::kDeletePageSize) {
        firestore::WriteBatch batch(entrants(core, competitionId).engine());
        const std::size_t end = std::min(guests.size(), from + CompetitionRepository::kDeletePageSize);
        for (std::size_t i = from; i < end; ++i) batch.remove(guests[i]);
        co_await batch.commit();
    }
}

QCoro::Task<> resetResults(CoreRef core, QString competitionId)
{
    const ValueMap fields{{QStringLiteral("status"), QStringLiteral("scheduled")},
                          {QStringLiteral("startedAt"), firestore::Value()},
                          {QStringLiteral("finishedAt"), firestore::Value()},
                          {QStringLiteral("pausedAt"), FieldValue::deleteField()},
                          // Devices drop results made before it instead of writing them back.
                          {QStringLiteral("resultsResetAt"), FieldValue::serverTimestamp()}};
    co_await competition(core, competitionId).update(fields);
    co_await deleteInPages(scorecards(core, competitionId));
    co_await deleteInPages(legacyAttempts(core, competitionId));
    co_await deleteGuestEntrants(core, competitionId);
}

QCoro::Task<> deleteCompetition(CoreRef core, QString competitionId)
{
    const firestore::QuerySnapshot stored = co_await boulders(core, competitionId).get();
    for (const firestore::DocumentSnapshot& boulder : stored.docs()) {
        for (const QString& url : FsParse::stringList(boulder.get(QStringLiteral("photoUrls"))))
            co_await deleteOwnFile(core, competitionId, url);
        co_await boulder.reference().remove();
    }
    co_await deleteInPages(scorecards(core, competitionId));
    co_await deleteInPages(participants(core, competitionId));
    // Entrants hold the climbers' real names: they go with the competition.
    co_await deleteInPages(entrants(core, competitionId));
    co_await deleteInPages(legacyAttempts(core, competitionId));
    try {
        co_await secret(core, competitionId).remove();
    } catch (...) {
        // A password document that cannot be removed does not keep the competition.
    }
    const firestore::DocumentSnapshot snapshot = co_await competition(core, competitionId).get();
    if (snapshot.exists()) {
        const CompetitionEntity record = CompetitionEntity::fromMap(snapshot.id(), snapshot.data());
        // Images taken from the linked wall are the wall's.
        if (!record.coverFromWall && record.photoUrl && !record.photoUrl->isEmpty())
            co_await deleteOwnFile(core, competitionId, *record.photoUrl);
        if (!record.mapFromWall && record.mapImageUrl && !record.mapImageUrl->isEmpty())
            co_await deleteOwnFile(core, competitionId, *record.mapImageUrl);
    }
    co_await competition(core, competitionId).remove();
}

}  // namespace vrex::comprepo
