/*
 * Converts the manifest's JSON into a HoldModuleManifest, all or nothing: one missing, mistyped or
 * out-of-range member gives none. The file-name rule stands apart so that it can be applied to
 * names from elsewhere too.
 */
#include "core/holds/module/HoldModuleState.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

namespace vrex {

bool isHoldModuleFileName(const QString& name)
{
    // Single dots inside a name pass, so "a.b.c" is accepted while "a..b" is refused; "." alone
    // would mean the folder itself.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral("..")) && !name.contains(QChar(0)) && name != QLatin1String(".");
}

std::optional<HoldModuleManifest> HoldModuleManifest::parse(const QJsonValue& json)
{
    if (!json.isObject()) return std::nullopt;
    const QJsonObject object = json.toObject();
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue file = object.value(QStringLiteral("file"));
    const QJsonValue size = object.value(QStringLiteral("size"));
    const QJsonValue sha256 = object.value(QStringLiteral("sha256"));
    if (!version.isDouble() || !size.isDouble() || !file.isString() || !sha256.isString()) return std::nullopt;
    if (!isHoldModuleFileName(file.toString())) return std::nullopt;
    // Whole numbers in range only after the fraction is dropped; beyond that a number means nothing here.
    const double versionValue = std::trunc(version.toDouble());
    const double sizeValue = std::trunc(size.toDouble());
    // Written as !(x > 0) so that NaN fails as well; 0.7 has become 0 by now and is refused. Every
    // whole number up to 9.0e15 is exact in a double and fits qint64.
    if (!(sizeValue > 0) || sizeValue > 9.0e15) return std::nullopt;
    if (!(std::abs(versionValue) <= std::numeric_limits<int>::max())) return std::nullopt;
    HoldModuleManifest manifest;
    manifest.version = static_cast<int>(versionValue);
    manifest.file = file.toString();
    manifest.size = static_cast<qint64>(sizeValue);
    manifest.sha256 = sha256.toString().toLower();
    return manifest;
}

}  // namespace vrex
