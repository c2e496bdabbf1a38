// The boulders of a competition: the live list, saving with photos, reordering and deleting.
#include "features/competitions/data/CompetitionRepoCore.h"

#include "core/io/PickedPhotoUpload.h"
#include "core/io/UploadStamps.h"
#include "core/utils/FsParse.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/WriteBatch.h"

#include <QSet>

namespace vrex::comprepo {

using firestore::FieldValue;
using firestore::FilterOperator;
using firestore::ValueMap;

namespace {

std::vector<CompetitionBoulder> compBouldersOf(const firestore::QuerySnapshot& snapshot)
{
    std::vector<CompetitionBoulder> list;
    list.reserve(snapshot.size());
    for (const firestore::DocumentSnapshot& document : snapshot.docs())
        list.push_back(CompetitionBoulder::fromMap(document.id(), document.data()));
    return list;
}

// Uploads every picked file at the same time and answers their URLs in the files' order; a failure
// is raised once every upload has ended.
QCoro::Task<QStringList> compBoulderUploads(CoreRef core, QString competitionId, QString boulderId, QStringList files)
{
    QStringList urls;
    if (files.isEmpty()) co_return urls;
    const qint64 ms = UploadStamps::next();
    std::vector<QCoro::Task<QString>> uploads;
    uploads.reserve(static_cast<std::size_t>(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = QStringLiteral("competitions/%1/boulders/%2/%3_%4.jpg")
                                 .arg(competitionId, boulderId, QString::number(ms), QString::number(i));
        uploads.push_back(uploadPickedPhoto(core->storage->ref(path), files.at(i)));
    }
    std::exception_ptr failure;
    for (QCoro::Task<QString>& upload : uploads) {
        try {
            urls.append(co_await upload);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
    co_return urls;
}

// The store's object paths of the URLs that name one of its files.
QSet<QString> compBoulderObjectPaths(const CoreRef& core, const QStringList& urls)
{
    QSet<QString> paths;
    for (const QString& url : urls) {
        try {
            paths.insert(core->storage->refFromURL(url).fullPath());
        } catch (...) {
            // Not a file of this store: it names nothing a save could delete.
        }
    }
    return paths;
}

}  // namespace

Stream<std::vector<CompetitionBoulder>> watchBoulders(const CoreRef& core, const QString& competitionId)
{
    return boulders(core, competitionId).orderBy(QStringLiteral("order")).snapshots().map(&compBouldersOf);
}

QCoro::Task<CompetitionBoulder> saveBoulder(CoreRef core, CompetitionBoulder boulder, QStringList pickedFiles)
{
    const QString competitionId = segment(boulder.competitionId);
    const bool existing = !boulder.id.isEmpty();
    const firestore::DocumentReference document =
        existing ? boulders(core, competitionId).doc(segment(boulder.id)) : boulders(core, competitionId).doc();
    QStringList storedPhotos;
    if (existing) {
        const firestore::DocumentSnapshot stored = co_await document.get();
        storedPhotos = FsParse::stringList(stored.get(QStringLiteral("photoUrls")));
    }
    const QStringList uploaded = co_await compBoulderUploads(core, competitionId, document.id(), pickedFiles);

    CompetitionBoulder written = boulder.copyWith(boulder.photoUrls + uploaded);
    written.id = document.id();
    written.competitionId = competitionId;
    const ValueMap map = written.toMap();
    ValueMap merged = map;
    if (existing) {
        // The record leaves a cleared description and empty tags out; a merge alone would keep the
        // stored ones.
        if (!map.contains(QStringLiteral("description"))) merged.insert(QStringLiteral("description"), FieldValue::deleteField());
        if (!map.contains(QStringLiteral("tags"))) merged.insert(QStringLiteral("tags"), FieldValue::deleteField());
    }
    co_await document.set(merged, firestore::SetOptions::merge());

    // A dropped photo goes, unless the written list still names its object (under another URL, as
    // a new upload to the same name gets).
    const QSet<QString> keptObjects = compBoulderObjectPaths(core, written.photoUrls);
    for (const QString& url : storedPhotos) {
        if (written.photoUrls.contains(url)) continue;
        const QSet<QString> object = compBoulderObjectPaths(core, {url});
        if (!object.isEmpty() && keptObjects.contains(*object.begin())) continue;
        co_await deleteOwnFile(core, competitionId, url);
    }
    co_return CompetitionBoulder::fromMap(document.id(), map);
}

QCoro::Task<> reorderBoulders(CoreRef core, QString competitionId, QStringList boulderIds)
{
    firestore::WriteBatch batch = core->db.batch();
    const firestore::CollectionReference collection = boulders(core, competitionId);
    for (qsizetype i = 0; i < boulderIds.size(); ++i) {
        const ValueMap order{{QStringLiteral("order"), static_cast<std::int64_t>(i)}};
        batch.update(collection.doc(segment(boulderIds.at(i))), order);
    }
    co_await batch.commit();
}

QCoro::Task<> deleteBoulder(CoreRef core, QString competitionId, QString boulderId)
{
    const firestore::DocumentReference document = boulders(core, competitionId).doc(segment(boulderId));
    const firestore::DocumentSnapshot stored = co_await document.get();
    if (stored.exists()) {
        for (const QString& url : FsParse::stringList(stored.get(QStringLiteral("photoUrls"))))
            co_await deleteOwnFile(core, competitionId, url);
    }
    const firestore::QuerySnapshot attempts =
        co_await legacyAttempts(core, competitionId).where(QStringLiteral("boulderId"), FilterOperator::Equal, boulderId).get();
    for (const firestore::DocumentSnapshot& attempt : attempts.docs()) co_await attempt.reference().remove();
    co_await document.remove();
}

}  // namespace vrex::comprepo
