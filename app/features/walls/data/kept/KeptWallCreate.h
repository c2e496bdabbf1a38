#pragma once

// The create form's save as a kept job of the upload queue: the form is first kept as a draft, its
// picked files are copied into an owner-only folder of the save, then the job is recorded in the
// preferences file, with the wall's id fixed, and the draft goes with that same write. From then on
// the save finishes exactly once, in this session or, after a kill, in the user's next one. A save
// the person closes after it failed gives the form back as the draft, and what its runs uploaded is
// removed; folders no kept job or draft owns are removed when the user's queue opens.
#include "features/walls/domain/KeptWallCreation.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace vrex::providers {
class ProviderContainer;
}

namespace vrex {

// The kind of the kept job.
inline constexpr char kWallCreateUploadKind[] = "wall-create";

// Makes the upload queue able to run, resume and clean up wall creations and edits (start-up, once).
void registerWallUploads();

// Hands the save to the user's upload queue: `creation` has the form as picked, its creator and
// time; its id, photo time and folder are chosen here. Finished once the job is recorded (it runs
// on); throws when it could not be, leaving the form's draft and no copies. `onStep`, when given,
// hears each durable step as it is reached: "draft", "copied", "kept".
QCoro::Task<> startKeptWallCreation(std::shared_ptr<providers::ProviderContainer> session, KeptWallCreation creation,
                                    QString label, std::function<void(const QString& step)> onStep = {});

}  // namespace vrex
