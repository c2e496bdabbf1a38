/*
 * Reads loosely typed Firestore values as the types the app wants, converting where a sensible
 * reading exists and giving none, a fallback or an empty list otherwise. Each reader asks the
 * value for its possible types in turn and hands text to the strict parsers in the anonymous
 * namespace, which accept a string as a whole or not at all. The text readers go through textOf,
 * which calls itself through textOfList and textOfMap for nested values. The name readers add
 * capitalizeName on top.
 */
#include "core/utils/FsParse.h"

#include "core/utils/AuthorNames.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace vrex {

namespace {

using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// The largest distance from the epoch that a date can have: 100,000,000 days either way.
constexpr std::int64_t kMaxDateMs = 8'640'000'000'000'000;

// Drops the leading zeros of an exponent ("1e+07" → "1e+7").
QString trimExponent(QString text)
{
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e < 0) return text;
    // The loop keeps at least one digit, so "e+00" would become "e+0" and not lose its exponent.
    qsizetype digits = e + 2;  // after the sign
    while (digits < text.size() - 1 && text[digits] == QLatin1Char('0')) text.remove(digits, 1);
    return text;
}

// Shortest decimal text that reads back to the same double; whole numbers keep ".0", and very
// large or small magnitudes use exponent form.
QString doubleText(double d)
{
    if (std::isnan(d)) return QStringLiteral("NaN");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Negative zero equals zero, so the sign bit has to tell them apart.
    if (d == 0) return std::signbit(d) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    const double magnitude = std::fabs(d);
    // 1e20 is written out in full with ".0", while 1e21 becomes "1e+21" and 5e-7 becomes "5e-7".
    if (magnitude >= 1e-6 && magnitude < 1e21) {
        QString text = QString::number(d, 'f', QLocale::FloatingPointShortest);
        if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
        return text;
    }
    return trimExponent(QString::number(d, 'e', QLocale::FloatingPointShortest));
}

