// Reading campaigns and the switch tolerantly, eligibility by state, store, window, language and
// placement, wall and area targeting, colours, distances and the tracked link.
#include "core/sponsored/SponsoredCampaign.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// Checks how a stored map becomes a typed campaign or switch, and when that campaign may be shown.
// Many cases lay a few changed keys over one valid base map, pass it through
// SponsoredCampaign::fromMap and compare the fields that come out. The eligibility tests then ask
// such a campaign about a slot, language, instant, placement, store, wall and position. Distances,
// colours and link tracking are checked directly on their own functions. The tests share no state,
// since each builds its own campaigns.
ValueMap campaignDoc(ValueMap changes = {})
{
    // Published and enabled for the macos store from the start, so an eligibility case only has to
    // name the condition it varies.
    ValueMap doc{{"title", "Crimp Shoes"}, {"advertiser", "Rock Co"}, {"published", true},
                 {"stores", ValueMap{{"macos", true}}}};
    // A change replaces the whole value under its key, and nested maps are not merged. Passing
    // stores with only ios therefore also takes macos away.
    for (const auto& [key, value] : changes) doc.insert(key, value);
    return doc;
}

// A map that fromMap refuses is recorded as a failure, and the caller then gets a default
// campaign. The expectations that follow still run instead of reading an empty optional.
SponsoredCampaign readCampaign(ValueMap changes = {}, const QString& id = QStringLiteral("shoes"))
{
    const std::optional<SponsoredCampaign> campaign = SponsoredCampaign::fromMap(id, campaignDoc(std::move(changes)));
    EXPECT_TRUE(campaign.has_value());
    return campaign.value_or(SponsoredCampaign{});
}

