/*
 * Implements the value model: building timestamps, maps and write instructions, testing values for
 * equality, ordering them across types, and turning them into readable text. Ordering starts at
 * compareValues, which first compares ranks from typeOrder and then hands two values of equal rank
 * to a helper for that kind; the list and map helpers call compareValues again for their children,
 * so nested data follows the same rules. Equality is separate and stricter, since it tells apart
 * kinds that the ordering treats as equal. Lookups that find nothing return one shared null value,
 * so callers can hold and chain references without checking for absence.
 */
#include "platform/firestore/Value.h"

#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vrex::firestore {

namespace {

// Created on first use and kept until the program ends, so a reference to it stays valid after the
// map or value that was searched is gone.
const Value& nullValue()
{
    static const Value value;
    return value;
}

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// Floor division, so times before the epoch keep nanoseconds in 0..999,999,999.
std::pair<std::int64_t, std::int64_t> splitFloor(std::int64_t value, std::int64_t unit)
{
    std::int64_t quotient = value / unit;
    std::int64_t remainder = value % unit;
    // C++ division rounds toward zero, so a negative value leaves a negative remainder. For -1 ms
    // with unit 1000, the quotient is 0 and the remainder -1; the correction gives -1 second and
    // 999 ms. The unit must be positive.
    if (remainder < 0) {
        remainder += unit;
        --quotient;
    }
    return {quotient, remainder};
}

}  // namespace

// The ranks differ from the enum's own numbering (timestamps come before strings here), so the
// enum value cannot stand in for them. compareValues switches on these numbers, so a changed rank
// must be changed there too.
int typeOrder(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null:
        return 0;
    case Value::Type::Boolean:
        return 1;
    case Value::Type::Integer:
    case Value::Type::Double:
        return 2;
    case Value::Type::Timestamp:
    case Value::Type::DateTime:
        return 3;
    case Value::Type::String:
        return 4;
    case Value::Type::Bytes:
        return 5;
    case Value::Type::Reference:
        return 6;
    case Value::Type::GeoPoint:
        return 7;
    case Value::Type::List:
        return 8;
    case Value::Type::Map:
        return 9;
    case Value::Type::FieldValue:
        return 10;
    }
    // Reached only when the type matches none of the enumerators; such a value ranks with the
    // field values.
    return 10;
}

namespace {

// Needs only operator<, and returns exactly -1, 0 or 1. That lets compareNumbers reverse a result
// by negating it.
template <typename T>
int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// NaN is unordered under operator<, which would make it look equal to every number and break the
// strict ordering that sorting needs. Here two NaNs tie and a single NaN comes first.
int compareDoubles(double a, double b)
{
    const bool nanA = std::isnan(a);
    const bool nanB = std::isnan(b);
    if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? -1 : 1);
    return threeWay(a, b);
}

// An integer against a double, exactly (no rounding of large integers through double).
int compareIntDouble(std::int64_t i, double d)
{
    if (std::isnan(d)) return 1;
    // The limits are 2^63 and -2^63. A double outside them is beyond every 64-bit integer, so the
    // answer is known, and returning here keeps the cast below within range. The lower test is
    // strict because -2^63 itself fits.
    if (d >= 9.2233720368547758e18) return -1;
    if (d < -9.2233720368547758e18) return 1;
    const double truncated = std::trunc(d);
    const auto whole = static_cast<std::int64_t>(truncated);
    if (i != whole) return threeWay(i, whole);
    // The whole parts match, so the fraction decides. For 2 against 2.5 it compares 0 with 0.5 and
    // gives -1; for -2 against -2.5 it compares 0 with -0.5 and gives 1.
    return compareDoubles(0.0, d - truncated);
}

// Both values must be an integer or a double, which rank 2 guarantees; the pointers are
// dereferenced on that basis. Two integers are compared directly, and a double on the left is
// handled by swapping the sides and negating the result.
int compareNumbers(const Value& a, const Value& b)
{
    if (const auto* ia = a.getIf<std::int64_t>()) {
        if (const auto* ib = b.getIf<std::int64_t>()) return threeWay(*ia, *ib);
        return compareIntDouble(*ia, *b.getIf<double>());
    }
    const double da = *a.getIf<double>();
    if (const auto* ib = b.getIf<std::int64_t>()) return -compareIntDouble(*ib, da);
    return compareDoubles(da, *b.getIf<double>());
}

// Brings both kinds of rank 3 to one form, so a local date-time and a stored timestamp for the
// same instant compare as equal. Any other type would dereference a null pointer.
Timestamp timestampOf(const Value& v)
{
    if (const auto* t = v.getIf<Timestamp>()) return *t;
    return Timestamp::fromDateTime(*v.getIf<QDateTime>());
}

