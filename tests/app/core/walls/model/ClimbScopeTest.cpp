/*
 * These tests check how a climber's choice between indoor and outdoor climbing is stored, limited
 * and applied. The first part runs provider containers over a preferences file and looks at
 * starting values, changes, failing writes and the effective scope, which combines the stored
 * scope with the outdoor gate. A table then checks which ids each scope lets through. The last
 * part uses the embedded backend: session() builds a container for one user, gate() listens to it
 * and reads the result, and personStatMaps is checked for merging indoor and outdoor records. A
 * gate subscription belongs to one container, so it is dropped before the next session.
 */
#include "core/account/AccountProviders.h"
#include "core/utils/FsParse.h"
#include "core/walls/ClimbScope.h"
#include "core/walls/OutdoorAccess.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderContainer.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using preferences::PreferencesStore;
using preferences::preferencesProvider;
using providers::ProviderContainer;
using providers::Ref;

// ---- Stored choices

struct StoredChoiceCase {
    // This becomes the suffix of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    // An empty optional means that the keys are never written, which is different from storing a
    // text that matches no choice.
    std::optional<QString> stored;
    WallsSide side;
    ClimbScope scope;
};

// Both the parameterised tests and the plain ones use this fixture. GetParam() is valid only in
// the former, since a TEST_F has no parameter.
class StoredChoiceTest : public ::testing::TestWithParam<StoredChoiceCase> {
protected:
    std::shared_ptr<ProviderContainer> containerOver(std::shared_ptr<PreferencesStore> store)
    {
        return ProviderContainer::create({preferencesProvider.overrideWithValue(std::move(store))});
    }
    // The path is the same throughout one test, so a second store opened on it reads what the
    // first one wrote. Each test gets a new fixture and with it a new folder.
    QString path() const { return dir.filePath("preferences.json"); }
    vrex::testing::TemporaryDir dir;
};

// The same text goes under both keys, so one row checks two providers that know different words
// and fall back to different defaults.
TEST_P(StoredChoiceTest, StartsFromTheStoredText)
{
    auto store = PreferencesStore::open(path());
    if (GetParam().stored) {
        // Each write is awaited so that the text is in the store before a container takes its
        // starting values from it.
        testing::awaitTask(store->setString("walls_side_v1", *GetParam().stored));
        testing::awaitTask(store->setString("climb_scope_v1", *GetParam().stored));
    }
    auto container = containerOver(store);
    EXPECT_EQ(container->read(wallsSideProvider), GetParam().side);
    EXPECT_EQ(container->read(climbScopeProvider), GetParam().scope);
}

