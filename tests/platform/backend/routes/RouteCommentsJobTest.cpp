// The backend removes a deleted route's comments with its own authority.
#include "platform/backend/jobs/RouteCommentsJob.h"
#include "tests/platform/backend/routes/RouteRulesFixture.h"
#include "tests/support/EventLoop.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Registers the route jobs on the embedded server, deletes a route the way its author's client
// does, and checks which comments are left once the job has run. The job works on queued events: a
// commit returns first, and drainEvents() then lets the job do its part. The tests use that gap to
// look at the state in between or to change it before the job starts.
class RouteCommentsJob : public RouteRulesTest {
protected:
    // The job is registered before any test deletes a route, so that it hears of the deletion.
    // Alice gets outdoor access because her batch also updates the area. Both counts start at 1,
    // which lets the author's decrement end at 0.
    void SetUp() override
    {
        RouteRulesTest::SetUp();
        backend::jobs::registerRouteJobs(server());
        seed("outdoorAccess/alice", {{"grantedAt", now()}});
        server().commit({Write::update("walls/w1", {{"routeCount", 1}}),
                         Write::update("outdoorAreas/o-crag", {{"routeCount", 1}})},
                        firestore::embedded::Auth::server());
    }

    // The comment goes in through seed() and not through a climber's batch, so neither stamp nor
    // cooldown matters here and many can be written at one moment.
    void comment(const QString& path)
    {
        seed(path, {{"uid", "carol"}, {"userName", "Carol"}, {"text", "Heel hook at the top"}, {"createdAt", now()}});
    }

    // The author's deletion: the route and the wall's count in one batch.
    bool deleteAsAuthor(const QString& routePath)
    {
        // The first two segments of the path name the parent: "walls/w1/routes/r1" gives
        // "walls/w1", whose routeCount goes down by one in the same commit.
        return commitAs("alice", {Write::remove(routePath),
                                  Write::update(routePath.section(QLatin1Char('/'), 0, 1),
                                                {{"routeCount", FieldValue::increment(std::int64_t(-1))}})});
    }
};

TEST_F(RouteCommentsJob, aDeletedRouteLosesItsCommentsAndNothingElse)
{
    struct Case {
        const char* name;
        QString route;
        QString comments;
    };
    const std::vector<Case> cases{
        {"an indoor route", QStringLiteral("walls/w1/routes/r1"), QStringLiteral("comments")},
        {"an outdoor problem", QStringLiteral("outdoorAreas/o-crag/problems/o-p1"), QStringLiteral("outdoorComments")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString wallPath = c.route.section(QLatin1Char('/'), 0, 1);
        // The third segment is the collection, "routes" or "problems", so the neighbour is a
        // sibling such as "walls/w1/routes/r2".
        const QString neighbour = wallPath + QLatin1Char('/') + c.route.section(QLatin1Char('/'), 2, 2) + "/r2";
        seedRoute(c.route, "alice");
        seedRoute(neighbour, "bob");
        for (const QString& id : {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3")})
            comment(c.route + "/" + c.comments + "/" + id);
        // The neighbour's comment has the same id, c1, as one under the deleted route; a job that
        // went by id or collection name alone would take it too.
        comment(neighbour + "/" + c.comments + "/c1");

        // Other changes of the route leave its comments.
        ASSERT_TRUE(commitAs("alice", {Write::update(c.route, {{"hidden", true}})}));
        // Events are drained before the check, so a job that reacted to the update would already
        // have done its damage.
        drainEvents();
        EXPECT_TRUE(stored(c.route + "/" + c.comments + "/c1"));

        ASSERT_TRUE(deleteAsAuthor(c.route));
        // The count is read before the job runs: it comes from the author's batch, 1 - 1 = 0, and
        // not from the job.
        EXPECT_EQ(integerAt(wallPath, "routeCount"), 0);
        drainEvents();
        for (const QString& id : {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3")})
            EXPECT_FALSE(stored(c.route + "/" + c.comments + "/" + id)) << id.toStdString();
        EXPECT_TRUE(stored(neighbour + "/" + c.comments + "/c1")) << "another route's comment";
        EXPECT_TRUE(stored(neighbour));
    }
}

TEST_F(RouteCommentsJob, longThreadsGoInSeveralBatchesAndLaterCommentsStay)
{
    seedRoute(kRoute, "alice");
    std::vector<Write> thread;
    for (int i = 0; i < 620; ++i) {
        // The number is padded to three digits, so the ids run from c000 to c619.
        thread.push_back(Write::set(kRoute + QStringLiteral("/comments/c%1").arg(i, 3, 10, QLatin1Char('0')),
                                    {{"uid", "carol"}, {"text", "beta"}, {"createdAt", now()}}));
        // 620 is twice 310, so the second commit empties the vector. With a total that is no
        // multiple of 310 the rest would never be written.
        if (thread.size() == 310) {
            server().commit(thread, firestore::embedded::Auth::server());
            thread.clear();
        }
    }
    // The deletion's event stays queued until drainEvents() below, which leaves room to make the
    // route again first.
    ASSERT_TRUE(deleteAsAuthor(kRoute));
    // Before the job runs, the route is made again under the same id and gets a new comment.
    advance(1s);
    ASSERT_TRUE(commitAs("alice", createBatch(kRoute, "alice")));
    // This comment is a second younger than the deletion, while the 620 others were there before
    // it.
    comment(kRoute + "/comments/fresh");
    drainEvents();

    firestore::QueryDefinition comments;
    comments.collectionPath = kRoute + QStringLiteral("/comments");
    const auto left = server().documentsOf(comments);
    // The size is asserted because front() on an empty result would be undefined.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().path, kRoute + "/comments/fresh");
}

}  // namespace
}  // namespace vrex::testing
