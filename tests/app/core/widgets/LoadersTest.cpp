// Loaders, skeletons and empty states: the climber's figure over its loop, the loop's pace, the
// shimmer, and what the empty state shows.
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/ClimberPose.h"
#include "core/widgets/EmptyState.h"
#include "core/widgets/Icons.h"
#include "core/widgets/Skeletons.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/scopes/ReducedMotion.h"
#include "tests/support/Pictures.h"

#include <QLayout>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace vrex;
using clock::ManualClock;
using clock::ScopedClock;

// Checks looping widgets at chosen moments instead of watching them run. The pure functions for
// the climber's pose and the shimmer are read at fixed points of a loop that goes from 0 to 1.
// Where time matters, a ManualClock is installed before the widget is built and is then advanced
// by hand, so the values and the count of pending timers are exact. Colours are read from the
// gradient's stops and from a rendered picture. The last test leaves loops behind and checks when
// an empty state has a button.
TEST(ClimberPose, theHandsSwapEachHalfLoopWithoutAJump)
{
    const ClimberPose start = climberPoseAt(0);
    EXPECT_DOUBLE_EQ(start.firstHand.y(), 34);
    EXPECT_DOUBLE_EQ(start.secondHand.y(), 12);
    EXPECT_DOUBLE_EQ(start.firstFoot.y(), 80);
    EXPECT_DOUBLE_EQ(start.secondFoot.y(), 56);
    const ClimberPose half = climberPoseAt(0.5);
    EXPECT_DOUBLE_EQ(half.firstHand.y(), 12);
    EXPECT_DOUBLE_EQ(half.secondHand.y(), 34);
    const ClimberPose end = climberPoseAt(1);
    EXPECT_DOUBLE_EQ(end.firstHand.y(), 34);
    EXPECT_DOUBLE_EQ(end.secondHand.y(), 12);

    // Continuous across the half-way point, and the body bobs up to 2.5 units in between.
    EXPECT_NEAR(climberPoseAt(0.4999).firstHand.y(), half.firstHand.y(), 0.01);
    EXPECT_NEAR(climberPoseAt(0.5001).firstHand.y(), half.firstHand.y(), 0.01);
    // A quarter of the loop is the middle of the first hand swap, where the hip is the full 2.5
    // units from 62, at 64.5.
    EXPECT_DOUBLE_EQ(climberPoseAt(0.25).hip.y(), 62 + 2.5);
    EXPECT_DOUBLE_EQ(start.head.y(), 27);
}

TEST(ClimberPose, holdsStayOnTheWallAndFadeNearItsEnds)
{
    // Takes 101 samples with both ends included. Dividing by 100.0 matters: an integer division
    // would give 0 for each step but the last.
    for (int i = 0; i <= 100; ++i) {
        const ClimberPose pose = climberPoseAt(i / 100.0);
        for (const auto& hold : pose.holds) {
            EXPECT_GE(hold.y, 2);
            EXPECT_LE(hold.y, 98);
            EXPECT_LE(hold.opacity, 0.5);
        }
    }
    // At t = 0 the holds stand at 30, 60 and 90; the one at 90 is 8 units from the end.
    const ClimberPose start = climberPoseAt(0);
    // An assertion that stops the test, because the lines below index up to the third hold.
    ASSERT_EQ(start.holds.size(), 3u);
    EXPECT_DOUBLE_EQ(start.holds[0].opacity, 0.5);
    EXPECT_DOUBLE_EQ(start.holds[2].y, 90);
    // The wall ends at 98, so a hold at 90 has 98 - 90 = 8 units left of a 12 unit fade: 0.5 * 8 /
    // 12 is about 0.33.
    EXPECT_DOUBLE_EQ(start.holds[2].opacity, 0.5 * 8 / 12);
    // The midpoint of the two ends is (65, 36). The bend of 9 moves it sideways to x = 56 and
    // leaves y alone.
    EXPECT_EQ(limbControlPoint(QPointF(55, 38), QPointF(75, 34), 9), QPointF(56, 36));
}

