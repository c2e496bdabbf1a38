/*
 * Turns values, queries, writes, errors, documents and snapshots into trees of Qt CBOR values and
 * back; making bytes of the trees is left to the caller. Everything rests on encodeValue and
 * decodeValue, which recurse through lists, maps and tagged items, and the larger structures are
 * built on them. Encoders mostly leave out optional parts that are empty or false, and the
 * decoders take a missing key as that default. Decoders check type, size and range before using a
 * part, and the first mismatch throws DecodeError, so a caller gets a whole result or none. No
 * state is kept between calls.
 */
#include "platform/firestore/wire/WireCodec.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace vrex::firestore::wire {

namespace {

// Every structural check below ends here. Being noreturn, it lets callers go straight on to use
// what they checked, and lets functions with a result end in it without a return.
[[noreturn]] void wireCodecFail(const QString& why)
{
    throw DecodeError(QStringLiteral("malformed message: ") + why);
}

// Gives a reference into the caller's holder, not into cbor. That is what allows a range-for over
// wireArrayOf(map.value(key), ...): the temporary value dies before the first pass, while the
// holder lives on. The holder must outlive the loop and must not be refilled inside it, so nested
// lists need one of their own.
const QCborArray& wireArrayOf(const QCborValue& cbor, const QString& what, QCborArray& holder)
{
    if (!cbor.isArray()) wireCodecFail(what + QStringLiteral(" is not a list"));
    holder = cbor.toArray();
    return holder;
}

// A missing map key reads as an undefined value, which fails this test too; callers use that to
// make a key required without a separate lookup.
std::int64_t wireIntegerOf(const QCborValue& cbor, const QString& what)
{
    if (!cbor.isInteger()) wireCodecFail(what + QStringLiteral(" is not an integer"));
    return cbor.toInteger();
}

// An integer is refused, not converted: 1 fails where 1.0 passes. A writer must therefore send
// whole-number coordinates as doubles.
double wireDoubleOf(const QCborValue& cbor, const QString& what)
{
    if (!cbor.isDouble()) wireCodecFail(what + QStringLiteral(" is not a double"));
    return cbor.toDouble();
}

QString wireTextOf(const QCborValue& cbor, const QString& what)
{
    if (!cbor.isString()) wireCodecFail(what + QStringLiteral(" is not a text"));
    return cbor.toString();
}

// Takes -1 as well as real positions, so a change can carry it for an index; callers that need a
// real position must refuse -1 themselves.
int wireIndexOf(const QCborValue& cbor, const QString& what)
{
    const std::int64_t n = wireIntegerOf(cbor, what);
    // Checked while still 64 bits wide: 4294967296 would otherwise narrow to 0 and pass for the
    // first position.
    if (n < -1 || n > std::numeric_limits<int>::max()) wireCodecFail(what + QStringLiteral(" out of range"));
    return static_cast<int>(n);
}

// The form is a tagged [seconds, nanoseconds]; two integers keep the full precision that a single
// double would lose.
QCborValue wireTimestamp(const Timestamp& t)
{
    return QCborValue(QCborTag(kTimestampTag), QCborArray{QCborValue(qint64(t.seconds)), QCborValue(qint64(t.nanoseconds))});
}

// Lists go out as plain untagged arrays, so a bare array in a value's place means a list; special
// values are told apart by their tag.
QCborArray wireValueList(const ValueList& list)
{
    QCborArray array;
    for (const Value& element : list) array.append(encodeValue(element));
    return array;
}

ValueList wireDecodeList(const QCborValue& cbor)
{
    QCborArray holder;
    const QCborArray& array = wireArrayOf(cbor, QStringLiteral("a list"), holder);
    ValueList list;
    // The size is that of an array already parsed, not a length merely announced by the sender.
    list.reserve(static_cast<std::size_t>(array.size()));
    for (const QCborValue& element : array) list.push_back(decodeValue(element));
    return list;
}

// The form is a tagged [kind] or [kind, operand]. The kind is the enumerator's number, so
// renumbering FieldValue::Kind changes the format. An increment by 5 becomes [kind, 5], two
// elements, which is the size wireDecodeTagged expects for it.
QCborValue wireFieldValue(const FieldValue& v)
{
    QCborArray array{QCborValue(qint64(static_cast<int>(v.kind())))};
    switch (v.kind()) {
    case FieldValue::Kind::ServerTimestamp:
    case FieldValue::Kind::Delete:
        break;
    case FieldValue::Kind::Increment:
        array.append(encodeValue(v.operand()));
        break;
    case FieldValue::Kind::ArrayUnion:
    case FieldValue::Kind::ArrayRemove:
        array.append(wireValueList(v.elements()));
        break;
    }
    return QCborValue(QCborTag(kFieldValueTag), array);
}

// Reverses wireTimestamp, wireFieldValue and the geo point and reference cases of encodeValue. A
// tag outside these four is an error and is not skipped, since its content alone would be taken
// for a different value.
Value wireDecodeTagged(const QCborValue& cbor)
{
    const quint64 tag = static_cast<quint64>(cbor.tag());
    const QCborValue content = cbor.taggedValue();
    QCborArray holder;
    if (tag == kTimestampTag) {
        const QCborArray& parts = wireArrayOf(content, QStringLiteral("a timestamp"), holder);
        if (parts.size() != 2) wireCodecFail(QStringLiteral("a timestamp has two parts"));
        const std::int64_t nanos = wireIntegerOf(parts.at(1), QStringLiteral("nanoseconds"));
        // Tested before the narrowing to 32 bits. 999999999 is the last value taken; 1000000000
        // would be a whole second and belongs in the seconds.
        if (nanos < 0 || nanos > 999'999'999) wireCodecFail(QStringLiteral("nanoseconds out of range"));
        return Timestamp{wireIntegerOf(parts.at(0), QStringLiteral("seconds")), static_cast<std::int32_t>(nanos)};
    }
    if (tag == kGeoPointTag) {
        const QCborArray& parts = wireArrayOf(content, QStringLiteral("a geo point"), holder);
        if (parts.size() != 2) wireCodecFail(QStringLiteral("a geo point has two parts"));
        return GeoPoint{wireDoubleOf(parts.at(0), QStringLiteral("latitude")),
                        wireDoubleOf(parts.at(1), QStringLiteral("longitude"))};
    }
    if (tag == kReferenceTag) return DocumentPathValue{wireTextOf(content, QStringLiteral("a reference"))};
    if (tag == kFieldValueTag) {
        const QCborArray& parts = wireArrayOf(content, QStringLiteral("a field value"), holder);
        // Only the kind is needed at first; how many elements must follow depends on it, so each
        // case checks the exact size itself.
        if (parts.isEmpty()) wireCodecFail(QStringLiteral("a field value without its kind"));
        const std::int64_t kind = wireIntegerOf(parts.at(0), QStringLiteral("a field value's kind"));
        // Must run before parts.at(1) is read. It demands the exact size, so a server timestamp
        // with a stray operand is refused as well as an increment without one.
        const auto expect = [&](qsizetype n) {
            if (parts.size() != n) wireCodecFail(QStringLiteral("a field value of the wrong size"));
        };
        // The kind stays 64 bits wide here, so an oversized number falls to the default case and
        // cannot wrap round to a known kind.
        switch (kind) {
        case static_cast<int>(FieldValue::Kind::ServerTimestamp):
            expect(1);
            return FieldValue::serverTimestamp();
        case static_cast<int>(FieldValue::Kind::Delete):
            expect(1);
            return FieldValue::deleteField();
        case static_cast<int>(FieldValue::Kind::Increment): {
            expect(2);
            // The operand is decoded as a general value so that its number type survives: 5 gives
            // an integer increment and 5.0 a double one. Whatever else decodes, such as a text, is
            // refused below.
            const Value by = decodeValue(parts.at(1));
            if (const auto* i = by.getIf<std::int64_t>()) return FieldValue::increment(*i);
            if (const auto* d = by.getIf<double>()) return FieldValue::increment(*d);
            wireCodecFail(QStringLiteral("an increment by something not a number"));
        }
        case static_cast<int>(FieldValue::Kind::ArrayUnion):
            expect(2);
            return FieldValue::arrayUnion(wireDecodeList(parts.at(1)));
        case static_cast<int>(FieldValue::Kind::ArrayRemove):
            expect(2);
            return FieldValue::arrayRemove(wireDecodeList(parts.at(1)));
        default:
            wireCodecFail(QStringLiteral("an unknown field value"));
        }
    }
    wireCodecFail(QStringLiteral("an unknown tag"));
}

// A cursor is [values, inclusive], with both parts always present.
QCborArray wireBound(const Bound& bound)
{
    return QCborArray{wireValueList(bound.values), bound.inclusive};
}

Bound wireDecodeBound(const QCborValue& cbor)
{
    QCborArray holder;
    const QCborArray& parts = wireArrayOf(cbor, QStringLiteral("a cursor"), holder);
    // The size is tested first, so the flag is looked at only when there is a second element.
    if (parts.size() != 2 || !parts.at(1).isBool()) wireCodecFail(QStringLiteral("a cursor is [values, inclusive]"));
    return Bound{wireDecodeList(parts.at(0)), parts.at(1).toBool()};
}

// Keys of a query's map. Encoder and decoder share each constant, so changing a text here changes
// both directions at once, but not a peer built with the old text.
const QString kWireCollection = QStringLiteral("collection");
const QString kWireGroup = QStringLiteral("group");
const QString kWireFilters = QStringLiteral("filters");
const QString kWireOrder = QStringLiteral("orderBy");
const QString kWireLimit = QStringLiteral("limit");
const QString kWireLimitToLast = QStringLiteral("limitToLast");
const QString kWireStartAt = QStringLiteral("startAt");
const QString kWireEndAt = QStringLiteral("endAt");

// Keys of a write's map; path and data serve documents too.
const QString kWireKind = QStringLiteral("kind");
const QString kWirePath = QStringLiteral("path");
const QString kWireData = QStringLiteral("data");
const QString kWireMerge = QStringLiteral("merge");
const QString kWireMergeFields = QStringLiteral("mergeFields");
const QString kWireUpdates = QStringLiteral("updates");

}  // namespace

