#pragma once

#include "platform/firestore/wire/WireCodec.h"

#include <QByteArray>

// The server's messages read in one pass: the frame's checks (those of decodeFrame, every one)
// made while the database's values are built straight from the bytes, with no QCborValue tree and
// no stream reader in between.
namespace vrex::firestore::wire {

// The frame as a map of values. Throws DecodeError for every frame decodeFrame refuses, and for
// anything decodeValue refuses at any depth (unknown tags, a field twice in a map, keys that are
// not texts).
ValueMap decodeFrameValues(const QByteArray& frame, const FrameLimits& limits = {});

// The parts of a message read that way, as decodeDocument, decodeSnapshot and decodeError read
// them; the data maps are moved, not copied.
WireDocument documentFromValue(Value&& value);
WireSnapshot snapshotFromValue(Value&& value);
FirestoreException errorFromValue(const Value& value);

}  // namespace vrex::firestore::wire
