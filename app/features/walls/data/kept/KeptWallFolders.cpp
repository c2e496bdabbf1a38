/*
 * Gathers the folder keys that the user's kept wall jobs, given-back create form and given-back
 * edits still refer to, then has the other save folders removed. The set must be complete before
 * that last call, because a folder missing from it is taken as a leftover.
 */
#include "features/walls/data/kept/KeptWallFolders.h"

#include "core/upload/KeptUploadJobs.h"
#include "features/walls/data/kept/KeptWallCreate.h"
#include "features/walls/data/kept/KeptWallEditSave.h"
#include "features/walls/data/kept/KeptWallFiles.h"
#include "features/walls/data/kept/WallCreateDrafts.h"
#include "features/walls/data/kept/WallEditDrafts.h"

#include <QSet>

namespace vrex::keptWallFolders {

void removeUnowned(const preferences::PreferencesStore& store, const QString& uid)
{
    QSet<QString> owned;
    for (const KeptUploadJob& job : keptUploadJobs::load(store, uid)) {
        if (job.kind == QLatin1String(kWallCreateUploadKind)) {
            if (const auto creation = keptWallCreationFromJson(job.inputs)) owned.insert(creation->folderKey);
        } else if (job.kind == QLatin1String(kWallEditUploadKind)) {
            if (const auto edit = keptWallEditFromJson(job.inputs)) owned.insert(edit->folderKey);
        }
    }
    if (const std::optional<KeptWallCreation> draft = wallCreateDrafts::load(store, uid)) {
        owned.unite(wallCreateDrafts::folderKeys(store, *draft));
    }
    // An edit counts by where its files lie, which can be an earlier save's folder and not its own
    // folderKey.
    for (const KeptWallEdit& edit : wallEditDrafts::all(store, uid)) owned.unite(wallEditDrafts::folderKeys(store, edit));
    keptWallFiles::removeAllBut(store, uid, owned);
}

}  // namespace vrex::keptWallFolders
