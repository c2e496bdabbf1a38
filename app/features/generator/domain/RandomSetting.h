#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace vrex {

// An option of the generator drawn anew for every route, in this order:
//   shape      the guide path's shape
//   band       the corridor's width and bulge
//   density    how many holds a move passes
//   feetAngle  the opening of the foot cone
//   start      the number of start hands and start feet
//   tops       the number of top holds
enum class RandomSetting : std::uint8_t { shape, band, density, feetAngle, start, tops };

// Every setting in the enumeration's order.
inline constexpr std::array<RandomSetting, 6> kAllRandomSettings{
    RandomSetting::shape,     RandomSetting::band,  RandomSetting::density,
    RandomSetting::feetAngle, RandomSetting::start, RandomSetting::tops,
};

// The value name, as stored: "shape", "band", ...
QString randomSettingName(RandomSetting setting);
// The setting of that exact value name, or none.
std::optional<RandomSetting> randomSettingFromName(QStringView name);
// "RandomSetting.shape", ...
QString randomSettingText(RandomSetting setting);

}  // namespace vrex
