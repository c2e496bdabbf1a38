/*
 * Orders, reads and prints channel values. compareValues picks the comparison by the kind held and
 * recurses into lists and maps; the comparison operators rest on it, and through them the order of
 * map keys and the lookup in operator[]. The printing recurses in the same way.
 */
#include "platform/channels/EncodableValue.h"

#include <QStringList>

#include <cmath>

namespace vrex::channels {

namespace {

// One shared null that lives until the program ends, so operator[] can return a reference even
// when there is no entry.
const EncodableValue& nullValue()
{
    static const EncodableValue value;
    return value;
}

// Copies the elements as they lie in memory, in the machine's byte order: three 32-bit integers
// give 12 bytes.
template <typename T>
QByteArray bytesOf(const std::vector<T>& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()),
                      static_cast<qsizetype>(data.size() * sizeof(T)));
}

template <typename T>
QString describeList(const char* kind, const std::vector<T>& data)
{
    QStringList parts;
    // Bytes are promoted to int here, so they print as numbers and not as characters: {1, 2} gives
    // u8[1,2].
    for (const auto& item : data) parts << QString::number(item);
    return QStringLiteral("%1[%2]").arg(QLatin1String(kind), parts.join(QLatin1Char(',')));
}

template <typename T>
int compareOrdered(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// NaN is not ordered by <: it equals every NaN here and comes before every number.
template <typename F>
int compareFloating(F a, F b)
{
    const bool nanA = std::isnan(a);
    const bool nanB = std::isnan(b);
    // A single NaN decides the order: NaN against 1.5 gives -1, 1.5 against NaN gives 1.
    if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? -1 : 1);
    return compareOrdered(a, b);
}

// The first unequal pair decides, and only then the length. {1, 2} against {1, 2, 0} has two equal
// pairs and sizes 2 < 3, so -1; {1, 3} against {1, 2, 0} gives 1 at the second pair.
template <typename T, typename Compare>
int compareSequences(const T& a, const T& b, Compare compareItems)
{
    auto x = a.begin();
    auto y = b.begin();
    for (; x != a.end() && y != b.end(); ++x, ++y) {
        if (const int c = compareItems(*x, *y); c != 0) return c;
    }
    return compareOrdered(a.size(), b.size());
}

}  // namespace

int compareValues(const EncodableValue& a, const EncodableValue& b)
{
    // Kinds are never converted: the integer 5 (index 2) sorts before the double 1.0 (index 3).
    // Past this line both values hold the same kind, which the unchecked dereference of getIf
    // below relies on.
    if (a.index() != b.index()) return compareOrdered(a.index(), b.index());
    return std::visit(
        [&b](const auto& x) -> int {
            using T = std::decay_t<decltype(x)>;
            const T& y = *b.getIf<T>();
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<T, double>) {
                return compareFloating(x, y);
            } else if constexpr (std::is_same_v<T, std::vector<float>> || std::is_same_v<T, std::vector<double>>) {
                return compareSequences(x, y, [](auto p, auto q) { return compareFloating(p, q); });
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                return compareSequences(x, y, compareValues);
            } else if constexpr (std::is_same_v<T, EncodableMap>) {
                // Both maps are walked in key order, so the order in which entries were inserted
                // plays no part.
                return compareSequences(x, y, [](const auto& p, const auto& q) {
                    const int c = compareValues(p.first, q.first);
                    return c != 0 ? c : compareValues(p.second, q.second);
                });
            } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t> ||
                                 std::is_same_v<T, QString>) {
                return compareOrdered(x, y);
            } else {
                // The integer typed data ends up here. A new alternative of the variant would too,
                // so it needs a branch of its own unless it is a sequence of items ordered by <.
                return compareSequences(x, y, [](auto p, auto q) { return compareOrdered(p, q); });
            }
        },
        static_cast<const EncodableVariant&>(a));
}

std::optional<bool> EncodableValue::toBool() const
{
    if (const auto* v = getIf<bool>()) return *v;
    return std::nullopt;
}

// Integers of every width were widened to 64 bits on construction, so one check covers them. A
// double is not converted, even a whole one.
std::optional<std::int64_t> EncodableValue::toInt() const
{
    if (const auto* v = getIf<std::int64_t>()) return *v;
    return std::nullopt;
}

std::optional<QString> EncodableValue::toText() const
{
    if (const auto* v = getIf<QString>()) return *v;
    return std::nullopt;
}

// Names the same five kinds as typedDataBytes, so it is true exactly when that returns bytes; keep
// the two in step.
bool EncodableValue::isTypedData() const
{
    return is<std::vector<std::uint8_t>>() || is<std::vector<std::int32_t>>() ||
           is<std::vector<std::int64_t>>() || is<std::vector<float>>() || is<std::vector<double>>();
}

std::optional<QByteArray> EncodableValue::typedDataBytes() const
{
    if (const auto* v = getIf<std::vector<std::uint8_t>>()) return bytesOf(*v);
    if (const auto* v = getIf<std::vector<std::int32_t>>()) return bytesOf(*v);
    if (const auto* v = getIf<std::vector<std::int64_t>>()) return bytesOf(*v);
    if (const auto* v = getIf<std::vector<float>>()) return bytesOf(*v);
    if (const auto* v = getIf<std::vector<double>>()) return bytesOf(*v);
    return std::nullopt;
}

const EncodableValue& EncodableValue::operator[](const QString& key) const
{
    const auto* map = toMap();
    // Answering null instead of failing lets lookups be chained: value["a"]["b"] is null when "a"
    // is missing, because null is not a map either.
    if (!map) return nullValue();
    // Only a text key can match; an entry under the integer 1 is not found by "1".
    const auto it = map->find(EncodableValue(key));
    return it == map->end() ? nullValue() : it->second;
}

QString describe(const EncodableValue& value)
{
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return QStringLiteral("null");
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? QStringLiteral("true") : QStringLiteral("false");
            } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
                // Doubles get Qt's default of six significant digits, so 1.0 reads as 1, just like
                // the integer.
                return QString::number(v);
            } else if constexpr (std::is_same_v<T, QString>) {
                return QLatin1Char('"') + v + QLatin1Char('"');
            } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
                return describeList("u8", v);
            } else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
                return describeList("i32", v);
            } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
                return describeList("i64", v);
            } else if constexpr (std::is_same_v<T, std::vector<float>>) {
                return describeList("f32", v);
            } else if constexpr (std::is_same_v<T, std::vector<double>>) {
                return describeList("f64", v);
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                QStringList parts;
                for (const auto& item : v) parts << describe(item);
                return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
            } else {
                QStringList parts;
                for (const auto& [key, item] : v) parts << describe(key) + QLatin1Char(':') + describe(item);
                return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
            }
        },
        static_cast<const EncodableVariant&>(value));
}

}  // namespace vrex::channels