TEST(SponsoredCampaign, documentIdsTitlesAndAdvertisersDecideWhetherACampaignIsRead)
{
    // The accepted id length runs from 2 to 22 characters, with cases on both sides of the upper
    // limit. A dash may stand inside an id but not at its start, while a digit may come first.
    const struct {
        const char* name;
        QString id;
        ValueMap changes;
        bool read;
    } cases[] = {
        {"one character", "a", {}, false},
        {"22 characters", QString(22, QLatin1Char('a')), {}, true},
        {"23 characters", QString(23, QLatin1Char('a')), {}, false},
        {"an upper-case letter", "Shoes", {}, false},
        {"a leading dash", "-shoes", {}, false},
        {"digits and dashes", "9a-b", {}, true},
        {"a title of blanks", "shoes", {{"title", "   "}}, false},
        {"no advertiser", "shoes", {{"advertiser", Value()}}, false},
        {"a numeric title is its text", "shoes", {{"title", 42}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only whether a campaign comes back is compared here. The refusals are empty optionals,
        // not exceptions, so a bad document can be skipped by whoever reads a list.
        EXPECT_EQ(SponsoredCampaign::fromMap(c.id, campaignDoc(c.changes)).has_value(), c.read);
    }
}

TEST(SponsoredCampaign, fieldsFallBackAndAreLimitedAsRead)
{
    // The base map names none of these fields, so the values below are the defaults. The body is
    // given as blanks only, which counts as no text at all.
    const SponsoredCampaign defaults = readCampaign({{"body", "  \t "}});
    EXPECT_EQ(defaults.body, QString());
    EXPECT_EQ(defaults.bodyLines, 2);
    EXPECT_EQ(defaults.weight, 1);
    EXPECT_EQ(defaults.perUserDay, 0);
    EXPECT_TRUE(defaults.utm);
    EXPECT_EQ(defaults.label, SponsoredLabel::sponsored);
    EXPECT_FALSE(defaults.routes.on);
    EXPECT_EQ(defaults.routes.style, SponsoredStyle::route);
    EXPECT_EQ(defaults.walls.style, SponsoredStyle::wall);
    EXPECT_EQ(defaults.home.style, SponsoredStyle::large);
    EXPECT_FALSE(defaults.image.url);

    // Each row tests three fields at once, every input followed by the value it must become.
    // Weight is held to 1 to 10, body lines to 1 to 3 and the daily cap to 0 to 1000. A number
    // outside its range moves to the nearest limit, so a weight of 15 becomes 10. A list or map in
    // place of a number gives the default instead.
    const struct {
        const char* name;
        Value weight;
        int expectedWeight;
        Value bodyLines;
        int expectedLines;
        Value perUserDay;
        int expectedCap;
    } numbers[] = {
        {"low", 0, 1, 0, 1, -5, 0},
        {"high", 15, 10, 7, 3, 5000, 1000},
        {"text and real", "3", 3, 2.9, 2, " 4 ", 4},
        {"wrong kinds", ValueList{}, 1, ValueMap{}, 2, ValueList{}, 0},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.name);
        const SponsoredCampaign campaign =
            readCampaign({{"weight", c.weight}, {"bodyLines", c.bodyLines}, {"perUserDay", c.perUserDay}});
        EXPECT_EQ(campaign.weight, c.expectedWeight);
        EXPECT_EQ(campaign.bodyLines, c.expectedLines);
        EXPECT_EQ(campaign.perUserDay, c.expectedCap);
    }

    // The three placements are separate maps with their own switches, and the switch is read
    // tolerantly: true, the text TRUE and the number 1 all turn a placement on.
    const SponsoredCampaign lists = readCampaign(
        {{"routes", ValueMap{{"on", true}, {"first", 600}, {"max", 80}, {"every", "0"}}},
         {"walls", ValueMap{{"on", "TRUE"}, {"style", "banner"}}},
         {"home", ValueMap{{"on", 1}, {"slots", ValueList{"bottom", "nowhere", "myWalls"}}, {"style", "Large"}}},
         {"label", "partner"}});
    // The values are on, first, every, max and style. First drops from 600 to 500 and max from 80
    // to 50, while the text 0 for every is a valid zero and does not fall back to 5.
    EXPECT_EQ(lists.routes, (ListPlacement{true, 500, 0, 50, SponsoredStyle::route}));
    // Only on and style were given for the walls, so 10, 5 and 3 are the defaults for first, every
    // and max.
    EXPECT_EQ(lists.walls, (ListPlacement{true, 10, 5, 3, SponsoredStyle::banner}));
    EXPECT_TRUE(lists.home.on);
    // An unknown slot name is dropped by itself, and the known ones around it keep their order.
    EXPECT_EQ(lists.home.slots, (QStringList{"bottom", "myWalls"}));
    EXPECT_EQ(lists.home.style, SponsoredStyle::large) << "styles match exactly";
    EXPECT_EQ(lists.label, SponsoredLabel::partner);
}

TEST(SponsoredCampaign, linksPicturesAndStoresKeepOnlyWhatIsSafeAndWellFormed)
{
    const struct {
        const char* url;
        // Blanks around an address are trimmed before the check, but the scheme must be https in
        // lower case. The same rule holds for the campaign's link and for its picture, so each row
        // is read through both.
        bool kept;
    } urls[] = {{"https://rock.example/shoes", true}, {"  https://rock.example  ", true},
                {"http://rock.example", false},        {"HTTPS://rock.example", false},
                {"javascript:alert(1)", false}};
    for (const auto& c : urls) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(readCampaign({{"url", c.url}}).url.has_value(), c.kept);
        EXPECT_EQ(readCampaign({{"image", ValueMap{{"url", c.url}}}}).image.url.has_value(), c.kept);
    }
    // Numbers outside their range are pulled in rather than refused: aspect 9 becomes 5 and x -3
    // becomes -1. Zoom ends at 1, its value when nothing smaller is allowed, and the colour gains
    // a full alpha byte. The missing url leaves the first field empty without losing the rest.
    const SponsoredImage image = readCampaign({{"image", ValueMap{{"aspect", 9}, {"zoom", "0,5"}, {"x", -3},
                                                                 {"y", "0.25"}, {"fit", "contain"}, {"bg", "#000000"}}}})
                                     .image;
    EXPECT_EQ(image, (SponsoredImage{std::nullopt, 5, 1, -1, 0.25, true, 0xFF000000u}));

    // A store entry counts only when it is a real boolean. Unlike the on switch of a placement,
    // the text true and the number 1 are dropped here, while an explicit false is kept.
    EXPECT_TRUE(readCampaign({{"stores", ValueMap{{"macos", "true"}}}}).stores.empty());
    EXPECT_EQ(readCampaign({{"stores", ValueMap{{"macos", true}, {"ios", false}, {"web", 1}}}}).stores,
              (std::map<QString, bool>{{"ios", false}, {"macos", true}}));
    // A text where the map belongs gives no stores at all, and the campaign itself is still read.
    EXPECT_TRUE(readCampaign({{"stores", "macos"}}).stores.empty());
}

