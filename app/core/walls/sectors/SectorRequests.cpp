/*
 * Writes delete requests and removal records for sectors and counts the problems in a sector. Both
 * writes check the ids that form the document path, fill a value map and set the document at that
 * path. Errors take two ways: the count logs them and returns 0, while the writes pass them to the
 * awaiting caller.
 */
#include "core/walls/sectors/SectorRequests.h"

#include "core/data/WallSpaceRefs.h"

#include "core/walls/sectors/SectorsLogging.h"

#include <initializer_list>

// The default level is warning, so the info line in countProblems() stays silent until the
// category is turned up.
Q_LOGGING_CATEGORY(lcSectors, "vrex.walls.sectors", QtWarningMsg)

namespace vrex {

namespace {

// Stored sector ids come from any client: one holding "/" would name a document elsewhere.
void checkSectorDocumentParts(std::initializer_list<const QString*> parts)
{
    for (const QString* part : parts) {
        if (part->isEmpty() || part->contains(QLatin1Char('/'))) {
            throw firestore::FirestoreException(firestore::ErrorCode::InvalidArgument,
                                                QStringLiteral("an id that cannot be part of a document id"));
        }
    }
}

}  // namespace

SectorRequests::SectorRequests(firestore::Firestore db) : db_(std::move(db)) {}

QString SectorRequests::deleteRequestPath(const QString& areaId, const QString& sectorId, const QString& uid)
{
    // Area "a1", sector "stit" and uid "u9" give "sectorDeleteRequests/a1__stit__u9".
    return QStringLiteral("sectorDeleteRequests/") + areaId + QStringLiteral("__") + sectorId + QStringLiteral("__") + uid;
}

QString SectorRequests::removalPath(const QString& areaId, const QString& sectorId)
{
    return QStringLiteral("sectorRemovals/") + areaId + QStringLiteral("__") + sectorId;
}

// The parameters are values because the coroutine suspends; references to a caller's temporaries
// could dangle by the time it resumes.
QCoro::Task<std::int64_t> SectorRequests::countProblems(QString areaId, QString sectorId) const
{
    try {
        // Only the area id becomes part of a path here. The sector id is just compared as a value,
        // so it needs no check.
        checkSectorDocumentParts({&areaId});
        const firestore::AggregateQuery problems =
            db_.collection(WallSpaceRefs::routesOf(areaId))
                .where(firestore::FieldPath(QStringLiteral("sectorId")), firestore::FilterOperator::Equal, sectorId)
                .count();
        const firestore::AggregateQuerySnapshot counted = co_await problems.get();
        co_return counted.count();
    } catch (const std::exception& error) {
        // Only the line about the problems is lost; the removal itself goes on.
        qCInfo(lcSectors) << "the problems of a sector could not be counted:" << error.what();
    }
    co_return std::int64_t(0);
}

QCoro::Task<> SectorRequests::sendDeleteRequest(SectorDeleteRequest request) const
{
    // The check throws inside the coroutine, so the caller meets the error at its co_await, before
    // anything is written.
    checkSectorDocumentParts({&request.areaId, &request.sectorId, &request.uid});
    firestore::ValueMap data;
    data.insert(QStringLiteral("areaId"), firestore::Value(request.areaId));
    data.insert(QStringLiteral("areaName"), firestore::Value(request.areaName));
    data.insert(QStringLiteral("sectorId"), firestore::Value(request.sectorId));
    data.insert(QStringLiteral("sectorName"), firestore::Value(request.sectorName));
    data.insert(QStringLiteral("uid"), firestore::Value(request.uid));
    data.insert(QStringLiteral("userName"), firestore::Value(request.userName));
    data.insert(QStringLiteral("createdAt"), firestore::Value(firestore::FieldValue::serverTimestamp()));
    const firestore::DocumentReference document =
        db_.doc(deleteRequestPath(request.areaId, request.sectorId, request.uid));
    co_await document.set(data);
}

QCoro::Task<> SectorRequests::recordRemoval(QString areaId, QString sectorId, QString by) const
{
    // The by value is stored only as a field and not in the path, so it is not checked.
    checkSectorDocumentParts({&areaId, &sectorId});
    firestore::ValueMap data;
    data.insert(QStringLiteral("areaId"), firestore::Value(areaId));
    data.insert(QStringLiteral("sectorId"), firestore::Value(sectorId));
    data.insert(QStringLiteral("by"), firestore::Value(by));
    data.insert(QStringLiteral("createdAt"), firestore::Value(firestore::FieldValue::serverTimestamp()));
    // The path holds no uid, so a later removal of the same sector id in this area replaces the
    // earlier record, whoever made it.
    const firestore::DocumentReference document = db_.doc(removalPath(areaId, sectorId));
    co_await document.set(data);
}

}  // namespace vrex
