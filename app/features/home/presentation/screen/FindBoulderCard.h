#pragma once

#include "core/widgets/VrexCard.h"

namespace vrex {

class StyledText;

namespace findBoulderCardMetrics {
inline constexpr int height = 150;
inline constexpr double radius = 20;
inline constexpr int pillHeight = 44;
inline constexpr int pillPadding = 16;
inline constexpr int pillGap = 8;
inline constexpr int pillIcon = 20;
inline constexpr int pillSideRoom = 24;  // at least this much picture beside the pill
inline constexpr double veil = 0.35;      // the gradient over the picture at its strongest
}  // namespace findBoulderCardMetrics

// The picture card shown instead of the pinned walls while the user has none: a painted bouldering
// wall under a gradient (darkening in the dark mode, lightening in the light one) and in its middle
// a pill with a magnifier, "Find my bouldering gym" and an arrow. The whole card is one button
// (click, Enter, Space) that goes to the walls tab.
class FindBoulderCard : public VrexCard {
    Q_OBJECT
public:
    explicit FindBoulderCard(QWidget* parent = nullptr);

    StyledText* label() const { return label_; }

private:
    StyledText* label_ = nullptr;
};

}  // namespace vrex
