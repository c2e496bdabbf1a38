// The context menu region against a stand-in host on the real channel hub, and copying a link.
#include "core/platform/mac/MacNative.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/dialogs/ContextMenuRegion.h"
#include "platform/channels/ChannelHub.h"
#include "platform/channels/MethodChannel.h"
#include "tests/app/core/dialogs/DialogsFixture.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QPushButton>

namespace vrex::testing {
namespace {

using channels::EncodableList;
using channels::EncodableMap;
using channels::EncodableValue;

// The host's side of vrex/mac: records each context menu it is asked for and answers as told.
class StandInHost {
public:
    // Answers on the host side of the hub while MacNative is attached to the app side, so a menu
    // request makes the full round trip over the channel before an action can run.
    explicit StandInHost(channels::ChannelHub& hub) : channel_(hub.hostSide(), "vrex/mac")
    {
        channel_.setMethodCallHandler([this](const channels::MethodCall& call, channels::MethodResult result) {
            // Another method is refused before anything is recorded, so the size of menus counts
            // context menu requests alone.
            if (call.method != QLatin1String("contextMenu")) {
                result.notImplemented();
                return;
            }
            // The request is recorded before the reply is sent. A test that waits for menus to
            // fill can therefore wake before the app has handled the answer, and has to drain the
            // events before it checks what ran.
            menus.push_back(call.arguments);
            result.success(reply);
        });
    }
    std::vector<EncodableValue> menus;
    // Left at its default this is a null value, the same reply the table below uses for a
    // dismissed menu.
    EncodableValue reply;

private:
    channels::MethodChannel channel_;
};

class ContextMenuTest : public DialogsTest {
protected:
    // The members are built before this body runs, so the host's handler is already registered
    // when MacNative gets its side of the hub.
    ContextMenuTest() { MacNative::init(hub.appSide()); }
    // This body runs before the members are destroyed, so MacNative lets go of the hub while the
    // hub still exists.
    ~ContextMenuTest() override { MacNative::detach(); }

    // Must stay declared before host, whose initialiser takes it; destruction in reverse order
    // then ends the host's channel first.
    channels::ChannelHub hub;
    StandInHost host{hub};
};

// Sends the event synchronously from the stack. Qt offers an ignored context menu event to the
// parent widget next, which is how a click on the child gets to the region around it.
void rightClick(QWidget* target)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), target->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(target, &event);
}

