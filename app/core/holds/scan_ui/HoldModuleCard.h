#pragma once

#include "core/holds/module/HoldModuleState.h"
#include "core/theme/AppColors.h"

#include <QWidget>

namespace vrex {

class HitArea;
class HoldModuleProgressBar;
class IconView;
class StyledText;
class VrexCard;

namespace holdModuleCardMetrics {
inline constexpr int tileSize = 44;
inline constexpr double tileRadius = 12;
inline constexpr double tileTint = 0.12;
inline constexpr QColor tileBlue = brand::blue;
inline constexpr double iconSize = 26;
inline constexpr int barHeight = 6;
inline constexpr int padding = 14;
inline constexpr int gap = 12;
inline constexpr int lineGap = 4;
inline constexpr int trailingIcon = 20;
inline constexpr int closeTarget = 36;
}  // namespace holdModuleCardMetrics

// The card that offers hold detection (the home screen shows it): hidden while the module is being
// looked for, once it is installed and current, and for good once the user closed it. While the
// module downloads it shows the percent and a bar and cannot be closed. A tap opens the module screen.
class HoldModuleCard : public QWidget {
public:
    explicit HoldModuleCard(QWidget* parent = nullptr);

    // Whether the card takes space for this state and dismissal.
    static bool shownFor(const HoldModuleState& state, bool hidden);

    VrexCard* card() const { return card_; }
    StyledText* line() const { return line_; }
    HoldModuleProgressBar* bar() const { return bar_; }
    HitArea* closeButton() const { return close_; }
    IconView* chevron() const { return chevron_; }

private:
    void refresh();
    void close();

    HoldModuleState state_;
    bool hidden_ = false;
    bool known_ = false;
    VrexCard* card_;
    StyledText* title_;
    StyledText* line_;
    HoldModuleProgressBar* bar_;
    IconView* chevron_;
    HitArea* close_;
};

}  // namespace vrex
