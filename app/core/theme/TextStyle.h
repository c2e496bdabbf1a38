#pragma once

#include <QColor>
#include <QFont>

namespace vrex {

// One text look: size in logical pixels, weight (100..900), letter spacing in pixels, line height
// as a multiple of the size (0: the font's own), colour. No family: the platform's default font.
struct TextStyle {
    double size = 14;
    int weight = 400;
    double letterSpacing = 0;
    double lineHeight = 0;
    QColor color;

    // The platform's default font at this size, weight and spacing.
    QFont font() const;
    // The distance between two baselines.
    double lineSpacing() const;

    TextStyle withColor(QColor colour) const
    {
        TextStyle copy = *this;
        copy.color = colour;
        return copy;
    }
    TextStyle withSize(double pixels) const
    {
        TextStyle copy = *this;
        copy.size = pixels;
        return copy;
    }
    TextStyle withWeight(int w) const
    {
        TextStyle copy = *this;
        copy.weight = w;
        return copy;
    }

    bool operator==(const TextStyle&) const = default;
};

}  // namespace vrex
