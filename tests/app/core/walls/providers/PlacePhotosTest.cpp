/*
 * Checks how the photos of a wall's place are found: a linked place is fetched directly, otherwise
 * a search finds the place and its result is remembered by wall for the whole process. A counting
 * service stands in for the network, so the number of searches shows whether the memory or a
 * shared running search was used. Because that memory outlives a container and a test, tests that
 * search clear their wall first and use wall ids of their own. The last tests cover the query for
 * a card's cover and its use as a map key.
 */
#include "platform/async/Completer.h"
#include "tests/app/core/walls/providers/WallProvidersFixture.h"

namespace vrex::testing {
namespace {

// A places service that answers from the test: counts searches, can hold them until released,
// and gives one photo per fetch.
class CountingPlaces final : public GooglePlacesService {
public:
    // The base class wants a function that supplies an optional string; this one supplies nothing,
    // and both network methods are overridden.
    CountingPlaces() : GooglePlacesService([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }) {}

    QCoro::Task<std::vector<GooglePlaceCandidate>> searchPlaces(QString name, std::optional<QString>, std::optional<double>,
                                                                std::optional<double>, QString) override
    {
        // Counted before the wait, so a test can see a held search as started.
        ++searches;
        searchedNames << name;
        // The failure flag and the candidates are read after the wait, so what a held search gives
        // is decided when it is released.
        if (hold) co_await release.future();
        if (failSearch) throw GooglePlacesException(502, QStringLiteral("refused"));
        // A copy is returned so that the configured candidates remain for the next search.
        std::vector<GooglePlaceCandidate> found = candidates;
        co_return found;
    }
    QCoro::Task<std::vector<GooglePlacePhoto>> fetchPlacePhotos(QString placeId, int maxPhotos) override
    {
        // Records the arguments as they arrive, which shows the trimming and clamping done before
        // the call.
        fetches.emplace_back(placeId, maxPhotos);
        std::vector<GooglePlacePhoto> photos{GooglePlacePhoto{QStringLiteral("https://photos/") + placeId, "A"}};
        co_return photos;
    }

    int searches = 0;
    QStringList searchedNames;
    bool hold = false;
    bool failSearch = false;
    Completer<void> release;
    std::vector<GooglePlaceCandidate> candidates{GooglePlaceCandidate{QStringLiteral("ChIJfound000001"), "Gym", {}}};
    std::vector<std::pair<QString, int>> fetches;
};

class PlacePhotosTest : public WallProvidersTest {
protected:
    void SetUp() override
    {
        WallProvidersTest::SetUp();
        places = std::make_shared<CountingPlaces>();
    }
    // Separate containers share one service, so the counts run across sessions. The caller
    // disposes the container, as the fixture's teardown knows only its own.
    std::shared_ptr<providers::ProviderContainer> session()
    {
        std::vector<providers::Override> overrides = accountSessionOverrides();
        overrides.push_back(googlePlacesServiceProvider.overrideWithValue(std::shared_ptr<GooglePlacesService>(places)));
        overrides.push_back(outdoorAllowedProvider.overrideWithValue(false));
        return providers::ProviderContainer::create(std::move(overrides));
    }
    static WallPlaceQuery queryFor(const QString& wallId, std::optional<QString> placeId = std::nullopt,
                                   bool outdoor = false)
    {
        WallPlaceQuery q;
        q.wallId = wallId;
        q.wallName = QStringLiteral("Gym ") + wallId;
        q.placeId = placeId;
        q.isOutdoor = outdoor;
        return q;
    }
    // Waits for the final answer. A provider that ended in an error would throw here, so an empty
    // list means a normal, empty result.
    std::vector<GooglePlacePhoto> photos(providers::ProviderContainer& c, const WallPlaceQuery& q)
    {
        return awaitTask(c.read(wallResolvedPlacePhotosProvider(q).future()));
    }

