/*
 * Keeps given-back edits as JSON records in the preferences store, one key for each user and wall,
 * so edits of different walls stand side by side and a second put for a wall replaces the first.
 * Reads check the ids inside a record as well as its key. Files are only referred to by path:
 * forget leaves them in place, while discard removes their folders too.
 */
#include "features/walls/data/kept/WallEditDrafts.h"

#include "core/utils/UncaughtErrors.h"
#include "core/upload/KeptUploadFiles.h"
#include "platform/preferences/PreferencesStore.h"

#include <QJsonDocument>

namespace vrex::wallEditDrafts {

namespace {

// The closing underscore keeps user "u1" from matching the keys of "u12": the prefix is
// "wall_edit_draft_v1_u1_", and wall "w7" is appended to it.
QString wallEditDraftPrefix(const QString& uid)
{
    return QStringLiteral("wall_edit_draft_v1_") + uid + QLatin1Char('_');
}

std::optional<KeptWallEdit> wallEditDraftAt(const preferences::PreferencesStore& store, const QString& key)
{
    const std::optional<QString> text = store.getString(key);
    if (!text) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject()) return std::nullopt;
    return keptWallEditFromJson(document.object());
}

QCoro::Task<> wallEditDraftRemoveQuietly(std::shared_ptr<preferences::PreferencesStore> store, QString key)
{
    try {
        co_await store->remove(key);
    } catch (...) {
        // Gone from memory for this run; the next start finds the edit's save finished or kept.
    }
}

}  // namespace

QString preferencesKey(const QString& uid, const QString& wallId)
{
    return wallEditDraftPrefix(uid) + wallId;
}

std::optional<KeptWallEdit> load(const preferences::PreferencesStore& store, const QString& uid, const QString& wallId)
{
    if (uid.isEmpty() || wallId.isEmpty()) return std::nullopt;
    std::optional<KeptWallEdit> edit = wallEditDraftAt(store, preferencesKey(uid, wallId));
    // A record whose own ids disagree with the key it was found under reads as no edit.
    if (!edit || edit->wallId != wallId || edit->editorId != uid) return std::nullopt;
    return edit;
}

std::vector<KeptWallEdit> all(const preferences::PreferencesStore& store, const QString& uid)
{
    std::vector<KeptWallEdit> edits;
    if (uid.isEmpty()) return edits;
    for (const QString& key : store.getKeys()) {
        if (!key.startsWith(wallEditDraftPrefix(uid))) continue;
        // The prefix alone does not settle the owner: keys of a user "u1_x" also start with the
        // prefix of "u1", so editorId decides.
        if (std::optional<KeptWallEdit> edit = wallEditDraftAt(store, key); edit && edit->editorId == uid) {
            edits.push_back(std::move(*edit));
        }
    }
    return edits;
}

QCoro::Task<> putDurably(std::shared_ptr<preferences::PreferencesStore> store, QString uid, KeptWallEdit edit)
{
    const QJsonDocument document(keptWallEditToJson(edit));
    co_await store->setString(preferencesKey(uid, edit.wallId), QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
}

void forget(const std::shared_ptr<preferences::PreferencesStore>& store, const QString& uid, const QString& wallId)
{
    if (!store || !store->containsKey(preferencesKey(uid, wallId))) return;
    runUnawaited(wallEditDraftRemoveQuietly(store, preferencesKey(uid, wallId)));
}

// An edit put before its files are copied has a new folderKey while its photos may still lie in an
// earlier save's folder: with folderKey B and photos in A, the result is {A}.
QSet<QString> folderKeys(const preferences::PreferencesStore& store, const KeptWallEdit& edit)
{
    QStringList files;
    for (const WallPhotoDraft& photo : edit.photos) {
        if (photo.file) files.append(*photo.file);
    }
    if (edit.mapFile) files.append(*edit.mapFile);
    QSet<QString> keys;
    for (const QString& file : files) {
        if (const auto key = keptUploadFiles::keyOf(store, edit.editorId, file)) keys.insert(*key);
    }
    return keys;
}

void discard(const std::shared_ptr<preferences::PreferencesStore>& store, const QString& uid, const QString& wallId)
{
    if (!store) return;
    if (const std::optional<KeptWallEdit> edit = load(*store, uid, wallId)) {
        // Removes the edit's own folder as well as those its files are in, since the two can
        // differ.
        keptUploadFiles::removeSaveFolder(*store, uid, edit->folderKey);
        for (const QString& key : folderKeys(*store, *edit)) keptUploadFiles::removeSaveFolder(*store, uid, key);
    }
    forget(store, uid, wallId);
}

}  // namespace vrex::wallEditDrafts
