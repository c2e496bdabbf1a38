// The notification settings as the profile feature registers them, over userPrefs/{uid} on the
// embedded backend with the app's rules: every row at its default without a document, a switch
// that writes only its own entry (the others and the document's other fields stay), "Restore
// recommended" writing the full maps, everything disabled signed out, the phone card's explanation
// alone on this platform; pictures in both modes.
#include "core/push/PushService.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "features/profile/domain/NotificationPrefs.h"
#include "features/profile/presentation/NotificationSettingsScreen.h"
#include "features/profile/presentation/NotifySwitchRow.h"
#include "features/profile/presentation/PushCard.h"
#include "tests/app/features/profile/ProfileFixture.h"

#include <QScrollArea>

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueMap;
using notify::NotifyKey;

// Compares two sides of each switch: what the row on the screen shows and what the user's
// preference document holds. Tests seed the document first, open the screen through the inherited
// fixture, click or press keys, then read the document back. The helper storedMap() returns one
// map field of it, and an empty map when the document is missing or the field is no map, so a
// check for equality also catches a write that never happened.
class NotificationSettingsScreenTest : public ProfileScreensTest {
protected:
    QString prefsPath() const { return QStringLiteral("userPrefs/") + me; }
    ValueMap storedMap(const char* field)
    {
        const auto prefs = stored(prefsPath());
        if (!prefs) return {};
        const ValueMap* map = prefs->value(QString::fromLatin1(field)).toMap();
        return map ? *map : ValueMap{};
    }
};

TEST_F(NotificationSettingsScreenTest, withoutStoredSwitchesEveryRowShowsItsDefault)
{
    NotificationSettingsScreen* screen = open<NotificationSettingsScreen>("/notification-settings");
    ASSERT_NE(screen, nullptr);
    // Runs over the table of kinds, not a list written here, so a kind added without a row fails
    // this test.
    for (const notify::NotifyKindFacts& kind : notify::notifyKinds()) {
        SCOPED_TRACE(kind.name);
        ASSERT_NE(screen->rowOf(kind.key), nullptr);
        EXPECT_EQ(screen->rowOf(kind.key)->value(), kind.defaultOn);
        EXPECT_TRUE(screen->rowOf(kind.key)->enabled());
        // The per-row push switch stays hidden because push is unsupported on this platform.
        EXPECT_EQ(screen->rowOf(kind.key)->pushToggle()->isVisible(), false);
    }
    EXPECT_EQ(screen->rowOf(NotifyKey::friendFlash)->titleText()->text(), "Flashes of people I follow");
}

TEST_F(NotificationSettingsScreenTest, aSwitchWritesOnlyItsOwnEntryAndComesBackLive)
{
    // One stored switch and one unrelated field: both have to survive the write below.
    seed(prefsPath(), {{"notify", ValueMap{{"myRouteComment", false}}}, {"display", ValueMap{{"theme", "dark"}}}});
    NotificationSettingsScreen* screen = open<NotificationSettingsScreen>("/notification-settings");
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->rowOf(NotifyKey::myRouteComment)->value());
    // This kind is off by default and has no stored entry, so the click must turn it on.
    click(screen->rowOf(NotifyKey::friendFlash));
    EXPECT_TRUE(screen->rowOf(NotifyKey::friendFlash)->value());
    // Equality of the whole map catches both mistakes: replacing the map would drop
    // myRouteComment, and writing all switches would add the other kinds.
    EXPECT_EQ(storedMap("notify"), (ValueMap{{"myRouteComment", false}, {"friendFlash", true}}));
    EXPECT_EQ(storedMap("display"), (ValueMap{{"theme", "dark"}}));
    EXPECT_TRUE(stored(prefsPath())->value("updatedAt").is<firestore::Timestamp>());
    // Space on a focused row flips it back.
    key(screen->rowOf(NotifyKey::friendFlash), Qt::Key_Space);
    // Switching back stores an explicit false, although that equals the default; the entry is not
    // removed.
    EXPECT_EQ(storedMap("notify").value("friendFlash"), Value(false));
}

