// The kit's day and time pickers on the real router: the days offered, picking by the keyboard,
// cancelling, and their pictures in light and dark.
#include "core/widgets/dialogs/DateTimePickers.h"
#include "tests/app/core/dialogs/DialogsFixture.h"
#include "tests/support/Pictures.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QSpinBox>
#include <QTableView>

namespace vrex::testing {
namespace {

// Finds the picker's parts by object name in the dialog on top. Both lookups give nullptr when a
// page is on top or the name is not found, so tests check the result before using it.
class DateTimePickersTest : public DialogsTest {
protected:
    QCalendarWidget* calendar() const
    {
        return topDialog() ? topDialog()->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar")) : nullptr;
    }
    QSpinBox* field(const char* name) const
    {
        return topDialog() ? topDialog()->findChild<QSpinBox*>(QString::fromLatin1(name)) : nullptr;
    }
    // The initial day lies nine days before the first one offered, so a picker with these options
    // opens on 10 March. The keyboard test counts its steps from that day.
    static DatePickerOptions meetupDays()
    {
        return {.first = QDate(2026, 3, 10), .last = QDate(2027, 3, 10), .initial = QDate(2026, 3, 1), .title = "When?"};
    }
};

TEST_F(DateTimePickersTest, theCalendarOffersOnlyItsRangeAndOpensInsideIt)
{
    struct Case {
        const char* name;
        QDate initial;
        QDate opened;
    };
    for (const Case& c : {Case{"before the range", QDate(2026, 3, 1), QDate(2026, 3, 10)},
                          Case{"inside", QDate(2026, 7, 4), QDate(2026, 7, 4)},
                          Case{"after the range", QDate(2028, 1, 1), QDate(2027, 3, 10)}}) {
        DatePickerOptions options = meetupDays();
        options.initial = c.initial;
        // Builds the frame without the router, so the test owns it and each case starts with a
        // fresh calendar.
        std::unique_ptr<VrexDialogFrame> frame(buildDatePicker(options, QStringLiteral("Cancel")));
        auto* days = frame->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
        ASSERT_NE(days, nullptr);
        EXPECT_EQ(days->minimumDate(), QDate(2026, 3, 10)) << c.name;
        EXPECT_EQ(days->maximumDate(), QDate(2027, 3, 10)) << c.name;
        // A day outside the range moves to the nearer end: 1 March 2026 opens on 10 March 2026,
        // and 1 January 2028 on 10 March 2027.
        EXPECT_EQ(days->selectedDate(), c.opened) << c.name;
        // QCalendarWidget limits a selection to its minimum and maximum, so asking for the 9th
        // lands on the 10th whatever day was selected before.
        days->setSelectedDate(QDate(2026, 3, 9));
        EXPECT_EQ(days->selectedDate(), QDate(2026, 3, 10)) << c.name << ": the day before is never chosen";
    }
}

TEST_F(DateTimePickersTest, theKeyboardPicksADayAndEscapeCancels)
{
    // The task is held while the dialog is open and awaited only after it has closed.
    auto picked = showDatePicker(view, meetupDays());
    settle();
    ASSERT_NE(calendar(), nullptr);
    EXPECT_EQ(topDialog()->title()->text(), "When?");
    QWidget* grid = calendar()->findChild<QAbstractItemView*>();
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    // From the 10th, Right goes to the 11th, Down adds a week and reaches the 18th, and Return
    // picks it.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    settle();
    EXPECT_EQ(openDialogs(), 0);
    EXPECT_EQ(awaitTask(std::move(picked)), QDate(2026, 3, 18));

    auto cancelled = showDatePicker(view, meetupDays());
    settle();
    ASSERT_NE(calendar(), nullptr);
    pressEscape();
    settle();
    EXPECT_EQ(openDialogs(), 0);
    EXPECT_EQ(awaitTask(std::move(cancelled)), std::nullopt);

    // A click beside the dialog counts as cancelling, with the same empty result as Escape.
    auto outside = showDatePicker(view, meetupDays());
    settle();
    clickOutside();
    settle();
    EXPECT_EQ(awaitTask(std::move(outside)), std::nullopt);
}

TEST_F(DateTimePickersTest, theTimeIsTypedInTwentyFourHoursAndEnterPicksIt)
{
    // Times go in and come out as minutes since midnight: 17 * 60 is 1020 and shows as 17 and 00.
    auto picked = showTimePicker(view, {.initialMinutes = 17 * 60, .title = "When?"});
    settle();
    QSpinBox* hours = field("timePickerHours");
    QSpinBox* minutes = field("timePickerMinutes");
    ASSERT_NE(hours, nullptr);
    ASSERT_NE(minutes, nullptr);
    EXPECT_EQ(hours->text(), "17");
    EXPECT_EQ(minutes->text(), "00");
    EXPECT_EQ(hours->maximum(), 23);
    EXPECT_EQ(minutes->maximum(), 59);
    EXPECT_EQ(hours->accessibleName(), "Hours");
    EXPECT_TRUE(hours->hasFocus()) << "the hours take the typing first";

    // Up past 23 wraps to 00; typed hours; Tab to the minutes, Down from 00 wraps to 59.
    QTest::keyClick(hours, Qt::Key_Up);
    QTest::keyClick(hours, Qt::Key_Up);
    QTest::keyClick(hours, Qt::Key_Up);
    QTest::keyClick(hours, Qt::Key_Up);
    QTest::keyClick(hours, Qt::Key_Up);
    QTest::keyClick(hours, Qt::Key_Up);
    QTest::keyClick(hours, Qt::Key_Up);
    // Seven presses from 17: six reach 23 and the seventh wraps to 0.
    EXPECT_EQ(hours->value(), 0);
    // With the old text selected, the typed digits replace it instead of being added to it.
    hours->selectAll();
    QTest::keyClicks(hours, "21");
    QTest::keyClick(hours, Qt::Key_Tab);
    ASSERT_TRUE(minutes->hasFocus());
    QTest::keyClick(minutes, Qt::Key_Down);
    EXPECT_EQ(minutes->text(), "59");
    QTest::keyClick(minutes, Qt::Key_Return);
    settle();
    EXPECT_EQ(openDialogs(), 0);
    // 21 * 60 + 59 is 1319: wrapping the minutes down from 00 to 59 leaves the hour at 21.
    EXPECT_EQ(awaitTask(std::move(picked)), 21 * 60 + 59);

    auto cancelled = showTimePicker(view, {.initialMinutes = 8 * 60 + 5, .title = "When?"});
    settle();
    // 8 * 60 + 5 has a single digit of minutes, which is padded to two.
    EXPECT_EQ(field("timePickerMinutes")->text(), "05");
    press("cancel");
    settle();
    EXPECT_EQ(awaitTask(std::move(cancelled)), std::nullopt);

    // Midnight is the value 0, a valid time, so a cancelled picker has to answer nullopt and not
    // 0.
    auto escaped = showTimePicker(view, {.initialMinutes = 0, .title = "When?"});
    settle();
    pressEscape();
    settle();
    EXPECT_EQ(awaitTask(std::move(escaped)), std::nullopt);
}

class DateTimePickerPicturesTest : public DateTimePickersTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    // The mode is set before a test opens its picker, so the dialog is built in the colours it is
    // checked against.
    DateTimePickerPicturesTest() { theme->setMode(GetParam()); }
    // Ends the picture's name, so the light and the dark run do not share one.
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    // Settles, then pictures the dialog's parent widget with 16 units of the window around it. The
    // intersection keeps that margin inside the root when the frame is close to an edge. A dialog
    // must be open.
    QImage take(const QString& name)
    {
        settle();
        QWidget* frame = topDialog()->parentWidget();
        const QRect inRoot(frame->mapTo(root, QPoint(0, 0)), frame->size());
        return takePicture(*root, name + "-" + mode(), inRoot.adjusted(-16, -16, 16, 16).intersected(root->rect()));
    }
};

TEST_P(DateTimePickerPicturesTest, theDaysOutsideTheRangeReadAsRefusedInTheModesMutedText)
{
    const AppColors& colors = GetParam() == ThemeMode::dark ? darkColors() : lightColors();
    auto day = showDatePicker(view, meetupDays());
    settle();
    ASSERT_NE(calendar(), nullptr);
    auto* grid = calendar()->findChild<QTableView*>();
    ASSERT_NE(grid, nullptr);
    // The page opens on March 2026 from the 10th: the 2nd (a Monday) is refused, the 11th is offered.
    const auto cellOf = [this, grid](int dayNumber, int firstRow, int lastRow) -> QRect {
        // The page also shows days of the neighbouring months, so a number can occur twice. The
        // row limits keep the search away from the 2nd of April near the bottom.
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = 0; column < 7; ++column) {
                const QModelIndex index = grid->model()->index(row, column);
                if (index.data(Qt::DisplayRole).toInt() == dayNumber) {
                    const QRect cell = grid->visualRect(index);
                    // visualRect answers in viewport coordinates, while the picture is taken of
                    // the root, so the corner is mapped across.
                    return QRect(grid->viewport()->mapTo(root, cell.topLeft()), cell.size());
                }
            }
        }
        // An empty rectangle means the day was not found; the caller asserts on it before taking a
        // picture.
        return {};
    };
    // The 11th stands for the offered days because the 10th is the selected one and may be drawn
    // differently.
    for (const auto& [dayNumber, refused] : {std::pair{2, true}, std::pair{11, false}}) {
        const QRect cell = cellOf(dayNumber, 1, 3);
        ASSERT_FALSE(cell.isEmpty()) << dayNumber;
        // Only this cell is pictured, so the digits of neighbouring days cannot satisfy or spoil
        // the colour checks.
        const QImage picture = takePicture(*root, QStringLiteral("date-picker-day-%1-").arg(dayNumber) + mode(), cell);
        // An offered day's digits are the primary text (their soft edges pass through any grey).
        EXPECT_EQ(showsColour(picture, colors.textPrimary, {}, 24), !refused) << dayNumber;
        if (refused) EXPECT_TRUE(showsColour(picture, colors.textMuted, {}, 24)) << dayNumber;
    }
    press("cancel");
    settle();
    // The answer itself does not matter here; awaiting it finishes the task before the fixture is
    // torn down.
    awaitTask(std::move(day));
}

TEST_P(DateTimePickerPicturesTest, theDateAndTimePickers)
{
    const AppColors& colors = GetParam() == ThemeMode::dark ? darkColors() : lightColors();
    auto day = showDatePicker(view, meetupDays());
    // No settle is needed after opening, as take settles before it looks for the dialog.
    const QImage dayPicture = take(QStringLiteral("date-picker"));
    EXPECT_TRUE(showsColour(dayPicture, colors.surface, {}, 6));
    press("cancel");
    settle();
    awaitTask(std::move(day));

    auto time = showTimePicker(view, {.initialMinutes = 17 * 60 + 30, .title = "When?"});
    const QImage timePicture = take(QStringLiteral("time-picker"));
    EXPECT_TRUE(showsColour(timePicture, colors.textPrimary, {}, 40));
    press("cancel");
    settle();
    awaitTask(std::move(time));
}

// Runs the picture tests once for each mode. The plain tests belong to the base fixture and are
// not repeated.
INSTANTIATE_TEST_SUITE_P(Modes, DateTimePickerPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark));

}  // namespace
}  // namespace vrex::testing
