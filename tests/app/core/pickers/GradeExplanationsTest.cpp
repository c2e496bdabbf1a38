// The grade table sheet, the scale toggle and the unknown-grade note, in a window with a real
// preferences file and the router.
#include "core/grade/GradeScaleProvider.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/grade/GradeScaleToggle.h"
#include "core/widgets/grade/GradeTableSheet.h"
#include "core/widgets/grade/GradeUnknownNote.h"
#include "tests/app/core/pickers/PickersFixture.h"
#include "tests/support/AwaitTask.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using pickers_testing::PickerWindow;
using testing::awaitTask;

// Drives the grade table sheet, the scale toggle and the unknown-grade note with synthetic clicks
// and key presses. A sheet test opens the sheet, drains the event loop so that it can be looked up
// in the window, and pops it before awaiting the task the opening call returned. The toggle tests
// follow a choice from a segment through gradeScaleProvider to the preferences file, and a change
// of the provider back to the segments. The fixture adds a duration scale of zero, set before the
// test body builds its window.
class GradeExplanationsTest : public ::testing::Test {
protected:
    motion::ScopedDurationScale instant{0};
};

TEST_F(GradeExplanationsTest, theTableShowsFourCategoryBlocksOf18LevelsSideBySide)
{
    // The fixed size gives the height check below its numbers: 700 * 9 / 10 is 630 pixels.
    PickerWindow window(ThemeMode::light, QSize(800, 700));
    // The task is kept while the sheet is open and awaited only after the pop at the end, since
    // nothing else here closes the sheet.
    auto closed = showGradeTableSheet();
    testing::drainEvents();
    auto* table = window.shown<GradeTableSheet>();
    ASSERT_NE(table, nullptr);
    // Must stop the test on failure, because blocks()[1] is indexed further down.
    ASSERT_EQ(table->blocks().size(), 4u);
    std::vector<int> rows;
    QStringList labels;
    for (GradeCategoryBlock* block : table->blocks()) {
        rows.push_back(block->rowCount());
        labels << block->label()->text();
    }
    // 3 + 4 + 4 + 7 gives the 18 levels. The first block's three rows are V0 to V2, which is why
    // the second one starts at V3.
    EXPECT_EQ(rows, (std::vector<int>{3, 4, 4, 7}));
    EXPECT_EQ(labels, (QStringList{"Beginner", "Intermediate", "Advanced", "Pro"}));
    // The levels of a block: the V grade beside the stored Font level label, as stored.
    QStringList names;
    // The search goes through all descendants, so widgets without an accessible name are skipped.
    // The expected list also fixes the order: row by row, the V grade before its Font label.
    for (QWidget* pill : table->blocks()[1]->findChildren<QWidget*>()) {
        if (!pill->accessibleName().isEmpty()) names << pill->accessibleName();
    }
    EXPECT_EQ(names, (QStringList{"V3", "6a/6a+", "V4", "6b/6b+", "V5", "6c/6c+", "V6", "7a"}));

    // At most 90 % of the window high, along the bottom; the list scrolls.
    const QRect frame = table->parentWidget()->geometry();
    EXPECT_LE(table->height(), 700 * 9 / 10);
    // QRect::bottom() is top + height - 1, so a frame that touches the lower edge of its parent
    // ends at the parent's height minus one.
    EXPECT_EQ(frame.bottom(), table->parentWidget()->parentWidget()->height() - 1);
    EXPECT_GT(table->list()->verticalScrollBar()->maximum(), 0);
    window.router().rootNavigator().pop();
    awaitTask(std::move(closed));
}

TEST_F(GradeExplanationsTest, moreInformationPushesTheGlossaryOnItsGradesOverTheSheet)
{
    PickerWindow window;
    auto closed = showGradeTableSheet();
    testing::drainEvents();
    auto* table = window.shown<GradeTableSheet>();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->moreButton(), nullptr);
    table->moreButton()->setFocus();
    QTest::keyClick(table->moreButton(), Qt::Key_Space);
    testing::drainEvents();
    EXPECT_EQ(window.router().location(), "/glossary?category=grades");
    auto* glossary = window.glossary();
    ASSERT_NE(glossary, nullptr);
    EXPECT_EQ(glossary->category(), std::optional<QString>("grades"));
    // The first pop takes away the glossary, the second the sheet; only after that second one is
    // the sheet's task awaited.
    window.router().rootNavigator().pop();
    testing::drainEvents();
    // Back from the glossary: the sheet is still open.
    EXPECT_NE(window.shown<GradeTableSheet>(), nullptr);
    window.router().rootNavigator().pop();
    awaitTask(std::move(closed));
}

// A page holding the toggle, under the window's provider scope.
GradeScaleToggle* placeToggle(PickerWindow& window, bool showInfo)
{
    // Created without a parent; adding it to a layout already installed on the page makes the page
    // its owner. Call this once per window, as a widget takes only one layout.
    auto* toggle = new GradeScaleToggle(showInfo);
    auto* page = window.home();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(toggle, 0, Qt::AlignLeft | Qt::AlignTop);
    testing::drainEvents();
    return toggle;
}

