// The directory's and the pickers' reads of the users collection on the embedded backend: what
// each provider finds, what it reads (counted by a scripted client), and how it fails.
#include "tests/app/core/social/people/PeopleFixture.h"

#include "core/social/people/PeopleQueries.h"

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

class PeopleProvidersTest : public PeopleTest {
protected:
    void seedCommunity()
    {
        seedPerson({"jana1", "Jana Nováková", "jana@example.com", {"jana", "novakova"}});
        seedPerson({"jan2", "jan malý", "jm@example.com", {"jan", "maly"}});
        seedPerson({"zuz3", "Zuzana Horná-Dolná", "zuzka@example.com", {"zuzana", "horna", "dolna"}});
        // Keys as the backend keeps them: the beginnings of each word.
        seedPerson({"liska4", "Žltá Líška", "zlta.liska@example.com", {"zl", "zlt", "zlta", "li", "lis", "lisk", "liska"}});
        seedPerson({"keys5", "Peter Kráľ", "peter@example.com", {"jana"}});  // a key that does not match his name
    }
};

TEST_F(PeopleProvidersTest, allUsersAreTheFirst300ByNameAndNothingWhenSignedOut)
{
    for (int i = 0; i < 305; ++i) seedPerson({QStringLiteral("u%1").arg(i, 3, 10, QChar('0')), QStringLiteral("Climber %1").arg(i, 3, 10, QChar('0')), QString()});
    scriptReads();
    session();
    const auto all = settled(allUsersProvider);
    ASSERT_TRUE(all.hasValue());
    const std::vector<AppUser>& users = *all.valueOrNull();
    ASSERT_EQ(users.size(), 300u);
    EXPECT_EQ(users.front().displayName, QStringLiteral("Climber 000"));
    EXPECT_EQ(users.front().uid, QStringLiteral("u000"));  // the document's id
    EXPECT_EQ(users.back().displayName, QStringLiteral("Climber 299"));
    EXPECT_EQ(userReads(), 1);

    container->dispose();
    session(false);
    const auto signedOut = settled(allUsersProvider);
    ASSERT_TRUE(signedOut.hasValue());
    EXPECT_TRUE(signedOut.valueOrNull()->empty());
    EXPECT_EQ(userReads(), 1);
}

TEST_F(PeopleProvidersTest, aFailingDirectoryReadIsTheError)
{
    scriptReads()->script(QStringLiteral("users"), ScriptedEngine::Outcome::Fail);
    session();
    EXPECT_TRUE(settled(allUsersProvider).hasError());
}

TEST_F(PeopleProvidersTest, theNameSearchReadsTheQueryAndItsCapitalisedFormAndMergesByUid)
{
    seedCommunity();
    scriptReads();
    session();
    // "jan" finds "jan malý" as typed and "Jana Nováková" capitalised; the trailing space is trimmed.
    const auto found = settled(usersSearchProvider(QStringLiteral("jan ")));
    ASSERT_TRUE(found.hasValue());
    EXPECT_EQ(uidsOf(*found.valueOrNull()), (QStringList{"jan2", "jana1"}));
    EXPECT_EQ(userReads(), 2);

    // Already capitalised: one read. The prefix must begin the stored name.
    const auto capital = settled(usersSearchProvider(QStringLiteral("Zuz")));
    EXPECT_EQ(uidsOf(*capital.valueOrNull()), (QStringList{"zuz3"}));
    EXPECT_EQ(userReads(), 3);
    EXPECT_TRUE(settled(usersSearchProvider(QStringLiteral("Dolná"))).valueOrNull()->empty());

    // A whole address finds its owner through the backend's lookup, carrying the address typed.
    const auto byEmail = settled(usersSearchProvider(QStringLiteral("Zuzka@Example.com")));
    ASSERT_EQ(uidsOf(*byEmail.valueOrNull()), (QStringList{"zuz3"}));
    EXPECT_EQ(byEmail.valueOrNull()->front().email, QStringLiteral("zuzka@example.com"));
    EXPECT_TRUE(settled(usersSearchProvider(QStringLiteral("nobody@example.com"))).valueOrNull()->empty());
}

TEST_F(PeopleProvidersTest, theNameSearchReadsNothingBelowTwoCharactersOrSignedOut)
{
    seedCommunity();
    scriptReads();
    session();
    for (const char* query : {"", "j", " j ", "  "}) {
        const auto found = settled(usersSearchProvider(QString::fromUtf8(query)));
        ASSERT_TRUE(found.hasValue()) << query;
        EXPECT_TRUE(found.valueOrNull()->empty()) << query;
    }
    EXPECT_EQ(userReads(), 0);
    container->dispose();
    session(false);
    EXPECT_TRUE(settled(usersSearchProvider(QStringLiteral("jana"))).valueOrNull()->empty());
    EXPECT_EQ(userReads(), 0);
}

TEST_F(PeopleProvidersTest, aFailingNameSearchReadFailsTheSearch)
{
    seedCommunity();
    scriptReads()->script(QStringLiteral("users"), ScriptedEngine::Outcome::Fail);
    session();
    EXPECT_TRUE(settled(usersSearchProvider(QStringLiteral("jan"))).hasError());
}

TEST_F(PeopleProvidersTest, mergingByUidKeepsTheFirstPlaceAndTakesTheLaterRecord)
{
    std::vector<AppUser> merged;
    QHash<QString, std::size_t> index;
    AppUser a;
    a.uid = "a";
    a.email = "old";
    AppUser b;
    b.uid = "b";
    AppUser newerA = a;
    newerA.email = "new";
    mergeUsersByUid(merged, index, {a, b});
    mergeUsersByUid(merged, index, {newerA});
    ASSERT_EQ(uidsOf(merged), (QStringList{"a", "b"}));
    EXPECT_EQ(merged.front().email, QStringLiteral("new"));
}

