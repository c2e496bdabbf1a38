/*
 * Checks how the walls providers combine the signed-in user, the repository's walls and outdoor
 * areas, the gate, the admin switch and the content shield into one list. Most tests seed the fake
 * repository, open a session, sign in and flip a switch, then call settle() so that the change has
 * reached the listener before the last delivered list is compared. Two plain tests call the tint
 * and filter functions directly, without a container. The last ones read the single-value
 * providers for one wall, the creation limit and a cover picture.
 */
#include "tests/app/core/walls/providers/WallProvidersFixture.h"

namespace vrex::testing {
namespace {

using providers::AsyncValue;

// Keeps the order of the list, so comparing the result checks the sorting as well as the
// membership.
QStringList idsOf(const std::vector<WallEntity>& list)
{
    QStringList ids;
    for (const WallEntity& w : list) ids << w.id;
    return ids;
}

class AllWallsTest : public WallProvidersTest {
protected:
    // Every list allWallsProvider delivers from now on.
    void watchAllWalls()
    {
        // The subscription goes into a member because listening has to outlast this method. A
        // session must be open before the call, since the container is used straight away.
        listening = container->listen(
            allWallsProvider,
            [this](const auto&, const AsyncValue<WallList>& next) {
                // A reloading provider can still carry its previous list. Skipping loading states
                // keeps such repeats out of the count of deliveries.
                if (const auto* list = next.valueOrNull(); list && !next.isLoading()) lists.push_back(list->toVector());
            },
            {.fireImmediately = true});
        settle();
    }
    // The placeholder separates "nothing was delivered" from "an empty list was delivered", which
    // would otherwise both compare equal to an empty QStringList.
    QStringList shown() const { return lists.empty() ? QStringList{QStringLiteral("<nothing>")} : idsOf(lists.back()); }

    // Complete lists in order of delivery; the tests look at the last one, or at the size when the
    // number of deliveries matters.
    std::vector<std::vector<WallEntity>> lists;
    // Declared after the lists its callback writes to, so it is destroyed before them.
    providers::ProviderSubscription listening;
};

// The session opens before anyone signs in, so the provider has to react to the change of user and
// not just read it once.
TEST_F(AllWallsTest, signedOutGivesOneEmptyListAndSigningInFillsIt)
{
    WallEntity big = wall("w1", "Big");
    big.routeCount = 9;
    walls->setWalls({big, wall("w2", "Small")});
    openSession();
    watchAllWalls();
    // One empty list, not a loading state, and the repository is not asked for walls while nobody
    // is signed in.
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists.front().empty());
    EXPECT_EQ(walls->watchAllCalls, 0);

    signInAs(QStringLiteral("11"));
    settle();
    EXPECT_EQ(shown(), (QStringList{"w1", "w2"}));

