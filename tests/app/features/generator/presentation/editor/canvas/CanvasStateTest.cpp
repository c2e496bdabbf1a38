// The canvas edits of the editor state on the embedded backend: the hold hit test, the input table,
// grip taps, lasso strokes and traced holds, zone areas, the 800-hold limit, the undo depth,
// moving a hold (one undo entry, one save on release) and handle drags.
#include "tests/app/features/generator/presentation/editor/canvas/CanvasFixture.h"

namespace vrex::testing {
namespace {

// A square outline of half-side s around (x, y), in photo fractions.
QList<double> squareAround(double x, double y, double s)
{
    // Corners as a flat x, y list, going round from the one with the smallest x and y. A half-side
    // of 0 puts all four on the centre.
    return {x - s, y - s, x + s, y - s, x + s, y + s, x - s, y + s};
}

// Keeps r at 1 like a plain dot, so only the outline sets it apart in the hit test.
TemplateHold outlined(double x, double y, double s, HoldGrip grip = HoldGrip::medium)
{
    return TemplateHold{.x = x, .y = y, .grip = grip, .r = 1, .outline = squareAround(x, y, s)};
}

TEST_F(CanvasStateTest, theHitTestPrefersOutlinesBySizeThenTheNearestCentre)
{
    struct Case {
        const char* name;
        QList<TemplateHold> holds;
        QPointF point;  // photo-box pixels of the 600 × 450 box
        double zoom;
        std::optional<int> expected;
    };
    // Outlines containing the point win first, even with a dot's centre 12 px away as in the first
    // row. Otherwise the nearest centre within reach counts, and an outlined hold takes part too:
    // the one of half-side 6 px is hit from 15 px away. The tie uses 150 and 187.5 px, both exact
    // in binary, so the point at 168.75 is equally far from each and the later dot wins.
    const QList<Case> cases = {
        {"inside a large outline beside a small dot: the outline", {outlined(0.5, 0.5, 0.2), dot(0.52, 0.5)}, {300, 225}, 1, 0},
        {"two outlines: the smaller", {outlined(0.5, 0.5, 0.2), outlined(0.5, 0.5, 0.05)}, {300, 225}, 1, 1},
        {"two outlines of one size: the earlier", {outlined(0.5, 0.5, 0.05), outlined(0.5, 0.5, 0.05)}, {300, 225}, 1, 0},
        {"halfway between two dots: the later", {dot(0.25, 0.3), dot(0.3125, 0.3)}, {168.75, 135}, 1, 1},
        {"the nearer of two dots", {dot(0.3, 0.3), dot(0.34, 0.3)}, {200, 135}, 1, 1},
        {"a dot 20 px away", {dot(0.5, 0.5)}, {320, 225}, 1, 0},
        {"a dot 23 px away", {dot(0.5, 0.5)}, {323, 225}, 1, std::nullopt},
        {"20 box px are 40 screen px at zoom 2", {dot(0.5, 0.5)}, {320, 225}, 2, std::nullopt},
        {"10 box px are 20 screen px at zoom 2", {dot(0.5, 0.5)}, {310, 225}, 2, 0},
        {"just outside an outline, near its centre", {outlined(0.5, 0.5, 0.01)}, {315, 225}, 1, 0},
        {"nothing near", {dot(0.1, 0.1), outlined(0.8, 0.8, 0.05)}, {300, 225}, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        open(baseTemplate(c.holds), TemplateStep::holds);
        // Set after open, since each case has a new state. The reach is measured on the screen
        // while the point stays in box pixels: at zoom 2, 20 box px count as 40 and miss, 10 count
        // as 20 and hit.
        state->setCanvasTransform(QTransform::fromScale(c.zoom, c.zoom));
        EXPECT_EQ(state->holdAt(c.point, box), c.expected) << c.name;
    }
}

TEST_F(CanvasStateTest, tapsPressesAndStrokesFollowTheStepTheToolAndTheEditRight)
{
    // What one tap did to the template, as read back by the outcome function below.
    enum class Tap { removes, adds, easy, hard, nothing };
    struct Case {
        const char* name;
        TemplateStep step;
        bool canEdit;
        HoldTool tool;
        bool hidden;
        bool space;
        Tap onHold;
        Tap onEmpty;
        bool longPress;
        bool stroke;
    };
    // Hidden holds, whether by button or Space, and a missing edit right block every action
    // whatever the tool. On the two grip steps the tool does not matter: the hard holds row has
    // the erase tool chosen and still marks the hold.
    const QList<Case> cases = {
        {"dot tool", TemplateStep::holds, true, HoldTool::dot, false, false, Tap::removes, Tap::adds, true, false},
        {"erase tool", TemplateStep::holds, true, HoldTool::erase, false, false, Tap::removes, Tap::nothing, false, false},
        {"draw tool", TemplateStep::holds, true, HoldTool::draw, false, false, Tap::nothing, Tap::nothing, false, true},
        {"holds hidden by the button", TemplateStep::holds, true, HoldTool::dot, true, false, Tap::nothing, Tap::nothing,
         false, false},
        {"holds hidden while Space is held", TemplateStep::holds, true, HoldTool::draw, false, true, Tap::nothing,
         Tap::nothing, false, false},
        {"read-only", TemplateStep::holds, false, HoldTool::dot, false, false, Tap::nothing, Tap::nothing, false, false},
        {"easy holds", TemplateStep::easyHolds, true, HoldTool::dot, false, false, Tap::easy, Tap::nothing, false, false},
        {"hard holds", TemplateStep::hardHolds, true, HoldTool::erase, false, false, Tap::hard, Tap::nothing, false, false},
        {"easy holds hidden", TemplateStep::easyHolds, true, HoldTool::dot, true, false, Tap::nothing, Tap::nothing, false,
         false},
        {"hard holds read-only", TemplateStep::hardHolds, false, HoldTool::dot, false, false, Tap::nothing, Tap::nothing,
         false, false},
        {"sections", TemplateStep::sections, true, HoldTool::dot, false, false, Tap::nothing, Tap::nothing, false, false},
        {"reach", TemplateStep::reach, true, HoldTool::dot, false, false, Tap::nothing, Tap::nothing, false, false},
        {"zones, by lines", TemplateStep::zones, true, HoldTool::draw, true, false, Tap::nothing, Tap::nothing, false,
         false},
    };
    const QPointF onHold = at(0.5, 0.5);
    const QPointF empty = at(0.2, 0.2);
    const auto outcome = [this](const WallTemplate& before) {
        const QList<TemplateHold>& now = holds();
        // The count is compared first. An emptied list returns here, so reading the first hold
        // below is always valid. That hold starts as medium, so an easy or hard grip can only come
        // from the tap.
        if (now.size() < before.holds().size()) return Tap::removes;
        if (now.size() > before.holds().size()) return Tap::adds;
        if (now[0].grip == HoldGrip::easy) return Tap::easy;
        if (now[0].grip == HoldGrip::hard) return Tap::hard;
        return Tap::nothing;
    };
    for (const Case& c : cases) {
        open(baseTemplate({dot(0.5, 0.5)}), c.step, c.canEdit);
        state->setTool(c.tool);
        state->setHideHolds(c.hidden);
        // Only the press is sent, never the release, so Space counts as held for the rest of this
        // state's life.
        if (c.space) state->onKey(Qt::Key_Space, TemplateEditorState::KeyPhase::down, false, false);
        EXPECT_EQ(state->longPressLive(), c.longPress) << c.name;
        EXPECT_EQ(state->strokeLive(), c.stroke) << c.name;
        const WallTemplate before = *state->wallTemplate();
        state->tap(onHold, box);
        EXPECT_EQ(outcome(before), c.onHold) << c.name << " (on the hold)";
        // The first tap may have removed or marked the hold, so the second one needs a new state
        // with tool, visibility and Space set again. The earlier copy still serves for comparison
        // because the same template is loaded.
        open(baseTemplate({dot(0.5, 0.5)}), c.step, c.canEdit);
        state->setTool(c.tool);
        state->setHideHolds(c.hidden);
        if (c.space) state->onKey(Qt::Key_Space, TemplateEditorState::KeyPhase::down, false, false);
        state->tap(empty, box);
        EXPECT_EQ(outcome(before), c.onEmpty) << c.name << " (beside it)";
        if (c.onEmpty == Tap::adds) {
            EXPECT_EQ(holds().last(), (TemplateHold{.x = 0.2, .y = 0.2, .grip = HoldGrip::medium, .r = 1})) << c.name;
        }
    }
    // A zone in area mode without an area takes a stroke; with one, its handles instead.
    open(baseTemplate(), TemplateStep::zones);
    state->setAreaMode(ZoneEdit::start, true);
    EXPECT_TRUE(state->strokeLive());
    // The area is put in through changed() instead of a stroke, so the redraw flag is the only
    // thing that can make strokes live again below.
    state->changed(TemplateEditorState::withArea(*state->wallTemplate(), ZoneEdit::start, squareAround(0.5, 0.8, 0.1)));
    EXPECT_FALSE(state->strokeLive());
    state->setRedrawArea(true);
    EXPECT_TRUE(state->strokeLive());
}

TEST_F(CanvasStateTest, aDotTakesTheChosenSizeAndEveryHoldEditPlaysASelectionClick)
{
    open(baseTemplate(), TemplateStep::holds);
    state->setDotSize(2);
    state->tap(at(0.25, 0.75), box);
    // The limit applies to the setting: 7 becomes 2, and the dot already placed is not touched.
    state->setDotSize(7);
    EXPECT_EQ(state->dotSize(), 2) << "clamped to large";
    state->setTool(HoldTool::erase);
    // Far outside the reach of the only dot at (0.25, 0.75), so the hold stays and no second click
    // is recorded.
    state->tap(at(0.7, 0.7), box);
    ASSERT_EQ(holds().size(), 1);
    EXPECT_EQ(holds()[0].r, 2);
    EXPECT_EQ(haptics, (std::vector<scopes::HapticKind>{scopes::HapticKind::selectionClick}))
        << "an erase tap beside every hold does nothing";
}

TEST_F(CanvasStateTest, gripTapsMarkAHoldAndASecondTapTakesTheMarkBack)
{
    struct Case {
        TemplateStep step;
        HoldGrip from;
        HoldGrip first;
        HoldGrip second;
    };
    // The second tap leads to medium and not back to the starting grip: a hard hold tapped twice
    // on the easy step goes hard, easy, medium.
    const QList<Case> cases = {
        {TemplateStep::easyHolds, HoldGrip::medium, HoldGrip::easy, HoldGrip::medium},
        {TemplateStep::easyHolds, HoldGrip::hard, HoldGrip::easy, HoldGrip::medium},
        {TemplateStep::hardHolds, HoldGrip::medium, HoldGrip::hard, HoldGrip::medium},
        {TemplateStep::hardHolds, HoldGrip::easy, HoldGrip::hard, HoldGrip::medium},
    };
    for (const Case& c : cases) {
        TemplateHold traced = outlined(0.4, 0.6, 0.05, c.from);
        // A size other than the default 1, so that a tap which rebuilt the hold with defaults
        // would be noticed.
        traced.r = 2;
        open(baseTemplate({traced}), c.step);
        // Off the centre but inside the outline, which reaches 0.05 to each side.
        state->tap(at(0.41, 0.62), box);
        EXPECT_EQ(holds()[0].grip, c.first) << stepIndex(c.step) << " " << int(c.from);
        state->tap(at(0.41, 0.62), box);
        EXPECT_EQ(holds()[0].grip, c.second) << stepIndex(c.step) << " " << int(c.from);
        EXPECT_EQ(holds()[0].outline, traced.outline) << "position, size and outline stay";
        EXPECT_EQ(holds()[0].r, 2);
        // Both taps are edits of their own, and open gave this case an empty stack.
        EXPECT_EQ(state->undoStack().size(), 2);
    }
}

TEST_F(CanvasStateTest, lassoStrokesBecomeOneHoldInheritingTheLatestCoveredGrip)
{
    // The order in the list decides the grip. Among the three holds close together the hard one
    // has the highest index, and the fourth is out of the way to show that only covered holds are
    // replaced.
    open(baseTemplate({dot(0.5, 0.5, HoldGrip::easy), dot(0.52, 0.5, HoldGrip::medium), dot(0.5, 0.52, HoldGrip::hard),
                       dot(0.9, 0.1, HoldGrip::easy)}),
         TemplateStep::holds);
    state->setTool(HoldTool::draw);

    // Too few points, then almost no area: dropped without a word.
    state->strokeDown(at(0.1, 0.8), box);
    for (int i = 1; i < 6; ++i) state->strokeMove(at(0.1 + 0.02 * i, 0.8), box);
    state->strokeUp();
    drawCircle({0.3, 0.8}, 0.0005);
    EXPECT_EQ(holds().size(), 4);
    EXPECT_TRUE(state->undoStack().isEmpty());
    EXPECT_TRUE(messages.empty());

    // Points closer than 0.002 of the photo to the last one are not kept.
    state->strokeDown(at(0.5, 0.5), box);
    state->strokeMove(at(0.5005, 0.5), box);
    state->strokeMove(at(0.503, 0.5), box);
    // Two points of two numbers each: the start and (0.503, 0.5). The one at 0.5005 was only
    // 0.0005 away from the start.
    EXPECT_EQ(state->stroke()->size(), 4);
    // A second finger drops the stroke; nothing comes of the fingers lifting.
    state->strokeDown(at(0.7, 0.7), box);
    EXPECT_FALSE(state->stroke());
    state->strokeMove(at(0.6, 0.6), box);
    state->strokeUp();
    state->strokeUp();
    EXPECT_EQ(state->pointerCount(), 0);
    EXPECT_EQ(holds().size(), 4);

    // Around three holds, the most recent of them hard: one hard traced hold.
    drawCircle({0.51, 0.51}, 0.06);
    // Four holds less three covered plus the new one. The uncovered dot moves up to index 0 and
    // the traced hold is appended behind it.
    ASSERT_EQ(holds().size(), 2);
    EXPECT_EQ(holds()[0], dot(0.9, 0.1, HoldGrip::easy));
    // Refers into the current hold list, so it is used only before the next edit.
    const TemplateHold& traced = holds()[1];
    EXPECT_EQ(traced.grip, HoldGrip::hard);
    EXPECT_EQ(traced.r, 1);
    ASSERT_TRUE(traced.outline);
    EXPECT_LE(traced.outline->size(), 48) << "at most 24 points";
    EXPECT_NEAR(traced.x, 0.51, 0.01);
    EXPECT_NEAR(traced.y, 0.51, 0.01);
    // Around no hold: a medium one.
    drawCircle({0.2, 0.3}, 0.05);
    ASSERT_EQ(holds().size(), 3);
    EXPECT_EQ(holds()[2].grip, HoldGrip::medium);
    // Only the two accepted strokes count; the short, flat and interrupted ones left no undo
    // entry.
    EXPECT_EQ(state->undoStack().size(), 2);
    EXPECT_FALSE(state->stroke());

    // A change of tool drops a stroke begun.
    state->strokeDown(at(0.5, 0.5), box);
    // No release is sent here, so the tool change itself has to reset the pointer count.
    state->setTool(HoldTool::dot);
    EXPECT_FALSE(state->stroke());
    EXPECT_EQ(state->pointerCount(), 0);
}

TEST_F(CanvasStateTest, aZoneStrokeDrawsTheSelectedZonesAreaWithUpTo40Points)
{
    open(baseTemplate({dot(0.5, 0.5)}), TemplateStep::zones);
    state->setZoneEdit(ZoneEdit::feet);
    state->setAreaMode(ZoneEdit::feet, true);
    // Asks for a new area explicitly; finishing the stroke clears this flag again, as checked
    // below.
    state->setRedrawArea(true);
    // Sends 121 points, far more than the limit of 40, so the area has to be thinned. The size is
    // in numbers, two per point: over 48 and up to 80 means 25 to 40 points.
    drawCircle({0.5, 0.85}, 0.2, 120);
    const std::optional<QList<double>>& area = state->wallTemplate()->feetArea();
    ASSERT_TRUE(area);
    EXPECT_GT(area->size(), 48) << "more than a hold's 24 points";
    EXPECT_LE(area->size(), 80);
    EXPECT_FALSE(state->redrawArea());
    EXPECT_EQ(holds().size(), 1) << "no hold is made on the zones step";
    EXPECT_TRUE(state->undoStack().isEmpty()) << "zones are not undone";
    // Zone edits leave no undo entry but still go through the autosave, which the stored copy
    // proves.
    passSaveDelay();
    ASSERT_TRUE(storedTemplate());
    EXPECT_TRUE(storedTemplate()->feetArea());
}

TEST_F(CanvasStateTest, aFullTemplateRefusesADotButTakesAnOutlineReplacingHolds)
{
    QList<TemplateHold> full;
    // Fills a grid of 30 columns. The last index, 799, lands in row 26 and column 19, so no dot
    // goes beyond x = 0.92 or y = 0.908 and the far corner stays free.
    for (int i = 0; i < TemplateEditorState::kMaxHolds; ++i) full.append(dot(0.05 + 0.03 * (i % 30), 0.05 + 0.033 * (i / 30)));
    open(baseTemplate(full), TemplateStep::holds);
    const QPointF empty = at(0.985, 0.985);
    // Makes sure the tap would add a dot; on a hold it would remove one and never meet the limit.
    ASSERT_FALSE(state->holdAt(empty, box));
    state->tap(empty, box);
    EXPECT_EQ(holds().size(), 800);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("A template can have at most 800 holds.")});
    EXPECT_TRUE(state->undoStack().isEmpty());

