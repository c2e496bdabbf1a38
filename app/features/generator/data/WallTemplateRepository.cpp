/*
 * Reads and writes wall templates in Firestore and puts their photos in the file store. Both watch
 * methods turn database snapshots into template values and report an unusable id as a stream
 * error, not as an exception thrown at the caller. The writing methods are coroutines, so their
 * failures arrive when the task is awaited. Uploading a photo writes nothing to the database: the
 * caller gets the address and has to save it with the template.
 */
#include "features/generator/data/WallTemplateRepository.h"

#include "core/io/UploadStamps.h"
#include "features/generator/data/WallTemplateWrites.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"
#include "platform/storage/Storage.h"
#include "platform/storage/UploadTask.h"

#include <vector>

namespace vrex {

using firestore::FieldPath;

WallTemplateRepository::WallTemplateRepository(firestore::Firestore db, storage::Storage& files)
    : db_(std::move(db)), files_(&files)
{
}

firestore::DocumentReference WallTemplateRepository::document(const QString& templateId) const
{
    // One segment, so no id can lead to another collection.
    return db_.collection(QString::fromLatin1(kWallTemplatesCollection))
        .doc(firestore::resource_path::requireSegment(templateId));
}

Stream<QList<WallTemplate>> WallTemplateRepository::watchForWall(const QString& wallId) const
{
    firestore::Query query;
    try {
        // The query filters by wall and leaves the sorting to the mapping below. Ordering by
        // createdAt in the query would leave out documents that lack the field.
        query = db_.collection(QString::fromLatin1(kWallTemplatesCollection))
                    .where(FieldPath(QStringLiteral("wallId")), firestore::FilterOperator::Equal,
                           firestore::resource_path::requireSegment(wallId));
    } catch (...) {
        return Stream<QList<WallTemplate>>::error(std::current_exception());
    }
    return query.snapshots().map([](const firestore::QuerySnapshot& snapshot) {
        QList<WallTemplate> templates;
        templates.reserve(static_cast<qsizetype>(snapshot.size()));
        for (const firestore::DocumentSnapshot& document : snapshot.docs())
            templates.append(WallTemplate::fromMap(document.id(), document.data()));
        return wallTemplatesNewestFirst(std::move(templates));
    });
}

Stream<std::optional<WallTemplate>> WallTemplateRepository::watch(const QString& templateId) const
{
    firestore::DocumentReference reference;
    try {
        reference = document(templateId);
    } catch (...) {
        return Stream<std::optional<WallTemplate>>::error(std::current_exception());
    }
    return reference.snapshots().map([](const firestore::DocumentSnapshot& snapshot) -> std::optional<WallTemplate> {
        if (!snapshot.exists()) return std::nullopt;
        const firestore::ValueMap data = snapshot.data();
        // A document that exists but has no fields also counts as no template.
        if (data.isEmpty()) return std::nullopt;
        return WallTemplate::fromMap(snapshot.id(), data);
    });
}

QString WallTemplateRepository::newId() const
{
    return db_.collection(QString::fromLatin1(kWallTemplatesCollection)).doc().id();
}

// The template is taken by value because the task may still be running after the caller's own
// object is gone.
QCoro::Task<void> WallTemplateRepository::save(WallTemplate wallTemplate, bool isNew) const
{
    const firestore::DocumentReference reference = document(wallTemplate.id());
    const firestore::ValueMap fields = wallTemplateSaveFields(wallTemplate, isNew);
    std::vector<FieldPath> keys;
    keys.reserve(static_cast<std::size_t>(fields.size()));
    // Naming the keys makes the merge replace these fields whole, map fields included, and lets
    // the field deletes among them take effect.
    for (const auto& [key, value] : fields) keys.emplace_back(key);
    co_await reference.set(fields, firestore::SetOptions::mergeFields(std::move(keys)));
}

QCoro::Task<void> WallTemplateRepository::remove(WallTemplate wallTemplate) const
{
    const firestore::DocumentReference reference = document(wallTemplate.id());
    co_await reference.remove();
}

QCoro::Task<QString> WallTemplateRepository::uploadPhoto(QString wallId, QByteArray jpeg) const
{
    // Checked first, so a bad wall id fails before anything is stored.
    const QString wall = firestore::resource_path::requireSegment(wallId);
    const std::int64_t stamp = UploadStamps::next();
    const storage::Reference target = files_->ref(wallTemplatePhotoPath(wall, stamp));
    storage::SettableMetadata metadata;
    metadata.contentType = QStringLiteral("image/jpeg");
    metadata.cacheControl = QString::fromLatin1(kTemplatePhotoCacheControl);
    // The upload has to finish before the address is asked for, since an object has none until it
    // is stored. If asking for it fails, the photo is already in the store.
    co_await target.putData(std::move(jpeg), metadata).result();
    QString url = co_await target.getDownloadURL();
    co_return url;
}

}  // namespace vrex