    signOut();
    settle();
    EXPECT_EQ(shown(), QStringList{});
}

// Areas follow the walls in the order the repository gave them (b, A, c), while the tints come
// from the order of the names without regard to case.
TEST_F(AllWallsTest, outdoorAreasOnlyBehindTheGateAfterTheWallsWithTheirTints)
{
    walls->setWalls({wall("w1", "Gym")});
    walls->setOutdoorAreas({wall("o-b", "b"), wall("o-a", "A"), wall("o-c", "c")});
    openSession();
    signInAs(QStringLiteral("12"));
    watchAllWalls();
    EXPECT_EQ(shown(), QStringList{"w1"});
    // With the gate closed the areas are not even subscribed to, which is more than leaving them
    // out of the list.
    EXPECT_EQ(walls->watchOutdoorAreasCalls, 0);

    setOutdoor(true);
    settle();
    ASSERT_EQ(shown(), (QStringList{"w1", "o-b", "o-a", "o-c"}));
    // An ordinary wall gets no tint. The three areas sort as A, b, c, and the tint is position /
    // (count - 1): A is 0/2 = 0.0, b is 1/2 = 0.5 and c is 2/2 = 1.0.
    EXPECT_EQ(lists.back()[0].tint, std::nullopt);
    EXPECT_EQ(lists.back()[1].tint, 0.5);
    EXPECT_EQ(lists.back()[2].tint, 0.0);
    EXPECT_EQ(lists.back()[3].tint, 1.0);

    // A new area shows at once; the gate closing takes every area away again.
    walls->setOutdoorAreas({wall("o-b", "b")});
    settle();
    EXPECT_EQ(shown(), (QStringList{"w1", "o-b"}));
    // A single area has no range to spread over, as count - 1 would be 0; its tint is 0.0.
    EXPECT_EQ(lists.back()[1].tint, 0.0);
    setOutdoor(false);
    settle();
    EXPECT_EQ(shown(), QStringList{"w1"});
}

// A already has the tint 0.9 and keeps it, yet still takes position 0 of three. So b stays at 1/2
// = 0.5; if A were not counted, b would be first and get 0.0.
TEST(OutdoorTints, storedTintsHoldAndStillCountInThePositions)
{
    WallEntity b;
    b.id = "o-b";
    b.name = "b";
    WallEntity a = b;
    a.id = "o-a";
    a.name = "A";
    a.tint = 0.9;
    WallEntity c = b;
    c.id = "o-c";
    c.name = "c";
    WallEntity gym;
    gym.id = "gym";
    gym.name = "Gym";
    // The gym goes in first to show that a wall without the "o-" id neither receives a tint nor
    // takes up a position.
    const auto tinted = withOutdoorTints({gym, b, a, c});
    EXPECT_EQ(tinted[0].tint, std::nullopt);
    EXPECT_EQ(tinted[1].tint, 0.5);
    EXPECT_EQ(tinted[2].tint, 0.9);
    EXPECT_EQ(tinted[3].tint, 1.0);
    // All tinted: unchanged.
    EXPECT_EQ(withOutdoorTints(tinted), tinted);
}

// Sharing is checked by comparing shared pointers: equal pointers mean the same record, while
// equal contents in a copy would fail.
TEST_F(AllWallsTest, theListsShareTheirRecordsAndAnEditedWallIsANewRecordWithItsNewValues)
{
    walls->setWalls({wall("w1", "Gym"), wall("w2", "Cave")});
    walls->setOutdoorAreas({wall("o-a", "A"), wall("o-b", "B")});
    openSession();
    signInAs(QStringLiteral("16"));
    setOutdoor(true);
    std::vector<std::shared_ptr<const WallList>> delivered;
    auto keep = container->listen(
        allWallsProvider,
        [&delivered](const auto&, const AsyncValue<WallList>& next) {
            if (next.hasValue() && !next.isLoading()) delivered.push_back(next.sharedValue());
        },
        {.fireImmediately = true});
    settle();
    ASSERT_FALSE(delivered.empty());
    // Holding the earlier list while later ones arrive allows the records to be compared by
    // identity and shows that a delivered list is not changed afterwards.
    const std::shared_ptr<const WallList> first = delivered.back();
    ASSERT_EQ(first->size(), 4u);

    // Another list of areas: the walls' records are the ones the merge kept, not copies.
    walls->setOutdoorAreas({wall("o-a", "A"), wall("o-b", "B"), wall("o-c", "C")});
    settle();
    const std::shared_ptr<const WallList> second = delivered.back();
    ASSERT_EQ(second->size(), 5u);
    EXPECT_EQ(second->records()[0], first->records()[0]);
    EXPECT_EQ(second->records()[1], first->records()[1]);
    // C is third of three areas, 2/2 = 1.0.
    EXPECT_EQ((*second)[4].tint, 1.0);

    // An edited wall arrives as a new record with its new values; the others stay shared, and the
    // list shown before keeps what it showed.
    WallEntity renamed = wall("w1", "Gym renamed");
    renamed.routeCount = 7;
    walls->setWalls({renamed, wall("w2", "Cave")});
    settle();
    const std::shared_ptr<const WallList> third = delivered.back();
    ASSERT_EQ(third->size(), 5u);
    EXPECT_EQ((*third)[0].name, QStringLiteral("Gym renamed"));
    EXPECT_EQ((*third)[0].routeCount, 7);
    EXPECT_NE(third->records()[0], second->records()[0]);
    // Indices 2 to 4 are the three areas, whose stream did not change when the walls were set
    // again.
    for (std::size_t i = 2; i < 5; ++i) EXPECT_EQ(third->records()[i], second->records()[i]) << i;
    EXPECT_EQ((*second)[0].name, QStringLiteral("Gym"));
}

// Of six records three stay: w2 is hidden and belongs to someone else, w3 is reported by its path,
// and o-b has a blocked creator.
TEST(VisibleWalls, theFilterSharesTheRecordsItKeepsAndTintsAreasInRecordsOfTheirOwn)
{
    const auto record = [](const char* id, const char* name, const char* creator, bool hidden = false) {
        WallEntity w;
        w.id = QString::fromLatin1(id);
        w.name = QString::fromLatin1(name);
        w.creatorId = QString::fromLatin1(creator);
        w.hidden = hidden;
        return std::make_shared<const WallEntity>(w);
    };
    WallEntity tinted;
    tinted.id = QStringLiteral("o-t");
    tinted.name = QStringLiteral("T");
    tinted.tint = 0.3;
    const std::vector<WallList::Record> records = {
        record("w1", "Open", "someone"), record("w2", "Hidden", "other", true), record("w3", "Reported", "someone"),
        record("o-a", "A", "someone"), std::make_shared<const WallEntity>(tinted), record("o-b", "B", "blocked"),
    };
    // The first set holds the ids of blocked creators, the second the document paths of reported
    // content, collection included.
    const ContentShield shield({QStringLiteral("blocked")}, {QStringLiteral("walls/w3")});
    const WallList visible = visibleWallsOf(records, false, QStringLiteral("me"), shield);
    ASSERT_EQ(visible.size(), 3u);
    EXPECT_EQ(visible.records()[0], records[0]);
    // The area without a tint is a new record with the tint of its place among all three areas.
    EXPECT_NE(visible.records()[1], records[3]);
    EXPECT_EQ(visible[1].id, QStringLiteral("o-a"));
    EXPECT_EQ(visible[1].tint, 0.0);
    EXPECT_EQ(records[3]->tint, std::nullopt);
    // An area that already has a tint needs no change, so its record is shared like that of a
    // plain wall.
    EXPECT_EQ(visible.records()[2], records[4]);
    // The same as the filter over copies.
    std::vector<WallEntity> copies;
    for (const WallList::Record& r : records) copies.push_back(*r);
    // Both overloads must give the same walls and tints; the one over records only adds the
    // sharing.
    EXPECT_EQ(visible.toVector(), visibleWallsOf(copies, false, QStringLiteral("me"), shield));
}

TEST_F(AllWallsTest, aHiddenWallShowsOnlyToItsCreatorAndInAdminMode)
{
    openSession();
    // The user id is needed before the walls are built, because one of them has to name this user
    // as its creator.
    const QString me = signInAs(QStringLiteral("13"));
    WallEntity mine = wall("mine", "Mine", me);
    mine.hidden = true;
    WallEntity theirs = wall("theirs", "Theirs", QStringLiteral("other"));
    theirs.hidden = true;
    walls->setWalls({mine, theirs, wall("open", "Open")});
    watchAllWalls();
    EXPECT_EQ(shown(), (QStringList{"mine", "open"}));

    // The switch is flipped while the listener is running, so the foreign hidden wall has to
    // appear in its place without a new subscription.
    setAdminMode(true);
    settle();
    EXPECT_EQ(shown(), (QStringList{"mine", "theirs", "open"}));
}

TEST_F(AllWallsTest, theShieldHidesAReportedWallAndTheWallsOfABlockedCreator)
{
    walls->setWalls({wall("w1", "One", "friend"), wall("w2", "Reported", "friend"), wall("w3", "Blocked", "blocked")});
    walls->setOutdoorAreas({wall("o-x", "Crag", "friend"), wall("o-y", "Crag 2", "friend")});
    openSession();
    signInAs(QStringLiteral("14"));
    setOutdoor(true);
    watchAllWalls();
    EXPECT_EQ(shown(), (QStringList{"w1", "w2", "w3", "o-x", "o-y"}));

    // w3 goes because of its creator, w2 and o-y because of their paths. Areas are matched under
    // "outdoorAreas/", not "walls/".
    setShield(ContentShield({QStringLiteral("blocked")}, {QStringLiteral("walls/w2"), QStringLiteral("outdoorAreas/o-y")}));
    settle();
    EXPECT_EQ(shown(), (QStringList{"w1", "o-x"}));
}

TEST_F(AllWallsTest, aFailingWallStreamIsTheProvidersError)
{
    openSession();
    signInAs(QStringLiteral("15"));
    walls->failWalls(std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::PermissionDenied,
                                                                           QStringLiteral("denied"))));
    // The empty listener keeps the provider in use until its state is read below.
    auto keep = container->listen(allWallsProvider, [](const auto&, const auto&) {});
    settle();
    EXPECT_TRUE(container->read(allWallsProvider).hasError());
}

