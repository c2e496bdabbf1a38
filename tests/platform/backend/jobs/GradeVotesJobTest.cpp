// The climbers' grade votes on the whole embedded backend: kept from their ascent records as the
// records stand, and moving a route's grade one step when enough of them agree.
#include "platform/backend/jobs/GradeVotesJob.h"
#include "platform/firestore/FirestoreException.h"
#include "tests/platform/backend/jobs/JobsFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueMap;
using firestore::Write;

// Drives the grade vote job end to end: ascent records are stored as the server, the job reacts to
// those commits, and the tests read back the route and its gradeVotes document. Helpers seed a
// route, write or delete a climber's record and drain the pending events, so an assertion placed
// right after them sees the job's result. A route must be seeded before its votes are sent, since
// a vote for a missing route leaves nothing behind. The tests share no data, but steps inside one
// test build on the votes and grade left by the steps before. Two tests reach past the helpers:
// one calls the job directly with outdated events, the other makes its commit fail.
const QString kVotedRoute = QStringLiteral("walls/w1/routes/r1");

class GradeVotesJobTest : public JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        // The server runs an hour ahead of the fixture's clock, so a timestamp taken from the
        // wrong clock cannot match by accident.
        serverClock.setNow(clock.now().addSecs(3600));
        server().setClock(&serverClock);
    }
    void TearDown() override
    {
        // The backend holds a pointer to serverClock, a member that is destroyed before the base
        // fixture's members, so it is detached first. The guard covers a test that has already
        // dropped or stopped its backend, where server() could not be used.
        if (backend && backend->isRunning()) server().setClock(nullptr);
        JobsTest::TearDown();
    }

    void seedRoute(const QString& path, const QString& grade, std::optional<QString> authorGrade = std::nullopt)
    {
        // The second path segment is the parent id: walls/w1/routes/r1 gives "w1", and
        // outdoorAreas/o-crag/problems/o-p1 gives "o-crag". The very old updatedAt makes the time
        // written by a move easy to tell apart.
        ValueMap route{{"wallId", path.section(QLatin1Char('/'), 1, 1)},
                       {"name", "Crimp line"},
                       {"grade", grade},
                       {"creatorId", "alice"},
                       {"updatedAt", Timestamp{1, 0}}};
        // Without an author's grade the field is left out entirely, which is how a route looks
        // before its first move.
        if (authorGrade) route.insert("authorGrade", *authorGrade);
        seed(path, route);
    }

    static QString recordPath(const QString& uid, const QString& routeId, const QString& wallId)
    {
        // The "o-" prefix of the wall id picks the collection, so o-crag with climber a and route
        // o-p1 gives outdoorStats/a_o-p1.
        const QString collection = wallId.startsWith("o-") ? QStringLiteral("outdoorStats") : QStringLiteral("userRouteStats");
        return collection + "/" + uid + "_" + routeId;
    }

    // The climber's ascent record as the app's send writes it, stored by the server; the jobs then run.
    void send(const QString& uid, const Value& opinion, bool sent = true, const QString& routeId = QStringLiteral("r1"),
              const QString& wallId = QStringLiteral("w1"))
    {
        // This replaces the whole record, so a second send by the same climber on the same route
        // is an edit of one record, and sent = false stands for a cancelled ascent.
        seed(recordPath(uid, routeId, wallId), {{"uid", uid},
                                                {"routeId", routeId},
                                                {"wallId", wallId},
                                                {"sent", sent},
                                                {"attempts", 2},
                                                {"difficultyOpinion", opinion},
                                                {"originalGrade", "6A"}});
        drainEvents();
    }
    void sendAll(const QStringList& uids, const Value& opinion)
    {
        for (const QString& uid : uids) send(uid, opinion);
    }
    void removeRecord(const QString& uid)
    {
        server().commit({Write::remove(recordPath(uid, "r1", "w1"))}, firestore::embedded::Auth::server());
        drainEvents();
    }

    // The votes the route's document holds (an empty map when it has none).
    ValueMap votes(const QString& routeId = QStringLiteral("r1"))
    {
        // A missing document, a missing field and an emptied map all come back as an empty map.
        // Tests that care whether the document exists check that separately.
        const auto document = stored("gradeVotes/" + routeId);
        const ValueMap* map = document ? document->value("votes").toMap() : nullptr;
        return map ? *map : ValueMap{};
    }
    // A missing document and a missing field both give a default Value, so a wrong path shows up
    // as a failed comparison, not as a crash.
    Value field(const QString& path, const char* key) { return stored(path).value_or(ValueMap{}).value(key); }

    clock::ManualClock serverClock;
};