// The switch has no default, so a compiler can warn when a new Value::Type is not handled. Each
// case reads the alternative that type() has just named, which is why the results of getIf are
// dereferenced without a test.
QCborValue encodeValue(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return QCborValue(nullptr);
    case Value::Type::Boolean:
        return QCborValue(*value.getIf<bool>());
    case Value::Type::Integer:
        return QCborValue(qint64(*value.getIf<std::int64_t>()));
    case Value::Type::Double:
        return QCborValue(*value.getIf<double>());
    case Value::Type::String:
        return QCborValue(*value.getIf<QString>());
    case Value::Type::Bytes:
        return QCborValue(*value.getIf<QByteArray>());
    case Value::Type::Timestamp:
        return wireTimestamp(*value.getIf<Timestamp>());
    case Value::Type::GeoPoint: {
        // Both coordinates are written as doubles even when whole, as wireDoubleOf requires.
        const GeoPoint& g = *value.getIf<GeoPoint>();
        return QCborValue(QCborTag(kGeoPointTag), QCborArray{QCborValue(g.latitude), QCborValue(g.longitude)});
    }
    case Value::Type::Reference:
        return QCborValue(QCborTag(kReferenceTag), QCborValue(value.getIf<DocumentPathValue>()->path));
    case Value::Type::DateTime:
        // A date-time has no form of its own: it travels as a timestamp and comes back from
        // decodeValue as a Timestamp, not a QDateTime. Code comparing a value with its round trip
        // must allow for this.
        return wireTimestamp(Timestamp::fromDateTime(*value.getIf<QDateTime>()));
    case Value::Type::List:
        return wireValueList(*value.getIf<ValueList>());
    case Value::Type::Map:
        return encodeMap(*value.getIf<ValueMap>());
    case Value::Type::FieldValue:
        return wireFieldValue(*value.getIf<FieldValue>());
    }
    // Reached only if type() gives something outside the cases above; the value then goes out as
    // null.
    return QCborValue(nullptr);
}

