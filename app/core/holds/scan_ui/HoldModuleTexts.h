#pragma once

#include "core/holds/module/HoldModuleState.h"

#include <QString>

namespace vrex {

namespace holdModuleTexts {
// The size named before any manifest has been read.
inline constexpr char defaultMegabytes[] = "176";
inline constexpr double bytesPerMegabyte = 1048576.0;
}  // namespace holdModuleTexts

// The download's percent: progress × 100 to the nearest integer, halves away from zero.
int holdModulePercent(double progress);
// The module's size in whole megabytes for the texts ("176" until a manifest is known).
QString holdModuleMegabytes(const HoldModuleState& state);

}  // namespace vrex
