// The sector headers of a wall's route list grouped by sector, the row reveal of newly loaded rows
// and the footer rows: what a tap on the card and on the fold button runs, the fold button's turn
// and tooltips, the disabled fold, the reveal's fade and rise on the manual clock with reduced
// motion off and on, and pictures of headers in both modes (VREX_PICTURES_DIR=<folder> keeps them).
#include "core/walls/OutdoorColors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/TapGuard.h"
#include "features/walls/presentation/detail/list/RouteListFooters.h"
#include "features/walls/presentation/detail/list/RouteRowReveal.h"
#include "features/walls/presentation/detail/list/RouteSectorHeader.h"
#include "tests/app/features/walls/detail/RouteListWidgetsFixture.h"

#include <numbers>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

using RouteListGroupsTest = RouteListWidgetsTest;

// Builds sector headers, revealed rows and footers on the fixture's stage, then drives them by
// clicks, keys and setters. A header is given its actions as callbacks, and leaving one out
// changes what the header offers: no open action means no chevron, no toggle action means a
// disabled fold button. The header does not fold itself on a tap; it runs the callback, and
// setExpanded() changes its look. Tests of motion keep real durations and step the clock with
// advance(), while the others set the duration scale to zero.
TEST_F(RouteListGroupsTest, aTapOnTheCardOpensTheSectorWhenItCanElseFoldsAndTheFoldButtonAlwaysFolds)
{
    motion::ScopedDurationScale instant{0};
    openWindow();
    RouteListStage* s = stage();
    int opened = 0;
    int toggled = 0;
    // The three headers cover the combinations of actions: this one can open and fold, the next
    // can only fold, and the last can only open. They share the two counters, so each check below
    // depends on the taps before it.
    auto* sector = s->add(new RouteSectorHeader({.name = QStringLiteral("Main cave"), .routeCount = 1, .expanded = false,
                                                 .tint = outdoorTint(0.3), .onOpen = [&] { ++opened; },
                                                 .onToggle = [&] { ++toggled; }}));
    auto* other = s->add(new RouteSectorHeader({.name = QStringLiteral("Other"), .routeCount = 12, .expanded = true,
                                                .tint = outdoorTint(0.3), .onOpen = {}, .onToggle = [&] { ++toggled; }}));
    auto* forced = s->add(new RouteSectorHeader({.name = QStringLiteral("Slab"), .routeCount = 3, .expanded = true,
                                                 .tint = outdoorTint(0.3), .onOpen = [&] { ++opened; }, .onToggle = {}}));
    settle();
    EXPECT_EQ(sector->countText(), "1 route");
    EXPECT_EQ(other->countText(), "12 routes");
    EXPECT_NE(sector->chevron(), nullptr);
    EXPECT_EQ(other->chevron(), nullptr) << "no chevron without an open action";
    EXPECT_EQ(sector->foldButton()->toolTip(), "Expand");
    EXPECT_EQ(other->foldButton()->toolTip(), "Collapse");

    // The card: open when the sector has a page, else toggle; the fold button toggles.
    TapGuard::reset();
    click(sector->card());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(toggled, 0);
    // TapGuard is reached through a static call and is not tied to one header, so it is cleared
    // before each tap on a card to keep an earlier tap from affecting the next.
    TapGuard::reset();
    click(other->card());
    EXPECT_EQ(toggled, 1);
    // This sector has an open action too, yet its fold button must leave the opened count at 1.
    click(sector->foldButton());
    EXPECT_EQ(toggled, 2);
    EXPECT_EQ(opened, 1);
    press(sector->foldButton(), Qt::Key_Space);
    EXPECT_EQ(toggled, 3);

    // Without a toggle action (the list holds every group open) the fold button is disabled.
    EXPECT_FALSE(forced->foldButton()->isEnabled());
    click(forced->foldButton());
    EXPECT_EQ(toggled, 3);
    TapGuard::reset();
    press(forced->card(), Qt::Key_Return);
    // Enter on the card still opens the sector while folding is switched off, which takes the
    // count from 1 to 2.
    EXPECT_EQ(opened, 2);
}

// Calls setExpanded() directly, without a tap. The tooltip changes in the same call, while the
// arrow's angle, in radians, follows the clock.
TEST_F(RouteListGroupsTest, theFoldArrowTurnsHalfRoundOver150MillisecondsAndTheTooltipFollows)
{
    openWindow();
    auto* header = stage()->add(new RouteSectorHeader({.name = QStringLiteral("Boulder field"), .routeCount = 2,
                                                       .expanded = false, .tint = outdoorTint(0.8), .onOpen = {},
                                                       .onToggle = [] {}}));
    settle();
    EXPECT_DOUBLE_EQ(header->foldAngle(), 0.0);
    header->setExpanded(true);
    EXPECT_EQ(header->foldButton()->toolTip(), "Collapse");
    advance(64ms);
    EXPECT_GT(header->foldAngle(), 0.0);
    EXPECT_LT(header->foldAngle(), std::numbers::pi);
    // 64 + 96 = 160 ms, past the 150 ms of the turn, so the angle must rest at exactly pi.
    advance(96ms);
    EXPECT_DOUBLE_EQ(header->foldAngle(), std::numbers::pi);

    motion::setReducedMotionSource([] { return true; });
    header->setExpanded(false);
    EXPECT_DOUBLE_EQ(header->foldAngle(), 0.0) << "at once under reduced motion";
    EXPECT_EQ(header->foldButton()->toolTip(), "Expand");
}

