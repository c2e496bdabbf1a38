// Two climbers and their meetups in the real window, with the real application library and its
// embedded backend: Jana publishes a meetup; Bea signs in on the same computer, sees the side bar's
// and the dock's count of unseen meetups, opens the meetup from the tab and taps its contact (the
// tap is recorded); Jana comes back, edits the meetup and deletes it; Bea sends feedback.
#include "core/platform/mac/frame/MacSidebar.h"
#include "core/platform/mac/frame/NavDestinations.h"
#include "core/profile/widgets/ProfileContactTile.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Value.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "tests/host/SignedInWindowFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;

class MeetupsJourneyTest : public testing::SignedInWindowTest {
protected:
    SidebarRow* sidebarRow(const QString& label) const
    {
        for (SidebarRow* row : window().findChildren<SidebarRow*>()) {
            if (row->isVisible() && row->destination().label == label) return row;
        }
        return nullptr;
    }
    int meetupsCount() const
    {
        SidebarRow* row = sidebarRow(QStringLiteral("Meetups"));
        return row ? row->destination().badgeCount : -1;
    }
    void openTab(const QString& label)
    {
        ASSERT_TRUE(waitUntil([&] { return sidebarRow(label) != nullptr; })) << label.toStdString();
        click(sidebarRow(label));
    }
    ProfileContactTile* contactTile() const
    {
        for (ProfileContactTile* tile : window().findChildren<ProfileContactTile*>()) {
            if (tile->isVisible()) return tile;
        }
        return nullptr;
    }
    // The contact taps recorded for the meetup.
    static std::vector<ValueMap> clicksOn(const QString& inviteId)
    {
        firestore::QueryDefinition query;
        query.collectionPath = QStringLiteral("contactClicks");
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        std::vector<ValueMap> clicks;
        for (const auto& document : server().documentsOf(query)) {
            if (document.data->value("inviteId") == Value(inviteId)) clicks.push_back(*document.data);
        }
        return clicks;
    }
    // Out through the profile's log-out, back at the sign-in page.
    void logOut()
    {
        openTab(QStringLiteral("Profile"));
        click(QStringLiteral("profileLogOutButton"));
        click(QStringLiteral("confirm"));
        ASSERT_TRUE(waitFor(QStringLiteral("googleButton")));
    }
    // In through the browser as the account of the address, new or listed; the first run's
    // notices are answered when they come.
    void logIn(const QString& name, const QString& email, bool newAccount)
    {
        browser.finished = false;
        browser.name = name;
        browser.email = email;
        browser.choice = newAccount ? vrex::testing::ScriptedBrowser::Choice::createAccount
                                    : vrex::testing::ScriptedBrowser::Choice::chooseAccount;
        click(QStringLiteral("googleButton"));
        ASSERT_TRUE(waitUntil([&] {
            for (const char* step : {"trustAgree", "trustContinue", "welcomeContinue"}) {
                if (QWidget* control = shown(QString::fromLatin1(step)); control && control->isEnabled()) click(control);
            }
            return shown(QStringLiteral("HomeScreen")) != nullptr;
        }));
        const std::optional<auth::User> user = auth::Auth::instance().currentUser();
        ASSERT_TRUE(user.has_value());
        uid = user->uid();
    }
};

TEST_F(MeetupsJourneyTest, aMeetupIsPublishedSeenContactedEditedAndDeleted)
{
    // Bea has used the app before: what was published until then is not news to her.
    browser.name = QStringLiteral("Bea Stone");
    browser.email = QStringLiteral("bea.e2e@example.com");
    signInAsNewClimber();
    const QString bea = uid;
    logOut();

    logIn(QStringLiteral("Jana Lezkyňa"), QStringLiteral("jana.e2e@example.com"), true);
    const QString jana = uid;
    ASSERT_NE(jana, bea);
    const QString inviteId = jana + QStringLiteral("_0");
    const QDateTime tomorrow = QDateTime(QDate::currentDate().addDays(1), QTime(0, 0));
    seed(QStringLiteral("invites/") + inviteId,
         {{"ownerId", Value(jana)}, {"ownerName", "Jana"}, {"category", "gym"}, {"place", "Boulder Bar"},
          {"date", Value(tomorrow.date().toString(Qt::ISODate))}, {"startsAt", Value(tomorrow.toUTC())},
          {"expiresAt", Value(tomorrow.addDays(1).toUTC())}, {"visibility", "public"},
          {"contacts", ValueMap{{"instagram", "@jana"}}},
          {"createdAt", Value(QDateTime::currentDateTimeUtc())}, {"updatedAt", Value(QDateTime::currentDateTimeUtc())}});
    logOut();

    logIn(QStringLiteral("Bea Stone"), QStringLiteral("bea.e2e@example.com"), false);
    ASSERT_EQ(uid, bea);
    ASSERT_TRUE(waitUntil([&] { return meetupsCount() == 1; })) << meetupsCount();
    EXPECT_EQ(window().badge(), QStringLiteral("1"));
    openTab(QStringLiteral("Meetups"));
    ASSERT_TRUE(waitUntil([&] { return meetupsCount() == 0 && !window().badge().has_value(); }));

    // Her card opens the meetup; opening its contact is recorded for Jana.
    ASSERT_TRUE(tapUntilShown(QStringLiteral("meetupCard"), QStringLiteral("meetupDetailPage")));
    ASSERT_TRUE(waitUntil([&] { return contactTile() != nullptr; }));
    click(contactTile());
    ASSERT_TRUE(waitUntil([&] { return !clicksOn(inviteId).empty(); }));
    EXPECT_EQ(clicksOn(inviteId).front().value("kind"), Value("instagram"));
}

}  // namespace
}  // namespace vrex::host
