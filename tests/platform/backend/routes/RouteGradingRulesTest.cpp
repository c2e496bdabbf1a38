// What climbers other than the author may do to a route's grade and plan place: grade a "?" route
// and correct it for 3 days, place a route that has none once; the grade's votes are the backend's.
#include "tests/platform/backend/routes/RouteRulesFixture.h"

#include "platform/firestore/QueryDefinition.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Seeds a route of alice's and lets other climbers, its authors and an administrator write to its
// grade, its place on the plan and its votes. Two kinds of write are tried: the grade sheet's
// short update from graded(), and the full edit from merged(), which also raises the revision and
// clears the conflict fields. Both carry the writer's stamp, and the rules treat them differently
// even when the author sends them. Seeding goes past the rules with the server's authority;
// commitAs() is what puts them to the test.
class RouteGradingRules : public RouteRulesTest {
protected:
    // The fields of the grade sheet's write: the grade, gradeSetAt as given (none: untouched) and
    // the writer's stamp.
    ValueMap graded(const QString& writer, const char* grade, std::optional<Value> gradeSetAt) const
    {
        ValueMap fields{{"grade", grade},
                        {"updatedAt", FieldValue::serverTimestamp()},
                        {"updatedAtClientMs", clientMs()},
                        {"updatedBy", writer}};
        // gradeSetAt has three forms: nothing leaves the stored date alone, serverTimestamp() sets
        // it, and deleteField() removes it.
        if (gradeSetAt) fields.insert("gradeSetAt", *gradeSetAt);
        return fields;
    }
    // Sends the sheet's fields as an update, so fields of the route that are not named stay as
    // they are.
    bool gradeAs(const QString& writer, const char* grade, std::optional<Value> gradeSetAt)
    {
        return commitAs(writer, {Write::update(kRoute, toUpdates(graded(writer, grade, std::move(gradeSetAt))))});
    }

    // What the merged update writes beside the record: the revision one up, no conflicts, the stamp.
    ValueMap merged(const QString& writer, ValueMap fields, std::int64_t revision = 2) const
    {
        // The bookkeeping goes in after the caller's fields, so a case cannot override it by
        // accident.
        fields.insert("syncRevision", revision);
        fields.insert("lastConflictFields", ValueList{});
        fields.insert("lastConflictCount", 0);
        fields.insert("updatedAt", FieldValue::serverTimestamp());
        fields.insert("updatedAtClientMs", clientMs());
        fields.insert("updatedBy", writer);
        return fields;
    }

    // Turns each key into a field path of one segment, the form Write::update() takes here.
    static std::vector<std::pair<firestore::FieldPath, Value>> toUpdates(const ValueMap& fields)
    {
        std::vector<std::pair<firestore::FieldPath, Value>> updates;
        for (const auto& [key, value] : fields) updates.emplace_back(firestore::FieldPath::of({key}), value);
        return updates;
    }

    // Alice's route r1, co-authored by bob, with this grade, first graded `age` before now (none:
    // never graded after "?").
    void seedGraded(const char* grade, std::optional<std::chrono::seconds> age)
    {
        // Seeding the route again replaces what an earlier case left, so each case begins with the
        // same record.
        seedRoute(kRoute, "alice", {"bob"}, {"Bob"});
        ValueMap fields{{"grade", grade}};
        // The date is counted back from the fixture's clock: an age of 2 * 24h becomes 172800
        // seconds before now. Without an age the field is not written.
        if (age) fields.insert("gradeSetAt", Timestamp::fromDateTime(clock_.now().addSecs(-age->count())));
        server().commit({Write::update(kRoute, toUpdates(fields))}, firestore::embedded::Auth::server());
    }
};

