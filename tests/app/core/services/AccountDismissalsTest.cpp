// Notices dismissed on any device: the server's set, its upload from this device, and its mirror here.
#include "core/services/AccountDismissals.h"
#include "platform/preferences/PreferencesStore.h"
#include "tests/app/core/services/ServicesFixture.h"

using namespace vrex;
using namespace vrex::testing;
using Outcome = ScriptedEngine::Outcome;

namespace {

// Each test works on the account document userPrefs/{uid} of one signed-in user and, where the
// device side matters, on a preferences file in the test's own directory.
class AccountDismissalsTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        jana = signInAs("1");
    }
    std::shared_ptr<preferences::PreferencesStore> openStore()
    {
        // The path is the same on each call, so a newly opened store starts from what earlier ones
        // left on disk.
        return preferences::PreferencesStore::open(dir.filePath("preferences.json"));
    }
    QString jana;
};

TEST_F(AccountDismissalsTest, savedKeysComeBackAndOnlyTrueCounts)
{
    EXPECT_TRUE(awaitTask(AccountDismissals::fetch(db(), jana)).isEmpty());  // no document yet

    // The document starts with a part that has nothing to do with dismissals, to show that save
    // merges into it instead of replacing it.
    seed("userPrefs/" + jana, {{"notify", ValueMap{{"comments", true}}}});
    awaitTask(AccountDismissals::save(db(), jana, "trust"));
    awaitTask(AccountDismissals::save(db(), jana, "welcome"));
    EXPECT_EQ(awaitTask(AccountDismissals::fetch(db(), jana)), (QSet<QString>{"trust", "welcome"}));
    // The local variable hides the fixture's method of the same name even inside its own
    // initializer, hence the explicit this->.
    const ValueMap stored = *this->stored("userPrefs/" + jana);
    EXPECT_EQ(stored.value("notify"), Value(ValueMap{{"comments", true}}));  // other parts stay
    // The test clock moves only when told to, so the server's time can be compared exactly.
    EXPECT_EQ(stored.value("updatedAt"), Value(now()));

    struct Case {
        const char* name;
        ValueMap document;
        QSet<QString> keys;
    };
    // A key counts only when its value is the boolean true. Another type, a false, or a
    // `dismissed` that is no map gives no key, and none of them is an error.
    const std::vector<Case> cases{
        {"a text is not true", {{"dismissed", ValueMap{{"trust", "yes"}, {"welcome", true}}}}, {"welcome"}},
        {"false is not true", {{"dismissed", ValueMap{{"consent", false}}}}, {}},
        {"no map", {{"dismissed", "trust"}}, {}},
        {"no field", {{"display", ValueMap{}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding replaces the document. With a merge, the welcome key of the first case would
        // still be found in the second.
        seed("userPrefs/" + jana, c.document);
        EXPECT_EQ(awaitTask(AccountDismissals::fetch(db(), jana)), c.keys);
    }
}

TEST_F(AccountDismissalsTest, aFetchWaitsFiveSecondsAtMostAndASaveNeverHangs)
{
    seed("userPrefs/" + jana, {{"dismissed", ValueMap{{"trust", true}}}});
    auto engine = scripted();
    // The document does hold a dismissal, so an empty answer below can only come from giving up on
    // the read.
    engine->script("userPrefs/" + jana, Outcome::Hang);
    // The optional tells "not returned yet" apart from "returned with no keys".
    std::optional<QSet<QString>> keys;
    // The lambda object is a temporary that is gone after this statement, so it captures nothing.
    // The database and uid are copied into the coroutine's frame, and `out` refers to a local that
    // outlives the fetch.
    auto fetching = [](firestore::Firestore db, QString uid, std::optional<QSet<QString>>& out) -> QCoro::Task<> {
        out = co_await AccountDismissals::fetch(db, uid);
    }(firestore::Firestore(engine), jana, keys);
    // Lets the fetch reach its wait before the clock moves; otherwise the 4999 ms could pass
    // before the wait has begun.
    drainEvents();
    clock.advance(std::chrono::milliseconds(4999));
    drainEvents();
    EXPECT_FALSE(keys);
    // 4999 + 1 reaches exactly 5000 ms, which pins the limit from both sides.
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(runUntil([&] { return keys.has_value(); }));
    EXPECT_TRUE(keys->isEmpty());

    engine->script("userPrefs/" + jana, Outcome::Fail);
    // A failed read gives the same empty set as a timeout, without an exception for the caller to
    // handle.
    EXPECT_TRUE(awaitTask(AccountDismissals::fetch(firestore::Firestore(engine), jana)).isEmpty());

    // Offline the save returns after its wait, and the write goes when the network is back.
    setNetwork(false);
    // Started but not awaited yet: offline it finishes only after the clock has been moved past
    // its wait.
    auto saving = AccountDismissals::save(db(), jana, "welcome");
    drainEvents();
    clock.advance(AccountDismissals::kSaveWait);
    awaitTask(std::move(saving));
    setNetwork(true);
    EXPECT_TRUE(runUntil([&] { return stored("userPrefs/" + jana)->value("dismissed")["welcome"] == Value(true); }));
}

// The preference names differ from the server's keys: trust_disclaimer_dismissed travels as
// "trust". Only a flag that is true goes up, so the false welcome flag must not appear as a key at
// all.
TEST_F(AccountDismissalsTest, deviceFlagsTheServerLacksAreUploaded)
{
    auto store = openStore();
    awaitTask(store->setBool("trust_disclaimer_dismissed", true));
    awaitTask(store->setBool("welcome_dismissed", false));
    awaitTask(store->setBool("analytics_consent_v1", true));
    // Consent is already on the server, and the poll list is a neighbouring field; both have to
    // survive the upload.
    seed("userPrefs/" + jana, {{"dismissed", ValueMap{{"consent", true}}}, {"pollsDismissed", Value::list({"p1"})}});

    awaitTask(AccountDismissals::uploadDeviceFlags(db(), jana, store));
    const ValueMap stored = *this->stored("userPrefs/" + jana);
    EXPECT_EQ(stored.value("dismissed"), Value(ValueMap{{"consent", true}, {"trust", true}}));
    EXPECT_EQ(stored.value("pollsDismissed"), Value::list({"p1"}));
}

TEST_F(AccountDismissalsTest, applyingToTheDeviceReportsWhetherAnythingChanged)
{
    struct Case {
        const char* name;
        // Unset is a starting state of its own, distinct from a stored false.
        std::optional<bool> dismissed;
        std::optional<bool> pending;
        QSet<QString> keys;
        bool changed;
    };
    // A change is reported unless dismissed is already true and pending already false. In the
    // second row dismissed is right but pending is still true, so clearing it counts. Consent and
    // unknown keys touch neither trust flag.
    const std::vector<Case> cases{
        {"already dismissed, not pending", true, false, {"trust"}, false},
        {"dismissed but pending", true, true, {"trust"}, true},
        {"never dismissed", std::nullopt, std::nullopt, {"trust"}, true},
        {"consent is the trust screen's", std::nullopt, std::nullopt, {"consent"}, false},
        {"unknown keys change nothing", std::nullopt, std::nullopt, {"other"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before the store is opened, so no flag of the previous row leaks into this one.
        QFile::remove(dir.filePath("preferences.json"));
        auto store = openStore();
        if (c.dismissed) awaitTask(store->setBool("trust_disclaimer_dismissed", *c.dismissed));
        if (c.pending) awaitTask(store->setBool("trust_disclaimer_pending", *c.pending));
        EXPECT_EQ(awaitTask(AccountDismissals::applyToDevice(store, c.keys)), c.changed);
        // Whatever the row started from, both flags end at the same values, and an unset pending
        // becomes an explicit false.
        if (c.keys.contains("trust")) {
            EXPECT_EQ(store->getBool("trust_disclaimer_dismissed"), true);
            EXPECT_EQ(store->getBool("trust_disclaimer_pending"), false);
        }
    }

    auto store = openStore();
    // Only pending is set, so applying the key has to create the dismissed flag as well as clear
    // this one.
    awaitTask(store->setBool("welcome_pending", true));
    EXPECT_TRUE(awaitTask(AccountDismissals::applyToDevice(store, {"welcome"})));
    EXPECT_EQ(store->getBool("welcome_dismissed"), true);
    EXPECT_EQ(store->getBool("welcome_pending"), false);
    // The mirror is written to disk.
    EXPECT_EQ(preferences::PreferencesStore::open(dir.filePath("preferences.json"))->getBool("welcome_dismissed"), true);
}

}  // namespace
