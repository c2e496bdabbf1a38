#include "platform/firestore/wire/WireReader.h"

#include <QCborStreamReader>
#include <QHash>
#include <QStringDecoder>

#include <limits>

namespace vrex::firestore::wire {

namespace {

[[noreturn]] void readerFail(const QString& why)
{
    throw DecodeError(QStringLiteral("malformed frame: ") + why);
}

class WireValueReader {
public:
    WireValueReader(const QByteArray& frame, const FrameLimits& limits)
        : reader_(frame), total_(frame.size()), limits_(limits)
    {
    }

    ValueMap whole()
    {
        if (reader_.type() != QCborStreamReader::Map) readerFail(QStringLiteral("a message is a map"));
        Value top = item(0);
        checkReader();
        if (reader_.currentOffset() != total_) readerFail(QStringLiteral("bytes after the message"));
        return std::move(*top.getIf<ValueMap>());
    }

private:
    qsizetype remaining() const { return total_ - static_cast<qsizetype>(reader_.currentOffset()); }

    void checkReader()
    {
        if (reader_.lastError() != QCborError::NoError) readerFail(reader_.lastError().toString());
    }

    void checkLength(bool map)
    {
        // Every element takes at least one byte (a map entry two): a forged length never
        // makes it reserve more than the frame holds.
        if (reader_.isLengthKnown() && reader_.length() > static_cast<quint64>(remaining()) / (map ? 2 : 1))
            readerFail(QStringLiteral("a length past the frame's end"));
    }

    QString text()
    {
        if (reader_.isLengthKnown() && reader_.length() > static_cast<quint64>(remaining()))
            readerFail(QStringLiteral("a length past the frame's end"));
        if (reader_.isLengthKnown() && reader_.length() <= kShortText) return shortText();
        QString out;
        for (;;) {
            auto chunk = reader_.readString();
            if (chunk.status == QCborStreamReader::EndOfString) break;
            if (chunk.status != QCborStreamReader::Ok) readerFail(QStringLiteral("bad text"));
            if (out.isEmpty()) out = std::move(chunk.data);
            else out += chunk.data;
        }
        return out;
    }

    // Field names and short values repeat through a list of documents: each is decoded (and its
    // UTF-8 checked) once per frame, and shares one QString after that.
    static constexpr quint64 kShortText = 48;
    static constexpr qsizetype kMaxRemembered = 4096;

    QString shortText()
    {
        char utf8[kShortText];
        const auto read = reader_.readStringChunk(utf8, qsizetype(kShortText));
        if (read.status != QCborStreamReader::Ok) readerFail(QStringLiteral("bad text"));
        const qsizetype size = read.data;
        if (reader_.readStringChunk(utf8, 0).status != QCborStreamReader::EndOfString) readerFail(QStringLiteral("bad text"));
        const auto known = remembered_.constFind(QByteArray::fromRawData(utf8, size));
        if (known != remembered_.constEnd()) return *known;
        // A leading byte-order mark is text like any other: kept, as the tree decoder keeps it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString out = decoder.decode(QByteArrayView(utf8, size));
        if (decoder.hasError()) readerFail(QStringLiteral("bad text"));
        if (remembered_.size() < kMaxRemembered) remembered_.insert(QByteArray(utf8, size), out);
        return out;
    }

    QByteArray bytes()
    {
        if (reader_.isLengthKnown() && reader_.length() > static_cast<quint64>(remaining()))
            readerFail(QStringLiteral("a length past the frame's end"));
        QByteArray out;
        for (;;) {
            auto chunk = reader_.readByteArray();
            if (chunk.status == QCborStreamReader::EndOfString) break;
            if (chunk.status != QCborStreamReader::Ok) readerFail(QStringLiteral("bad bytes"));
            if (out.isEmpty()) out = std::move(chunk.data);
            else out += chunk.data;
        }
        return out;
    }

