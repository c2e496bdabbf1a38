#pragma once

#include "core/holds/detect/HoldImageSource.h"
#include "core/holds/detect/ScannedHold.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vrex {

// One photo through the whole detection chain: the image is loaded, redrawn at the detector's input
// size, converted on a worker, sent to the host's detector with the model file, and the answer
// turned into outlines on a worker. `onStage` receives 0 at the start, 1 before the tensor
// conversion, 2 before the host is asked and 3 when its answer has arrived. Failures (image, host,
// answer) are thrown from the task.
class HoldDetectRunner {
public:
    static QCoro::Task<ScannedHolds> run(QString modelPath, HoldImageLoader image,
                                         std::function<void(int)> onStage = {});
};

}  // namespace vrex