TEST_F(ContextMenuTest, sendsTheItemsInOrderAndRunsOnlyTheOneTheHostNames)
{
    std::vector<int> ran;
    auto* card = new QPushButton(QStringLiteral("Route"));
    auto* region = contextMenuRegion(card, {{"Open", [&] { ran.push_back(0); }},
                                            {"Copy link", [&] { ran.push_back(1); }},
                                            {"Hide", [&] { ran.push_back(2); }}});
    region->resize(200, 80);
    region->show();

    struct Case {
        const char* what;
        EncodableValue reply;
        std::vector<int> ran;
    };
    // The host answers with an item's id, its index as decimal text. With three items only "0" to
    // "2" name one, so "3" is just past the end and has to run nothing, like the malformed
    // replies.
    const Case cases[] = {
        {"the second item", EncodableValue("1"), {1}},
        {"the first item", EncodableValue("0"), {0}},
        {"menu dismissed", EncodableValue(), {}},
        {"past the end", EncodableValue("3"), {}},
        {"negative", EncodableValue("-1"), {}},
        {"not decimal", EncodableValue("0x1"), {}},
        {"with blanks", EncodableValue(" 1"), {}},
        {"empty", EncodableValue(""), {}},
    };
    for (const Case& c : cases) {
        // Both records are emptied for each case, so an action or a menu left from the case before
        // cannot satisfy this one.
        ran.clear();
        host.menus.clear();
        host.reply = c.reply;
        rightClick(card);  // on the child: it reaches the region, the child keeps its own clicks
        ASSERT_TRUE(runUntil([&] { return !host.menus.empty(); })) << c.what;
        // Lets the reply travel back to the region. Without it the cases that expect no action
        // would pass before a wrong action had its chance to run.
        drainEvents();
        EXPECT_EQ(ran, c.ran) << c.what;
        EXPECT_EQ(host.menus.size(), 1u) << c.what;
    }
    // The items as the host receives them: the index as the id, the title, enabled; no position.
    const EncodableValue expected = EncodableList{
        EncodableMap{{"id", "0"}, {"title", "Open"}, {"enabled", true}},
        EncodableMap{{"id", "1"}, {"title", "Copy link"}, {"enabled", true}},
        EncodableMap{{"id", "2"}, {"title", "Hide"}, {"enabled", true}},
    };
    // The menus were cleared at the start of each case, so the front entry is the single request
    // of the last case.
    EXPECT_EQ(host.menus.front(), expected) << describe(host.menus.front()).toStdString();

    // The child's own click still works and opens no menu.
    int clicks = 0;
    QObject::connect(card, &QPushButton::clicked, card, [&] { ++clicks; });
    host.menus.clear();
    QTest::mouseClick(card, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(host.menus.empty());
    // The card is a child of the region and goes with it, so it is not deleted separately.
    delete region;
}

TEST_F(ContextMenuTest, theKeyboardOpensTheMenuFromInsideTheRegion)
{
    int copied = 0;
    auto* card = new QPushButton(QStringLiteral("Wall"));
    std::unique_ptr<QWidget> region(contextMenuRegion(card, {{"Copy link", [&] { ++copied; }}}));
    host.reply = EncodableValue("0");
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                              {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : keys) {
        // The wait is for the action itself, counted from here: the Menu key takes copied from 0
        // to 1, Shift+F10 from 1 to 2.
        const int before = copied;
        QTest::keyClick(card, key, modifiers);
        ASSERT_TRUE(runUntil([&] { return copied == before + 1; })) << key;
    }
    drainEvents();
    EXPECT_EQ(copied, 2);
    EXPECT_EQ(host.menus.size(), 2u);
    // Other keys go on as before.
    QTest::keyClick(card, Qt::Key_F10);
    // Draining first gives a wrongly opened menu time to reach the host; plain F10 must leave the
    // count at 2.
    drainEvents();
    EXPECT_EQ(host.menus.size(), 2u);
}

// An empty list gives back the child itself with no region around it, so deleting the card at the
// end frees everything.
TEST_F(ContextMenuTest, withoutItemsTheChildIsAllThereIs)
{
    auto* card = new QWidget;
    QWidget* region = contextMenuRegion(card, {});
    EXPECT_EQ(region, card);
    card->show();
    rightClick(card);
    drainEvents();
    EXPECT_TRUE(host.menus.empty());
    delete card;
}

TEST_F(ContextMenuTest, aMenuWhoseCardWentRunsNothingAndAHostWithoutMenusGivesNothing)
{
    int ran = 0;
    // Built directly, because the test calls openMenu and keeps the returned task beyond the
    // region's life.
    auto* region = new ContextMenuRegion(new QWidget, {{"Delete", [&] { ++ran; }}});
    host.reply = EncodableValue("0");
    auto open = region->openMenu();
    delete region;  // the card goes while the menu is open: its coroutine ends with it
    // The prepared reply "0" would run Delete if the coroutine went on. Awaiting the task has to
    // report the lost owner instead.
    EXPECT_THROW(awaitTask(std::move(open)), OwnerGone);
    EXPECT_EQ(ran, 0);

    // The fixture's destructor detaches again, so detach has to stand a second call.
    MacNative::detach();  // a host without the channel
    ContextMenuRegion other(new QWidget, {{"Delete", [&] { ++ran; }}});
    awaitTask(other.openMenu());
    EXPECT_EQ(ran, 0);
}

TEST_F(ContextMenuTest, copyingALinkPutsItOnTheClipboardAndSaysSoBriefly)
{
    copyLinkWithNotice(view, QStringLiteral("https://vrex.example/walls/w1"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://vrex.example/walls/w1"));
    // An assertion that stops the test, since the following lines read through this pointer.
    ASSERT_NE(router->notes().current(), nullptr);
    EXPECT_EQ(router->notes().current()->message, english->commonLinkCopied());
    EXPECT_EQ(router->notes().current()->duration, std::chrono::milliseconds(2000));
}

}  // namespace
}  // namespace vrex::testing
