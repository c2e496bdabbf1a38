#pragma once

#include "core/holds/module/HoldModuleState.h"
#include "core/theme/AppColors.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace vrex {

class StyledText;

namespace holdModuleInfoMetrics {
inline constexpr int maxContentWidth = 640;
inline constexpr int sidePadding = 20;
inline constexpr int topPadding = 16;
inline constexpr int bottomPadding = 32;
inline constexpr int sectionGap = 18;
inline constexpr int stepGap = 12;
inline constexpr int stepCircle = 28;
inline constexpr double stepNumberSize = 14;
inline constexpr int stepTextGap = 12;
inline constexpr int actionGap = 12;
inline constexpr int downloadBarHeight = 10;
inline constexpr int cardPadding = 16;
inline constexpr int readyIconSize = 22;
inline constexpr int subtitleWeight = 800;
inline constexpr int failedWeight = 600;
inline constexpr QColor stepBlue = brand::blue;
inline constexpr QColor readyGreen = brand::successGreen;
inline constexpr QColor failedRed = brand::errorRed;
}  // namespace holdModuleInfoMetrics

// The page of "/hold-module": what hold detection is, how it works, why the download is big, and
// the action the module's state calls for (download, progress, retry, update, installed, remove).
// Follows the module's state live.
class HoldModuleInfoScreen : public QWidget {
public:
    explicit HoldModuleInfoScreen(QWidget* parent = nullptr);

    const HoldModuleState& shownState() const { return state_; }
    QWidget* actionArea() const { return actions_; }

private:
    void present(const HoldModuleState& state);
    void rebuildActions();
    void retext();
    QCoro::Task<> confirmRemove();

    HoldModuleState state_;
    bool hasState_ = false;
    StyledText* title_ = nullptr;
    StyledText* tagline_ = nullptr;
    StyledText* subtitle_ = nullptr;
    StyledText* steps_[3] = {};
    StyledText* whyTitle_ = nullptr;
    StyledText* whyBody_ = nullptr;
    QWidget* actions_ = nullptr;
    QVBoxLayout* actionLayout_ = nullptr;
};

}  // namespace vrex
