#pragma once

// The edits that saves gave back, one per user and wall, under "wall_edit_draft_v1_<uid>_<wallId>"
// in the preferences store, their files in the save's kept folder. The wall's edit page opens with
// it, and it goes when the page closes.
#include "features/walls/domain/KeptWallEdit.h"

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace vrex::preferences {
class PreferencesStore;
}

namespace vrex::wallEditDrafts {

QString preferencesKey(const QString& uid, const QString& wallId);
std::optional<KeptWallEdit> load(const preferences::PreferencesStore& store, const QString& uid, const QString& wallId);
// Every edit given back to the user.
std::vector<KeptWallEdit> all(const preferences::PreferencesStore& store, const QString& uid);
// Finished once the edit is in the file; throws PreferencesWriteError when it cannot be written.
QCoro::Task<> putDurably(std::shared_ptr<preferences::PreferencesStore> store, QString uid, KeptWallEdit edit);
// Removes the record (soon on disk); its files stay for whoever owns them now.
void forget(const std::shared_ptr<preferences::PreferencesStore>& store, const QString& uid, const QString& wallId);
// The save folders the edit's files are in.
QSet<QString> folderKeys(const preferences::PreferencesStore& store, const KeptWallEdit& edit);
// Removes the record and its folders.
void discard(const std::shared_ptr<preferences::PreferencesStore>& store, const QString& uid, const QString& wallId);

}  // namespace vrex::wallEditDrafts