    Value item(int depth)
    {
        checkReader();
        switch (reader_.type()) {
        case QCborStreamReader::UnsignedInteger: {
            const quint64 n = reader_.toUnsignedInteger();
            if (n > static_cast<quint64>(std::numeric_limits<std::int64_t>::max())) readerFail(QStringLiteral("integer out of range"));
            reader_.next();
            checkReader();
            return std::int64_t(n);
        }
        case QCborStreamReader::NegativeInteger: {
            // Qt hands over the magnitude (0 standing for 2^64).
            const auto magnitude = static_cast<quint64>(reader_.toNegativeInteger());
            if (magnitude == 0 || magnitude > (quint64(1) << 63)) readerFail(QStringLiteral("integer out of range"));
            reader_.next();
            checkReader();
            return magnitude == (quint64(1) << 63) ? std::numeric_limits<std::int64_t>::min()
                                                    : -static_cast<std::int64_t>(magnitude);
        }
        case QCborStreamReader::String:
            return text();
        case QCborStreamReader::ByteArray:
            return Value::bytes(bytes());
        case QCborStreamReader::Array: {
            if (depth + 1 > limits_.maxDepth) readerFail(QStringLiteral("nested too deeply"));
            checkLength(false);
            ValueList list;
            if (reader_.isLengthKnown()) list.reserve(static_cast<std::size_t>(reader_.length()));
            if (!reader_.enterContainer()) readerFail(QStringLiteral("bad container"));
            while (reader_.hasNext()) {
                list.push_back(item(depth + 1));
                checkReader();
            }
            checkReader();
            if (!reader_.leaveContainer()) readerFail(QStringLiteral("bad container end"));
            checkReader();
            return list;
        }
        case QCborStreamReader::Map: {
            if (depth + 1 > limits_.maxDepth) readerFail(QStringLiteral("nested too deeply"));
            checkLength(true);
            ValueMap map;
            if (!reader_.enterContainer()) readerFail(QStringLiteral("bad container"));
            qsizetype entries = 0;
            while (reader_.hasNext()) {
                checkReader();
                if (reader_.type() != QCborStreamReader::String) readerFail(QStringLiteral("a field name is not a text"));
                QString name = text();
                checkReader();
                if (!reader_.hasNext()) readerFail(QStringLiteral("a key without a value"));
                if (++entries > limits_.maxMapFields) readerFail(QStringLiteral("a map of too many fields"));
                if (map.find(name)) readerFail(QStringLiteral("a field twice in one map"));
                map.insert(name, item(depth + 1));
                checkReader();
            }
            mapWork_ += double(entries) * double(entries);
            if (mapWork_ > limits_.maxMapWork) readerFail(QStringLiteral("maps too large together"));
            checkReader();
            if (!reader_.leaveContainer()) readerFail(QStringLiteral("bad container end"));
            checkReader();
            return map;
        }
        case QCborStreamReader::Tag: {
            if (depth + 1 > limits_.maxDepth) readerFail(QStringLiteral("nested too deeply"));
            const quint64 tag = static_cast<quint64>(reader_.toTag());
            reader_.next();
            if (!reader_.hasNext() && reader_.type() == QCborStreamReader::Invalid) readerFail(QStringLiteral("a tag without content"));
            return tagged(tag, item(depth + 1));
        }
        case QCborStreamReader::SimpleType: {
            Value out;
            if (reader_.isFalse()) out = false;
            else if (reader_.isTrue()) out = true;
            else if (!reader_.isNull()) readerFail(QStringLiteral("unknown simple value"));
            reader_.next();
            checkReader();
            return out;
        }
        case QCborStreamReader::Float16: {
            const double d = double(float(reader_.toFloat16()));
            reader_.next();
            checkReader();
            return d;
        }
        case QCborStreamReader::Float: {
            const double d = double(reader_.toFloat());
            reader_.next();
            checkReader();
            return d;
        }
        case QCborStreamReader::Double: {
            const double d = reader_.toDouble();
            reader_.next();
            checkReader();
            return d;
        }
        case QCborStreamReader::Invalid:
        default:
            readerFail(reader_.lastError() != QCborError::NoError ? reader_.lastError().toString()
                                                                  : QStringLiteral("unexpected item"));
        }
    }