    // Covering two holds: accepted, 799 holds.
    state->addOutlined(squareAround(0.065, 0.05, 0.02));
    EXPECT_EQ(holds().size(), 799);
    EXPECT_EQ(state->undoStack().size(), 1);
    // A half-side of 0 covers no dot, so this one adds a hold and fills the template again.
    state->addOutlined(squareAround(0.3, 0.3, 0.0));
    EXPECT_EQ(holds().size(), 800) << "one more fits";
    // Covering nothing now: refused again.
    state->addOutlined(squareAround(0.985, 0.985, 0.01));
    EXPECT_EQ(holds().size(), 800);
    EXPECT_EQ(messages.size(), 2);
    // The refused outline adds a message but no undo entry.
    EXPECT_EQ(state->undoStack().size(), 2);
}

TEST_F(CanvasStateTest, theUndoStackKeepsTheLast80HoldLists)
{
    open(baseTemplate(), TemplateStep::holds);
    // Four rows, so that no tap lands within 22 px of an earlier dot.
    for (int i = 0; i < 81; ++i) state->tap(at(0.02 + 0.0115 * i, 0.1 + 0.25 * (i % 4)), box);
    ASSERT_EQ(holds().size(), 81);
    // 81 edits leave 80 entries: the oldest, the empty list from before the first tap, is gone.
    // That is why undoing everything still leaves one hold.
    ASSERT_EQ(state->undoStack().size(), 80);
    EXPECT_EQ(state->undoStack().first().size(), 1) << "the state before edit 2";
    EXPECT_EQ(state->undoStack().last().size(), 80) << "the state before edit 81";
    // Changes the name between the edits and the undos, so an undo that brought back whole
    // templates would lose it.
    state->changed(state->wallTemplate()->copyWith({.name = QStringLiteral("Cave left")}));
    for (int i = 0; i < 80; ++i) state->undoHolds();
    EXPECT_EQ(holds().size(), 1);
    EXPECT_EQ(holds()[0].x, 0.02);
    EXPECT_EQ(state->wallTemplate()->name(), QStringLiteral("Cave left")) << "only holds are undone";
    state->undoHolds();
    EXPECT_EQ(holds().size(), 1) << "an 81st undo does nothing";
    passSaveDelay();
    ASSERT_TRUE(storedTemplate());
    EXPECT_EQ(storedTemplate()->holds().size(), 1) << "undos are saved";
}

TEST_F(CanvasStateTest, movingAHoldIsOneUndoEntryAndOneSaveWhenDropped)
{
    TemplateHold traced = outlined(0.3, 0.3, 0.05, HoldGrip::hard);
    open(baseTemplate({dot(0.7, 0.7), traced}), TemplateStep::holds);
    // Lets anything still pending from loading pass, so that the save count taken next is a steady
    // baseline.
    passSaveDelay();
    const int savesBefore = saves;
    haptics.clear();

    // Inside the outline but 0.01 off its centre. The hold at index 1 is grabbed, and the offset
    // is not kept: the centre goes to the finger itself.
    state->grabHold(at(0.31, 0.31), box);
    ASSERT_EQ(state->movingHold(), 1);
    EXPECT_EQ(haptics, std::vector<scopes::HapticKind>{scopes::HapticKind::mediumImpact});
    for (int i = 1; i <= 10; ++i) {
        state->moveHold(at(0.3 + 0.03 * i, 0.3 + 0.02 * i), box);
        // The clock runs 10 * 400 ms = 4 s in the course of the move, with events handled after
        // every step, so an autosave started by moving would show up in the count.
        clock.advance(std::chrono::milliseconds(400));
        settle();
    }
    EXPECT_NEAR(holds()[1].x, 0.6, 1e-9) << "the centre follows the finger";
    EXPECT_NEAR(holds()[1].y, 0.5, 1e-9);
    // The first number is the outline's left edge: 0.25 at the start, moved by 0.3 along with the
    // centre.
    EXPECT_NEAR((*holds()[1].outline)[0], 0.55, 1e-9) << "the outline moves with it";
    EXPECT_EQ(saves, savesBefore) << "nothing is saved while moving";
    EXPECT_EQ(storedTemplate()->holds()[1].x, 0.3);
    state->dropHold();
    EXPECT_FALSE(state->movingHold());
    passSaveDelay();
    EXPECT_EQ(saves, savesBefore + 1);
    EXPECT_EQ(storedTemplate()->holds()[1].x, 0.6);
    // Ten moves made one entry, holding the list from before the grab, so a single undo brings
    // back position and outline together.
    EXPECT_EQ(state->undoStack().size(), 1);
    state->undoHolds();
    EXPECT_EQ(holds()[1], traced);

    // A press beside every hold grabs nothing, and nothing is saved for it.
    state->grabHold(at(0.1, 0.9), box);
    state->moveHold(at(0.2, 0.9), box);
    state->dropHold();
    // The undo above emptied the stack, and a press that grabs nothing must not add to it.
    EXPECT_EQ(state->undoStack().size(), 0);
}

TEST_F(CanvasStateTest, aHandleDragKeepsItsGrabOffsetAndReadOnlyShowsNoHandles)
{
    WallTemplate wallTemplate = baseTemplate();
    // Each of the three bounds gets one handle on the sections step; handles[1] belongs to the
    // middle one at 0.5.
    wallTemplate = wallTemplate.copyWith(
        {.bounds = QList<double>{0.9, 0.5, 0.1}, .sections = QList<WallSection>{{4.0, 30.0}, {3.0, 0.0}}});
    open(wallTemplate, TemplateStep::sections);
    const QList<handleDrags::HandleSpec> handles = state->handles();
    ASSERT_EQ(handles.size(), 3);
    const QPointF centre = state->mapping().toScreen(handles[1].photoPoint);
    // The pointer starts 6 px right of and 4 px below the handle. This offset is taken off later
    // positions: 94 - 4 = 90 px of 450 is 0.2, so the bound goes from 0.5 to 0.7 without a jump at
    // the start.
    state->startHandleDrag(handles[1], centre + QPointF(6, 4));
    EXPECT_EQ(state->grabOffset(), QPointF(6, 4));
    state->dragHandle(handles[1], centre + QPointF(6, 4 + 90));
    EXPECT_NEAR(state->wallTemplate()->bounds()[1], 0.7, 1e-9) << "90 px of a 450 px box";
    state->dragHandle(handles[1], std::nullopt);
    EXPECT_NEAR(state->wallTemplate()->bounds()[1], 0.7, 1e-9) << "not laid out: ignored";
    // With no position to measure from, the offset goes back to zero and the old one is not kept.
    state->startHandleDrag(handles[1], std::nullopt);
    EXPECT_EQ(state->grabOffset(), QPointF());
    passSaveDelay();
    EXPECT_NEAR(storedTemplate()->bounds()[1], 0.7, 1e-4);

    // The reach radius through the reach setter, which clamps it.
    ASSERT_TRUE(state->goStep(TemplateStep::reach));
    const handleDrags::HandleSpec radius = state->handles()[1];
    // The handle is picked by its place in the list, so its kind is checked before the drags rely
    // on it.
    ASSERT_EQ(radius.kind, handleDrags::HandleKind::reachRadius);
    state->startHandleDrag(radius, state->mapping().toScreen(radius.photoPoint));
    // A copy from before the drag, so both targets are measured from the same centre.
    const ReachCircle reach = state->wallTemplate()->reach();
    state->dragHandle(radius, state->mapping().toScreen({reach.x, reach.y + 0.2}));
    // The radius is a fraction of the photo width: 0.2 * 900 = 180 px, and 180 / 1200 = 0.15.
    EXPECT_NEAR(state->wallTemplate()->reach().r, 0.15, 1e-9) << "0.2 of a 4:3 photo's height";
    state->dragHandle(radius, state->mapping().toScreen({reach.x + 0.9, reach.y}));
    // The pointer is 0.9 of the width away, but the radius stops at its upper limit of 0.75.
    EXPECT_NEAR(state->wallTemplate()->reach().r, 0.75, 1e-9);

    // The same template and step again, with only the edit right taken away, so that alone
    // explains the missing handles.
    open(wallTemplate, TemplateStep::sections, false);
    EXPECT_TRUE(state->handles().isEmpty());
}

}  // namespace
}  // namespace vrex::testing