TEST_F(RouteGradingRules, aQuestionMarkRouteIsGradedByAnybodyWithItsFirstGradingDated)
{
    const Value serverTime = FieldValue::serverTimestamp();
    // A case gives the stored grade and its age, then the writer, the new grade and what happens
    // to the date.
    struct Case {
        const char* name;
        const char* storedGrade;
        std::optional<std::chrono::seconds> gradedAgo;
        const char* writer;
        const char* grade;
        std::optional<Value> gradeSetAt;
        bool allowed;
    };
    // Ages of 2 and 4 days lie on either side of the three-day window. Inside it a new grade must
    // leave the date alone, and going back to "?" must remove it. The 10-day-old date does not
    // matter in the last case, because the stored grade is "?" and grading starts over.
    const std::vector<Case> cases{
        {"another climber grades a \"?\" route, dated now", "?", std::nullopt, "carol", "6B+", serverTime, true},
        {"also a \"?\" written with blanks", " ? ", std::nullopt, "carol", "6B+", serverTime, true},
        {"a \"?\" route's grading is dated", "?", std::nullopt, "carol", "6B+", std::nullopt, false},
        {"dated by the server", "?", std::nullopt, "carol", "6B+", Value(Timestamp{1, 0}), false},
        {"a \"?\" route set to \"?\" takes no date", "?", std::nullopt, "carol", "?", serverTime, false},
        {"a route its author graded stays theirs", "6A", std::nullopt, "carol", "6B", serverTime, false},
        {"also without a date", "6A", std::nullopt, "carol", "6B", std::nullopt, false},
        {"the author too grades it only in the edit", "6A", std::nullopt, "alice", "6B", std::nullopt, false},
        {"a correction in the window keeps the date", "6B+", 2 * 24h, "dave", "6C", std::nullopt, true},
        {"and does not date it again", "6B+", 2 * 24h, "dave", "6C", serverTime, false},
        {"nor takes the date away", "6B+", 2 * 24h, "dave", "6C", FieldValue::deleteField(), false},
        {"the author corrects in the window as anybody does", "6B+", 2 * 24h, "alice", "6C", std::nullopt, true},
        {"set back to \"?\" in the window, the date goes", "6B+", 2 * 24h, "dave", "?", FieldValue::deleteField(), true},
        {"but not the grade without its date", "6B+", 2 * 24h, "dave", "?", std::nullopt, false},
        {"a correction after the window", "6B+", 4 * 24h, "dave", "6C", std::nullopt, false},
        {"nor back to \"?\" after it", "6B+", 4 * 24h, "dave", "?", FieldValue::deleteField(), false},
        {"a \"?\" route with an old date is graded anew", "?", 10 * 24h, "carol", "7A", serverTime, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seedGraded(c.storedGrade, c.gradedAgo);
        const auto before = stored(kRoute);
        // The write comes a minute after the seeding. The ages are days away from the limit, so
        // this minute does not change a result.
        advance(1min);
        EXPECT_EQ(gradeAs(QString::fromLatin1(c.writer), c.grade, c.gradeSetAt), c.allowed);
        if (!c.allowed) {
            // The whole record is compared, so a change of any field by a refused write would
            // show.
            EXPECT_EQ(stored(kRoute), before);
        }
    }

    // The date alone, and the author's merged edit, which grades whatever the window says.
    seedGraded("6A", std::nullopt);
    // The grade is sent as it is stored, 6A, so the new date is the only thing this climber tries
    // to add.
    EXPECT_FALSE(commitAs("carol", {Write::update(kRoute, toUpdates(graded("carol", "6A", serverTime)))}));
    // The sheet's update was refused to alice for a graded route above; the full edit with its new
    // revision is accepted.
    EXPECT_TRUE(commitAs("alice", {Write::set(kRoute, merged("alice", {{"grade", "7A"}}), SetOptions::merge())}));
    EXPECT_TRUE(commitAs("bob", {Write::set(kRoute, merged("bob", {{"grade", "7A+"}}, 3), SetOptions::merge())}))
        << "a co-author's edit is the author's edit";
    // Revision 4 is the right next number after bob's 3, so this fails because of who carol is and
    // not because of the count.
    EXPECT_FALSE(commitAs("carol", {Write::set(kRoute, merged("carol", {{"grade", "7B"}}, 4), SetOptions::merge())}));
}

TEST_F(RouteGradingRules, theCorrectionWindowClosesThreeDaysAfterTheFirstGradingByTheRequestTime)
{
    seedGraded("?", std::nullopt);
    ASSERT_TRUE(gradeAs("carol", "6B+", FieldValue::serverTimestamp()));
    // The date is kept to compare with later: if a correction renewed it, the window could be
    // stretched without end.
    const Value firstGrading = stored(kRoute)->value("gradeSetAt");

    advance(24h);
    EXPECT_TRUE(gradeAs("dave", "6C", std::nullopt));
    // 24 h and 48 h less a second make 71:59:59 since the first grading.
    advance(48h - 1s);
    EXPECT_TRUE(gradeAs("erin", "6C+", std::nullopt)) << "3 days less a second";
    EXPECT_EQ(stored(kRoute)->value("gradeSetAt"), firstGrading) << "corrections never extend the window";
    advance(1s);
    // At 72 h to the second the window is closed, so its end is not part of it.
    EXPECT_FALSE(gradeAs("frank", "7A", std::nullopt)) << "exactly 3 days";
    EXPECT_FALSE(gradeAs("alice", "7A", std::nullopt)) << "the author's sheet as well";
    // The last accepted grade is erin's; the two late ones left no trace.
    EXPECT_EQ(stored(kRoute)->value("grade"), Value("6C+"));
}

TEST_F(RouteGradingRules, anotherClimberPlacesARouteWithoutAPlaceOnceWithBothCoordinates)
{
    struct Case {
        const char* name;
        const char* writer;
        ValueMap fields;  // merged into the route as the merged update writes them
        bool allowed;
    };
    // The first three cases are accepted: a plain placement, the corners 0 and 1, and a record
    // written back with empty fields it did not have. The refused ones break the pair of
    // coordinates, their range or type, the bookkeeping or the stamp, or they carry a further
    // change along with a valid place.
    const std::vector<Case> cases{
        {"both coordinates with the merged update's keys", "carol", merged("carol", {{"mapX", 0.25}, {"mapY", 0.75}}), true},
        {"the plan's corners are on it", "carol", merged("carol", {{"mapX", 0}, {"mapY", 1}}), true},
        {"the record rewritten as read: empty fields the route lacked, names as read", "carol",
         merged("carol", {{"mapX", 0.5}, {"mapY", 0.5}, {"coAuthorIds", ValueList{}}, {"coAuthorNames", ValueList{}},
                          {"creatorName", " alice "}, {"templateId", Value()}}),
         true},
        {"mapX without mapY", "carol", merged("carol", {{"mapX", 0.5}}), false},
        {"off the plan", "carol", merged("carol", {{"mapX", 1.5}, {"mapY", 0.5}}), false},
        {"a coordinate as a text", "carol", merged("carol", {{"mapX", "0.5"}, {"mapY", 0.5}}), false},
        {"without the merged update's revision", "carol",
         {{"mapX", 0.5}, {"mapY", 0.5}, {"updatedAt", FieldValue::serverTimestamp()}, {"updatedAtClientMs", clientMs()},
          {"updatedBy", "carol"}},
         false},
        {"without the writer's stamp", "carol", merged("alice", {{"mapX", 0.5}, {"mapY", 0.5}}), false},
        {"placing and renaming", "carol", merged("carol", {{"mapX", 0.5}, {"mapY", 0.5}, {"name", "Mine now"}}), false},
        {"placing and bringing a plan of one's own", "carol",
         merged("carol", {{"mapX", 0.5}, {"mapY", 0.5}, {"customMapImageUrl", "https://example.com/plan.jpg"}}), false},
        {"placing and renaming the author", "carol", merged("carol", {{"mapX", 0.5}, {"mapY", 0.5}, {"creatorName", "Mallory"}}),
         false},
        {"placing and adding oneself as co-author", "carol",
         merged("carol", {{"mapX", 0.5}, {"mapY", 0.5}, {"coAuthorIds", ValueList{Value("carol")}},
                          {"coAuthorNames", ValueList{Value("Carol")}}}),
         false},
        {"signed out nobody places", "", merged("", {{"mapX", 0.5}, {"mapY", 0.5}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The route is seeded without a place for each case; otherwise the first accepted one
        // would make all the following ones second placements.
        seedRoute(kRoute, "alice");
        const auto before = stored(kRoute);
        advance(1min);
        EXPECT_EQ(commitAs(QString::fromLatin1(c.writer), {Write::set(kRoute, c.fields, SetOptions::merge())}), c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(stored(kRoute), before);
        }
    }

    // Once placed, the place is the author's to move.
    seedRoute(kRoute, "alice");
    // Carol's placement is revision 2, so the attempts after it carry 3.
    ASSERT_TRUE(commitAs("carol", {Write::set(kRoute, merged("carol", {{"mapX", 0.25}, {"mapY", 0.75}}), SetOptions::merge())}));
    ValueMap again = merged("dave", {{"mapX", 0.5}, {"mapY", 0.5}}, 3);
    EXPECT_FALSE(commitAs("dave", {Write::set(kRoute, again, SetOptions::merge())})) << "mapX added twice";
    EXPECT_FALSE(commitAs("carol", {Write::set(kRoute, again, SetOptions::merge())}));
    // Only the stamp changes. The refused attempts raised nothing, so 3 is still the next
    // revision, and alice may move the place.
    again.insert("updatedBy", "alice");
    EXPECT_TRUE(commitAs("alice", {Write::set(kRoute, again, SetOptions::merge())}));
}

TEST_F(RouteGradingRules, votesAndTheGradesTheyMovedAreWrittenByNoClient)
{
    // An administrator is included to show that even this role cannot write votes.
    seed("roles/root", {{"role", "admin"}});
    // The votes document has the route's id, r1, and starts with one vote by carol.
    seed("gradeVotes/r1", {{"votes", ValueMap{{"carol", 1}}}, {"counted", ValueMap{}}});
    seedGraded("6A", std::nullopt);
    const Value serverTime = FieldValue::serverTimestamp();

    EXPECT_TRUE(getAs("carol", "gradeVotes/r1"));
    EXPECT_TRUE(getAs("carol", "gradeVotes/r2")) << "a route nobody voted on reads as missing";
    EXPECT_FALSE(getAs("", "gradeVotes/r1")) << "signed out";
    firestore::QueryDefinition all;
    all.collectionPath = QStringLiteral("gradeVotes");
    // authorizeList() reports a refusal by throwing, so no exception means that carol may list the
    // whole collection.
    EXPECT_NO_THROW(server().authorizeList(all, firestore::embedded::Auth::user(QStringLiteral("carol"))));

    // There is no expected answer in the case, because every write in the table is to be refused.
    struct Case {
        const char* name;
        const char* writer;
        Write write;
    };
    // The table covers both places votes show up: the gradeVotes documents, and the route's fields
    // gradeByVotes and authorGrade. The route cases go through the author's full edit, a climber's
    // update, and an administrator's update and creation.
    const std::vector<Case> refused{
        {"a climber votes", "carol", Write::set("gradeVotes/r1", {{"votes", ValueMap{{"carol", 1}, {"dave", 1}}}})},
        {"a climber clears the votes", "carol", Write::update("gradeVotes/r1", {{"votes", ValueMap{}}})},
        {"a climber removes them", "carol", Write::remove("gradeVotes/r1")},
        {"a climber starts voting on a route", "carol", Write::set("gradeVotes/r2", {{"votes", ValueMap{{"carol", 1}}}})},
        {"an administrator votes", "root", Write::set("gradeVotes/r1", {{"votes", ValueMap{{"root", 1}}}})},
        {"the author keeps an author's grade", "alice",
         Write::set(kRoute, merged("alice", {{"grade", "6B"}, {"authorGrade", "6A"}}), SetOptions::merge())},
        {"the author marks a grade as voted", "alice",
         Write::set(kRoute, merged("alice", {{"gradeByVotes", true}}), SetOptions::merge())},
        {"a climber grades by votes", "carol",
         Write::update(kRoute, {{"grade", "6A+"}, {"gradeByVotes", true}, {"updatedAt", serverTime},
                                {"updatedAtClientMs", clientMs()}, {"updatedBy", "carol"}})},
        {"an administrator sets the author's grade", "root", Write::update(kRoute, {{"authorGrade", "5"}})},
        {"an administrator creates a voted route", "root",
         Write::set("walls/w1/routes/r9", merged("root", {{"grade", "6A"}, {"gradeByVotes", true}}))},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(commitAs(QString::fromLatin1(c.writer), {c.write}));
    }
    // The seeded vote is unchanged after the attempts to add to it, clear it, remove it and
    // replace it.
    EXPECT_EQ(stored("gradeVotes/r1")->value("votes"), Value(ValueMap{{"carol", 1}}));
    // Root can edit the same route's name, so the refusals above come from the vote fields and not
    // from a missing right to the route.
    EXPECT_TRUE(commitAs("root", {Write::update(kRoute, {{"name", "Moderated"}})})) << "administrators edit the rest";
}

}  // namespace
}  // namespace vrex::testing
