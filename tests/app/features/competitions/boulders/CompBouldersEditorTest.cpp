// The organiser's boulder list on the embedded backend with the app's rules: the stored order with
// each row's marks, the empty list, reordering by the drag handle and by Ctrl+Up / Ctrl+Down through
// one stored batch, deleting at once, the add defaults after a deletion, editing's defaults, a
// refused reorder or delete told in an error note, and pictures of both forms in light and dark.
#include "tests/app/features/competitions/boulders/CompBouldersFixture.h"

#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "features/competitions/presentation/boulders/CompBoulderRowFace.h"
#include "features/competitions/presentation/sheet/BoulderEditPage.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::ValueList;

// Runs the editor with real key and mouse events against stored boulders. A test seeds the
// collection, opens the list, acts on a row or button, lets the work finish with pump() or
// settle(), and then compares the stored orders, the shown names or the defaults of the sheet that
// opened.
class CompBouldersEditorTest : public CompBouldersTest {
protected:
    static void press(QWidget* target, Qt::Key key)
    {
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, key);
    }
    // The ids are in lower case and the names in upper case: storedOrders() is keyed by id,
    // whereas shownNames() and rowNamed() use the name.
    void seedThree()
    {
        seedBoulder("c", "b1", 0, {{"name", "B1"}});
        seedBoulder("c", "b2", 1, {{"name", "B2"}});
        seedBoulder("c", "b3", 2, {{"name", "B3"}});
    }
    // Presses the row's handle, moves over the list and lets go at the point of the list.
    void drag(CompBoulderRow* row, QPoint inRows)
    {
        QWidget* handle = row->handle();
        QWidget* rows = row->parentWidget();
        const QPoint from = handle->rect().center();
        // The drop point is given in the coordinates of the rows' parent, but the events go to the
        // handle. It is therefore mapped through global coordinates into the handle's own.
        const QPoint to = handle->mapFromGlobal(rows->mapToGlobal(inRows));
        // sendEvent() delivers at once, before the lambda returns, so the event can live on the
        // stack.
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The pointer passes a half-way point before the target, so the list sees a movement under
        // way and then the final position ahead of the release.
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        // The release carries no held buttons, since Qt leaves the released button out of that
        // state.
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // Lies 4 pixels past the last row's bottom edge, so a drop there means the gap after it. The
    // list must have a row, because back() on an empty one is undefined.
    QPoint belowLastRow() const
    {
        return QPoint(20, editor()->rows().back()->geometry().bottom() + 4);
    }
    // Lies just inside the first row, 2 pixels under its top edge, which still has to count as the
    // gap before it.
    QPoint aboveFirstRow() const { return QPoint(20, editor()->rows().front()->geometry().top() + 2); }
    // Gives null when no shown row has the name. The tests use the result unchecked, so they ask
    // for names they have seeded and expect to be shown.
    CompBoulderRow* rowNamed(const QString& name) const
    {
        for (CompBoulderRow* row : editor()->rows())
            if (row->boulder().name == name) return row;
        return nullptr;
    }
    // Follows the root navigator's top entry to its host and content, and gives null wherever the
    // chain breaks. The sheet may be the content itself or sit deeper within it, so both are
    // tried.
    BoulderEditPage* sheetOnTop() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top) return nullptr;
        router::PageHost* host = window->view().rootView()->hostOf(*top);
        if (!host || !host->content()) return nullptr;
        if (auto* page = qobject_cast<BoulderEditPage*>(host->content())) return page;
        return host->content()->findChild<BoulderEditPage*>();
    }
};

