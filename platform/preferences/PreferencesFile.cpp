/*
 * Turns preference entries into compact JSON bytes and back. Encoding runs one templated writer
 * twice over the same entries, first into a byte counter and then into a buffer of the counted
 * size, so both output types must account for each put alike. Decoding leaves the parsing to Qt
 * and rejects the whole document only when its outer shape or version is wrong; a bad entry is
 * dropped by itself. The type word written beside each value is what decode uses to restore the
 * right alternative.
 */
#include "platform/preferences/PreferencesFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace vrex::preferences::detail {

namespace {

// Written to each file and required on reading: after a change of this number, decodeEntries turns
// away the files written before it.
constexpr int kVersion = 1;

// Seventeen significant digits bring any finite double back bit for bit: 0.1 is written as
// 0.10000000000000001. JSON has no numbers for NaN and the infinities, so they become words.
QString exactDouble(double d)
{
    if (std::isnan(d)) return QStringLiteral("nan");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return QString::number(d, 'g', 17);
}

// Takes back the three words of exactDouble, then ordinary decimal text. A NaN returns as a plain
// one, without its former sign or payload.
std::optional<double> parseDouble(const QString& text)
{
    if (text == QLatin1String("nan")) return std::nan("");
    if (text == QLatin1String("inf")) return HUGE_VAL;
    if (text == QLatin1String("-inf")) return -HUGE_VAL;
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// The file is written as QJsonDocument's compact form would write it (keys in sorted order, the
// same escapes), straight from the entries.

// Counts the bytes of the encoded file.
struct EncodedSize {
    // Has to grow by exactly what EncodedBuffer writes for the same call, since the buffer is
    // allocated from this sum.
    qsizetype bytes = 0;
    void put(char) { ++bytes; }
    void put(const char*, qsizetype n) { bytes += n; }
};

// Writes the encoded file into a buffer measured for it.
struct EncodedBuffer {
    // Stands at the next byte to write. Its room comes from the counting pass, so after the same
    // calls it ends exactly at the buffer's end.
    char* cursor;
    void put(char c) { *cursor++ = c; }
    void put(const char* text, qsizetype n)
    {
        std::memcpy(cursor, text, static_cast<std::size_t>(n));
        cursor += n;
    }
};

// Copies the text unescaped, so it is only for JSON syntax and fixed words; text from keys and
// values goes through putString.
template <typename Out>
void putLiteral(Out& out, std::string_view text)
{
    out.put(text.data(), static_cast<qsizetype>(text.size()));
}

// Takes 0 to 15: 7 gives '7', and 11 gives 'a' + 1, which is 'b'.
char lowerHexDigit(unsigned digit)
{
    return static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
}

template <typename Out>
void putUnicodeEscape(Out& out, char16_t unit)
{
    const char escape[] = {'\\', 'u', lowerHexDigit((unit >> 12) & 0xf), lowerHexDigit((unit >> 8) & 0xf),
                           lowerHexDigit((unit >> 4) & 0xf), lowerHexDigit(unit & 0xf)};
    // The array has no terminating zero, so its size is exactly the six characters.
    out.put(escape, sizeof escape);
}

// A JSON string: UTF-8, with the escapes Qt's writer uses (\" \\ \b \f \n \r \t, \u00XX for other
// control characters, \uXXXX for a surrogate without its partner).
template <typename Out>
void putString(Out& out, QStringView text)
{
    out.put('"');
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    while (unit != end) {
        const char16_t u = *unit++;
        if (u < 0x80) {
            if (u >= 0x20 && u != u'"' && u != u'\\') {
                out.put(static_cast<char>(u));
                continue;
            }
            out.put('\\');
            switch (u) {
            case u'"': out.put('"'); break;
            case u'\\': out.put('\\'); break;
            case u'\b': out.put('b'); break;
            case u'\f': out.put('f'); break;
            case u'\n': out.put('n'); break;
            case u'\r': out.put('r'); break;
            case u'\t': out.put('t'); break;
            default: {
                const char rest[] = {'u', '0', '0', lowerHexDigit(u >> 4), lowerHexDigit(u & 0xf)};
                out.put(rest, sizeof rest);
            }
            }
        } else if (u < 0x800) {
            // Two bytes, with five and six bits: U+00E9 becomes c3 a9.
            const char bytes[] = {static_cast<char>(0xc0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3f))};
            out.put(bytes, sizeof bytes);
        } else if (QChar::isHighSurrogate(u) && unit != end && QChar::isLowSurrogate(*unit)) {
            // Consumes the second half of the pair as well, so the loop doesn't meet it again as a
            // lone surrogate. The pair d83d de00 is U+1F600 and becomes f0 9f 98 80.
            const char32_t c = QChar::surrogateToUcs4(u, *unit++);
            const char bytes[] = {static_cast<char>(0xf0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3f)),
                                  static_cast<char>(0x80 | ((c >> 6) & 0x3f)), static_cast<char>(0x80 | (c & 0x3f))};
            out.put(bytes, sizeof bytes);
        } else if (QChar::isSurrogate(u)) {
            // A lone surrogate has no valid UTF-8 form; the escape keeps the unit and leaves the
            // file well-formed.
            putUnicodeEscape(out, u);
        } else {
            // Three bytes, with four, six and six bits: U+20AC becomes e2 82 ac. Surrogates must
            // have been handled before this branch.
            const char bytes[] = {static_cast<char>(0xe0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3f)),
                                  static_cast<char>(0x80 | (u & 0x3f))};
            out.put(bytes, sizeof bytes);
        }
    }
    out.put('"');
}

