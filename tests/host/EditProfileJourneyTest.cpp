// A signed-in climber in the real window, with the real application library and its embedded
// backend: the own profile edited and saved through the edit page, and another climber's send on
// the climber's route arriving as a notification that opens the route and is stored read.
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/Router.h"
#include "tests/host/RealAppFixture.h"
#include "tests/support/ShownNote.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <any>

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;
using vrex::testing::noteText;

// These ids build both the seeded paths and the notification path expected later, so the two stay
// in step.
const QString kJourneyWallId = QStringLiteral("wProfile01");
const QString kJourneyRouteId = QStringLiteral("rProfile01");
const QString kOtherClimber = QStringLiteral("climberBea");

class EditProfileJourneyTest : public testing::RealAppFixture {
protected:
    // The fixture object's own members outlive TearDown, so the navigation task is dropped here,
    // before the base class takes the application down.
    void TearDown() override
    {
        pushed_.reset();
        RealAppFixture::TearDown();
    }
    // Pushes the path on the router found from the home screen, which must therefore be showing. A
    // failed assertion returns only from this helper, not from the test, so callers still wait for
    // the page they expect.
    void open(const QString& path)
    {
        QWidget* home = shown(QStringLiteral("HomeScreen"));
        router::Router* router = home ? router::Router::maybeOf(home) : nullptr;
        ASSERT_NE(router, nullptr);
        pushed_.emplace(router->push(path));
    }
    // Gives an empty string when there is no document or the field holds no text, so it can be
    // polled before the record exists.
    static QString text(const std::optional<ValueMap>& data, const QString& field)
    {
        if (!data) return {};
        const auto* value = data->value(field).getIf<QString>();
        return value ? *value : QString();
    }
    // False means no document, a value that is not a bool, or a stored false. A test that needs
    // the stored false must first know that the document exists.
    static bool flag(const std::optional<ValueMap>& data, const QString& field)
    {
        if (!data) return false;
        const auto* value = data->value(field).getIf<bool>();
        return value && *value;
    }

private:
    // Holds the task of the latest push for as long as the page is in use; another open() replaces
    // it.
    std::optional<QCoro::Task<std::any>> pushed_;
};

TEST_F(EditProfileJourneyTest, aClimberChangesNameAndBioAndSavesThem)
{
    startWindow();
    signInAsNewPerson();

    open(QStringLiteral("/profile/edit"));
    ASSERT_TRUE(waitFor(QStringLiteral("editProfileScreen")));
    // The form shows once the record has arrived.
    ASSERT_TRUE(waitUntil([&] {
        auto* name = qobject_cast<QLineEdit*>(shown(QStringLiteral("profileNameInput")));
        return name && !name->text().isEmpty();
    }));

    auto* name = qobject_cast<QLineEdit*>(shown(QStringLiteral("profileNameInput")));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    // The field already holds a name, so it is selected for the typing to replace it; otherwise
    // the new text would be added to the old.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Bea Boulder"));
    auto* bio = qobject_cast<QPlainTextEdit*>(shown(QStringLiteral("profileBioInput")));
    ASSERT_NE(bio, nullptr);
    bio->setFocus();
    // Typed without selecting first, as a new person's bio is expected to be empty; the exact
    // comparison below depends on that.
    QTest::keyClicks(bio, QStringLiteral("Slab lover from Kosice."));

    click(QStringLiteral("saveProfileButton"));
    // Waits for the bio to reach the store. The display name is then read once without waiting, so
    // it has to be stored no later than the bio.
    ASSERT_TRUE(waitUntil([&] { return text(stored(QStringLiteral("users/") + uid), QStringLiteral("bio")) == "Slab lover from Kosice."; }));
    EXPECT_EQ(text(stored(QStringLiteral("users/") + uid), QStringLiteral("displayName")), "Bea Boulder");
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("editProfileScreen")) == nullptr; })) << "the page is left";
    EXPECT_EQ(noteText(), "Profile saved");
    // The sign-in profile carries the new name too.
    ASSERT_TRUE(waitUntil([&] {
        // The user is optional, so it is checked before its name is read on each poll.
        const std::optional<auth::User> user = auth::Auth::instance().currentUser();
        return user && user->displayName() == "Bea Boulder";
    }));
}

TEST_F(EditProfileJourneyTest, anotherClimbersSendOnTheClimbersRouteBecomesANotificationThatOpensTheRoute)
{
    startWindow();
    signInAsNewPerson();

    const Value created(QDateTime::currentDateTimeUtc());
    // The wall and the route carry the signed-in person's uid as creator, which makes that person
    // the author to be told. Both are seeded before the send that refers to them.
    seed(QStringLiteral("walls/") + kJourneyWallId, {{"name", "Boulder Bar"},
                                                     {"creatorId", Value(uid)},
                                                     {"createdAt", created},
                                                     {"routeCount", std::int64_t{1}},
                                                     {"hidden", false}});
    seed(QStringLiteral("walls/") + kJourneyWallId + QStringLiteral("/routes/") + kJourneyRouteId,
         {{"name", "Crimp line"},
          {"grade", "6B"},
          {"wallId", Value(kJourneyWallId)},
          {"creatorId", Value(uid)},
          {"creatorName", "Me"},
          {"createdAt", created},
          {"hidden", false}});
    // The other climber's send, as the server stores the record.
    seed(QStringLiteral("userRouteStats/") + kOtherClimber + QLatin1Char('_') + kJourneyRouteId,
         {{"uid", Value(kOtherClimber)},
          {"userName", "Bea"},
          {"wallId", Value(kJourneyWallId)},
          {"routeId", Value(kJourneyRouteId)},
          {"attempts", std::int64_t{3}},
          {"sent", true},
          {"sentAt", created}});
    // The id joins the sender and the route: here
    // users/<uid>/notifications/send_climberBea_rProfile01, under the route author's uid rather
    // than the sender's.
    const QString notification =
        QStringLiteral("users/") + uid + QStringLiteral("/notifications/send_") + kOtherClimber + QLatin1Char('_') + kJourneyRouteId;
    ASSERT_TRUE(waitUntil([&] { return stored(notification).has_value(); })) << "the job tells the route's author";
    // Checked before the list is opened, since opening it changes the flag. The wait above has
    // already shown that the document exists, so false here is not just a missing record.
    EXPECT_FALSE(flag(stored(notification), QStringLiteral("read")));
    EXPECT_EQ(text(stored(notification), QStringLiteral("routeId")), kJourneyRouteId);

    // The home bell counts it once the app has it; the bell opens the list, which marks it read.
    ASSERT_TRUE(waitFor(QStringLiteral("homeBellBadge"))) << "the bell counts the new notification";
    ASSERT_TRUE(tapUntilShown(QStringLiteral("homeBellButton"), QStringLiteral("notificationTile")));
    ASSERT_TRUE(tapUntilShown(QStringLiteral("notificationTile"), QStringLiteral("routeAttemptsPanel")))
        << "the route's page opens";
    // The read mark reaches the store on its own time, so it is polled rather than read once after
    // the route's page opens.
    ASSERT_TRUE(waitUntil([&] { return flag(stored(notification), QStringLiteral("read")); }));
}

}  // namespace
}  // namespace vrex::host
