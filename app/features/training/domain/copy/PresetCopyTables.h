#pragma once

// The tables behind PresetCopyTexts, one per language, each in the presets' list order.
#include <array>

namespace vrex::presetcopy {

struct Row {
    const char16_t* id;
    const char16_t* name;
    const char16_t* shortName;
    const char16_t* summary;
    const char16_t* howTo;
    const char16_t* why;
    const char16_t* workCue;
    const char16_t* restCue;
    const char16_t* cycleRestCue;
};

inline constexpr std::size_t kPresetCount = 10;
using Table = std::array<Row, kPresetCount>;

const Table& english();
const Table& slovak();
const Table& czech();
const Table& polish();
const Table& russian();
const Table& ukrainian();
const Table& french();
const Table& spanish();

}  // namespace vrex::presetcopy
