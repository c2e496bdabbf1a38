#pragma once

#include "core/holds/detect/DetectionOutput.h"
#include "core/holds/detect/ScannedHold.h"
#include "platform/channels/EncodableValue.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vrex {

// One detection call: RGBA pixels at the detector's input size in, holds out. The tensor is made on
// a worker, the host's detector is asked over "com.vrex.sk/holddetect", and its answer is turned
// into outlines on a second worker; only copies cross threads. UI thread only.
class HoldDetector {
public:
    // `stage` (optional) receives 0 before the tensor conversion, 1 before the host is asked and 2
    // when its answer has arrived. Throws std::invalid_argument for fewer bytes than pixels, the
    // errors of HoldDetectNative::detect, HoldDetectNoAnswer for a null answer and
    // HoldDetectReplyError for an answer that cannot be read.
    static QCoro::Task<ScannedHolds> detect(QString modelPath, QByteArray rgba, int width, int height,
                                            std::function<void(int)> stage = {});
};

// The four lists of a detect answer as numbers: box, mask and score values as reals, classes as
// integers (reals truncated; one that is not a finite number becomes -1, which no hold has). Each
// entry may be typed data or a list of numbers. Throws HoldDetectReplyError when the answer is not
// a map, an entry is missing, or an entry is not a list of numbers.
DetectionOutput detectionOutputOf(const channels::EncodableValue& reply, int width, int height);

}  // namespace vrex
