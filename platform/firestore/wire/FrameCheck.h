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
    // The fields of one map, and the sum over a frame's maps of their fields squared: a map's
    // fields are found by comparing names one by one (ValueMap), so a frame of huge maps would
    // cost time out of all proportion to its size.
    qsizetype maxMapFields = 5'000;
    double maxMapWork = 5e7;
};

// Reads one frame as a CBOR map. The bytes are checked in one pass before anything is built:
// the size, the nesting depth, every declared length against the bytes that remain (so a
// forged length never makes it allocate more than the frame holds), the size of its maps,
// integers within 64 bits signed, only null/true/false among simple values, valid UTF-8, no bytes
// after the map. Texts arrive as sent, a leading byte-order mark too.
QCborMap decodeFrame(const QByteArray& frame, const FrameLimits& limits = {});

QByteArray encodeFrame(const QCborMap& message);

}  // namespace vrex::firestore::wire
