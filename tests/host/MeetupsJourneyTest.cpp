// Two climbers and their meetups in the real window, with the real application library and its
// embedded backend: Jana publishes a meetup; Bea signs in on the same computer, sees the side bar's
// and the dock's count of unseen meetups, opens the meetup from the tab and taps its contact (the
// tap is recorded); Jana comes back, edits the meetup and deletes it; Bea sends feedback.
#include "core/platform/mac/frame/MacSidebar.h"
#include "core/platform/mac/frame/NavDestinations.h"
#include "core/profile/widgets/ProfileContactTile.h"
#include "core/widgets/FormTextField.h"
#include "features/feedback/presentation/FeedbackScreen.h"
#include "features/invites/presentation/editor/MeetupEditorScreen.h"
#include "features/profile/presentation/vrex/SettingsRow.h"
#include "features/profile/presentation/vrex/VrexTab.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Value.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "tests/host/SignedInWindowFixture.h"

#include <QAbstractItemView>
#include <QLineEdit>

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;

class MeetupsJourneyTest : public testing::SignedInWindowTest {
protected:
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
    MeetupEditorScreen* shownEditor() const
    {
        for (MeetupEditorScreen* editor : window().findChildren<MeetupEditorScreen*>()) {
            if (editor->isVisible()) return editor;
        }
        return nullptr;
    }
    QWidget* feedbackRow() const
    {
        for (VrexTab* tab : window().findChildren<VrexTab*>()) {
            if (tab->isVisible()) return tab->row(VrexTabRow::feedback);
        }
        return nullptr;
    }
    static std::vector<ValueMap> feedbackOf(const QString& sender)
    {
        firestore::QueryDefinition query;
        query.collectionPath = QStringLiteral("feedback");
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        std::vector<ValueMap> sent;
        for (const auto& document : server().documentsOf(query)) {
            if (document.data->value("uid") == Value(sender)) sent.push_back(*document.data);
        }
        return sent;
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

    // Jana, with her Instagram on her profile, publishes a gym meetup for tomorrow.
    logIn(QStringLiteral("Jana Lezkyňa"), QStringLiteral("jana.e2e@example.com"), true);
    const QString jana = uid;
    ASSERT_NE(jana, bea);
    serverWrites({firestore::Write::set(QStringLiteral("users/") + jana, ValueMap{{"instagram", "jana.climbs"}},
                                        firestore::SetOptions::merge())});
    openTab(QStringLiteral("Meetups"));
    ASSERT_TRUE(tapUntilShown(QStringLiteral("meetupsAddButton"), QStringLiteral("meetupEditorScreen")));
    MeetupEditorScreen* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitFor(QStringLiteral("meetupContact_instagram"))) << "her profile's contact is offered";
    click(QStringLiteral("meetupCategoryPill_gym"));
    editor->placeField()->lineEdit()->setFocus();
    QTest::keyClicks(editor->placeField()->lineEdit(), QStringLiteral("Boulder Bar"));
    click(QStringLiteral("meetupDayTile"));
    ASSERT_TRUE(waitFor(QStringLiteral("datePickerCalendar")));
    // The calendar's day grid takes the keys: tomorrow, picked with Enter.
    QWidget* days = shown(QStringLiteral("datePickerCalendar"))->findChild<QAbstractItemView*>();
    ASSERT_NE(days, nullptr);
    days->setFocus();
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    // The day is the editor's once the dialog has finished closing.
    ASSERT_TRUE(waitUntil([&] { return editor->form().day == QDate::currentDate().addDays(1); }));
    click(QStringLiteral("meetupPublish"));
    const QString inviteId = jana + QStringLiteral("_0");
    const QString invitePath = QStringLiteral("invites/") + inviteId;
    ASSERT_TRUE(waitUntil([&] { return stored(invitePath).has_value() && shownEditor() == nullptr; }));
    const ValueMap published = *stored(invitePath);
    EXPECT_EQ(published.value("place"), Value("Boulder Bar"));
    EXPECT_EQ(published.value("category"), Value("gym"));
    EXPECT_EQ(published.value("date").getIf<QString>() ? *published.value("date").getIf<QString>() : QString(),
              QDate::currentDate().addDays(1).toString(Qt::ISODate));
    EXPECT_EQ(published.value("contacts"), Value(ValueMap{{"instagram", "jana.climbs"}})) << "the first contact chosen";
    logOut();

