#include "platform/preferences/PreferencesFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

namespace vrex::preferences::detail {

namespace {

constexpr int kVersion = 1;

QString exactDouble(double d)
{
    if (std::isnan(d)) return QStringLiteral("nan");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return QString::number(d, 'g', 17);
}

std::optional<double> parseDouble(const QString& text)
{
    if (text == QLatin1String("nan")) return std::nan("");
    if (text == QLatin1String("inf")) return HUGE_VAL;
    if (text == QLatin1String("-inf")) return -HUGE_VAL;
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QJsonObject encode(const PreferenceEntry& entry)
{
    QJsonObject o{{QStringLiteral("key"), entry.key}};
    std::visit(
        [&o](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, QString>) {
                o.insert(QStringLiteral("type"), QStringLiteral("string"));
                o.insert(QStringLiteral("value"), v);
            } else if constexpr (std::is_same_v<V, bool>) {
                o.insert(QStringLiteral("type"), QStringLiteral("bool"));
                o.insert(QStringLiteral("value"), v);
            } else if constexpr (std::is_same_v<V, qint64>) {
                o.insert(QStringLiteral("type"), QStringLiteral("int"));
                o.insert(QStringLiteral("value"), QString::number(v));
            } else if constexpr (std::is_same_v<V, double>) {
                o.insert(QStringLiteral("type"), QStringLiteral("double"));
                o.insert(QStringLiteral("value"), exactDouble(v));
            } else {
                o.insert(QStringLiteral("type"), QStringLiteral("stringList"));
                o.insert(QStringLiteral("value"), QJsonArray::fromStringList(v));
            }
        },
        entry.value);
    return o;
}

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
    QJsonArray array;
    for (const PreferenceEntry& entry : entries) array.append(encode(entry));
    const QJsonObject root{{QStringLiteral("version"), kVersion}, {QStringLiteral("entries"), array}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<std::vector<PreferenceEntry>> decodeEntries(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("version")).toInt() != kVersion || !root.value(QStringLiteral("entries")).isArray()) {
        return std::nullopt;
    }
    std::vector<PreferenceEntry> entries;
    QSet<QString> seen;
    for (const QJsonValue& item : root.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject o = item.toObject();
        const QString key = o.value(QStringLiteral("key")).toString();
        if (key.isEmpty() || seen.contains(key)) continue;
        auto value = decode(o.value(QStringLiteral("type")).toString(), o.value(QStringLiteral("value")));
        if (!value) continue;
        seen.insert(key);
        entries.push_back(PreferenceEntry{key, std::move(*value)});
    }
    return entries;
}

}  // namespace vrex::preferences::detail
