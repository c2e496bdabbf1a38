/*
 * Checks the mapping between a stored number and a hold's grip in both directions, with numbers
 * below and above the range, and the text form of the resulting grip.
 */
#include "features/generator/domain/HoldGrip.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

TEST(HoldGrip, StoredIndexIsClampedAndTextNamesTheValue)
{
    struct Case {
        std::int64_t index;
        HoldGrip grip;
        const char* text;
    };
    const Case cases[] = {
        {-1, HoldGrip::easy, "HoldGrip.easy"},     {0, HoldGrip::easy, "HoldGrip.easy"},
        {1, HoldGrip::medium, "HoldGrip.medium"}, {2, HoldGrip::hard, "HoldGrip.hard"},
        {9, HoldGrip::hard, "HoldGrip.hard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const HoldGrip grip = holdGripFromIndex(c.index);
        EXPECT_EQ(grip, c.grip);
        EXPECT_EQ(holdGripText(grip), QString::fromLatin1(c.text));
        // Round trip from the clamped grip: -1 reads as easy, whose own index must lead back to
        // easy.
        EXPECT_EQ(holdGripFromIndex(holdGripIndex(grip)), grip);
    }
}

}  // namespace
}  // namespace vrex
