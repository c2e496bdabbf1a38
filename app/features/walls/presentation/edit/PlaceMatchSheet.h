#pragma once

// The sheet in which the edit-wall form lets the user choose one of the places a Google Maps search
// found: a handle, a header with a place icon and the title, a divider, then one row per place
// (name in bold, address below when known). A click or Enter on a row chooses it.
#include "core/places/GooglePlacesService.h"
#include "core/widgets/BottomSheetFrame.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace vrex {

class StyledText;

namespace placeMatchSheetMetrics {
inline constexpr int maxWidth = 640;
inline constexpr double maxHeightShare = 0.72;
inline constexpr int handleGap = 14;
inline constexpr int headerIconSize = 22;
inline constexpr int headerGap = 10;
inline constexpr double titleSize = 17;
inline constexpr int titleWeight = 800;
inline constexpr int dividerGap = 12;
inline constexpr int rowGap = 8;
}  // namespace placeMatchSheetMetrics

class PlaceMatchSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    explicit PlaceMatchSheet(std::vector<GooglePlaceCandidate> candidates, QWidget* parent = nullptr);

    const std::vector<GooglePlaceCandidate>& candidates() const { return candidates_; }
    // Closes the sheet with the candidate at the index.
    void choose(int index);

private:
    std::vector<GooglePlaceCandidate> candidates_;
    StyledText* title_ = nullptr;
};

// Shows the sheet; the chosen place, or none when it was closed otherwise.
QCoro::Task<std::optional<GooglePlaceCandidate>> choosePlaceMatch(std::vector<GooglePlaceCandidate> candidates);

}  // namespace vrex
