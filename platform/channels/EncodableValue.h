#pragma once

#include <QString>
#include <QByteArray>

#include <cstdint>
#include <map>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace vrex::channels {

class EncodableValue;

// The total order of values: by kind first (in the order of EncodableVariant's alternatives), then by
// content; lists, typed data and maps element by element (maps entry by entry, key then value), a
// prefix first. Doubles and floats compare by value, with every NaN equal to every other and before
// every number, as the document values order them; -0.0 equals 0.0. Returns a negative number, zero
// or a positive number.
int compareValues(const EncodableValue& a, const EncodableValue& b);

using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<EncodableValue, EncodableValue>;

// The values a method channel carries: null, booleans, 64-bit integers, doubles, texts, typed data,
// and lists and maps of these. Maps are ordered by compareValues, so equal maps compare equal and a
// NaN key is a key like any other.
using EncodableVariant = std::variant<std::monostate, bool, std::int64_t, double, QString,
                                      std::vector<std::uint8_t>, std::vector<std::int32_t>,
                                      std::vector<std::int64_t>, std::vector<float>,
                                      std::vector<double>, EncodableList, EncodableMap>;

class EncodableValue : public EncodableVariant {
public:
    EncodableValue() = default;
    EncodableValue(std::monostate) {}
    EncodableValue(std::nullptr_t) {}
    // Explicit overloads keep a text literal from turning into a boolean and an int from a double.
    EncodableValue(bool v) : EncodableVariant(v) {}
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    EncodableValue(T v) : EncodableVariant(static_cast<std::int64_t>(v))
    {
    }
    EncodableValue(double v) : EncodableVariant(v) {}
    EncodableValue(const char* v) : EncodableVariant(QString::fromUtf8(v)) {}
    EncodableValue(const QString& v) : EncodableVariant(v) {}
    EncodableValue(QString&& v) : EncodableVariant(std::move(v)) {}
    EncodableValue(std::vector<std::uint8_t> v) : EncodableVariant(std::move(v)) {}
    EncodableValue(std::vector<std::int32_t> v) : EncodableVariant(std::move(v)) {}
    EncodableValue(std::vector<std::int64_t> v) : EncodableVariant(std::move(v)) {}
    EncodableValue(std::vector<float> v) : EncodableVariant(std::move(v)) {}
    EncodableValue(std::vector<double> v) : EncodableVariant(std::move(v)) {}
    EncodableValue(EncodableList v) : EncodableVariant(std::move(v)) {}
    EncodableValue(EncodableMap v) : EncodableVariant(std::move(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(*this); }

    template <typename T>
    const T* getIf() const { return std::get_if<T>(static_cast<const EncodableVariant*>(this)); }
    template <typename T>
    bool is() const { return std::holds_alternative<T>(*this); }

    // Typed accessors that answer nothing when the value is of another kind.
    std::optional<bool> toBool() const;
    std::optional<std::int64_t> toInt() const;
    std::optional<QString> toText() const;
    const EncodableMap* toMap() const { return getIf<EncodableMap>(); }
    const EncodableList* toList() const { return getIf<EncodableList>(); }

    // The raw bytes of any typed data (bytes, int32, int64, float32 or float64 list).
    std::optional<QByteArray> typedDataBytes() const;
    bool isTypedData() const;

    // The entry of a map under a text key, or null when this is not a map or has no such key.
    const EncodableValue& operator[](const QString& key) const;
    const EncodableValue& operator[](const char* key) const { return (*this)[QString::fromUtf8(key)]; }

    // Comparisons follow compareValues (not the variant's own, for which NaN is unordered), so equality
    // is the order's equivalence and a value holding NaN equals its copy.
    friend bool operator==(const EncodableValue& a, const EncodableValue& b) { return compareValues(a, b) == 0; }
    friend bool operator!=(const EncodableValue& a, const EncodableValue& b) { return compareValues(a, b) != 0; }
    friend bool operator<(const EncodableValue& a, const EncodableValue& b) { return compareValues(a, b) < 0; }
    friend bool operator>(const EncodableValue& a, const EncodableValue& b) { return compareValues(a, b) > 0; }
    friend bool operator<=(const EncodableValue& a, const EncodableValue& b) { return compareValues(a, b) <= 0; }
    friend bool operator>=(const EncodableValue& a, const EncodableValue& b) { return compareValues(a, b) >= 0; }
};

// Readable description of a value, for test failures and logs.
QString describe(const EncodableValue& value);

}  // namespace vrex::channels
