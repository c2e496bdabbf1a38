#pragma once

#include "host/holddetect/InferenceRuntime.h"
#include "platform/channels/EncodableValue.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace vrex::host {

// The name the input tensor is fed under: the model's first declared input, or "image" when it
// declares none.
std::string inputNameFor(const std::vector<std::string>& declaredInputs);

// Runs the hold-detection model once on a prepared 3 × height × width float tensor and answers its
// four raw outputs as typed data: boxes, masks and scores as 32-bit floats, classes as 64-bit
// integers. Throws DetectError for a wrong input size, a missing model file or a missing output,
// and inference::InferenceError (or another std::exception) when the runtime fails.
channels::EncodableMap detect(inference::Runtime& runtime, const QString& modelPath, const QByteArray& input,
                              std::int64_t width, std::int64_t height);

}  // namespace vrex::host