    // A tag's content read as decodeValue reads it.
    static Value tagged(quint64 tag, Value content)
    {
        if (tag == kReferenceTag) {
            auto* path = content.getIf<QString>();
            if (!path) readerFail(QStringLiteral("a reference is not a text"));
            return DocumentPathValue{std::move(*path)};
        }
        auto* parts = content.getIf<ValueList>();
        if (tag == kTimestampTag) {
            if (!parts || parts->size() != 2) readerFail(QStringLiteral("a timestamp is [seconds, nanoseconds]"));
            const auto* seconds = (*parts)[0].getIf<std::int64_t>();
            const auto* nanos = (*parts)[1].getIf<std::int64_t>();
            if (!seconds || !nanos || *nanos < 0 || *nanos > 999'999'999) readerFail(QStringLiteral("a bad timestamp"));
            return Timestamp{*seconds, static_cast<std::int32_t>(*nanos)};
        }
        if (tag == kGeoPointTag) {
            if (!parts || parts->size() != 2) readerFail(QStringLiteral("a geo point is [latitude, longitude]"));
            const auto* latitude = (*parts)[0].getIf<double>();
            const auto* longitude = (*parts)[1].getIf<double>();
            if (!latitude || !longitude) readerFail(QStringLiteral("a geo point of numbers not doubles"));
            return GeoPoint{*latitude, *longitude};
        }
        if (tag == kFieldValueTag) {
            // Transforms travel in requests only: the tree decoder's reading of them is the one.
            QCborArray array;
            if (parts)
                for (const Value& part : *parts) array.append(encodeValue(part));
            return decodeValue(QCborValue(QCborTag(kFieldValueTag), parts ? QCborValue(array) : encodeValue(content)));
        }
        readerFail(QStringLiteral("an unknown tag"));
    }

