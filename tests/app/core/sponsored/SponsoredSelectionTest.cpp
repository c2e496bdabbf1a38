// The weighted rotation and its seeds, ad positions and mixing, the list plan, and eligible
// campaigns with daily caps counted in a real preferences file on the manual clock.
#include "core/sponsored/SponsoredFrequency.h"
#include "core/sponsored/SponsoredSelection.h"

#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesStore.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Printers.h"
#include "tests/support/TemporaryFolders.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// Covers the choice of which campaign is shown where: the weighted rotation, the seeds that shift
// it, the positions of ads in a list, and the daily view caps. The first tests call pure functions
// on campaigns built in memory. The later ones use a fixture with a manual clock and a real
// preferences file, because view counts and hidden ids are stored there. A view is counted under
// the day the clock shows, so those tests set the time, count, let events run and only then read.
SponsoredCampaign weighted(const QString& id, int weight)
{
    SponsoredCampaign campaign;
    campaign.id = id;
    campaign.title = id;
    campaign.advertiser = QStringLiteral("Rock Co");
    campaign.weight = weight;
    campaign.published = true;
    campaign.stores = {{kAppPlatform, true}};
    campaign.routes.on = true;
    campaign.walls.on = true;
    campaign.home.on = true;
    campaign.home.slots = {QStringLiteral("bottom")};
    return campaign;
}

// Calls the picker with rising indexes and one seed, as a list does for its ads. An empty campaign
// list would throw here, because value() is taken from an empty optional.
std::vector<QString> picks(const std::vector<SponsoredCampaign>& campaigns, int count, std::int64_t seed)
{
    std::vector<QString> ids;
    for (int index = 0; index < count; ++index) ids.push_back(pickCampaign(campaigns, index, seed).value().id);
    return ids;
}

TEST(SponsoredPick, theRotationSpreadsWeightsOverPassesInIdOrder)
{
    // Given out of id order: the rotation sorts them.
    const std::vector<SponsoredCampaign> pair{weighted("beta", 1), weighted("alpha", 2)};
    // Each pass takes every campaign whose weight is not yet used up, in id order. Alpha with 2
    // and beta with 1 give alpha, beta in the first pass and alpha in the second, a rotation of 3
    // entries.
    EXPECT_EQ(picks(pair, 3, 0), (std::vector<QString>{"alpha", "beta", "alpha"}));
    // The seed only moves the starting point: here the list begins at the second entry, and the
    // fourth pick wraps round to it again.
    EXPECT_EQ(picks(pair, 4, kWallsListSeed), (std::vector<QString>{"beta", "alpha", "alpha", "beta"}));
    EXPECT_EQ(picks(pair, 3, -7), picks(pair, 3, 7)) << "the seed's sign does not matter";
    EXPECT_EQ(picks({weighted("c", 3), weighted("a", 1), weighted("b", 2)}, 6, 0),
              (std::vector<QString>{"a", "b", "c", "b", "c", "c"}));
    EXPECT_FALSE(pickCampaign({}, 0, 0));
    // A seed beyond 32 bits must not be cut. 2 to the 40th leaves 1 when divided by 3, so index 2
    // lands on entry 0, alpha.
    EXPECT_EQ(pickCampaign(pair, 2, std::int64_t{1} << 40)->id, picks(pair, 3, 0)[(2 + (std::int64_t{1} << 40)) % 3]);
}

TEST(SponsoredPick, aHomeSlotMovesOneEntryADay)
{
    const std::vector<SponsoredCampaign> pair{weighted("alpha", 2), weighted("beta", 1)};
    const QString slot = QStringLiteral("cc");  // 31·99 + 99 = 3168, a multiple of 3
    ASSERT_EQ(seedOf(slot) % 3, 0);
    // With a slot hash divisible by 3, the entry is the day modulo 3 in alpha, beta, alpha. Day 4
    // gives entry 1, beta. The rotation starts over with the month: days 31 and 1 both leave 1, so
    // beta is shown twice in a row.
    const struct {
        int day;
        const char* expected;
    } days[] = {{2, "alpha"}, {3, "alpha"}, {4, "beta"}, {30, "alpha"}, {31, "beta"}, {1, "beta"}};
    for (const auto& c : days) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(pickCampaign(pair, 0, homeSlotSeed(slot, c.day))->id, c.expected);
    }
}