int compareTexts(const QString& a, const QString& b)
{
    // UTF-8 byte order equals code point order, which UTF-16 order is not (surrogates).
    const QByteArray ua = a.toUtf8();
    // For example, U+1F600 starts with the surrogate D83D in UTF-16 and would sort before U+FF5E,
    // although its code point is higher.
    const QByteArray ub = b.toUtf8();
    const int c = std::memcmp(ua.constData(), ub.constData(), static_cast<std::size_t>(std::min(ua.size(), ub.size())));
    if (c != 0) return c < 0 ? -1 : 1;
    // The shared bytes are equal, so the shorter text comes first: "ab" before "abc".
    return threeWay(ua.size(), ub.size());
}

// memcmp compares bytes as unsigned, so 0x80 sorts after 0x7F whatever the signedness of char.
int compareBytes(const QByteArray& a, const QByteArray& b)
{
    const int c = std::memcmp(a.constData(), b.constData(), static_cast<std::size_t>(std::min(a.size(), b.size())));
    if (c != 0) return c < 0 ? -1 : 1;
    return threeWay(a.size(), b.size());
}

int compareReferences(const QString& a, const QString& b)
{
    // Segment by segment, so "a/b" sorts before "a/b/c" and "a-b".
    const QStringList sa = a.split(QLatin1Char('/'));
    const QStringList sb = b.split(QLatin1Char('/'));
    // Compared as whole strings, "a-b" would come before "a/b", because '-' has a lower byte value
    // than '/'. Splitting compares "a" with "a-b" first.
    for (qsizetype i = 0; i < std::min(sa.size(), sb.size()); ++i) {
        if (const int c = compareTexts(sa[i], sb[i])) return c;
    }
    return threeWay(sa.size(), sb.size());
}

// The first differing element decides, and length matters only when one list is a prefix of the
// other: [2] sorts after [1, 9], but [1] sorts before [1, 9].
int compareLists(const ValueList& a, const ValueList& b)
{
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (const int c = compareValues(a[i], b[i])) return c;
    }
    return threeWay(a.size(), b.size());
}

// Returns pointers into the map to avoid copying its values, so the result is usable only while
// the map is alive and its entries stay in place.
std::vector<const ValueMap::Entry*> sortedEntries(const ValueMap& map)
{
    std::vector<const ValueMap::Entry*> entries;
    for (const auto& e : map) entries.push_back(&e);
    std::sort(entries.begin(), entries.end(),
              [](const auto* x, const auto* y) { return compareTexts(x->first, y->first) < 0; });
    return entries;
}

// Sorting first makes the result independent of insertion order. At each position the name is
// compared before the value, so {a: 9} sorts before {b: 1}, and {a: 1} before {a: 1, b: 0}.
int compareMaps(const ValueMap& a, const ValueMap& b)
{
    const auto ea = sortedEntries(a);
    const auto eb = sortedEntries(b);
    for (std::size_t i = 0; i < std::min(ea.size(), eb.size()); ++i) {
        if (const int c = compareTexts(ea[i]->first, eb[i]->first)) return c;
        if (const int c = compareValues(ea[i]->second, eb[i]->second)) return c;
    }
    return threeWay(ea.size(), eb.size());
}

QString describeDouble(double d)
{
    if (std::isnan(d)) return QStringLiteral("NaN");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    QString text = QString::number(d, 'g', QLocale::FloatingPointShortest);
    // Keeps a double distinguishable from an integer in the text: the double 1 prints as "1.0". A
    // form with an exponent, such as "1e+20", is already distinct.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

}  // namespace

// --- Timestamp ---

Timestamp Timestamp::fromDateTime(const QDateTime& dateTime)
{
    return fromMillisecondsSinceEpoch(dateTime.toMSecsSinceEpoch());
}

// -1 ms becomes second -1 with 999,000,000 nanoseconds. The remainder is at most 999, so the
// product fits in 32 bits.
Timestamp Timestamp::fromMillisecondsSinceEpoch(std::int64_t ms)
{
    const auto [seconds, millis] = splitFloor(ms, 1000);
    return Timestamp{seconds, static_cast<std::int32_t>(millis * 1'000'000)};
}

Timestamp Timestamp::fromMicrosecondsSinceEpoch(std::int64_t us)
{
    const auto [seconds, micros] = splitFloor(us, 1'000'000);
    return Timestamp{seconds, static_cast<std::int32_t>(micros * 1000)};
}

QDateTime Timestamp::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(toMillisecondsSinceEpoch(), QTimeZone::utc());
}

// Because nanoseconds count forward from the second, dropping the finer digits rounds toward the
// past on both sides of the epoch. Second -1 with 999,000,000 nanoseconds gives -1000 + 999 = -1,
// the value it was built from.
std::int64_t Timestamp::toMillisecondsSinceEpoch() const
{
    return seconds * 1000 + nanoseconds / 1'000'000;
}

