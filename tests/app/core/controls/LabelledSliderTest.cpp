// The kit's slider and labelled slider: each range's snapping, keys and pointer, the label naming
// the slider, and the ring its look asks for.
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/LabelledSlider.h"
#include "tests/app/core/controls/ControlsFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"

#include <QTest>

using namespace vrex;
using vrex::controls_testing::ControlsScreen;
using vrex::testing::drainEvents;

namespace {

// Puts sliders on a test screen, drives them with keys, clicks, enter events and focus, and reads
// back their value, accessible name or a grabbed pixel. The first test wraps each slider in a
// label and records what its callback reports; the second uses a bare slider and looks for the
// ring beside the thumb. Each case builds its own screen and slider, so nothing set in one case
// reaches the next.
class LabelledSliderTest : public controls_testing::WithEnglish {};

}  // namespace

TEST_F(LabelledSliderTest, eachRangeSnapsAndMovesByItsKeysAndThePointer)
{
    struct Case {
        const char* name;
        SliderRange range;
        double start;
        std::vector<std::pair<Qt::Key, double>> keys;  // a key and the value after it
        double clickShare;                             // a click this far along the track
        double clicked;
    };
    // The keys of a case build on each other: from 0, Right gives 10 and Page Up 60, and the next
    // Page Up would give 110 but stops at 100. The click at 0.66 falls on -100 + 200 * 0.66 = 32
    // and snaps to 30. With step 0 nothing snaps, so half way between 10 and 90 is 50.
    const Case cases[] = {
        {"steps of 10 from -100", {.minimum = -100, .maximum = 100, .step = 10, .keyStep = 10, .pageStep = 50}, 0,
         {{Qt::Key_Right, 10}, {Qt::Key_PageUp, 60}, {Qt::Key_PageUp, 100}, {Qt::Key_Down, 90}, {Qt::Key_Home, -100},
          {Qt::Key_Left, -100}},
         0.66, 30},
        {"continuous from 10 to 90", {.minimum = 10, .maximum = 90, .step = 0, .keyStep = 0.8, .pageStep = 8}, 10,
         {{Qt::Key_Up, 10.8}, {Qt::Key_PageDown, 10}, {Qt::Key_End, 90}},
         0.5, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlsScreen screen;
        auto* slider = new VrexSlider(SliderLook{}, c.range);
        std::vector<double> reported;
        slider->setOnChanged([&reported](double v) { reported.push_back(v); });
        auto* labelled = new LabelledSlider(slider, {.width = 100, .style = [](const AppTheme& t) { return t.text.bodyMedium; }},
                                            QStringLiteral("Brightness"));
        screen.layout().addWidget(labelled);
        drainEvents();
        // No value was set before this: the slider shows 0 where the range holds it, and the
        // minimum 10 where it does not.
        EXPECT_DOUBLE_EQ(slider->value(), c.start);
        EXPECT_EQ(slider->accessibleName(), QStringLiteral("Brightness"));
        EXPECT_EQ(slider->x(), 100) << "after the label's column";
        labelled->setLabel(QStringLiteral("Contrast"));
        EXPECT_EQ(slider->accessibleName(), QStringLiteral("Contrast"));
        EXPECT_EQ(labelled->labelText()->text(), QStringLiteral("Contrast"));

        slider->setFocus();
        for (const auto& [key, after] : c.keys) {
            QTest::keyClick(slider, key);
            EXPECT_NEAR(slider->value(), after, 1e-9) << QTest::toString(key);
        }
        // The click's share is of the track, whose ends come from positionOf(), not of the
        // widget's width.
        const double left = slider->positionOf(c.range.minimum);
        const double right = slider->positionOf(c.range.maximum);
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(static_cast<int>(std::lround(left + (right - left) * c.clickShare)),
                                                            slider->height() / 2));
        // Rounding the click to a whole pixel shifts a continuous value a little, so this check is
        // looser than the one for the keys.
        EXPECT_NEAR(slider->value(), c.clicked, 0.5);
        EXPECT_NEAR(reported.back(), slider->value(), 1e-9);
        // Set by the owner: shown, not reported.
        const std::size_t reports = reported.size();
        slider->setValue(c.range.maximum + 50);
        EXPECT_DOUBLE_EQ(slider->value(), c.range.maximum);
        EXPECT_EQ(reported.size(), reports);
    }
}

TEST_F(LabelledSliderTest, theRingShowsWhenTheLookAsksForIt)
{
    // A look whose ring is easy to find: black thumb and ring on a white page.
    for (const bool whileHovered : {false, true}) {
        SCOPED_TRACE(whileHovered ? "ringed while hovered" : "ringed only while pressed or focused");
        ControlsScreen screen;
        SliderLook look{.thumbRadius = 5, .ringRadius = 15, .ringOpacity = 1, .accent = [](const AppColors&) { return QColor(Qt::black); },
                        .ringWhileHovered = whileHovered};
        auto* slider = new VrexSlider(look, {.minimum = 0, .maximum = 1});
        slider->setFixedWidth(200);
        screen.layout().addWidget(slider);
        drainEvents();
        // About 11 pixels right of the thumb's centre: outside the thumb's radius of 5 and inside
        // the ring's 15. At ring opacity 1 the pixel is plain black, so ringed() can compare it
        // exactly.
        const QPoint ringPoint(static_cast<int>(slider->positionOf(0)) + 11, slider->height() / 2);
        auto ringed = [&] { return slider->grab().toImage().pixelColor(ringPoint) == QColor(Qt::black); };
        EXPECT_FALSE(ringed());
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), slider->mapToGlobal(QPointF(10, 10)));
        QCoreApplication::sendEvent(slider, &enter);
        EXPECT_EQ(ringed(), whileHovered);
        // The pointer has not left, so this tells most for the look that ignores hovering: there
        // the focus alone must bring the ring.
        slider->setFocus();
        EXPECT_TRUE(ringed());
    }
}
