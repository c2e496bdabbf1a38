#pragma once

// The sectors editor's own database work, apart from the view: how many problems of an area are
// in a sector, the user's request to delete an older sector, and the record of a privileged
// removal. Both documents are written whole; the backend acts on them.
#include "platform/firestore/Firestore.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace vrex {

struct SectorDeleteRequest {
    QString areaId;
    QString areaName;
    QString sectorId;
    QString sectorName;
    QString uid;
    QString userName;
};

class SectorRequests {
public:
    explicit SectorRequests(firestore::Firestore db);

    // "sectorDeleteRequests/{areaId}__{sectorId}__{uid}": one per user and sector, a second request
    // replaces the first.
    static QString deleteRequestPath(const QString& areaId, const QString& sectorId, const QString& uid);
    // "sectorRemovals/{areaId}__{sectorId}".
    static QString removalPath(const QString& areaId, const QString& sectorId);

    // The problems of the area whose sectorId is the sector's, counted by the server; 0 when the
    // count fails (offline, refused).
    QCoro::Task<std::int64_t> countProblems(QString areaId, QString sectorId) const;

    // Writes the request with the server's time. Fails "invalid-argument" for an id that cannot be
    // part of a document id (empty, or holding "/"), rather than writing somewhere else.
    QCoro::Task<> sendDeleteRequest(SectorDeleteRequest request) const;

    // Writes the removal record {areaId, sectorId, by, createdAt}; completes when the database has
    // it, failing as the write fails.
    QCoro::Task<> recordRemoval(QString areaId, QString sectorId, QString by) const;

private:
    firestore::Firestore db_;
};

}  // namespace vrex