TEST(ClimberLoader, loopsEvery1600msOr3200msWithReducedMotionSwitchingAtOnce)
{
    ManualClock clock;
    ScopedClock installed(clock);
    // Set before the loader is built, so its first loop already has the slow pace: 1600 of 3200 ms
    // is 0.5.
    scopes::ReducedMotion::setEnabled(true);
    ClimberLoader loader;
    EXPECT_EQ(loader.size(), QSize(56, 56));
    EXPECT_EQ(loader.accessibleName(), "Loading");
    loader.show();
    clock.advance(1600ms);
    EXPECT_DOUBLE_EQ(loader.animation().value(), 0.5);

    // The switch comes half way through a slow loop. After it, 800 of 1600 ms must read 0.5 again,
    // so the loop starts over from 0; carrying on from 0.5 would have brought it to the loop's
    // end.
    scopes::ReducedMotion::setEnabled(false);
    EXPECT_EQ(loader.animation().period(), 1600ms);
    clock.advance(800ms);
    EXPECT_DOUBLE_EQ(loader.animation().value(), 0.5);

    // A hidden loader must not keep a timer running.
    loader.hide();
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(Loaders, finishAtOnceUnderInstantMotion)
{
    ManualClock clock;
    ScopedClock installed(clock);
    // Has to be in force before the widgets are built and shown, as they are expected never to
    // start a loop. The page is declared after it and after the clock, so it is destroyed before
    // either.
    motion::ScopedDurationScale instant{0};
    QWidget page;
    auto* loader = new ClimberLoader(56, std::nullopt, &page);
    auto* list = new SkeletonWallList(&page);
    // Clears the 56 px loader above, so that the two don't overlap in the frame.
    list->move(0, 60);
    page.resize(400, 900);
    page.show();
    EXPECT_FALSE(loader->animation().isAnimating());
    for (auto* card : list->findChildren<SkeletonWallCard*>()) EXPECT_FALSE(card->animation().isAnimating());
    EXPECT_EQ(clock.pendingTimers(), 0);
    // Still painted: a frame of the figure and the cards.
    const QImage frame = page.grab().toImage();
    EXPECT_FALSE(frame.isNull());
}

TEST(Skeletons, theShimmerSweepsFromBaseToHighlightAndTheListHoldsThreeCards)
{
    const QRectF area(0, 0, 200, 80);
    const auto stops = Skeleton::shimmerAt(area, 0.5).stops();
    ASSERT_EQ(stops.size(), 5);
    EXPECT_EQ(stops[0].second.rgba(), 0xFFEEEEEEu);
    EXPECT_EQ(stops[2].second.rgba(), 0xFFFAFAFAu);
    // Half way the band's middle (the highlight) crosses the middle of the area.
    const QLinearGradient middle = Skeleton::shimmerAt(area, 0.5);
    EXPECT_DOUBLE_EQ((middle.start().x() + middle.finalStop().x()) / 2, 100);

    SkeletonWallList list;
    EXPECT_EQ(list.findChildren<SkeletonWallCard*>().size(), 3);
    // Each card brings its own gap below, the last one too, between 16 of padding at the top and
    // 16 at the bottom.
    EXPECT_EQ(list.sizeHint().height(), 16 + 3 * (SkeletonWallCard::cardHeight + SkeletonWallCard::gapBelow) + 16);
    EXPECT_TRUE(list.findChildren<QScrollArea*>().isEmpty());
    SkeletonBox box(76);
    EXPECT_EQ(box.height(), 76);
}

TEST(Skeletons, restInTheBaseOfTheirModeInLightAndDark)
{
    // At the sweep's start the band lies left of the shapes, so they show the base alone.
    ManualClock clock;
    ScopedClock installed(clock);
    struct Case {
        ThemeMode mode;
        // A reference, so the palette named in a case has to outlive the loop over the cases.
        const SkeletonColors& colours;
        const char* name;
    };
    for (const Case& c : {Case{ThemeMode::light, lightSkeleton, "light"}, Case{ThemeMode::dark, darkSkeleton, "dark"}}) {
        QWidget root;
        root.resize(240, 120);
        auto* theme = new ThemeHost(&root, false);
        theme->setMode(c.mode);
        auto* box = new SkeletonBox(76, 20, &root);
        box->setGeometry(0, 0, 240, 76);
        const QImage picture = vrex::testing::takePicture(root, QStringLiteral("skeleton-box-") + c.name);
        // The centre of the 240 by 76 box, well away from its rounded corners and edges.
        const QRgb inside = picture.pixel(120, 38);
        EXPECT_TRUE(vrex::testing::nearColour(inside, c.colours.base, 1)) << c.name << ": " << std::hex << inside;
        if (c.mode == ThemeMode::dark) {
            // Catches a box that ignores the mode and keeps the light grey. The wide tolerance of
            // 40 also rules out greys that only come close to it.
            EXPECT_FALSE(vrex::testing::nearColour(inside, lightSkeleton.base, 40)) << "a light grey on the dark page";
            EXPECT_LT(qGray(darkSkeleton.highlight.rgb()), qGray(lightColors().border.rgb()));
        }
    }
    // The highlight is a step brighter than the base in both modes, so the sweep reads.
    for (const SkeletonColors* colours : {&lightSkeleton, &darkSkeleton}) {
        EXPECT_GT(qGray(colours->highlight.rgb()), qGray(colours->base.rgb()));
    }
}

TEST(VrexEmptyState, showsAButtonOnlyWithBothALabelAndAnAction)
{
    VrexEmptyState labelOnly(glyphIcon(Glyph::inbox), QStringLiteral("Nothing here yet"), QStringLiteral("Add"));
    EXPECT_EQ(labelOnly.actionButton(), nullptr);
    VrexEmptyState actionOnly(glyphIcon(Glyph::inbox), QStringLiteral("Nothing here yet"), std::nullopt, [] {});
    EXPECT_EQ(actionOnly.actionButton(), nullptr);
    int added = 0;
    VrexEmptyState both(glyphIcon(Glyph::inbox), QStringLiteral("Nothing here yet"), QStringLiteral("Add"),
                        [&] { ++added; });
    // Stops the test here if there is no button, since the next line dereferences it.
    ASSERT_NE(both.actionButton(), nullptr);
    both.actionButton()->activate();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(both.contentsMargins(), QMargins());  // the padding is the layout's
    EXPECT_EQ(both.layout()->contentsMargins(), QMargins(24, 48, 24, 48));
}
