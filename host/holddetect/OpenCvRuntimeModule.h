#pragma once

#include "host/holddetect/InferenceRuntime.h"

#include <memory>

namespace vrex::host::inference {

// The OpenCV runtime is a module of its own (vrex_host_holddetect_opencv), loaded the first time a
// model runs instead of with the program: OpenCV and what it brings (BLAS, LAPACK, TBB, protobuf)
// would otherwise lengthen every start. The module's file, next to the program.
QString openCvRuntimeModulePath();

// A runtime that loads the module on its first call and passes every call to the module's
// runtime; a module that cannot be loaded fails that call, and each later one, with InferenceError.
std::unique_ptr<Runtime> makeOnDemandOpenCvRuntime(QString modulePath = openCvRuntimeModulePath());

}  // namespace vrex::host::inference
