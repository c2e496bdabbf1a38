// The tag chart's counts without a screen, and its source on the embedded backend with the app's
// rules: chunked route reads, the per-listen cache, deleted routes and unusable records.
#include "features/profile/data/charts/SentRouteTags.h"
#include "features/profile/domain/charts/RadarGeometry.h"
#include "features/profile/domain/charts/SentTagCounts.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/app/features/profile/charts/TagReadsEngine.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace vrex::testing {
namespace {

// Follows tags from stored records to chart shapes in three steps: countSentTags turns tag lists
// into ordered counts, radarGeometry turns counts into points for a given size, and
// watchSentRouteTags streams counts for one user's records. The first two are checked on plain
// values. The stream tests seed documents, then listen through a TagReadsEngine that counts, holds
// or fails route reads before passing them to the backend. Results collect in the fixture while
// the event loop runs, and a route is seeded before the record naming it, so the read that record
// triggers finds it.
SentTagCounts tagCounts(std::initializer_list<std::pair<const char*, int>> entries)
{
    SentTagCounts counts;
    for (const auto& [tag, count] : entries) counts.push_back(SentTagCount{QString::fromUtf8(tag), count});
    return counts;
}

TEST(SentTagCountsTest, countsEveryTagAsStoredInTheOrderFirstMet)
{
    struct Case {
        const char* name;
        std::vector<QStringList> lists;
        SentTagCounts expected;
    };
    // Only the ✨ tag is matched with its blanks trimmed: " ✨ " is dropped, yet "Crimp " and
    // "Crimp" stay apart. Counts don't reorder anything, so Sloper and Crimp, both at 2, keep the
    // order they were met in.
    const std::vector<Case> cases{
        {"generator tag skipped", {{"Crimp", "✨"}, {"Crimp", "Sloper"}}, tagCounts({{"Crimp", 2}, {"Sloper", 1}})},
        {"a trailing blank is another tag", {{"Crimp "}, {"Crimp"}, {"Crimp "}}, tagCounts({{"Crimp ", 2}, {"Crimp", 1}})},
        {"generator tag with blanks", {{" ✨ ", "Pinch"}, {"✨"}}, tagCounts({{"Pinch", 1}})},
        {"first appearance decides the order", {{"Sloper"}, {"Crimp", "Sloper"}, {"Pocket", "Crimp"}},
         tagCounts({{"Sloper", 2}, {"Crimp", 2}, {"Pocket", 1}})},
        {"no lists", {}, {}},
        {"untagged routes", {{}, {}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(countSentTags(c.lists), c.expected) << c.name;
}

TEST(RadarGeometryTest, threeTagsStartStraightUpAndScaleToTheLargest)
{
    // The largest count sets the scale: 4 of 4 reaches the full radius of 80, 2 of 4 gives 40 and
    // 1 of 4 gives 20.
    const RadarGeometry geometry = radarGeometry(tagCounts({{"Crimp", 4}, {"Sloper", 2}, {"Pinch", 1}}), QSizeF(400, 220));
    ASSERT_FALSE(geometry.centreDotOnly);
    EXPECT_EQ(geometry.centre, QPointF(200, 110));
    // The width alone would allow 400 / 2 - 30 = 170, so the height is what limits the radius
    // here.
    EXPECT_DOUBLE_EQ(geometry.radius, 80);  // 220 / 2 - 30
    ASSERT_EQ(geometry.points.size(), 3u);
    // The largest on the first axis, straight up at the whole radius.
    EXPECT_NEAR(geometry.points[0].x(), 200, 1e-9);
    // Screen y grows downward, so straight up from the centre is 110 - 80 = 30.
    EXPECT_NEAR(geometry.points[0].y(), 30, 1e-9);
    const auto distance = [&](QPointF p) { return std::hypot(p.x() - 200, p.y() - 110); };
    EXPECT_NEAR(distance(geometry.points[1]), 40, 1e-9);
    EXPECT_NEAR(distance(geometry.points[2]), 20, 1e-9);
    // Clockwise on the screen: the second axis at 30° below the right-hand horizontal.
    const double angle = std::atan2(geometry.points[1].y() - 110, geometry.points[1].x() - 200);
    // Three axes lie 120° apart starting from -90°, and -90 + 120 = 30. With y growing downward, a
    // positive angle is below the horizontal.
    EXPECT_NEAR(angle, 2 * std::numbers::pi / 3 - std::numbers::pi / 2, 1e-9);
    // Grid rings at a third, two thirds and the whole radius; spokes to the rim; labels 18 outside.
    for (int ring = 0; ring < 3; ++ring) {
        ASSERT_EQ(geometry.grid[ring].size(), 3u);
        for (QPointF p : geometry.grid[ring]) EXPECT_NEAR(distance(p), 80.0 * (ring + 1) / 3, 1e-9);
    }
    ASSERT_EQ(geometry.spokes.size(), 3u);
    // The third tag's point is only 20 from the centre, but its spoke still runs the whole 80:
    // spokes don't depend on the counts.
    EXPECT_NEAR(distance(geometry.spokes[2].p2()), 80, 1e-9);
    ASSERT_EQ(geometry.labels.size(), 3u);
    EXPECT_EQ(geometry.labels[0].text, QStringLiteral("Crimp"));
    // The label sits at 80 + 18 = 98 from the centre.
    EXPECT_NEAR(geometry.labels[0].centre.y(), 110 - 98, 1e-9);
}

TEST(RadarGeometryTest, theGridUnderTheDataPolygonIsTheGridInsideIt)
{
    const RadarGeometry geometry = radarGeometry(tagCounts({{"Crimp", 4}, {"Sloper", 2}, {"Pinch", 1}}), QSizeF(400, 220));
    // Three spokes up to their points; the inner ring whole in one wedge and cut in the two others;
    // the middle ring cut in two wedges and outside in the third; the outer ring only touches the
    // polygon at the first point.
    ASSERT_EQ(geometry.gridUnderData.size(), 8u);
    // Spoke pieces are told from ring pieces by starting exactly at the centre, so the direction
    // of those lines matters.
    const auto fromCentre = std::count_if(geometry.gridUnderData.begin(), geometry.gridUnderData.end(),
                                          [&](const QLineF& line) { return line.p1() == geometry.centre; });
    EXPECT_EQ(fromCentre, 3);
    const QPolygonF data(QList<QPointF>(geometry.points.begin(), geometry.points.end()));
    for (const QLineF& line : geometry.gridUnderData) {
        // The midpoint is tested because the ends of a cut piece lie on the polygon's edge, where
        // containsPoint may answer either way.
        EXPECT_TRUE(data.containsPoint(line.center(), Qt::OddEvenFill)) << line.center().x() << "," << line.center().y();
        // Rules out an empty line where the outer ring merely touches the first point.
        EXPECT_GT(line.length(), 0);
    }
    // A whole chord of the inner ring between the two largest axes.
    const QLineF innerChord(geometry.grid[0][0], geometry.grid[0][1]);
    // QLineF equality includes direction, so the chord must be stored from the first axis to the
    // second.
    EXPECT_NE(std::find(geometry.gridUnderData.begin(), geometry.gridUnderData.end(), innerChord), geometry.gridUnderData.end());
}

TEST(RadarGeometryTest, fewerThanThreeTagsLeaveOnlyTheCentreDot)
{
    // No tags at all, and two tags, the most that still draws no polygon.
    for (const SentTagCounts& counts : {SentTagCounts{}, tagCounts({{"Crimp", 2}, {"Sloper", 1}})}) {
        const RadarGeometry geometry = radarGeometry(counts, QSizeF(300, 220));
        EXPECT_TRUE(geometry.centreDotOnly);
        EXPECT_EQ(geometry.centre, QPointF(150, 110));
        EXPECT_TRUE(geometry.points.empty());
        EXPECT_TRUE(geometry.spokes.empty());
        EXPECT_TRUE(geometry.labels.empty());
    }
}

class SentRouteTagsTest : public ServicesTest {
protected:
    // Signing in comes first because records are keyed by this uid. The gate wraps the backend's
    // own engine, so seeded documents are what it reads.
    void SetUp() override
    {
        ServicesTest::SetUp();
        me = signInAs(QStringLiteral("tagger"));
        engine = std::make_shared<TagReadsEngine>(backend->firestoreEngine().shared_from_this());
    }
    void TearDown() override
    {
        // The callbacks write to this fixture, so the listen ends first. Releasing then lets reads
        // still held after an early ASSERT exit finish while the events drain.
        subscription.cancel();
        if (engine) engine->release();
        drainEvents();
    }

    void seedRoute(const QString& wallId, const QString& routeId, const QStringList& tags)
    {
        firestore::ValueList stored;
        for (const QString& tag : tags) stored.push_back(Value(tag));
        seed(QStringLiteral("walls/%1/routes/%2").arg(wallId, routeId),
             ValueMap{{"name", routeId}, {"grade", "6A"}, {"wallId", wallId}, {"tags", Value(stored)}});
    }
    // A wallId of nullopt leaves the field out of the record, while an empty QString stores it
    // blank; both cases are tested. The document id joins uid and route, so one user has one
    // record per route.
    void seedSend(const QString& routeId, std::optional<QString> wallId = QStringLiteral("w1"), bool sent = true)
    {
        ValueMap record{{"uid", me}, {"routeId", routeId}, {"sent", sent}, {"attempts", 2}};
        if (wallId) record.insert(QStringLiteral("wallId"), *wallId);
        seed(QStringLiteral("userRouteStats/%1_%2").arg(me, routeId), record);
    }
    // Listens through the gated engine instead of the default Firestore. Switches that affect the
    // first query or reads must be set before this call.
    void start()
    {
        subscription = watchSentRouteTags(firestore::Firestore(engine), me)
                           .listen([this](const SentTagCounts& counts) { values.push_back(counts); },
                                   [this](std::exception_ptr) { ++errors; });
    }
    // The count is the total of values since start(), not how many more to wait for. Assert on the
    // result before using values.back(), which is undefined on an empty vector.
    bool nextValue(std::size_t count) { return runUntil([&] { return values.size() >= count; }); }

    QString me;
    std::shared_ptr<TagReadsEngine> engine;
    StreamSubscription subscription;
    std::vector<SentTagCounts> values;
    int errors = 0;
};

TEST_F(SentRouteTagsTest, readsRoutesTwentyAtATimeAndLaterSnapshotsOnlyNewOnes)
{
    // 45 routes split into 20, 20 and 5, so both full chunks and a short last one are covered.
    // Zero padding keeps the ids in numeric order when sorted as text.
    for (int i = 0; i < 45; ++i) {
        const QString id = QStringLiteral("r%1").arg(i, 2, 10, QLatin1Char('0'));
        // i = 0, 3, ... 42 gives 15 Crimp routes and the other 30 are Sloper. r00 is a Crimp
        // route, which puts Crimp first.
        seedRoute(QStringLiteral("w1"), id, i % 3 == 0 ? QStringList{"Crimp", "✨"} : QStringList{"Sloper"});
        seedSend(id);
    }
    engine->holding = true;
    start();
    // Each chunk runs alone: twenty reads, none of the next chunk until all of them finished.
    for (const int chunk : {20, 20, 5}) {
        ASSERT_TRUE(runUntil([&] { return engine->inFlight == chunk; })) << chunk;
        // Extra rounds give a read started too early, or a partial value, the chance to show up
        // before the checks.
        for (int i = 0; i < 5; ++i) drainEvents();
        EXPECT_EQ(engine->inFlight, chunk);
        EXPECT_TRUE(values.empty());
        // Opens the current gate and puts a new one in place, so the next chunk is held again.
        engine->release();
    }
    ASSERT_TRUE(nextValue(1));
    EXPECT_EQ(engine->mostAtOnce, 20);
    EXPECT_EQ(engine->totalReads(), 45);
    EXPECT_EQ(values.back(), tagCounts({{"Crimp", 15}, {"Sloper", 30}}));

    // A new send reads only its own route; the others come from the cache.
    engine->holding = false;
    seedRoute(QStringLiteral("w1"), QStringLiteral("r45"), {"Pinch", "Crimp"});
    seedSend(QStringLiteral("r45"));
    ASSERT_TRUE(nextValue(2));
    // Reading everything again would give 45 + 46 = 91.
    EXPECT_EQ(engine->totalReads(), 46);
    EXPECT_EQ(engine->reads.value(QStringLiteral("walls/w1/routes/r45")), 1);
    // r45 lists Pinch before Crimp, but Crimp was already met, so it rises from 15 to 16 in place
    // and Pinch joins the end.
    EXPECT_EQ(values.back(), tagCounts({{"Crimp", 16}, {"Sloper", 30}, {"Pinch", 1}}));
    EXPECT_EQ(errors, 0);
}

TEST_F(SentRouteTagsTest, deletedFailedAndUnusableRecordsCountAsNoTags)
{
    seedRoute(QStringLiteral("w1"), QStringLiteral("kept"), {"Crimp", "Pocket"});
    seedSend(QStringLiteral("kept"));
    seedSend(QStringLiteral("deleted"));  // its route document is gone
    seedRoute(QStringLiteral("w1"), QStringLiteral("flaky"), {"Sloper"});
    seedSend(QStringLiteral("flaky"));
    seedRoute(QStringLiteral("w1"), QStringLiteral("nowall"), {"Mantel"});
    seedSend(QStringLiteral("nowall"), std::nullopt);
    seedRoute(QStringLiteral("w1"), QStringLiteral("blankwall"), {"Mantel"});
    seedSend(QStringLiteral("blankwall"), QString());
    seedRoute(QStringLiteral("w1"), QStringLiteral("project"), {"Dynamické"});
    seedSend(QStringLiteral("project"), QStringLiteral("w1"), false);
    // This read throws Unavailable. The value must still arrive, without Sloper and without a
    // stream error ending the listen.
    engine->failing.insert(QStringLiteral("walls/w1/routes/flaky"));
    start();
    ASSERT_TRUE(nextValue(1));
    EXPECT_EQ(values.back(), tagCounts({{"Crimp", 1}, {"Pocket", 1}}));
    // The record gives no sign that its route is gone, so one read is spent finding out.
    EXPECT_EQ(engine->reads.value(QStringLiteral("walls/w1/routes/deleted")), 1);
    EXPECT_EQ(engine->reads.value(QStringLiteral("walls/w1/routes/flaky")), 1);
    EXPECT_FALSE(engine->reads.contains(QStringLiteral("walls/w1/routes/nowall")));
    EXPECT_FALSE(engine->reads.contains(QStringLiteral("walls/w1/routes/project")));

    // A failed read is not tried again while the listen lasts, even when the route could be read now.
    engine->failing.clear();
    seedRoute(QStringLiteral("w1"), QStringLiteral("other"), {"Pocket"});
    // The new record is what brings a second snapshot, in which the flaky route is counted again
    // from what the listen remembers.
    seedSend(QStringLiteral("other"));
    ASSERT_TRUE(nextValue(2));
    EXPECT_EQ(engine->reads.value(QStringLiteral("walls/w1/routes/flaky")), 1);
    EXPECT_EQ(values.back(), tagCounts({{"Crimp", 1}, {"Pocket", 2}}));
}

TEST_F(SentRouteTagsTest, anIdThatIsNoSingleSegmentIsNeverRead)
{
    seedRoute(QStringLiteral("w1"), QStringLiteral("r1"), {"Crimp"});
    // Seeded directly, because seedSend would put the slashes into the record's own document path
    // as well.
    seed(QStringLiteral("userRouteStats/%1_sneaky").arg(me),
         ValueMap{{"uid", me}, {"routeId", "r1/../r1"}, {"wallId", "w1"}, {"sent", true}});
    // Joined into a path, this wallId would add segments: walls/w1/routes/r1/x/routes/r1.
    seed(QStringLiteral("userRouteStats/%1_sneaky2").arg(me),
         ValueMap{{"uid", me}, {"routeId", "r1"}, {"wallId", "w1/routes/r1/x"}, {"sent", true}});
    start();
    ASSERT_TRUE(nextValue(1));
    // A value still arrives, just empty: unusable ids are skipped and are not an error.
    EXPECT_TRUE(values.back().empty());
    EXPECT_EQ(engine->totalReads(), 0);
}

TEST_F(SentRouteTagsTest, aFailedRecordsQueryIsTheStreamsError)
{
    // The gate checks this when the query is opened, so it has to be set before start().
    engine->failQueries = true;
    start();
    ASSERT_TRUE(runUntil([&] { return errors == 1; }));
    EXPECT_TRUE(values.empty());
}

}  // namespace
}  // namespace vrex::testing
