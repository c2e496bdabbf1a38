#pragma once

// The edit form's save as a kept job of the upload queue, as a creation is (KeptWallCreate.h): the
// edit is first kept as the wall's given-back edit, its picked files are copied into an owner-only
// folder of the save, then the job is recorded in the preferences file with the names of its
// uploads fixed, and the given-back edit goes with that same write. From then on the edit is
// saved exactly once, in this session or, after a kill, in the user's next one. A save the person
// closes after it failed gives the edit back (the wall's edit page opens with it), and what its
// runs uploaded is removed while the wall does not name it.
#include "features/walls/domain/KeptWallEdit.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace vrex::providers {
class ProviderContainer;
}

namespace vrex {

// The kind of the kept job.
inline constexpr char kWallEditUploadKind[] = "wall-edit";

// Makes the upload queue able to run, resume and clean up wall edits (registerWallUploads calls it).
void registerWallEditUploads();

// Hands the save to the user's upload queue: `edit` has the form as picked and the wall as opened;
// its editor, the time in its uploads' names and its folder are chosen here. Finished once the job
// is recorded (it runs on); throws when it could not be, leaving the edit given back and no copies.
// `onStep`, when given, hears each durable step as it is reached: "draft", "copied", "kept".
QCoro::Task<> startKeptWallEdit(std::shared_ptr<providers::ProviderContainer> session, QString editorId,
                                KeptWallEdit edit, QString label,
                                std::function<void(const QString& step)> onStep = {});

}  // namespace vrex
