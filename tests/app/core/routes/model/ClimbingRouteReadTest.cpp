// Reading a stored route document: every field's value or fallback, the photo list with the legacy
// photo and the community photo, and the kept crop backups.
#include "RouteTestValues.h"
#include "core/routes/ClimbingRoute.h"

#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace vrex {
namespace {

using routetest::hold;
using routetest::list;
using routetest::text;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueMap;

// Feeds hand-made field maps to ClimbingRoute::fromMap and compares the route that comes out, to
// show that missing, mistyped or blank values give a fallback and not an error. The larger checks
// are tables: a row has a label for SCOPED_TRACE, the stored map and what to expect, so a new rule
// is covered by a new row. The id is passed beside the map, and it also decides between indoor and
// outdoor grades. Where the fallback is the time of reading, a manual clock supplies it.
const QString indoorId = QStringLiteral("Rt7kQ2mXa9");
// The o- prefix is all that sets this id apart from the indoor one, and it switches how grades are
// read: 6b+/6c stays as it is under the first id and becomes 6B+ under this one, where a missing
// grade becomes P.
const QString outdoorId = QStringLiteral("o-Rt7kQ2mXa9");

// expect is a function and not a finished route, so a row checks just the fields it is about and a
// new field in ClimbingRoute leaves the other rows alone.
struct ReadCase {
    const char* label;
    QString routeId;
    ValueMap stored;
    std::function<void(const ClimbingRoute&)> expect;
};

TEST(ClimbingRouteReadTest, readsEachFieldOrItsFallback)
{
    // The 123 milliseconds at the end would be lost if the stamp were cut to whole seconds.
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    const ReadCase cases[] = {
        {"an empty document", indoorId, {},
         [](const ClimbingRoute& r) {
             EXPECT_EQ(r.id, indoorId);
             // Plain texts fall back to an empty string, while optional fields such as
             // description, mapX and routeDate stay unset.
             EXPECT_EQ(r.wallId, QString());
             EXPECT_EQ(r.name, QString());
             EXPECT_EQ(r.grade, QString());
             EXPECT_EQ(r.description, std::nullopt);
             EXPECT_TRUE(r.points.isEmpty());
             EXPECT_TRUE(r.imageUrls.isEmpty());
             EXPECT_EQ(r.order, 0);
             EXPECT_FALSE(r.hidden || r.generator || r.noMatching || r.allFeet || r.campus);
             EXPECT_EQ(r.mapX, std::nullopt);
             EXPECT_EQ(r.routeDate, std::nullopt);
             EXPECT_TRUE(r.photoBackups.isEmpty());
         }},
        {"texts taken as they are, other values as text", indoorId,
         {{"wallId", 42}, {"name", text(" Crimp ")}, {"grade", text("6b+/6c")}, {"description", 5},
          {"creatorId", text("u1")}, {"creatorName", text("jana")}, {"order", text("7")}},
         [](const ClimbingRoute& r) {
             // Numbers become text, 42 giving "42", and the blanks around the name survive. The
             // creator's name does change: its first letter is raised, from jana to Jana. order
             // goes the other way, from the text 7 to a number.
             EXPECT_EQ(r.wallId, QStringLiteral("42"));
             EXPECT_EQ(r.name, QStringLiteral(" Crimp "));
             EXPECT_EQ(r.grade, QStringLiteral("6b+/6c"));  // indoor grades are not normalised
             EXPECT_EQ(r.description, QStringLiteral("5"));
             EXPECT_EQ(r.creatorName, QStringLiteral("Jana"));
             EXPECT_EQ(r.order, 7);
         }},
        {"description kept untrimmed, null as none", indoorId, {{"description", text("  ok ")}},
         [](const ClimbingRoute& r) { EXPECT_EQ(r.description, QStringLiteral("  ok ")); }},
        {"outdoor grade normalised", outdoorId, {{"grade", text("6b+/6c")}},
         [](const ClimbingRoute& r) { EXPECT_EQ(r.grade, QStringLiteral("6B+")); }},
        {"missing outdoor grade is a project", outdoorId, {{"grade", text("")}},
         [](const ClimbingRoute& r) { EXPECT_EQ(r.grade, QStringLiteral("P")); }},
        {"flags only from the boolean true", indoorId,
         {{"hidden", text("true")}, {"noMatching", 1}, {"allFeet", true}, {"campus", false}, {"generator", true}},
         [](const ClimbingRoute& r) {
             // A flag needs a stored boolean: the text true and the number 1 both leave it off.
             EXPECT_FALSE(r.hidden);
             EXPECT_FALSE(r.noMatching);
             EXPECT_TRUE(r.allFeet);
             EXPECT_FALSE(r.campus);
             EXPECT_TRUE(r.generator);
         }},
        {"author grade only with grades by votes", indoorId,
         {{"authorGrade", text(" 7A ")}, {"gradeByVotes", true}},
         [](const ClimbingRoute& r) { EXPECT_EQ(r.authorGrade, QStringLiteral("7A")); }},
        {"author grade ignored when votes is not the boolean true", indoorId,
         {{"authorGrade", text("7A")}, {"gradeByVotes", text("true")}},
         [](const ClimbingRoute& r) { EXPECT_EQ(r.authorGrade, std::nullopt); }},
        {"server stamps only from timestamps", indoorId,
         {{"gradeSetAt", Timestamp::fromDateTime(instant)}, {"visibleSince", text("2024-01-01T00:00:00Z")}},
         [instant](const ClimbingRoute& r) {
             // Guards the reads below. Inside a lambda a failed ASSERT leaves just this row, and
             // the loop goes on with the next.
             ASSERT_TRUE(r.gradeSetAt);
             EXPECT_EQ(r.gradeSetAt->toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
             EXPECT_EQ(r.gradeSetAt->timeSpec(), Qt::LocalTime);
             // The stored text is a well-formed date and is still refused here, though createdAt
             // and routeDate in the next row accept one.
             EXPECT_EQ(r.visibleSince, std::nullopt);
         }},
        {"creation time from a timestamp or a text", indoorId,
         {{"createdAt", text("2024-03-05T10:00:00Z")}, {"routeDate", text("2024-03-01T00:00:00Z")}},
         [](const ClimbingRoute& r) {
             // Both sides are compared in UTC, so the result does not depend on the time zone of
             // the machine.
             EXPECT_EQ(r.createdAt.toUTC(), QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC));
             ASSERT_TRUE(r.routeDate);
             EXPECT_EQ(r.routeDate->toUTC(), QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC));
         }},
        {"plan position from numbers and numeric texts", indoorId,
         {{"mapX", text("0,25")}, {"mapY", 1}, {"customMapImageUrl", text("  ")}},
         [](const ClimbingRoute& r) {
             // A decimal comma is accepted, so the text 0,25 reads as 0.25, and the integer 1
             // becomes 1.0. The blank image address counts as none.
             EXPECT_EQ(r.mapX, 0.25);
             EXPECT_EQ(r.mapY, 1.0);
             EXPECT_EQ(r.customMapImageUrl, std::nullopt);
         }},
        {"a NaN plan position is none", indoorId, {{"mapX", text("NaN")}, {"mapY", std::nan("")}},
         [](const ClimbingRoute& r) {
             // NaN can come as a text or as a number, and both must be caught. It is not equal
             // even to itself, so one let through could make a route differ from its own copy.
             EXPECT_EQ(r.mapX, std::nullopt);
             EXPECT_EQ(r.mapY, std::nullopt);
         }},
        {"lists of texts", indoorId,
         {{"tags", list({text("crimpy"), Value(), text(""), 3})}, {"coAuthorIds", text("u2")},
          {"coAuthorNames", list({text("peter")})}},
         [](const ClimbingRoute& r) {
             // The null and the empty entry fall out and 3 becomes text, so four entries leave
             // two. A single text where a list belongs, as in coAuthorIds, gives an empty list and
             // not a list of one.
             EXPECT_EQ(r.tags, (QStringList{"crimpy", "3"}));
             EXPECT_TRUE(r.coAuthorIds.isEmpty());
             EXPECT_EQ(r.coAuthorNames, QStringList{"Peter"});
         }},
        {"optional texts trimmed, blank as none", indoorId,
         {{"sectorId", text(" s1 ")}, {"sectorName", text("  ")}, {"templateId", text("t9")},
          {"communityPhotoUrl", text("   ")}},
         [](const ClimbingRoute& r) {
             EXPECT_EQ(r.sectorId, QStringLiteral("s1"));
             EXPECT_EQ(r.sectorName, std::nullopt);
             EXPECT_EQ(r.templateId, QStringLiteral("t9"));
             EXPECT_EQ(r.communityPhotoUrl, std::nullopt);
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        c.expect(ClimbingRoute::fromMap(c.routeId, c.stored));
    }
}

TEST(ClimbingRouteReadTest, aMissingOrUnreadableCreationTimeIsTheTimeOfReading)
{
    // The clock is installed for the scope of the test, so the fallback can be compared exactly;
    // with a running clock the two readings could differ.
    clock::ManualClock clock(QDateTime(QDate(2025, 6, 1), QTime(8, 30), Qt::UTC));
    const clock::ScopedClock installed(clock);
    // None of these gives a creation time: no value, a word, a number and a boolean. In
    // particular, 12345 is not taken as milliseconds since 1970.
    for (const Value& stored : {Value(), text("yesterday"), Value(12345), Value(true)}) {
        const ClimbingRoute route = ClimbingRoute::fromMap(indoorId, {{"createdAt", stored}});
        EXPECT_EQ(route.createdAt, clock.now());
        // QDateTime's equality compares the instant, so local time has to be checked on its own.
        EXPECT_EQ(route.createdAt.timeSpec(), Qt::LocalTime);
    }
}

struct PhotoCase {
    const char* label;
    ValueMap stored;
    // The order counts as well as the content, because a hold refers to its photo by index.
    QStringList photos;
};

TEST(ClimbingRouteReadTest, photoListFollowsTheLegacyAndCommunityPhotoRules)
{
    const Value ab = list({text("A"), text("B")});
    // Once there are holds, the community photo C may only be appended, so that A and B keep the
    // indexes 0 and 1. Without holds nothing depends on the order and C goes first: from A, C, B,
    // C both copies are taken out and one is put in front, giving C, A, B. The test for holds
    // looks at the stored list, so a single junk entry already counts.
    const PhotoCase cases[] = {
        {"legacy photo trimmed", {{"imageUrl", text("  https://x/a.jpg  ")}}, {"https://x/a.jpg"}},
        {"photo list that is a text falls back to the legacy photo",
         {{"imageUrls", text("https://x/b.jpg")}, {"imageUrl", text("https://x/a.jpg")}}, {"https://x/a.jpg"}},
        {"a stored list wins even when empty", {{"imageUrls", list({})}, {"imageUrl", text("A")}}, {}},
        {"missing and empty entries dropped, others as text",
         {{"imageUrls", list({Value(), text(""), text("A"), 5})}}, {"A", "5"}},
        {"blank legacy photo", {{"imageUrl", text("  ")}}, {}},
        {"with holds the community photo goes last",
         {{"imageUrls", ab}, {"communityPhotoUrl", text("C")}, {"points", list({hold(0.5, 0.5)})}}, {"A", "B", "C"}},
        {"holds are counted before invalid ones are dropped",
         {{"imageUrls", ab}, {"communityPhotoUrl", text("C")}, {"points", list({text("junk")})}}, {"A", "B", "C"}},
        {"without holds the community photo goes first",
         {{"imageUrls", ab}, {"communityPhotoUrl", text(" C ")}}, {"C", "A", "B"}},
        {"without holds the community photo moves to the front",
         {{"imageUrls", list({text("A"), text("C"), text("B"), text("C")})}, {"communityPhotoUrl", text("C")}},
         {"C", "A", "B"}},
        {"with holds a listed community photo stays in place",
         {{"imageUrls", list({text("C"), text("A")})}, {"communityPhotoUrl", text("C")},
          {"points", list({hold(0.5, 0.5, 1)})}},
         {"C", "A"}},
    };
    for (const PhotoCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ClimbingRoute::fromMap(indoorId, c.stored).imageUrls, c.photos);
    }
}

TEST(ClimbingRouteReadTest, keepsOnlyCompleteBackups)
{
    const ValueMap fullRect{{"l", 0.1}, {"t", 0.2}, {"r", 0.9}, {"b", 1}};
    // Six entries go in and two come out. An entry needs a url, a cropped address and a rect to be
    // kept, and the plain text at the end is not even a map.
    const Value stored = list({
        Value(ValueMap{{"url", text("U1")}, {"cropped", text("C1")}, {"rect", fullRect}, {"until", 1000}}),
        Value(ValueMap{{"url", text("U2")}, {"cropped", text("C2")}}),                      // no rect
        Value(ValueMap{{"url", text("U3")}, {"cropped", text("")}, {"rect", fullRect}}),    // empty cropped
        Value(ValueMap{{"cropped", text("C4")}, {"rect", fullRect}}),                       // no url
        Value(ValueMap{{"url", 7}, {"cropped", text("C5")}, {"rect", ValueMap{{"l", 0.1}, {"t", text("0.3")}}},
                       {"until", text("2000")}}),
        text("U6"),
    });
    const ClimbingRoute route = ClimbingRoute::fromMap(indoorId, {{"photoBackups", stored}});
    // Stops before the indexing below, which would run past the end of a shorter list.
    ASSERT_EQ(route.photoBackups.size(), 2);
    EXPECT_EQ(route.photoBackups[0], (PhotoBackupInfo{"U1", "C1", CropRect{0.1, 0.2, 0.9, 1}, 1000}));
    // Missing edges fall back to the whole photo; only numbers count.
    EXPECT_EQ(route.photoBackups[1], (PhotoBackupInfo{"7", "C5", CropRect{0.1, 0, 1, 1}, 2000}));
    EXPECT_TRUE(ClimbingRoute::fromMap(indoorId, {{"photoBackups", text("x")}}).photoBackups.isEmpty());
}

}  // namespace
}  // namespace vrex