TEST_F(AllWallsTest, myWallsAndTheCreationLimitFollowTheSignedInUser)
{
    openSession();
    auto mine = container->listen(myWallsProvider, [](const auto&, const auto&) {});
    settle();
    EXPECT_TRUE(container->read(myWallsProvider).isLoading());  // signed out: nothing is delivered
    // Without a user the answer is false straight away and the repository is not asked.
    EXPECT_FALSE(awaitTask(container->read(canCreateWallProvider.future())));
    EXPECT_EQ(walls->canCreateCalls, 0);

    const QString me = signInAs(QStringLiteral("16"));
    walls->setWalls({wall("a", "A", me), wall("b", "B"), wall("c", "C", me)});
    settle();
    ASSERT_TRUE(container->read(myWallsProvider).valueOrNull());
    // Only a and c carry this user's id as creator; b has the fixture's default creator.
    EXPECT_EQ(idsOf(*container->read(myWallsProvider).valueOrNull()).size(), 2);
    walls->setCanCreate(false);
    // Drops the earlier answer so that the next read asks again. False is also the signed-out
    // answer, so the call count of 1 is what shows that this one came from the repository.
    container->invalidate(canCreateWallProvider);
    EXPECT_FALSE(awaitTask(container->read(canCreateWallProvider.future())));
    EXPECT_EQ(walls->canCreateCalls, 1);

    ASSERT_TRUE(awaitTask(container->read(wallByIdProvider("b").future())).has_value());
    // An unknown id completes with no value; it does not fail or stay loading.
    EXPECT_FALSE(awaitTask(container->read(wallByIdProvider("missing").future())).has_value());
}

