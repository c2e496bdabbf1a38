/*
 * Turns values into byte strings whose plain comparison follows the order of the values. valueKey
 * writes a rank digit and then hands the payload to the append helpers, which use fixed-width hex
 * or escaped text so that no later byte can upset an earlier difference. Integers and doubles meet
 * in appendMagnitude, which gives both one form. The rank functions bound the keys of a type, and
 * projectionName separately derives field names. Keys compare correctly only with keys built by
 * the same encoding.
 */
#include "platform/firestore/embedded/ProjectionKey.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vrex::firestore::embedded {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Writes the highest digit first and pads with zeros. The fixed width is what keeps the order: 9
// and 16 become "0009" and "0010", whereas unpadded "9" would sort after "10".
void appendHex(QByteArray& out, std::uint64_t value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) out.append(kHexDigits[(value >> (4 * i)) & 0xf]);
}

void appendHexBytes(QByteArray& out, const QByteArray& bytes)
{
    for (const char c : bytes) appendHex(out, static_cast<unsigned char>(c), 2);
}

// UTF-8 with 0x00 and 0x01 escaped, keeping byte order and the prefix rule.
void appendEscapedText(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        if (c == '\0' || c == '\x01') {
            out.append('\x01');
            // U+0000 becomes 01 02 and U+0001 becomes 01 03. Both stay below U+0002, which is
            // written as it is, and above the reference separator 01 01.
            out.append(static_cast<char>(c + 2));
        } else {
            out.append(c);
        }
    }
}

// Number classes, in order: NaN, -infinity, negative, zero, positive, +infinity.
enum NumberClass : char { NumberNaN = '0', NumberNegativeInfinity, NumberNegative, NumberZero, NumberPositive, NumberPositiveInfinity };

// A finite non-zero magnitude as 1.fraction x 2^exponent: integers up to 2^63 and every double fit
// exactly, so an integer and a double of the same value get the same key.
void appendMagnitude(QByteArray& out, bool negative, int exponent, std::uint64_t fraction)
{
    // Exponents lie in [-1074, 1023]; the bias keeps them positive in 16 bits.
    auto biased = static_cast<std::uint64_t>(exponent + 1100);
    // For -2 the biased exponent 1101 (0x044d) turns into 0xfbb2, for -4 the 1102 (0x044e) turns
    // into 0xfbb1, so -4 sorts first.
    if (negative) {
        // A larger magnitude is a smaller number: complement both parts.
        biased = ~biased & 0xffff;
        fraction = ~fraction;
    }
    out.append(negative ? NumberNegative : NumberPositive);
    appendHex(out, biased, 4);
    appendHex(out, fraction, 16);
}

void appendInteger(QByteArray& out, std::int64_t value)
{
    if (value == 0) {
        out.append(NumberZero);
        return;
    }
    const bool negative = value < 0;
    // The lowest 64-bit integer cannot be negated in its own type. Adding 1 first gives 2^63 - 1
    // after negation, and the last 1 is added unsigned, reaching 2^63.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
    const int exponent = 63 - std::countl_zero(magnitude);
    // Shifts the leading 1 out and leaves the binary digits after the point at the top. 6 is 1.5 x
    // 2^2, so its exponent is 2 and its fraction 0x8000000000000000. Exponent 0 is handled apart
    // because a shift by 64 is undefined.
    const std::uint64_t fraction = exponent == 0 ? 0 : magnitude << (64 - exponent);
    appendMagnitude(out, negative, exponent, fraction);
}

void appendDouble(QByteArray& out, double value)
{
    if (std::isnan(value)) {
        out.append(NumberNaN);
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? NumberNegativeInfinity : NumberPositiveInfinity);
        return;
    }
    // Also true for -0.0, which thus shares its key with the integer 0.
    if (value == 0) {
        out.append(NumberZero);
        return;
    }
    // fabs clears the sign bit, so the shift below yields the exponent alone.
    const auto bits = std::bit_cast<std::uint64_t>(std::fabs(value));
    const auto storedExponent = static_cast<int>(bits >> 52);
    const std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = 0;
    std::uint64_t fraction = 0;
    if (storedExponent == 0) {
        // Subnormal: mantissa x 2^-1074, normalised at its highest bit.
        const int top = 63 - std::countl_zero(mantissa);
        exponent = top - 1074;
        fraction = top == 0 ? 0 : mantissa << (64 - top);
    } else {
        exponent = storedExponent - 1023;
        // Moves the 52 mantissa bits to the top of the word, the layout appendInteger uses: 6.0
        // also gets 0x8000000000000000.
        fraction = mantissa << 12;
    }
    appendMagnitude(out, value < 0, exponent, fraction);
}

