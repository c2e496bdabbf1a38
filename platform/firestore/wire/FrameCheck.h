#pragma once

#include <QByteArray>
#include <QCborMap>

#include <stdexcept>

namespace vrex::firestore::wire {

// Any input the codec cannot read as a valid message. The one failure of decoding: whatever the
// bytes, decoding throws this and nothing else.
class DecodeError : public std::runtime_error {
public:
    explicit DecodeError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

struct FrameLimits {
    qsizetype maxBytes = 16 * 1024 * 1024;
    int maxDepth = 64;  // nested lists, maps and tags
};

// Reads one frame as a CBOR map. The bytes are checked in one pass before anything is built:
// the size, the nesting depth, every declared length against the bytes that remain (so a
// forged length never makes it allocate more than the frame holds), integers within 64 bits
// signed, only null/true/false among simple values, valid UTF-8, no bytes after the map.
QCborMap decodeFrame(const QByteArray& frame, const FrameLimits& limits = {});

QByteArray encodeFrame(const QCborMap& message);

}  // namespace vrex::firestore::wire
