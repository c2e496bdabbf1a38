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
                out.append(kHex[byte >> 4]);
                out.append(kHex[byte & 0xf]);
            } else {
                out.append(ch);
            }
        }
    }
    out.append('"');
}

// The shortest digits that read back the same, laid out as JavaScript writes numbers: plain
// decimals from 1e-6 up to 1e21, an exponent beyond.
void appendJsonDouble(QByteArray& out, double v)
{
    if (!std::isfinite(v)) {
        out.append("null");
        return;
    }
    if (v == 0) {
        // -0.0 and 0.0 place a hold alike.
        out.append("0.0");
        return;
    }
    char buffer[40];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    const char* p = buffer;
    if (*p == '-') {
        out.append('-');
        ++p;
    }
    char digits[24];
    int count = 0;
    for (; p != written.ptr && *p != 'e'; ++p) {
        if (*p != '.' && count < 24) digits[count++] = *p;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), written.ptr, exponent);
    const int n = exponent + 1;  // digits before the decimal point
    if (count <= n && n <= 21) {
        out.append(digits, count);
        out.append(QByteArray(n - count, '0'));
        out.append(".0");
    } else if (0 < n && n <= 21) {
        out.append(digits, n);
        out.append('.');
        out.append(digits + n, count - n);
    } else if (-6 < n && n <= 0) {
        out.append("0.");
        out.append(QByteArray(-n, '0'));
        out.append(digits, count);
    } else {
        out.append(digits[0]);
        if (count > 1) {
            out.append('.');
            out.append(digits + 1, count - 1);
        }
        out.append(n - 1 < 0 ? "e-" : "e+");
        out.append(QByteArray::number(std::abs(n - 1)));
    }
}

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
