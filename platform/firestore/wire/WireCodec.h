#pragma once

#include "platform/firestore/FieldPath.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/Value.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/wire/FrameCheck.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The exact CBOR form of the database's values and requests. Every decoder throws DecodeError
// for anything it cannot read; none trusts a count, a type or a range it was sent.
namespace vrex::firestore::wire {

// CBOR tags of the types CBOR has no native form for.
inline constexpr quint64 kTimestampTag = 39001;  // [seconds, nanoseconds]
inline constexpr quint64 kGeoPointTag = 39002;   // [latitude, longitude]
inline constexpr quint64 kReferenceTag = 39003;  // the document path
inline constexpr quint64 kFieldValueTag = 39004; // [kind, operand?]

// Integers as CBOR integers, doubles always as 64-bit floats (so 1 and 1.0, 0.0 and -0.0 and
// every NaN stay what they were), texts, bytes, lists, maps in their field order; a date-time
// travels as the timestamp the database would store.
QCborValue encodeValue(const Value& value);
Value decodeValue(const QCborValue& cbor);
QCborValue encodeMap(const ValueMap& map);
ValueMap decodeMap(const QCborValue& cbor);

QCborValue encodeFieldPath(const FieldPath& path);
FieldPath decodeFieldPath(const QCborValue& cbor);

QCborValue encodeQuery(const QueryDefinition& query);
QueryDefinition decodeQuery(const QCborValue& cbor);

QCborValue encodeWrites(const std::vector<Write>& writes);
std::vector<Write> decodeWrites(const QCborValue& cbor);

QCborValue encodeError(ErrorCode code, const QString& message);
FirestoreException decodeError(const QCborValue& cbor);

// A document as a snapshot message carries it.
struct WireDocument {
    QString path;
    // The commit that last wrote it as the server saw it (0: unknown or missing).
    std::int64_t version = 0;
    // The fields; null when the document does not exist, or when `kept`.
    std::shared_ptr<const ValueMap> data;
    // Sent without its data on a resumed listen: the client's copy at `version` is current.
    bool kept = false;
    bool hasPendingWrites = false;
    std::vector<PendingServerTimestamp> pendingServerTimestamps;
};
QCborValue encodeDocument(const WireDocument& document);
WireDocument decodeDocument(const QCborValue& cbor);

// One change of a query snapshot, in the order a client applies them.
struct WireChange {
    DocumentChange::Type type = DocumentChange::Type::Added;
    WireDocument document;
    int oldIndex = -1;
    int newIndex = -1;
};

// A listener's snapshot. A query's first snapshot holds the whole result (`whole`, `documents`);
// later ones only the changes. A document listener's carries the one document.
struct WireSnapshot {
    std::int64_t listenId = 0;
    std::int64_t version = 0;  // the backend's version it reflects, for a resumed listen
    bool whole = false;
    bool fromCache = false;
    bool hasPendingWrites = false;
    std::vector<WireDocument> documents;  // whole query result, or the one document
    std::vector<WireChange> changes;
    // Positions (in the new result) of the documents with pending writes.
    std::vector<int> pendingPositions;
};
QCborValue encodeSnapshot(const WireSnapshot& snapshot);
WireSnapshot decodeSnapshot(const QCborValue& cbor);

// Field readers of a decoded message: the type asked for, or DecodeError.
QString requireText(const QCborMap& map, const QString& key);
std::int64_t requireInteger(const QCborMap& map, const QString& key);
std::optional<std::int64_t> optionalInteger(const QCborMap& map, const QString& key);
bool optionalBool(const QCborMap& map, const QString& key, bool otherwise = false);

}  // namespace vrex::firestore::wire
