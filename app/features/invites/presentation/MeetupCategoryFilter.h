#pragma once

// The meetups tab's row of category chips: "All" first, then one per category in order. The chosen
// chip is filled with its accent; choosing the chosen category again goes back to all.
#include "core/invites/Invite.h"
#include "core/widgets/SidewaysStrip.h"

#include <functional>
#include <optional>
#include <vector>

namespace vrex {

class MeetupFilterChip;

namespace meetupCategoryFilterMetrics {
inline constexpr int height = 52;
inline constexpr int chipHeight = 36;
inline constexpr int chipGap = 8;
inline constexpr int chipPadding = 14;
inline constexpr int iconSize = 16;
inline constexpr int iconGap = 6;
inline constexpr double textSize = 13;
inline constexpr int textWeight = 700;
}  // namespace meetupCategoryFilterMetrics

// The choice after a tap on a chip (none: all).
std::optional<InviteCategory> meetupFilterAfterTap(std::optional<InviteCategory> current,
                                                   std::optional<InviteCategory> tapped);

class MeetupCategoryFilter : public SidewaysStrip {
    Q_OBJECT
public:
    explicit MeetupCategoryFilter(std::function<void(std::optional<InviteCategory>)> onChanged,
                                  QWidget* parent = nullptr);

    std::optional<InviteCategory> selected() const { return selected_; }
    void setSelected(std::optional<InviteCategory> category);
    // Taps the chip of a category (none: "All"), as a click would.
    void tap(std::optional<InviteCategory> category);
    const std::vector<MeetupFilterChip*>& chips() const { return chips_; }

private:
    std::function<void(std::optional<InviteCategory>)> onChanged_;
    std::optional<InviteCategory> selected_;
    std::vector<MeetupFilterChip*> chips_;
};

}  // namespace vrex
