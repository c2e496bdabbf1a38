/*
 * Converts generator settings to and from their stored value names through one name table indexed
 * by the enum value.
 */
#include "features/generator/domain/RandomSetting.h"

namespace vrex {

namespace {

// The order must match the enum's, because the enum value is the index: density is 2 and gives
// "density".
constexpr std::array<const char*, 6> randomSettingValueNames{"shape", "band", "density", "feetAngle", "start", "tops"};

}  // namespace

QString randomSettingName(RandomSetting setting)
{
    return QLatin1String(randomSettingValueNames[static_cast<std::size_t>(setting)]);
}

std::optional<RandomSetting> randomSettingFromName(QStringView name)
{
    for (RandomSetting setting : kAllRandomSettings) {
        if (name == QLatin1String(randomSettingValueNames[static_cast<std::size_t>(setting)])) return setting;
    }
    return std::nullopt;
}

QString randomSettingText(RandomSetting setting)
{
    return QStringLiteral("RandomSetting.") + randomSettingName(setting);
}

}  // namespace vrex
