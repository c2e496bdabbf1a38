#pragma once

// The top of the climber results sheet: the climber's name, the totals line, the category chips
// ("Men", "Women") when the competition uses categories, and the lock switch with its pending mark,
// over a divider. It shows what it is given and hands the taps to the owner.
#include "features/competitions/domain/CompCategory.h"
#include "features/competitions/presentation/results/ClimberResultsSheetModel.h"

#include <QWidget>

#include <functional>

namespace vrex {

class IconView;
class SegmentedControl;
class StyledText;
class ToggleSwitch;

namespace climberResultsHeaderMetrics {
inline constexpr double nameSize = 20;
inline constexpr int nameWeight = 800;
inline constexpr int totalsGap = 4;
inline constexpr int sectionGap = 14;
inline constexpr int categoryGap = 10;
inline constexpr int lockGap = 8;
inline constexpr int dividerGap = 10;
}  // namespace climberResultsHeaderMetrics

struct ClimberResultsHeaderActions {
    // A category chip, chosen or not.
    std::function<void(CompCategory)> chooseCategory;
    // The lock switch, with the value it asks for.
    std::function<void(bool)> setLocked;
};

class ClimberResultsHeader : public QWidget {
    Q_OBJECT
public:
    explicit ClimberResultsHeader(ClimberResultsHeaderActions actions, QWidget* parent = nullptr);

    void show(const ClimberResultsSheetView& view);
    // The switch shows the value again (a write that failed snaps it back).
    void showLocked(bool locked);

    StyledText* nameText() const { return name_; }
    StyledText* totalsText() const { return totals_; }
    QWidget* categoryRow() const { return categoryRow_; }
    SegmentedControl* categoryChips() const { return chips_; }
    ToggleSwitch* lockSwitch() const { return lock_; }
    IconView* lockPendingMark() const { return lockPending_; }

private:
    ClimberResultsHeaderActions actions_;
    StyledText* name_ = nullptr;
    StyledText* totals_ = nullptr;
    QWidget* categoryRow_ = nullptr;
    SegmentedControl* chips_ = nullptr;
    ToggleSwitch* lock_ = nullptr;
    IconView* lockPending_ = nullptr;
};

}  // namespace vrex