TEST_F(CompBouldersEditorTest, rowsFollowTheStoredOrderWithTheirPositionsAndMarks)
{
    // Seeded with the orders 5, 1 and 3, so neither the order of writing nor that of the ids would
    // give the expected list.
    seedBoulder("c", "late", 5, {{"name", "Roof"}, {"grade", "V4"}, {"mapX", 0.4}, {"mapY", 0.5},
                                 {"photoUrls", ValueList{"https://x/1.jpg", "https://x/2.jpg"}}});
    seedBoulder("c", "early", 1, {{"name", "Slab"}, {"incomplete", true}});
    // An explicit null grade is a different case from a field left out of the seed: Arete shows no
    // chip, while Slab, seeded without naming a grade, shows "6B".
    seedBoulder("c", "bare", 3, {{"name", "Arete"}, {"grade", firestore::Value()}});
    open(false);

    EXPECT_EQ(shownNames(), (QStringList{"Slab", "Arete", "Roof"}));
    const auto& rows = editor()->rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2]->property("boulderId").toString(), "late");
    // The number is the position + 1, not the stored order.
    EXPECT_EQ(rows[2]->accessibleName(), "3. Roof");
    // A V grade shows in the user's Font scale; no grade, no chip; no photos, no count.
    EXPECT_EQ(rows[0]->face()->look(), (CompBoulderFaceLook{.number = 1, .name = "Slab", .unfinished = "Unfinished",
                                                            .grade = "6B", .photos = 0, .placed = false}));
    EXPECT_EQ(rows[1]->face()->look(), (CompBoulderFaceLook{.number = 2, .name = "Arete"}));
    // Two photo addresses make the count 2, and the two map coordinates make the boulder a placed
    // one.
    EXPECT_EQ(rows[2]->face()->look(),
              (CompBoulderFaceLook{.number = 3, .name = "Roof", .grade = "6B/6B+", .photos = 2, .placed = true}));
    EXPECT_FALSE(rows[1]->face()->hasMetaLine());
    EXPECT_EQ(rows[0]->editButton()->toolTip(), "Edit");
    EXPECT_EQ(rows[0]->deleteButton()->toolTip(), "Delete");
    EXPECT_FALSE(editor()->emptyText()->isVisible());
}

TEST_F(CompBouldersEditorTest, aCompetitionWithoutBouldersSaysSoAndAddOffersTheFirstName)
{
    open(true);
    EXPECT_TRUE(editor()->emptyText()->isVisible());
    EXPECT_EQ(editor()->emptyText()->text(), "No boulders yet");
    EXPECT_TRUE(editor()->addButton()->isVisible());
    EXPECT_EQ(editor()->addButton()->label(), "Add boulder");

    // With no boulders stored, the sheet's defaults are the order 0 and the number 1.
    press(editor()->addButton(), Qt::Key_Return);
    settle();
    ASSERT_NE(sheetOnTop(), nullptr);
    EXPECT_EQ(editor()->openSheetPlan(), (CompBoulderSheetPlan{"Boulder 1", 0}));
}

TEST_F(CompBouldersEditorTest, draggingByTheHandleStoresTheNewOrderInOneBatch)
{
    seedThree();
    open(false);
    ASSERT_EQ(shownNames(), (QStringList{"B1", "B2", "B3"}));

    // The first below the last.
    drag(rowNamed("B1"), belowLastRow());
    pump();
    // All three documents are renumbered from 0 in the new sequence: B1 leaves the front and takes
    // 2, while the other two each move up by one.
    EXPECT_EQ(storedOrders(), (std::map<QString, std::int64_t>{{"b1", 2}, {"b2", 0}, {"b3", 1}}));
    EXPECT_EQ(shownNames(), (QStringList{"B2", "B3", "B1"}));
    // The drop mark must be gone after the release, or the list would go on showing a target.
    EXPECT_EQ(editor()->dropIndex(), std::nullopt);

    // The last above the first.
    drag(rowNamed("B1"), aboveFirstRow());
    pump();
    EXPECT_EQ(storedOrders(), (std::map<QString, std::int64_t>{{"b1", 0}, {"b2", 1}, {"b3", 2}}));
    EXPECT_EQ(shownNames(), (QStringList{"B1", "B2", "B3"}));
}

