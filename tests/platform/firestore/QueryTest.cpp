// Every query operator, ordering, cursor and limit against documents in a real SQLite file.
#include "platform/firestore/embedded/LocalView.h"
#include "tests/platform/firestore/FirestoreFixture.h"

#include <cmath>
#include <limits>

using namespace vrex::firestore;
using namespace vrex::firestore::testing;

namespace {

using Op = FilterOperator;

// Six documents whose fields differ in type and presence on purpose: grade is a number, a text or
// null, and height, tags and createdAt are missing from some. The expected lists in the tests
// below depend on these exact values, so a change here shifts many of them.
class QueryTest : public FirestoreTest {
protected:
    QueryTest()
    {
        // One batch commits all six together, so a test never starts with part of the data.
        auto batch = db().batch();
        const auto climbs = db().collection(QStringLiteral("climbs"));
        // Grade 5 is an integer here and 5.0 in c, which makes a and c a tie that only the id
        // breaks.
        batch.set(climbs.doc(QStringLiteral("a")), {{"grade", 5}, {"name", "Arete"}, {"tags", ValueList{"crimp", "slab"}},
                                                    {"height", 4.5}, {"setter", "u1"}, {"createdAt", Timestamp{100, 0}}});
        // Height 3 is an integer while a has 4.5 and f has 5, so ordering by height mixes integers
        // and doubles: b, a, f.
        batch.set(climbs.doc(QStringLiteral("b")), {{"grade", 7}, {"name", "Bulge"}, {"tags", ValueList{"pinch"}},
                                                    {"height", 3}, {"setter", "u2"}, {"createdAt", Timestamp{300, 0}}});
        // The setter is present but null, which differs from a missing field: == null finds c,
        // while != null and not-in skip it. Height is left out, so c drops out of every query that
        // filters or orders by it.
        batch.set(climbs.doc(QStringLiteral("c")), {{"grade", 5.0}, {"name", "Crack"}, {"tags", ValueList{"crimp"}},
                                                    {"setter", nullptr}, {"createdAt", Timestamp{200, 0}}});
        // A text grade sorts after all numbers and is never matched by a numeric range. The empty
        // tags list matches no array filter.
        batch.set(climbs.doc(QStringLiteral("d")), {{"grade", "6a"}, {"name", "Dyno"}, {"tags", ValueList{}}, {"setter", "u1"}});
        // A null grade sorts before all numbers, and != 5 skips it. Tags, height and createdAt are
        // missing altogether.
        batch.set(climbs.doc(QStringLiteral("e")), {{"grade", nullptr}, {"name", "Edge"}, {"setter", "u3"}});
        // The timestamp is a fraction later than b's, so endAt 300 keeps b and cuts f. The
        // lower-case name sorts after all the capitalised ones in code-point order.
        batch.set(climbs.doc(QStringLiteral("f")), {{"grade", 9}, {"name", "flake"}, {"tags", ValueList{"slab", "pinch"}},
                                                    {"height", 5}, {"setter", "u2"}, {"createdAt", Timestamp{300, 5}}});
        awaitTask(batch.commit());
    }