// The CBOR type alone picks the result, so integers and doubles, and texts and byte strings, stay
// distinct. Lists and maps come back here for each element.
Value decodeValue(const QCborValue& cbor)
{
    switch (cbor.type()) {
    case QCborValue::Null:
        return Value();
    case QCborValue::False:
        return false;
    case QCborValue::True:
        return true;
    case QCborValue::Integer:
        return std::int64_t(cbor.toInteger());
    case QCborValue::Double:
        return cbor.toDouble();
    case QCborValue::String:
        return cbor.toString();
    case QCborValue::ByteArray:
        return Value::bytes(cbor.toByteArray());
    case QCborValue::Array:
        return wireDecodeList(cbor);
    case QCborValue::Map:
        return decodeMap(cbor);
    case QCborValue::Tag:
        return wireDecodeTagged(cbor);
    // Undefined lands here, so a missing part is an error and does not turn into null. So do the
    // types Qt makes of standard tags, such as its own date-time or URL.
    default:
        wireCodecFail(QStringLiteral("a value of an unknown type"));
    }
}

// Field names become text keys as they are; a dot in a name has no special meaning here.
QCborValue encodeMap(const ValueMap& map)
{
    QCborMap out;
    for (const auto& [name, value] : map) out.insert(name, encodeValue(value));
    return out;
}