    QCborStreamReader reader_;
    qsizetype total_;
    FrameLimits limits_;
    double mapWork_ = 0;
    QHash<QByteArray, QString> remembered_;
};

[[noreturn]] void readerMessageFail(const QString& why)
{
    throw DecodeError(QStringLiteral("malformed message: ") + why);
}

const QString kReaderPath = QStringLiteral("path");
const QString kReaderVersion = QStringLiteral("version");
const QString kReaderKept = QStringLiteral("kept");
const QString kReaderData = QStringLiteral("data");
const QString kReaderPending = QStringLiteral("pending");
const QString kReaderServerTimes = QStringLiteral("serverTimes");
const QString kReaderListen = QStringLiteral("listen");
const QString kReaderWhole = QStringLiteral("whole");
const QString kReaderFromCache = QStringLiteral("fromCache");
const QString kReaderDocuments = QStringLiteral("docs");
const QString kReaderChanges = QStringLiteral("changes");
const QString kReaderPendingAt = QStringLiteral("pendingAt");

ValueMap& readerMapOf(Value& value, const char* what)
{
    auto* map = value.getIf<ValueMap>();
    if (!map) readerMessageFail(QLatin1String(what) + QStringLiteral(" is not a map"));
    return *map;
}

ValueList& readerListOf(Value& value, const char* what)
{
    auto* list = value.getIf<ValueList>();
    if (!list) readerMessageFail(QLatin1String(what) + QStringLiteral(" is not a list"));
    return *list;
}

std::int64_t readerInteger(const Value& value, const char* what)
{
    const auto* n = value.getIf<std::int64_t>();
    if (!n) readerMessageFail(QLatin1String(what) + QStringLiteral(" is not an integer"));
    return *n;
}

bool readerOptionalBool(const ValueMap& map, const QString& key)
{
    const Value* v = map.find(key);
    if (!v) return false;
    const auto* b = v->getIf<bool>();
    if (!b) readerMessageFail(key + QStringLiteral(" is not a boolean"));
    return *b;
}

int readerIndex(const Value& value, const char* what)
{
    const std::int64_t n = readerInteger(value, what);
    if (n < -1 || n > std::numeric_limits<int>::max()) readerMessageFail(QLatin1String(what) + QStringLiteral(" out of range"));
    return static_cast<int>(n);
}

FieldPath readerFieldPath(Value& value)
{
    ValueList& parts = readerListOf(value, "a field path");
    if (parts.empty()) readerMessageFail(QStringLiteral("an empty field path"));
    QStringList segments;
    segments.reserve(static_cast<qsizetype>(parts.size()));
    for (Value& part : parts) {
        auto* segment = part.getIf<QString>();
        if (!segment || segment->isEmpty()) readerMessageFail(QStringLiteral("a field path's segment is not a name"));
        segments << std::move(*segment);
    }
    return FieldPath::of(std::move(segments));
}

}  // namespace

ValueMap decodeFrameValues(const QByteArray& frame, const FrameLimits& limits)
{
    if (frame.isEmpty()) readerFail(QStringLiteral("empty"));
    if (frame.size() > limits.maxBytes) readerFail(QStringLiteral("too large"));
    return WireValueReader(frame, limits).whole();
}

WireDocument documentFromValue(Value&& value)
{
    ValueMap& m = readerMapOf(value, "a document");
    WireDocument document;
    for (auto& [name, field] : m) {
        if (name == kReaderPath) {
            auto* path = field.getIf<QString>();
            if (!path) readerMessageFail(QStringLiteral("a document's path is not a text"));
            document.path = std::move(*path);
        } else if (name == kReaderVersion) {
            document.version = readerInteger(field, "a version");
        } else if (name == kReaderData) {
            document.data = std::make_shared<const ValueMap>(std::move(readerMapOf(field, "a document's data")));
        } else if (name == kReaderServerTimes) {
            for (Value& item : readerListOf(field, "server times")) {
                ValueList& part = readerListOf(item, "a server time");
                if (part.size() != 2) readerMessageFail(QStringLiteral("a server time is [field, previous]"));
                FieldPath path = readerFieldPath(part[0]);
                document.pendingServerTimestamps.push_back(PendingServerTimestamp{std::move(path), std::move(part[1])});
            }
        }
    }
    if (!m.find(kReaderPath)) readerMessageFail(QStringLiteral("a document without its path"));
    document.kept = readerOptionalBool(m, kReaderKept);
    document.hasPendingWrites = readerOptionalBool(m, kReaderPending);
    if (document.kept && document.data) readerMessageFail(QStringLiteral("a kept document with data"));
    return document;
}

WireSnapshot snapshotFromValue(Value&& value)
{
    ValueMap& m = readerMapOf(value, "a snapshot");
    WireSnapshot s;
    s.listenId = readerInteger(m.value(kReaderListen), "a listen id");
    s.version = readerInteger(m.value(kReaderVersion), "a version");
    s.whole = readerOptionalBool(m, kReaderWhole);
    s.fromCache = readerOptionalBool(m, kReaderFromCache);
    s.hasPendingWrites = readerOptionalBool(m, kReaderPending);
    Value* documents = m.find(kReaderDocuments);
    Value* changes = m.find(kReaderChanges);
    if (!documents || !changes) readerMessageFail(QStringLiteral("a snapshot without its documents and changes"));
    ValueList& documentList = readerListOf(*documents, "documents");
    s.documents.reserve(documentList.size());
    for (Value& d : documentList) s.documents.push_back(documentFromValue(std::move(d)));
    ValueList& changeList = readerListOf(*changes, "changes");
    s.changes.reserve(changeList.size());
    for (Value& item : changeList) {
        ValueList& part = readerListOf(item, "a change");
        if (part.size() != 4) readerMessageFail(QStringLiteral("a change is [type, document, old, new]"));
        const std::int64_t type = readerInteger(part[0], "a change's type");
        if (type < 0 || type > static_cast<int>(DocumentChange::Type::Removed)) readerMessageFail(QStringLiteral("an unknown change"));
        WireDocument document = documentFromValue(std::move(part[1]));
        s.changes.push_back(WireChange{static_cast<DocumentChange::Type>(type), std::move(document),
                                       readerIndex(part[2], "an old index"), readerIndex(part[3], "a new index")});
    }
    if (Value* pending = m.find(kReaderPendingAt)) {
        for (const Value& p : readerListOf(*pending, "pending positions")) {
            const int position = readerIndex(p, "a position");
            if (position < 0) readerMessageFail(QStringLiteral("a negative position"));
            s.pendingPositions.push_back(position);
        }
    }
    return s;
}

FirestoreException errorFromValue(const Value& value)
{
    const auto* m = value.getIf<ValueMap>();
    if (!m) readerMessageFail(QStringLiteral("an error is a map"));
    const auto* code = m->value(QStringLiteral("code")).getIf<QString>();
    if (!code) readerMessageFail(QStringLiteral("an error code is not a text"));
    const auto* message = m->value(QStringLiteral("message")).getIf<QString>();
    return FirestoreException(errorCodeFromName(*code), message ? *message : QString());
}

}  // namespace vrex::firestore::wire
