// The grade wheel sheet on the real router: what the wheels show, how the user turns them (drag,
// mouse wheel, keys, click), the follower's animation on the app's clock, confirming and cancelling.
#include "core/widgets/ActionButton.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/grade/GradeTableSheet.h"
#include "core/widgets/grade/GradeWheel.h"
#include "core/widgets/grade/GradeWheelSheet.h"
#include "platform/scopes/Haptics.h"
#include "tests/app/core/pickers/PickersFixture.h"
#include "tests/support/AwaitTask.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using namespace std::chrono_literals;
using pickers_testing::PickerWindow;
using testing::awaitTask;

// Turns the wheels of a shown sheet with synthetic input while time moves only when a test
// advances the manual clock. open() shows the sheet, remembers it in a member and hands back a
// task that yields the confirmed grade, or nothing when the sheet is closed otherwise. A test then
// turns a wheel, calls finishAnimations() so that the other wheel arrives, and confirms or pops
// before it awaits the task. The parameterised tests reuse the same fixture for a table of inputs.
class GradeWheelSheetTest : public ::testing::Test {
protected:
    // The members already exist when this body runs, so the installed pointer refers to a live
    // clock.
    GradeWheelSheetTest() { clock::Clock::install(&clock); }
    // Runs before the members are destroyed, so the clock is uninstalled while it still exists.
    ~GradeWheelSheetTest() override { clock::Clock::install(nullptr); }

    // Returns with the sheet open and the task still pending. The lookup may find nothing, so
    // callers check the sheet member before they use it; a later call replaces it.
    QCoro::Task<std::optional<QString>> open(const QString& initial, bool allowUnknown = false)
    {
        auto shown = showGradeWheelSheet(QStringLiteral("Grade"), QStringLiteral("Pick the grade"),
                                         QStringLiteral("Save"), initial, allowUnknown);
        testing::drainEvents();
        sheet = window.shown<GradeWheelSheet>();
        return shown;
    }

    // Drags the wheel by a number of items (positive: towards the items below).
    static void drag(GradeWheel* wheel, int items)
    {
        const QPoint start(wheel->width() / 2, wheel->height() / 2);
        QTest::mousePress(wheel, Qt::LeftButton, {}, start);
        // To bring lower items to the middle the pointer moves up, hence the minus: two items give
        // -2 * itemHeight.
        const int distance = -items * gradeWheelMetrics::itemHeight;
        // Four moves rather than one jump. Multiplying before dividing makes the fourth land on
        // the full distance exactly.
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(wheel, start + QPoint(0, distance * step / 4));
        // The drag starts after the threshold: move past the end by it so the whole distance counts.
        QTest::mouseMove(wheel, start + QPoint(0, distance + (distance < 0 ? -1 : 1) * gradeWheelMetrics::dragThreshold));
        // Released at the point of the last move, so letting go adds no travel.
        QTest::mouseRelease(wheel, Qt::LeftButton, {}, start + QPoint(0, distance + (distance < 0 ? -1 : 1) * gradeWheelMetrics::dragThreshold));
    }

    void finishAnimations()
    {
        // Well beyond the follower's 150 ms, so one step is enough to finish its move.
        clock.advance(500ms);
        testing::drainEvents();
    }

    // Declared before the window and therefore destroyed after it.
    clock::ManualClock clock;
    PickerWindow window;
    // Looked up by open() and not owned here; not to be used once its sheet has been closed.
    GradeWheelSheet* sheet = nullptr;
};