// An undefined value is not a map, so callers may pass the result of a lookup directly and a
// missing key fails here.
ValueMap decodeMap(const QCborValue& cbor)
{
    if (!cbor.isMap()) wireCodecFail(QStringLiteral("not a map"));
    const QCborMap map = cbor.toMap();
    ValueMap out;
    // A CBOR map read from bytes can hold the same key twice. With {"a": 1, "a": 2} the result
    // would depend on which entry won, so the whole map is refused.
    QSet<QString> seen;
    seen.reserve(map.size());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString name = wireTextOf(it.key(), QStringLiteral("a field name"));
        if (seen.contains(name)) wireCodecFail(QStringLiteral("a field twice in one map"));
        seen.insert(name);
        out.insert(name, decodeValue(it.value()));
    }
    return out;
}

// A path is sent as its list of segments, not as one dotted text, so a name holding a dot needs no
// escaping: the segments "a.b" and "c" go as ["a.b", "c"].
QCborValue encodeFieldPath(const FieldPath& path)
{
    return QCborArray::fromStringList(path.segments());
}

// Stricter than the encoder: a path must have at least one segment and no segment may be empty.
FieldPath decodeFieldPath(const QCborValue& cbor)
{
    QCborArray holder;
    const QCborArray& parts = wireArrayOf(cbor, QStringLiteral("a field path"), holder);
    if (parts.isEmpty()) wireCodecFail(QStringLiteral("an empty field path"));
    QStringList segments;
    for (const QCborValue& part : parts) {
        QString segment = wireTextOf(part, QStringLiteral("a field path's segment"));
        if (segment.isEmpty()) wireCodecFail(QStringLiteral("an empty field name"));
        segments << segment;
    }
    return FieldPath::of(segments);
}

// Exactly one of the group and collection keys is written, and it tells the reader which sort of
// query this is. Filters and orderings are lists, so their order is kept.
QCborValue encodeQuery(const QueryDefinition& query)
{
    QCborMap out;
    if (query.isCollectionGroup()) out.insert(kWireGroup, query.collectionGroup);
    else out.insert(kWireCollection, query.collectionPath);
    QCborArray filters;
    for (const Filter& f : query.filters)
        filters.append(QCborArray{encodeFieldPath(f.field), qint64(static_cast<int>(f.op)), encodeValue(f.value)});
    if (!filters.isEmpty()) out.insert(kWireFilters, filters);
    QCborArray order;
    for (const OrderBy& o : query.orderBy) order.append(QCborArray{encodeFieldPath(o.field), o.descending});
    if (!order.isEmpty()) out.insert(kWireOrder, order);
    // Tests whether a limit is set, not its value: a limit of 0 is sent and stays different from
    // no limit.
    if (query.limit) out.insert(kWireLimit, qint64(*query.limit));
    if (query.limitToLast) out.insert(kWireLimitToLast, true);
    if (query.startAt) out.insert(kWireStartAt, wireBound(*query.startAt));
    if (query.endAt) out.insert(kWireEndAt, wireBound(*query.endAt));
    return out;
}