std::int64_t Timestamp::toMicrosecondsSinceEpoch() const
{
    return seconds * 1'000'000 + nanoseconds / 1000;
}

// --- ValueMap ---

ValueMap::ValueMap(std::initializer_list<Entry> entries)
{
    // Going through insert keeps names unique: for {a: 1, b: 2, a: 3} the result is a: 3, b: 2,
    // with the later value in the earlier position.
    for (const auto& e : entries) insert(e.first, e.second);
}

// A linear search over the entries. The pointer refers into the vector, so adding or removing a
// field can invalidate it.
const Value* ValueMap::find(const QString& key) const
{
    for (const auto& e : entries_) {
        if (e.first == key) return &e.second;
    }
    return nullptr;
}

Value* ValueMap::find(const QString& key)
{
    for (auto& e : entries_) {
        if (e.first == key) return &e.second;
    }
    return nullptr;
}

bool ValueMap::contains(const QString& key) const
{
    return find(key) != nullptr;
}

const Value& ValueMap::value(const QString& key) const
{
    const Value* v = find(key);
    return v ? *v : nullValue();
}

void ValueMap::insert(const QString& key, Value value)
{
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    entries_.emplace_back(key, std::move(value));
}

void ValueMap::reserve(qsizetype fields)
{
    // A zero or negative count is ignored; cast to an unsigned size, a negative one would ask for
    // an enormous allocation.
    if (fields > 0) entries_.reserve(static_cast<std::size_t>(fields));
}

// The caller must guarantee that the key is new. A duplicate would be counted by size, while find
// would return just the first entry, and the equality test below depends on unique names.
void ValueMap::appendAbsent(QString key, Value value)
{
    entries_.emplace_back(std::move(key), std::move(value));
}

bool ValueMap::remove(const QString& key)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end()) return false;
    // Erasing shifts the later entries down, which preserves their order.
    entries_.erase(it);
    return true;
}

QStringList ValueMap::keys() const
{
    QStringList result;
    result.reserve(size());
    for (const auto& e : entries_) result << e.first;
    return result;
}

// With equal sizes and unique names, finding every field of one map in the other is enough; no
// reverse pass is needed.
bool operator==(const ValueMap& a, const ValueMap& b)
{
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
        const Value* other = b.find(key);
        if (!other || !(*other == value)) return false;
    }
    return true;
}

// --- FieldValue ---

FieldValue FieldValue::serverTimestamp()
{
    return FieldValue{};
}

FieldValue FieldValue::deleteField()
{
    FieldValue f;
    f.kind_ = Kind::Delete;
    return f;
}

FieldValue FieldValue::increment(std::int64_t by)
{
    FieldValue f;
    f.kind_ = Kind::Increment;
    // The number is wrapped in a one-element list so all instructions share one payload type. The
    // list is const and shared, so copies of the instruction do not copy its elements.
    f.payload_ = std::make_shared<const ValueList>(ValueList{Value(by)});
    return f;
}

FieldValue FieldValue::increment(double by)
{
    FieldValue f;
    f.kind_ = Kind::Increment;
    f.payload_ = std::make_shared<const ValueList>(ValueList{Value(by)});
    return f;
}

FieldValue FieldValue::arrayUnion(ValueList elements)
{
    FieldValue f;
    f.kind_ = Kind::ArrayUnion;
    f.payload_ = std::make_shared<const ValueList>(std::move(elements));
    return f;
}

FieldValue FieldValue::arrayRemove(ValueList elements)
{
    FieldValue f;
    f.kind_ = Kind::ArrayRemove;
    f.payload_ = std::make_shared<const ValueList>(std::move(elements));
    return f;
}

const Value& FieldValue::operand() const
{
    if (kind_ != Kind::Increment || !payload_ || payload_->empty()) return nullValue();
    return payload_->front();
}

// An increment also has a payload, but its number is not exposed here: code that walks the
// elements of any instruction sees an empty list for it.
const ValueList& FieldValue::elements() const
{
    static const ValueList empty;
    if ((kind_ != Kind::ArrayUnion && kind_ != Kind::ArrayRemove) || !payload_) return empty;
    return *payload_;
}

bool operator==(const FieldValue& a, const FieldValue& b)
{
    if (a.kind_ != b.kind_) return false;
    // Server time and delete carry no payload, so two missing payloads are equal, and one missing
    // payload is unequal to one that is present.
    if (!a.payload_ || !b.payload_) return a.payload_ == b.payload_;
    return *a.payload_ == *b.payload_;
}

// --- Value ---

