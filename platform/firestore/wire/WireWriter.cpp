#include "platform/firestore/wire/WireWriter.h"

#include "platform/firestore/wire/WireMessages.h"

#include <cmath>
#include <limits>

namespace vrex::firestore::wire {

namespace {

// The field names of documents and snapshots, as WireCodec writes them.
const QString kWriterPath = QStringLiteral("path");
const QString kWriterVersion = QStringLiteral("version");
const QString kWriterKept = QStringLiteral("kept");
const QString kWriterData = QStringLiteral("data");
const QString kWriterPending = QStringLiteral("pending");
const QString kWriterServerTimes = QStringLiteral("serverTimes");
const QString kWriterListen = QStringLiteral("listen");
const QString kWriterWhole = QStringLiteral("whole");
const QString kWriterFromCache = QStringLiteral("fromCache");
const QString kWriterDocuments = QStringLiteral("docs");
const QString kWriterChanges = QStringLiteral("changes");
const QString kWriterPendingAt = QStringLiteral("pendingAt");

void writerTimestamp(QCborStreamWriter& w, const Timestamp& t)
{
    w.append(QCborTag(kTimestampTag));
    w.startArray(2);
    w.append(qint64(t.seconds));
    w.append(qint64(t.nanoseconds));
    w.endArray();
}

}  // namespace

namespace {

QByteArray writerReserved(qsizetype reserve)
{
    QByteArray bytes;
    if (reserve > 0) bytes.reserve(reserve);
    return bytes;
}

// A guess of a document's bytes on the wire, to reserve a message's buffer once.
constexpr qsizetype kWriterDocumentGuess = 256;

}  // namespace

// The bytes are reserved before the writer's buffer opens over them.
WireWriter::WireWriter(qsizetype reserve) : bytes_(writerReserved(reserve)), writer_(&bytes_)
{
}

QByteArray WireWriter::take()
{
    return std::move(bytes_);
}

void WireWriter::value(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        writer_.append(nullptr);
        return;
    case Value::Type::Boolean:
        writer_.append(*value.getIf<bool>());
        return;
    case Value::Type::Integer:
        writer_.append(qint64(*value.getIf<std::int64_t>()));
        return;
    case Value::Type::Double: {
        // Every NaN travels as the one quiet NaN, as a QCborValue holds it.
        const double d = *value.getIf<double>();
        writer_.append(std::isnan(d) ? std::numeric_limits<double>::quiet_NaN() : d);
        return;
    }
    case Value::Type::String:
        writer_.append(*value.getIf<QString>());
        return;
    case Value::Type::Bytes:
        writer_.append(*value.getIf<QByteArray>());
        return;
    case Value::Type::Timestamp:
        writerTimestamp(writer_, *value.getIf<Timestamp>());
        return;
    case Value::Type::GeoPoint: {
        const GeoPoint& g = *value.getIf<GeoPoint>();
        writer_.append(QCborTag(kGeoPointTag));
        writer_.startArray(2);
        writer_.append(g.latitude);
        writer_.append(g.longitude);
        writer_.endArray();
        return;
    }
    case Value::Type::Reference:
        writer_.append(QCborTag(kReferenceTag));
        writer_.append(value.getIf<DocumentPathValue>()->path);
        return;
    case Value::Type::DateTime:
        writerTimestamp(writer_, Timestamp::fromDateTime(*value.getIf<QDateTime>()));
        return;
    case Value::Type::List: {
        const ValueList& list = *value.getIf<ValueList>();
        writer_.startArray(static_cast<quint64>(list.size()));
        for (const Value& element : list) this->value(element);
        writer_.endArray();
        return;
    }
    case Value::Type::Map:
        map(*value.getIf<ValueMap>());
        return;
    case Value::Type::FieldValue:
        // Only requests carry transforms: the tree form is simple and cold.
        tree(encodeValue(value));
        return;
    }
    writer_.append(nullptr);
}

void WireWriter::map(const ValueMap& map)
{
    writer_.startMap(static_cast<quint64>(map.size()));
    for (const auto& [name, element] : map) {
        writer_.append(name);
        value(element);
    }
    writer_.endMap();
}

void WireWriter::fieldPath(const FieldPath& path)
{
    const QStringList& segments = path.segments();
    writer_.startArray(static_cast<quint64>(segments.size()));
    for (const QString& segment : segments) writer_.append(segment);
    writer_.endArray();
}

