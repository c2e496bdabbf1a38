#pragma once

#include "core/holds/detect/HoldImageSource.h"
#include "core/holds/detect/ScannedHold.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vrex {

namespace providers {
class ProviderContainer;
}

// What an editor controller's detection uses of the rest of the system: the installed model's path
// (the hold module of the session) and the detection chain for one photo. Standard: the session's
// `holdModuleProvider` and `HoldDetectRunner::run`; tests and other hosts may give their own.
struct HoldDetectServices {
    using ModelPath = std::function<QCoro::Task<std::optional<QString>>(providers::ProviderContainer&)>;
    using Run = std::function<QCoro::Task<ScannedHolds>(QString modelPath, HoldImageLoader image,
                                                        std::function<void(int)> onStage)>;
    ModelPath modelPath;
    Run run;

    static HoldDetectServices standard();
};

}  // namespace vrex
