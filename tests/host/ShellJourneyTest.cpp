// A signed-in person in the real window, with the real application library and its embedded
// backend, moves between the tabs through the side bar: the desktop frame has no tab bar; Escape
// walks the tabs back home and then asks whether to leave, and Stay keeps the app; a friend link
// opened from the File menu shows the friend's page over the shell.
#include "core/platform/mac/frame/MacSidebar.h"
#include "core/platform/mac/frame/NavDestinations.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/home/presentation/shell/MainShell.h"
#include "host/MacMenus.h"
#include "platform/router/Router.h"
#include "tests/host/RealAppFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>

namespace vrex::host {
namespace {

class ShellJourneyTest : public testing::RealAppFixture {
protected:
    SidebarRow* sidebarRow(const QString& label) const
    {
        for (SidebarRow* row : window().findChildren<SidebarRow*>()) {
            if (row->isVisible() && row->destination().label == label) return row;
        }
        return nullptr;
    }
    MainShell* mainShell() const
    {
        for (MainShell* shell : window().findChildren<MainShell*>()) {
            if (shell->isVisible()) return shell;
        }
        return nullptr;
    }
    router::Router* appRouter() const { return router::Router::maybeOf(mainShell()); }
    // Escape where the person's keyboard focus is.
    void pressEscape()
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : mainShell();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key_Escape);
    }
    // The router is there, and the shell has seen its tab, as after the frame a person looks at.
    bool locationIs(const char* location)
    {
        return waitUntil([&] {
            return appRouter() && appRouter()->location() == QLatin1String(location) &&
                   mainShell()->history().current() == litNavEntry(QString::fromLatin1(location), -1);
        });
    }
    QString questionTitle() const
    {
        for (VrexDialogFrame* frame : window().findChildren<VrexDialogFrame*>()) {
            if (frame->isVisible() && frame->title()) return frame->title()->text();
        }
        return {};
    }
};

TEST_F(ShellJourneyTest, escapeWalksTheTabsHomeAsksBeforeLeavingAndAFriendLinkOpensOverTheShell)
{
    startWindow();
    signInAsNewPerson();
    ASSERT_TRUE(waitUntil([&] { return mainShell() != nullptr && sidebarRow(QStringLiteral("Walls")) != nullptr; }));
    // The side bar is the navigation of the desktop frame: no tab bar under the pages (the frame
    // takes its layout once the shell has published its tab).
    ASSERT_TRUE(waitUntil([&] { return !mainShell()->showsBottomBar(); }));
    EXPECT_EQ(shown(QStringLiteral("shellBottomBar")), nullptr);

    click(sidebarRow(QStringLiteral("Walls")));
    ASSERT_TRUE(locationIs("/walls"));
    click(sidebarRow(QStringLiteral("Training")));
    ASSERT_TRUE(locationIs("/training"));

    pressEscape();
    ASSERT_TRUE(locationIs("/walls"));
    pressEscape();
    ASSERT_TRUE(locationIs("/home"));
    EXPECT_TRUE(sidebarRow(QStringLiteral("Home"))->isSelected());

    // Home with nothing left to go back to: the question.
    pressEscape();
    ASSERT_TRUE(waitUntil([&] { return questionTitle() == QStringLiteral("Leave Vrex?"); })) << questionTitle().toStdString();
    click(QStringLiteral("cancel"));
    ASSERT_TRUE(waitUntil([&] { return !appRouter()->rootNavigator().top()->isModal(); }));
    EXPECT_EQ(terminations, 0);
    EXPECT_TRUE(window().isVisible());
    EXPECT_NE(mainShell(), nullptr);

    // File > Open Link with a friend's link: the friend's page over the shell, which stays.
    window().menus().action(QStringLiteral("file.openLink"))->trigger();
    ASSERT_TRUE(waitFor(QStringLiteral("linkField")));
    auto* field = qobject_cast<QLineEdit*>(shown(QStringLiteral("linkField")));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("friend01.0123456789abcdefABCD"));
    click(QStringLiteral("open"));
    ASSERT_TRUE(waitFor(QStringLiteral("FriendJoinScreen")));
    EXPECT_EQ(appRouter()->location(), QStringLiteral("/friend/friend01.0123456789abcdefABCD"));
    EXPECT_FALSE(window().findChildren<MainShell*>().isEmpty());
}

}  // namespace
}  // namespace vrex::host
