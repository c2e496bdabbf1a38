// The competition help sheet: its colour rows (hold roles, then statuses; the none status an empty
// ring), its height capped at 85 % of a short window with the content scrolling, the close button,
// the sheet opened through the real router, and pictures in light and dark.
#include "core/widgets/BottomSheetFrame.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/StyledText.h"
#include "features/competitions/presentation/help/CompHelpRows.h"
#include "features/competitions/presentation/help/CompHelpSheet.h"
#include "tests/app/features/competitions/live/LiveTileFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/StartedTask.h"

#include <QScrollBar>

namespace vrex::testing {
namespace {

// The sheet explains the colours used elsewhere, so its rows have to give the same values as the
// markers and badges. The sizes are asserted first because the rows are then read by index.
TEST(CompHelpRows, holdRolesThenStatusesWithTheirColours)
{
    const AppTheme light = AppTheme::build(lightColors(), Brightness::light);
    const AppTheme dark = AppTheme::build(darkColors(), Brightness::dark);
    const auto english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    const std::vector<CompHelpRow> holds = compHelpHoldRows();
    ASSERT_EQ(holds.size(), 6u);
    EXPECT_EQ(holds[0].text(*english), QStringLiteral("Start – the route begins here."));
    EXPECT_EQ(holds[0].ring(light), QColor(0x00, 0xC8, 0x53));
    // The fill is the ring's colour at 45 % opacity, so the hold beneath would show through.
    EXPECT_EQ(holds[0].fill(light), withOpacity(QColor(0x00, 0xC8, 0x53), 0.45));
    EXPECT_EQ(holds[5].text(*english), QStringLiteral("Forbidden – a hold that must not be used."));
    const std::vector<CompHelpRow> statuses = compHelpStatusRows();
    ASSERT_EQ(statuses.size(), 5u);
    // Fully transparent, which leaves the ring as the whole mark for a boulder not started.
    EXPECT_EQ(statuses[0].fill(light).alpha(), 0);
    EXPECT_EQ(statuses[0].ring(dark), dark.colors.textMuted);
    EXPECT_EQ(statuses[1].fill(dark), QColor(0x17, 0x69, 0xCC));
    // The statuses run none, tried, zone, top, flash, so index 2 is the zone, with the colour its
    // text has in the dark theme.
    EXPECT_EQ(statuses[2].ring(dark), QColor(0xB7, 0x9C, 0xF7));
    EXPECT_EQ(statuses[4].text(*english), QStringLiteral("I flashed it!"));
}

// Borrows the tile's fixture for its surroundings and adds the theme; no tile is shown in these
// tests.
class CompHelpSheetTest : public LiveTileTest, public ::testing::WithParamInterface<ThemeMode> {};

// Places the sheet by hand at the bottom of a plain window, once where its content cannot fit and
// once where it easily does.
TEST_P(CompHelpSheetTest, staysWithin85PercentOfAShortWindowAndScrolls)
{
    const QString mode = GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
    // The caps are 420 * 0.85 = 357 and 1400 * 0.85 = 1190 pixels.
    for (const int windowHeight : {420, 1400}) {
        SCOPED_TRACE(windowHeight);
        BackgroundPage window;
        (new ThemeHost(&window, false))->setMode(GetParam());
        window.resize(420, windowHeight);
        window.show();
        // The cast is unchecked: it holds as long as the builder's outermost widget is a
        // BottomSheetFrame, whose body scroll is needed below.
        auto* sheet = static_cast<BottomSheetFrame*>(buildCompHelpContent(&window));
        // The sheet is asked for its height at the full width first, because no route lays it out
        // here; that height then also gives its upper edge.
        const int height = sheet->heightForWidth(420);
        sheet->setGeometry(0, windowHeight - height, 420, height);
        sheet->show();
        settle();
        if (windowHeight == 420) {
            EXPECT_LE(height, static_cast<int>(420 * 0.85));
            // A scroll range above zero means that the content left out by the cap can still be
            // reached.
            EXPECT_GT(sheet->bodyScroll()->verticalScrollBar()->maximum(), 0);
        } else {
            // Strictly below the cap, so the content set the height and there is nothing to
            // scroll. That is why the picture is taken in this window: it shows the whole sheet.
            EXPECT_LT(height, static_cast<int>(1400 * 0.85));
            EXPECT_EQ(sheet->bodyScroll()->verticalScrollBar()->maximum(), 0);
            takePicture(window, QStringLiteral("comp_help_sheet_") + mode, sheet->geometry());
        }
        auto texts = sheet->findChildren<StyledText*>();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(sheet->findChild<StyledText*>(QStringLiteral("compHelpTitle"))->text(), QStringLiteral("How it works"));
        EXPECT_NE(sheet->findChild<QWidget*>(QStringLiteral("compHelpClose")), nullptr);
        // One dot for each row: six hold roles and five statuses.
        EXPECT_EQ(sheet->findChildren<QWidget*>(QStringLiteral("compHelpDot")).size(), 11);
        // Deleted before its window, which lives on the stack for one pass of the loop. A deleted
        // child leaves its parent, so the window does not delete it again.
        delete sheet;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CompHelpSheetTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& param) { return param.param == ThemeMode::dark ? "dark" : "light"; });

}  // namespace
}  // namespace vrex::testing

namespace vrex::testing {
namespace {

// Opened through the real router in a short window: at most 85 % of it high, and the returned
// task ends once Close was pressed.
TEST_F(LiveTileTest, showCompHelpOpensAModalSheetThatEndsWhenClosed)
{
    router::RouterConfig config;
    config.initialLocation = QStringLiteral("/");
    // A single blank page is enough, since the sheet opens above whatever is there.
    config.routes = RouterWindow::routes({router::Route{
        .path = QStringLiteral("/"), .builder = [](const router::RouteState&) -> QWidget* { return new BackgroundPage; }}});
    // The sheet reads no provider: the window's session is an empty one.
    RouterWindow window(providers::ProviderContainer::create({}), std::move(config),
                        {.size = QSize(420, 500), .language = {}, .guardTaps = false, .escapeGoesBack = false});
    settle();

    // Keeps the running task, so the test can go on working with the window while the sheet is
    // open.
    StartedTask<void> shown(showCompHelp(window.root()));
    QWidget* sheet = nullptr;
    // The sheet appears after some turns of the event loop, so the condition both searches for it
    // and stores it. The search starts at the window's scope.
    ASSERT_TRUE(runUntil([&] { return (sheet = window.scope()->findChild<QWidget*>(QStringLiteral("compHelpSheet"))) != nullptr; }));
    // Also waits for a height, because a sheet not yet laid out would be 0 high and pass the check
    // below without proving anything.
    ASSERT_TRUE(runUntil([&] { return sheet->isVisible() && sheet->height() > 0; }));
    // At most 500 * 0.85 = 425 pixels.
    EXPECT_LE(sheet->height(), static_cast<int>(500 * 0.85));
    // Still waiting before the click, so it is the close button that ends the task.
    EXPECT_FALSE(shown.isDone());
    auto* close = sheet->findChild<QWidget*>(QStringLiteral("compHelpClose"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    ASSERT_TRUE(shown.finish());
    EXPECT_FALSE(shown.failed());
}

}  // namespace
}  // namespace vrex::testing
