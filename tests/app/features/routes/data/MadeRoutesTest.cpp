/*
 * Checks how the routes a user created and the ones they co-authored become one list, newest
 * first. The merge runs at three levels: on plain document lists, on streams the test feeds by
 * hand to fix the order of answers, and on live queries over seeded documents. Results pass
 * through a recording listener that keeps the emitted lists as paths, so a test can check the
 * latest list as well as how many came before it.
 */
#include "features/routes/data/MadeRoutesQuery.h"
#include "tests/app/features/accounts/repositories/RepositoriesFixture.h"

#include <stdexcept>

namespace vrex::testing {
namespace {

using firestore::Timestamp;
using firestore::Value;
using firestore::ValueMap;

class MadeRoutesTest : public RepositoriesTest {
protected:
    void SetUp() override
    {
        RepositoriesTest::SetUp();
        uid = signInAs(QStringLiteral("300"));
    }

    // A route document with its creation time in whole seconds.
    void seedRoute(const QString& path, const QString& creator, QStringList coAuthors, const Value& createdAt)
    {
        ValueMap data{{"creatorId", creator}, {"name", path}};
        firestore::ValueList ids;
        for (const QString& id : coAuthors) ids.push_back(id);
        data.insert("coAuthorIds", ids);
        // A null Value leaves the field out of the document instead of storing a null, which is
        // how a test gets a route with no date at all.
        if (!createdAt.isNull()) data.insert("createdAt", createdAt);
        seed(path, data);
    }
    static Value at(std::int64_t seconds) { return Timestamp{seconds, 0}; }

    firestore::DocumentSnapshot document(const QString& path) { return awaitTask(db().doc(path).get()); }

    // Keeps the order of the documents, so comparing the result checks sorting as well as
    // membership.
    static QStringList pathsOf(const RouteDocuments& documents)
    {
        QStringList paths;
        for (const auto& d : documents) paths << d.reference().path();
        return paths;
    }

    // Every list the stream gives, and its errors.
    struct Seen {
        // Grows by one entry per emission: back() is the current list and size() tells how often
        // the stream spoke.
        std::vector<QStringList> lists;
        int errors = 0;
    };
    StreamSubscription record(const Stream<RouteDocuments>& stream, Seen& seen)
    {
        // The callbacks hold seen by reference, so it must outlive the subscription. The tests
        // declare it first, which destroys it last.
        return stream.listen([&seen](const RouteDocuments& documents) { seen.lists.push_back(pathsOf(documents)); },
                             [&seen](std::exception_ptr) { ++seen.errors; });
    }

    QString uid;
};

TEST_F(MadeRoutesTest, nothingIsListedBeforeTheCreatedRoutesAnswerWhicheverQueryComesFirst)
{
    seedRoute("walls/w1/routes/a", uid, {}, at(300));
    seedRoute("walls/w1/routes/b", "other", {uid}, at(200));
    seedRoute("walls/w1/routes/c", "other", {uid}, at(100));
    const auto a = document("walls/w1/routes/a");
    const auto b = document("walls/w1/routes/b");
    const auto c = document("walls/w1/routes/c");

    for (const bool createdFirst : {true, false}) {
        StreamController<RouteDocuments> created;
        StreamController<RouteDocuments> coAuthored;
        Seen seen;
        const auto sub = record(mergeMadeRoutes({created.stream(), coAuthored.stream()}, 10), seen);
        if (createdFirst) {
            created.add({a});
            // Handed over oldest first (c at 100, b at 200), so the expected a, b, c can only come
            // from sorting by creation time.
            coAuthored.add({c, b});
        } else {
            coAuthored.add({c, b});
            // Fails before the created routes have answered. The error must neither release a list
            // nor reach the listener, and b and c must survive it.
            coAuthored.addError(std::make_exception_ptr(std::runtime_error("co-author query failed")));
            EXPECT_TRUE(seen.lists.empty());
            created.add({a});
        }
        ASSERT_FALSE(seen.lists.empty());
        EXPECT_EQ(seen.lists.back(), (QStringList{"walls/w1/routes/a", "walls/w1/routes/b", "walls/w1/routes/c"}))
            << createdFirst;
        // Created first emits a, then a, b, c. Co-authored first stays silent until the created
        // routes arrive, then emits the full list once.
        EXPECT_EQ(seen.lists.size(), createdFirst ? 2u : 1u);
        // The co-author query's error left the stream running, with its last documents kept.
        created.add({});
        // An empty answer replaces the earlier one, so a disappears while the co-authored b and c
        // stay.
        EXPECT_EQ(seen.lists.back(), (QStringList{"walls/w1/routes/b", "walls/w1/routes/c"}));
        EXPECT_EQ(seen.errors, 0);
        // The created routes' errors reach the listener.
        created.addError(std::make_exception_ptr(std::runtime_error("created query failed")));
        EXPECT_EQ(seen.errors, 1);
    }
}

TEST_F(MadeRoutesTest, cancellingCancelsEveryQueryInOrder)
{
    std::vector<StreamController<RouteDocuments>> queries(4);
    QStringList cancelled;
    std::vector<Stream<RouteDocuments>> streams;
    for (int i = 0; i < 4; ++i) {
        queries[i].setOnCancel([&cancelled, i] { cancelled << QString::number(i); });
        streams.push_back(queries[i].stream());
    }
    Seen seen;
    auto sub = record(mergeMadeRoutes(streams, 5), seen);
    // The merge listens to its four sources at the same time, before the first of them has
    // answered.
    for (const auto& q : queries) EXPECT_TRUE(q.hasListener());
    sub.cancel();
    EXPECT_EQ(cancelled, (QStringList{"0", "1", "2", "3"}));
    // The first stream is the one whose answer lets lists out, so a listener left behind after the
    // cancel would show up here.
    queries[0].add({});
    EXPECT_TRUE(seen.lists.empty());
}

TEST_F(MadeRoutesTest, aRouteBothCreatedAndCoAuthoredIsListedOnceWithTheLatestData)
{
    // Creator and co-author are the same user, so this route matches on both grounds and could
    // appear twice.
    seedRoute("walls/w1/routes/both", uid, {uid}, at(100));
    seedRoute("walls/w2/routes/old", uid, {}, at(50));
    Seen seen;
    const auto sub = record(watchMadeRoutes(db(), uid, 100, false), seen);
    // The two sources may answer at different moments, so shorter lists can come first; the wait
    // ends at the list of two.
    ASSERT_TRUE(runUntil([&] { return !seen.lists.empty() && seen.lists.back().size() == 2; }));
    EXPECT_EQ(seen.lists.back(), (QStringList{"walls/w1/routes/both", "walls/w2/routes/old"}));

    // Merged by path: the place where first met, the data of the last query that returned it.
    seed("walls/w1/routes/a", ValueMap{{"createdAt", at(10)}, {"creatorId", uid}, {"v", 1}});
    // Read before the second seed, so this snapshot keeps v = 1 while the next one holds v = 2.
    const auto first = document("walls/w1/routes/a");
    seed("walls/w1/routes/a", ValueMap{{"createdAt", at(10)}, {"creatorId", uid}, {"v", 2}});
    const auto second = document("walls/w1/routes/a");
    // Three query results, the middle one empty. Both snapshots share a path, so one entry
    // remains, and the later result supplies its data.
    const RouteDocuments merged = madeRoutesOf({{first}, {}, {second}}, 10);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].get(QStringLiteral("v")), Value(std::int64_t{2}));
}

