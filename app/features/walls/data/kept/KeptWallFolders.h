#pragma once

// Which of a user's kept folders still have an owner: a kept wall save (a creation or an edit) or a
// form a save gave back. The saves of both kinds share the user's kept folder, so one rule decides.
#include <QString>

#include <memory>

namespace vrex::preferences {
class PreferencesStore;
}

namespace vrex::keptWallFolders {

// Removes every save folder of the user that no kept wall save and no given-back form refers to
// (the leftovers of saves ended before their job was kept).
void removeUnowned(const preferences::PreferencesStore& store, const QString& uid);

}  // namespace vrex::keptWallFolders
