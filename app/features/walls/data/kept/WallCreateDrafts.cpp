/*
 * Keeps a user's given-back create form as one compact JSON record in the preferences store, so a
 * new put replaces the earlier form. The record only names its files, which makes dropping it and
 * removing folders separate steps: forget does the first, discard does both. A failed removal of
 * the record never reaches the caller.
 */
#include "features/walls/data/kept/WallCreateDrafts.h"

#include "core/utils/UncaughtErrors.h"
#include "core/upload/KeptUploadFiles.h"
#include "platform/preferences/PreferencesStore.h"

#include <QJsonDocument>

namespace vrex::wallCreateDrafts {

namespace {

// Takes its parameters by value because it can still be running after forget has returned; the
// shared pointer keeps the store alive until then.
QCoro::Task<> wallDraftRemoveQuietly(std::shared_ptr<preferences::PreferencesStore> store, QString key)
{
    try {
        co_await store->remove(key);
    } catch (...) {
        // Gone from memory for this run; the next start finds the draft's save finished or kept.
    }
}

}  // namespace

QString preferencesKey(const QString& uid)
{
    return QStringLiteral("wall_create_draft_v1_") + uid;
}

std::optional<KeptWallCreation> load(const preferences::PreferencesStore& store, const QString& uid)
{
    if (uid.isEmpty()) return std::nullopt;
    const std::optional<QString> text = store.getString(preferencesKey(uid));
    if (!text) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject()) return std::nullopt;
    return keptWallCreationFromJson(document.object());
}

QCoro::Task<> putDurably(std::shared_ptr<preferences::PreferencesStore> store, QString uid, KeptWallCreation draft)
{
    const QJsonDocument document(keptWallCreationToJson(draft));
    co_await store->setString(preferencesKey(uid), QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
}

void forget(const std::shared_ptr<preferences::PreferencesStore>& store, const QString& uid)
{
    if (!store || !store->containsKey(preferencesKey(uid))) return;
    runUnawaited(wallDraftRemoveQuietly(store, preferencesKey(uid)));
}

// Goes by the files' paths, not by folderKey. A file that keyOf gives no key for is skipped, and
// several files in one folder yield one key.
QSet<QString> folderKeys(const preferences::PreferencesStore& store, const KeptWallCreation& draft)
{
    QSet<QString> keys;
    QStringList files;
    for (const WallPhotoDraft& photo : draft.form.photos) {
        if (photo.file) files.append(*photo.file);
    }
    if (draft.form.mapImage) files.append(*draft.form.mapImage);
    for (const QString& file : files) {
        if (const auto key = keptUploadFiles::keyOf(store, draft.creatorId, file)) keys.insert(*key);
    }
    return keys;
}

void discard(const std::shared_ptr<preferences::PreferencesStore>& store, const QString& uid)
{
    if (!store) return;
    // The record names the folders, so it is read before forget drops it.
    if (const std::optional<KeptWallCreation> draft = load(*store, uid)) {
        keptUploadFiles::removeSaveFolder(*store, uid, draft->folderKey);
        for (const QString& key : folderKeys(*store, *draft)) keptUploadFiles::removeSaveFolder(*store, uid, key);
    }
    forget(store, uid);
}

}  // namespace vrex::wallCreateDrafts
