#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vrex::firestore {

class Value;
using ValueList = std::vector<Value>;

// A point in time as the database stores it: seconds since the Unix epoch and nanoseconds (0..999,999,999).
struct Timestamp {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;

    static Timestamp fromDateTime(const QDateTime& dateTime);
    static Timestamp fromMillisecondsSinceEpoch(std::int64_t ms);
    static Timestamp fromMicrosecondsSinceEpoch(std::int64_t us);
    // A UTC date-time at millisecond precision (what QDateTime holds).
    QDateTime toDateTime() const;
    std::int64_t toMillisecondsSinceEpoch() const;
    std::int64_t toMicrosecondsSinceEpoch() const;

    friend auto operator<=>(const Timestamp&, const Timestamp&) = default;
};

struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const GeoPoint&, const GeoPoint&) = default;
};

// A field that points at a document: its full path, e.g. "walls/abc/routes/r1".
struct DocumentPathValue {
    QString path;
    friend bool operator==(const DocumentPathValue&, const DocumentPathValue&) = default;
};

// A map from field name to value that keeps the order in which fields were inserted.
// Equality ignores the order: two maps are equal when they hold the same fields and values.
class ValueMap {
public:
    using Entry = std::pair<QString, Value>;
    using const_iterator = std::vector<Entry>::const_iterator;
    using iterator = std::vector<Entry>::iterator;

    ValueMap() = default;
    ValueMap(std::initializer_list<Entry> entries);

    bool contains(const QString& key) const;
    // The value under the key, or null (a shared null value) when there is none.
    const Value& value(const QString& key) const;
    const Value& operator[](const QString& key) const { return value(key); }
    const Value* find(const QString& key) const;
    Value* find(const QString& key);
    // Replaces the value in place when the key exists, else appends it.
    void insert(const QString& key, Value value);
    bool remove(const QString& key);
    void clear() { entries_.clear(); }
    // Room for `fields` fields, so a map filled field by field allocates once.
    void reserve(qsizetype fields);
    // Appends a field its caller knows is absent (a decoder that has just checked), with no search.
    void appendAbsent(QString key, Value value);

    qsizetype size() const { return static_cast<qsizetype>(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    QStringList keys() const;

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }

    friend bool operator==(const ValueMap& a, const ValueMap& b);

private:
    std::vector<Entry> entries_;
};

// A write-only instruction in place of a value: the server's time, remove the field, add to a number,
// add to or remove from an array.
class FieldValue {
public:
    enum class Kind { ServerTimestamp, Delete, Increment, ArrayUnion, ArrayRemove };

    static FieldValue serverTimestamp();
    // Removes the field (spelled deleteField because delete is a C++ keyword).
    static FieldValue deleteField();
    static FieldValue increment(std::int64_t by);
    static FieldValue increment(double by);
    static FieldValue arrayUnion(ValueList elements);
    static FieldValue arrayRemove(ValueList elements);

    Kind kind() const { return kind_; }
    // The number of an increment (an integer or a double).
    const Value& operand() const;
    // The elements of an array union or remove.
    const ValueList& elements() const;

    friend bool operator==(const FieldValue& a, const FieldValue& b);

private:
    Kind kind_ = Kind::ServerTimestamp;
    std::shared_ptr<const ValueList> payload_;  // increment: one element; union/remove: the elements
};

using ValueVariant = std::variant<std::monostate, bool, std::int64_t, double, QString, QByteArray, Timestamp,
                                  GeoPoint, DocumentPathValue, QDateTime, ValueList, ValueMap, FieldValue>;

// One field value of a document. A date-time appears only in maps built locally; the database
// stores it as a timestamp. Equality is exact (the integer 1 and the double 1.0 differ); queries and
// ordering use compareValues, which compares numbers by their value.
class Value : public ValueVariant {
public:
    enum class Type {
        Null,
        Boolean,
        Integer,
        Double,
        String,
        Bytes,
        Timestamp,
        GeoPoint,
        Reference,
        DateTime,
        List,
        Map,
        FieldValue
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : ValueVariant(v) {}
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    Value(T v) : ValueVariant(static_cast<std::int64_t>(v))
    {
    }
    Value(double v) : ValueVariant(v) {}
    Value(const char* v) : ValueVariant(QString::fromUtf8(v)) {}
    Value(const QString& v) : ValueVariant(v) {}
    Value(QString&& v) : ValueVariant(std::move(v)) {}
    Value(QLatin1String v) : ValueVariant(QString(v)) {}
    explicit Value(const QByteArray& bytes) : ValueVariant(bytes) {}
    Value(Timestamp v) : ValueVariant(v) {}
    Value(GeoPoint v) : ValueVariant(v) {}
    Value(DocumentPathValue v) : ValueVariant(std::move(v)) {}
    Value(const QDateTime& v) : ValueVariant(v) {}
    Value(ValueList v) : ValueVariant(std::move(v)) {}
    Value(ValueMap v) : ValueVariant(std::move(v)) {}
    Value(FieldValue v) : ValueVariant(std::move(v)) {}

    static Value bytes(QByteArray data) { return Value(data); }
    static Value list(std::initializer_list<Value> items) { return Value(ValueList(items)); }

    Type type() const { return static_cast<Type>(index()); }
    bool isNull() const { return std::holds_alternative<std::monostate>(*this); }
    bool isNumber() const { return is<std::int64_t>() || is<double>(); }
    bool isFieldValue() const { return is<FieldValue>(); }

    template <typename T>
    bool is() const { return std::holds_alternative<T>(*this); }
    template <typename T>
    const T* getIf() const { return std::get_if<T>(static_cast<const ValueVariant*>(this)); }
    template <typename T>
    T* getIf() { return std::get_if<T>(static_cast<ValueVariant*>(this)); }

    const ValueMap* toMap() const { return getIf<ValueMap>(); }
    const ValueList* toList() const { return getIf<ValueList>(); }

    // Field lookup on a map value; null for anything else.
    const Value& operator[](const QString& key) const;
    const Value& operator[](const char* key) const { return (*this)[QString::fromUtf8(key)]; }

    const ValueVariant& variant() const { return *this; }
};

bool operator==(const Value& a, const Value& b);
inline bool operator!=(const Value& a, const Value& b) { return !(a == b); }

// The total order of values across types, as queries sort and compare them:
// null < booleans < numbers < timestamps (and date-times) < texts < bytes < references < geo points
// < lists < maps. Numbers compare by value whatever their kind (1 == 1.0), NaN before every other
// number; texts compare by their UTF-8 bytes; lists and maps element by element (maps by their
// fields sorted by name), a prefix first. Field values (write instructions) sort last.
// Returns a negative number, zero or a positive number.
int compareValues(const Value& a, const Value& b);

// The rank of the value's type in that order (numbers share one rank, as do timestamps and
// date-times): range filters match only values of the operand's rank.
int typeOrder(const Value& value);

// The name of the value's type ("null", "boolean", "integer", "double", "string", "bytes", "timestamp",
// "geopoint", "reference", "datetime", "list", "map", "fieldvalue"), for messages.
QString typeName(const Value& value);

// A readable form for logs and test failures (not a storage format).
QString describe(const Value& value);

}  // namespace vrex::firestore