TEST_F(GradeVotesJobTest, threeClimbersFindingItHarderMoveItOneStepAndTheNextStepNeedsFive)
{
    seedRoute(kVotedRoute, "6A");
    sendAll({"a", "b"}, "harder");
    EXPECT_EQ(votes(), (ValueMap{{"a", 1}, {"b", 1}}));
    EXPECT_EQ(field(kVotedRoute, "grade"), Value("6A"));

    serverClock.advance(1min);
    send("c", "harder");
    EXPECT_EQ(field(kVotedRoute, "grade"), Value("6A+"));
    EXPECT_EQ(field(kVotedRoute, "authorGrade"), Value("6A"));
    EXPECT_EQ(field(kVotedRoute, "gradeByVotes"), Value(true));
    EXPECT_EQ(field(kVotedRoute, "updatedAt"), Value(Timestamp::fromDateTime(serverClock.now()))) << "the server's time";
    EXPECT_EQ(field(kVotedRoute, "name"), Value("Crimp line"));
    // The votes document outlives the move with its votes emptied; votes() alone could not tell
    // this from a deleted document.
    EXPECT_TRUE(stored("gradeVotes/r1").has_value());
    EXPECT_EQ(votes(), ValueMap{}) << "voting starts over";

    // The votes that moved it stay used: their records written again add nothing.
    sendAll({"a", "b", "c"}, "harder");
    EXPECT_EQ(votes(), ValueMap{});

    // One step from the author's grade, the next step takes five.
    sendAll({"d", "e", "f"}, "harder");
    // After d, e and f the sum is 3; g takes it to 2 and h back to 3. The sum of the votes
    // decides, not their number, so five voters are not enough here.
    send("g", "easier");
    send("h", "harder");
    EXPECT_EQ(field(kVotedRoute, "grade"), Value("6A+")) << "4 - 1 = 3 of 5";
    EXPECT_EQ(votes(), (ValueMap{{"d", 1}, {"e", 1}, {"f", 1}, {"g", -1}, {"h", 1}}));
    // g goes from -1 to +1, which lifts the sum from 3 to 5. Had the new opinion been added beside
    // the old one, the sum would be 4 and the grade would stay.
    send("g", "harder");
    EXPECT_EQ(field(kVotedRoute, "grade"), Value("6B")) << "g's changed opinion recounted: five";
    EXPECT_EQ(field(kVotedRoute, "authorGrade"), Value("6A")) << "never overwritten";
    EXPECT_EQ(votes(), ValueMap{});
}