    std::shared_ptr<CountingPlaces> places;
};

TEST_F(PlacePhotosTest, cardsAndSessionsAskingForOneWallAtOnceShareOneSearch)
{
    const QString wallId = QStringLiteral("sharedWall");
    // Removes what an earlier run in the same process may have remembered; otherwise no search
    // would take place.
    clearWallPlaceCache(wallId);
    places->hold = true;
    auto first = session();
    auto second = session();
    const WallPlaceQuery card = queryFor(wallId);
    WallPlaceQuery header = card;
    // Another photo count makes another key, so the header gets a provider of its own but still
    // has to share the search for the place.
    header.maxPhotos = 5;
    std::vector<std::vector<GooglePlacePhoto>> got;
    const auto collect = [&got](const auto&, const providers::AsyncValue<std::vector<GooglePlacePhoto>>& next) {
        if (next.hasValue() && !next.isLoading()) got.push_back(*next.valueOrNull());
    };
    auto a = first->listen(wallResolvedPlacePhotosProvider(card), collect);
    auto b = first->listen(wallResolvedPlacePhotosProvider(card), collect);
    auto c = first->listen(wallResolvedPlacePhotosProvider(header), collect);
    auto d = second->listen(wallResolvedPlacePhotosProvider(card), collect);
    settle();
    EXPECT_EQ(places->searches, 1);
    places->release.complete();
    settle();
    EXPECT_EQ(places->searches, 1);
    EXPECT_EQ(got.size(), 4u);  // every listener hears its answer
    // Four listeners but three fetches: a and b share one provider, the header has its own key,
    // and the second session has its own container.
    ASSERT_EQ(places->fetches.size(), 3u);
    for (const auto& [placeId, count] : places->fetches) EXPECT_EQ(placeId, "ChIJfound000001");

    // The place found is remembered for the process: a new session fetches without searching.
    auto third = session();
    EXPECT_EQ(photos(*third, card).size(), 1u);
    EXPECT_EQ(places->searches, 1);
    first->dispose();
    second->dispose();
    third->dispose();
}

TEST_F(PlacePhotosTest, noneNeverSearchesAndOutdoorAreasAreNeverLookedUp)
{
    auto c = session();
    // The word is recognised despite the spaces around it, and it switches off the fetch as well
    // as the search.
    EXPECT_TRUE(photos(*c, queryFor("offWall", QStringLiteral(" none "))).empty());
    EXPECT_TRUE(photos(*c, queryFor("o-area", std::nullopt, true)).empty());
    EXPECT_EQ(places->searches, 0);
    EXPECT_TRUE(places->fetches.empty());

    // A linked place is fetched as given, the count clamped to 1..5.
    WallPlaceQuery linked = queryFor("linkedWall", QStringLiteral(" ChIJlinked0001 "));
    linked.maxPhotos = 9;
    EXPECT_EQ(photos(*c, linked).size(), 1u);
    ASSERT_EQ(places->fetches.size(), 1u);
    EXPECT_EQ(places->fetches[0], (std::pair<QString, int>{"ChIJlinked0001", 5}));
    EXPECT_EQ(places->searches, 0);
    c->dispose();
}

TEST_F(PlacePhotosTest, aMissIsRememberedUntilTheCacheOfTheWallIsCleared)
{
    const QString wallId = QStringLiteral("missWall");
    clearWallPlaceCache(wallId);
    places->candidates.clear();
    auto c = session();
    EXPECT_TRUE(photos(*c, queryFor(wallId)).empty());
    EXPECT_EQ(places->searches, 1);
    // Builds the provider anew, so an unchanged count proves that the miss came from the memory by
    // wall and not from the provider's own state.
    c->invalidate(wallResolvedPlacePhotosProvider);
    EXPECT_TRUE(photos(*c, queryFor(wallId)).empty());
    EXPECT_EQ(places->searches, 1);

    clearWallPlaceCache(wallId);
    places->candidates = {GooglePlaceCandidate{QStringLiteral("ChIJlater00001"), "Gym", {}}};
    c->invalidate(wallResolvedPlacePhotosProvider);
    EXPECT_EQ(photos(*c, queryFor(wallId)).size(), 1u);
    // One search before the clearing and one after it; the two builds in between and before shared
    // the first result.
    EXPECT_EQ(places->searches, 2);
    c->dispose();
}

TEST_F(PlacePhotosTest, aFailedSearchLeavesNothingBehindSoTheNextBuildSearchesAgain)
{
    const QString wallId = QStringLiteral("failWall");
    clearWallPlaceCache(wallId);
    places->failSearch = true;
    auto c = session();
    // The failed search reaches the caller as an empty list, not as an error, just like a miss;
    // only the next build tells them apart.
    EXPECT_TRUE(photos(*c, queryFor(wallId)).empty());
    places->failSearch = false;
    c->invalidate(wallResolvedPlacePhotosProvider);
    EXPECT_EQ(photos(*c, queryFor(wallId)).size(), 1u);
    EXPECT_EQ(places->searches, 2);
    c->dispose();
}

TEST(WallCoverPlaceQuery, hiddenOffAndUnlinkedAreasHaveNoQuery)
{
    WallEntity gym;
    gym.id = "gym";
    gym.name = "Gym";
    gym.location = "Bratislava";
    gym.lat = 48.1;
    const auto q = wallCoverPlaceQuery(gym);
    ASSERT_TRUE(q);
    // A cover needs one picture, so no more than one is asked for.
    EXPECT_EQ(q->maxPhotos, 1);
    EXPECT_FALSE(q->isOutdoor);
    EXPECT_EQ(q->wallName, "Gym");
    EXPECT_EQ(q->lat, 48.1);
    WallEntity hidden = gym;
    hidden.hidden = true;
    EXPECT_FALSE(wallCoverPlaceQuery(hidden));
    WallEntity off = gym;
    off.placeId = "none";
    EXPECT_FALSE(wallCoverPlaceQuery(off));
    // The area is known by its "o-" id alone; it has no linked place, so there is nothing to
    // fetch.
    WallEntity area = gym;
    area.id = "o-crag";
    EXPECT_FALSE(wallCoverPlaceQuery(area));
}

// Comparing NaN with < is false both ways, so a plain comparison would treat b and c as the same
// key and the map would hold two entries instead of three.
TEST(WallPlaceQueryKey, ordersTotallyEvenWithNaN)
{
    WallPlaceQuery a;
    a.wallId = "w";
    WallPlaceQuery b = a;
    b.lat = std::numeric_limits<double>::quiet_NaN();
    WallPlaceQuery c = a;
    c.lat = 1.0;
    EXPECT_TRUE(a < b || b < a);
    EXPECT_TRUE(b < c || c < b);
    // A key must not come before itself, or the map could not find it again.
    EXPECT_FALSE(b < b);
    std::map<WallPlaceQuery, int> keyed{{a, 1}, {b, 2}, {c, 3}};
    EXPECT_EQ(keyed.size(), 3u);
    EXPECT_EQ(keyed.at(b), 2);
}

}  // namespace
}  // namespace vrex::testing