// Filters, orderings, limits and cursors are optional; the group or the collection is not. When
// both keys are present the group is taken and the collection is not read.
QueryDefinition decodeQuery(const QCborValue& cbor)
{
    if (!cbor.isMap()) wireCodecFail(QStringLiteral("a query is a map"));
    const QCborMap map = cbor.toMap();
    QueryDefinition query;
    if (map.contains(kWireGroup)) {
        query.collectionGroup = wireTextOf(map.value(kWireGroup), QStringLiteral("a collection group"));
        if (query.collectionGroup.isEmpty()) wireCodecFail(QStringLiteral("an empty collection group"));
    } else {
        query.collectionPath = wireTextOf(map.value(kWireCollection), QStringLiteral("a collection"));
    }
    // Used for the filters and then for the orderings, which works because the first loop is over
    // before the second refills it. The inner lists have their own holder, as the outer one is
    // being iterated.
    QCborArray holder;
    if (map.contains(kWireFilters)) {
        for (const QCborValue& item : wireArrayOf(map.value(kWireFilters), QStringLiteral("filters"), holder)) {
            QCborArray partsHolder;
            const QCborArray& parts = wireArrayOf(item, QStringLiteral("a filter"), partsHolder);
            if (parts.size() != 3) wireCodecFail(QStringLiteral("a filter is [field, operator, value]"));
            const std::int64_t op = wireIntegerOf(parts.at(1), QStringLiteral("an operator"));
            // The range is tested before the cast to the enum. It relies on NotIn having the
            // highest number: an operator added after it is refused until this bound moves.
            if (op < 0 || op > static_cast<int>(FilterOperator::NotIn)) wireCodecFail(QStringLiteral("an unknown operator"));
            Filter filter{decodeFieldPath(parts.at(0)), static_cast<FilterOperator>(op), decodeValue(parts.at(2))};
            // These operators compare against several values, so the operand's shape is settled
            // here and later code can count on a list.
            const bool listOperand = filter.op == FilterOperator::In || filter.op == FilterOperator::NotIn
                                     || filter.op == FilterOperator::ArrayContainsAny;
            if (listOperand && !filter.value.is<ValueList>()) wireCodecFail(QStringLiteral("this operator takes a list"));
            query.filters.push_back(std::move(filter));
        }
    }
    if (map.contains(kWireOrder)) {
        for (const QCborValue& item : wireArrayOf(map.value(kWireOrder), QStringLiteral("orderings"), holder)) {
            QCborArray partsHolder;
            const QCborArray& parts = wireArrayOf(item, QStringLiteral("an ordering"), partsHolder);
            if (parts.size() != 2 || !parts.at(1).isBool()) wireCodecFail(QStringLiteral("an ordering is [field, descending]"));
            query.orderBy.push_back(OrderBy{decodeFieldPath(parts.at(0)), parts.at(1).toBool()});
        }
    }
    if (map.contains(kWireLimit)) {
        const std::int64_t limit = wireIntegerOf(map.value(kWireLimit), QStringLiteral("a limit"));
        // Zero passes; only a limit below it is refused.
        if (limit < 0) wireCodecFail(QStringLiteral("a negative limit"));
        query.limit = limit;
    }
    if (map.contains(kWireLimitToLast)) {
        if (!map.value(kWireLimitToLast).isBool()) wireCodecFail(QStringLiteral("limitToLast is a boolean"));
        query.limitToLast = map.value(kWireLimitToLast).toBool();
    }
    if (map.contains(kWireStartAt)) query.startAt = wireDecodeBound(map.value(kWireStartAt));
    if (map.contains(kWireEndAt)) query.endAt = wireDecodeBound(map.value(kWireEndAt));
    return query;
}