TEST_F(CompBouldersEditorTest, aFocusedRowMovesWithCtrlUpAndCtrlDownAndKeepsItsFocus)
{
    seedThree();
    open(false);
    // This pointer is used through both moves and compared with the focus widget. The list
    // therefore has to keep the same row widget for a boulder when the order changes; a rebuilt
    // row would lose the focus.
    CompBoulderRow* first = rowNamed("B1");
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Down, Qt::ControlModifier);
    pump();
    EXPECT_EQ(storedOrders(), (std::map<QString, std::int64_t>{{"b1", 1}, {"b2", 0}, {"b3", 2}}));
    EXPECT_EQ(shownNames(), (QStringList{"B2", "B1", "B3"}));
    EXPECT_EQ(QApplication::focusWidget(), first);

    // From a button of the row too; nothing moves past the top.
    QTest::keyClick(first->editButton(), Qt::Key_Up, Qt::ControlModifier);
    pump();
    EXPECT_EQ(shownNames(), (QStringList{"B1", "B2", "B3"}));
    // B1 is first again and has no place above it, so the stored orders must stay 0, 1, 2.
    QTest::keyClick(first, Qt::Key_Up, Qt::ControlModifier);
    pump();
    EXPECT_EQ(storedOrders(), (std::map<QString, std::int64_t>{{"b1", 0}, {"b2", 1}, {"b3", 2}}));
}

TEST_F(CompBouldersEditorTest, deletingTheSecondThenAddingGivesTheNewBoulderTheThirdsOrderAndNumberThree)
{
    seedThree();
    open(true);
    QTest::mouseClick(rowNamed("B2")->deleteButton(), Qt::LeftButton);
    pump();
    EXPECT_FALSE(exists("competitions/c/boulders/b2"));
    EXPECT_EQ(shownNames(), (QStringList{"B1", "B3"}));
    // Nothing is renumbered.
    EXPECT_EQ(storedOrders(), (std::map<QString, std::int64_t>{{"b1", 0}, {"b3", 2}}));
    // The spoken number comes from the position: B3 is second in the list and reads "2." although
    // its stored order is 2, which counts from zero.
    EXPECT_EQ(editor()->rows().back()->accessibleName(), "2. B3");

    QTest::mouseClick(editor()->addButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(sheetOnTop(), nullptr);
    // The defaults come from the number of boulders left, not from the highest order: two remain,
    // so the order is 2 and the name number 3.
    EXPECT_EQ(editor()->openSheetPlan(), (CompBoulderSheetPlan{"Boulder 3", 2}));
}

TEST_F(CompBouldersEditorTest, editingKeepsTheBouldersNameAndOrder)
{
    seedBoulder("c", "b1", 0, {{"name", "B1"}});
    // The order 9 matches neither the position, 1, nor the count, 2, so the plan can have it from
    // the boulder alone.
    seedBoulder("c", "b9", 9, {{"name", "Overhang"}});
    open(false);
    press(rowNamed("Overhang")->editButton(), Qt::Key_Space);
    settle();
    ASSERT_NE(sheetOnTop(), nullptr);
    EXPECT_EQ(editor()->openSheetPlan(), (CompBoulderSheetPlan{"Overhang", 9}));
}

TEST_F(CompBouldersEditorTest, enterOnAFocusedRowEditsItsBoulder)
{
    seedThree();
    open(true);
    CompBoulderRow* second = rowNamed("B2");
    // Strong focus lets the row be reached by Tab as well as by a click, which the keyboard moves
    // depend on.
    EXPECT_EQ(second->focusPolicy(), Qt::StrongFocus);
    press(second, Qt::Key_Return);
    settle();
    ASSERT_NE(sheetOnTop(), nullptr);
    EXPECT_EQ(editor()->openSheetPlan(), (CompBoulderSheetPlan{"B2", 1}));
}

TEST_F(CompBouldersEditorTest, aRefusedReorderOrDeleteIsToldAndTheStoredOrderStays)
{
    seedThree();
    open(false);
    // Another signed-in climber may read the boulders but not change them.
    actAs(QStringLiteral("climber"));
    pump();
    // The change of user must leave the list readable; otherwise the attempts below would have no
    // rows to act on.
    ASSERT_EQ(editor()->rows().size(), 3u);
    CompBoulderRow* first = rowNamed("B1");
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Down, Qt::ControlModifier);
    pump();
    ASSERT_NE(shownNote(), nullptr);
    EXPECT_FALSE(shownNote()->message.isEmpty());
    EXPECT_EQ(storedOrders(), (std::map<QString, std::int64_t>{{"b1", 0}, {"b2", 1}, {"b3", 2}}));
    // The shown order has to agree with the store after the refusal, so a move that was not stored
    // may not linger on screen.
    EXPECT_EQ(shownNames(), (QStringList{"B1", "B2", "B3"}));

    // Clears the reorder's note first, so the one found after the delete can come only from the
    // delete.
    router::noteMessenger()->clear();
    settle();
    QTest::mouseClick(rowNamed("B3")->deleteButton(), Qt::LeftButton);
    pump();
    ASSERT_NE(shownNote(), nullptr);
    EXPECT_TRUE(exists("competitions/c/boulders/b3"));
    EXPECT_EQ(shownNames(), (QStringList{"B1", "B2", "B3"}));
}