TEST_F(PeopleProvidersTest, peopleSearchKeepsOnlyWhatTheMatchingAcceptsWhicheverReadFoundIt)
{
    seedCommunity();
    scriptReads();
    session();
    // The search-key read finds Peter too ("jana" is among his keys), but his name does not begin
    // with "jana" and neither does his e-mail.
    const auto found = settled(peopleSearchProvider(QStringLiteral("jana")));
    ASSERT_TRUE(found.hasValue());
    EXPECT_EQ(uidsOf(*found.valueOrNull()), (QStringList{"jana1"}));
    EXPECT_EQ(userReads(), 3);  // two name prefixes and the search key: no whole address, no e-mail read

    // Words in any order, accents ignored, found through the search key "liska".
    const auto liska = settled(peopleSearchProvider(QStringLiteral("lis zl")));
    EXPECT_EQ(uidsOf(*liska.valueOrNull()), (QStringList{"liska4"}));
    // By a whole e-mail address, through the backend's lookup; the record carries the address typed.
    const auto byEmail = settled(peopleSearchProvider(QStringLiteral(" Zlta.Liska@Example.com ")));
    ASSERT_EQ(uidsOf(*byEmail.valueOrNull()), (QStringList{"liska4"}));
    EXPECT_EQ(byEmail.valueOrNull()->front().email, QStringLiteral("zlta.liska@example.com"));
    EXPECT_EQ(engine->queryReads(QStringLiteral("emailLookup")), 1);
    // Part of an address finds nobody by it.
    EXPECT_TRUE(settled(peopleSearchProvider(QStringLiteral("zlta.liska@exa"))).valueOrNull()->empty());
    // Sorted by lower-cased name: "jan malý" before "jana nováková" (the record reads names capitalised).
    const auto both = settled(peopleSearchProvider(QStringLiteral("jan")));
    EXPECT_EQ(namesOf(*both.valueOrNull()), (QStringList{"Jan Malý", "Jana Nováková"}));
}

TEST_F(PeopleProvidersTest, peopleSearchReadsNothingBelowTwoCharactersAndSkipsFailingReads)
{
    seedCommunity();
    auto scripted = scriptReads();
    session();
    EXPECT_TRUE(settled(peopleSearchProvider(QStringLiteral("j"))).valueOrNull()->empty());
    EXPECT_EQ(userReads(), 0);

    scripted->script(QStringLiteral("users"), ScriptedEngine::Outcome::Fail);
    const auto failed = settled(peopleSearchProvider(QStringLiteral("jana")));
    ASSERT_TRUE(failed.hasValue());  // every read failed: an empty list, not an error
    EXPECT_TRUE(failed.valueOrNull()->empty());
}

TEST_F(PeopleProvidersTest, theCompleteListComesFromTheServerSortedByLowerCasedName)
{
    seedCommunity();
    scriptReads();
    session();
    const auto all = settled(allUsersForPickerProvider);
    ASSERT_TRUE(all.hasValue());
    EXPECT_EQ(namesOf(*all.valueOrNull()),
              (QStringList{"Jan Malý", "Jana Nováková", "Me Myself", "Peter Kráľ", "Zuzana Horná-Dolná", "Žltá Líška"}));
    // Kept for the session: reading it again reads nothing.
    container->read(allUsersForPickerProvider);
    EXPECT_EQ(userReads(), 1);
}

TEST_F(PeopleProvidersTest, theCompleteListFallsBackToTheCacheAfterEightSeconds)
{
    seedCommunity();
    auto scripted = scriptReads();
    scripted->script(QStringLiteral("users"), ScriptedEngine::Outcome::Hang);
    session();
    auto subscription = container->listen(allUsersForPickerProvider, [](const auto&, const auto&) {});
    drainEvents();
    clock.advance(7999ms);
    drainEvents();
    EXPECT_TRUE(container->read(allUsersForPickerProvider).isLoading());
    // The cache read hangs too in this script; let the server answer the cache read instead.
    scripted->script(QStringLiteral("users"), ScriptedEngine::Outcome::Pass);
    clock.advance(1ms);
    ASSERT_TRUE(runUntil([&] { return !container->read(allUsersForPickerProvider).isLoading(); }));
    const auto all = container->read(allUsersForPickerProvider);
    ASSERT_TRUE(all.hasValue());
    EXPECT_EQ(all.valueOrNull()->size(), 6u);
    EXPECT_EQ(userReads(), 2);
}

TEST_F(PeopleProvidersTest, aDatabaseErrorTurnsTheCompleteListToTheCacheWhoseFailureIsTheError)
{
    seedCommunity();
    scriptReads()->script(QStringLiteral("users"), ScriptedEngine::Outcome::Fail);
    session();
    const auto all = settled(allUsersForPickerProvider);
    EXPECT_EQ(userReads(), 2);  // the server read, then the cache read
    EXPECT_TRUE(all.hasError());
}

TEST_F(PeopleProvidersTest, offlineTheCompleteListAnswersFromTheCache)
{
    seedCommunity();
    session();
    setNetwork(false);
    const auto all = settled(allUsersForPickerProvider);
    ASSERT_TRUE(all.hasValue());
    EXPECT_EQ(all.valueOrNull()->size(), 6u);
    setNetwork(true);
}

}  // namespace
}  // namespace vrex::testing
