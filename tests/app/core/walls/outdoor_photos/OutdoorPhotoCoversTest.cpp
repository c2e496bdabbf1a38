// The covers of an outdoor area and its sectors, chosen from the photos of its problems.
#include "core/walls/outdoor_photos/OutdoorPhotoCovers.h"
#include "tests/app/core/walls/outdoor_photos/OutdoorPhotosFixture.h"

namespace vrex::testing {
namespace {

using firestore::Timestamp;
using firestore::ValueList;

// Turns milliseconds since the epoch, read in UTC, into a Firestore timestamp, so that the cases
// can order photos by small whole numbers: coverTime(5000) is one second later than
// coverTime(4000), whatever the time zone of the machine.
Value coverTime(std::int64_t ms)
{
    return Timestamp::fromDateTime(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
}

// Gives newestRoutePhotos a whole list of problems and compares the whole map it returns, so a
// sector key too many fails a case just as a missing or wrong cover does.
TEST(NewestRoutePhotos, followsTheRulesForEveryField)
{
    struct Case {
        const char* name;
        std::vector<ValueMap> problems;
        OutdoorCoverMap covers;
    };
    // Worth tracing is the case of several sectors. The times are 100 (s1), 900 (s2), 500 (s1) and
    // 300 (null sector): s1 takes 500 over 100, the area takes 900 from s2, and the photo at 300
    // competes for the area only, so it adds no key. In the hidden case the time 99999 would win
    // both the area and s1 if the problem counted. Among the mixed time forms, midnight of 2 May
    // 2024 is the latest; the garbled photo falls back to noon of 1 May.
    const Case cases[] = {
        {"a blank community photo gives way to the first picture, dated by the problem",
         {{{"communityPhotoUrl", "   "}, {"imageUrls", ValueList{"https://x/1.jpg", "https://x/2.jpg"}},
           {"createdAt", coverTime(5000)}, {"sectorId", "s1"}},
          {{"imageUrls", ValueList{"https://x/old.jpg"}}, {"createdAt", coverTime(4000)}, {"sectorId", "s1"}}},
         {{"", "https://x/1.jpg"}, {"s1", "https://x/1.jpg"}}},
        {"a community photo is trimmed and beats the problem's pictures",
         {{{"communityPhotoUrl", " https://x/c.jpg "}, {"communityPhotoAt", coverTime(10)},
           {"imageUrls", ValueList{"https://x/1.jpg"}}}},
         {{"", "https://x/c.jpg"}}},
        {"a community photo without its time is dated by the problem",
         {{{"imageUrls", ValueList{"https://x/a.jpg"}}, {"createdAt", coverTime(2000)}},
          {{"communityPhotoUrl", "https://x/c.jpg"}, {"createdAt", coverTime(3000)}}},
         {{"", "https://x/c.jpg"}}},
        {"a photo without any time is the oldest possible",
         {{{"communityPhotoUrl", "https://x/undated.jpg"}},
          {{"imageUrls", ValueList{"https://x/epoch-plus-one.jpg"}}, {"createdAt", coverTime(1)}}},
         {{"", "https://x/epoch-plus-one.jpg"}}},
        {"equal times: the first problem keeps the area and the sector",
         {{{"imageUrls", ValueList{"https://x/first.jpg"}}, {"createdAt", coverTime(700)}, {"sectorId", "s1"}},
          {{"imageUrls", ValueList{"https://x/second.jpg"}}, {"createdAt", coverTime(700)}, {"sectorId", "s1"}}},
         {{"", "https://x/first.jpg"}, {"s1", "https://x/first.jpg"}}},
        {"each sector keeps its own newest, the area the newest of all",
         {{{"imageUrls", ValueList{"https://x/s1-old.jpg"}}, {"createdAt", coverTime(100)}, {"sectorId", "s1"}},
          {{"imageUrls", ValueList{"https://x/s2.jpg"}}, {"createdAt", coverTime(900)}, {"sectorId", "s2"}},
          {{"imageUrls", ValueList{"https://x/s1-new.jpg"}}, {"createdAt", coverTime(500)}, {"sectorId", "s1"}},
          {{"imageUrls", ValueList{"https://x/loose.jpg"}}, {"createdAt", coverTime(300)}, {"sectorId", Value()}}},
         {{"", "https://x/s2.jpg"}, {"s1", "https://x/s1-new.jpg"}, {"s2", "https://x/s2.jpg"}}},
        {"a sector id that is a number counts in its text form",
         {{{"imageUrls", ValueList{"https://x/7.jpg"}}, {"sectorId", std::int64_t(7)}}},
         {{"", "https://x/7.jpg"}, {"7", "https://x/7.jpg"}}},
        {"a hidden problem never becomes a cover; only exactly true hides",
         {{{"imageUrls", ValueList{"https://x/shown.jpg"}}, {"createdAt", coverTime(10)}, {"sectorId", "s1"}},
          {{"hidden", true}, {"communityPhotoUrl", "https://x/hidden.jpg"}, {"communityPhotoAt", coverTime(99999)},
           {"sectorId", "s1"}},
          {{"hidden", "true"}, {"imageUrls", ValueList{"https://x/text-true.jpg"}}, {"createdAt", coverTime(20)},
           {"sectorId", "s9"}}},
         {{"", "https://x/text-true.jpg"}, {"s1", "https://x/shown.jpg"}, {"s9", "https://x/text-true.jpg"}}},
        {"picture lists drop nulls and empty texts; anything else is no list",
         {{{"imageUrls", ValueList{Value(), "", "https://x/kept.jpg"}}, {"createdAt", coverTime(1)}},
          {{"imageUrls", "https://x/not-a-list.jpg"}, {"createdAt", coverTime(50)}},
          {{"createdAt", coverTime(60)}}},
         {{"", "https://x/kept.jpg"}}},
        {"times as text, milliseconds and date-times; an unreadable time is no time",
         {{{"imageUrls", ValueList{"https://x/iso.jpg"}}, {"createdAt", "2024-05-01T10:00:00Z"}},
          {{"imageUrls", ValueList{"https://x/ms.jpg"}},
           {"createdAt", std::int64_t(QDateTime(QDate(2024, 5, 2), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch())}},
          {{"communityPhotoUrl", "https://x/garbled.jpg"}, {"communityPhotoAt", "next tuesday"},
           {"createdAt", QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC)}},
          {{"imageUrls", ValueList{"https://x/double.jpg"}}, {"createdAt", 1.7e12}}},
         {{"", "https://x/ms.jpg"}}},
        {"no problems, no covers", {}, {}},
    };
    // EXPECT_EQ rather than ASSERT_EQ lets the remaining cases run after one fails, and the trace
    // puts the case's name into the failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(newestRoutePhotos(c.problems), c.covers);
    }
}

// Adds nothing to the shared fixture; it only gives the provider tests a suite name of their own.
class OutdoorCoversProviderTest : public OutdoorPhotosTest {};

TEST_F(OutdoorCoversProviderTest, anIndoorWallHasNoCoversAtOnce)
{
    auto& s = session();
    std::vector<providers::AsyncValue<OutdoorCoverMap>> seen;
    // With fireImmediately the listener also receives the state the provider has at the moment of
    // listening, so even a value that never changes afterwards lands in seen.
    auto subscription = s.listen(outdoorPhotoCoversProvider(QStringLiteral("wall-of-the-gym")),
                                 [&](const auto&, const auto& next) { seen.push_back(next); }, {.fireImmediately = true});
    // A single drain, not runUntil: the empty map has to be there at once, without a wait for the
    // database.
    drainEvents();
    // Fatal checks, because back() on an empty vector is undefined and the dereference two lines
    // below needs a value.
    ASSERT_FALSE(seen.empty());
    ASSERT_TRUE(seen.back().hasValue());
    EXPECT_TRUE(seen.back().valueOrNull()->isEmpty());
    // An id that looks outdoor but is more than one name reads nothing either.
    (void)s.read(outdoorPhotoCoversProvider(QStringLiteral("o-a/problems/p1/outdoorComments/c")));
    // The read above only starts the provider, and its result is dropped. After these rounds of
    // events the second read must find a finished, empty value rather than one still loading or
    // failed.
    settle();
    const auto after = s.read(outdoorPhotoCoversProvider(QStringLiteral("o-a/problems/p1/outdoorComments/c")));
    ASSERT_TRUE(after.hasValue());
    EXPECT_TRUE(after.valueOrNull()->isEmpty());
}

TEST_F(OutdoorCoversProviderTest, followsTheProblemsOfAnOutdoorArea)
{
    seed(QStringLiteral("outdoorAreas/o-abc"), {{"name", "Súľov"}});
    seed(QStringLiteral("outdoorAreas/o-abc/problems/p1"),
         {{"imageUrls", ValueList{"https://x/p1.jpg"}}, {"createdAt", coverTime(1000)}, {"sectorId", "s1"}});
    seed(QStringLiteral("outdoorAreas/o-abc/problems/p2"),
         {{"imageUrls", ValueList{"https://x/p2.jpg"}}, {"createdAt", coverTime(2000)}, {"sectorId", "s2"}});
    // Time 9000 is the newest in the database, but it belongs to another area. If problems were
    // not limited to their own area, other.jpg would take the area's cover below.
    seed(QStringLiteral("outdoorAreas/o-other/problems/p3"),
         {{"imageUrls", ValueList{"https://x/other.jpg"}}, {"createdAt", coverTime(9000)}});

    auto& s = session();
    // Stays empty until the first real value, which lets the wait below tell "nothing yet" from
    // "an empty map".
    std::optional<OutdoorCoverMap> latest;
    auto subscription = s.listen(outdoorPhotoCoversProvider(QStringLiteral("o-abc")), [&](const auto&, const auto& next) {
        // States without a value, such as loading, are passed over, so latest keeps the last
        // covers that were delivered.
        if (next.hasValue()) latest = *next.valueOrNull();
    }, {.fireImmediately = true});
    ASSERT_TRUE(runUntil([&] { return latest.has_value(); }));
    // p2 at 2000 beats p1 at 1000 for the area, while each of the two sectors shows its only
    // problem. The extra parentheses keep the commas of the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(*latest, (OutdoorCoverMap{{"", "https://x/p2.jpg"}, {"s1", "https://x/p1.jpg"}, {"s2", "https://x/p2.jpg"}}));

    // The backend puts a newer community photo on p1: the area and its sector follow.
    seed(QStringLiteral("outdoorAreas/o-abc/problems/p1"),
         {{"imageUrls", ValueList{"https://x/p1.jpg"}}, {"createdAt", coverTime(1000)}, {"sectorId", "s1"},
          {"communityPhotoUrl", "https://x/community.jpg"}, {"communityPhotoAt", coverTime(3000)}});
    // latest already holds the first map, so waiting for any value would return at once with the
    // old covers; the wait is for the new URL itself. The community photo's time, 3000, is what
    // lets p1 overtake p2 at 2000, since p1's own createdAt is still 1000.
    ASSERT_TRUE(runUntil([&] { return latest && latest->value(QString()) == QStringLiteral("https://x/community.jpg"); }));
    EXPECT_EQ(latest->value(QStringLiteral("s1")), QStringLiteral("https://x/community.jpg"));
    // The change to p1 must leave the other sector's cover as it was.
    EXPECT_EQ(latest->value(QStringLiteral("s2")), QStringLiteral("https://x/p2.jpg"));
}

}  // namespace
}  // namespace vrex::testing
