// Where a saved window frame comes back: wholly on a screen that is there, at least as large as
// the window's minimum.
#include "host/WindowFrameFit.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace vrex::host;

namespace {

// The two screens stand side by side: the second begins at x 1920, just where the first ends.
const QRect desktop(0, 0, 1920, 1080);
const QRect second(1920, 0, 1280, 1024);
const QSize minimum(980, 640);

struct FitCase {
    const char* name;
    QRect frame;
    QList<QRect> screens;  // the first is the primary one
    QRect expected;
};

// Lets a failing case print its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const FitCase& c) { return out << c.name; }

class WindowFrameFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFrameFit, comesBackWhollyOnAScreen)
{
    const FitCase& c = GetParam();
    // The primary screen is taken from the front of the list, so a case must name at least one
    // screen.
    const QRect fitted = fitFrameIntoScreens(c.frame, c.screens, c.screens.front(), minimum);
    EXPECT_EQ(fitted, c.expected);
    // Holds even where the screen is too small: on 800 by 600 the window stays 980 by 640 and
    // reaches over the edge.
    EXPECT_GE(fitted.width(), minimum.width());
    EXPECT_GE(fitted.height(), minimum.height());
}

// A frame over the right edge moves to the screen's width less its own: 1920 - 1300 = 620. With
// two screens the larger share decides. From x 1800, 120 of 1240 columns are on the first and 1120
// on the second, so it moves to 1920; from x 1000 it is 920 against 320, so it moves back to 680.
INSTANTIATE_TEST_SUITE_P(
    Frames, WindowFrameFit,
    ::testing::Values(
        FitCase{"inside", QRect(40, 60, 1300, 860), {desktop}, QRect(40, 60, 1300, 860)},
        FitCase{"offTheRight", QRect(1000, 100, 1300, 860), {desktop}, QRect(620, 100, 1300, 860)},
        FitCase{"offTheBottom", QRect(100, 600, 1240, 800), {desktop}, QRect(100, 280, 1240, 800)},
        FitCase{"offTheLeftAndTop", QRect(-300, -50, 1240, 800), {desktop}, QRect(0, 0, 1240, 800)},
        FitCase{"underATopPanel", QRect(100, 0, 1240, 800), {QRect(0, 32, 1920, 1048)}, QRect(100, 32, 1240, 800)},
        FitCase{"largerThanTheScreen", QRect(-10, 0, 2400, 1300), {desktop}, QRect(0, 0, 1920, 1080)},
        FitCase{"screenBelowTheMinimum", QRect(50, 50, 1240, 800), {QRect(0, 0, 800, 600)}, QRect(0, 0, 980, 640)},
        FitCase{"onAScreenNoLongerPresent", QRect(2100, 200, 1240, 800), {desktop}, QRect(680, 200, 1240, 800)},
        FitCase{"mostlyOnTheSecondScreen", QRect(1800, 100, 1240, 800), {desktop, second}, QRect(1920, 100, 1240, 800)},
        FitCase{"mostlyOnTheFirstScreen", QRect(1000, 100, 1240, 800), {desktop, second}, QRect(680, 100, 1240, 800)}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

}  // namespace