void WireWriter::document(const WireDocument& document)
{
    const bool withData = !document.kept && document.data;
    const quint64 fields = 1 + (document.version != 0) + document.kept + withData + document.hasPendingWrites
                           + !document.pendingServerTimestamps.empty();
    writer_.startMap(fields);
    key(kWriterPath);
    writer_.append(document.path);
    if (document.version != 0) {
        key(kWriterVersion);
        writer_.append(qint64(document.version));
    }
    if (document.kept) {
        key(kWriterKept);
        writer_.append(true);
    } else if (withData) {
        key(kWriterData);
        map(*document.data);
    }
    if (document.hasPendingWrites) {
        key(kWriterPending);
        writer_.append(true);
    }
    if (!document.pendingServerTimestamps.empty()) {
        key(kWriterServerTimes);
        writer_.startArray(static_cast<quint64>(document.pendingServerTimestamps.size()));
        for (const auto& t : document.pendingServerTimestamps) {
            writer_.startArray(2);
            fieldPath(t.field);
            value(t.previous);
            writer_.endArray();
        }
        writer_.endArray();
    }
    writer_.endMap();
}

void WireWriter::snapshot(const WireSnapshot& snapshot)
{
    const bool withPending = !snapshot.pendingPositions.empty();
    const quint64 fields = 4 + snapshot.whole + snapshot.fromCache + snapshot.hasPendingWrites + withPending;
    writer_.startMap(fields);
    key(kWriterListen);
    writer_.append(qint64(snapshot.listenId));
    key(kWriterVersion);
    writer_.append(qint64(snapshot.version));
    if (snapshot.whole) {
        key(kWriterWhole);
        writer_.append(true);
    }
    if (snapshot.fromCache) {
        key(kWriterFromCache);
        writer_.append(true);
    }
    if (snapshot.hasPendingWrites) {
        key(kWriterPending);
        writer_.append(true);
    }
    key(kWriterDocuments);
    writer_.startArray(static_cast<quint64>(snapshot.documents.size()));
    for (const auto& d : snapshot.documents) document(d);
    writer_.endArray();
    key(kWriterChanges);
    writer_.startArray(static_cast<quint64>(snapshot.changes.size()));
    for (const auto& c : snapshot.changes) {
        writer_.startArray(4);
        writer_.append(qint64(static_cast<int>(c.type)));
        document(c.document);
        writer_.append(qint64(c.oldIndex));
        writer_.append(qint64(c.newIndex));
        writer_.endArray();
    }
    writer_.endArray();
    if (withPending) {
        key(kWriterPendingAt);
        writer_.startArray(static_cast<quint64>(snapshot.pendingPositions.size()));
        for (int position : snapshot.pendingPositions) writer_.append(qint64(position));
        writer_.endArray();
    }
    writer_.endMap();
}

QByteArray encodeSnapshotFrame(const WireSnapshot& snapshot)
{
    WireWriter w(64 + static_cast<qsizetype>(snapshot.documents.size() + snapshot.changes.size()) * kWriterDocumentGuess);
    w.cbor().startMap(1);
    w.key(key::snapshot);
    w.snapshot(snapshot);
    w.cbor().endMap();
    return w.take();
}

QByteArray encodeDocumentReplyFrame(std::int64_t requestId, const WireDocument& document)
{
    WireWriter w(64 + kWriterDocumentGuess);
    w.cbor().startMap(2);
    w.key(key::re);
    w.cbor().append(qint64(requestId));
    w.key(key::ok);
    w.document(document);
    w.cbor().endMap();
    return w.take();
}

QByteArray encodeDocumentsReplyFrame(std::int64_t requestId, const std::vector<WireDocument>& documents)
{
    WireWriter w(64 + static_cast<qsizetype>(documents.size()) * kWriterDocumentGuess);
    w.cbor().startMap(2);
    w.key(key::re);
    w.cbor().append(qint64(requestId));
    w.key(key::ok);
    w.cbor().startArray(static_cast<quint64>(documents.size()));
    for (const auto& d : documents) w.document(d);
    w.cbor().endArray();
    w.cbor().endMap();
    return w.take();
}

}  // namespace vrex::firestore::wire