TEST_F(GradeVotesJobTest, theStepsNeededGrowWithTheDistanceFromTheAuthorsGradeEitherWay)
{
    struct Case {
        const char* grade;
        std::optional<QString> authorGrade;
        const char* opinion;
        int votesToMove;
        const char* movedTo;
    };
    // The rows follow 3 votes at the author's grade, 5 one step away and 7 two steps away: 6A to
    // 6B is two steps, through 6A+. Moving back towards the author's grade costs as much as moving
    // further off. The later rows also cover spelling: "tazsie" without accents, " ŤAŽŠIE " in
    // capitals with spaces, and "7a", which moves to "7A+".
    const std::vector<Case> cases{
        {"6A", std::nullopt, "harder", 3, "6A+"},
        {"6A", std::nullopt, "easier", 3, "5+"},
        {"6A+", QStringLiteral("6A"), "harder", 5, "6B"},
        {"6A+", QStringLiteral("6A"), "easier", 5, "6A"},
        {"6B", QStringLiteral("6A"), "easier", 7, "6A+"},
        {"V3", QStringLiteral("V5"), "tazsie", 7, "V4"},
        {"7a", std::nullopt, " ŤAŽŠIE ", 3, "7A+"},
        // An author's grade of another scale cannot be measured against: counted as the grade's own.
        {"V3", QStringLiteral("6A"), "harder", 3, "V4"},
    };
    int route = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grade) + " " + c.opinion);
        // A fresh route per row keeps the votes apart, although the same climber ids are used
        // again.
        const QString routeId = QStringLiteral("r%1").arg(++route);
        const QString path = "walls/w1/routes/" + routeId;
        seedRoute(path, c.grade, c.authorGrade);
        for (int i = 0; i < c.votesToMove; ++i) {
            // Checked before each vote is sent, so a threshold one too low fails here: with three
            // needed, the grade must still stand after 0, 1 and 2 votes.
            EXPECT_EQ(field(path, "grade"), Value(c.grade)) << "after " << i << " votes";
            send(QStringLiteral("u%1").arg(i), c.opinion, true, routeId);
        }
        EXPECT_EQ(field(path, "grade"), Value(c.movedTo));
        // A first move keeps the old grade's text as it was, so "7a" stays "7a" here while the new
        // grade is "7A+". An existing author's grade stays even when it belongs to another scale.
        EXPECT_EQ(field(path, "authorGrade"), c.authorGrade ? Value(*c.authorGrade) : Value(c.grade))
            << "written on the first move only";
    }
}

TEST_F(GradeVotesJobTest, eachClimbersVoteIsTheirRecordAsItNowStands)
{
    seedRoute(kVotedRoute, "6A");
    struct Step {
        const char* name;
        std::function<void()> write;
        ValueMap votes;
    };
    // The steps run in order on one route, and each expected map is the total after all steps so
    // far. A neutral opinion is stored as 0, which differs from having no vote: b stays in the map
    // until its record is deleted.
    const std::vector<Step> steps{
        {"a sent route's opinion is a vote", [this] { send("a", "harder"); }, {{"a", 1}}},
        {"the Slovak words count", [this] { send("b", " Akurát "); }, {{"a", 1}, {"b", 0}}},
        {"a changed opinion is recounted", [this] { send("a", "easier"); }, {{"a", -1}, {"b", 0}}},
        {"a cancelled send drops its vote", [this] { send("a", "easier", false); }, {{"b", 0}}},
        {"a send again brings it back", [this] { send("a", "ľahšie"); }, {{"a", -1}, {"b", 0}}},
        {"an unknown opinion is no vote", [this] { send("a", "meh"); }, {{"b", 0}}},
        {"nor is a missing one", [this] { send("c", Value()); }, {{"b", 0}}},
        {"nor one that is no text", [this] { send("c", 1); }, {{"b", 0}}},
        {"a deleted record drops its vote", [this] { removeRecord("b"); }, {}},
        {"a record that names another climber than its id votes for nobody",
         [this] {
             // The id names mallory while the uid field names d. Neither may gain a vote, or one
             // climber could vote in another's name.
             seed("userRouteStats/mallory_r1",
                  {{"uid", "d"}, {"routeId", "r1"}, {"wallId", "w1"}, {"sent", true}, {"difficultyOpinion", "easier"}});
             drainEvents();
         },
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.write();
        EXPECT_EQ(votes(), step.votes);
    }
    // The sum never got beyond one either way in these steps, so the route must be untouched.
    EXPECT_EQ(field(kVotedRoute, "grade"), Value("6A"));
    EXPECT_FALSE(stored(kVotedRoute)->contains("gradeByVotes"));
}

TEST_F(GradeVotesJobTest, aQuestionMarkRouteGetsNoVotesAndAMissingRouteChangesNothing)
{
    // The spaces around the question mark check that the grade is trimmed before it is compared.
    seedRoute(kVotedRoute, " ? ");
    seed("gradeVotes/r1", {{"votes", ValueMap{{"x", 1}}}});
    const std::int64_t version = versionOf("gradeVotes/r1");
    sendAll({"a", "b", "c"}, "harder");
    // Comparing versions also catches a rewrite with identical content, which comparing the votes
    // would miss.
    EXPECT_EQ(versionOf("gradeVotes/r1"), version) << "its votes are left alone";
    EXPECT_EQ(field(kVotedRoute, "grade"), Value(" ? "));

    send("a", "harder", true, "gone");
    EXPECT_FALSE(stored("gradeVotes/gone").has_value());
}

TEST_F(GradeVotesJobTest, gradesOffTheScalesOrAtTheirEndsKeepTheirVotesAndDoNotMove)
{
    struct Case {
        const char* grade;
        const char* opinion;
    };
    // The first three grades are on no scale; the other four sit at an end of theirs and are voted
    // further outwards.
    const std::vector<Case> cases{{"P", "harder"}, {"", "harder"}, {"6a/6b", "easier"}, {"9C", "harder"},
                                  {"4+", "easier"}, {"V17", "harder"}, {"V0", "easier"}};
    int route = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.grade + "\" " + c.opinion);
        const QString routeId = QStringLiteral("r%1").arg(++route);
        const QString path = "walls/w1/routes/" + routeId;
        seedRoute(path, c.grade);
        // Four votes are one more than a first move needs, so the grade stays because there is
        // nowhere to go and not for want of votes.
        for (const char* uid : {"a", "b", "c", "d"}) send(uid, c.opinion, true, routeId);
        EXPECT_EQ(field(path, "grade"), Value(c.grade));
        EXPECT_FALSE(stored(path)->contains("authorGrade"));
        // The votes are kept here, whereas a move would have emptied them.
        EXPECT_EQ(votes(routeId).size(), 4);
    }
}