// Each write carries its kind and path, and a delete carries nothing more. The outer list keeps
// the order of the writes.
QCborValue encodeWrites(const std::vector<Write>& writes)
{
    QCborArray out;
    for (const Write& w : writes) {
        QCborMap m;
        m.insert(kWireKind, qint64(static_cast<int>(w.kind)));
        m.insert(kWirePath, w.path);
        if (w.kind == Write::Kind::Set) {
            m.insert(kWireData, encodeMap(w.data));
            if (w.options.isMerge()) m.insert(kWireMerge, true);
            // A list of merge fields that is present but empty is still written, so it does not
            // turn into a plain set on the other side.
            if (const auto& fields = w.options.fields()) {
                QCborArray list;
                for (const FieldPath& f : *fields) list.append(encodeFieldPath(f));
                m.insert(kWireMergeFields, list);
            }
        } else if (w.kind == Write::Kind::Update) {
            QCborArray list;
            // Updates are pairs, not a map: the field is a path of several segments, which could
            // not be one of the text keys that decodeMap takes, and the pairs keep their order.
            for (const auto& [field, value] : w.updates) list.append(QCborArray{encodeFieldPath(field), encodeValue(value)});
            m.insert(kWireUpdates, list);
        }
        out.append(m);
    }
    return out;
}

// One bad item throws away the whole batch, so a caller never gets only the first part of it.
std::vector<Write> decodeWrites(const QCborValue& cbor)
{
    QCborArray holder;
    const QCborArray& items = wireArrayOf(cbor, QStringLiteral("writes"), holder);
    std::vector<Write> writes;
    writes.reserve(static_cast<std::size_t>(items.size()));
    for (const QCborValue& item : items) {
        if (!item.isMap()) wireCodecFail(QStringLiteral("a write is a map"));
        const QCborMap m = item.toMap();
        const std::int64_t kind = wireIntegerOf(m.value(kWireKind), QStringLiteral("a write's kind"));
        const QString path = wireTextOf(m.value(kWirePath), QStringLiteral("a write's path"));
        switch (kind) {
        case static_cast<int>(Write::Kind::Set): {
            SetOptions options;
            // The field list is looked at first and, when present, decides alone; the merge flag
            // is then not even read. A merge flag of false gives the same options as no flag.
            if (m.contains(kWireMergeFields)) {
                QCborArray fieldsHolder;
                std::vector<FieldPath> fields;
                for (const QCborValue& f : wireArrayOf(m.value(kWireMergeFields), QStringLiteral("merge fields"), fieldsHolder))
                    fields.push_back(decodeFieldPath(f));
                options = SetOptions::mergeFields(std::move(fields));
            } else if (m.contains(kWireMerge)) {
                if (!m.value(kWireMerge).isBool()) wireCodecFail(QStringLiteral("merge is a boolean"));
                if (m.value(kWireMerge).toBool()) options = SetOptions::merge();
            }
            // The data is required for a set: without the key decodeMap gets an undefined value
            // and throws. A set to an empty document must send an empty map.
            writes.push_back(Write::set(path, decodeMap(m.value(kWireData)), options));
            break;
        }
        case static_cast<int>(Write::Kind::Update): {
            QCborArray updatesHolder;
            std::vector<std::pair<FieldPath, Value>> updates;
            for (const QCborValue& u : wireArrayOf(m.value(kWireUpdates), QStringLiteral("updates"), updatesHolder)) {
                QCborArray partHolder;
                const QCborArray& part = wireArrayOf(u, QStringLiteral("an update"), partHolder);
                if (part.size() != 2) wireCodecFail(QStringLiteral("an update is [field, value]"));
                updates.emplace_back(decodeFieldPath(part.at(0)), decodeValue(part.at(1)));
            }
            writes.push_back(Write::update(path, std::move(updates)));
            break;
        }
        case static_cast<int>(Write::Kind::Delete):
            writes.push_back(Write::remove(path));
            break;
        default:
            wireCodecFail(QStringLiteral("an unknown write"));
        }
    }
    return writes;
}

// The code goes by name, not by number, so the numbering of ErrorCode is not part of the format,
// unlike the kinds and operators above.
QCborValue encodeError(ErrorCode code, const QString& message)
{
    return QCborMap{{QStringLiteral("code"), errorCodeName(code)}, {QStringLiteral("message"), message}};
}