    CollectionReference climbs() { return db().collection(QStringLiteral("climbs")); }
};

struct QueryCase {
    const char* name;
    // The std::function's return type turns whatever a lambda returns into a Query, so the first
    // case may hand back the collection itself.
    std::function<Query(const CollectionReference&)> build;
    // Ids in the order of the result, so a case checks the ordering as well as the matches.
    QStringList expected;
};

// Each case builds its query on a fresh collection reference and compares the ids in order. Take
// grade descending: the text "6a" (d) comes first, then 9 (f) and 7 (b), then the tie at 5 with
// the ids reversed as well (c, a), and null (e) last.
TEST_F(QueryTest, operatorsOrderingCursorsAndLimits)
{
    // NaN is accepted as an operand of == and simply matches none of these documents; as a range
    // operand it is refused, as malformedQueriesAreRefused shows.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Some results worth tracing: ordering by setter, then name descending, puts null first (c),
    // then u1 as Dyno, Arete (d, a), u2 as flake, Bulge (f, b) and u3 (e). startAfter({5, "a"})
    // passes over e and a, but keeps c, whose 5.0 equals 5 and whose id is greater. On createdAt
    // descending, startAt 300 passes over f, which is slightly later, and endBefore 100 leaves out
    // a, so b and c remain.
    const std::vector<QueryCase> cases{
        {"whole collection by id", [](const auto& c) { return c; }, {"a", "b", "c", "d", "e", "f"}},
        {"== matches integers and doubles by value", [](const auto& c) { return c.where("grade", Op::Equal, 5); }, {"a", "c"}},
        {"== with a double operand", [](const auto& c) { return c.where("grade", Op::Equal, 5.0); }, {"a", "c"}},
        {"== NaN matches nothing here", [nan](const auto& c) { return c.where("grade", Op::Equal, nan); }, {}},
        {"!= skips null and orders by the field", [](const auto& c) { return c.where("grade", Op::NotEqual, 5); }, {"b", "f", "d"}},
        {"< stays within numbers", [](const auto& c) { return c.where("grade", Op::LessThan, 7); }, {"a", "c"}},
        {"<=", [](const auto& c) { return c.where("grade", Op::LessThanOrEqual, 7); }, {"a", "c", "b"}},
        {">", [](const auto& c) { return c.where("grade", Op::GreaterThan, 5); }, {"b", "f"}},
        {">=", [](const auto& c) { return c.where("grade", Op::GreaterThanOrEqual, 5); }, {"a", "c", "b", "f"}},
        {"text range in code-point order", [](const auto& c) { return c.where("name", Op::GreaterThanOrEqual, "B"); },
         {"b", "c", "d", "e", "f"}},
        {"date-time operand compares as a timestamp",
         [](const auto& c) { return c.where("createdAt", Op::GreaterThan, QDateTime::fromSecsSinceEpoch(200, Qt::UTC)); },
         {"b", "f"}},
        {"array-contains", [](const auto& c) { return c.where("tags", Op::ArrayContains, "crimp"); }, {"a", "c"}},
        {"array-contains-any", [](const auto& c) { return c.where("tags", Op::ArrayContainsAny, ValueList{"pinch", "slab"}); },
         {"a", "b", "f"}},
        {"in", [](const auto& c) { return c.where("setter", Op::In, ValueList{"u1", "u3"}); }, {"a", "d", "e"}},
        {"not-in skips null and missing", [](const auto& c) { return c.where("setter", Op::NotIn, ValueList{"u1"}); },
         {"b", "f", "e"}},
        {"not-in with null matches nothing", [](const auto& c) { return c.where("setter", Op::NotIn, ValueList{"u1", nullptr}); },
         {}},
        {"== null", [](const auto& c) { return c.where("setter", Op::Equal, nullptr); }, {"c"}},
        {"!= null", [](const auto& c) { return c.where("setter", Op::NotEqual, nullptr); }, {"a", "d", "b", "f", "e"}},
        {"a filter on a missing field skips the document", [](const auto& c) { return c.where("height", Op::GreaterThan, 0); },
         {"b", "a", "f"}},
        {"orderBy leaves out documents without the field", [](const auto& c) { return c.orderBy("height"); }, {"b", "a", "f"}},
        {"descending across types, id as tiebreak in the same direction",
         [](const auto& c) { return c.orderBy("grade", true); }, {"d", "f", "b", "c", "a", "e"}},
        {"two orderings", [](const auto& c) { return c.orderBy("setter").orderBy("name", true); }, {"c", "d", "a", "f", "b", "e"}},
        {"equality and order", [](const auto& c) { return c.where("setter", Op::Equal, "u2").orderBy("name"); }, {"b", "f"}},
        {"limit", [](const auto& c) { return c.orderBy("createdAt").limit(2); }, {"a", "c"}},
        {"limitToLast keeps query order", [](const auto& c) { return c.orderBy("createdAt").limitToLast(2); }, {"b", "f"}},
        {"startAt", [](const auto& c) { return c.orderBy("createdAt").startAt({Timestamp{200, 0}}); }, {"c", "b", "f"}},
        {"startAfter", [](const auto& c) { return c.orderBy("createdAt").startAfter({Timestamp{200, 0}}); }, {"b", "f"}},
        {"endAt", [](const auto& c) { return c.orderBy("createdAt").endAt({Timestamp{300, 0}}); }, {"a", "c", "b"}},
        {"endBefore", [](const auto& c) { return c.orderBy("createdAt").endBefore({Timestamp{300, 0}}); }, {"a", "c"}},
        {"cursor range on a descending order",
         [](const auto& c) { return c.orderBy("createdAt", true).startAt({Timestamp{300, 0}}).endBefore({Timestamp{100, 0}}); },
         {"b", "c"}},
        {"cursor prefix with a document id",
         [](const auto& c) { return c.orderBy("grade").orderBy(FieldPath::documentId()).startAfter({5, "a"}); },
         {"c", "b", "f", "d"}},
        {"cursor values match numbers by value",
         [](const auto& c) { return c.orderBy("grade").startAt({5.0}).endAt({7}); }, {"a", "c", "b"}},
        {"documentId in", [](const auto& c) { return c.where(FieldPath::documentId(), Op::In, ValueList{"c", "a"}); }, {"a", "c"}},
        {"documentId range", [](const auto& c) { return c.where(FieldPath::documentId(), Op::GreaterThanOrEqual, "c"); },
         {"c", "d", "e", "f"}},
        {"documentId descending with limit", [](const auto& c) { return c.orderBy(FieldPath::documentId(), true).limit(2); },
         {"f", "e"}},
    };
    for (const QueryCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QuerySnapshot snapshot = awaitTask(testCase.build(climbs()).get());
        EXPECT_EQ(idsOf(snapshot), testCase.expected);
        // The client is online here, so no answer may be marked as coming from the cache.
        EXPECT_FALSE(snapshot.metadata().isFromCache);
    }
}

TEST_F(QueryTest, cursorsFromSnapshotsUseEveryOrderedFieldAndTheId)
{
    const DocumentSnapshot c = awaitTask(climbs().doc(QStringLiteral("c")).get());
    const DocumentSnapshot a = awaitTask(climbs().doc(QStringLiteral("a")).get());
    // The cursor stands at c's createdAt of 200, so the documents at 300 follow; d and e have no
    // createdAt and cannot appear.
    EXPECT_EQ(idsOf(awaitTask(climbs().orderBy("createdAt").startAfter(c).get())), (QStringList{"b", "f"}));
    EXPECT_EQ(idsOf(awaitTask(climbs().orderBy("createdAt").startAt(c).get())), (QStringList{"c", "b", "f"}));
    // a and c tie on grade (5 == 5.0): the snapshot's id decides where the cursor sits.
    EXPECT_EQ(idsOf(awaitTask(climbs().orderBy("grade").startAfter(a).get())), (QStringList{"c", "b", "f", "d"}));
    // The null grade of e sorts first, then a, which ties with c but has the smaller id. A cursor
    // that used the grade alone would lose a here.
    EXPECT_EQ(idsOf(awaitTask(climbs().orderBy("grade").endBefore(c).get())), (QStringList{"e", "a"}));
    // Paging as the feeds do it: pages of two, each after the last document of the one before.
    QStringList paged;
    Query page = climbs().orderBy("name").limit(2);
    for (;;) {
        const QuerySnapshot snapshot = awaitTask(page.get());
        paged << idsOf(snapshot);
        // A short page ends the loop. Six documents fill three pages exactly, so a fourth, empty
        // page is read; leaving at this point also keeps back() from being called on an empty
        // list.
        if (snapshot.size() < 2) break;
        // The query is built anew for each page instead of extended, since it must carry only the
        // newest cursor and an orderBy after a cursor is refused.
        page = climbs().orderBy("name").limit(2).startAfter(snapshot.docs().back());
    }
    EXPECT_EQ(paged, (QStringList{"a", "b", "c", "d", "e", "f"}));
}

TEST_F(QueryTest, countHonoursFiltersAndLimit)
{
    // Counts a, b, c and f; the text grade of d and the null of e lie outside a numeric range.
    EXPECT_EQ(awaitTask(climbs().where("grade", Op::GreaterThanOrEqual, 5).count().get()).count(), 4);
    // The limit caps the count: four match, three are counted.
    EXPECT_EQ(awaitTask(climbs().where("grade", Op::GreaterThanOrEqual, 5).limit(3).count().get()).count(), 3);
    // A collection without documents counts as zero and is no error.
    EXPECT_EQ(awaitTask(db().collection(QStringLiteral("empty")).count().get()).count(), 0);
}

// A group query goes by the collection's own id at any depth, the top level included.
// routesArchive only begins with that id, and c1 lies below a routes document but in a collection
// named comments, so neither may show up.
TEST_F(QueryTest, collectionGroupFindsEveryCollectionWithTheId)
{
    auto batch = db().batch();
    batch.set(db().doc(QStringLiteral("walls/w1/routes/r1")), {{"n", 1}});
    batch.set(db().doc(QStringLiteral("walls/w2/routes/r2")), {{"n", 2}});
    batch.set(db().doc(QStringLiteral("routes/r3")), {{"n", 3}});
    batch.set(db().doc(QStringLiteral("walls/w1/routesArchive/r4")), {{"n", 4}});
    batch.set(db().doc(QStringLiteral("walls/w1/routes/r1/comments/c1")), {{"n", 5}});
    awaitTask(batch.commit());

    const Query routes = db().collectionGroup(QStringLiteral("routes"));
    // Ordered by full path when nothing else orders them.
    EXPECT_EQ(idsOf(awaitTask(routes.get())), (QStringList{"r3", "r1", "r2"}));
    // A range filter also orders by its field, so r2 (2) now comes before r3 (3), whereas by path
    // r3 came first.
    EXPECT_EQ(idsOf(awaitTask(routes.where("n", Op::GreaterThanOrEqual, 2).get())), (QStringList{"r2", "r3"}));
    EXPECT_EQ(idsOf(awaitTask(routes.orderBy("n", true).limit(1).get())), (QStringList{"r3"}));
    // In a group the document id is compared as the full path, since r2 alone could exist under
    // several parents. A plain collection query refuses such a path.
    EXPECT_EQ(idsOf(awaitTask(routes.where(FieldPath::documentId(), Op::Equal, "walls/w2/routes/r2").get())),
              (QStringList{"r2"}));
    EXPECT_EQ(awaitTask(routes.count().get()).count(), 3);
}

// A whole nested collection in an order no index keeps: its own documents only (not those of the
// collections under them, nor of collections whose paths share its prefix), in the full order of
// values of every type, those lacking the field left out.
TEST_F(QueryTest, aWholeNestedCollectionInAnyOrderHoldsItsOwnDocumentsOnly)
{
    // The direct children hold a number, a smaller fraction, no n at all, a text and a list, so
    // ordering by n crosses types.
    auto batch = db().batch();
    batch.set(db().doc(QStringLiteral("walls/w1/routes/r1")), {{"n", 2}});
    batch.set(db().doc(QStringLiteral("walls/w1/routes/r2")), {{"n", 1.5}});
    batch.set(db().doc(QStringLiteral("walls/w1/routes/r3")), {{"m", 1}});
    batch.set(db().doc(QStringLiteral("walls/w1/routes/r4")), {{"n", "x"}});
    batch.set(db().doc(QStringLiteral("walls/w1/routes/r5")), {{"n", ValueList{1}}});
    // These two lie under r1, and r6 even in a collection that is also called routes. Their n of 0
    // would put them first in ascending order if they were taken in by mistake.
    batch.set(db().doc(QStringLiteral("walls/w1/routes/r1/comments/c1")), {{"n", 0}});
    batch.set(db().doc(QStringLiteral("walls/w1/routes/r1/routes/r6")), {{"n", 0}});
    // Neighbours chosen to sit at the edges of a path range: '-' sorts before '/' and '0' directly
    // after it, so routes-a falls just before the paths beginning with routes/ and routes0 just
    // behind them. w10 shares the text walls/w1 without being under that wall.
    for (const char* path : {"walls/w1/routes0/r7", "walls/w1/routes-a/r8", "walls/w10/routes/r9", "walls/w1/routesArchive/r10"})
        batch.set(db().doc(QString::fromLatin1(path)), {{"n", 0}});
    awaitTask(batch.commit());

    const auto routes = db().collection(QStringLiteral("walls/w1/routes"));
    // List before text before numbers when descending, then 2 before 1.5; r3 has no n and is left
    // out.
    EXPECT_EQ(idsOf(awaitTask(routes.orderBy("n", true).get())), (QStringList{"r5", "r4", "r1", "r2"}));
    EXPECT_EQ(idsOf(awaitTask(routes.orderBy("n").get())), (QStringList{"r2", "r1", "r4", "r5"}));
    // Without an ordering nothing demands the field n, so r3 is back and the ids decide.
    EXPECT_EQ(idsOf(awaitTask(routes.get())), (QStringList{"r1", "r2", "r3", "r4", "r5"}));
}

TEST_F(QueryTest, malformedQueriesAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ValueList many;
    // 31 values, one more than the in operator accepts; the not-in case below likewise uses eleven
    // against a limit of ten.
    for (int i = 0; i < 31; ++i) many.push_back(i);
    // Each query sits in a lambda so that its exception is raised inside codeOf and not while the
    // table is built. Many cases fail while the query is being built, without any read. The
    // limitToLast case awaits the read too, and the two snapshot cases first fetch the document,
    // zz being absent and c having no height.
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"empty in", [&] { climbs().where("grade", Op::In, ValueList{}); }},
        {"in over 30", [&] { climbs().where("grade", Op::In, many); }},
        {"not-in over 10", [&] { climbs().where("grade", Op::NotIn, ValueList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}); }},
        {"in without a list", [&] { climbs().where("grade", Op::In, 5); }},
        {"range on null", [&] { climbs().where("grade", Op::LessThan, nullptr); }},
        {"range on NaN", [&] { climbs().where("grade", Op::GreaterThan, nan); }},
        {"two array filters",
         [&] { climbs().where("tags", Op::ArrayContains, "a").where("tags", Op::ArrayContainsAny, ValueList{"b"}); }},
        {"not-in with !=", [&] { climbs().where("a", Op::NotEqual, 1).where("b", Op::NotIn, ValueList{2}); }},
        {"zero limit", [&] { climbs().limit(0); }},
        {"more cursor values than orderings", [&] { climbs().orderBy("grade").startAt({1, 2}); }},
        {"orderBy after a cursor", [&] { climbs().orderBy("grade").startAt({1}).orderBy("name"); }},
        {"an empty field name", [&] { climbs().orderBy(""); }},
        {"the same field ordered twice", [&] { climbs().orderBy("grade").orderBy("grade", true); }},
        {"documentId with a path in a collection query", [&] { climbs().where(FieldPath::documentId(), Op::Equal, "x/y"); }},
        {"documentId with array-contains", [&] { climbs().where(FieldPath::documentId(), Op::ArrayContains, "a"); }},
        {"a cursor from a missing document",
         [&] { climbs().orderBy("grade").startAfter(awaitTask(climbs().doc(QStringLiteral("zz")).get())); }},
        {"a cursor from a document without the ordered field",
         [&] { climbs().orderBy("height").startAfter(awaitTask(climbs().doc(QStringLiteral("c")).get())); }},
        {"a collection path with two segments", [&] { db().collection(QStringLiteral("climbs/a")); }},
        {"a document path with one segment", [&] { db().doc(QStringLiteral("climbs")); }},
        {"an empty segment", [&] { db().doc(QStringLiteral("climbs//a")); }},
        {"a reserved id", [&] { db().doc(QStringLiteral("climbs/__x__")); }},
        {"a collection group id with a slash", [&] { db().collectionGroup(QStringLiteral("a/b")); }},
        {"limitToLast without orderBy", [&] { awaitTask(climbs().limitToLast(1).get()); }},
    };
    for (const auto& [name, action] : cases) {
        SCOPED_TRACE(name);
        // Every case must give InvalidArgument; another code would mean that the call failed for a
        // different reason than its malformed query.
        EXPECT_EQ(codeOf(action), ErrorCode::InvalidArgument);
    }
}

