// The handle geometry and the canvas layout as tables: boundaries, zone and start lines, areas,
// the reach radius, where each step's handles sit with their knobs, and the photo rectangle.
#include "features/generator/presentation/editor/canvas/CanvasGeometry.h"
#include "features/generator/presentation/editor/canvas/DragKnob.h"
#include "features/generator/presentation/editor/canvas/HandleDrags.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vrex {
namespace {

using namespace handleDrags;

// Checks the functions that turn a handle drag into new template values, and the layout numbers
// behind them. Positions are mostly fractions of the photo with y growing downwards, so a line
// lower on the wall has the larger value. Most tests hold a table of named cases with the input,
// the drag and the full expected result, and one loop runs the rows. Stating the full result also
// checks the neighbours that a drag must leave alone. Template values pass through templateWith,
// and line results are compared in expectLine.
constexpr double kEps = 1e-9;

// Takes the data by value, so the photo address is set on a copy. Callers can go on changing their
// own data and build a second template from it.
WallTemplate templateWith(WallTemplateData data)
{
    data.photoUrl = QStringLiteral("https://photos.test.invalid/wall.jpg");
    return WallTemplate(std::move(data));
}

// The ends come out of arithmetic and get a tolerance, while the two flags must match exactly. The
// name goes into the messages because failures of different rows are reported from the same lines
// here.
void expectLine(const ZoneLine& actual, const ZoneLine& expected, const std::string& name)
{
    EXPECT_NEAR(actual.left, expected.left, 1e-9) << name;
    EXPECT_NEAR(actual.right, expected.right, 1e-9) << name;
    EXPECT_EQ(actual.vertical, expected.vertical) << name;
    EXPECT_EQ(actual.toRight, expected.toRight) << name;
}

TEST(HandleDragsTest, sectionBoundariesStayInsideThePhotoAndApartFromTheirNeighbours)
{
    // The bounds run from the bottom of the photo upwards, so index 0 has the largest y. An
    // expected nullopt means that the drag is refused.
    struct Case {
        const char* name;
        QList<double> bounds;
        int index;
        double y;
        std::optional<QList<double>> expected;
    };
    // With 0.9, 0.5, 0.1 the inner boundary may lie from 0.12 to 0.88, while the outer two may go
    // right to the photo's edge. With 0.5, 0.49, 0.47 the range would run from 0.49 down to 0.48,
    // which is empty, so the drag gives no result.
    const QList<Case> cases = {
        {"the lowest down to the bottom edge", {0.9, 0.5, 0.1}, 0, 1.4, QList<double>{1.0, 0.5, 0.1}},
        {"the highest up to the top edge", {0.9, 0.5, 0.1}, 2, -0.3, QList<double>{0.9, 0.5, 0.0}},
        {"an inner one stops 0.02 below its upper neighbour", {0.9, 0.5, 0.1}, 1, 0.05, QList<double>{0.9, 0.12, 0.1}},
        {"an inner one stops 0.02 above its lower neighbour", {0.9, 0.5, 0.1}, 1, 0.95, QList<double>{0.9, 0.88, 0.1}},
        {"free in between", {0.9, 0.5, 0.1}, 1, 0.4, QList<double>{0.9, 0.4, 0.1}},
        {"neighbours closer than 0.04 hold it", {0.5, 0.49, 0.47}, 1, 0.3, std::nullopt},
        {"no such boundary", {0.9, 0.1}, 2, 0.5, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QList<double>> moved = dragBound(c.bounds, c.index, c.y);
        // Both sides must agree on having a value before either is dereferenced below. A refused
        // drag has nothing more to compare.
        ASSERT_EQ(moved.has_value(), c.expected.has_value()) << c.name;
        if (!moved) continue;
        ASSERT_EQ(moved->size(), c.expected->size()) << c.name;
        for (qsizetype i = 0; i < moved->size(); ++i) EXPECT_NEAR((*moved)[i], (*c.expected)[i], kEps) << c.name;
    }
}

TEST(HandleDragsTest, zoneLinesMoveAnEndOrShiftWholeKeepingTheirTilt)
{
    // This line is at 0.4 in the middle. The middle rows of the table measure their shift from
    // there.
    const ZoneLine tilted{.left = 0.3, .right = 0.5};
    struct Case {
        const char* name;
        ZoneLine line;
        int station;
        double value;
        ZoneLine expected;
    };
    // Stations 0, 1 and 2 sit at 0.08, 0.5 and 0.92 along the line. The value at the left station
    // is 0.92 * left + 0.08 * right, so a drag to 0.2 with right at 0.5 needs left = 0.16 / 0.92,
    // about 0.174. A middle drag to 0.95 asks for a shift of 0.55 but gets 0.5, because the right
    // end is then at 1.0.
    const QList<Case> cases = {
        // The end station at t 0.08 comes to the value while the far end stays.
        {"left end", tilted, 0, 0.2, {.left = (0.2 - 0.08 * 0.5) / 0.92, .right = 0.5}},
        {"right end", tilted, 2, 0.7, {.left = 0.3, .right = (0.7 - 0.08 * 0.3) / 0.92}},
        {"left end clamped to the photo", tilted, 0, 1.8, {.left = 1.0, .right = 0.5}},
        {"middle shifts, tilt kept", tilted, 1, 0.6, {.left = 0.5, .right = 0.7}},
        {"middle stops when the lower end reaches the bottom", tilted, 1, 0.95, {.left = 0.8, .right = 1.0}},
        {"middle stops when the higher end reaches the top", tilted, 1, 0.0, {.left = 0.0, .right = 0.2}},
        {"vertical line, middle", {.left = 0.2, .right = 0.2, .vertical = true}, 1, 0.6,
         {.left = 0.6, .right = 0.6, .vertical = true}},
    };
    for (const Case& c : cases) expectLine(moveLine(c.line, c.station, c.value), c.expected, c.name);

    // An end already outside the photo is not pushed further out.
    expectLine(shiftKeepTilt({.left = -0.2, .right = 0.3}, -0.5), {.left = -0.2, .right = 0.3}, "outside stays");
    // Only 0.1 of the requested 0.4 fits before the left end reaches 1.0. Both ends take that same
    // 0.1, which keeps the tilt.
    expectLine(shiftKeepTilt({.left = 0.9, .right = 0.6}, 0.4), {.left = 1.0, .right = 0.7}, "clamped shift");
}

TEST(HandleDragsTest, feetAndTopLinesKeepTheirGapUnlessTheTopIsATraverse)
{
    WallTemplateData data;
    data.feet = ZoneLine{.left = 0.8, .right = 0.7};
    data.top = ZoneLine{.left = 0.2, .right = 0.3};
    const WallTemplate flat = templateWith(data);
    // Only the top differs between the two templates, so different results for the same feet drag
    // come from the vertical top.
    data.top = ZoneLine{.left = 0.7, .right = 0.7, .vertical = true, .toRight = true};
    const WallTemplate traverse = templateWith(data);
    struct Case {
        const char* name;
        WallTemplate wallTemplate;
        bool feet;
        int station;
        double value;
        ZoneLine expectedFeet;
        ZoneLine expectedTop;
    };
    // The gap is kept at the left and right edge separately, so stopping can change the tilt. Feet
    // dragged to 0.1 in the middle would lie at 0.15 and 0.05, above the top's 0.2 and 0.3. They
    // end at 0.25 and 0.35, and now slope the other way. Under the vertical top the same drag
    // keeps 0.15 and 0.05.
    const QList<Case> cases = {
        {"top's left end past the feet stops 0.05 above it, its right end stays", flat, false, 0, 0.95,
         data.feet, {.left = 0.75, .right = 0.3}},
        {"feet up past the top stops 0.05 below it at both edges", flat, true, 1, 0.1, {.left = 0.25, .right = 0.35},
         flat.top()},
        {"feet under a traverse top go anywhere", traverse, true, 1, 0.1, {.left = 0.15, .right = 0.05},
         traverse.top()},
        {"a traverse top moves freely", traverse, false, 1, 0.2, data.feet,
         {.left = 0.2, .right = 0.2, .vertical = true}},
    };
    // Both lines are checked after a drag of one, so a change that spills over to the other line
    // fails here.
    for (const Case& c : cases) {
        const WallTemplate moved = dragZone(c.wallTemplate, c.feet, c.station, c.value);
        expectLine(moved.feet(), c.expectedFeet, std::string(c.name) + " (feet)");
        expectLine(moved.top(), c.expectedTop, std::string(c.name) + " (top)");
    }
}

TEST(HandleDragsTest, startLinesKeepTheirGapAndAMismatchedUpperLineIsReplaced)
{
    WallTemplateData data;
    const WallTemplate defaults = templateWith(data);
    // Makes a pair that does not match: a vertical lower line under a horizontal upper one. The
    // defaults template was built before this and has no start lines of its own.
    data.startLo = ZoneLine{.left = 0.25, .right = 0.25, .vertical = true};
    data.startHi = ZoneLine::horizontal(0.5);
    const WallTemplate mixed = templateWith(data);
    struct Case {
        const char* name;
        WallTemplate wallTemplate;
        bool upper;
        int station;
        double value;
        ZoneLine expectedLo;
        ZoneLine expectedHi;
    };
    // Without stored start lines a drag works from horizontal lines at 0.9 and 0.66. The lower
    // line pulled up to 0.3 would cross the upper one, so it stops at 0.66 + 0.04 = 0.70. The
    // upper line pulled down to 0.99 stops at 0.9 - 0.04 = 0.86.
    const QList<Case> cases = {
        {"the lower line up stops 0.04 below the upper", defaults, false, 1, 0.3, ZoneLine::horizontal(0.70),
         ZoneLine::horizontal(0.66)},
        {"the upper line down stops 0.04 above the lower", defaults, true, 1, 0.99, ZoneLine::horizontal(0.9),
         ZoneLine::horizontal(0.86)},
        {"free between", defaults, true, 1, 0.5, ZoneLine::horizontal(0.9), ZoneLine::horizontal(0.5)},
        {"a vertical lower line replaces a horizontal upper one by a vertical line at 0.3", mixed, false, 1, 0.1,
         {.left = 0.1, .right = 0.1, .vertical = true}, {.left = 0.3, .right = 0.3, .vertical = true}},
    };
    for (const Case& c : cases) {
        const WallTemplate moved = dragStart(c.wallTemplate, c.upper, c.station, c.value);
        // Dragging one line stores both, even when the template had neither. The check must come
        // before the two dereferences below.
        ASSERT_TRUE(moved.startLo() && moved.startHi()) << c.name;
        expectLine(*moved.startLo(), c.expectedLo, std::string(c.name) + " (lower)");
        expectLine(*moved.startHi(), c.expectedHi, std::string(c.name) + " (upper)");
    }
}

TEST(HandleDragsTest, areasMoveAndScaleWithinHalfAPhotoBeyondEachEdge)
{
    // An area is a flat list of x, y, x, y and so on. These four corners lie 0.1 from the centre
    // along either axis, and that is the spread, not the 0.141 of the diagonal.
    const QList<double> square{0.4, 0.4, 0.6, 0.4, 0.6, 0.6, 0.4, 0.6};
    const AreaStats stats = areaStats(square);
    EXPECT_NEAR(stats.cx, 0.5, kEps);
    EXPECT_NEAR(stats.cy, 0.5, kEps);
    EXPECT_NEAR(stats.spread, 0.1, kEps);
    EXPECT_NEAR(areaStats({0.5, 0.5, 0.505, 0.5, 0.5, 0.505}).spread, 0.02, kEps) << "a small area spreads 0.02";

    // The rows hold finished results instead of arguments, because moving and scaling take
    // different inputs.
    struct Case {
        const char* name;
        QList<double> result;
        QList<double> expected;
    };
    const QList<double> nearRight{0.97, 0.4, 1.0, 0.4, 1.0, 0.6};
    // A move adds the pointer's offset from where the drag began: from 0.5, 0.5 to 0.6, 0.3 is
    // +0.1 and -0.2. A scale uses only x: from 0.6 to 0.7 about the centre at 0.5 gives 0.2 / 0.1
    // = 2, and the pointer's y of 0.1 plays no part. In the last row the drag starts at the area's
    // own centre x of 0.7, so its starting distance is zero.
    const QList<Case> cases = {
        {"moved by the drag", moveArea(square, {0.6, 0.3}, {0.5, 0.5}), {0.5, 0.2, 0.7, 0.2, 0.7, 0.4, 0.5, 0.4}},
        // The move handle of this area sits clamped at 0.98; a drag from there still moves by its offset.
        {"near the right edge, from the clamped handle", moveArea(nearRight, {1.08, 0.5}, {0.98, 0.5}),
         {1.07, 0.4, 1.1, 0.4, 1.1, 0.6}},
        {"stopped half a photo past the edge", moveArea(square, {5.0, 0.5}, {0.5, 0.5}),
         {1.3, 0.4, 1.5, 0.4, 1.5, 0.6, 1.3, 0.6}},
        {"twice the size", scaleArea(square, {0.7, 0.1}, 0.6), {0.3, 0.3, 0.7, 0.3, 0.7, 0.7, 0.3, 0.7}},
        {"at most four times", scaleArea(square, {3.0, 0.1}, 0.6), {0.1, 0.1, 0.9, 0.1, 0.9, 0.9, 0.1, 0.9}},
        {"at least a quarter", scaleArea(square, {-3.0, 0.1}, 0.6),
         {0.475, 0.475, 0.525, 0.475, 0.525, 0.525, 0.475, 0.525}},
        {"never past -0.5..1.5", scaleArea({0.2, 0.5, 1.2, 0.5, 0.7, 0.9}, {3.0, 0.5}, 0.7), {}},
    };
    for (const Case& c : cases) {
        // An empty expected list marks a row that is checked against the limits instead of exact
        // points.
        if (c.expected.isEmpty()) {
            for (double v : c.result) {
                EXPECT_GE(v, kAreaMin - kEps) << c.name;
                EXPECT_LE(v, kAreaMax + kEps) << c.name;
            }
            // The outermost coordinate must reach the limit. A result that merely stayed small
            // would pass the range checks above but fail here.
            EXPECT_NEAR(*std::max_element(c.result.begin(), c.result.end()), kAreaMax, 1e-6) << c.name;
            continue;
        }
        ASSERT_EQ(c.result.size(), c.expected.size()) << c.name;
        for (qsizetype i = 0; i < c.result.size(); ++i) EXPECT_NEAR(c.result[i], c.expected[i], 1e-9) << c.name;
    }
}

TEST(HandleDragsTest, theReachRadiusCountsAVerticalDistanceInPhotoWidths)
{
    const ReachCircle reach{.x = 0.5, .y = 0.4, .r = 0.3};
    // 0.2 of the height straight below the centre of a 4:3 landscape photo.
    EXPECT_NEAR(reachRadiusTo(reach, {0.5, 0.6}, photoAspect(1600, 1200)), 0.15, kEps);
    // Sideways the distance counts as it is, 0.8 - 0.5 = 0.3. The vertical one above is multiplied
    // by height over width: 0.2 * 0.75 = 0.15.
    EXPECT_NEAR(reachRadiusTo(reach, {0.8, 0.4}, photoAspect(1600, 1200)), 0.3, kEps);
    EXPECT_NEAR(photoAspect(0, 900), 0.75, kEps);
    // The centre is clamped into the photo and the radius stays, so the circle itself may reach
    // past the edge.
    const ReachCircle moved = moveReach(reach, {1.4, -0.2});
    EXPECT_EQ(moved, (ReachCircle{.x = 1.0, .y = 0.0, .r = 0.3}));
}

TEST(HandleDragsTest, eachStepShowsItsHandlesWithTheirKnobs)
{
    // The start lines and the feet area stay unset on purpose: the table needs the default start
    // lines and a feet area that is not drawn yet.
    WallTemplateData data;
    data.bounds = {0.9, 0.5, 0.1};
    data.reach = ReachCircle{.x = 0.4, .y = 0.5, .r = 0.2};
    data.feet = ZoneLine{.left = 0.8, .right = 0.9};
    data.top = ZoneLine{.left = 0.3, .right = 0.3, .vertical = true};
    data.topArea = QList<double>{0.2, 0.2, 0.6, 0.2, 0.6, 0.4, 0.2, 0.4};
    const WallTemplate wallTemplate = templateWith(data);
    // With no zoom and a photo of 1000 by 750 the two area handles lie 200 pixels apart, so the
    // minimum distance between them does not shift the expected points.
    const PhotoMapping mapping(QTransform(), QRectF(0, 0, 1000, 750));
    const QColor blue = kSectionHandleColour;
    const QColor reach = kReachHandleColour;
    const QColor green = QColor::fromRgba(0xFF2E9D4A);
    const QColor grey = QColor::fromRgba(0xFF6D8796);
    const QColor amber = QColor::fromRgba(0xFFFFB300);
    using K = HandleKind;
    using I = HandleIcon;
    struct Case {
        const char* name;
        HandleContext context;
        QList<HandleSpec> expected;
    };
    // The order of the handles counts, because the loop compares them by position. The feet line
    // from 0.8 to 0.9 gives 0.808, 0.85 and 0.892 at its three stations. The radius handle sits at
    // the reach centre plus the radius, 0.4 + 0.2 = 0.6, and the scale handle at the area's centre
    // plus its spread, also 0.4 + 0.2.
    const QList<Case> cases = {
        {"sections", {.step = TemplateStep::sections, .mapping = mapping},
         {{K::bound, 0, {0.92, 0.9}, blue, I::unfoldMore, 26},
          {K::bound, 1, {0.92, 0.5}, blue, I::unfoldMore, 26},
          {K::bound, 2, {0.92, 0.1}, blue, I::unfoldMore, 26}}},
        {"reach", {.step = TemplateStep::reach, .mapping = mapping},
         {{K::reachCentre, 0, {0.4, 0.5}, reach, I::openWith, 30}, {K::reachRadius, 0, {0.6, 0.5}, reach, I::swapHoriz, 26}}},
        {"feet line", {.step = TemplateStep::zones, .zone = ZoneEdit::feet, .mapping = mapping},
         {{K::feetLine, 0, {0.08, 0.808}, grey, I::none, 22},
          {K::feetLine, 1, {0.5, 0.85}, grey, I::unfoldMore, 28},
          {K::feetLine, 2, {0.92, 0.892}, grey, I::none, 22}}},
        {"start lines (defaults), upper first at each station",
         {.step = TemplateStep::zones, .zone = ZoneEdit::start, .mapping = mapping},
         {{K::startHi, 0, {0.08, 0.66}, green, I::none, 22}, {K::startLo, 0, {0.08, 0.9}, green, I::none, 22},
          {K::startHi, 1, {0.5, 0.66}, green, I::unfoldMore, 28}, {K::startLo, 1, {0.5, 0.9}, green, I::unfoldMore, 28},
          {K::startHi, 2, {0.92, 0.66}, green, I::none, 22}, {K::startLo, 2, {0.92, 0.9}, green, I::none, 22}}},
        {"top area", {.step = TemplateStep::zones, .zone = ZoneEdit::top, .areaMode = true, .mapping = mapping},
         {{K::areaMove, 0, {0.4, 0.3}, amber, I::openWith, 30}, {K::areaScale, 0, {0.6, 0.3}, amber, I::openInFull, 26}}},
        {"top area drawn again", {.step = TemplateStep::zones, .zone = ZoneEdit::top, .areaMode = true, .redrawArea = true,
                                  .mapping = mapping}, {}},
        {"feet area not drawn yet", {.step = TemplateStep::zones, .zone = ZoneEdit::feet, .areaMode = true, .mapping = mapping},
         {}},
        {"holds", {.step = TemplateStep::holds, .mapping = mapping}, {}},
    };
    for (const Case& c : cases) {
        const QList<HandleSpec> handles = handlesFor(wallTemplate, c.context);
        ASSERT_EQ(handles.size(), c.expected.size()) << c.name;
        for (qsizetype i = 0; i < handles.size(); ++i) {
            const HandleSpec& a = handles[i];
            const HandleSpec& e = c.expected[i];
            EXPECT_EQ(a.kind, e.kind) << c.name << " #" << i;
            EXPECT_EQ(a.index, e.index) << c.name << " #" << i;
            EXPECT_NEAR(a.photoPoint.x(), e.photoPoint.x(), 1e-9) << c.name << " #" << i;
            EXPECT_NEAR(a.photoPoint.y(), e.photoPoint.y(), 1e-9) << c.name << " #" << i;
            // Colour, icon and size are compared through the knob made from the handle, which also
            // covers the conversion in DragKnob::of.
            EXPECT_EQ(DragKnob::of(a), (DragKnob{e.colour, e.icon, e.size})) << c.name << " #" << i;
        }
    }
    // A vertical line's middle knob shows the sideways arrows.
    const QList<HandleSpec> top = handlesFor(wallTemplate, {.step = TemplateStep::zones, .zone = ZoneEdit::top, .mapping = mapping});
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[1].icon, HandleIcon::swapHoriz);
    // On a vertical line the coordinates swap roles: the line's value 0.3 is the x, and the
    // station's place along the line is the y.
    EXPECT_EQ(top[1].photoPoint, QPointF(0.3, 0.5));
}

TEST(HandleDragsTest, areaHandlesThatWouldOverlapAreKept48PixelsApart)
{
    const QList<double> narrow{0.5, 0.3, 0.51, 0.3, 0.505, 0.35};
    const QList<double> low{0.5, 0.88, 0.51, 0.88, 0.505, 0.9};
    // At this size the area's smallest spread of 0.02 is only 8 pixels wide, so the handles would
    // overlap. The 48 pixels are 0.16 of the height of 300.
    const PhotoMapping farOut(QTransform(), QRectF(0, 0, 400, 300));
    const AreaHandles apart = areaHandles(narrow, farOut);
    EXPECT_NEAR(apart.scale.x(), areaStats(narrow).cx + 0.02, 1e-9);
    EXPECT_NEAR((apart.scale.y() - apart.move.y()) * 300, 48, 1e-6) << "below the move handle";
    // The low area's centre is at about 0.89, and 0.16 below it would be past the bottom edge, so
    // the scale handle goes above.
    const AreaHandles above = areaHandles(low, farOut);
    EXPECT_NEAR((above.move.y() - above.scale.y()) * 300, 48, 1e-6) << "above it near the bottom";
    // Zoomed in far enough the same area's handles stand side by side.
    const PhotoMapping zoomed(QTransform::fromScale(10, 10), QRectF(0, 0, 400, 300));
    // Ten times larger, the spread of 0.02 covers 80 pixels. That is more than 48, so no vertical
    // shift is needed.
    EXPECT_EQ(areaHandles(narrow, zoomed).scale.y(), areaHandles(narrow, zoomed).move.y());
}

TEST(HandleDragsTest, thePhotoIsFittedIntoTheCanvasLessItsMargins)
{
    struct Case {
        const char* name;
        QSizeF canvas;
        int w;
        int h;
        QRectF expected;
    };
    // A margin of 8 on each side leaves 1000 by 400 of the first canvas. A 4:3 photo fills the
    // height of 400 and is 533.33 wide. For an unknown size the 0.75 is width over height, so 400
    // wide gives 533.33 high, whereas photoAspect returns height over width.
    const QList<Case> cases = {
        {"height-bound landscape", {1016, 416}, 1200, 900, {(1016 - 533.333333) / 2, 8, 533.333333, 400}},
        {"width-bound landscape", {416, 1016}, 1200, 900, {8, (1016 - 300) / 2.0, 400, 300}},
        {"unknown size counts as 0.75", {416, 1016}, 0, 900, {8, (1016 - 533.333333) / 2, 400, 533.333333}},
    };
    for (const Case& c : cases) {
        const QRectF rect = canvasGeometry::photoRect(c.canvas, c.w, c.h);
        // The expected numbers are written with six decimals, so the tolerance here is wider than
        // kEps.
        EXPECT_NEAR(rect.x(), c.expected.x(), 1e-4) << c.name;
        EXPECT_NEAR(rect.y(), c.expected.y(), 1e-4) << c.name;
        EXPECT_NEAR(rect.width(), c.expected.width(), 1e-4) << c.name;
        EXPECT_NEAR(rect.height(), c.expected.height(), 1e-4) << c.name;
    }
}

}  // namespace
}  // namespace vrex