TEST_F(GradeVotesJobTest, anOutdoorProblemIsFoundByItsAreaAndVotedOnFromOutdoorAscents)
{
    const QString problem = QStringLiteral("outdoorAreas/o-crag/problems/o-p1");
    seedRoute(problem, "7A");
    for (const char* uid : {"a", "b", "c"}) send(uid, "harder", true, "o-p1", "o-crag");
    EXPECT_EQ(field(problem, "grade"), Value("7A+"));
    EXPECT_EQ(field(problem, "authorGrade"), Value("7A"));
    // The job must not fall back to the walls collection and create a route there.
    EXPECT_FALSE(stored("walls/o-crag/routes/o-p1").has_value());
}

TEST_F(GradeVotesJobTest, runningAgainOrForAnOlderWriteCountsNoVoteTwice)
{
    seedRoute(kVotedRoute, "6A");
    sendAll({"a", "b", "c"}, "harder");
    ASSERT_EQ(field(kVotedRoute, "grade"), Value("6A+"));
    const std::int64_t routeVersion = versionOf(kVotedRoute);
    const std::int64_t votesVersion = versionOf("gradeVotes/r1");

    // Calls the job directly with a made-up event, on the database thread through run(), and then
    // drains whatever its writes trigger. The before and after values need not match the stored
    // record; that mismatch imitates a late or repeated delivery.
    const auto runJob = [this](const QString& statId, std::shared_ptr<const ValueMap> before,
                               std::shared_ptr<const ValueMap> after) {
        firestore::embedded::TriggerEvent event;
        event.path = "userRouteStats/" + statId;
        event.params.insert("statId", statId);
        event.before = std::move(before);
        event.after = std::move(after);
        event.commitTime = now();
        auto job = [event](firestore::embedded::EmbeddedBackend& database) { backend::jobs::keepGradeVotes(database, event); };
        awaitTask(server().run(std::move(job)));
        drainEvents();
    };
    const auto record = [](const char* uid, bool sent, const char* opinion) {
        return std::make_shared<const ValueMap>(ValueMap{
            {"uid", uid}, {"routeId", "r1"}, {"wallId", "w1"}, {"sent", sent}, {"difficultyOpinion", opinion}});
    };
    // The move's own write again, twice.
    for (int i = 0; i < 2; ++i) runJob("c_r1", nullptr, record("c", true, "harder"));
    // Unchanged versions show that a repeated run writes nothing at all, not merely the same
    // values again.
    EXPECT_EQ(versionOf(kVotedRoute), routeVersion);
    EXPECT_EQ(versionOf("gradeVotes/r1"), votesVersion);

    // d sent and then cancelled; the job of the send comes late and finds the cancel.
    send("d", "harder");
    send("d", "harder", false);
    // The event still says sent, but the stored record says cancelled. An empty result shows that
    // the job goes by the record and not by the event.
    runJob("d_r1", nullptr, record("d", true, "harder"));
    EXPECT_EQ(votes(), ValueMap{});
    // e's opinion changed twice; an old write's job counts what the record says now, once.
    send("e", "easier");
    send("e", "harder");
    // The stored opinion is harder, +1, while both events say easier. Trusting the event would
    // give -1, and adding on every run would give 2.
    runJob("e_r1", record("e", false, "ok"), record("e", true, "easier"));
    runJob("e_r1", record("e", false, "ok"), record("e", true, "easier"));
    EXPECT_EQ(votes(), (ValueMap{{"e", 1}}));
    EXPECT_EQ(field(kVotedRoute, "grade"), Value("6A+"));
}