// Returns the peer's error for the caller to throw or store; what it throws itself is a
// DecodeError about the map's shape. The code must be a text, while a missing or odd message
// becomes an empty one.
FirestoreException decodeError(const QCborValue& cbor)
{
    if (!cbor.isMap()) wireCodecFail(QStringLiteral("an error is a map"));
    const QCborMap m = cbor.toMap();
    const QString code = wireTextOf(m.value(QStringLiteral("code")), QStringLiteral("an error code"));
    const QCborValue message = m.value(QStringLiteral("message"));
    return FirestoreException(errorCodeFromName(code), message.isString() ? message.toString() : QString());
}

namespace {
// Keys of documents and snapshots. The pending key is a flag in both maps, while pendingAt is a
// snapshot's list of positions.
const QString kWireVersion = QStringLiteral("version");
const QString kWireKept = QStringLiteral("kept");
const QString kWirePending = QStringLiteral("pending");
const QString kWireServerTimes = QStringLiteral("serverTimes");
const QString kWireListen = QStringLiteral("listen");
const QString kWireWhole = QStringLiteral("whole");
const QString kWireFromCache = QStringLiteral("fromCache");
const QString kWireDocuments = QStringLiteral("docs");
const QString kWireChanges = QStringLiteral("changes");
const QString kWirePendingAt = QStringLiteral("pendingAt");
}  // namespace

// The data has three states: the kept flag in place of data, a data map, or neither key for a
// document without data. An empty map is still written, so an empty document differs from one
// without data.
QCborValue encodeDocument(const WireDocument& document)
{
    QCborMap m;
    m.insert(kWirePath, document.path);
    // A version of 0 is left out, and the reader then leaves the field at WireDocument's own
    // initial value.
    if (document.version != 0) m.insert(kWireVersion, qint64(document.version));
    // The flag wins over any data the document holds, because decodeDocument refuses the two
    // together.
    if (document.kept) m.insert(kWireKept, true);
    else if (document.data) m.insert(kWireData, encodeMap(*document.data));
    if (document.hasPendingWrites) m.insert(kWirePending, true);
    if (!document.pendingServerTimestamps.empty()) {
        QCborArray times;
        for (const auto& t : document.pendingServerTimestamps)
            times.append(QCborArray{encodeFieldPath(t.field), encodeValue(t.previous)});
        m.insert(kWireServerTimes, times);
    }
    return m;
}

// Only the path is required. A kept document comes back with the flag and no data; finding its
// contents is up to the caller.
WireDocument decodeDocument(const QCborValue& cbor)
{
    if (!cbor.isMap()) wireCodecFail(QStringLiteral("a document is a map"));
    const QCborMap m = cbor.toMap();
    WireDocument document;
    document.path = wireTextOf(m.value(kWirePath), QStringLiteral("a document's path"));
    if (m.contains(kWireVersion)) document.version = wireIntegerOf(m.value(kWireVersion), QStringLiteral("a version"));
    document.kept = optionalBool(m, kWireKept);
    if (m.contains(kWireData)) {
        // The flag stands in place of the data, so both at once is a contradiction and neither is
        // preferred.
        if (document.kept) wireCodecFail(QStringLiteral("a kept document with data"));
        document.data = std::make_shared<const ValueMap>(decodeMap(m.value(kWireData)));
    }
    document.hasPendingWrites = optionalBool(m, kWirePending);
    if (m.contains(kWireServerTimes)) {
        QCborArray holder;
        for (const QCborValue& item : wireArrayOf(m.value(kWireServerTimes), QStringLiteral("server times"), holder)) {
            QCborArray partHolder;
            const QCborArray& part = wireArrayOf(item, QStringLiteral("a server time"), partHolder);
            if (part.size() != 2) wireCodecFail(QStringLiteral("a server time is [field, previous]"));
            document.pendingServerTimestamps.push_back(PendingServerTimestamp{decodeFieldPath(part.at(0)), decodeValue(part.at(1))});
        }
    }
    return document;
}

