/*
 * Turns progress and byte counts into the whole numbers shown in texts.
 */
#include "core/holds/scan_ui/HoldModuleTexts.h"

#include <algorithm>
#include <cmath>

namespace vrex {

int holdModulePercent(double progress)
{
    // 0.456 gives 46, and 1.2 is clamped to 100.
    return int(std::lround(std::clamp(progress, 0.0, 1.0) * 100.0));
}

QString holdModuleMegabytes(const HoldModuleState& state)
{
    if (!state.latest) return QString::fromLatin1(holdModuleTexts::defaultMegabytes);
    // 184549376 bytes give "176".
    return QString::number(std::llround(double(state.latest->size) / holdModuleTexts::bytesPerMegabyte));
}

}  // namespace vrex
