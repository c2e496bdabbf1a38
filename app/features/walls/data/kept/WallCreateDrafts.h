#pragma once

// The create form's input that a save gave back: one per user, under "wall_create_draft_v1_<uid>"
// in the preferences store, its files in the save's kept folder. The create page opens with it,
// and it goes when the page closes.
#include "features/walls/domain/KeptWallCreation.h"

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace vrex::preferences {
class PreferencesStore;
}

namespace vrex::wallCreateDrafts {

QString preferencesKey(const QString& uid);
std::optional<KeptWallCreation> load(const preferences::PreferencesStore& store, const QString& uid);
// Finished once the draft is in the file; throws PreferencesWriteError when it cannot be written.
QCoro::Task<> putDurably(std::shared_ptr<preferences::PreferencesStore> store, QString uid, KeptWallCreation draft);
// Removes the record (soon on disk); its files stay for whoever owns them now.
void forget(const std::shared_ptr<preferences::PreferencesStore>& store, const QString& uid);
// The save folders the draft's files are in.
QSet<QString> folderKeys(const preferences::PreferencesStore& store, const KeptWallCreation& draft);
// Removes the record and its folders.
void discard(const std::shared_ptr<preferences::PreferencesStore>& store, const QString& uid);

}  // namespace vrex::wallCreateDrafts
