// The overlap rule as a table, the editor's overlap status and highlight, and the note chip.
#include "core/holds/editor/OverlapNoteChip.h"
#include "core/holds/editor/OverlappingHolds.h"
#include "tests/app/core/holds/editor/EditorFixture.h"
#include "tests/support/Pictures.h"

#include <QTest>

namespace vrex::testing {
namespace {

// Checks overlapping holds at three levels. A table feeds overlappingHolds with markers and
// outlines placed to a fraction of a pixel on both sides of its limits. The next test changes the
// points of a loaded editor and follows the result into the controller's count, the highlight and
// the painted frame. The last builds the note chip by itself, in light and dark, and checks its
// text, its timed tint and its tap callback.
TEST(OverlappingHolds, followsTheRuleForMarkersAndOutlines)
{
    // A box of 1000 by 1000 makes a fraction a thousandth of a pixel count, so px(511.9) is the
    // fraction that lands at 511.9 px.
    const QSizeF box(1000, 1000);
    const auto px = [](double v) { return v / 1000; };
    // A square outline 20 px wide round (500, 500).
    const QList<double> square{px(490), px(490), px(510), px(490), px(510), px(510), px(490), px(510)};
    const QList<double> farSquare{px(700), px(700), px(720), px(700), px(720), px(720), px(700), px(720)};
    struct Case {
        const char* what;
        QList<RoutePoint> holds;
        QSizeF box;
        // Order counts as well, as the lists are compared whole. With holds 0 and 4 overlapping,
        // and 1 and 3, the answer is 0, 4, 1, 3: a hold's partner follows it before the next hold
        // is looked at.
        QList<int> expected;
    };
    const HoldMarkerSize m = HoldMarkerSize::medium;
    const HoldMarkerSize s = HoldMarkerSize::small;
    const HoldType t = HoldType::movement;
    // Distances are measured in laid-out pixels, not fractions: holds 0.012 apart are 12 px apart
    // in the large box and clear, but 6 px apart at 500 and overlapping. The small marker at (505,
    // 505) is 5 px from the nearest sides, farther than the 3.7 px that counts as clear outside,
    // so being inside has to be tested separately from distance to the edge. An outline of three
    // numbers forms no shape, so its hold is measured as a marker: 11 px is under 12.
    const Case cases[] = {
        {"one hold never overlaps", {editorHold(0.5, 0.5)}, box, {}},
        {"two mediums 11.9 px apart overlap", {editorHold(0.5, 0.5), editorHold(px(511.9), 0.5)}, box, {0, 1}},
        {"two mediums 12 px apart do not", {editorHold(0.5, 0.5), editorHold(px(512), 0.5)}, box, {}},
        {"the same holds in a smaller layout do", {editorHold(0.5, 0.5), editorHold(px(512), 0.5)}, QSizeF(500, 500), {0, 1}},
        {"an empty box finds nothing", {editorHold(0.5, 0.5), editorHold(0.5, 0.5)}, QSizeF(0, 500), {}},
        {"a small marker 3.5 px from a vertex, outside", {editorHold(0.5, 0.5, t, m, square), editorHold(px(513.5), px(490), t, s)},
         box, {0, 1}},
        {"a small marker 3.7 px from a vertex, outside", {editorHold(0.5, 0.5, t, m, square), editorHold(px(513.7), px(490), t, s)},
         box, {}},
        {"a marker inside an outline", {editorHold(px(505), px(505), t, s), editorHold(0.5, 0.5, t, m, square)}, box, {0, 1}},
        {"two outlines sharing room", {editorHold(0.5, 0.5, t, m, square), editorHold(px(515), 0.5, t, m, QList<double>{px(505), px(495), px(525), px(495), px(525), px(505), px(505), px(505)})},
         box, {0, 1}},
        {"two outlines apart", {editorHold(0.5, 0.5, t, m, square), editorHold(px(710), px(710), t, m, farSquare)}, box, {}},
        {"indices in the order found", {editorHold(0.1, 0.1), editorHold(0.5, 0.5), editorHold(0.9, 0.9), editorHold(px(503), 0.5), editorHold(0.1, px(102))},
         box, {0, 4, 1, 3}},
        {"a centre away from its own outline, inside another", {editorHold(0.5, 0.5, t, m, square), editorHold(px(500), px(505), t, m, farSquare)},
         box, {0, 1}},
        {"a short outline counts as a marker", {editorHold(0.5, 0.5, t, m, QList<double>{0.1, 0.1, 0.2}), editorHold(px(511), 0.5)}, box, {0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(overlappingHolds(c.holds, c.box), c.expected) << c.what;
}

class OverlapStatusTest : public ::testing::Test, public EditorFixture {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no check runs against an editor
    // without its photo.
    void SetUp() override { ASSERT_TRUE(loaded()); }
};

TEST_F(OverlapStatusTest, theViewReportsOverlapsHighlightsThemOnRequestAndStopsWhenNoneAreLeft)
{
    // 800 px wide: 0.01 is 8 px, so these two mediums overlap.
    points = {editorHold(0.5, 0.5), editorHold(0.51, 0.5), editorHold(0.9, 0.9)};
    pass();
    drainEvents();
    EXPECT_EQ(editor->overlapping(), (QList<int>{0, 1}));
    EXPECT_EQ(controller.overlapCount(), 2);
    // The count is reported without being asked for, while the highlight waits for the toggle.
    EXPECT_FALSE(controller.overlapsShown());
    controller.toggleOverlaps();
    EXPECT_TRUE(editor->overlapsShown());
    EXPECT_TRUE(controller.overlapsShown());
    // The highlight shows in red on the holds.
    const QImage frame = stage()->grab().toImage();
    // At 800 px wide the square spans x from 392 to 412, which takes in both centres, at 400 and
    // 408.
    EXPECT_TRUE(showsColour(frame, QColor::fromRgba(0xFFE53935), QRect(at(0.49, 0.48).toPoint(), QSize(20, 20)), 20));
    controller.toggleOverlaps();
    EXPECT_FALSE(editor->overlapsShown());
    // Switched on again so that the removal below has a highlight to end.
    controller.toggleOverlaps();
    // Removing one of them ends the highlight by itself.
    click(at(0.51, 0.5));  // the same type and size: removed
    EXPECT_EQ(points.size(), 2);
    EXPECT_TRUE(editor->overlapping().isEmpty());
    EXPECT_FALSE(editor->overlapsShown());
    EXPECT_EQ(controller.overlapCount(), 0);
}

class OverlapChipTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    OverlapChipTest()
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
        // The lookup is shared beyond this fixture and captures it, so the destructor has to take
        // it back; a later call would otherwise reach a destroyed object.
        setCatalogueLookup([this](const QWidget*) { return english; });
        theme = new ThemeHost(&root, false);
        theme->setMode(GetParam());
        layout = new QVBoxLayout(&root);
        root.resize(420, 160);
        root.show();
    }
    ~OverlapChipTest() override { setCatalogueLookup({}); }
    AppColors colours() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }

    // Members are destroyed in reverse order, so the clock and its installation outlast the root
    // widget and the chip inside it.
    clock::ManualClock clock;
    clock::ScopedClock installedClock{clock};
    std::shared_ptr<const l10n::AppLocalizations> english;
    BackgroundPage root;
    ThemeHost* theme = nullptr;
    QVBoxLayout* layout = nullptr;
};

TEST_P(OverlapChipTest, showsTheCountTintsWhileShownAndRunsItsTapByMouseAndKeys)
{
    int taps = 0;
    auto* chip = new OverlapNoteChip(3, false, [&] { ++taps; });
    layout->addWidget(chip);
    // The stretch takes the spare height, so the chip keeps its own instead of filling the 160 px
    // page.
    layout->addStretch();
    drainEvents();
    EXPECT_EQ(chip->text(), QStringLiteral("Overlapping holds: 3. It is not always a mistake – tap to see them."));
    // Compared as packed 8-bit values, because QColor's own equality also looks at how the colour
    // was specified.
    EXPECT_EQ(chip->fillColour().rgba(), colours().surface.rgba());
    EXPECT_EQ(chip->borderColour().rgba(), colours().border.rgba());
    const QString mode = GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
    QImage picture = takePicture(root, QStringLiteral("overlap-chip-%1").arg(mode));
    EXPECT_TRUE(showsColour(picture, colours().textPrimary, placeOf(chip, &root), 60));

    chip->setShown(true);
    // The fade must have begun by 100 ms and be complete by 300 ms. The manual clock makes both
    // moments exact.
    clock.advance(std::chrono::milliseconds(100));
    const QColor halfway = chip->borderColour();
    EXPECT_NE(halfway.rgba(), colours().border.rgba()) << "the tint fades in";
    clock.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(chip->borderColour().rgba(), QColor::fromRgba(0xFFE53935).rgba());
    QColor fill = QColor::fromRgba(0xFFE53935);
    fill.setAlphaF(0.1f);
    // The tolerance covers rounding to 8 bits: 0.1 of 255 is 25.5, and 26 / 255 is about 0.102.
    EXPECT_NEAR(chip->fillColour().alphaF(), 0.1, 0.01);
    EXPECT_EQ(chip->fillColour().red(), fill.red());
    picture = takePicture(root, QStringLiteral("overlap-chip-shown-%1").arg(mode));
    EXPECT_TRUE(showsColour(picture, QColor::fromRgba(0xFFE53935), placeOf(chip, &root), 20));

    chip->setCount(12);
    EXPECT_TRUE(chip->text().contains(QStringLiteral("12")));
    QTest::mouseClick(chip, Qt::LeftButton);
    chip->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chip, Qt::Key_Space);
    // One click and one Space make two. The total also shows that setShown and setCount did not
    // run the callback themselves.
    EXPECT_EQ(taps, 2);
}

// The generated name becomes part of the test's name, where gtest accepts letters, digits and
// underscores, and it must differ between the parameters.
INSTANTIATE_TEST_SUITE_P(Modes, OverlapChipTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& mode) { return std::string(mode.param == ThemeMode::dark ? "dark" : "light"); });

}  // namespace
}  // namespace vrex::testing