TEST(SponsoredPick, seedOfHashesCodeUnitsModulo2To31)
{
    // Each step multiplies the hash by 31 and adds the next code unit, so ab gives 31 · 97 + 98 =
    // 3105. The climber emoji counts as two units, since QString holds UTF-16.
    const struct {
        QString text;
        std::int64_t seed;
    } cases[] = {
        {QString(), 0},
        {"a", 97},
        {"ab", 31 * 97 + 98},
        {"wDetail01", 770657193},
        {"sk-zadiel-area-with-a-long-id", 165964020},
        {QStringLiteral("Ľadová 🧗"), 1667836287},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(seedOf(c.text), c.seed);
    }
    // Large units over a long text would overflow without the reduction, so this checks that the
    // result stays within 0 and 2 to the 31st minus 1.
    const QString longText(100000, QChar(0xFFFF));
    const std::int64_t seed = seedOf(longText);
    EXPECT_GE(seed, 0);
    EXPECT_LE(seed, (std::int64_t{1} << 31) - 1);
}

TEST(SponsoredMix, positionsFollowFirstEveryAndMax)
{
    // Positions count rows of the mixed list, ads included, so the step is every plus 1: 10, 16,
    // 22. An ad needs an item after it. With 30 items and no limit, row 28 still has 25 items
    // before it, but row 34 would have all 30 and is left out. A max of 0 means no limit, and an
    // every of 0 means a single ad.
    const struct {
        const char* name;
        int count;
        ListPlacement settings;
        std::vector<int> positions;
    } cases[] = {
        {"30 items", 30, {true, 10, 5, 3}, {10, 16, 22}},
        {"no limit", 30, {true, 10, 5, 0}, {10, 16, 22, 28}},
        {"first reaches the end", 10, {true, 10, 5, 3}, {}},
        {"one before the last item", 11, {true, 10, 5, 3}, {10}},
        {"an ad first", 3, {true, 0, 1, 0}, {0, 2, 4}},
        {"every 0", 100, {true, 2, 0, 0}, {2}},
        {"off", 30, {false, 10, 5, 3}, {}},
        {"no items", 0, {true, 0, 5, 3}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sponsoredPositions(c.count, c.settings), c.positions);
        const std::vector<Mixed> mixed = mixSponsored(c.count, c.settings);
        ASSERT_EQ(mixed.size(), static_cast<std::size_t>(c.count) + c.positions.size());
        int ads = 0;
        int items = 0;
        // Walks the mixed rows and numbers ads and items separately. Each row carries one index
        // and -1 for the other, so this proves that no item is lost, repeated or moved.
        for (std::size_t i = 0; i < mixed.size(); ++i) {
            const bool isAd = std::find(c.positions.begin(), c.positions.end(), static_cast<int>(i)) != c.positions.end();
            EXPECT_EQ(mixed[i], isAd ? (Mixed{-1, ads++}) : (Mixed{items++, -1})) << "at " << i;
        }
        if (!mixed.empty()) EXPECT_FALSE(mixed.back().isAd()) << "never after the last item";
    }
}