    // Bea comes back: the side bar and the dock count the new meetup until she opens the tab.
    logIn(QStringLiteral("Bea Stone"), QStringLiteral("bea.e2e@example.com"), false);
    ASSERT_EQ(uid, bea);
    ASSERT_TRUE(waitUntil([&] { return meetupsCount() == 1; })) << meetupsCount();
    EXPECT_EQ(window().badge(), QStringLiteral("1"));
    openTab(QStringLiteral("Meetups"));
    ASSERT_TRUE(waitUntil([&] { return meetupsCount() == 0 && !window().badge().has_value(); }));

    // The card opens the meetup; opening its contact is recorded for Jana.
    ASSERT_TRUE(tapUntilShown(QStringLiteral("meetupCard"), QStringLiteral("meetupDetailPage")));
    ASSERT_TRUE(waitUntil([&] { return contactTile() != nullptr; }));
    click(contactTile());
    ASSERT_TRUE(waitUntil([&] { return !clicksOn(inviteId).empty(); }));
    EXPECT_EQ(clicksOn(inviteId).front().value("kind"), Value("instagram"));
    EXPECT_EQ(clicksOn(inviteId).front().value("ownerId"), Value(jana));

    // She tells the makers what she thinks, from the Vrex tab of her profile.
    openTab(QStringLiteral("Profile"));
    click(QStringLiteral("profileTab4"));
    ASSERT_TRUE(waitUntil([&] { return feedbackRow() != nullptr; }));
    ASSERT_TRUE(waitUntil([&] {
        if (shown(QStringLiteral("feedbackScreen"))) return true;
        if (QWidget* row = feedbackRow()) click(row);
        return false;
    }));
    FeedbackScreen* feedback = nullptr;
    for (FeedbackScreen* page : window().findChildren<FeedbackScreen*>()) {
        if (page->isVisible()) feedback = page;
    }
    ASSERT_NE(feedback, nullptr);
    feedback->textField()->input()->setFocus();
    QTest::keyClicks(feedback->textField()->input(), QStringLiteral("A meetups map would be lovely."));
    click(QStringLiteral("feedbackSend"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("feedbackScreen")) == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !feedbackOf(bea).empty(); }));
    EXPECT_EQ(feedbackOf(bea).front().value("text"), Value("A meetups map would be lovely."));
    logOut();

    // Jana changes the place from the meetup's page, then deletes it.
    logIn(QStringLiteral("Jana Lezkyňa"), QStringLiteral("jana.e2e@example.com"), false);
    ASSERT_EQ(uid, jana);
    openTab(QStringLiteral("Meetups"));
    ASSERT_TRUE(tapUntilShown(QStringLiteral("meetupCard"), QStringLiteral("meetupDetailPage")));
    ASSERT_TRUE(tapUntilShown(QStringLiteral("meetupMenuButton"), QStringLiteral("meetupMenu_edit")));
    click(QStringLiteral("meetupMenu_edit"));
    ASSERT_TRUE(waitUntil([&] { return shownEditor() != nullptr && shownEditor()->placeField()->text() == "Boulder Bar"; }));
    editor = shownEditor();
    editor->placeField()->lineEdit()->setFocus();
    QTest::keyClicks(editor->placeField()->lineEdit(), QStringLiteral(" North"));
    click(QStringLiteral("meetupPublish"));
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<ValueMap> now = stored(invitePath);
        return now && now->value("place") == Value("Boulder Bar North") && shownEditor() == nullptr;
    }));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("meetupDetailPage")) != nullptr; })) << "back on its page";
    ASSERT_TRUE(tapUntilShown(QStringLiteral("meetupMenuButton"), QStringLiteral("meetupMenu_delete")));
    click(QStringLiteral("meetupMenu_delete"));
    click(QStringLiteral("confirm"));
    ASSERT_TRUE(waitUntil([&] { return !stored(invitePath).has_value(); }));
    ASSERT_TRUE(waitFor(QStringLiteral("meetupsScreen")));
}

}  // namespace
}  // namespace vrex::host
