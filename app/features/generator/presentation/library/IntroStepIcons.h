#pragma once

// The icons of the library introduction's steps that the kit's set has no glyph for, drawn in the
// kit's 24-unit box in one colour so an IconView tints them like any glyph.
#include <QIcon>

namespace vrex {

enum class IntroStepGlyph {
    label,          // a tag pointing right
    height,         // an arrow up and down between two bars
    touch,          // a finger pressing with a ring around its tip
    verticalCentre, // arrows pointing at a middle line from above and below
};

QIcon introStepIcon(IntroStepGlyph glyph);

}  // namespace vrex