TEST(SponsoredListPlan, theCampaignAskingForTheEarliestAdDecidesTheSettings)
{
    SponsoredCampaign later = weighted("later", 1);
    later.routes = {true, 10, 2, 9, SponsoredStyle::route};
    later.walls = {true, 1, 4, 1, SponsoredStyle::wall};
    SponsoredCampaign earlier = weighted("earlier", 1);
    earlier.routes = {true, 4, 7, 2, SponsoredStyle::banner};
    earlier.walls = {true, 6, 5, 3, SponsoredStyle::wall};
    // Earlier asks for row 4 and later for row 10, so earlier's settings are taken whole, its
    // every and max included. They are not blended field by field.
    const SponsoredListPlan routes = SponsoredListPlan::from(SponsoredPlacement::routes, {later, earlier});
    EXPECT_EQ(routes.settings, earlier.routes);
    ASSERT_EQ(routes.campaigns.size(), 2u);
    EXPECT_EQ(routes.campaigns[0].id, "later") << "the given order stays";
    // The choice is made per placement: for walls the same two campaigns give the opposite winner,
    // 1 against 6.
    EXPECT_EQ(SponsoredListPlan::from(SponsoredPlacement::walls, {later, earlier}).settings, later.walls);
    SponsoredCampaign tie = weighted("a-tie", 1);
    // Both ask for row 4, and a-tie decides although it is given second.
    tie.routes = {true, 4, 1, 1, SponsoredStyle::compact};
    EXPECT_EQ(SponsoredListPlan::from(SponsoredPlacement::routes, {earlier, tie}).settings, tie.routes);
    EXPECT_TRUE(SponsoredListPlan::from(SponsoredPlacement::routes, {}).isEmpty());
    EXPECT_EQ(SponsoredListPlan::from(SponsoredPlacement::routes, {}), SponsoredListPlan{});
}

class SponsoredFrequencyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = preferences::PreferencesStore::open(dir.filePath("preferences.json"));
    }
    void settle()
    {
        // Counting and storing are followed by a few turns of the event loop before the tests look
        // at the stored values.
        for (int i = 0; i < 4; ++i) testing::drainEvents();
    }
    void at(int day, int hour, int minute) { clock.setNow(QDateTime(QDate(2026, 4, day), QTime(hour, minute))); }

    // Order matters in these members. The scoped clock refers to the manual one and must be
    // destroyed before it, and the store is released before its folder is removed.
    clock::ManualClock clock{QDateTime(QDate(2026, 4, 2), QTime(12, 0))};
    clock::ScopedClock scopedClock{clock};
    vrex::testing::TemporaryDir dir;
    std::shared_ptr<preferences::PreferencesStore> store;
};

TEST_F(SponsoredFrequencyTest, aDailyCapEndsEligibilityForTheDayOnly)
{
    SponsoredCampaign capped = weighted("capped", 1);
    capped.perUserDay = 2;
    const SponsoredContext context{{capped, weighted("free", 1)}, kAppPlatform, "sk"};
    const SponsoredFrequency frequency(store);
    auto ids = [&] {
        std::vector<QString> result;
        for (const SponsoredCampaign& c : eligibleCampaigns(context, frequency, SponsoredPlacement::walls)) {
            result.push_back(c.id);
        }
        return result;
    };
    // Minute 1 is not a multiple of ten, so counting a view here does not also clear old counters.
    at(2, 12, 1);
    frequency.countView("capped");
    settle();
    // One view of two is still below the cap. The cap is reached at the second view, not after a
    // third.
    EXPECT_EQ(ids(), (std::vector<QString>{"capped", "free"}));
    frequency.countView("capped");
    settle();
    EXPECT_EQ(frequency.viewsToday("capped", clock.now()), 2);
    EXPECT_EQ(ids(), (std::vector<QString>{"free"}));
    // The key is made of the day and the campaign id, which is why a new day needs no reset: it
    // simply reads a key that does not exist yet.
    EXPECT_EQ(store->getInt("sponsored_freq_20260402_capped"), 2);
    at(3, 0, 1);
    EXPECT_EQ(ids(), (std::vector<QString>{"capped", "free"})) << "a new day starts at 0";
    // The year is not padded to four digits, while month and day always take two.
    EXPECT_EQ(SponsoredFrequency::dayText(QDate(987, 1, 5)), "9870105");
}