TEST_F(NotificationSettingsScreenTest, restoreRecommendedWritesTheWholeRecommendedMaps)
{
    // Each seeded value is the opposite of the recommended one, so an entry left untouched by the
    // reset would show in the comparisons.
    seed(prefsPath(), {{"notify", ValueMap{{"myRouteSend", false}, {"wallNewRoute", true}}},
                       {"push", ValueMap{{"all", false}, {"friendHard", true}}}});
    NotificationSettingsScreen* screen = open<NotificationSettingsScreen>("/notification-settings");
    ASSERT_NE(screen, nullptr);
    click(screen->resetButton());
    ValueMap notifyDefaults;
    // The expected map comes from the same table as the screen's defaults, so a changed default
    // needs no change here.
    for (const notify::NotifyKindFacts& kind : notify::notifyKinds()) notifyDefaults.insert(kind.name, kind.defaultOn);
    EXPECT_EQ(storedMap("notify"), notifyDefaults);
    const ValueMap push = storedMap("push");
    // One entry for each kind plus the master switch "all".
    EXPECT_EQ(push.size(), 18);
    for (const auto& [name, on] : push) {
        // Five names are recommended on, which leaves thirteen that must be stored as an explicit
        // false.
        const bool recommended = name == "all" || name == "newFollower" || name == "myRouteSend" || name == "myRouteFlash" ||
                                 name == "myRouteFirstSend";
        EXPECT_EQ(on, Value(recommended)) << name.toStdString();
    }
    // The rows have turned over as well: the stored false is now on, the stored true is now off.
    EXPECT_TRUE(screen->rowOf(NotifyKey::myRouteSend)->value());
    EXPECT_FALSE(screen->rowOf(NotifyKey::wallNewRoute)->value());
}

TEST_F(NotificationSettingsScreenTest, signedOutEverythingIsDisabledAtItsDefault)
{
    // The second argument opens the screen without a signed-in user.
    NotificationSettingsScreen* screen = open<NotificationSettingsScreen>("/notification-settings", false);
    ASSERT_NE(screen, nullptr);
    for (const notify::NotifyKindFacts& kind : notify::notifyKinds()) {
        EXPECT_FALSE(screen->rowOf(kind.key)->enabled());
        EXPECT_EQ(screen->rowOf(kind.key)->value(), kind.defaultOn);
    }
    // A click on a disabled row must not even change what it shows.
    click(screen->rowOf(NotifyKey::friendFlash));
    EXPECT_FALSE(screen->rowOf(NotifyKey::friendFlash)->value());
    // Either form is accepted: the button is hidden, or it is shown without a tap handler.
    EXPECT_TRUE(screen->resetButton()->isHidden() || !screen->resetButton()->hasOnTap());
}

TEST_F(NotificationSettingsScreenTest, onThisPlatformThePhoneCardOnlyExplains)
{
    // A precondition of the checks below, which describe a platform without push; elsewhere the
    // test stops here.
    ASSERT_EQ(PushService::permission().value(), PushPermission::unsupported);
    NotificationSettingsScreen* screen = open<NotificationSettingsScreen>("/notification-settings");
    ASSERT_NE(screen, nullptr);
    PushCard* card = screen->pushCard();
    EXPECT_EQ(card->hintText()->text(), "Notifications in the phone's notification bar are in the Android and iPhone app.");
    EXPECT_FALSE(card->masterSwitch()->isVisible());
    EXPECT_FALSE(card->enableButton()->isVisible());
    EXPECT_FALSE(card->testButton()->isVisible());
}

TEST_F(NotificationSettingsScreenTest, picturesInBothModes)
{
    seed(prefsPath(), {{"notify", ValueMap{{"friendFlash", true}, {"myRouteComment", false}}}});
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        NotificationSettingsScreen* screen = open<NotificationSettingsScreen>("/notification-settings", true, mode, QSize(520, 1900));
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(takePicture(*window->window(), "notification_settings_" + modeName(mode)).isNull());
        // Each mode gets a window of its own. The old one goes first, and with it the screen
        // pointer of this round.
        window.reset();
        settle();
    }
}

}  // namespace
}  // namespace vrex::testing
