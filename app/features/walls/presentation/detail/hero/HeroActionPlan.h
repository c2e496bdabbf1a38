#pragma once

// The buttons of the action row laid over the wall page's hero, and the room the hero's title
// keeps free for them on its right.
#include "core/walls/WallEntity.h"

#include <optional>

namespace vrex {

namespace heroActionMetrics {
inline constexpr int buttonSize = 40;
inline constexpr int gap = 8;
// The row's distance from the hero's right and bottom edges.
inline constexpr int margin = 16;
// Between the title block and the row.
inline constexpr int spacing = 12;
// Each optional button takes its width and a gap of the title's room; the info button is always there.
inline constexpr int perOptional = buttonSize + gap;
inline constexpr int baseInset = buttonSize + margin + spacing;
}  // namespace heroActionMetrics

struct HeroActionPlan {
    // For an outdoor area (and its sectors): the add-outdoor-photo button.
    bool addOutdoorPhoto = false;
    // With a map image: the map button.
    bool map = false;
    // For an indoor wall without a sector and with fewer than two own photos: the add-photo button.
    bool addWallPhoto = false;

    int optionalCount() const { return int(addOutdoorPhoto) + int(map) + int(addWallPhoto); }
    // 48 per optional button + 68.
    int rightInset() const { return heroActionMetrics::perOptional * optionalCount() + heroActionMetrics::baseInset; }

    bool operator==(const HeroActionPlan&) const = default;
};

HeroActionPlan heroActionPlan(const WallEntity& wall, const std::optional<WallSector>& sector);

}  // namespace vrex