template <typename Out>
void putEntry(Out& out, const PreferenceEntry& entry)
{
    putLiteral(out, R"({"key":)");
    putString(out, entry.key);
    std::visit(
        [&out](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, QString>) {
                putLiteral(out, R"(,"type":"string","value":)");
                putString(out, v);
            } else if constexpr (std::is_same_v<V, bool>) {
                putLiteral(out, R"(,"type":"bool","value":)");
                putLiteral(out, v ? "true" : "false");
            } else if constexpr (std::is_same_v<V, qint64>) {
                putLiteral(out, R"(,"type":"int","value":)");
                // Quoted because many JSON readers hold numbers as doubles, where 9007199254740993
                // would turn into 9007199254740992.
                putString(out, QString::number(v));
            } else if constexpr (std::is_same_v<V, double>) {
                putLiteral(out, R"(,"type":"double","value":)");
                putString(out, exactDouble(v));
            } else {
                // This branch takes whatever isn't named above, so a new alternative in
                // PreferenceValue needs a branch of its own, and a matching type word in decode.
                putLiteral(out, R"(,"type":"stringList","value":[)");
                for (qsizetype i = 0; i < v.size(); ++i) {
                    if (i > 0) out.put(',');
                    putString(out, v.at(i));
                }
                out.put(']');
            }
        },
        entry.value);
    out.put('}');
}

// "entries" goes before "version" to keep the keys sorted. Without entries the result is
// {"entries":[],"version":1}, 26 bytes.
template <typename Out>
void writeDocument(Out& out, const std::vector<PreferenceEntry>& entries)
{
    putLiteral(out, R"({"entries":[)");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out.put(',');
        putEntry(out, entries[i]);
    }
    putLiteral(out, R"(],"version":)");
    putLiteral(out, std::to_string(kVersion));
    out.put('}');
}

// The type word and the JSON kind must agree: "int" with the string "5" gives 5, but "int" with
// the bare number 5 gives none. A number that doesn't parse falls through to the last return.
std::optional<PreferenceValue> decode(const QString& type, const QJsonValue& value)
{
    if (type == QLatin1String("string") && value.isString()) return PreferenceValue(value.toString());
    if (type == QLatin1String("bool") && value.isBool()) return PreferenceValue(value.toBool());
    if (type == QLatin1String("int") && value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().toLongLong(&ok);
        if (ok) return PreferenceValue(n);
    }
    if (type == QLatin1String("double") && value.isString()) {
        if (auto d = parseDouble(value.toString())) return PreferenceValue(*d);
    }
    if (type == QLatin1String("stringList") && value.isArray()) {
        QStringList list;
        for (const QJsonValue& item : value.toArray()) {
            // One item of another kind drops the whole list, rather than returning it shortened.
            if (!item.isString()) return std::nullopt;
            list.append(item.toString());
        }
        return PreferenceValue(list);
    }
    return std::nullopt;
}

}  // namespace

QByteArray encodeEntries(const std::vector<PreferenceEntry>& entries)
{
    // Measured first, then written into one buffer of exactly that size: a large store is held
    // encoded once, never as a JSON tree besides its text, nor in a buffer that grows by copying.
    EncodedSize size;
    writeDocument(size, entries);
    // Left unfilled, as the second pass writes each byte. The entries must not change between the
    // two passes.
    QByteArray bytes(size.bytes, Qt::Uninitialized);
    EncodedBuffer buffer{bytes.data()};
    writeDocument(buffer, entries);
    Q_ASSERT(buffer.cursor == bytes.data() + bytes.size());
    return bytes;
}

std::optional<std::vector<PreferenceEntry>> decodeEntries(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject root = document.object();
    // toInt gives 0 for a version that is absent or not a number, so such a file is refused like
    // one of another version.
    if (root.value(QStringLiteral("version")).toInt() != kVersion || !root.value(QStringLiteral("entries")).isArray()) {
        return std::nullopt;
    }
    std::vector<PreferenceEntry> entries;
    QSet<QString> seen;
    for (const QJsonValue& item : root.value(QStringLiteral("entries")).toArray()) {
        // An item that is no object becomes an empty one here; its key is then empty and it is
        // skipped.
        const QJsonObject o = item.toObject();
        const QString key = o.value(QStringLiteral("key")).toString();
        if (key.isEmpty() || seen.contains(key)) continue;
        auto value = decode(o.value(QStringLiteral("type")).toString(), o.value(QStringLiteral("value")));
        if (!value) continue;
        // Marked only once the value has decoded: of several entries with one key the first
        // readable one wins, and a malformed one before it doesn't block it. Keys in the result
        // are therefore unique.
        seen.insert(key);
        entries.push_back(PreferenceEntry{key, std::move(*value)});
    }
    return entries;
}

}  // namespace vrex::preferences::detail
