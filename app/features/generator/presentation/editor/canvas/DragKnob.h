#pragma once

// The round knob of a drag handle: a white disc with a border in the handle's colour, a soft
// shadow and, when given, the handle's shape in its colour. A stateless look, painted where asked.
#include "features/generator/presentation/editor/canvas/HandleDrags.h"

#include <QColor>
#include <QPointF>

class QPainter;

namespace vrex {

struct DragKnob {
    static constexpr double kBorderWidth = 3;
    static constexpr double kShadowOffsetY = 1;
    static constexpr double kShadowBlur = 4;
    // The icon takes this share of the diameter.
    static constexpr double kIconShare = 0.6;

    QColor colour;
    handleDrags::HandleIcon icon = handleDrags::HandleIcon::none;
    double size = 26;

    static DragKnob of(const handleDrags::HandleSpec& handle) { return {handle.colour, handle.icon, handle.size}; }

    void paint(QPainter& painter, QPointF centre) const;

    friend bool operator==(const DragKnob&, const DragKnob&) = default;
};

}  // namespace vrex
