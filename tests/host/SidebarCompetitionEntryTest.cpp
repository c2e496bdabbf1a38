// The side bar's "Competition organizing" entry in the real window with the real application
// library, clicked as a person clicks it: a climber learns how to become an organiser (in one sheet,
// however often the entry is tapped while it is open); once the
// backend made them an organiser (their `roles/{uid}` document), the entry opens the competition
// panel and is the lit one.
#include "core/account/AccountProviders.h"
#include "core/diagnostics/CrashReporter.h"
#include "platform/providers/WidgetRef.h"
#include "tests/host/SignedInWindowFixture.h"

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;
using vrex::testing::runUntil;

class SidebarCompetitionEntryTest : public testing::SignedInWindowTest {
protected:
    int tapBreadcrumbs() const
    {
        int taps = 0;
        for (const QString& line : CrashReporter::instance().breadcrumbs()) taps += line.contains(QStringLiteral("tap: "));
        return taps;
    }
    // A press and release in the middle of the row, through the window as the pointer gives it.
    void press(SidebarRow* entry) const
    {
        ASSERT_NE(entry, nullptr);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    }
};

TEST_F(SidebarCompetitionEntryTest, aClimberLearnsHowToOrganiseAndAnOrganiserOpensThePanel)
{
    signInAsNewClimber();
    const QString entryLabel = QStringLiteral("Competition organizing");
    ASSERT_TRUE(runUntil([&] { return sidebarRow(entryLabel) != nullptr; }, testing::kSignedInWaitMs));

    // A climber: how to become an organiser, in a sheet over the page with its mail button, which
    // Escape closes.
    const int tapsBefore = tapBreadcrumbs();
    press(sidebarRow(entryLabel));
    ASSERT_TRUE(runUntil([&] { return textShown(QStringLiteral("Want to organize a competition?")); },
                         testing::kSignedInWaitMs));
    EXPECT_GT(tapBreadcrumbs(), tapsBefore) << CrashReporter::instance().breadcrumbs().join("\n").toStdString();
    EXPECT_EQ(shown(QStringLiteral("compPanelScreen")), nullptr);
    ASSERT_NE(shown(QStringLiteral("organizerAccessSheet")), nullptr);
    EXPECT_NE(shown(QStringLiteral("organizerAccessMail")), nullptr);
    // The entry tapped again while its sheet is open: still the one sheet, which Escape closes.
    press(sidebarRow(entryLabel));
    vrex::testing::drainEvents();
    EXPECT_EQ(shownAll(QStringLiteral("organizerAccessSheet")).size(), 1);
    pictureInBothModes(QStringLiteral("host-sidebar-organiser-access"));
    // To the window: the sheet is gone before the key's release.
    QTest::keyClick(&window(), Qt::Key_Escape);
    ASSERT_TRUE(runUntil([&] { return !textShown(QStringLiteral("Want to organize a competition?")); },
                         testing::kSignedInWaitMs));

    // The backend makes the climber an organiser; the session follows the role document.
    serverWrites({firestore::Write::set(QStringLiteral("roles/") + uid,
                                        ValueMap{{QStringLiteral("role"), Value(QStringLiteral("organizer"))}})});
    ASSERT_TRUE(runUntil([&] { return providers::read(sidebarRow(entryLabel), isOrganizerProvider); }, testing::kSignedInWaitMs));
    press(sidebarRow(entryLabel));
    ASSERT_TRUE(waitFor(QStringLiteral("compPanelScreen")));
    EXPECT_FALSE(textShown(QStringLiteral("Want to organize a competition?")));
    ASSERT_TRUE(runUntil([&] { return sidebarRow(entryLabel)->isSelected(); }, testing::kSignedInWaitMs));
    EXPECT_FALSE(sidebarRow(QStringLiteral("Home"))->isSelected());
    pictureInBothModes(QStringLiteral("host-sidebar-competition-panel"));
}

}  // namespace
}  // namespace vrex::host