TEST_F(CompBouldersEditorTest, picturesOfTheTabAndEmbeddedFormsInLightAndDark)
{
    seedBoulder("c", "b1", 0, {{"name", "Warm-up slab"}, {"grade", "5+"}, {"photoUrls", ValueList{"https://x/1.jpg"}},
                               {"mapX", 0.2}, {"mapY", 0.3}});
    seedBoulder("c", "b2", 1, {{"name", "The long overhanging traverse along the whole cave"}, {"incomplete", true},
                               {"grade", firestore::Value()}});
    seedBoulder("c", "b3", 2, {{"name", "Crimps"}, {"grade", "7A+"},
                               {"photoUrls", ValueList{"https://x/1.jpg", "https://x/2.jpg", "https://x/3.jpg"}}});
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        for (const bool embedded : {false, true}) {
            open(embedded, mode);
            const QImage picture = takePicture(*window->window(), QStringLiteral("comp_boulder_list_%1_%2")
                                                                      .arg(embedded ? "embedded" : "tab", modeName(mode)));
            // Stops here on a failed picture, because the colour checks below read its pixels.
            ASSERT_FALSE(picture.isNull());
            // The add button is shown in both forms, inside the window.
            QWidget* add = editor()->addButton();
            EXPECT_TRUE(add->isVisible());
            // The button's whole rectangle, in window coordinates, must fit; a button partly cut
            // off by the window's edge fails.
            EXPECT_TRUE(window->window()->rect().contains(placeOf(add, window->window())));
            // The unfinished mark in amber.
            EXPECT_TRUE(showsColour(picture, QColor(0xF5, 0x9E, 0x0B), placeOf(editor()->rows()[1], window->window()), 40));
            // The first boulder is finished, so its row must show no amber. This proves that the
            // colour found in the second row belongs to the mark and not to something all rows
            // share.
            EXPECT_FALSE(showsColour(picture, QColor(0xF5, 0x9E, 0x0B), placeOf(editor()->rows()[0], window->window()), 40));
        }
    }
}

TEST_F(CompBouldersEditorTest, pictureOfTheEmptyList)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        // Nothing is seeded in this test, so the tab form opens on its empty text in both modes.
        open(false, mode);
        takePicture(*window->window(), QStringLiteral("comp_boulder_list_empty_%1").arg(modeName(mode)));
        EXPECT_TRUE(editor()->emptyText()->isVisible());
    }
}

}  // namespace
}  // namespace vrex::testing
