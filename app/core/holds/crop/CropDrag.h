#pragma once

#include "core/routes/CropRect.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

namespace vrex {

// The four sides of a crop, in this order. Left and right move along x, top and bottom along y.
enum class CropSide { left, top, right, bottom };

inline constexpr std::array<CropSide, 4> kCropSides{CropSide::left, CropSide::top, CropSide::right, CropSide::bottom};

namespace cropDragRules {
// The crop keeps at least this fraction of the photo's width and of its height.
inline constexpr double minExtent = 0.1;
// A drag cut short by more than this counts as blocked.
inline constexpr double blockTolerance = 0.002;
}  // namespace cropDragRules

struct CropDragResult {
    CropRect rect;
    // The drag was cut short (by the holds, the minimum size or the photo's edge) while the photo
    // has holds to keep.
    bool blocked = false;
};

// Moves one side of `rect` by d (a fraction of the photo along that side's axis); the other three
// stay. The crop stays inside the photo, at least cropDragRules::minExtent across and, when
// `needed` is given, around it.
CropDragResult dragCropSide(const CropRect& rect, const std::optional<CropRect>& needed, CropSide side, double d);

// The smallest change of `rect` that contains `needed` (a start that cuts into the holds widened
// to keep them); `rect` itself when it already does or nothing is needed.
CropRect widenedToContain(const CropRect& rect, const std::optional<CropRect>& needed);

namespace cropStageMetrics {
// Free space around the photo on every side.
inline constexpr double photoInset = 28;
// A side's invisible drag band, centred on it.
inline constexpr double bandThickness = 30;
inline constexpr double knobDiameter = 36;
// A knob's centre lies this far inside the crop from the middle of its side.
inline constexpr double knobInset = 26;
inline constexpr double knobIcon = 20;
}  // namespace cropStageMetrics

// Where the parts of the crop stage lie, in the stage's own pixels.
struct CropStageLayout {
    QRectF photoBox;
    QRectF cropBox;

    // Lays the photo (imageSize pixels) centred into the stage with photoInset free around it.
    static CropStageLayout of(QSizeF stage, QSizeF imageSize, const CropRect& rect);

    QRectF band(CropSide side) const;
    QPointF knobCentre(CropSide side) const;
    QRectF knob(CropSide side) const;
    // A movement on screen along the side's axis as a fraction of the photo.
    double fractionOf(CropSide side, QPointF delta) const;
};

}  // namespace vrex