TEST_F(GradeVotesJobTest, aFailedRunLeavesNothingHalfWrittenAndLogsThePathAndCode)
{
    seedRoute(kVotedRoute, "6A");
    sendAll({"a", "b"}, "harder");
    const std::int64_t routeVersion = versionOf(kVotedRoute);
    const std::int64_t votesVersion = versionOf("gradeVotes/r1");
    // Clears what the setup logged, so the line count below covers the failed run alone.
    logged().clear();

    // The move's batch (the votes, then the route) fails halfway on the database thread.
    const Write third = Write::set(QStringLiteral("userRouteStats/c_r1"), {{"uid", "c"},
                                                                          {"routeId", "r1"},
                                                                          {"wallId", "w1"},
                                                                          {"sent", true},
                                                                          {"difficultyOpinion", "harder"}});
    // The commit and the probe share one turn of the database thread, so the job cannot run
    // between them and finish the move undisturbed. The probe is set after the record's own
    // commit, which therefore goes through.
    auto sendAndBreak = [third](firestore::embedded::EmbeddedBackend& database) {
        database.commit({third}, firestore::embedded::Auth::server());
        database.setCommitProbe([](std::size_t index) {
            // Index 1 is the batch's second write, the route, so the failure comes once the votes
            // write has already been handled.
            if (index == 1) throw firestore::FirestoreException(firestore::ErrorCode::Internal, QStringLiteral("disk gone"));
        });
    };
    awaitTask(server().run(std::move(sendAndBreak)));
    drainEvents();
    // An empty probe takes the failure away again; it must stay in place until the job has run,
    // hence the drain before this.
    auto mend = [](firestore::embedded::EmbeddedBackend& database) { database.setCommitProbe({}); };
    awaitTask(server().run(std::move(mend)));

    EXPECT_EQ(versionOf(kVotedRoute), routeVersion);
    // The votes write came before the failure, so its unchanged version proves that the batch is
    // applied as a whole or not at all.
    EXPECT_EQ(versionOf("gradeVotes/r1"), votesVersion);
    EXPECT_EQ(field(kVotedRoute, "grade"), Value("6A"));
    const QStringList lines = logged().filter("grade votes");
    ASSERT_EQ(lines.size(), 1) << logged().join("\n").toStdString();
    EXPECT_TRUE(lines.first().contains("userRouteStats/c_r1"));
    EXPECT_TRUE(lines.first().contains("internal"));
    EXPECT_FALSE(lines.first().contains("disk gone")) << "the path and the code only";

    // The next write of the record counts it.
    send("c", "harder");
    // The votes of a and b survived the failed run, so c's record makes three and the move goes
    // through.
    EXPECT_EQ(field(kVotedRoute, "grade"), Value("6A+"));
}

}  // namespace
}  // namespace vrex::testing
