#pragma once

// The wall templates in the document database ("wallTemplates", one document per template) and
// their photos in the file store (walls/{wallId}/generator/{ms}.jpg). It holds no state of its own.
#include "features/generator/domain/WallTemplate.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Firestore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex::storage {
class Storage;
}

namespace vrex {

class WallTemplateRepository {
public:
    // The file store must outlive the repository (the session's, or a test's).
    WallTemplateRepository(firestore::Firestore db, storage::Storage& files);

    // The templates of a wall, newest first (wallTemplatesNewestFirst), again after each change.
    // Ids come from links: one that is not a single segment gives an error instead of a listing.
    Stream<QList<WallTemplate>> watchForWall(const QString& wallId) const;
    // The template, or none while its document does not exist.
    Stream<std::optional<WallTemplate>> watch(const QString& templateId) const;
    // The id of a new template: the database's random id; nothing is written.
    QString newId() const;
    // Writes the template (wallTemplateSaveFields) as a merge of exactly its keys; completes when
    // the write is committed and fails with the database's error. `isNew` until the first save of
    // a new template has succeeded.
    QCoro::Task<void> save(WallTemplate wallTemplate, bool isNew) const;
    // Deletes the template's document; its photos and the routes made from it stay.
    QCoro::Task<void> remove(WallTemplate wallTemplate) const;
    // Stores the JPEG as a new object under the wall's generator folder, named by the app clock's
    // milliseconds, and gives its download address; fails with the file store's error.
    QCoro::Task<QString> uploadPhoto(QString wallId, QByteArray jpeg) const;

private:
    firestore::DocumentReference document(const QString& templateId) const;

    firestore::Firestore db_;
    storage::Storage* files_;
};

}  // namespace vrex
