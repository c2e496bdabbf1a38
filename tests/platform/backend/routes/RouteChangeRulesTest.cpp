// Changing and deleting routes: the author and co-authors edit, a co-author takes themselves off,
// anybody publishes (grading and placing: RouteGradingRulesTest), only the author deletes (with the wall's routeCount); co-authorship
// refusals; the listings the route screens make.
#include "tests/platform/backend/routes/RouteRulesFixture.h"

#include "platform/firestore/QueryDefinition.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

using RouteChangeRules = RouteRulesTest;

// Runs a table of single merge writes against one route, each row from a freshly seeded state, and
// compares acceptance with the row's expectation. A refused write must also leave the stored
// document exactly as it was.
TEST_F(RouteChangeRules, authorsEditAndOthersOnlyPublishOrGrade)
{
    const Value serverTime = FieldValue::serverTimestamp();
    // Adds the three bookkeeping keys to a copy of the row's fields. The name in updatedBy is
    // passed separately from the user who commits, which lets one row commit as alice with bob's
    // stamp. clientMs() is evaluated while the table is built, not when the row is committed.
    const auto stamped = [&](const QString& writer, ValueMap fields) {
        fields.insert("updatedAt", serverTime);
        fields.insert("updatedAtClientMs", clientMs());
        fields.insert("updatedBy", writer);
        return fields;
    };
    struct Case {
        const char* name;
        const char* writer;
        ValueMap fields;
        bool hidden;  // the route is stored hidden
        bool allowed;
    };
    // For refused rows the name often states the rule that the write breaks, such as "the creation
    // time stays", so read it together with the last flag. The accepted renames write syncRevision
    // 2 and the refused one writes 3: with a step of exactly one, this holds only while seedRoute
    // stores revision 1. Changing that seed value means changing these rows too.
    const std::vector<Case> cases{
        {"the author renames", "alice", stamped("alice", {{"name", "Slopers"}, {"syncRevision", 2}}), false, true},
        {"a co-author renames", "bob", stamped("bob", {{"name", "Slopers"}, {"syncRevision", 2}}), false, true},
        {"the author hides it", "alice", {{"hidden", true}}, false, true},
        {"a co-author does not hand it over", "bob", {{"creatorId", "bob"}}, false, false},
        {"nor does the author", "alice", {{"creatorId", "bob"}}, false, false},
        {"nor move it to another wall", "alice", {{"wallId", "w2"}}, false, false},
        {"the creation time stays", "alice", {{"createdAt", Timestamp{1, 0}}}, false, false},
        {"votes are the backend's", "alice", {{"gradeByVotes", true}}, false, false},
        {"the revision goes up by one", "alice", stamped("alice", {{"syncRevision", 3}}), false, false},
        {"the writer stamps in their own name", "alice", stamped("bob", {{"name", "Slopers"}}), false, false},
        {"conflicts are listed as texts", "alice", {{"lastConflictFields", ValueList{Value(1)}}}, false, false},
        {"another user renames", "carol", stamped("carol", {{"name", "Slopers"}}), false, false},
        {"another user hides it", "carol", {{"hidden", true}}, false, false},
        {"another user publishes it", "carol", {{"hidden", false}, {"visibleSince", serverTime}}, true, true},
        {"dated by the server", "carol", {{"hidden", false}, {"visibleSince", Timestamp{1, 0}}}, true, false},
        {"but not without a date", "carol", {{"hidden", false}}, true, false},
        {"nor redates a published one", "carol", {{"visibleSince", serverTime}}, false, false},
        {"another user does not regrade what its author graded", "carol",
         stamped("carol", {{"grade", "6B+"}, {"gradeSetAt", serverTime}}), false, false},
        {"nor takes it back to unknown", "carol",
         stamped("carol", {{"grade", "?"}, {"gradeSetAt", FieldValue::deleteField()}}), false, false},
        {"a grade is dated by the server", "carol", stamped("carol", {{"grade", "7A"}, {"gradeSetAt", Timestamp{1, 0}}}),
         false, false},
        {"a grade is a short text", "carol", stamped("carol", {{"grade", QString(40, QLatin1Char('7'))}}), false, false},
        {"a grade is not empty", "carol", stamped("carol", {{"grade", " "}}), false, false},
        {"the merge's keys are the author's and co-authors'", "carol",
         stamped("carol", {{"syncRevision", 2}, {"lastConflictFields", ValueList{Value("grade")}}, {"lastConflictCount", 1}}),
         false, false},
        {"another user adds themselves as co-author", "carol",
         {{"coAuthorIds", ValueList{Value("bob"), Value("carol")}}}, false, false},
        {"signed out nobody writes", "", {{"hidden", false}, {"visibleSince", serverTime}}, true, false},
        {"an administrator writes anything", "root", {{"creatorId", "root"}, {"name", "Moderated"}}, false, true},
    };
    // Needed by the last row only. Seeding it once is enough, because the rows write nothing but
    // the route.
    seed("roles/root", {{"role", "admin"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Accepted rows change the route, so it is put back before each one. Without this the
        // second row would write syncRevision 2 over the 2 left by the first row, which is no
        // longer a step of one.
        seedRoute(kRoute, "alice", {"bob"}, {"Bob"});
        // Done as the server, so the setup does not depend on the user rules under test. It has to
        // come after seedRoute and before the snapshot, so that "before" already holds the hidden
        // flag.
        if (c.hidden) server().commit({Write::update(kRoute, {{"hidden", true}})}, firestore::embedded::Auth::server());
        const auto before = stored(kRoute);
        advance(1min);
        // Merging touches just the keys named in the row. A plain set would replace the whole
        // document, and the rows would then test the loss of all other fields as well.
        EXPECT_EQ(commitAs(QString::fromLatin1(c.writer), {Write::set(kRoute, c.fields, SetOptions::merge())}), c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(stored(kRoute), before);
        }
    }
}

// The steps build on each other without reseeding: the refused ones must leave bob as the one
// co-author, and the two accepted ones then go from bob to bob and carol, and on to carol alone.
TEST_F(RouteChangeRules, theAuthorChangesCoAuthorsButNotToOneWhoRefused)
{
    seedRoute(kRoute, "alice", {"bob"}, {"Bob"});
    // The document id is the blocker, an underscore and the blocked user, so this one says that
    // dave refuses alice. It stops alice from naming dave, while carol has no such document and
    // can be added.
    seed("coAuthorBlocks/dave_alice", {{"blockerId", "dave"}, {"blockedId", "alice"}, {"createdAt", now()}});
    // Replaces both lists whole. Names are derived from the ids, so the lists stay equally long
    // and in the same order: bob and carol give BOB and CAROL. A refusal here therefore comes from
    // the ids or the writer, not from mismatched lists.
    const auto coAuthors = [this](const QString& writer, const QStringList& ids) {
        ValueList idList;
        ValueList names;
        for (const QString& id : ids) {
            idList.push_back(Value(id));
            names.push_back(Value(id.toUpper()));
        }
        return commitAs(writer, {Write::update(kRoute, {{"coAuthorIds", idList}, {"coAuthorNames", names}})});
    };
    EXPECT_FALSE(coAuthors("bob", {"bob", "carol"})) << "a co-author adds nobody";
    EXPECT_FALSE(coAuthors("alice", {"bob", "dave"})) << "dave refused alice's routes";
    // The same person twice is refused, even though bob is already a co-author.
    EXPECT_FALSE(coAuthors("alice", {"bob", "bob"}));
    EXPECT_TRUE(coAuthors("alice", {"bob", "carol"}));
    EXPECT_TRUE(coAuthors("alice", {"carol"})) << "the author removes one";
}

TEST_F(RouteChangeRules, aCoAuthorTakesThemselvesOffAndMayRefuseTheAuthor)
{
    const Value serverTime = FieldValue::serverTimestamp();
    // Writes the complete lists that remain rather than a removal, so a row can also describe a
    // wrong remainder. The two lists are parallel: with u1, u2, u3 and One, Two, Three stored, u2
    // stands at index 1, and leaving must drop index 1 from both and keep the others in order.
    const auto leave = [&](const QString& writer, ValueList ids, ValueList names) {
        return Write::update(kRoute, {{"coAuthorIds", ids},
                                      {"coAuthorNames", names},
                                      {"updatedAt", serverTime},
                                      {"updatedAtClientMs", clientMs()},
                                      {"updatedBy", writer}});
    };
    const auto refusal = [&](const QString& blocker, const QString& blocked) {
        return Write::set("coAuthorBlocks/" + blocker + "_" + blocked,
                          {{"blockerId", blocker}, {"blockedId", blocked}, {"createdAt", serverTime}});
    };
    struct Case {
        const char* name;
        const char* writer;
        // Held as a batch because leaving and refusing are committed together, and one refused
        // write sinks both. The last row shows it: its route update is the same one that passes
        // alone in the second row, but the refusal in u1's name makes the whole commit fail.
        std::vector<Write> batch;
        bool allowed;
    };
    const std::vector<Case> cases{
        {"u2 leaves, refusing the author", "u2",
         {leave("u2", {Value("u1"), Value("u3")}, {Value("One"), Value("Three")}), refusal("u2", "alice")}, true},
        {"u2 leaves without refusing", "u2", {leave("u2", {Value("u1"), Value("u3")}, {Value("One"), Value("Three")})}, true},
        {"u2 takes u1 off too", "u2", {leave("u2", {Value("u3")}, {Value("Three")})}, false},
        {"u2 leaves the names behind", "u2",
         {leave("u2", {Value("u1"), Value("u3")}, {Value("One"), Value("Two"), Value("Three")})}, false},
        {"u2 shuffles the rest", "u2", {leave("u2", {Value("u3"), Value("u1")}, {Value("Three"), Value("One")})}, false},
        {"u2 swaps in a friend", "u2",
         {leave("u2", {Value("u1"), Value("u3"), Value("u9")}, {Value("One"), Value("Three"), Value("Nine")})}, false},
        {"another user takes u2 off", "carol",
         {leave("carol", {Value("u1"), Value("u3")}, {Value("One"), Value("Three")})}, false},
        {"u2 refuses in someone else's name", "u2",
         {leave("u2", {Value("u1"), Value("u3")}, {Value("One"), Value("Three")}), refusal("u1", "alice")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seedRoute(kRoute, "alice", {"u1", "u2", "u3"}, {"One", "Two", "Three"});
        // Reseeding the route does not clear refusals, and the first row stores u2_alice. They are
        // removed as the server because users may not delete them, which the next test checks.
        server().commit({Write::remove("coAuthorBlocks/u2_alice"), Write::remove("coAuthorBlocks/u1_alice")},
                        firestore::embedded::Auth::server());
        EXPECT_EQ(commitAs(QString::fromLatin1(c.writer), c.batch), c.allowed);
    }

    // A stored name list shorter than the ids: the leaver writes "" for the missing names.
    seedRoute(kRoute, "alice", {"u1", "u2", "u3"}, {"One"});
    // With just One stored, u2 and u3 have no name. Dropping u2 leaves u1 and u3, so the new name
    // list needs two entries: One, and an empty text holding u3's place.
    EXPECT_TRUE(commitAs("u2", {leave("u2", {Value("u1"), Value("u3")}, {Value("One"), Value("")})}));
}

// Checks one refusal document at a time: who may write it, that its id agrees with its fields,
// that the server dates it, and that neither side can delete it afterwards.
TEST_F(RouteChangeRules, refusalsAreTheBlockersOwnAndNeverRemoved)
{
    const Value serverTime = FieldValue::serverTimestamp();
    // The id is passed apart from blocker and blocked, so that a call can make them disagree, as
    // bob_carol with alice as the blocked user does.
    const auto refusal = [&](const QString& id, const QString& blocker, const QString& blocked, const Value& at) {
        return Write::set("coAuthorBlocks/" + id, {{"blockerId", blocker}, {"blockedId", blocked}, {"createdAt", at}});
    };
    EXPECT_FALSE(commitAs("bob", {refusal("carol_alice", "carol", "alice", serverTime)})) << "in another user's name";
    EXPECT_FALSE(commitAs("bob", {refusal("bob_carol", "bob", "alice", serverTime)})) << "an id that names someone else";
    EXPECT_FALSE(commitAs("bob", {refusal("bob_bob", "bob", "bob", serverTime)})) << "refusing oneself";
    EXPECT_FALSE(commitAs("bob", {refusal("bob_alice", "bob", "alice", Timestamp{1, 0})})) << "dated by the device";
    EXPECT_TRUE(commitAs("bob", {refusal("bob_alice", "bob", "alice", serverTime)}));
    // Moves the clock so that the second refusal carries a later server time than the stored one,
    // which makes it a real overwrite.
    advance(1h);
    EXPECT_TRUE(commitAs("bob", {refusal("bob_alice", "bob", "alice", serverTime)})) << "refusing again replaces it";
    // Neither the blocker nor, on the next line, the blocked user can withdraw a refusal once it
    // is stored.
    EXPECT_FALSE(commitAs("bob", {Write::remove("coAuthorBlocks/bob_alice")}));
    EXPECT_FALSE(commitAs("alice", {Write::remove("coAuthorBlocks/bob_alice")}));
    EXPECT_TRUE(getAs("alice", "coAuthorBlocks/bob_alice")) << "the picker asks whether bob refused alice";
    // The id is direction-sensitive: alice_bob was never written, although bob_alice exists. A
    // true result therefore means that the read was permitted, not that a document was found.
    EXPECT_TRUE(getAs("carol", "coAuthorBlocks/alice_bob")) << "a missing refusal reads as missing";
}

// Deleting a route and lowering the wall's count belong in one batch. The first half walks through
// the refused combinations and the accepted one, the second half through the situations where no
// lowering is asked for.
TEST_F(RouteChangeRules, onlyTheAuthorDeletesAndTheWallCountsOneLess)
{
    // Starting at 2 keeps the outcomes apart: lowering by one gives 1, while the refused batch
    // that writes 0 would drop two. seedRoute leaves this count alone, as the check for 2 further
    // down relies on.
    server().commit({Write::update("walls/w1", {{"routeCount", 2}})}, firestore::embedded::Auth::server());
    seedRoute(kRoute, "alice", {"bob"}, {"Bob"});
    // A relative change, so the same write can be reused in several batches and takes its result
    // from the count stored at commit time.
    const Write lower = Write::update("walls/w1", {{"routeCount", FieldValue::increment(std::int64_t(-1))}});
    EXPECT_FALSE(commitAs("carol", {Write::remove(kRoute), lower})) << "another user";
    EXPECT_FALSE(commitAs("bob", {Write::remove(kRoute), lower})) << "a co-author";
    EXPECT_FALSE(commitAs("alice", {Write::remove(kRoute)})) << "without lowering the count";
    EXPECT_FALSE(commitAs("alice", {Write::remove(kRoute), Write::update("walls/w1", {{"routeCount", 0}})}));
    // Four batches have been refused by now. Two of them held a valid lowering, so an unchanged 2
    // shows that no part of a refused batch was applied.
    EXPECT_EQ(integerAt("walls/w1", "routeCount"), 2);
    EXPECT_TRUE(commitAs("alice", {Write::remove(kRoute), lower}));
    EXPECT_FALSE(stored(kRoute));
    EXPECT_EQ(integerAt("walls/w1", "routeCount"), 1);
    EXPECT_TRUE(commitAs("alice", {Write::remove(kRoute)})) << "a route already gone lowers nothing";
    EXPECT_EQ(integerAt("walls/w1", "routeCount"), 1);

    // A count that already stands at 0 (or a wall that is gone) does not keep the author's route.
    server().commit({Write::update("walls/w1", {{"routeCount", 0}})}, firestore::embedded::Auth::server());
    // The count stays at 0 from here to the end of the test, which is why the remaining deletions
    // in walls/w1 carry no lowering.
    seedRoute(kRoute, "alice");
    EXPECT_TRUE(commitAs("alice", {Write::remove(kRoute)}));
    seedRoute("walls/gone/routes/r1", "alice");
    EXPECT_TRUE(commitAs("alice", {Write::remove("walls/gone/routes/r1")}));
    // The wall's author takes routes with a fresh wall, administrators always.
    seedRoute(kRoute, "alice");
    EXPECT_TRUE(commitAs("wally", {Write::remove(kRoute)}));
    seed("roles/root", {{"role", "admin"}});
    seedRoute(kRoute, "alice");
    // Ages the wall past the period in which its author may delete other people's routes. The same
    // deletion by wally passed just before the clock moved, so time is what makes the difference.
    advance(100h);
    EXPECT_FALSE(commitAs("wally", {Write::remove(kRoute)}));
    EXPECT_TRUE(commitAs("root", {Write::remove(kRoute)}));
}

// Tests permission for queries rather than their results: the rows differ in who asks, which
// collection is named and which filters are set, and no documents are seeded for them.
TEST_F(RouteChangeRules, routesAndTheirAscentsAreListedAsTheRouteScreensAsk)
{
    // Turns the exception thrown for a refused query into false. Any other Firestore error code
    // also returns false but records a test failure first, so a broken query cannot pass for an
    // expected refusal.
    const auto listAs = [this](const std::optional<QString>& uid, const firestore::QueryDefinition& query) {
        try {
            server().authorizeList(query, firestore::embedded::Auth::user(uid));
            return true;
        } catch (const firestore::FirestoreException& e) {
            EXPECT_EQ(e.code(), firestore::ErrorCode::PermissionDenied);
            return false;
        }
    };
    // The conditional picks which of the two members receives the name, and the other keeps its
    // default. A path such as walls/w1/routes names one collection, whereas the group "routes"
    // covers every collection with that id, under whichever wall it lies.
    const auto query = [](const char* collection, bool group, std::vector<firestore::Filter> filters) {
        firestore::QueryDefinition definition;
        (group ? definition.collectionGroup : definition.collectionPath) = QString::fromLatin1(collection);
        definition.filters = std::move(filters);
        return definition;
    };
    const auto is = [](const char* field, const char* text) {
        return firestore::Filter{firestore::FieldPath(QString::fromLatin1(field)), firestore::FilterOperator::Equal,
                                 Value(QString::fromLatin1(text))};
    };
    // Co-authors are stored as a list, so an equality filter would compare the whole list.
    // ArrayContains matches routes that have alice anywhere in it.
    const firestore::Filter coAuthoring{firestore::FieldPath(QStringLiteral("coAuthorIds")),
                                        firestore::FilterOperator::ArrayContains, Value("alice")};
    struct Case {
        const char* name;
        std::optional<QString> uid;
        firestore::QueryDefinition query;
        bool allowed;
    };
    // For ascents the filters decide: naming a wall, a wall and a route, or a person is enough for
    // a signed-in user, while the unfiltered outdoorStats query is refused. Outdoor rows reuse the
    // same field names, with the area's id in wallId and the problem's id in routeId.
    const std::vector<Case> cases{
        {"a wall's routes", "bob", query("walls/w1/routes", false, {}), true},
        {"an area's problems", "bob", query("outdoorAreas/o-crag/problems", false, {}), true},
        {"the routes a user made", "bob", query("routes", true, {is("creatorId", "alice")}), true},
        {"the routes a user co-authors", "bob", query("routes", true, {coAuthoring}), true},
        {"the problems a user made", "bob", query("problems", true, {is("creatorId", "alice")}), true},
        {"not when signed out", std::nullopt, query("routes", true, {is("creatorId", "alice")}), false},
        {"who climbed a route", "bob", query("userRouteStats", false, {is("wallId", "w1"), is("routeId", "r1")}), true},
        {"who climbed a problem", "bob",
         query("outdoorStats", false, {is("wallId", "o-crag"), is("routeId", "o-p1")}), true},
        {"one person's ascents", "bob", query("userRouteStats", false, {is("uid", "alice")}), true},
        {"a whole wall's ascents, as its sends show", "bob", query("userRouteStats", false, {is("wallId", "w1")}), true},
        {"but not while signed out", std::nullopt, query("userRouteStats", false, {is("wallId", "w1")}), false},
        {"everybody's ascents", "bob", query("outdoorStats", false, {}), false},
        {"refusals are read one at a time, never listed", "bob", query("coAuthorBlocks", false, {}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listAs(c.uid, c.query), c.allowed);
    }
}

}  // namespace
}  // namespace vrex::testing