TEST_F(MadeRoutesTest, theNewestOfCreatedAndCoAuthoredUpToTheLimit)
{
    // 40 created (at 1..40) and 30 co-authored (at 101..130): the 50 newest are all 30 co-authored
    // and the 20 newest created.
    for (int i = 1; i <= 40; ++i) seedRoute(QStringLiteral("walls/w1/routes/c%1").arg(i), uid, {}, at(i));
    for (int i = 1; i <= 30; ++i) seedRoute(QStringLiteral("walls/w2/routes/k%1").arg(i), "other", {uid}, at(100 + i));
    Seen seen;
    const auto sub = record(watchMadeRoutes(db(), uid, 50, false), seen);
    // Created routes alone give at most 40 entries, so a list of 50 proves that both sources have
    // been merged.
    ASSERT_TRUE(runUntil([&] { return !seen.lists.empty() && seen.lists.back().size() == 50; }));
    const QStringList newest = seen.lists.back();
    EXPECT_EQ(newest.front(), QStringLiteral("walls/w2/routes/k30"));
    EXPECT_EQ(newest[29], QStringLiteral("walls/w2/routes/k1"));
    // Indexes 0 to 29 hold k30 down to k1. The remaining 20 places go to c40 down to c21, and c20
    // is the first one cut.
    EXPECT_EQ(newest[30], QStringLiteral("walls/w1/routes/c40"));
    EXPECT_EQ(newest.back(), QStringLiteral("walls/w1/routes/c21"));
}

TEST_F(MadeRoutesTest, outdoorProblemsOnlyWhenAskedAndUndatedDocumentsLastOrNotAtAll)
{
    seedRoute("walls/w1/routes/dated", uid, {}, at(100));
    // A text in createdAt is no usable time: the route is still listed, but after the dated ones.
    // Without the field, as in noDate below, it is not listed.
    seedRoute("walls/w1/routes/textDate", uid, {}, Value(QStringLiteral("2024-01-01")));
    seedRoute("walls/w1/routes/noDate", uid, {}, Value());
    seedRoute("outdoorAreas/o-x/problems/p1", uid, {}, at(200));
    seedRoute("outdoorAreas/o-x/problems/p2", "other", {uid}, at(50));

    // With outdoor problems the times interleave across both collections: 200, 100, 50, then the
    // text date.
    const struct {
        bool outdoor;
        QStringList expected;
    } cases[] = {
        {false, {"walls/w1/routes/dated", "walls/w1/routes/textDate"}},
        {true,
         {"outdoorAreas/o-x/problems/p1", "walls/w1/routes/dated", "outdoorAreas/o-x/problems/p2",
          "walls/w1/routes/textDate"}},
    };
    for (const auto& c : cases) {
        Seen seen;
        const auto sub = record(watchMadeRoutes(db(), uid, 100, c.outdoor), seen);
        ASSERT_TRUE(runUntil([&] { return !seen.lists.empty() && seen.lists.back().size() == c.expected.size(); }))
            << c.outdoor;
        EXPECT_EQ(seen.lists.back(), c.expected) << c.outdoor;
    }
}

}  // namespace
}  // namespace vrex::testing