// A read's answer with no pending write among its documents is the result as the server listed it,
// cut to the limit (the list is widened for pending writes that may be committed before it
// arrives); with a pending write among them the documents are ordered and cut again.
TEST(LocalReader, theServersListIsTheResultUnlessAPendingWriteChangesIt)
{
    using namespace vrex::firestore::embedded;
    // Makes a document as the server would list it: stored(4) is c/d4 with n = 4, at version 1.
    // Path and n rise together, so the expected order can be read off the names.
    const auto stored = [](int n) {
        StoredDocument document;
        document.path = QStringLiteral("c/d%1").arg(n);
        document.data = std::make_shared<const ValueMap>(ValueMap{{"n", n}});
        document.version = 1;
        return document;
    };
    struct Case {
        const char* name;
        // Empty means that the query has no limit and the whole list is the result.
        std::optional<std::int64_t> limit;
        bool limitToLast;
        bool pendingWrite;  // c/d9 with n = 10, ahead of every listed document
        QStringList expected;
    };
    // The server lists d4, d3, d2, d1. A limit of 3 keeps the first three and limitToLast the last
    // three, still in the query's order. With the pending d9 at n = 10 the list becomes d9, d4,
    // d3, d2, d1, and cutting it to 3 leaves d9, d4, d3.
    const std::vector<Case> cases{
        {"no limit", std::nullopt, false, false, {"c/d4", "c/d3", "c/d2", "c/d1"}},
        {"limit under a widened list", 3, false, false, {"c/d4", "c/d3", "c/d2"}},
        {"limitToLast under a widened list", 3, true, false, {"c/d3", "c/d2", "c/d1"}},
        {"a pending write among them", 3, false, true, {"c/d9", "c/d4", "c/d3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryDefinition query;
        query.collectionPath = QStringLiteral("c");
        // The second member asks for descending order, which is why the answer below must be
        // filled from 4 down to 1.
        query.orderBy = {OrderBy{FieldPath(QStringLiteral("n")), true}};
        query.limit = c.limit;
        query.limitToLast = c.limitToLast;
        ReadAnswer answer;
        // The list has to be in the query's order already, because without a pending write it is
        // taken as it stands and not sorted again. Its four documents are one more than the limit
        // of 3, like a list the server widened.
        for (int n = 4; n >= 1; --n) answer.listed.push_back(stored(n));
        std::deque<std::shared_ptr<PendingBatch>> pending;
        if (c.pendingWrite) {
            auto batch = std::make_shared<PendingBatch>();
            // d9 is not among the listed documents, so it can reach the result only through the
            // overlay.
            batch->writes.push_back(Write::set(QStringLiteral("c/d9"), ValueMap{{"n", 10}}));
            pending.push_back(batch);
        }
        const Overlay overlay = Overlay::of(pending, std::nullopt, true, {});
        const LocalReader reader{overlay, answer};
        const std::vector<LocalEntry> entries = reader.listed(query);
        QStringList paths;
        // select returns positions in entries, not documents, so entries must stay alive and
        // unchanged until the paths have been read from it.
        for (std::size_t index : reader.select(query, entries)) paths << entries[index].path;
        EXPECT_EQ(paths, c.expected);
    }
}

}  // namespace