TEST_F(GradeExplanationsTest, theToggleSetsTheAppWideScaleAndStoresItOnlyWhenItChanges)
{
    PickerWindow window;
    auto* toggle = placeToggle(window, false);
    EXPECT_TRUE(toggle->segment(GradeScale::font)->isSelected());
    EXPECT_FALSE(toggle->segment(GradeScale::v)->isSelected());
    EXPECT_EQ(toggle->infoDot(), nullptr);

    int writes = 0;
    // The comparison adds 1 for the scale's key and 0 for another key, so unrelated writes do not
    // count.
    auto counting = window.store()->changes().listen([&](const QString& key) { writes += key == "grade_scale_v1"; });

    QTest::mouseClick(toggle->segment(GradeScale::v), Qt::LeftButton);
    // The workers are drained as well, because the file itself is read a few lines below.
    testing::drainEventsAndWorkers();
    EXPECT_EQ(window.container().read(gradeScaleProvider), GradeScale::v);
    EXPECT_TRUE(toggle->segment(GradeScale::v)->isSelected());
    EXPECT_FALSE(toggle->segment(GradeScale::font)->isSelected());
    EXPECT_EQ(writes, 1);
    // A second store opened on the same path shows what reached the disk, not what the window's
    // store holds in memory.
    EXPECT_EQ(preferences::PreferencesStore::open(window.preferencesPath())->getString("grade_scale_v1"), "v");

    // Choosing the scale in force changes and writes nothing.
    QTest::mouseClick(toggle->segment(GradeScale::v), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_EQ(writes, 1);

    // From the keyboard: Space on the focused segment.
    toggle->segment(GradeScale::font)->setFocus();
    QTest::keyClick(toggle->segment(GradeScale::font), Qt::Key_Space);
    testing::drainEventsAndWorkers();
    EXPECT_EQ(window.container().read(gradeScaleProvider), GradeScale::font);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(preferences::PreferencesStore::open(window.preferencesPath())->getString("grade_scale_v1"), "font");

    // A change from elsewhere (the account's sync) shows too.
    window.container().read(gradeScaleProvider.notifier())->set(GradeScale::v);
    // No segment was clicked here, so the selection has to come from the provider and not from the
    // toggle's own input.
    testing::drainEvents();
    EXPECT_TRUE(toggle->segment(GradeScale::v)->isSelected());
}

TEST_F(GradeExplanationsTest, segmentsAreAnnouncedAsButtonsWithTheirSelectedState)
{
    PickerWindow window;
    auto* toggle = placeToggle(window, true);
    // Qt's accessibility cache owns the interface, so it is not deleted here. The same pointer is
    // asked again after the click and has to report the new state.
    QAccessibleInterface* v = QAccessible::queryAccessibleInterface(toggle->segment(GradeScale::v));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->role(), QAccessible::Button);
    EXPECT_EQ(v->text(QAccessible::Name), "V");
    EXPECT_FALSE(v->state().checked);
    QTest::mouseClick(toggle->segment(GradeScale::v), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_TRUE(v->state().checked);
    // The information dot follows the segments, titled and explained from the catalogue.
    ASSERT_NE(toggle->infoDot(), nullptr);
    EXPECT_EQ(toggle->infoDot()->title(), "Grade scale");
    EXPECT_TRUE(toggle->infoDot()->text().startsWith("Font (6A, 7B+) and V"));
    // The dot's geometry is relative to its parent, while the segment's origin is mapped into the
    // toggle before the two are compared.
    EXPECT_GT(toggle->infoDot()->geometry().left(), toggle->segment(GradeScale::v)->mapTo(toggle, QPoint()).x());
}

TEST_F(GradeExplanationsTest, theUnknownNoteRunsItsActionWhenClosedByMouseOrKeyboard)
{
    PickerWindow window;
    int closes = 0;
    auto* note = new GradeUnknownNote([&] { ++closes; });
    auto* page = window.home();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(note, 0, Qt::AlignTop);
    testing::drainEvents();
    EXPECT_EQ(note->text()->text(), "Can't even guess? Other climbers will rate it later.");
    ASSERT_NE(note->closeButton(), nullptr);
    EXPECT_EQ(note->closeButton()->label(), "Close");
    QTest::mouseClick(note->closeButton(), Qt::LeftButton);
    // Checked without draining events: the action runs within the click itself. The note stays
    // usable afterwards, as the key press below brings the count to 2.
    EXPECT_EQ(closes, 1);
    note->closeButton()->setFocus();
    QTest::keyClick(note->closeButton(), Qt::Key_Return);
    EXPECT_EQ(closes, 2);

    // A narrow place cuts the text after two lines.
    note->setFixedWidth(150);
    testing::drainEvents();
    // Line spacing can be fractional, so it is rounded up; the 2 pixels added below leave room for
    // rounding in the layout.
    const int line = int(std::ceil(note->text()->style().lineSpacing()));
    EXPECT_LE(note->text()->height(), 2 * line + 2);
}

}  // namespace
}  // namespace vrex
