#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vrex::host {

// The names a model file declares at its edges. OpenCV's importer does not report the declared
// input names, so they are read from the file's protobuf encoding directly.
struct OnnxGraphEdges {
    struct Output {
        std::string name;
        std::int32_t elementType = 0;  // the ONNX tensor data type; 0 when not declared
    };
    // Declared graph inputs that are not initializers, in declaration order.
    std::vector<std::string> inputNames;
    std::vector<Output> outputs;
};

// ONNX tensor data types the host cares about.
inline constexpr std::int32_t kOnnxFloat = 1;
inline constexpr std::int32_t kOnnxInt64 = 7;

// Reads ModelProto.graph: its inputs, outputs and initializer names. Nothing when the bytes are
// not a well-formed protobuf message.
std::optional<OnnxGraphEdges> readOnnxGraphEdges(QByteArrayView model);

}  // namespace vrex::host