// The listen id, version, documents and changes are written even when zero or empty, because
// decodeSnapshot requires them; the flags and pending positions go only when they say something.
QCborValue encodeSnapshot(const WireSnapshot& snapshot)
{
    QCborMap m;
    m.insert(kWireListen, qint64(snapshot.listenId));
    m.insert(kWireVersion, qint64(snapshot.version));
    if (snapshot.whole) m.insert(kWireWhole, true);
    if (snapshot.fromCache) m.insert(kWireFromCache, true);
    if (snapshot.hasPendingWrites) m.insert(kWirePending, true);
    QCborArray documents;
    for (const auto& d : snapshot.documents) documents.append(encodeDocument(d));
    m.insert(kWireDocuments, documents);
    QCborArray changes;
    for (const auto& c : snapshot.changes)
        changes.append(QCborArray{qint64(static_cast<int>(c.type)), encodeDocument(c.document), c.oldIndex, c.newIndex});
    m.insert(kWireChanges, changes);
    QCborArray pending;
    for (int position : snapshot.pendingPositions) pending.append(position);
    if (!pending.isEmpty()) m.insert(kWirePendingAt, pending);
    return m;
}

WireSnapshot decodeSnapshot(const QCborValue& cbor)
{
    if (!cbor.isMap()) wireCodecFail(QStringLiteral("a snapshot is a map"));
    const QCborMap m = cbor.toMap();
    WireSnapshot s;
    s.listenId = requireInteger(m, kWireListen);
    s.version = requireInteger(m, kWireVersion);
    s.whole = optionalBool(m, kWireWhole);
    s.fromCache = optionalBool(m, kWireFromCache);
    s.hasPendingWrites = optionalBool(m, kWirePending);
    // Refilled by each of the loops below in turn; every loop has ended before the next begins.
    // The parts of a change need their own holder inside.
    QCborArray holder;
    for (const QCborValue& d : wireArrayOf(m.value(kWireDocuments), QStringLiteral("documents"), holder))
        s.documents.push_back(decodeDocument(d));
    for (const QCborValue& item : wireArrayOf(m.value(kWireChanges), QStringLiteral("changes"), holder)) {
        QCborArray partHolder;
        const QCborArray& part = wireArrayOf(item, QStringLiteral("a change"), partHolder);
        if (part.size() != 4) wireCodecFail(QStringLiteral("a change is [type, document, old, new]"));
        const std::int64_t type = wireIntegerOf(part.at(0), QStringLiteral("a change's type"));
        // Removed is taken as the highest type, so a type added after it must also move this
        // bound.
        if (type < 0 || type > static_cast<int>(DocumentChange::Type::Removed)) wireCodecFail(QStringLiteral("an unknown change"));
        s.changes.push_back(WireChange{static_cast<DocumentChange::Type>(type), decodeDocument(part.at(1)),
                                       wireIndexOf(part.at(2), QStringLiteral("an old index")),
                                       wireIndexOf(part.at(3), QStringLiteral("a new index"))});
    }
    if (m.contains(kWirePendingAt)) {
        for (const QCborValue& p : wireArrayOf(m.value(kWirePendingAt), QStringLiteral("pending positions"), holder)) {
            const int position = wireIndexOf(p, QStringLiteral("a position"));
            // wireIndexOf lets -1 through for the indexes of a change, but a pending position has
            // to name a place, so it is refused here.
            if (position < 0) wireCodecFail(QStringLiteral("a negative position"));
            s.pendingPositions.push_back(position);
        }
    }
    return s;
}

// The key doubles as the name in the error: a missing "path" gives "malformed message: path is not
// a text", the same as one of the wrong type.
QString requireText(const QCborMap& map, const QString& key)
{
    return wireTextOf(map.value(key), key);
}

std::int64_t requireInteger(const QCborMap& map, const QString& key)
{
    return wireIntegerOf(map.value(key), key);
}

// Only a missing key gives nullopt. A key that is present with null or another type throws, so a
// malformed number is not mistaken for an absent one.
std::optional<std::int64_t> optionalInteger(const QCborMap& map, const QString& key)
{
    if (!map.contains(key)) return std::nullopt;
    return wireIntegerOf(map.value(key), key);
}

// The fallback covers a missing key only; a number such as 1 in the flag's place is an error, not
// true.
bool optionalBool(const QCborMap& map, const QString& key, bool otherwise)
{
    if (!map.contains(key)) return otherwise;
    const QCborValue v = map.value(key);
    if (!v.isBool()) wireCodecFail(key + QStringLiteral(" is not a boolean"));
    return v.toBool();
}

}  // namespace vrex::firestore::wire
