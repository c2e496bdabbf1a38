// What the route forms' pieces open in a window with the router: the grade table from the grade
// field's information button, and the calendar dialog of the date tile picked by the keyboard.
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/grade/GradeTableSheet.h"
#include "features/routes/presentation/form/RouteDateTile.h"
#include "features/routes/presentation/form/RouteGradeField.h"
#include "tests/app/core/pickers/PickersFixture.h"

#include <QCalendarWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using pickers_testing::PickerWindow;

class RouteFormSheetsTest : public ::testing::Test {
protected:
    motion::ScopedDurationScale instant{0};
};

TEST_F(RouteFormSheetsTest, theInformationButtonOpensTheGradeTable)
{
    PickerWindow window;
    auto* field = new RouteGradeField(RouteFormGrade(), RouteScaleToggle::SelectedFill::surface, {});
    (new QVBoxLayout(window.home()))->addWidget(field, 0, Qt::AlignTop);
    testing::drainEvents();
    field->infoButton()->setFocus();
    QTest::keyClick(field->infoButton(), Qt::Key_Return);
    testing::drainEvents();
    EXPECT_NE(window.shown<GradeTableSheet>(), nullptr);
    window.router().rootNavigator().pop();
    testing::drainEvents();
}

TEST_F(RouteFormSheetsTest, theCalendarOpensOnTheTilesDateAndEnterPicksTheDay)
{
    clock::ManualClock manual(QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
    clock::Clock::install(&manual);
    {
        PickerWindow window;
        std::optional<QDateTime> told;
        auto* tile = new RouteDateTile(QDateTime(QDate(2026, 12, 17), QTime(8, 0)),
                                       [&](std::optional<QDateTime> date) { told = date; });
        (new QVBoxLayout(window.home()))->addWidget(tile, 0, Qt::AlignTop);
        testing::drainEvents();
        tile->setFocus();
        QTest::keyClick(tile, Qt::Key_Space);
        testing::drainEvents();
        auto* calendar = window.shown<QCalendarWidget>();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 17));
        EXPECT_EQ(calendar->maximumDate(), QDate(2026, 12, 18));
        EXPECT_EQ(calendar->minimumDate(), QDate(1980, 1, 1));
        // Right twice: the last day offered is today, so the second step stays there.
        QWidget* days = calendar->focusProxy() ? calendar->focusProxy() : calendar;
        days->setFocus();
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        testing::drainEvents();
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(told->date(), QDate(2026, 12, 18));
        EXPECT_EQ(window.shown<QCalendarWidget>(), nullptr);
    }
    clock::Clock::install(nullptr);
}

}  // namespace
}  // namespace vrex
