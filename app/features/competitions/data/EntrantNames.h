#pragma once

// The entrants of a competition (`competitions/{compId}/entrants/{uid}`): the full names and
// categories organisers see in results. Documents are always merge-set, so a name and a category
// written at different times never erase each other.
#include "features/competitions/domain/CompCategory.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Firestore.h"

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex {

class EntrantNames {
public:
    explicit EntrantNames(firestore::Firestore db);

    // Merge-sets "uid", "fullName" (the cleaned name), "category" only when one is given, and
    // "updatedAt" (server time). Errors reach the caller unchanged.
    QCoro::Task<> save(QString compId, QString uid, QString fullName, std::optional<CompCategory> category) const;
    // Merge-sets "uid", "category" and "updatedAt".
    QCoro::Task<> setCategory(QString compId, QString uid, CompCategory category) const;

    // One read of every entrant: document id → trimmed "fullName", blank names left out. Any
    // failure gives an empty map (the export then falls back to scorecard names).
    QCoro::Task<QHash<QString, QString>> all(QString compId) const;

    // The entrant's trimmed name; none while the document or the name is missing.
    Stream<std::optional<QString>> watch(const QString& compId, const QString& uid) const;
    // The entrant's category; none while missing or unreadable.
    Stream<std::optional<CompCategory>> watchCategory(const QString& compId, const QString& uid) const;
    // Document id → category of every entrant whose category reads. Errors are dropped, so the
    // stream never fails and its last value stands.
    Stream<QHash<QString, CompCategory>> watchCategories(const QString& compId) const;

    // The collection of the competition's entrants; the id must be one path segment.
    firestore::CollectionReference collectionOf(const QString& compId) const;

private:
    firestore::DocumentReference documentOf(const QString& compId, const QString& uid) const;

    firestore::Firestore db_;
};

}  // namespace vrex