TEST_F(GradeWheelSheetTest, showsTitleHintTheTwoWheelsAndTheConfirmButtonOverThePage)
{
    auto result = open(QStringLiteral("V5"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->fontWheel()->selectedItem(), "6C");
    EXPECT_EQ(sheet->vWheel()->selectedItem(), "V5");
    EXPECT_EQ(sheet->fontWheel()->items().size(), 26);
    EXPECT_EQ(sheet->vWheel()->height(), gradeWheelMetrics::visibleHeight);
    EXPECT_EQ(sheet->confirmButton()->label(), "Save");
    // Font on the left, V on the right, the button under them as wide as the sheet's content.
    EXPECT_LT(sheet->fontWheel()->geometry().right(), sheet->vWheel()->geometry().left());
    // The wheel's lower edge is mapped into the sheet's coordinates, because its geometry() is
    // relative to its own parent.
    EXPECT_GT(sheet->confirmButton()->geometry().top(), sheet->vWheel()->mapTo(sheet, QPoint(0, sheet->vWheel()->height())).y());
    // The keyboard starts on the wheel of the grade's own scale.
    EXPECT_TRUE(sheet->vWheel()->hasFocus());

    // Confirming without moving gives the grade back.
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(awaitTask(std::move(result)), std::optional<QString>("V5"));
}

TEST_F(GradeWheelSheetTest, draggingTheVWheelMovesTheFontWheelIn150MsAndConfirmingGivesTheFontGrade)
{
    // Scale 1 gives animations their full length, but the time is still the manual clock's, so the
    // test does not really wait.
    motion::ScopedDurationScale realTime(1);
    std::vector<scopes::HapticKind> haptics;
    // The observer writes to a local vector by reference, so it is removed again further down,
    // before the vector goes out of scope.
    scopes::Haptics::setObserver([&](scopes::HapticKind kind) { haptics.push_back(kind); });
    auto result = open(QStringLiteral("6B+"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->fontWheel()->selectedItem(), "6B+");
    EXPECT_EQ(sheet->vWheel()->selectedItem(), "V4");

    // V4 plus two items is V6. The drag also makes the V wheel the leader, which the jump further
    // down depends on.
    drag(sheet->vWheel(), 2);
    finishAnimations();
    EXPECT_EQ(sheet->vWheel()->selectedItem(), "V6");
    EXPECT_EQ(sheet->fontWheel()->selectedItem(), "7A");
    EXPECT_EQ(sheet->link().leader(), GradeWheelLink::Wheel::v);
    // A selection click for every item either wheel passed: V5, V6 and the Font wheel's three.
    EXPECT_EQ(std::count(haptics.begin(), haptics.end(), scopes::HapticKind::selectionClick), 5);
    scopes::Haptics::setObserver(nullptr);

    // The follower moves over 150 ms with an ease-out: on its way after 75 ms, more than half-way
    // already, and there at 150 ms. (The V wheel still leads; it jumps a step.)
    const double from = sheet->fontWheel()->offset();
    // Without "?" the list starts at V0, so position 7 is V7.
    sheet->vWheel()->jumpTo(7);
    EXPECT_EQ(sheet->vWheel()->selectedItem(), "V7");
    clock.advance(75ms);
    // A wheel at rest has an offset of its item's position times the item height; 7A to 7A+ is one
    // item height of travel.
    const double to = (sheet->fontWheel()->items().indexOf("7A+")) * double(gradeWheelMetrics::itemHeight);
    const double middle = sheet->fontWheel()->offset();
    EXPECT_TRUE(sheet->fontWheel()->isMoving());
    EXPECT_GT(middle, from + (to - from) / 2);
    EXPECT_LT(middle, to);
    clock.advance(75ms);
    EXPECT_FALSE(sheet->fontWheel()->isMoving());
    EXPECT_DOUBLE_EQ(sheet->fontWheel()->offset(), to);
    EXPECT_EQ(sheet->fontWheel()->selectedItem(), "7A+");

    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    // The sheet was opened with a Font grade, so the answer is in Font although the V wheel led.
    EXPECT_EQ(awaitTask(std::move(result)), std::optional<QString>("7A+"));
}

struct InputCase {
    const char* name;
    QString initial;
    // Runs once the sheet is open and before the animations are finished; it gets only the sheet,
    // so helpers it needs must be free functions.
    std::function<void(GradeWheelSheet&)> input;
    QString font;
    QString v;
    QString result;
};

// The base fixture brings the clock, the window and open(); the interface adds only GetParam().
class GradeWheelInputTest : public GradeWheelSheetTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(GradeWheelInputTest, everyWayOfTurningAWheelMakesItLead)
{
    motion::ScopedDurationScale instant(0);
    const InputCase& c = GetParam();
    auto result = open(c.initial);
    ASSERT_NE(sheet, nullptr);
    c.input(*sheet);
    finishAnimations();
    EXPECT_EQ(sheet->fontWheel()->selectedItem(), c.font);
    EXPECT_EQ(sheet->vWheel()->selectedItem(), c.v);
    // Enter confirms from the keyboard.
    QTest::keyClick(sheet->fontWheel(), Qt::Key_Return);
    EXPECT_EQ(awaitTask(std::move(result)), std::optional<QString>(c.result));
}

void wheelNotches(GradeWheel* wheel, int notches)
{
    const QPointF at(wheel->width() / 2.0, wheel->height() / 2.0);
    // 120 is the usual angle delta of one notch and a negative value scrolls down, so -2 notches
    // take V3 to V5. The pixel delta stays empty, which leaves the angle as the only measure.
    QWheelEvent event(at, wheel->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the event can live on the stack.
    QCoreApplication::sendEvent(wheel, &event);
}

// Several Font grades share one V grade, so the way back need not end where it began: 6C+ puts the
// V wheel on V5, but V5 puts the Font wheel on 6C.
INSTANTIATE_TEST_SUITE_P(
    Inputs, GradeWheelInputTest,
    ::testing::Values(
        InputCase{"arrowDownOnFont", "7A",
                  [](GradeWheelSheet& s) {
                      s.fontWheel()->setFocus();
                      QTest::keyClick(s.fontWheel(), Qt::Key_Down);
                  },
                  "7A+", "V7", "7A+"},
        InputCase{"twoArrowsDownOnFont", "7A",
                  [](GradeWheelSheet& s) {
                      s.fontWheel()->setFocus();
                      QTest::keyClick(s.fontWheel(), Qt::Key_Down);
                      // The clock does not advance between the two presses, yet both count: 7A,
                      // 7A+, 7B.
                      QTest::keyClick(s.fontWheel(), Qt::Key_Down);
                  },
                  "7B", "V8", "7B"},
        InputCase{"endKeyOnV", "V3",
                  [](GradeWheelSheet& s) { QTest::keyClick(s.vWheel(), Qt::Key_End); },
                  "9A", "V17", "V17"},
        InputCase{"mouseWheelOnV", "V3",
                  [](GradeWheelSheet& s) { wheelNotches(s.vWheel(), -2); },
                  "6C", "V5", "V5"},
        InputCase{"clickOnTheItemAboveOnFont", "7A",
                  [](GradeWheelSheet& s) {
                      GradeWheel* wheel = s.fontWheel();
                      // One item height above the middle lies the item before the selected one,
                      // here 6C+ above 7A.
                      QTest::mouseClick(wheel, Qt::LeftButton, {},
                                        QPoint(wheel->width() / 2, wheel->height() / 2 - gradeWheelMetrics::itemHeight));
                  },
                  "6C+", "V5", "6C+"},
        InputCase{"arrowUpAtTheTopStays", "4+",
                  [](GradeWheelSheet& s) {
                      s.fontWheel()->setFocus();
                      // 4+ is the first item when "?" is not allowed, so there is nothing above to
                      // move to.
                      QTest::keyClick(s.fontWheel(), Qt::Key_Up);
                  },
                  "4+", "V0", "4+"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(GradeWheelSheetTest, unknownIsTheFirstItemOfBothWheelsWhenAllowed)
{
    motion::ScopedDurationScale instant(0);
    auto result = open(QStringLiteral("?"), true);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->fontWheel()->selectedItem(), "?");
    EXPECT_EQ(sheet->vWheel()->selectedItem(), "?");
    sheet->vWheel()->setFocus();
    QTest::keyClick(sheet->vWheel(), Qt::Key_Down);
    finishAnimations();
    EXPECT_EQ(sheet->vWheel()->selectedItem(), "V0");
    EXPECT_EQ(sheet->fontWheel()->selectedItem(), "4+");
    // The V wheel led until now; a key on the Font wheel takes the lead over and pulls the V wheel
    // to "?" as well.
    QTest::keyClick(sheet->fontWheel(), Qt::Key_Home);
    finishAnimations();
    EXPECT_EQ(sheet->vWheel()->selectedItem(), "?");
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    // A confirmed "?" is a value, unlike the empty result of a cancelled sheet.
    EXPECT_EQ(awaitTask(std::move(result)), std::optional<QString>("?"));
}

TEST_F(GradeWheelSheetTest, closingWithoutConfirmingGivesNothing)
{
    motion::ScopedDurationScale instant(0);
    // Escape (the guarded step back), and a click on the dimmed page above the sheet.
    auto escaped = open(QStringLiteral("6A"));
    ASSERT_NE(sheet, nullptr);
    // The wheel is turned first, to show that a changed choice is dropped too.
    QTest::keyClick(sheet->fontWheel(), Qt::Key_Down);
    window.router().rootNavigator().maybePop();
    EXPECT_EQ(awaitTask(std::move(escaped)), std::nullopt);

    auto dismissed = open(QStringLiteral("6A"));
    ASSERT_NE(sheet, nullptr);
    // Two levels up, past the frame around the sheet, is the widget that also covers the page
    // above it; y = 5 is near its top edge.
    QWidget* host = sheet->parentWidget()->parentWidget();
    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(host->width() / 2, 5));
    EXPECT_EQ(awaitTask(std::move(dismissed)), std::nullopt);
    EXPECT_FALSE(window.modalOpen());
}

TEST_F(GradeWheelSheetTest, theInformationButtonOpensTheGradeTableOverTheSheet)
{
    motion::ScopedDurationScale instant(0);
    auto result = open(QStringLiteral("6A"));
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->infoButton(), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_EQ(window.modalCount(), 2);
    auto* table = window.shown<GradeTableSheet>();
    ASSERT_NE(table, nullptr);
    // Closing the table leaves the wheel sheet as it was.
    window.router().rootNavigator().pop();
    testing::drainEvents();
    EXPECT_EQ(window.modalCount(), 1);
    // Compares pointers: it must be the very same sheet, not a new one built after the table
    // closed.
    EXPECT_EQ(window.shown<GradeWheelSheet>(), sheet);
    window.router().rootNavigator().pop();
    EXPECT_EQ(awaitTask(std::move(result)), std::nullopt);
}

}  // namespace
}  // namespace vrex
