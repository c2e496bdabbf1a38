// The display settings following the account, both ways, between this device and userPrefs/{uid}.
#include "core/providers/SignedInUidProvider.h"
#include "core/services/AccountDisplaySync.h"
#include "core/services/AccountDisplaySyncProvider.h"
#include "tests/app/core/services/ServicesFixture.h"

using namespace vrex;
using namespace vrex::testing;
using namespace std::chrono_literals;

namespace {

// This device's settings as the session's notifiers hold them: a change is announced only when
// the value really changes, at once.
class DeviceSettings final : public DisplaySettingsPort {
public:
    // The test completes this to let the sync go on, which makes the time before the theme is
    // loaded observable.
    Completer<void> ready;
    // These starting values are the ones kLightDefaults spells out; the two have to change
    // together.
    bool dark = false;
    bool profanity = true;
    GradeScale scale = GradeScale::font;

    QCoro::Task<> themeReady() override { co_await ready.future(); }
    bool darkTheme() const override { return dark; }
    void setDarkTheme(bool value) override { change(dark, value, DisplaySetting::theme); }
    bool profanityFilter() const override { return profanity; }
    void setProfanityFilter(bool value) override { change(profanity, value, DisplaySetting::profanity); }
    GradeScale gradeScale() const override { return scale; }
    void setGradeScale(GradeScale value) override { change(scale, value, DisplaySetting::gradeScale); }
    Stream<DisplaySetting> changes() const override { return changed.stream(); }

private:
    template <typename T>
    void change(T& field, T value, DisplaySetting setting)
    {
        // Without this check a value from the account that the device already has would be
        // announced as a local change.
        if (field == value) return;
        // Stored before it is announced, so a listener that reads the setting back gets the new
        // value.
        field = value;
        changed.add(setting);
    }
    StreamController<DisplaySetting> changed;
};

// Joins one simulated device to one account document. The tests drive either side and wait for the
// other to follow.
class DisplaySyncTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        jana = signInAs("1");
    }
    // The sync comes back already started, but it stays idle until device->ready completes. The
    // test holds it for as long as it should run.
    std::unique_ptr<AccountDisplaySync> startSync()
    {
        auto sync = std::make_unique<AccountDisplaySync>(db(), jana, device);
        sync->start();
        return sync;
    }
    // A missing document reads as an empty map and so as a null value, which lets wait conditions
    // poll before the first write has arrived.
    Value display() { return stored("userPrefs/" + jana).value_or(ValueMap{}).value("display"); }
    Value updatedAt() { return stored("userPrefs/" + jana).value_or(ValueMap{}).value("updatedAt"); }

    QString jana;
    std::shared_ptr<DeviceSettings> device = std::make_shared<DeviceSettings>();
};

const ValueMap kLightDefaults{{"theme", "light"}, {"profanity", true}, {"gradeScale", "font"}};

TEST_F(DisplaySyncTest, aNewDeviceTakesTheAccountsSettingsAndFillsInWhatItLacks)
{
    // The account knows only the theme. The notify part is there to show that filling in display
    // leaves the rest of the document alone.
    seed("userPrefs/" + jana, {{"display", ValueMap{{"theme", "dark"}}}, {"notify", ValueMap{{"follows", false}}}});
    auto sync = startSync();
    drainEvents();
    EXPECT_FALSE(device->dark);  // the document is followed only once the theme has read its mode

    device->ready.complete();
    ASSERT_TRUE(runUntil([&] { return device->dark; }));
    // The theme comes from the account, the other two keys from the device: its filter is on and
    // its scale is font.
    ASSERT_TRUE(runUntil([&] { return display() == Value(ValueMap{{"theme", "dark"}, {"profanity", true}, {"gradeScale", "font"}}); }));
    EXPECT_EQ(updatedAt(), Value(now()));
    EXPECT_EQ(stored("userPrefs/" + jana)->value("notify"), Value(ValueMap{{"follows", false}}));
}

// Filling in happens once per sync, at its start. A document that loses keys later is left as it
// is.
TEST_F(DisplaySyncTest, anAccountWithoutSettingsGetsThisDevicesOnceAndAnUnknownThemeReadsLight)
{
    auto sync = startSync();
    device->ready.complete();
    ASSERT_TRUE(runUntil([&] { return display() == Value(kLightDefaults); }));

    // Later snapshots never fill in again.
    clock.advance(1s);
    // Two of the three keys are missing now, the same state that a first snapshot would have
    // completed.
    seed("userPrefs/" + jana, {{"display", ValueMap{{"theme", "light"}}}});
    drainEvents();
    EXPECT_EQ(display(), Value(ValueMap{{"theme", "light"}}));

    // A theme the device does not know ("system") is light here, and light is written back.
    device->dark = true;
    // The dark flag was assigned directly, not through setDarkTheme, so no change was announced
    // and none went up. Applying "system" then turns dark to light, a real change, which is
    // announced and written back as "light".
    seed("userPrefs/" + jana, {{"display", ValueMap{{"theme", "system"}, {"profanity", false}, {"gradeScale", "v"}}}});
    ASSERT_TRUE(runUntil([&] { return !device->dark && !device->profanity && device->scale == GradeScale::v; }));
    // A separate wait, since the write back follows only after the settings have been applied on
    // the device.
    ASSERT_TRUE(runUntil([&] { return display()["theme"] == Value("light"); }));
    EXPECT_EQ(display(), Value(ValueMap{{"theme", "light"}, {"profanity", false}, {"gradeScale", "v"}}));
}

