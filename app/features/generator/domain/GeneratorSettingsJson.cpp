// The stored form of the generator settings. Every key is read on its own: a missing key or one of
// the wrong type takes that key's default, a number out of range is clamped, and the grade fields
// are put in step by the grade rules afterwards, so no stored value can make settings that the
// screen could not have made.
#include "features/generator/domain/FontGrades.h"
#include "features/generator/domain/GeneratorSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace vrex {

namespace {

// The keys in the order they are written.
constexpr std::array<const char*, 19> generatorSettingsJsonKeys{
    "level", "fine",   "feet",     "hands", "feetN",  "shape",   "tops",      "zone", "useV", "font",
    "span",  "corridor", "band2", "random", "bulge", "density", "feetAngle", "dyno", "campus",
};

// A JSON number (an integer or a real; a text of digits is not one). Non-finite values, which JSON
// cannot hold, count as missing.
std::optional<double> settingsJsonNumber(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isDouble()) return std::nullopt;
    const double x = value.toDouble();
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

int settingsJsonWhole(const QJsonObject& json, const char* key, int fallback, int lo, int hi)
{
    const std::optional<double> x = settingsJsonNumber(json, key);
    if (!x) return fallback;
    return static_cast<int>(std::clamp(std::trunc(*x), static_cast<double>(lo), static_cast<double>(hi)));
}

double settingsJsonReal(const QJsonObject& json, const char* key, double fallback, double lo, double hi)
{
    const std::optional<double> x = settingsJsonNumber(json, key);
    return x ? std::clamp(*x, lo, hi) : fallback;
}

bool settingsJsonTrue(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isBool() && value.toBool();
}

std::optional<QString> settingsJsonText(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

// One value as compact JSON text.
QByteArray settingsJsonValueText(const QJsonValue& value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

}  // namespace

GeneratorSettings GeneratorSettings::fromJson(const QJsonObject& json)
{
    GeneratorOptions options;
    options.level = settingsJsonWhole(json, "level", 3, 0, 15);
    options.fineLevel.reset();
    if (const std::optional<double> fine = settingsJsonNumber(json, "fine")) options.fineLevel = std::clamp(*fine, 0.0, 15.0);
    const std::optional<QString> feet = settingsJsonText(json, "feet");
    options.feet = (feet ? feetRuleFromName(*feet) : std::nullopt).value_or(FeetRule::allFeet);
    options.startHands = settingsJsonWhole(json, "hands", 1, 1, 2);
    options.startFeet = settingsJsonWhole(json, "feetN", 1, 1, 2);
    const std::optional<QString> shapeName = settingsJsonText(json, "shape");
    options.shape = (shapeName ? routeShapeFromName(*shapeName) : std::nullopt).value_or(RouteShape::direct);
    // The drawn path is never stored, so a custom shape has nothing to follow.
    if (options.shape == RouteShape::custom) options.shape = RouteShape::direct;
    options.customPath.clear();
    options.tops = settingsJsonWhole(json, "tops", 1, 1, 2);
    options.zone = settingsJsonTrue(json, "zone");
    // Without "band2" the corridor was stored in an older meaning and is not taken.
    options.corridor =
        settingsJsonTrue(json, "band2") ? settingsJsonReal(json, "corridor", 0.44, 0.08, 0.8) : 0.44;
    options.bulge = settingsJsonReal(json, "bulge", 0, 0, 0.8);
    options.density = settingsJsonReal(json, "density", 0.5, 0, 1);
    options.feetAngle = settingsJsonReal(json, "feetAngle", 70, 10, 90);
    options.dyno = settingsJsonTrue(json, "dyno");
    options.campus = settingsJsonTrue(json, "campus");

    QList<RandomSetting> random;
    const QJsonValue randomValue = json.value(QLatin1String("random"));
    if (randomValue.isArray()) {
        const QJsonArray names = randomValue.toArray();
        for (RandomSetting setting : kAllRandomSettings) {
            if (names.contains(QJsonValue(randomSettingName(setting)))) random.append(setting);
        }
    }
    // A random shape stored as the shape itself means the shape is drawn per route.
    if (shapeName == QLatin1String("random") && !random.contains(RandomSetting::shape)) {
        random.append(RandomSetting::shape);
    }

    const std::optional<QString> fontLabel = settingsJsonText(json, "font");
    GeneratorSettings read;
    read.random_ = random;
    read.options_ = options;
    read.useV_ = settingsJsonTrue(json, "useV");
    read.font_ = fontLabel && fontGradeIndexOf(*fontLabel) ? *fontLabel : QStringLiteral("6A");
    read.span_ = 0;
    read = read.useV_ ? read.withV(options.level) : read.withFont(read.font_);
    return read.withSpan(settingsJsonWhole(json, "span", 0, 0, kMaxSpan));
}

QJsonObject GeneratorSettings::toJson() const
{
    QJsonArray random;
    for (RandomSetting setting : random_) random.append(randomSettingName(setting));
    QJsonObject json;
    json.insert(QStringLiteral("level"), options_.level);
    json.insert(QStringLiteral("fine"), options_.fineLevel ? QJsonValue(*options_.fineLevel) : QJsonValue());
    json.insert(QStringLiteral("feet"), feetRuleName(options_.feet));
    json.insert(QStringLiteral("hands"), options_.startHands);
    json.insert(QStringLiteral("feetN"), options_.startFeet);
    json.insert(QStringLiteral("shape"), routeShapeName(options_.shape));
    json.insert(QStringLiteral("tops"), options_.tops);
    json.insert(QStringLiteral("zone"), options_.zone);
    json.insert(QStringLiteral("useV"), useV_);
    json.insert(QStringLiteral("font"), font_);
    json.insert(QStringLiteral("span"), span_);
    json.insert(QStringLiteral("corridor"), options_.corridor);
    json.insert(QStringLiteral("band2"), true);
    json.insert(QStringLiteral("random"), random);
    json.insert(QStringLiteral("bulge"), options_.bulge);
    json.insert(QStringLiteral("density"), options_.density);
    json.insert(QStringLiteral("feetAngle"), options_.feetAngle);
    json.insert(QStringLiteral("dyno"), options_.dyno);
    json.insert(QStringLiteral("campus"), options_.campus);
    return json;
}

QByteArray GeneratorSettings::toJsonText() const
{
    const QJsonObject json = toJson();
    QByteArray text("{");
    for (const char* key : generatorSettingsJsonKeys) {
        if (text.size() > 1) text += ',';
        text += settingsJsonValueText(QJsonValue(QLatin1String(key)));
        text += ':';
        text += settingsJsonValueText(json.value(QLatin1String(key)));
    }
    text += '}';
    return text;
}

}  // namespace vrex
