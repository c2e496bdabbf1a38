#pragma once

#include <QByteArray>
#include <QString>

namespace vrex {

// The "detect" call of "com.vrex.sk/holddetect" encoded with the standard method codec: method
// "detect" and the map {modelPath, input, width, height}, `input` being the planar blue-green-red
// tensor of the RGBA pixels as 32-bit floats. The tensor is written straight into the message, so
// the 10 MB of a full-size input are made once, not once as a list and again as its encoding.
// Bytes equal to StandardMethodCodec::encodeMethodCall of the same call. Throws
// std::invalid_argument for a size that is not positive or bytes that do not cover the pixels.
QByteArray encodeDetectCall(const QString& modelPath, const QByteArray& rgba, int width, int height);

}  // namespace vrex