TEST_F(DisplaySyncTest, aFirstSnapshotFromTheCacheFillsNothingIn)
{
    // The sync starts offline, so its first snapshot cannot come from the server. An empty cache
    // says nothing about whether the account has settings.
    setNetwork(false);
    auto sync = startSync();
    device->ready.complete();
    drainEvents();
    setNetwork(true);
    drainEvents();
    // Even with the network back nothing is filled in, since the one chance was the first
    // snapshot.
    EXPECT_FALSE(exists("userPrefs/" + jana));
}

TEST_F(DisplaySyncTest, localChangesGoUpOnceTheServersCopyIsKnownAndRemoteOnesDoNotBounce)
{
    seed("userPrefs/" + jana, {{"display", kLightDefaults}});
    auto sync = startSync();
    device->setDarkTheme(true);  // before the first snapshot: not written, and the account's value wins
    device->ready.complete();
    // The account's light replaces the dark chosen too early, so the early choice is lost on the
    // device as well.
    ASSERT_TRUE(runUntil([&] { return !device->dark; }));
    drainEvents();
    EXPECT_EQ(display(), Value(kLightDefaults));

    clock.advance(1s);
    // A local change writes its own key and the stamp, not the whole display map.
    device->setGradeScale(GradeScale::v);
    ASSERT_TRUE(runUntil([&] { return display()["gradeScale"] == Value("v"); }));
    EXPECT_EQ(display()["theme"], Value("light"));  // the other keys stay
    EXPECT_EQ(updatedAt(), Value(now()));

    // Another device turns the filter off: applied here, nothing written back.
    clock.advance(1s);
    // Taken after the clock moved on. The other device's document carries this same old stamp, so
    // a write back from here would put a time one second later and be noticed below.
    const Value lastWrite = updatedAt();
    seed("userPrefs/" + jana, {{"display", ValueMap{{"theme", "light"}, {"profanity", false}, {"gradeScale", "v"}}},
                               {"updatedAt", lastWrite}});
    ASSERT_TRUE(runUntil([&] { return !device->profanity; }));
    drainEvents();
    EXPECT_EQ(updatedAt(), lastWrite);

    // After the end nothing moves either way.
    sync->end();
    // Both directions are tried after the end: a change on the device, and a document that differs
    // from the device in all three settings.
    device->setDarkTheme(true);
    seed("userPrefs/" + jana, {{"display", ValueMap{{"theme", "light"}, {"profanity", true}, {"gradeScale", "font"}}}});
    drainEvents();
    // Had the last document been applied, dark would be false and the filter on again.
    EXPECT_TRUE(device->dark);
    EXPECT_FALSE(device->profanity);
}

// The same sync, now started and ended by the provider as the signed-in user changes, with one
// device shared by two accounts.
TEST_F(DisplaySyncTest, theProviderRunsTheSyncForWhoeverIsSignedIn)
{
    // No database is passed to the container, so the backend has to be the default one before the
    // provider is first used.
    backend->installAsDefault();
    device->ready.complete();
    auto container = providers::ProviderContainer::create({displaySettingsPortProvider.overrideWithValue(std::shared_ptr<DisplaySettingsPort>(device))});
    // The provider's value is ignored; listening to it is what sets the sync going.
    auto running = container->listen(accountDisplaySyncProvider, [](const providers::NoValue&) {});
    ASSERT_TRUE(runUntil([&] { return display() == Value(kLightDefaults); }));

    // Signed out: the sync ends with the session's user.
    signOut();
    // Waits until the container has seen the sign-out. A change made earlier could still be
    // written for Jana.
    ASSERT_TRUE(runUntil([&] { return !signedInUidOf(container->read(signedInUidProvider)); }));
    device->setGradeScale(GradeScale::v);
    drainEvents();
    EXPECT_EQ(display()["gradeScale"], Value("font"));

    // Another user: their own account document.
    const QString petr = signInAs("2");
    // Petr has no document, so the first fill-in creates one from the device, including the scale
    // chosen while nobody was signed in.
    ASSERT_TRUE(runUntil([&] { return stored("userPrefs/" + petr).has_value(); }));
    EXPECT_EQ(stored("userPrefs/" + petr)->value("display")["gradeScale"], Value("v"));
    container->dispose();
}

}  // namespace
