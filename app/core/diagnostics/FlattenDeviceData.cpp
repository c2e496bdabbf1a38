/*
 * Turns the nested, typed device map into flat key and text pairs that fit a report. Each entry
 * passes the key filter first, then becomes text as a scalar or as a joined list, and is cut to
 * length last. The order of the input is kept.
 */
#include "core/diagnostics/FlattenDeviceData.h"

#include <QSet>
#include <QStringList>

namespace vrex {

namespace {

bool isIdentifying(const QString& key)
{
    // Keys are compared whole and with their case, so "id" is dropped while "buildId" and
    // "versionId" pass. A new identifying key has to be added here in its exact spelling.
    static const QSet<QString> keys{QStringLiteral("serialNumber"), QStringLiteral("androidId"),
                                    QStringLiteral("identifierForVendor"), QStringLiteral("id"),
                                    QStringLiteral("fingerprint"), QStringLiteral("systemGUID"),
                                    QStringLiteral("deviceId"), QStringLiteral("userName"),
                                    QStringLiteral("computerName"), QStringLiteral("hostName"),
                                    QStringLiteral("systemFeatures"), QStringLiteral("displayId"),
                                    QStringLiteral("tags"), QStringLiteral("host"), QStringLiteral("user")};
    return keys.contains(key);
}

std::optional<QString> scalarText(const firestore::Value& value)
{
    if (const auto* text = value.getIf<QString>()) return *text;
    if (const auto* flag = value.getIf<bool>()) return QString::fromLatin1(*flag ? "true" : "false");
    if (const auto* integer = value.getIf<std::int64_t>()) return QString::number(*integer);
    // The default format keeps six significant digits: 1234567.0 becomes "1.23457e+06".
    if (const auto* real = value.getIf<double>()) return QString::number(*real);
    return std::nullopt;
}

QString elementText(const firestore::Value& value)
{
    // Inside a list, a null or nested value still gets a text, so the other elements keep their
    // places.
    if (value.isNull()) return QStringLiteral("null");
    if (auto text = scalarText(value)) return *text;
    return firestore::describe(value);
}

}  // namespace

TextMap flattenDeviceData(const firestore::ValueMap& info)
{
    TextMap facts;
    for (const auto& [key, value] : info) {
        // The limit counts facts kept, not entries read; skipped entries do not use it up.
        if (static_cast<int>(facts.size()) >= kMaxDeviceFacts) break;
        if (isIdentifying(key)) continue;
        std::optional<QString> text = scalarText(value);
        if (!text) {
            if (const auto* list = value.toList()) {
                QStringList parts;
                for (std::size_t i = 0; i < list->size() && i < static_cast<std::size_t>(kMaxDeviceListElements); ++i) parts << elementText((*list)[i]);
                text = parts.join(QLatin1Char(','));
            }
        }
        // This also drops an empty list, whose joined text is empty.
        if (!text || text->isEmpty()) continue;
        facts.emplace_back(key, text->left(kMaxDeviceFactLength));
    }
    return facts;
}

}  // namespace vrex