TEST_F(SponsoredFrequencyTest, aHomeSlotShowsOneCampaignADayAndNothingWithoutOne)
{
    // "cc" hashes to a multiple of 3, so the day of the month alone walks the rotation.
    SponsoredCampaign alpha = weighted("alpha", 2);
    alpha.home.slots = {"cc"};
    SponsoredCampaign beta = weighted("beta", 1);
    beta.home.slots = {"cc"};
    // Lists only the slot bottom, so it stays out of the rotation for cc. If its weight of 5
    // counted, the days below would give other campaigns.
    SponsoredCampaign elsewhere = weighted("aaa", 5);
    const SponsoredContext context{{beta, elsewhere, alpha}, kAppPlatform, "sk"};
    const SponsoredFrequency frequency(store);
    // Hours 0 and 23 of the same day must agree, since only the date moves the rotation. Day 2
    // gives entry 2, day 3 entry 0 and day 4 entry 1.
    const struct {
        int day;
        int hour;
        const char* expected;
    } days[] = {{2, 0, "alpha"}, {2, 23, "alpha"}, {3, 9, "alpha"}, {4, 9, "beta"}};
    for (const auto& c : days) {
        SCOPED_TRACE(c.day);
        at(c.day, c.hour, 0);
        EXPECT_EQ(homeSlotCampaign(context, frequency, "cc")->id, c.expected);
    }
    EXPECT_FALSE(homeSlotCampaign(context, frequency, "projects")) << "no campaign lists the slot";
    EXPECT_FALSE(homeSlotCampaign(SponsoredContext{}, frequency, "cc"));
}

TEST_F(SponsoredFrequencyTest, otherDaysCountersGoInMinutesThatAreMultiplesOfTen)
{
    at(1, 9, 0);
    const SponsoredFrequency frequency(store);
    frequency.countView("old");
    settle();
    // The clock is past midnight and the old counter is out of date, but clearing happens only
    // while counting in a minute divisible by ten.
    at(2, 12, 11);
    frequency.countView("today");
    settle();
    EXPECT_TRUE(store->containsKey("sponsored_freq_20260401_old")) << "12:11 removes nothing";
    at(2, 12, 10);
    frequency.countView("today");
    settle();
    EXPECT_FALSE(store->containsKey("sponsored_freq_20260401_old"));
    // The cleanup spares the current day, so the view from 12:11 still counts together with the
    // one from 12:10.
    EXPECT_EQ(store->getInt("sponsored_freq_20260402_today"), 2);
    // Without a store nothing can be counted, and every campaign reads as not yet viewed.
    EXPECT_EQ(SponsoredFrequency(nullptr).viewsToday("today", clock.now()), 0);
}

TEST_F(SponsoredFrequencyTest, hiddenIdsKeepTheirOrderAndTheLast300Survive)
{
    QStringList ids;
    for (int i = 0; i < 301; ++i) ids = HiddenSponsoredIds::added(ids, QStringLiteral("c%1").arg(i));
    ids = HiddenSponsoredIds::added(ids, "c5");
    // Adding does not limit the list: 301 different ids stay in memory. The limit applies between
    // storing and loading, where the oldest go first.
    EXPECT_EQ(ids.size(), 301);
    EXPECT_EQ(ids.indexOf("c5"), 5) << "an id already hidden keeps its place";
    HiddenSponsoredIds::store(store, ids);
    settle();
    const QStringList reloaded = HiddenSponsoredIds::load(store.get());
    EXPECT_EQ(reloaded.size(), 300);
    EXPECT_FALSE(reloaded.contains("c0")) << "the first hidden is forgotten";
    EXPECT_EQ(reloaded.back(), "c300");
    EXPECT_TRUE(HiddenSponsoredIds::load(nullptr).isEmpty());
}

}  // namespace
}  // namespace vrex
