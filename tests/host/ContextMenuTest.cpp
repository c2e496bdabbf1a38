/*
 * Drives the host's "contextMenu" channel call and checks both the native QMenu it pops up and the
 * answer sent back. Three tests start the call without waiting, find the open popup, act on it,
 * then wait for the pending answer to arrive. The last test sends malformed arguments and takes
 * the answer directly. Picking an item with a text id answers that id; dismissal, an id that is
 * not text and bad arguments answer a successful null.
 */
#include "tests/host/HostFixture.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

using namespace vrex::host;
using namespace vrex::host::testing;
using vrex::channels::EncodableList;
using vrex::channels::EncodableMap;
using vrex::channels::EncodableValue;
using vrex::testing::runUntil;

namespace {

EncodableValue threeItems()
{
    return EncodableList{
        EncodableMap{{"id", "0"}, {"title", "Kopírovať odkaz"}, {"enabled", true}, {"separator", false}},
        EncodableMap{{"separator", true}},
        EncodableMap{{"id", "1"}, {"title", "Zmazať"}, {"enabled", false}, {"separator", false}},
    };
}

// Polls the application's active popup, because the menu opens some time after the call is
// started. Returns null if the wait gives up or the popup is not a QMenu, so callers assert on it
// before use.
QMenu* openMenu()
{
    QMenu* menu = nullptr;
    runUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    });
    return menu;
}

QList<QAction*> items(QMenu* menu)
{
    QList<QAction*> result;
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator()) result.append(a);
    }
    return result;
}

}  // namespace

using ContextMenuTest = HostFixture;

TEST_F(ContextMenuTest, showsItemsWithSeparatorAndAnswersThePickedId)
{
    window().show();
    auto pending = start(QStringLiteral("contextMenu"), threeItems());
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_TRUE(menu->actions()[1]->isSeparator());
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Kopírovať odkaz"));
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    EXPECT_FALSE(menu->actions()[2]->isEnabled());
    // An open menu must not have answered yet; the answer belongs to the pick or the dismissal.
    EXPECT_FALSE(pending->arrived);

    // Menu actions are not widgets, so the click goes to the menu at the centre of the action's
    // rectangle.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
    ASSERT_TRUE(runUntil([&] { return pending->arrived; }));
    ASSERT_TRUE(pending->response.isSuccess());
    EXPECT_EQ(pending->response.value(), EncodableValue("0"));
}

TEST_F(ContextMenuTest, dismissingAnswersNull)
{
    window().show();
    auto pending = start(QStringLiteral("contextMenu"), threeItems());
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(runUntil([&] { return pending->arrived; }));
    EXPECT_TRUE(pending->response.isSuccess());
    EXPECT_TRUE(pending->response.value().isNull());
}

TEST_F(ContextMenuTest, itemWithoutTextIdCanBePickedButAnswersNull)
{
    window().show();
    auto pending = start(QStringLiteral("contextMenu"),
                         EncodableList{EncodableMap{{"id", 7}, {"title", "Seven"}},
                                       EncodableMap{{"title", 3}}});  // no id; a title that is not text
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const auto actions = items(menu);
    ASSERT_EQ(actions.size(), 2);
    // The title 3 is a number, so the item stays in the menu with empty text. Its missing
    // "enabled" counts as true.
    EXPECT_EQ(actions[1]->text(), QString());
    EXPECT_TRUE(actions[1]->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions[0]).center());
    ASSERT_TRUE(runUntil([&] { return pending->arrived; }));
    EXPECT_TRUE(pending->response.value().isNull());
}

TEST_F(ContextMenuTest, anythingButAListOfMapsAnswersNullAtOnceWithoutAMenu)
{
    window().show();
    // In turn: a map instead of a list, a list with a non-map element, a map whose key is a
    // number, and null.
    for (const EncodableValue& bad :
         {EncodableValue(EncodableMap{{"id", "0"}}), EncodableValue(EncodableList{EncodableMap{}, "x"}),
          EncodableValue(EncodableList{EncodableMap{{1, "x"}}}), EncodableValue()}) {
        const auto r = call(QStringLiteral("contextMenu"), bad);
        EXPECT_TRUE(r.isSuccess());
        EXPECT_TRUE(r.value().isNull());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}
