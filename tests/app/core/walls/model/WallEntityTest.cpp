/*
 * Checks how a wall record is read from a loosely typed map, written back, and turned into covers,
 * credits and header pictures. A table of reading rules runs first, one row per field rule, each
 * with its own check on the finished entity. The writing tests then compare key order and values,
 * and the outdoor one feeds its map back through the reader. Tests on the wall fixture share a
 * manual clock, because a record without a usable creation date takes the time of reading. Later
 * tests cover fallback orders, duplicates and limits.
 */
#include "core/walls/WallEntity.h"
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace vrex {
namespace {

using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// A fixed time of reading, so that the fallback for createdAt can be compared exactly.
const QDateTime wallReadNow(QDate(2026, 3, 4), QTime(10, 30), Qt::UTC);

class WallEntityTest : public ::testing::Test {
protected:
    // Must stay above the scoped clock, which is built from it. Members are destroyed in reverse
    // order, so the scope ends while this clock still exists.
    clock::ManualClock clock{wallReadNow};
    clock::ScopedClock scoped{clock};
};

// ---- Reading: one row per rule, checked on the field it concerns.

struct WallReadCase {
    const char* name;
    QString id;
    ValueMap data;
    // Receives the whole entity but looks at the fields its row is about, so a change to another
    // default does not break unrelated rows.
    std::function<void(const WallEntity&)> check;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base and make the class ambiguous.
class WallReadTest : public WallEntityTest, public ::testing::WithParamInterface<WallReadCase> {};

TEST_P(WallReadTest, ReadsTheField)
{
    GetParam().check(WallEntity::fromMap(GetParam().id, GetParam().data));
}

// The id alone decides whether a wall is outdoor: no map below carries a flag for it, yet the same
// kind of wikiPhotos list is read for the second id and ignored for the first.
const QString indoorId = QStringLiteral("Xb3kd9QpLm2");
const QString outdoorId = QStringLiteral("sk-sulov");

// Wrong types are tolerated, but differently per field. Photo lists turn the number 7 into "7" and
// drop null and empty entries; country and description treat a number as missing. A routeCount of
// "12" is parsed, while a lat of "48.1" is not. A null photos or location lets the older key step
// in, and region keeps its outer spaces where country loses them.
INSTANTIATE_TEST_SUITE_P(
    Rules, WallReadTest,
    ::testing::Values(
        WallReadCase{"photosWinOverPhotoUrls", indoorId,
                     ValueMap{{"photos", Value::list({"a", "b"})}, {"photoUrls", Value::list({"c"})}},
                     [](const WallEntity& w) { EXPECT_EQ(w.photoUrls, QStringList({"a", "b"})); }},
        WallReadCase{"photoUrlsWhenPhotosNull", indoorId,
                     ValueMap{{"photos", nullptr}, {"photoUrls", Value::list({"c", nullptr, "", 7})}},
                     [](const WallEntity& w) { EXPECT_EQ(w.photoUrls, QStringList({"c", "7"})); }},
        WallReadCase{"imageUrlAloneGivesOnePhoto", indoorId, ValueMap{{"imageUrl", " https://x/i.jpg "}},
                     [](const WallEntity& w) {
                         // A lone imageUrl fills both the list and its own field, trimmed in each,
                         // so code that reads just the photo list still finds the picture.
                         EXPECT_EQ(w.photoUrls, QStringList({"https://x/i.jpg"}));
                         EXPECT_EQ(w.imageUrl, QStringLiteral("https://x/i.jpg"));
                     }},
        WallReadCase{"noPicturesAtAll", indoorId, ValueMap{{"photos", "not a list"}},
                     [](const WallEntity& w) { EXPECT_TRUE(w.photoUrls.isEmpty()); }},
        WallReadCase{"blankCountryIsSlovensko", indoorId, ValueMap{{"country", "  "}},
                     [](const WallEntity& w) { EXPECT_EQ(w.country, QStringLiteral("Slovensko")); }},
        WallReadCase{"countryTrimmed", indoorId, ValueMap{{"country", " Česko "}},
                     [](const WallEntity& w) { EXPECT_EQ(w.country, QStringLiteral("Česko")); }},
        WallReadCase{"countryNotATextIsSlovensko", indoorId, ValueMap{{"country", 42}},
                     [](const WallEntity& w) { EXPECT_EQ(w.country, QStringLiteral("Slovensko")); }},
        WallReadCase{"latAtTheLimitStays", indoorId, ValueMap{{"lat", 90}, {"lng", -180.0}},
                     [](const WallEntity& w) {
                         // The limits are inclusive, and the integer 90 is accepted as well as the
                         // floating-point -180.0.
                         EXPECT_EQ(w.lat, 90.0);
                         EXPECT_EQ(w.lng, -180.0);
                     }},
        WallReadCase{"latPastTheLimitIsAbsent", indoorId, ValueMap{{"lat", 90.0001}, {"lng", 180.5}},
                     [](const WallEntity& w) {
                         // A coordinate just past its limit is dropped, not clamped: 90.0001 does
                         // not become 90.
                         EXPECT_FALSE(w.lat);
                         EXPECT_FALSE(w.lng);
                     }},
        WallReadCase{"numericTextLatIsAbsent", indoorId, ValueMap{{"lat", "48.1"}},
                     [](const WallEntity& w) { EXPECT_FALSE(w.lat); }},
        WallReadCase{"nanLatIsAbsent", indoorId, ValueMap{{"lat", std::numeric_limits<double>::quiet_NaN()}},
                     [](const WallEntity& w) { EXPECT_FALSE(w.lat); }},
        WallReadCase{"numberDescriptionFallsBackToRockBio", outdoorId,
                     ValueMap{{"description", 5}, {"rockBio", "  Vápencové skaly  "}},
                     [](const WallEntity& w) { EXPECT_EQ(w.description, QStringLiteral("Vápencové skaly")); }},
        WallReadCase{"blankDescriptionAndNoBio", indoorId, ValueMap{{"description", "   "}},
                     [](const WallEntity& w) { EXPECT_FALSE(w.description); }},
        WallReadCase{"googlePlaceIdWhenPlaceIdMissing", indoorId, ValueMap{{"googlePlaceId", " ChIJ1 "}},
                     [](const WallEntity& w) { EXPECT_EQ(w.placeId, QStringLiteral("ChIJ1")); }},
        WallReadCase{"regionWhenLocationNull", indoorId, ValueMap{{"location", nullptr}, {"region", " Žilina "}},
                     [](const WallEntity& w) { EXPECT_EQ(w.location, QStringLiteral(" Žilina ")); }},
        WallReadCase{"problemCountWhenRouteCountMissing", outdoorId, ValueMap{{"problemCount", "12"}},
                     [](const WallEntity& w) { EXPECT_EQ(w.routeCount, 12); }},
        WallReadCase{"malformedRouteCountIsZero", indoorId, ValueMap{{"routeCount", "many"}},
                     [](const WallEntity& w) { EXPECT_EQ(w.routeCount, 0); }},
        WallReadCase{"hiddenOnlyForTrue", indoorId, ValueMap{{"hidden", "true"}},
                     [](const WallEntity& w) { EXPECT_FALSE(w.hidden); }},
        WallReadCase{"hiddenTrue", indoorId, ValueMap{{"hidden", true}},
                     [](const WallEntity& w) { EXPECT_TRUE(w.hidden); }},
        WallReadCase{"visibleSinceOnlyFromATimestamp", indoorId, ValueMap{{"visibleSince", "2025-01-01T00:00:00Z"}},
                     [](const WallEntity& w) { EXPECT_FALSE(w.visibleSince); }},
        WallReadCase{"visibleSinceTimestamp", indoorId,
                     ValueMap{{"visibleSince", Timestamp::fromMillisecondsSinceEpoch(1'700'000'000'123)}},
                     [](const WallEntity& w) {
                         // Stops the test here when the value is absent, since the next line
                         // dereferences it. The .123 shows that milliseconds survive the reading.
                         ASSERT_TRUE(w.visibleSince);
                         EXPECT_EQ(w.visibleSince->toMSecsSinceEpoch(), 1'700'000'000'123);
                     }},
        WallReadCase{"createdAtIsoText", indoorId, ValueMap{{"createdAt", "2024-05-06T07:08:09Z"}},
                     [](const WallEntity& w) {
                         // ISO text is accepted here besides a timestamp, unlike for visibleSince.
                         // A plain number is not: 1'700'000'000'000 falls back to the time of
                         // reading, although a sector's createdAt takes such a number as
                         // milliseconds.
                         EXPECT_EQ(w.createdAt, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
                     }},
        WallReadCase{"createdAtNoDateIsTimeOfReading", indoorId, ValueMap{{"createdAt", "yesterday"}},
                     [](const WallEntity& w) { EXPECT_EQ(w.createdAt, wallReadNow); }},
        WallReadCase{"createdAtNumberIsTimeOfReading", indoorId, ValueMap{{"createdAt", 1'700'000'000'000}},
                     [](const WallEntity& w) { EXPECT_EQ(w.createdAt, wallReadNow); }},
        WallReadCase{"createdAtMissingIsTimeOfReading", indoorId, ValueMap{},
                     [](const WallEntity& w) { EXPECT_EQ(w.createdAt, wallReadNow); }},
        WallReadCase{"creatorNameCapitalised", indoorId, ValueMap{{"creatorName", "jana nováková"}, {"name", nullptr}},
                     [](const WallEntity& w) {
                         // The first letter of both words is raised, whereas a rock name has just
                         // its first word raised. A null name reads as an empty string, not as an
                         // absent value.
                         EXPECT_EQ(w.creatorName, QStringLiteral("Jana Nováková"));
                         EXPECT_EQ(w.name, QString());
                     }},
        WallReadCase{"openingHoursTextForms", indoorId,
                     ValueMap{{"openingHours", ValueMap{{"monday", "9-21"}, {"sunday", nullptr}, {"friday", 10}}}},
                     [](const WallEntity& w) {
                         // A null day stays in the map as an empty string, and the number 10
                         // becomes text. The extra parentheses keep the macro from splitting its
                         // arguments at the commas inside the braces.
                         EXPECT_EQ(w.openingHours, (QMap<QString, QString>{
                                                       {"monday", "9-21"}, {"sunday", ""}, {"friday", "10"}}));
                     }},
        WallReadCase{"coverMapsDropBlankValues", outdoorId,
                     ValueMap{{"sectorCovers", ValueMap{{"a", " https://c/a "}, {"b", "  "}, {"c", nullptr}}},
                              {"sectorCommunity", "nope"}},
                     [](const WallEntity& w) {
                         // Covers drop blank and null values together with their keys, in contrast
                         // to the opening hours, and trim what remains. Text where a map belongs
                         // gives an empty map.
                         EXPECT_EQ(w.sectorCovers, (QMap<QString, QString>{{"a", "https://c/a"}}));
                         EXPECT_TRUE(w.sectorCommunity.isEmpty());
                     }},
        WallReadCase{"rockCapitalised", outdoorId, ValueMap{{"rock", "  vápenec "}},
                     [](const WallEntity& w) { EXPECT_EQ(w.rock, QStringLiteral("Vápenec")); }},
        WallReadCase{"tintFromCommaText", outdoorId, ValueMap{{"tint", " 0,25 "}},
                     [](const WallEntity& w) { EXPECT_EQ(w.tint, 0.25); }},
        WallReadCase{"tintNaNTextIsAbsent", outdoorId, ValueMap{{"tint", "NaN"}},
                     [](const WallEntity& w) { EXPECT_FALSE(w.tint); }},
        WallReadCase{"indoorWallHasNoWikiPhotos", indoorId,
                     ValueMap{{"wikiPhotos", ValueList{Value(ValueMap{{"url", "https://w/1.jpg"}})}}},
                     [](const WallEntity& w) { EXPECT_TRUE(w.wikiPhotos.empty()); }},
        WallReadCase{"outdoorWikiPhotosSkipPlainHttp", outdoorId,
                     ValueMap{{"wikiPhotos", ValueList{Value(ValueMap{{"url", "http://w/1.jpg"}}),
                                                       Value(ValueMap{{"url", " https://w/2.jpg "},
                                                                      {"author", nullptr},
                                                                      {"license", "CC BY"},
                                                                      {"page", "  "}}),
                                                       Value(ValueMap{{"url", "HTTPS://w/3.jpg"}}), Value("x")}}},
                     [](const WallEntity& w) {
                         // One of four entries survives. The test for https is case-sensitive, so
                         // the upper-case scheme is dropped along with plain http, and so is the
                         // entry that is not a map.
                         ASSERT_EQ(w.wikiPhotos.size(), 1u);
                         // The missing parts differ in form: a null author becomes an empty
                         // string, while a blank page becomes an absent value.
                         EXPECT_EQ(w.wikiPhotos[0], (WikiPhoto{"https://w/2.jpg", "", "CC BY", std::nullopt}));
                     }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// ---- Sectors

TEST_F(WallEntityTest, SectorsSkipEmptyIdsAndReadMillisecondTimes)
{
    // Sector times are milliseconds given as text or as a number, unlike the wall's own createdAt.
    const Value sectors = ValueList{
        Value(ValueMap{{"id", ""}, {"name", "No id"}}),
        Value(ValueMap{{"id", "horna"}, {"name", "Horná"}, {"createdAt", " 1700000000000 "}, {"creatorId", " u1 "}}),
        Value(ValueMap{{"id", 7}, {"name", nullptr}, {"createdAt", 0}, {"imageUrl", "  "}}),
        Value(ValueMap{{"id", "d"}, {"createdAt", 1.7e12 + 0.9}}),
        Value("not a map"),
    };
    const std::vector<WallSector> read = WallSector::listFrom(sectors);
    // The entry with an empty id and the one that is not a map are gone, and the others keep their
    // order. The assertion guards the indexing below.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].id, QStringLiteral("horna"));
    ASSERT_TRUE(read[0].createdAt);
    EXPECT_EQ(read[0].createdAt->toMSecsSinceEpoch(), 1'700'000'000'000);
    EXPECT_EQ(read[0].creatorId, QStringLiteral("u1"));
    // A numeric id is turned into text, so a sector stored with 7 can be found as "7".
    EXPECT_EQ(read[1].id, QStringLiteral("7"));
    EXPECT_EQ(read[1].name, QString());
    // Zero milliseconds counts as no creation time and is not read as the start of 1970.
    EXPECT_FALSE(read[1].createdAt);
    EXPECT_FALSE(read[1].imageUrl);
    // The fraction is cut off, not rounded: 0.9 of a millisecond does not move the time to the
    // next one.
    EXPECT_EQ(read[2].createdAt->toMSecsSinceEpoch(), 1'700'000'000'000);
    EXPECT_TRUE(WallSector::listFrom(Value("x")).empty());
}

// Absent optionals are left out of the map altogether, here creatorId, where a wall writes null
// for an absent description.
TEST_F(WallEntityTest, SectorMapKeepsOnlyPresentFieldsAndRoundTrips)
{
    WallSector sector{"s", "Sektor", QDateTime::fromMSecsSinceEpoch(1'700'000'000'999, Qt::UTC), std::nullopt,
                      QStringLiteral("https://i/s.jpg")};
    const ValueMap map = sector.toMap();
    EXPECT_EQ(map.keys(), QStringList({"id", "name", "createdAt", "imageUrl"}));
    // The time is stored as a plain integer of milliseconds, not as a Timestamp as on the wall
    // itself. The trailing 999 would be lost if it passed through whole seconds.
    EXPECT_EQ(map.value("createdAt"), Value(1'700'000'000'999));
    EXPECT_EQ(WallSector::listFrom(ValueList{Value(map)}), std::vector<WallSector>{sector});
}

TEST_F(WallEntityTest, SectorRemovableForSeventyTwoHours)
{
    const QDateTime created(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    const WallSector sector{"s", "S", created, std::nullopt, std::nullopt};
    // The window is half open. Created on 1 January at 12:00, the sector can be removed until 4
    // January 11:59:59.999 and no longer at 12:00.
    EXPECT_TRUE(sector.removableAt(created.addMSecs(72LL * 3600 * 1000 - 1)));
    EXPECT_FALSE(sector.removableAt(created.addMSecs(72LL * 3600 * 1000)));
    EXPECT_TRUE(sector.removableAt(created.addDays(-1)));  // a creation time in the future
    // Without a creation time there is no window to measure, so the sector counts as not
    // removable.
    EXPECT_FALSE((WallSector{"s", "S", std::nullopt, std::nullopt, std::nullopt}.removableAt(created)));
}

// ---- Writing

TEST_F(WallEntityTest, RecordMapOfAnIndoorWallHasTheStoredKeysInOrder)
{
    // Starting from an empty map gives the reader's defaults, so the fields set below are the ones
    // that differ from them.
    WallEntity wall = WallEntity::fromMap(indoorId, {});
    wall.name = QStringLiteral("Boulder Bar");
    wall.photoUrls = {QStringLiteral("https://p/1.jpg"), QStringLiteral("https://p/2.jpg")};
    // The text "none" is a marker, not an id. It is stored like an id but switches the Google
    // photos off and yields no linked place.
    wall.placeId = QStringLiteral("none");
    wall.country = QStringLiteral("  ");
    wall.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    wall.routeCount = 42;
    wall.lat = 48.1;  // no lng: neither is written
    // Sectors, rock, hidden and competitionId are set so that their absence from the keys below
    // means something: the writer leaves them out for an indoor wall.
    wall.sectors = {WallSector{"s", "S", std::nullopt, std::nullopt, std::nullopt}};
    wall.rock = QStringLiteral("žula");
    wall.hidden = true;
    wall.competitionId = QStringLiteral("c1");

    const ValueMap map = wall.toMap();
    // Comparing the key list as a whole pins the order as well as the set, so a new or moved field
    // shows up here.
    EXPECT_EQ(map.keys(), QStringList({"name", "description", "imageUrl", "photoUrls", "placeId", "mapImageUrl",
                                       "openingHours", "location", "country", "creatorId", "creatorName", "createdAt",
                                       "routeCount"}));
    EXPECT_TRUE(map.value("description").isNull());
    // The entity's own imageUrl is not set; the written value comes from the first photo.
    EXPECT_EQ(map.value("imageUrl"), Value("https://p/1.jpg"));
    EXPECT_EQ(map.value("placeId"), Value("none"));
    // The blank country is replaced on writing too, not just on reading.
    EXPECT_EQ(map.value("country"), Value("Slovensko"));
    EXPECT_EQ(map.value("createdAt"), Value(Timestamp::fromMillisecondsSinceEpoch(1'700'000'000'123)));
    EXPECT_EQ(map.value("routeCount"), Value(42));
    EXPECT_TRUE(wall.googlePhotosOff());
    EXPECT_FALSE(wall.linkedPlaceId());
}

// The "o-" prefix marks an area as outdoor, like "sk-" above, and the writer then appends the
// outdoor fields.
TEST_F(WallEntityTest, RecordMapOfAnOutdoorAreaAddsItsOutdoorFieldsAndReadsBackEqual)
{
    WallEntity area = WallEntity::fromMap(QStringLiteral("o-abc123"), {});
    area.name = QStringLiteral("Súľov");
    area.description = QStringLiteral("Zlepenec");
    area.country = QStringLiteral(" Slovensko ");
    area.lat = 49.17;
    area.lng = 18.58;
    // This time is local, while the reader may return another time spec. QDateTime equality
    // compares the instant, so the round trip still holds.
    area.sectors = {WallSector{"brana", "Brána", QDateTime::fromMSecsSinceEpoch(1'700'000'000'000), QStringLiteral("u1"),
                               std::nullopt}};
    area.rock = QStringLiteral(" zlepenec");
    area.district = QStringLiteral("Žilina");
    area.tint = 0.3;
    area.openingHours = {{"monday", "9-21"}};

    const ValueMap map = area.toMap();
    // With no placeId set its key is missing, while an unset imageUrl is written as null.
    // Coordinates appear since both are present.
    EXPECT_EQ(map.keys(), QStringList({"name", "description", "imageUrl", "photoUrls", "mapImageUrl", "openingHours",
                                       "location", "country", "creatorId", "creatorName", "createdAt", "routeCount",
                                       "lat", "lng", "sectors", "rock", "district", "tint"}));
    EXPECT_TRUE(map.value("imageUrl").isNull());
    EXPECT_EQ(map.value("rock"), Value("Zlepenec"));
    EXPECT_EQ(map.value("country"), Value("Slovensko"));

    // Writing normalises two values, trimming the country and trimming and capitalising the rock,
    // so the copy must carry the cleaned forms before it can equal the result.
    WallEntity expected = area;
    expected.rock = QStringLiteral("Zlepenec");
    expected.country = QStringLiteral("Slovensko");
    EXPECT_EQ(WallEntity::fromMap(area.id, map), expected);
}

// ---- Derived values

TEST_F(WallEntityTest, CoverPhotoSkipsAnEmptyFirstPhoto)
{
    WallEntity wall = WallEntity::fromMap(indoorId, {});
    // An empty entry must not win merely by being first. The second photo is also preferred to
    // imageUrl, which is set at the same time.
    wall.photoUrls = {QString(), QStringLiteral("https://p/2.jpg")};
    wall.imageUrl = QStringLiteral("https://p/i.jpg");
    wall.autoImageUrl = QStringLiteral("https://p/auto.jpg");
    EXPECT_EQ(wall.coverPhotoUrl(), QStringLiteral("https://p/2.jpg"));
    wall.communityImageUrl = QStringLiteral("https://p/c.jpg");
    // The community picture outranks the wall's own photos.
    EXPECT_EQ(wall.coverPhotoUrl(), QStringLiteral("https://p/c.jpg"));
    // Every higher-ranked source has to be removed before the automatic picture can show through.
    wall.communityImageUrl.reset();
    wall.photoUrls.clear();
    wall.imageUrl.reset();
    EXPECT_EQ(wall.coverPhotoUrl(), QStringLiteral("https://p/auto.jpg"));
}

TEST_F(WallEntityTest, CandidatesAreUniqueInTheirOrder)
{
    WallEntity wall = WallEntity::fromMap(indoorId, {});
    wall.communityImageUrl = QStringLiteral("c");
    wall.photoUrls = {QStringLiteral("p1"), QString(), QStringLiteral("c"), QStringLiteral("p2")};
    wall.imageUrl = QStringLiteral("p1");
    wall.autoImageUrl = QStringLiteral("a");
    // The empty photo, the repeated "c" and the imageUrl equal to "p1" are dropped, each value
    // keeping its first position. The automatic picture is not an own photo, so it appears just in
    // the wider list below.
    EXPECT_EQ(wall.ownPhotoCandidates(), QStringList({"c", "p1", "p2"}));
    EXPECT_EQ(wall.ownCoverPhotoUrl(), QStringLiteral("c"));
    EXPECT_EQ(wall.coverPhotoCandidates(), QStringList({"c", "p1", "p2", "a"}));
    EXPECT_FALSE(WallEntity::fromMap(indoorId, {}).ownCoverPhotoUrl());
}

TEST_F(WallEntityTest, LinkedPlaceIdAndSectorCovers)
{
    WallEntity area = WallEntity::fromMap(outdoorId, ValueMap{{"placeId", "ChIJ9"}});
    EXPECT_EQ(area.linkedPlaceId(), QStringLiteral("ChIJ9"));
    EXPECT_FALSE(area.googlePhotosOff());

    const WallSector a{"a", "A", std::nullopt, std::nullopt, QStringLiteral("https://own/a")};
    const WallSector b{"b", "B", std::nullopt, std::nullopt, std::nullopt};
    area.sectors = {a, b};
    // Sector "a" has all three sources and "b" the automatic one alone, which shows the order
    // community, own, automatic as the maps are emptied.
    area.sectorCommunity = {{"a", "https://community/a"}};
    area.sectorCovers = {{"a", "https://auto/a"}, {"b", "https://auto/b"}};
    EXPECT_EQ(area.sectorCoverUrl(a), QStringLiteral("https://community/a"));
    EXPECT_EQ(area.sectorCoverUrl(b), QStringLiteral("https://auto/b"));
    area.sectorCommunity.clear();
    EXPECT_EQ(area.sectorCoverUrl(a), QStringLiteral("https://own/a"));
    EXPECT_EQ(area.sectorById(QStringLiteral("b")), b);
    // A missing id and an unknown id both give no sector, so callers can pass an optional id
    // straight through.
    EXPECT_FALSE(area.sectorById(std::nullopt));
    EXPECT_FALSE(area.sectorById(QStringLiteral("zz")));
}

TEST(WallCompanionsTest, CreditDeletionRequestAndRockCapitals)
{
    // Author and licence are trimmed and joined with a middle dot; a blank part takes the dot with
    // it.
    EXPECT_EQ((WikiPhoto{"https://x", " Jan ", " CC BY-SA ", std::nullopt}.credit()), QStringLiteral("Jan · CC BY-SA"));
    EXPECT_EQ((WikiPhoto{"https://x", "  ", "CC0", std::nullopt}.credit()), QStringLiteral("CC0"));
    EXPECT_EQ((WikiPhoto{"https://x", "", " ", std::nullopt}.credit()), QString());

    // A missing or empty status means pending, so a request counts as open until a status is
    // written.
    EXPECT_TRUE(DeletionRequest::fromMap("w", {}).isPending());
    EXPECT_TRUE(DeletionRequest::fromMap("w", ValueMap{{"status", ""}}).isPending());
    EXPECT_TRUE(DeletionRequest::fromMap("w", ValueMap{{"status", "rejected"}}).isRejected());
    // An unrecognised status is neither pending nor rejected, so one must not be derived as the
    // opposite of the other.
    const DeletionRequest other = DeletionRequest::fromMap("w", ValueMap{{"status", "approved"}});
    EXPECT_FALSE(other.isPending());
    EXPECT_FALSE(other.isRejected());
    EXPECT_EQ(other.wallId, QStringLiteral("w"));

    EXPECT_EQ(capitalizeRock(QStringLiteral(" vápenec ")), QStringLiteral("Vápenec"));
    EXPECT_EQ(capitalizeRock(QStringLiteral("žula a rula")), QStringLiteral("Žula a rula"));
    // Blank text gives an absent value, not an empty string, so a blank rock is treated the same
    // as none.
    EXPECT_FALSE(capitalizeRock(QStringLiteral("   ")));
    EXPECT_FALSE(capitalizeRock(std::nullopt));
}

// ---- Picture mixing

std::vector<WikiPhoto> wikiPhotosNamed(std::initializer_list<const char*> urls)
{
    // Author and licence stay empty, so photos built here compare by their address alone.
    std::vector<WikiPhoto> photos;
    for (const char* url : urls) photos.push_back(WikiPhoto{QString::fromUtf8(url), "", "", std::nullopt});
    return photos;
}

TEST(OutdoorHeaderMixTest, OwnPhotosComeFirstAndFiveIsTheLimit)
{
    // Five own photos use up the whole limit: the sixth is cut, and neither Google nor wiki
    // pictures get a place.
    const OutdoorHeaderMix full = outdoorHeaderMix(3, {"o1", "o2", "o3", "o4", "o5", "o6"}, wikiPhotosNamed({"w1"}));
    EXPECT_EQ(full.ownPhotos, QStringList({"o1", "o2", "o3", "o4", "o5"}));
    EXPECT_EQ(full.googleCount, 0);
    EXPECT_TRUE(full.wikiPhotos.empty());

    const OutdoorHeaderMix wiki =
        outdoorHeaderMix(1, {}, wikiPhotosNamed({"w1", "w2", "w3", "w4", "w5", "w6", "w7"}));
    EXPECT_EQ(wiki.googleCount, 1);
    // Google is served before the wiki photos: 5 - 0 - 1 leaves four places for the seven offered.
    EXPECT_EQ(wiki.wikiPhotos, wikiPhotosNamed({"w1", "w2", "w3", "w4"}));

    // A negative Google count is taken as 0. The wiki photo "o1" is already among the own photos
    // and "w1" occurs twice, so two remain.
    const OutdoorHeaderMix mixed = outdoorHeaderMix(-4, {"o1"}, wikiPhotosNamed({"o1", "w1", "w1", "w2"}));
    EXPECT_EQ(mixed.googleCount, 0);
    EXPECT_EQ(mixed.wikiPhotos, wikiPhotosNamed({"w1", "w2"}));

    // Nine are on offer, but 5 - 4 own photos leaves room for one.
    EXPECT_EQ(outdoorHeaderMix(9, {"o1", "o2", "o3", "o4"}, {}).googleCount, 1);
}

TEST(ChildCoverTest, FirstHttpImageOfAVisibleRoute)
{
    const std::vector<ValueMap> routes = {
        ValueMap{{"hidden", true}, {"imageUrls", Value::list({"https://hidden.jpg"})}},
        ValueMap{{"imageUrls", "https://not-a-list.jpg"}},
        ValueMap{{"hidden", "true"}, {"imageUrls", Value::list({nullptr, "", "file:///x.jpg", "  https://r/2.jpg "})}},
        ValueMap{{"imageUrls", Value::list({"https://r/3.jpg"})}},
    };
    // The third route supplies the cover. The first is hidden, and the second has text in place of
    // a list. The text "true" does not hide a route, and its null, empty and file entries are
    // passed over before the trimmed web address.
    EXPECT_EQ(childCoverFrom(routes), QStringLiteral("https://r/2.jpg"));
    EXPECT_FALSE(childCoverFrom({routes[0], routes[1]}));
    EXPECT_FALSE(childCoverFrom({}));
}

}  // namespace
}  // namespace vrex