void appendNumber(QByteArray& out, const Value& value)
{
    if (const auto* integer = value.getIf<std::int64_t>()) {
        appendInteger(out, *integer);
    } else {
        appendDouble(out, *value.getIf<double>());
    }
}

// The rank must fit one character, since rankFloor and rankCeiling treat the first byte as the
// whole rank.
char rankDigit(const Value& value)
{
    return static_cast<char>('0' + typeOrder(value));
}

}  // namespace

QByteArray valueKey(const Value& value)
{
    QByteArray key;
    key.append(rankDigit(value));
    switch (value.type()) {
    case Value::Type::Null:
    case Value::Type::List:
    case Value::Type::Map:
    case Value::Type::FieldValue:
        break;
    case Value::Type::Boolean:
        key.append(*value.getIf<bool>() ? '1' : '0');
        break;
    case Value::Type::Integer:
    case Value::Type::Double:
        appendNumber(key, value);
        break;
    case Value::Type::Timestamp:
    case Value::Type::DateTime: {
        const Timestamp t = value.is<Timestamp>() ? *value.getIf<Timestamp>() : Timestamp::fromDateTime(*value.getIf<QDateTime>());
        // Flipping the sign bit makes signed seconds sort as unsigned: -1 becomes
        // 0x7fffffffffffffff and 0 becomes 0x8000000000000000.
        appendHex(key, static_cast<std::uint64_t>(t.seconds) ^ (std::uint64_t{1} << 63), 16);
        appendHex(key, static_cast<std::uint64_t>(t.nanoseconds), 8);
        break;
    }
    case Value::Type::String:
        appendEscapedText(key, *value.getIf<QString>());
        break;
    case Value::Type::Bytes:
        appendHexBytes(key, *value.getIf<QByteArray>());
        break;
    case Value::Type::Reference: {
        const QStringList segments = value.getIf<DocumentPathValue>()->path.split(QLatin1Char('/'));
        for (const QString& segment : segments) {
            appendEscapedText(key, segment);
            // Ending each segment this way puts "a/b" before "a-b", although '/' itself sorts
            // after '-'.
            key.append("\x01\x01", 2);
        }
        break;
    }
    case Value::Type::GeoPoint: {
        const GeoPoint& point = *value.getIf<GeoPoint>();
        // The class digit determines how long a number's key is, so equal latitudes end at the
        // same byte and the longitudes line up.
        appendDouble(key, point.latitude);
        appendDouble(key, point.longitude);
        break;
    }
    }
    return key;
}

QByteArray documentNameKey(const QString& documentPath)
{
    return valueKey(Value(DocumentPathValue{documentPath}));
}

bool isRankOnlyKey(const Value& value)
{
    return value.is<ValueList>() || value.is<ValueMap>() || value.isFieldValue();
}

QByteArray rankFloor(const Value& value)
{
    return QByteArray(1, rankDigit(value));
}

QByteArray rankCeiling(const Value& value)
{
    // For rank 9 this gives ':', the character after '9', which still sorts above every key of
    // that rank.
    return QByteArray(1, static_cast<char>(rankDigit(value) + 1));
}

QString projectionName(const FieldPath& field)
{
    const auto plain = [](const QString& segment) {
        if (segment.isEmpty() || segment.front().isDigit()) return false;
        for (const QChar c : segment) {
            const char16_t u = c.unicode();
            if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_')) return false;
        }
        return true;
    };
    // An empty field would pass all_of, hence the separate check. A single segment spelled "a.b"
    // is not plain and goes to the hex form, so it cannot collide with segment b inside a; no
    // plain name starts with '~'.
    if (!field.isEmpty() && std::all_of(field.segments().begin(), field.segments().end(), plain)) return field.segments().join(QLatin1Char('.'));
    return QStringLiteral("~") + QString::fromLatin1(field.toString().toUtf8().toHex());
}

}  // namespace vrex::firestore::embedded