const Value& Value::operator[](const QString& key) const
{
    // A missing key or a value that is not a map yields null, and indexing null yields null again,
    // so chained lookups such as v["a"]["b"] need no checks between steps.
    const ValueMap* map = toMap();
    return map ? map->value(key) : nullValue();
}

bool operator==(const Value& a, const Value& b)
{
    // The index is the stored kind, so a date-time and a timestamp of the same instant are unequal
    // here, although compareValues returns 0 for them.
    if (a.index() != b.index()) return false;
    // NaN equals NaN here, so a document holding NaN equals its own copy.
    if (const auto* da = a.getIf<double>()) {
        const double db = *b.getIf<double>();
        return (std::isnan(*da) && std::isnan(db)) || *da == db;
    }
    // Comparing through the base variant avoids calling this same operator again without end.
    // Elements of lists and maps are Values, so they do come back here and get the NaN rule.
    return a.variant() == b.variant();
}

int compareValues(const Value& a, const Value& b)
{
    const int ta = typeOrder(a);
    const int tb = typeOrder(b);
    if (ta != tb) return ta < tb ? -1 : 1;
    switch (ta) {
    case 0:
        return 0;
    case 1:
        return threeWay(*a.getIf<bool>(), *b.getIf<bool>());
    case 2:
        return compareNumbers(a, b);
    case 3: {
        const Timestamp x = timestampOf(a);
        const Timestamp y = timestampOf(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case 4:
        return compareTexts(*a.getIf<QString>(), *b.getIf<QString>());
    case 5:
        return compareBytes(*a.getIf<QByteArray>(), *b.getIf<QByteArray>());
    case 6:
        return compareReferences(a.getIf<DocumentPathValue>()->path, b.getIf<DocumentPathValue>()->path);
    case 7: {
        const GeoPoint& x = *a.getIf<GeoPoint>();
        const GeoPoint& y = *b.getIf<GeoPoint>();
        if (const int c = compareDoubles(x.latitude, y.latitude)) return c;
        return compareDoubles(x.longitude, y.longitude);
    }
    case 8:
        return compareLists(*a.getIf<ValueList>(), *b.getIf<ValueList>());
    case 9:
        return compareMaps(*a.getIf<ValueMap>(), *b.getIf<ValueMap>());
    // Two field values tie, whatever their instructions, so a result of 0 does not imply equality
    // under ==.
    default:
        return 0;
    }
}

QString typeName(const Value& value)
{
    // Indexed by the variant's position, so the order must match both ValueVariant and
    // Value::Type.
    static const char* const names[] = {"null",      "boolean",  "integer",   "double", "string",
                                        "bytes",     "timestamp", "geopoint", "reference", "datetime",
                                        "list",      "map",      "fieldvalue"};
    return QString::fromLatin1(names[value.index()]);
}

QString describe(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return QStringLiteral("null");
    case Value::Type::Boolean:
        return *value.getIf<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Integer:
        return QString::number(*value.getIf<std::int64_t>());
    case Value::Type::Double:
        return describeDouble(*value.getIf<double>());
    case Value::Type::String:
        return QLatin1Char('"') + *value.getIf<QString>() + QLatin1Char('"');
    case Value::Type::Bytes:
        return QStringLiteral("bytes(%1)").arg(QString::fromLatin1(value.getIf<QByteArray>()->toHex()));
    case Value::Type::Timestamp: {
        const Timestamp& t = *value.getIf<Timestamp>();
        return QStringLiteral("Timestamp(%1, %2)").arg(t.seconds).arg(t.nanoseconds);
    }
    case Value::Type::GeoPoint: {
        const GeoPoint& g = *value.getIf<GeoPoint>();
        return QStringLiteral("GeoPoint(%1, %2)").arg(describeDouble(g.latitude), describeDouble(g.longitude));
    }
    case Value::Type::Reference:
        return QStringLiteral("ref(%1)").arg(value.getIf<DocumentPathValue>()->path);
    case Value::Type::DateTime:
        return value.getIf<QDateTime>()->toString(Qt::ISODateWithMs);
    case Value::Type::List: {
        QStringList parts;
        for (const Value& v : *value.getIf<ValueList>()) parts << describe(v);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Value::Type::Map: {
        QStringList parts;
        for (const auto& [k, v] : *value.getIf<ValueMap>()) parts << k + QStringLiteral(": ") + describe(v);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case Value::Type::FieldValue: {
        // Must stay in the order of FieldValue::Kind, whose number is the index. The operand and
        // the elements are left out of the text.
        static const char* const kinds[] = {"serverTimestamp", "delete", "increment", "arrayUnion", "arrayRemove"};
        const FieldValue& f = *value.getIf<FieldValue>();
        return QStringLiteral("FieldValue.%1").arg(QLatin1String(kinds[static_cast<int>(f.kind())]));
    }
    }
    return {};
}

}  // namespace vrex::firestore