// Cuts toward zero: 2.9 gives 2 and -2.9 gives -2. NaN and the infinities give none, since casting
// them to an integer is undefined.
std::optional<std::int64_t> truncateDouble(double d)
{
    if (!std::isfinite(d)) return std::nullopt;
    const double t = std::trunc(d);
    // Out-of-range values saturate rather than overflow.
    if (t >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    // The bounds differ on purpose: -2^63 fits the integer type and passes, while 2^63 does not
    // fit and is caught above by >=.
    if (t < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}

// Gives -1 for anything that is not an ASCII digit of the base, so "a" is 10 in base 16 and -1 in
// base 10.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= u'0' && u <= u'9') v = u - u'0';
    else if (u >= u'a' && u <= u'f') v = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F') v = u - u'A' + 10;
    return v < base ? v : -1;
}

// Optional sign, then decimal digits or "0x" and hex digits, within the signed 64-bit range.
std::optional<std::int64_t> parseIntegerText(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    // Only a lower-case x marks hex; in "0X1F" the X fails as a decimal digit and the whole text
    // gives none.
    if (i + 1 < text.size() && text[i] == QLatin1Char('0') && text[i + 1] == QLatin1Char('x')) {
        base = 16;
        i += 2;
    }
    // Nothing is left after a lone sign or a bare "0x", and an empty text ends here too.
    if (i >= text.size()) return std::nullopt;
    // The negative side reaches one further, so "-9223372036854775808" is read and the same digits
    // without the sign are not.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0) return std::nullopt;
        // Tests before multiplying, so the magnitude cannot wrap. For "9223372036854775808" the
        // last step has 922337203685477580 against (limit - 8) / 10 = 922337203685477579 and gives
        // none; with a final 7 the bound is equal and the number passes.
        if (magnitude > (limit - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) {
            return std::nullopt;
        }
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    // Negating in unsigned arithmetic keeps a magnitude of 2^63 free of signed overflow.
    if (negative) return static_cast<std::int64_t>(0 - magnitude);
    return static_cast<std::int64_t>(magnitude);
}

std::optional<double> parseDoubleText(QString text)
{
    // Checked first because from_chars has its own idea of valid text, such as "inf". The \z
    // refuses a trailing line break, which $ would let through.
    static const QRegularExpression shape(
        QStringLiteral("^[+-]?(?:NaN|Infinity|(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\z"));
    if (!shape.match(text).hasMatch()) return std::nullopt;
    const bool negative = text.startsWith(QLatin1Char('-'));
    // from_chars takes no leading plus, so the sign is removed here and multiplied back in, which
    // also keeps "-0" negative.
    if (text.startsWith(QLatin1Char('+')) || negative) text.remove(0, 1);
    const double sign = negative ? -1.0 : 1.0;
    if (text == QLatin1String("NaN")) return std::numeric_limits<double>::quiet_NaN();
    if (text == QLatin1String("Infinity")) return sign * std::numeric_limits<double>::infinity();
    const QByteArray latin = text.toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large reads as an infinity, too small as zero, as a literal in source would.
        const qsizetype e = latin.indexOf('e') >= 0 ? latin.indexOf('e') : latin.indexOf('E');
        const bool tiny = e >= 0 && latin.at(e + 1) == '-';
        return sign * (tiny ? 0.0 : std::numeric_limits<double>::infinity());
    }
    if (error != std::errc() || end != latin.constData() + latin.size()) return std::nullopt;
    return sign * value;
}

// Both ends of the range are still dates; one millisecond beyond gives none.
std::optional<QDateTime> localFromMs(std::int64_t ms)
{
    if (ms > kMaxDateMs || ms < -kMaxDateMs) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

// ISO 8601 as dates are commonly written: "2024-05-01", "20240501", "2024-05-01T13:27",
// "2024-05-01 13:27:00.123Z", "2024-05-01T13:27:00+02:00". Dates that do not exist give none.
std::optional<QDateTime> parseIsoText(const QString& text)
{
    // The separators are optional, so the year's length is found by backtracking: in "20240501"
    // six and five digits leave too few for month and day, and four fit. Minutes need an hour,
    // seconds need minutes, and a zone needs a time.
    static const QRegularExpression iso(QStringLiteral(
        "^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"
        "(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
        "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?\\z"));
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    // Parts that were not captured are empty and read as 0, so a plain date means midnight.
    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    // The fraction is padded or cut to three digits, not rounded: "5" is 500 ms and "123987" is
    // 123 ms.
    const int ms = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(hour, minute, second, ms);
    if (!time.isValid()) return std::nullopt;
    // Without a zone the text is taken as local time; with one the result is in UTC.
    if (m.captured(8).isEmpty()) return QDateTime(date, time, Qt::LocalTime);

    QDateTime utc(date, time, Qt::UTC);
    if (!m.captured(9).isEmpty()) {
        const int offsetMinutes = m.captured(10).toInt() * 60 + m.captured(11).toInt();
        const int sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
        // Local time is ahead of UTC by a positive offset, so it is subtracted: 13:27+02:00 moves
        // back 7200 seconds to 11:27 UTC.
        utc = utc.addSecs(-sign * offsetMinutes * 60);
    }
    return utc;
}

// Strings appear without quotes and null elements as "null", so the text is for reading and cannot
// be parsed back reliably.
QString textOfList(const ValueList& list)
{
    QStringList parts;
    for (const Value& v : list) parts << FsParse::textOf(v);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString textOfMap(const ValueMap& map)
{
    QStringList parts;
    for (const auto& [key, v] : map) parts << key + QStringLiteral(": ") + FsParse::textOf(v);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

}  // namespace

// Every value has a text, null included; callers that treat null as absent test for it first. The
// type decides the branch, so the pointers from getIf can be dereferenced.
QString FsParse::textOf(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return QStringLiteral("null");
    case Value::Type::Boolean:
        return *value.getIf<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Integer:
        return QString::number(*value.getIf<std::int64_t>());
    case Value::Type::Double:
        return doubleText(*value.getIf<double>());
    case Value::Type::String:
        return *value.getIf<QString>();
    case Value::Type::Timestamp: {
        const Timestamp& t = *value.getIf<Timestamp>();
        return QStringLiteral("Timestamp(seconds=%1, nanoseconds=%2)").arg(t.seconds).arg(t.nanoseconds);
    }
    case Value::Type::DateTime:
        return value.getIf<QDateTime>()->toString(Qt::ISODateWithMs);
    case Value::Type::Reference:
        return value.getIf<firestore::DocumentPathValue>()->path;
    case Value::Type::List:
        return textOfList(*value.toList());
    case Value::Type::Map:
        return textOfMap(*value.toMap());
    case Value::Type::Bytes:
    case Value::Type::GeoPoint:
    case Value::Type::FieldValue:
        return firestore::describe(value);
    }
    // The switch has no default, which lets the compiler warn when a new type is not handled; this
    // return covers a value outside the enumeration.
    return firestore::describe(value);
}

// Only null gives none; an empty string comes back as an empty string, unlike in nonEmpty.
std::optional<QString> FsParse::stringOrNull(const Value& value)
{
    if (value.isNull()) return std::nullopt;
    return textOf(value);
}

std::optional<QString> FsParse::nonEmpty(const Value& value)
{
    const auto text = stringOrNull(value);
    if (!text) return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

QString FsParse::string(const Value& value, const QString& fallback)
{
    if (value.isNull()) return fallback;
    return textOf(value);
}

// A double of 3.7 gives 3, but the text "3.7" gives none because the integer parser stops at the
// point. Booleans give none as well.
std::optional<std::int64_t> FsParse::intOrNull(const Value& value)
{
    if (const auto* i = value.getIf<std::int64_t>()) return *i;
    if (const auto* d = value.getIf<double>()) return truncateDouble(*d);
    if (const auto* s = value.getIf<QString>()) return parseIntegerText(s->trimmed());
    return std::nullopt;
}

std::int64_t FsParse::integer(const Value& value, std::int64_t fallback)
{
    return intOrNull(value).value_or(fallback);
}

std::optional<double> FsParse::doubleOrNull(const Value& value)
{
    if (const auto* i = value.getIf<std::int64_t>()) return static_cast<double>(*i);
    if (const auto* d = value.getIf<double>()) {
        if (!std::isfinite(*d)) return std::nullopt;
        return *d;
    }
    if (const auto* s = value.getIf<QString>()) {
        QString text = s->trimmed();
        // Accepts a decimal comma: "1,5" reads as 1.5. Grouped digits fail, as "1,234.5" turns
        // into "1.234.5".
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        return parseDoubleText(text);
    }
    return std::nullopt;
}

bool FsParse::boolean(const Value& value, bool fallback)
{
    if (const auto* b = value.getIf<bool>()) return *b;
    if (const auto* i = value.getIf<std::int64_t>()) return *i != 0;
    if (const auto* d = value.getIf<double>()) return !(*d == 0.0);  // NaN is not zero
    // Any text other than "true" in some letter case is false, even "1" or an empty one; the
    // fallback is not used for strings.
    if (const auto* s = value.getIf<QString>()) return s->toLower() == QLatin1String("true");
    return fallback;
}

std::optional<QDateTime> FsParse::dateOrNull(const Value& value)
{
    if (const auto* t = value.getIf<Timestamp>()) {
        // Bounds the seconds before they are turned into milliseconds, which could overflow for a
        // huge value.
        if (t->seconds > kMaxDateMs / 1000 || t->seconds < -kMaxDateMs / 1000) return std::nullopt;
        return localFromMs(t->toMillisecondsSinceEpoch());
    }
    if (const auto* dt = value.getIf<QDateTime>()) return *dt;
    if (const auto* s = value.getIf<QString>()) return parseIsoText(*s);
    // A plain integer counts as milliseconds since the epoch, not seconds.
    if (const auto* i = value.getIf<std::int64_t>()) return localFromMs(*i);
    return std::nullopt;
}

// Nulls and empty texts are dropped, so positions can differ from the stored list; numbers and
// other elements are kept as their text.
QStringList FsParse::stringList(const Value& value)
{
    QStringList result;
    const ValueList* list = value.toList();
    if (!list) return result;
    for (const Value& element : *list) {
        if (element.isNull()) continue;
        QString text = textOf(element);
        if (!text.isEmpty()) result << std::move(text);
    }
    return result;
}

std::vector<firestore::ValueMap> FsParse::mapList(const Value& value)
{
    std::vector<ValueMap> result;
    const ValueList* list = value.toList();
    if (!list) return result;
    for (const Value& element : *list) {
        // Elements that are not maps are skipped, and the maps are copied, so the result does not
        // depend on the value's lifetime.
        if (const ValueMap* map = element.toMap()) result.push_back(*map);
    }
    return result;
}

std::optional<firestore::ValueMap> FsParse::mapOrNull(const Value& value)
{
    if (const ValueMap* map = value.toMap()) return *map;
    return std::nullopt;
}

// The fallback is capitalized like a stored name. It stands in for null only: a blank text is
// returned as it is, where capitalizeName would reduce it to an empty one.
QString FsParse::personName(const Value& value, const QString& fallback)
{
    const QString text = string(value, fallback);
    return isBlank(text) ? text : capitalizeName(text);
}

std::optional<QString> FsParse::personNameOrNull(const Value& value)
{
    const auto text = stringOrNull(value);
    if (!text || isBlank(*text)) return text;
    return capitalizeName(*text);
}

// Blank entries stay in the list unchanged; stringList has removed only null and empty ones.
QStringList FsParse::personNames(const Value& value)
{
    QStringList names = stringList(value);
    for (QString& name : names) {
        if (!isBlank(name)) name = capitalizeName(name);
    }
    return names;
}

}  // namespace vrex