TEST(SponsoredCampaign, areasNeedAllThreeNumbersWithinBounds)
{
    // Latitude, longitude and radius must all be there and in bounds, or that one area is skipped.
    // Of the seven entries only the first and the sixth survive. A radius of 5000 is cut to 2000
    // and one of 0.01 is raised to 0.1, but a radius of 0 drops the area. Coordinates may be text,
    // with a comma or a point as the decimal sign.
    const ValueList areas{ValueMap{{"lat", 48.1}, {"lng", 17.1}, {"km", 5000}, {"name", "Bratislava"}},
                          ValueMap{{"lat", 48.1}, {"lng", 17.1}, {"km", 0}},
                          ValueMap{{"lng", 17.1}, {"km", 3}},
                          ValueMap{{"lat", 91}, {"lng", 17.1}, {"km", 3}},
                          ValueMap{{"lat", 10}, {"lng", -181}, {"km", 3}},
                          ValueMap{{"lat", "49,2"}, {"lng", "16.6"}, {"km", 0.01}},
                          "not a map"};
    const SponsoredCampaign campaign = readCampaign({{"target", ValueMap{{"areas", areas}}}});
    // This has to be an assertion that stops the test, because the next lines index both areas.
    ASSERT_EQ(campaign.areas.size(), 2u);
    EXPECT_EQ(campaign.areas[0], (GeoArea{48.1, 17.1, 2000}));
    EXPECT_EQ(campaign.areas[1], (GeoArea{49.2, 16.6, 0.1}));
    EXPECT_TRUE(readCampaign({{"target", "everywhere"}}).areas.empty());
}

TEST(SponsoredCampaign, distancesAndCirclesIncludeTheRadius)
{
    // One hundredth of a degree of latitude is 2π · 6371 / 360 · 0.01, about 1.112 km.
    EXPECT_NEAR(distanceKm(48.0, 17.0, 48.01, 17.0), 1.112, 0.001);
    EXPECT_DOUBLE_EQ(distanceKm(10, 20, 10, 20), 0);
    // Opposite points on the equator are half a circumference apart. With a diameter of 12742 km
    // that is about 20015 km, the longest distance the function has to handle.
    EXPECT_NEAR(distanceKm(0, 0, 0, 180), 12742 * 3.14159265358979 / 2, 0.01);
    // The radius comes from distanceKm itself, so the point at 48.01 lies exactly on the circle,
    // with no rounding gap. At 48.0101 the distance is about 1.123 km, just outside.
    const GeoArea area{48.0, 17.0, distanceKm(48.0, 17.0, 48.01, 17.0)};
    EXPECT_TRUE(area.contains(48.01, 17.0)) << "exactly on the circle";
    EXPECT_FALSE(area.contains(48.0101, 17.0));
}

TEST(SponsoredCampaign, hexColoursAreSixDigitsWithOrWithoutTheHash)
{
    const struct {
        Value value;
        // Eight digits are refused, so a document cannot set its own alpha, and a colour that is
        // read is always opaque. A number is refused too, even when its hexadecimal form would
        // have six digits.
        std::optional<std::uint32_t> colour;
    } cases[] = {{"  #1769cc ", 0xFF1769CCu}, {"ABCDEF", 0xFFABCDEFu}, {"#fff", std::nullopt},
                 {"#801769cc", std::nullopt}, {0x1769cc, std::nullopt},  {"#12345g", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.value.type()));
        EXPECT_EQ(parseHexColor(c.value), c.colour);
    }
}

