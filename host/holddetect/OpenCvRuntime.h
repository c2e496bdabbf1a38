#pragma once

#include "host/holddetect/InferenceRuntime.h"

#include <memory>

namespace vrex::host::inference {

// Runs ONNX models on the CPU with OpenCV's DNN module (4.6). What it does differently from the
// library the interface was shaped after:
// - OpenCV does not report a model's input names; they come from the file (OnnxGraphReader).
// - It computes INT64 outputs as floats (a Cast to INT64 keeps the fraction); they are handed over
//   as 64-bit integers with the fraction dropped, as the cast would.
// - Its log level and thread count are process-wide; a run sets them and gives them back.
// - It cannot import a model that declares no graph input.
std::unique_ptr<Runtime> makeOpenCvRuntime();

}  // namespace vrex::host::inference