// A text that is not an exact match falls back to the default, so Outdoor with a capital gives
// indoor and all. The word all is a scope but no side, and the row for indoor tells the two
// defaults apart: the scope changes from all to indoor.
INSTANTIATE_TEST_SUITE_P(
    Stored, StoredChoiceTest,
    ::testing::Values(StoredChoiceCase{"nothing", std::nullopt, WallsSide::indoor, ClimbScope::all},
                      StoredChoiceCase{"outdoor", QStringLiteral("outdoor"), WallsSide::outdoor, ClimbScope::outdoor},
                      StoredChoiceCase{"capitalOutdoor", QStringLiteral("Outdoor"), WallsSide::indoor, ClimbScope::all},
                      StoredChoiceCase{"indoor", QStringLiteral("indoor"), WallsSide::indoor, ClimbScope::indoor},
                      StoredChoiceCase{"all", QStringLiteral("all"), WallsSide::indoor, ClimbScope::all},
                      StoredChoiceCase{"other", QStringLiteral("gym"), WallsSide::indoor, ClimbScope::all}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(StoredChoiceTest, ChoicesAreStoredAndANewSessionStartsFromThem)
{
    auto store = PreferencesStore::open(path());
    auto first = containerOver(store);
    first->read(wallsSideProvider.notifier())->set(WallsSide::outdoor);
    first->read(climbScopeProvider.notifier())->set(ClimbScope::indoor);
    // The new values are readable straight after set(), before the write to the file has been
    // waited for.
    EXPECT_EQ(first->read(wallsSideProvider), WallsSide::outdoor);
    EXPECT_EQ(first->read(climbScopeProvider), ClimbScope::indoor);
    // The write has to reach the file before it is opened again, so the workers are drained along
    // with the events.
    testing::drainEventsAndWorkers();
    // A second store on the same path takes its values from the file, where the first store could
    // answer from memory.
    auto reopened = PreferencesStore::open(path());
    EXPECT_EQ(reopened->getString("walls_side_v1"), QStringLiteral("outdoor"));
    EXPECT_EQ(reopened->getString("climb_scope_v1"), QStringLiteral("indoor"));
    auto second = containerOver(reopened);
    EXPECT_EQ(second->read(wallsSideProvider), WallsSide::outdoor);
    EXPECT_EQ(second->read(climbScopeProvider), ClimbScope::indoor);
}

TEST_F(StoredChoiceTest, SettingTheSameValueNotifiesNobody)
{
    auto container = containerOver(PreferencesStore::open(path()));
    int sideChanges = 0;
    int scopeChanges = 0;
    auto sideSub = container->listen(wallsSideProvider, [&](const auto&, const auto&) { ++sideChanges; });
    auto scopeSub = container->listen(climbScopeProvider, [&](const auto&, const auto&) { ++scopeChanges; });
    // Both values equal the defaults of an empty store, so setting them changes nothing and the
    // listeners must stay quiet.
    container->read(wallsSideProvider.notifier())->set(WallsSide::indoor);
    container->read(climbScopeProvider.notifier())->set(ClimbScope::all);
    EXPECT_EQ(sideChanges, 0);
    EXPECT_EQ(scopeChanges, 0);
    // A real change has to count exactly once. Without this check, a listener that never fires
    // would pass the test too.
    container->read(wallsSideProvider.notifier())->set(WallsSide::outdoor);
    EXPECT_EQ(sideChanges, 1);
}

TEST_F(StoredChoiceTest, WithoutAStoreTheDefaultsHoldAndChoicesLastTheSession)
{
    // With no override for the preferences there is nowhere to save a choice, so it lives only in
    // the container's own state.
    auto container = ProviderContainer::create();
    EXPECT_EQ(container->read(wallsSideProvider), WallsSide::indoor);
    EXPECT_EQ(container->read(climbScopeProvider), ClimbScope::all);
    container->read(wallsSideProvider.notifier())->set(WallsSide::outdoor);
    container->read(climbScopeProvider.notifier())->set(ClimbScope::outdoor);
    EXPECT_EQ(container->read(wallsSideProvider), WallsSide::outdoor);
    EXPECT_EQ(container->read(climbScopeProvider), ClimbScope::outdoor);
}

TEST_F(StoredChoiceTest, AFailingWriteKeepsTheChoiceForTheSession)
{
    // The function passed here takes the place of the file write and fails each time, so no set()
    // in this test can be saved.
    auto store = PreferencesStore::open(path(), [](const QString&, const QByteArray&) {
        throw preferences::PreferencesWriteError("disk full");
    });
    auto container = containerOver(store);
    container->read(climbScopeProvider.notifier())->set(ClimbScope::outdoor);
    // Events are drained first so that the failed write has its chance to undo the choice or raise
    // an error before the value is checked.
    testing::drainEvents();
    EXPECT_EQ(container->read(climbScopeProvider), ClimbScope::outdoor);
}

// ---- Effective scope

const providers::StateProvider<bool> climbScopeTestAllowed("climbScopeTestAllowed", [](Ref&) { return false; });

// The outdoor gate is replaced by a plain switch, which lets the test open and close it while the
// stored scope stays outdoor.
TEST_F(StoredChoiceTest, EffectiveScopeIsAllWithoutOutdoorAccessAndKeepsTheStoredScope)
{
    auto store = PreferencesStore::open(path());
    testing::awaitTask(store->setString("climb_scope_v1", "outdoor"));
    // The override watches the switch instead of reading it once, so flipping it recomputes the
    // gate and then the effective scope.
    auto container = ProviderContainer::create(
        {preferencesProvider.overrideWithValue(store),
         outdoorAllowedProvider.overrideWith([](Ref& ref) { return ref.watch(climbScopeTestAllowed); })});
    std::vector<ClimbScope> seen;
    // Firing immediately records the starting value too. That makes the expected list all,
    // outdoor, all: one entry for the start and one for each flip.
    auto sub = container->listen(effectiveClimbScopeProvider, [&](const auto&, ClimbScope next) { seen.push_back(next); },
                                 {.fireImmediately = true});
    EXPECT_EQ(container->read(effectiveClimbScopeProvider), ClimbScope::all);

    container->read(climbScopeTestAllowed.notifier())->setState(true);
    EXPECT_EQ(container->read(effectiveClimbScopeProvider), ClimbScope::outdoor);
    container->read(climbScopeTestAllowed.notifier())->setState(false);
    EXPECT_EQ(container->read(effectiveClimbScopeProvider), ClimbScope::all);
    // Closing the gate changes only the effective scope. The stored one is kept, so the climber's
    // choice returns when access does.
    EXPECT_EQ(container->read(climbScopeProvider), ClimbScope::outdoor);
    EXPECT_EQ(seen, (std::vector<ClimbScope>{ClimbScope::all, ClimbScope::outdoor, ClimbScope::all}));
}

// ---- Scope test of ids

struct ScopeAllowsCase {
    const char* name;
    ClimbScope scope;
    QString id;
    bool allowed;
};

class ClimbScopeAllowsTest : public ::testing::TestWithParam<ScopeAllowsCase> {};

TEST_P(ClimbScopeAllowsTest, DecidesByTheOutdoorIdRule)
{
    EXPECT_EQ(climbScopeAllows(GetParam().scope, GetParam().id), GetParam().allowed);
}

// Ids beginning with sk- or o- count as outdoor, and those without such a prefix as indoor. The
// rule is case-sensitive, so SK-x is refused by the outdoor scope, and the scope all accepts both
// kinds.
INSTANTIATE_TEST_SUITE_P(
    Ids, ClimbScopeAllowsTest,
    ::testing::Values(ScopeAllowsCase{"importedAreaNotIndoor", ClimbScope::indoor, "sk-sulovske-skaly", false},
                      ScopeAllowsCase{"appAreaIsOutdoor", ClimbScope::outdoor, "o-Xb3kd9QpLm2", true},
                      ScopeAllowsCase{"autoIdIsIndoor", ClimbScope::indoor, "Xb3kd9QpLm2aB7", true},
                      ScopeAllowsCase{"autoIdNotOutdoor", ClimbScope::outdoor, "Xb3kd9QpLm2aB7", false},
                      ScopeAllowsCase{"allTakesAreas", ClimbScope::all, "sk-x", true},
                      ScopeAllowsCase{"allTakesWalls", ClimbScope::all, "Xb3kd9", true},
                      ScopeAllowsCase{"upperCasePrefixIsIndoor", ClimbScope::outdoor, "SK-x", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// ---- Against the embedded backend: the outdoor gate and a person's ascent records

class WallsModelBackendTest : public testing::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Code under test that is given no backend, such as the OutdoorRepository built without
        // arguments below, reaches this one through the default.
        backend->installAsDefault();
    }
    void TearDown() override
    {
        // Streams are cancelled before the container is disposed, and the events are drained last
        // so that work already queued runs while the fixture still exists.
        subscriptions.clear();
        if (container) container->dispose();
        container.reset();
        testing::drainEvents();
    }

    // A session signed in as `user` (none: signed out) with the given role and owner list.
    ProviderContainer& session(std::optional<AppUser> user, UserRole role = UserRole::climber,
                               QStringList owners = {})
    {
        // Sign-in state, role and owner list are fixed by overrides, while the access document
        // still comes from the backend. A user passed here therefore needs the uid that the
        // backend signed in.
        std::vector<providers::Override> overrides;
        overrides.push_back(authStateProvider.overrideWith(
            [user](Ref&) { return Stream<std::optional<AppUser>>::value(user); }));
        overrides.push_back(currentRoleProvider.overrideWith([role](Ref&) { return Stream<UserRole>::value(role); }));
        overrides.push_back(ownerAccountEmailsProvider.overrideWithValue(owners));
        // This replaces the container of an earlier session, so a reference returned by an earlier
        // call must not be used afterwards.
        container = ProviderContainer::create(std::move(overrides));
        return *container;
    }
    AppUser userOf(const QString& uid, const QString& email = QStringLiteral("climber@example.com"))
    {
        AppUser user;
        user.uid = uid;
        user.email = email;
        user.displayName = QStringLiteral("Climber");
        return user;
    }
    // The gate as a screen sees it: listened to, settled.
    bool gate()
    {
        // One subscription is made on the first call and kept, so that the provider stays active
        // between polls. Because it is bound to the current container, a test has to reset gateSub
        // before it starts another session.
        if (!gateSub) {
            gateSub = std::make_unique<providers::ProviderSubscription>(
                container->listen(outdoorAllowedProvider, [](const auto&, const auto&) {}));
        }
        testing::drainEvents();
        return container->read(outdoorAllowedProvider);
    }
    void removeAsServer(const QString& path)
    {
        // The removal is committed with the server's rights and not with those of the signed-in
        // user, since it stands for access being withdrawn from outside.
        backend->firestoreEngine().backend()->commit({firestore::Write::remove(path)},
                                                     firestore::embedded::Auth::server());
    }

    std::shared_ptr<ProviderContainer> container;
    // Declared after the container, so it is destroyed before it. Tests that call gate() reset it
    // themselves when they finish with a session.
    std::unique_ptr<providers::ProviderSubscription> gateSub;
    std::vector<StreamSubscription> subscriptions;
};

TEST_F(WallsModelBackendTest, TheGateFollowsTheAccessDocument)
{
    const QString uid = signInAs("gated");
    session(userOf(uid));
    EXPECT_FALSE(gate());

    seed("outdoorAccess/" + uid, {{"grantedAt", now()}});
    // The document arrives over a live stream, so the gate is polled until it opens. Each poll
    // drains the events first.
    EXPECT_TRUE(testing::runUntil([&] { return gate(); }));

    removeAsServer("outdoorAccess/" + uid);
    EXPECT_TRUE(testing::runUntil([&] { return !gate(); }));
    gateSub.reset();
}

TEST_F(WallsModelBackendTest, AdministratorsAndTheOwnerPassWithoutTheDocument)
{
    const QString uid = signInAs("admin");
    session(userOf(uid), UserRole::admin);
    EXPECT_TRUE(gate());
    // Without this reset, gate() would keep the listener of the previous container and never
    // listen to the new one.
    gateSub.reset();

    // The organizer role must not open the gate, which shows that administrators pass by their own
    // rule and not because they rank above a climber.
    session(userOf(uid), UserRole::organizer);
    EXPECT_FALSE(gate());
    gateSub.reset();

    // The account's address differs from the listed one in its capitals and a trailing space, so
    // both must be evened out before they are compared.
    session(userOf(uid, "Owner@Example.com "), UserRole::climber, {"owner@example.com"});
    EXPECT_TRUE(gate());
    gateSub.reset();
}

TEST_F(WallsModelBackendTest, SignedOutIsClosedEvenForAGrantedAccount)
{
    const QString uid = signInAs("granted");
    seed("outdoorAccess/" + uid, {{"grantedAt", now()}});
    // The access document exists and the role is admin, so either would open the gate for a
    // signed-in user. Only the missing user keeps it closed.
    session(std::nullopt, UserRole::admin);
    EXPECT_FALSE(gate());
    gateSub.reset();
}

TEST_F(WallsModelBackendTest, AFailingAccessReadLeavesTheGateClosed)
{
    // Another user's access document may not be read: the error is swallowed, nothing delivered.
    const QString other = signInAs("other");
    seed("outdoorAccess/" + other, {{"grantedAt", now()}});
    signOut();
    const QString uid = signInAs("reader");
    OutdoorRepository repository;
    std::vector<bool> values;
    bool failed = false;
    // Both subscriptions write into the same list. The other user's document exists, so a read
    // that got through would add true, while the reader's own missing document gives false.
    subscriptions.push_back(repository.watchAccess(other).listen(
        [&](const bool& value) { values.push_back(value); }, [&](std::exception_ptr) { failed = true; }));
    subscriptions.push_back(repository.watchAccess(uid).listen([&](const bool& value) { values.push_back(value); }));
    ASSERT_TRUE(testing::runUntil([&] { return !values.empty(); }));
    // Draining once more gives the refused read time to deliver something or fail, so the checks
    // below do not pass merely by being early.
    testing::drainEvents();
    EXPECT_EQ(values, std::vector<bool>{false});
    EXPECT_FALSE(failed);
}

firestore::ValueMap statOf(const QString& uid, const QString& wallId, bool sent)
{
    return {{"uid", uid}, {"wallId", wallId}, {"sent", sent}};
}

QStringList wallIdsOf(const std::vector<firestore::ValueMap>& maps)
{
    QStringList ids;
    for (const auto& map : maps) ids << FsParse::string(map.value("wallId"));
    return ids;
}

// Record c belongs to another user and must never appear. The rest pair a sent and an unsent
// record in each collection, so every combination of access, scope and sentOnly tried below has
// its own clear result.
TEST_F(WallsModelBackendTest, PersonStatMapsMergeIndoorThenOutdoorAndHonourSentOnly)
{
    const QString uid = signInAs("stats");
    seed("userRouteStats/a", statOf(uid, "wallA", true));
    seed("userRouteStats/b", statOf(uid, "wallB", false));
    seed("userRouteStats/c", statOf("someoneElse", "wallC", true));
    seed("outdoorStats/d", statOf(uid, "sk-d", true));
    seed("outdoorStats/e", statOf(uid, "sk-e", false));

    // Listens until the first delivery, lets any further ones arrive, and returns the ids of the
    // last list with the number of deliveries. The subscription is declared after the variables it
    // writes to, so it ends before they do.
    const auto latest = [&](bool allowed, ClimbScope scope, bool sentOnly) {
        std::optional<std::vector<firestore::ValueMap>> last;
        int deliveries = 0;
        StreamSubscription sub = personStatMaps(uid, allowed, scope, sentOnly).listen([&](const auto& maps) {
            last = maps;
            ++deliveries;
        });
        testing::runUntil([&] { return last.has_value(); });
        testing::drainEvents();
        // A stream that never delivers gives this marker, which keeps it apart from one that
        // delivers an empty list.
        QStringList ids = last ? wallIdsOf(*last) : QStringList{QStringLiteral("<nothing>")};
        return std::make_pair(ids, deliveries);
    };

    // Splits the ids by the sk- prefix and sorts each half: sk-e, wallB, sk-d, wallA becomes
    // wallA, wallB, sk-d, sk-e.
    const auto sortedIndoorFirst = [](QStringList ids) {
        // Within one collection the order is the database's; indoor always precedes outdoor.
        const auto split = std::partition(ids.begin(), ids.end(), [](const QString& id) { return !id.startsWith("sk-"); });
        std::sort(ids.begin(), split);
        std::sort(split, ids.end());
        return ids;
    };

    auto [all, allDeliveries] = latest(true, ClimbScope::all, false);
    // Here the delivered list itself must already be in this order, which checks that indoor comes
    // before outdoor. The other checks sort first and so test only which records are included.
    EXPECT_EQ(all, sortedIndoorFirst(all));
    EXPECT_EQ(sortedIndoorFirst(all), QStringList({"wallA", "wallB", "sk-d", "sk-e"}));

    EXPECT_EQ(sortedIndoorFirst(latest(true, ClimbScope::all, true).first), QStringList({"wallA", "sk-d"}));
    EXPECT_EQ(sortedIndoorFirst(latest(true, ClimbScope::indoor, false).first), QStringList({"wallA", "wallB"}));
    EXPECT_EQ(sortedIndoorFirst(latest(true, ClimbScope::outdoor, true).first), QStringList({"sk-d"}));
    // Without access the scope all shrinks to the indoor records and does not fail.
    EXPECT_EQ(sortedIndoorFirst(latest(false, ClimbScope::all, false).first), QStringList({"wallA", "wallB"}));

    // With the outdoor scope and no access there is nothing to read, yet one empty list must still
    // be delivered, or a listener would wait forever.
    const auto [closedOutdoor, closedDeliveries] = latest(false, ClimbScope::outdoor, false);
    EXPECT_TRUE(closedOutdoor.isEmpty());
    EXPECT_EQ(closedDeliveries, 1);
}

// One subscription stays open while records are added, so the merged list has to be delivered
// again when either collection changes in a way that matters.
TEST_F(WallsModelBackendTest, PersonStatMapsFollowNewRecords)
{
    const QString uid = signInAs("live");
    seed("userRouteStats/a", statOf(uid, "wallA", true));
    std::vector<QStringList> seen;
    subscriptions.push_back(personStatMaps(uid, true, ClimbScope::all, true).listen(
        [&](const std::vector<firestore::ValueMap>& maps) { seen.push_back(wallIdsOf(maps)); }));
    // The wait is asserted because seen.back() on an empty vector is undefined.
    ASSERT_TRUE(testing::runUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen.back(), QStringList({"wallA"}));
    seed("outdoorStats/d", statOf(uid, "sk-d", true));
    // The new outdoor record joins the indoor one that was already delivered, so the merge keeps
    // the latest list of each collection.
    ASSERT_TRUE(testing::runUntil([&] { return seen.back() == QStringList({"wallA", "sk-d"}); }));
    seed("outdoorStats/e", statOf(uid, "sk-e", false));  // not sent: never shown
    // Nothing is expected to happen, so there is no condition to wait for. Draining gives a wrong
    // delivery the chance to show up before the last list is checked.
    testing::drainEvents();
    EXPECT_EQ(seen.back(), QStringList({"wallA", "sk-d"}));
}

}  // namespace
}  // namespace vrex
