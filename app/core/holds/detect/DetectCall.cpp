#include "core/holds/detect/DetectCall.h"

#include "core/holds/detect/DetectInput.h"
#include "platform/channels/StandardMessageCodec.h"

#include <stdexcept>
#include <vector>

namespace vrex {

namespace {

// The codec's leading byte of a value of this kind, learnt from the codec itself.
std::uint8_t detectCallTypeByte(const channels::EncodableValue& sample)
{
    return static_cast<std::uint8_t>(channels::StandardMessageCodec::instance().encodeMessage(sample).at(0));
}

}  // namespace

QByteArray encodeDetectCall(const QString& modelPath, const QByteArray& rgba, int width, int height)
{
    if (width <= 0 || height <= 0) throw std::invalid_argument("the detector input size must be positive");
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (static_cast<std::size_t>(rgba.size()) / 4 < pixels) throw std::invalid_argument("fewer RGBA bytes than pixels");
    const std::size_t values = 3 * pixels;

    static const std::uint8_t mapType = detectCallTypeByte(channels::EncodableValue(channels::EncodableMap{}));
    static const std::uint8_t floatListType = detectCallTypeByte(channels::EncodableValue(std::vector<float>{}));
    const auto& codec = channels::StandardMessageCodec::instance();

    QByteArray out;
    // Room for the tensor and the few small values round it: no reallocation on the way.
    out.reserve(static_cast<qsizetype>(values * sizeof(float)) + 256 + modelPath.size() * 3);
    channels::ByteWriter writer(out);
    codec.writeValue(writer, channels::EncodableValue(QStringLiteral("detect")));
    // The entries in the order of the codec's map, by key: height, input, modelPath, width.
    writer.writeByte(mapType);
    writer.writeSize(4);
    codec.writeValue(writer, channels::EncodableValue("height"));
    codec.writeValue(writer, channels::EncodableValue(height));
    codec.writeValue(writer, channels::EncodableValue("input"));
    writer.writeByte(floatListType);
    writer.writeSize(values);
    writer.writeAlignment(sizeof(float));
    const qsizetype tensorStart = out.size();
    out.resize(tensorStart + static_cast<qsizetype>(values * sizeof(float)));
    rgbaToBgrPlanarInto(rgba, width, height, out.data() + tensorStart);
    codec.writeValue(writer, channels::EncodableValue("modelPath"));
    codec.writeValue(writer, channels::EncodableValue(modelPath));
    codec.writeValue(writer, channels::EncodableValue("width"));
    codec.writeValue(writer, channels::EncodableValue(width));
    return out;
}

}  // namespace vrex
