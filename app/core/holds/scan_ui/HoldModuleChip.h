#pragma once

#include "core/holds/module/HoldModuleState.h"
#include "core/theme/AppColors.h"
#include "core/widgets/KeyTapDetector.h"

#include <QWidget>

namespace vrex {

class HoldModuleProgressRing;

namespace holdModuleChipMetrics {
inline constexpr int paddingX = 10;
inline constexpr int paddingY = 6;
inline constexpr double tint = 0.12;
inline constexpr QColor blue = brand::blue;
inline constexpr int ringSize = 16;
inline constexpr double ringStroke = 2.4;
inline constexpr double iconSize = 16;
inline constexpr int innerGap = 6;
inline constexpr double textSize = 12;
inline constexpr int textWeight = 700;
inline constexpr int trailingGap = 8;
}  // namespace holdModuleChipMetrics

// The pill in the app bar of the route editors while the module downloads: a progress ring, the
// pictogram and the percent; a tap opens the module screen. Takes no space otherwise.
class HoldModuleChip : public QWidget {
public:
    explicit HoldModuleChip(QWidget* parent = nullptr);

    KeyTapDetector* pill() const { return pill_; }
    HoldModuleProgressRing* ring() const { return ring_; }
    QString percentText() const { return percent_; }

private:
    void refresh(const HoldModuleState& state);

    KeyTapDetector* pill_;
    HoldModuleProgressRing* ring_;
    QString percent_;
};

}  // namespace vrex