// Compares three rows: one made without a reveal, one with it, and one that asks for it while
// motion is reduced and must look like the first.
TEST_F(RouteListGroupsTest, aNewRowFadesInWhileRisingAndARowShownStillOrUnderReducedMotionIsThereAtOnce)
{
    openWindow();
    RouteListStage* s = stage();
    // The fixed height of 80 lets the end of the test check that the finished reveal is as tall as
    // its row.
    auto makeRow = [] {
        auto* row = new QWidget;
        row->setFixedHeight(80);
        return row;
    };
    auto* still = s->add(new RouteRowReveal(makeRow(), false));
    auto* fresh = s->add(new RouteRowReveal(makeRow(), true));
    // Settling lays the rows out but does not move the animation, so the new row is still at its
    // start: transparent and 16 lower.
    settle();
    EXPECT_FALSE(still->reveals());
    EXPECT_DOUBLE_EQ(still->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(still->offset(), 0.0);
    EXPECT_EQ(still->row()->y(), 0);

    ASSERT_TRUE(fresh->reveals());
    EXPECT_DOUBLE_EQ(fresh->opacity(), 0.0);
    EXPECT_DOUBLE_EQ(fresh->offset(), 16.0);
    EXPECT_EQ(fresh->row()->y(), 16);
    // 48 of 220 ms is a linear share of about 0.22. Ease-out cubic gives 1 - (1 - 0.22)^3, about
    // 0.52, which is clearly above it.
    advance(48ms);
    // Ease-out cubic: well past a linear share early on.
    EXPECT_GT(fresh->opacity(), 48.0 / 220);
    EXPECT_LT(fresh->opacity(), 1.0);
    EXPECT_GT(fresh->row()->y(), 0);
    EXPECT_LT(fresh->row()->y(), 16);
    // 48 + 180 = 228 ms, just past the 220 ms of the reveal.
    advance(180ms);
    EXPECT_DOUBLE_EQ(fresh->opacity(), 1.0);
    EXPECT_EQ(fresh->row()->y(), 0);
    EXPECT_EQ(fresh->row()->graphicsEffect(), nullptr) << "the finished row paints as any other";
    EXPECT_EQ(fresh->height(), 80);

    motion::setReducedMotionSource([] { return true; });
    // Asks for a reveal like the row above, but the reduced motion setting wins: reveals() is
    // false and no clock step is needed.
    auto* reduced = s->add(new RouteRowReveal(makeRow(), true));
    settle();
    EXPECT_FALSE(reduced->reveals());
    EXPECT_DOUBLE_EQ(reduced->opacity(), 1.0);
    EXPECT_EQ(reduced->row()->y(), 0);
}

TEST_F(RouteListGroupsTest, theLoadMoreRowAndTheEmptyTextSayWhatTheListMeans)
{
    motion::ScopedDurationScale instant{0};
    openWindow();
    RouteListStage* s = stage();
    int loads = 0;
    auto* more = s->add(new RouteLoadMoreRow([&] { ++loads; }));
    auto* empty = s->add(new RouteListEmptyText(false));
    settle();
    EXPECT_EQ(more->button()->label(), "Load more routes");
    EXPECT_EQ(more->button()->style().foreground, colorsOf(more).accent);
    click(more->button());
    press(more->button(), Qt::Key_Return);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(empty->text()->text(), "No routes yet");
    // Swaps the text of the widget already on the stage, so the list need not build a new one when
    // a search begins.
    empty->setSearching(true);
    EXPECT_EQ(empty->text()->text(), "Nothing found. Try a shorter word.");
    // Measured in the coordinates of the empty text's own widget, so the 32 is its inner margin,
    // wherever it stands on the stage.
    EXPECT_EQ(placeOf(empty->text(), empty).left(), 32);
    EXPECT_EQ(placeOf(empty->text(), empty).top(), 32);
}

// Runs the picture test once for each theme mode, as the card's colour is worked out for the theme
// in use.
class RouteSectorHeaderPicturesTest : public RouteListWidgetsTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(RouteSectorHeaderPicturesTest, headersShowTheTintTheCountAndTheirActions)
{
    motion::ScopedDurationScale instant{0};
    openWindow(GetParam());
    RouteListStage* s = stage(420);
    // The only header kept in a variable, because the colours are looked for on its card. The
    // others are there for the picture: a name too long for its line, and a header with no actions
    // at all.
    auto* first = s->add(new RouteSectorHeader({.name = QStringLiteral("Main cave"), .routeCount = 14, .expanded = false,
                                                .tint = outdoorTint(0.2), .onOpen = [] {}, .onToggle = [] {}}));
    s->add(new RouteSectorHeader({.name = QStringLiteral("A very long sector name that never fits on the header's one line"),
                                  .routeCount = 1, .expanded = true, .tint = outdoorTint(0.9), .onOpen = [] {},
                                  .onToggle = [] {}}));
    s->add(new RouteSectorHeader({.name = QStringLiteral("Other"), .routeCount = 3, .expanded = true,
                                  .tint = outdoorTint(0.2), .onOpen = {}, .onToggle = {}}));
    s->add(new RouteLoadMoreRow([] {}));
    s->add(new RouteListEmptyText(true));
    settle();
    const QImage picture = takePicture(*s, QStringLiteral("route-list-sector-headers-") + mode());
    const QRect card = placeOf(first->card(), s);
    // The expected card colour is computed from the header and its tint, so the check follows the
    // theme instead of a fixed colour.
    EXPECT_TRUE(showsColour(picture, OutdoorColors::cardFor(first, outdoorTint(0.2)), card, 4));
    EXPECT_TRUE(showsColour(picture, outdoorTint(0.2), card, 10)) << "the tint bar and the count";
}

INSTANTIATE_TEST_SUITE_P(Modes, RouteSectorHeaderPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         routeListThemeName);

}  // namespace
}  // namespace vrex::testing
