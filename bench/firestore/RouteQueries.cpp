/*
 * Builds the route queries that the benchmarks run, and reduces a snapshot to its document paths.
 * The two queries on one wall go through the path from wallRoutesPath and carry no limit, while
 * the three across walls read the `routes` collection group and stop at a fixed count. All five
 * sort by the same createdAt constant.
 */
#include "bench/firestore/RouteQueries.h"

#include "bench/firestore/RouteCorpus.h"

namespace vrex::bench {

using firestore::FilterOperator;
using firestore::Query;

namespace {

const QString kRoutesGroup = QStringLiteral("routes");
const QString kCreatedAt = QStringLiteral("createdAt");

}  // namespace

QString wallRoutesPath(int wallNumber)
{
    return QStringLiteral("walls/%1/routes").arg(wallId(wallNumber));
}

Query wallNewestFirst(const firestore::Firestore& db, int wallNumber)
{
    // The `true` asks for descending order, which puts the newest route first.
    return db.collection(wallRoutesPath(wallNumber)).orderBy(kCreatedAt, true);
}

Query wallPublishedNewestFirst(const firestore::Firestore& db, int wallNumber)
{
    return db.collection(wallRoutesPath(wallNumber))
        .where(QStringLiteral("isPublished"), FilterOperator::Equal, true)
        .orderBy(kCreatedAt, true);
}

Query creatorsNewest(const firestore::Firestore& db, const QString& creatorId)
{
    return db.collectionGroup(kRoutesGroup)
        .where(QStringLiteral("creatorId"), FilterOperator::Equal, creatorId)
        .orderBy(kCreatedAt, true)
        .limit(kCreatorLimit);
}

Query coAuthorsNewest(const firestore::Firestore& db, const QString& uid)
{
    // ArrayContains matches a route when uid is one element of coAuthorIds, so a route with
    // several co-authors is found through each of them.
    return db.collectionGroup(kRoutesGroup)
        .where(QStringLiteral("coAuthorIds"), FilterOperator::ArrayContains, uid)
        .orderBy(kCreatedAt, true)
        .limit(kCreatorLimit);
}

Query newestRoutes(const firestore::Firestore& db)
{
    return db.collectionGroup(kRoutesGroup).orderBy(kCreatedAt, true).limit(kNewestLimit);
}

std::vector<QString> pathsOf(const firestore::QuerySnapshot& snapshot)
{
    std::vector<QString> paths;
    paths.reserve(snapshot.size());
    // Paths keep the snapshot's order, so an ordered query's result can be compared position by
    // position.
    for (const auto& document : snapshot.docs()) paths.push_back(document.reference().path());
    return paths;
}

}  // namespace vrex::bench