TEST_F(AllWallsTest, theChildCoverSkipsHiddenRoutesAndReadsOnlyTheNewest)
{
    openSession();
    signInAs(QStringLiteral("17"));
    // Creation times are minutes after the test clock, so a larger number means a newer route.
    const auto at = [this](int minutes) { return Value(firestore::Timestamp::fromDateTime(clock.now().addSecs(60 * minutes))); };
    seed("walls/cw/routes/r1", ValueMap{{"createdAt", at(1)}, {"imageUrls", firestore::ValueList{Value("https://x/old.jpg")}}});
    seed("walls/cw/routes/r2",
         ValueMap{{"createdAt", at(2)}, {"hidden", true}, {"imageUrls", firestore::ValueList{Value("https://x/hidden.jpg")}}});
    seed("walls/cw/routes/r3", ValueMap{{"createdAt", at(3)}, {"imageUrls", firestore::ValueList{Value("  ")}}});
    // From the newest down: r3 has only a blank address, r2 is hidden, so the picture of r1 is
    // taken.
    EXPECT_EQ(awaitTask(container->read(wallChildCoverProvider("cw").future())), QString("https://x/old.jpg"));

    // Twelve newer routes without pictures push the one with a picture out of what is read.
    for (int i = 0; i < 12; ++i) seed(QStringLiteral("walls/cw2/routes/n%1").arg(i), ValueMap{{"createdAt", at(10 + i)}});
    seed("walls/cw2/routes/old", ValueMap{{"createdAt", at(1)}, {"imageUrls", firestore::ValueList{Value("https://x/a.jpg")}}});
    EXPECT_EQ(awaitTask(container->read(wallChildCoverProvider("cw2").future())), std::nullopt);
    // Neither an area nor an empty id has routes here, and both complete without a cover instead
    // of failing.
    EXPECT_EQ(awaitTask(container->read(wallChildCoverProvider("o-area").future())), std::nullopt);
    EXPECT_EQ(awaitTask(container->read(wallChildCoverProvider("").future())), std::nullopt);
}

}  // namespace
}  // namespace vrex::testing