// The two levels are read with different strictness: enabled may be the text True, but the store's
// entry must be a real boolean. A missing document means off.
TEST(SponsoredConfig, theSwitchIsOnOnlyWhenEnabledAndTrueForTheStore)
{
    EXPECT_FALSE(SponsoredConfig::fromMap(std::nullopt).onFor(kAppPlatform));
    const struct {
        const char* name;
        ValueMap data;
        bool on;
    } cases[] = {
        {"on for macos", {{"enabled", true}, {"stores", ValueMap{{"macos", true}}}}, true},
        {"disabled", {{"enabled", false}, {"stores", ValueMap{{"macos", true}}}}, false},
        {"a text switch", {{"enabled", true}, {"stores", ValueMap{{"macos", "true"}}}}, false},
        {"another store", {{"enabled", true}, {"stores", ValueMap{{"ios", true}}}}, false},
        {"enabled as text", {{"enabled", "True"}, {"stores", ValueMap{{"macos", true}}}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SponsoredConfig::fromMap(c.data).onFor(QStringLiteral("macos")), c.on);
    }
}

TEST(SponsoredCampaign, eligibilityChecksStateStoreWindowLanguageAndPlacement)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    const QDateTime end(QDate(2026, 3, 31), QTime(8, 0), Qt::UTC);
    // Open for every placement, so each case can close exactly one condition. The start is stored
    // as ISO text and the end as milliseconds, which makes the window cases cover both forms of
    // time.
    const ValueMap everywhere{{"routes", ValueMap{{"on", true}}},
                              {"walls", ValueMap{{"on", true}}},
                              {"home", ValueMap{{"on", true}, {"slots", ValueList{"bottom"}}}},
                              {"startAt", start.toString(Qt::ISODate)},
                              {"endAt", end.toMSecsSinceEpoch()}};
    // Lays the case's changes over the open campaign, and readCampaign then lays the result over
    // the base map. A case that gives home with only on therefore loses the slot bottom and is
    // refused for it.
    auto with = [&](ValueMap changes) {
        ValueMap all = everywhere;
        for (const auto& [key, value] : changes) all.insert(key, value);
        return readCampaign(all);
    };
    const QDateTime inside = start.addDays(3);
    const std::optional<QString> none;
    // The window includes its start and excludes its end: one millisecond before the start is
    // refused, the start itself passes, and the end instant is refused again. Language codes are
    // compared in lower case only. For home, an absent slot skips the slot check, while a named
    // slot must be in the campaign's list.
    const struct {
        const char* name;
        SponsoredCampaign campaign;
        std::optional<QString> slot;
        QString language;
        QDateTime now;
        SponsoredPlacement placement;
        bool eligible;
    } cases[] = {
        {"published, inside", with({}), "bottom", "sk", inside, SponsoredPlacement::home, true},
        {"not published", with({{"published", false}}), "bottom", "sk", inside, SponsoredPlacement::home, false},
        {"cap reached", with({{"capReached", true}}), none, "sk", inside, SponsoredPlacement::walls, false},
        {"another store only", with({{"stores", ValueMap{{"ios", true}}}}), none, "sk", inside,
         SponsoredPlacement::walls, false},
        {"the start instant", with({}), none, "sk", start, SponsoredPlacement::walls, true},
        {"before the start", with({}), none, "sk", start.addMSecs(-1), SponsoredPlacement::walls, false},
        {"the end instant", with({}), none, "sk", end, SponsoredPlacement::walls, false},
        {"just before the end", with({}), none, "sk", end.addMSecs(-1), SponsoredPlacement::walls, true},
        {"SK never matches", with({{"target", ValueMap{{"languages", ValueList{"SK"}}}}}), none, "sk", inside,
         SponsoredPlacement::walls, false},
        {"Czech in sk, cs", with({{"target", ValueMap{{"languages", ValueList{"sk", "cs"}}}}}), none, "cs", inside,
         SponsoredPlacement::walls, true},
        {"English not in sk, cs", with({{"target", ValueMap{{"languages", ValueList{"sk", "cs"}}}}}), none, "en",
         inside, SponsoredPlacement::walls, false},
        {"another home slot", with({}), "projects", "sk", inside, SponsoredPlacement::home, false},
        {"home without a slot asked", with({}), none, "sk", inside, SponsoredPlacement::home, true},
        {"home on without slots", with({{"home", ValueMap{{"on", true}}}}), "bottom", "sk", inside,
         SponsoredPlacement::home, false},
        {"walls off", with({{"walls", ValueMap{{"on", false}}}}), none, "sk", inside, SponsoredPlacement::walls, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.campaign.eligible(c.slot, c.language, c.now, c.placement, kAppPlatform, std::nullopt, std::nullopt,
                                      std::nullopt),
                  c.eligible);
    }
}

