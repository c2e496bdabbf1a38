/*
 * Turns a Firestore value into JSON text by walking it recursively and appending to one shared
 * byte array. appendJson chooses the form from the type the value holds; maps go to appendJsonMap,
 * which calls back into appendJson for each entry, so stack use grows with nesting. Numbers go
 * through std::to_chars, which ignores the locale, and this keeps the bytes the same everywhere.
 */
#include "features/generator/domain/CompactJson.h"

#include <charconv>
#include <cmath>

namespace vrex {

namespace {

void appendJsonText(QByteArray& out, const QString& text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    // Going byte by byte works because the bytes of a multi-byte UTF-8 character are all 0x80 or
    // higher, so none is mistaken for a quote, a backslash or a control character.
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        switch (byte) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        default:
            if (byte < 0x20) {
                out.append("\\u00");
                // The high and low half of the byte give one digit each: 0x1f ends in 1f.
                out.append(kHex[byte >> 4]);
                out.append(kHex[byte & 0xf]);
            } else {
                out.append(ch);
            }
        }
    }
    out.append('"');
}

void appendJsonDouble(QByteArray& out, double v)
{
    if (!std::isfinite(v)) {
        out.append("null");
        return;
    }
    // The longest shortest-form double takes 24 characters, such as -2.2250738585072014e-308, so
    // the conversion cannot run out of room.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, static_cast<qsizetype>(written.ptr - buffer));
    // 1.0 is printed as "1" and gets ".0" added. 100000.0 is printed as "1e+05", which the e
    // already sets apart from an integer, so it stays as it is.
    bool whole = true;
    for (const char* p = buffer; p != written.ptr; ++p) {
        if (*p == '.' || *p == 'e') whole = false;
    }
    if (whole) out.append(".0");
}

// Declared ahead because maps and values call each other.
void appendJson(QByteArray& out, const firestore::Value& value);

void appendJsonMap(QByteArray& out, const firestore::ValueMap& map)
{
    out.append('{');
    bool first = true;
    for (const auto& [key, entry] : map) {
        if (!first) out.append(',');
        first = false;
        appendJsonText(out, key);
        out.append(':');
        appendJson(out, entry);
    }
    out.append('}');
}

void appendJson(QByteArray& out, const firestore::Value& value)
{
    if (const bool* b = value.getIf<bool>()) {
        out.append(*b ? "true" : "false");
    } else if (const std::int64_t* i = value.getIf<std::int64_t>()) {
        char buffer[24];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, *i);
        out.append(buffer, static_cast<qsizetype>(written.ptr - buffer));
    } else if (const double* d = value.getIf<double>()) {
        appendJsonDouble(out, *d);
    } else if (const QString* s = value.getIf<QString>()) {
        appendJsonText(out, *s);
    } else if (const firestore::ValueList* list = value.toList()) {
        out.append('[');
        bool first = true;
        for (const firestore::Value& entry : *list) {
            if (!first) out.append(',');
            first = false;
            appendJson(out, entry);
        }
        out.append(']');
    } else if (const firestore::ValueMap* map = value.toMap()) {
        appendJsonMap(out, *map);
    } else {
        out.append("null");
    }
}

}  // namespace

QByteArray compactJson(const firestore::Value& value)
{
    QByteArray out;
    appendJson(out, value);
    return out;
}

QByteArray compactJson(const firestore::ValueMap& map)
{
    QByteArray out;
    appendJsonMap(out, map);
    return out;
}

}  // namespace vrex
