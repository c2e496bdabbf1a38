#pragma once

#include "platform/firestore/wire/WireCodec.h"

#include <QByteArray>
#include <QCborStreamWriter>

#include <cstdint>
#include <vector>

// The channel's hot messages written straight to bytes, with no QCborValue tree in between. The
// bytes are exactly those of the tree encoders in WireCodec (same items, same order, same forms),
// so either side may use either.
namespace vrex::firestore::wire {

class WireWriter {
public:
    // `reserve`: the bytes expected, so a large message grows its buffer seldom.
    explicit WireWriter(qsizetype reserve = 0);
    WireWriter(const WireWriter&) = delete;
    WireWriter& operator=(const WireWriter&) = delete;

    QCborStreamWriter& cbor() { return writer_; }
    // A field name or a message key.
    void key(const QString& name) { writer_.append(name); }

    void value(const Value& value);
    void map(const ValueMap& map);
    void fieldPath(const FieldPath& path);
    void document(const WireDocument& document);
    void snapshot(const WireSnapshot& snapshot);
    // Any value the tree encoders built (the cold answers).
    void tree(const QCborValue& value) { value.toCbor(writer_); }

    QByteArray take();

private:
    QByteArray bytes_;
    QCborStreamWriter writer_;
};

// {"snap": snapshot}
QByteArray encodeSnapshotFrame(const WireSnapshot& snapshot);
// {"re": id, "ok": document}
QByteArray encodeDocumentReplyFrame(std::int64_t requestId, const WireDocument& document);
// {"re": id, "ok": [documents]}
QByteArray encodeDocumentsReplyFrame(std::int64_t requestId, const std::vector<WireDocument>& documents);

}  // namespace vrex::firestore::wire