TEST(SponsoredCampaign, routeListsFollowWallAndAreaTargeting)
{
    const ValueMap routesOn{{"on", true}};
    const SponsoredCampaign untargeted = readCampaign({{"routes", routesOn}});
    const SponsoredCampaign byWall =
        readCampaign({{"routes", routesOn}, {"target", ValueMap{{"wallIds", ValueList{"w1"}}}}});
    const SponsoredCampaign byArea = readCampaign(
        {{"routes", routesOn}, {"target", ValueMap{{"areas", ValueList{ValueMap{{"lat", 48}, {"lng", 17}, {"km", 10}}}}}}});
    const QDateTime now(QDate(2026, 5, 5), QTime(10, 0));
    // Fixes everything but the wall and its position, so a difference between two results can only
    // come from the targeting.
    auto eligible = [&](const SponsoredCampaign& campaign, std::optional<QString> wall, std::optional<double> lat,
                        std::optional<double> lng) {
        return campaign.eligible(std::nullopt, "en", now, SponsoredPlacement::routes, kAppPlatform, wall, lat, lng);
    };
    EXPECT_TRUE(eligible(untargeted, "w9", std::nullopt, std::nullopt));
    EXPECT_TRUE(eligible(untargeted, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_TRUE(eligible(byWall, "w1", std::nullopt, std::nullopt));
    // The wall id decides here, and a position does not make up for an id that is not listed.
    EXPECT_FALSE(eligible(byWall, "w2", 48, 17));
    EXPECT_FALSE(eligible(byArea, "w1", std::nullopt, std::nullopt)) << "areas need the wall's position";
    EXPECT_FALSE(eligible(byArea, "w1", 48, std::nullopt));
    // About 5.6 km north and 3.7 km east, so roughly 6.7 km away and inside the 10 km circle. The
    // next case is a whole degree north, about 111 km.
    EXPECT_TRUE(eligible(byArea, "w1", 48.05, 17.05));
    EXPECT_FALSE(eligible(byArea, "w1", 49, 17));
    EXPECT_TRUE(byWall.eligible(std::nullopt, "en", now, SponsoredPlacement::walls, kAppPlatform, std::nullopt,
                                std::nullopt, std::nullopt) == byWall.walls.on)
        << "the walls list applies no targeting";
}

TEST(SponsoredCampaign, theLinkCarriesTrackingUnlessTheAdvertiserSetItOrTurnedItOff)
{
    // A utm_source that is already there is kept, and only the three missing parameters are added.
    // They go after the existing query and before the fragment, because text after the # would not
    // be part of the query.
    EXPECT_EQ(SponsoredCampaign::withUtm("https://rock.example/p?utm_source=mag&a=1#top", "shoes", "walls"),
              "https://rock.example/p?utm_source=mag&a=1&utm_medium=sponsored&utm_campaign=shoes&utm_content=walls#top");
    EXPECT_EQ(SponsoredCampaign::withUtm("https://rock.example", "shoes", "home"),
              "https://rock.example?utm_source=vrex&utm_medium=sponsored&utm_campaign=shoes&utm_content=home");
    // A repeated parameter is reduced to its last value, so a=1 and a=2 leave only a=2.
    EXPECT_EQ(SponsoredCampaign::withUtm("https://rock.example/?a=1&a=2", "shoes", "home"),
              "https://rock.example/?a=2&utm_source=vrex&utm_medium=sponsored&utm_campaign=shoes&utm_content=home");
    EXPECT_EQ(SponsoredCampaign::withUtm("https://exa mple.com/%zz", "shoes", "home"), "https://exa mple.com/%zz")
        << "a url that does not parse stays as it is";

    EXPECT_EQ(readCampaign({{"url", "https://rock.example/x"}}).linkFor(SponsoredPlacement::routes),
              "https://rock.example/x?utm_source=vrex&utm_medium=sponsored&utm_campaign=shoes&utm_content=routes");
    EXPECT_EQ(readCampaign({{"url", "https://rock.example/x"}, {"utm", false}}).linkFor(SponsoredPlacement::routes),
              "https://rock.example/x");
    // The http address was already dropped while reading, so there is nothing to build a link from
    // and the result is empty.
    EXPECT_FALSE(readCampaign({{"url", "http://rock.example/x"}}).linkFor(SponsoredPlacement::home));
}

}  // namespace
}  // namespace vrex
