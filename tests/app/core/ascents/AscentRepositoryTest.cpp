// The ascent repository on the embedded backend with the app's rules: sends, taking them back and
// attempts, each built on the attempts it can read (from the cache, else the server within 4 s),
// what it does when it can read none, the collection the ids pick, the live lists, and what the
// rules refuse.
#include "tests/app/core/ascents/AscentsFixture.h"

#include "core/utils/UncaughtErrors.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

using firestore::Source;
using firestore::Timestamp;

class AscentRepositoryTest : public AscentsTest {
protected:
    // Sends with fixed texts the tests can compare against, leaving the last argument empty. The
    // task is handed back unawaited, so a test can also stop the clock halfway through a send.
    QCoro::Task<void> confirm(const std::shared_ptr<AscentRepositoryImpl>& ascents, const QString& routeId,
                              const QString& wallId = QStringLiteral("w1"))
    {
        return ascents->confirmSend(me, routeId, wallId, QStringLiteral("harder"), QStringLiteral("6B"),
                                    QStringLiteral("Hrana"), QStringLiteral("Jana"), std::nullopt);
    }
};

// The stored count is first brought into 0 to 9999, and the event key follows from the result:
// zero is a flash, anything above is normal. So -4 becomes 0 and counts as a flash, while 12000
// becomes 9999.
TEST_F(AscentRepositoryTest, aSendStoresTheKnownAttemptsWithinTheLimitAndNamesTheFlash)
{
    struct Case {
        const char* name;
        std::optional<std::int64_t> stored;  // none: no record yet
        std::int64_t written;
        const char* key;
    };
    const std::vector<Case> cases{
        {"no record yet", std::nullopt, 0, "flash"},
        {"no attempts", 0, 0, "flash"},
        {"one attempt", 1, 1, "normal"},
        {"more than the limit", 12000, 9999, "normal"},
        {"a count below zero", -4, 0, "flash"},
    };
    const auto ascents = repository();
    int route = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString routeId = QStringLiteral("r") + QString::number(++route);
        const QString path = indoorPath(me, routeId);
        // projectHidden and lastTryAt are not part of a send. They are seeded to show that the
        // write merges into the record instead of replacing it.
        if (c.stored) seedStat(path, {{"attempts", *c.stored}, {"projectHidden", true}, {"lastTryAt", now()}});
        // Emptied for each case, so that exactly one event can be demanded below.
        events.clear();
        // Set before the send, because recordStored is judged at the moment the event is recorded.
        watchedPath = path;
        awaitTask(confirm(ascents, routeId));
        const std::optional<ValueMap> record = stored(path);
        // The record is dereferenced from here on, so a missing one has to end the test.
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(storedAttempts(path), c.written);
        const RouteStat stat = RouteStat::fromMap(*record);
        EXPECT_TRUE(stat.sent);
        EXPECT_EQ(stat.wallId, "w1");
        EXPECT_EQ(stat.difficultyOpinion, "harder");
        EXPECT_EQ(stat.originalGrade, "6B");
        EXPECT_EQ(stat.routeName, "Hrana");
        EXPECT_EQ(stat.userName, "Jana");
        // contains is needed as well: it tells a field stored as null from one that was not
        // written.
        EXPECT_TRUE(record->contains("userPhotoUrl") && record->value("userPhotoUrl").isNull()) << "none is written as null";
        EXPECT_TRUE(record->contains("userGrade") && record->value("userGrade").isNull());
        // By now the send time must be a real timestamp in the stored record.
        ASSERT_NE(record->value("sentAt").getIf<Timestamp>(), nullptr);
        // What the send does not write stays.
        EXPECT_EQ(stat.projectHidden, c.stored.has_value());
        EXPECT_EQ(record->contains("lastTryAt"), c.stored.has_value());
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, "route_send");
        EXPECT_EQ(events[0].key, QString::fromLatin1(c.key));
        EXPECT_TRUE(events[0].recordStored) << "the event follows the write";
    }
}

// What is left decides: a record with neither a send nor attempts holds nothing worth keeping and
// is deleted, while three attempts keep it as a project with the send's own fields removed. A
// missing attempts field in a record that could be read counts as zero.
TEST_F(AscentRepositoryTest, takingASendBackDeletesARecordWithoutAttemptsAndKeepsOneWithThem)
{
    const auto ascents = repository();
    const ValueMap sent{{"sent", true},         {"sentAt", now()},        {"userGrade", "6A"},
                        {"difficultyOpinion", "ok"}, {"routeName", "Hrana"}, {"originalGrade", "6A"}};
    struct Case {
        const char* name;
        std::optional<std::int64_t> attempts;
        bool kept;
    };
    // All cases share route r1. The first two end with the record deleted, so the last one starts
    // from a clean path.
    for (const Case& c : {Case{"no attempts", 0, false}, Case{"no attempts field", std::nullopt, false},
                          Case{"three attempts", 3, true}}) {
        SCOPED_TRACE(c.name);
        const QString path = indoorPath(me, "r1");
        ValueMap fields = sent;
        if (c.attempts) fields.insert(QStringLiteral("attempts"), *c.attempts);
        seedStat(path, fields);
        awaitTask(ascents->cancelSend(me, "r1"));
        ASSERT_EQ(exists(path), c.kept);
        // A deleted record has no fields to check.
        if (!c.kept) continue;
        const ValueMap record = *stored(path);
        EXPECT_EQ(record.value("sent"), Value(false));
        // The attempts must come through the take-back unchanged, here as 3.
        EXPECT_EQ(storedAttempts(path), c.attempts);
        for (const char* gone : {"sentAt", "userGrade", "difficultyOpinion"}) EXPECT_FALSE(record.contains(gone)) << gone;
        EXPECT_EQ(record.value("routeName"), Value("Hrana")) << "the copied names stay";
    }
    // A send taken back twice: the second finds nothing and changes nothing.
    awaitTask(ascents->cancelSend(me, "r9"));
    EXPECT_FALSE(exists(indoorPath(me, "r9")));
    EXPECT_TRUE(events.empty()) << "taking a send back records no event";
}

// Walks one record through removing and adding: 2 - 5 stops at 0, 0 - 1 stays at 0, and 0 + 3
// gives 3. Adding counts as a new try and so touches the date, the project flag and the events;
// removing is a correction and touches the count alone.
TEST_F(AscentRepositoryTest, attemptsNeverGoBelowZeroAndAddingBringsAHiddenProjectBack)
{
    const auto ascents = repository();
    const QString path = indoorPath(me, "r1");
    const Timestamp earlier = now();
    seedStat(path, {{"attempts", 2}, {"projectHidden", true}, {"lastTryAt", earlier}});
    // Puts an hour between the seeded try and the next one, so that a new lastTryAt can be told
    // from the old one.
    clock.advance(1h);

    // Removing: limited to what is stored, the project and last try untouched, no event.
    awaitTask(ascents->updateAttempts(me, "r1", "w1", -5));
    EXPECT_EQ(storedAttempts(path), 0);
    EXPECT_EQ(stored(path)->value("projectHidden"), Value(true));
    EXPECT_EQ(stored(path)->value("lastTryAt"), Value(earlier));
    EXPECT_TRUE(events.empty());
    awaitTask(ascents->updateAttempts(me, "r1", "w1", -1));
    EXPECT_EQ(storedAttempts(path), 0) << "nothing left to remove";

    // Adding: the count, the time of this try, the project back on the list, "route_try".
    awaitTask(ascents->updateAttempts(me, "r1", "w1", 3));
    EXPECT_EQ(storedAttempts(path), 3);
    EXPECT_EQ(stored(path)->value("projectHidden"), Value(false));
    // Checked before the next line dereferences the timestamp.
    ASSERT_NE(stored(path)->value("lastTryAt").getIf<Timestamp>(), nullptr);
    EXPECT_GT(*stored(path)->value("lastTryAt").getIf<Timestamp>(), earlier);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "route_try");
    // route_try carries no key, unlike route_send with its flash or normal.
    EXPECT_FALSE(events[0].key.has_value());

    // A missing record: removing writes nothing, adding makes it, unsent.
    const QString fresh = indoorPath(me, "r2");
    // Here the missing record is an answer, not a failed read: there are zero attempts and so
    // nothing to remove.
    awaitTask(ascents->updateAttempts(me, "r2", "w1", -5));
    EXPECT_FALSE(exists(fresh));
    awaitTask(ascents->updateAttempts(me, "r2", "w1", 1));
    ASSERT_TRUE(exists(fresh));
    const RouteStat made = RouteStat::fromMap(*stored(fresh));
    EXPECT_EQ(made.attempts, 1);
    // A record made by a try must not pass for a send; it also has to name its wall and user,
    // which the lists select by.
    EXPECT_FALSE(made.sent);
    EXPECT_EQ(made.wallId, "w1");
    EXPECT_EQ(made.uid, me);
}

// Separates "could not read" from "read zero". Treating a failed read as zero would overwrite five
// attempts, claim a flash that was none, or delete a record that still has attempts, so each call
// falls back to what loses nothing.
TEST_F(AscentRepositoryTest, attemptsNeitherTheCacheNorTheServerGaveAreUnknownAndNeverTakenAsZero)
{
    // Five attempts are stored, but this client can read the record neither from its cache nor
    // from the server.
    const QString path = indoorPath(me, "r1");
    const auto engine = scriptedReads();
    // Both sources have to fail: with the cache alone failing, the server's count would be used.
    // The test's own seedStat and stored still reach the record.
    engine->script(path, Source::Cache, SourceScriptedEngine::Outcome::Fail);
    engine->script(path, Source::Server, SourceScriptedEngine::Outcome::Fail);
    const auto ascents = repository(AscentRepositoryImpl::kIndoorCollection, firestore::Firestore(engine));
    seedStat(path, {{"attempts", 5}});

    // A send keeps the stored count and does not claim a flash.
    awaitTask(confirm(ascents, "r1"));
    // The send leaves the attempts field out of its write, so the stored 5 survives.
    EXPECT_EQ(storedAttempts(path), 5);
    EXPECT_EQ(stored(path)->value("sent"), Value(true));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, QStringLiteral("normal"));

    // Removing attempts writes nothing.
    awaitTask(ascents->updateAttempts(me, "r1", "w1", -2));
    // Neither 3 nor 0: without a known count there is nothing to subtract from, so the call writes
    // nothing.
    EXPECT_EQ(storedAttempts(path), 5);

    // Taking the send back keeps the record, even one without attempts.
    seedStat(path, {{"sent", true}, {"attempts", 0}, {"sentAt", now()}, {"difficultyOpinion", "ok"}});
    awaitTask(ascents->cancelSend(me, "r1"));
    ASSERT_TRUE(exists(path));
    EXPECT_EQ(stored(path)->value("sent"), Value(false));
    EXPECT_FALSE(stored(path)->contains("sentAt"));
    EXPECT_FALSE(stored(path)->contains("difficultyOpinion"));

    // Adding needs no count: it goes through.
    awaitTask(ascents->updateAttempts(me, "r1", "w1", 2));
    // The record was seeded again with 0 attempts, so adding 2 gives 2.
    EXPECT_EQ(storedAttempts(path), 2);
}

// Covers both outcomes of the server read that follows an unusable cache: an answer, and silence
// up to the time limit.
TEST_F(AscentRepositoryTest, theServerIsAskedWhenTheCacheCannotAnswerAndWaitedForFourSecondsAtMost)
{
    const QString path = indoorPath(me, "r1");
    seedStat(path, {{"attempts", 3}});

    // The cache fails, the server answers: its count is used.
    {
        const auto engine = scriptedReads();
        // The server is left unscripted, so it answers with the stored 3, and removing one gives
        // 2.
        engine->script(path, Source::Cache, SourceScriptedEngine::Outcome::Fail);
        const auto ascents = repository(AscentRepositoryImpl::kIndoorCollection, firestore::Firestore(engine));
        awaitTask(ascents->updateAttempts(me, "r1", "w1", -1));
        EXPECT_EQ(storedAttempts(path), 2);
    }

    // No record in the cache, and the server does not answer: after 4 s the count is unknown.
    const QString fresh = indoorPath(me, "r2");
    const auto engine = scriptedReads();
    // No record is seeded for r2. An absent record in the cache does not prove that there are no
    // attempts, so the server is still asked, and here it stays silent.
    engine->script(fresh, Source::Server, SourceScriptedEngine::Outcome::Hang);
    const auto ascents = repository(AscentRepositoryImpl::kIndoorCollection, firestore::Firestore(engine));
    StartedTask<void> send(confirm(ascents, "r2"));
    // Lets the send get as far as waiting for the server before the clock moves; otherwise the
    // limit would be measured from a later start.
    settle();
    clock.advance(3900ms);
    settle();
    EXPECT_FALSE(send.isDone()) << "still waiting for the server";
    // The write comes after the count read, so nothing may be stored while the read is pending.
    EXPECT_FALSE(exists(fresh));
    // 3900 ms and 100 ms make exactly the 4 s limit.
    clock.advance(100ms);
    ASSERT_TRUE(send.finish());
    EXPECT_FALSE(send.failed());
    ASSERT_TRUE(exists(fresh));
    // The field is missing, not zero: a later reader can still see that the count was not known.
    EXPECT_FALSE(storedAttempts(fresh).has_value()) << "no count was known, so none is written";
    EXPECT_EQ(stored(fresh)->value("sent"), Value(true));
    ASSERT_EQ(events.size(), 1u);
    // A flash needs a known zero, so an unknown count is reported as normal.
    EXPECT_EQ(events[0].key, QStringLiteral("normal"));
}

TEST_F(AscentRepositoryTest, offlineASendShowsAtOnceTheCallReturnsAfterThreeSecondsAndACountTheServerWasNeededForIsUnknown)
{
    const auto ascents = repository();
    const QString path = indoorPath(me, "r1");
    seedStat(path, {{"attempts", 2}});
    std::vector<std::optional<RouteStat>> seen;
    // Besides recording what a screen would see, this listener brings the record into the cache
    // before the network goes away.
    auto listening = ascents->watchStat(me, "r1").listen([&](const std::optional<RouteStat>& stat) { seen.push_back(stat); });
    settle();
    ASSERT_FALSE(seen.empty());
    ASSERT_TRUE(seen.back().has_value());
    EXPECT_FALSE(seen.back()->sent);

    setNetwork(false);
    // The cache still knows the record: its count is the send's.
    StartedTask<void> send(confirm(ascents, "r1"));
    // The clock has not moved yet, so what the listener sees next comes from the local write
    // alone.
    settle();
    ASSERT_TRUE(seen.back().has_value());
    EXPECT_TRUE(seen.back()->sent) << "the local write shows at once";
    EXPECT_TRUE(seen.back()->sentAt.has_value()) << "dated by the local estimate";
    // Showing the send and finishing the call are separate: the call still waits for the server to
    // confirm.
    EXPECT_FALSE(send.isDone());
    // After 3 s the call stops waiting and succeeds, with the write still queued. This wait is for
    // the write; the 4 s limit is for reading a count.
    clock.advance(3s);
    ASSERT_TRUE(send.finish());
    EXPECT_FALSE(send.failed());
    EXPECT_NE(stored(path)->value("sent"), Value(true)) << "not on the server yet";
    ASSERT_EQ(events.size(), 1u);
    // The cached record has two attempts, so this is no flash.
    EXPECT_EQ(events[0].key, QStringLiteral("normal"));

    // A route with no record anywhere the client can look: the server cannot be asked, so the
    // count is unknown. Removing attempts writes nothing; a send writes none and claims no flash.
    const QString fresh = indoorPath(me, "r2");
    StartedTask<void> removal(ascents->updateAttempts(me, "r2", "w1", -1));
    // Finishes with no time added to the clock: with the network off, the count read gives up
    // without using its 4 s.
    ASSERT_TRUE(removal.finish());
    EXPECT_FALSE(removal.failed());
    StartedTask<void> freshSend(confirm(ascents, "r2"));
    settle();
    // Again 3 s are enough, less than the 4 s a silent server would be given for the count.
    clock.advance(3s);
    ASSERT_TRUE(freshSend.finish());
    // One event for each send; the removal that wrote nothing recorded none.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].key, QStringLiteral("normal"));

    // Both queued sends now reach the server, without being called again.
    setNetwork(true);
    settle();
    EXPECT_EQ(stored(path)->value("sent"), Value(true));
    // The count from the cache was sent along, so it is still 2.
    EXPECT_EQ(storedAttempts(path), 2);
    ASSERT_TRUE(exists(fresh));
    EXPECT_EQ(stored(fresh)->value("sent"), Value(true));
    EXPECT_FALSE(storedAttempts(fresh).has_value());
}

// Crosses ids and instances on purpose: outdoor ids go through the indoor repository and an indoor
// id through the outdoor one. The ids decide for single records and wall lists. A user-wide list
// has no such id to go by, so there the instance's collection decides.
TEST_F(AscentRepositoryTest, theRouteOrWallIdPicksTheCollectionWhicheverInstanceIsUsed)
{
    const auto indoor = repository(AscentRepositoryImpl::kIndoorCollection);
    const auto outdoor = repository(AscentRepositoryImpl::kOutdoorCollection);
    awaitTask(confirm(indoor, "sk-p1", "sk-crag"));
    awaitTask(indoor->updateAttempts(me, "sk-p2", "sk-crag", 2));
    awaitTask(confirm(outdoor, "r1", "w1"));
    EXPECT_TRUE(exists(outdoorPath(me, "sk-p1")));
    EXPECT_TRUE(exists(outdoorPath(me, "sk-p2")));
    EXPECT_FALSE(exists(indoorPath(me, "sk-p1")));
    EXPECT_TRUE(exists(indoorPath(me, "r1")));
    EXPECT_EQ(AscentRepositoryImpl::statPath(me, "sk-p1"), outdoorPath(me, "sk-p1"));

    // Single records and a wall's sends follow the ids too; the user-wide list its instance.
    std::optional<std::optional<RouteStat>> problem;
    auto one = indoor->watchStat(me, "sk-p1").listen([&](const std::optional<RouteStat>& stat) { problem = stat; });
    std::optional<std::vector<RouteStat>> cragSends;
    auto crag = indoor->watchWallSends("sk-crag").listen([&](const std::vector<RouteStat>& list) { cragSends = list; });
    std::optional<std::vector<RouteStat>> indoorList;
    auto mine = indoor->watchUserStats(me).listen([&](const std::vector<RouteStat>& list) { indoorList = list; });
    std::optional<std::vector<RouteStat>> outdoorList;
    auto mineOutdoors = outdoor->watchUserStats(me).listen([&](const std::vector<RouteStat>& list) { outdoorList = list; });
    settle();
    ASSERT_TRUE(problem && *problem);
    EXPECT_EQ((*problem)->wallId, "sk-crag");
    ASSERT_TRUE(cragSends.has_value());
    // sk-p2 has attempts but no send, so one entry is left.
    ASSERT_EQ(cragSends->size(), 1u) << "the wall's sends, not its tries";
    EXPECT_EQ(cragSends->front().routeId, "sk-p1");
    ASSERT_TRUE(indoorList.has_value());
    ASSERT_EQ(indoorList->size(), 1u);
    EXPECT_EQ(indoorList->front().routeId, "r1");
    ASSERT_TRUE(outdoorList.has_value());
    // sk-p1 and sk-p2: a user's records include tries, unlike the wall's sends above.
    EXPECT_EQ(outdoorList->size(), 2u);
}

TEST_F(AscentRepositoryTest, aWallsSendsAreEveryClimbersAndFollowChanges)
{
    signOut();
    // Signs in as the other climber to get a real user id, then returns to the climber, because
    // the writes below must come from the signed-in user.
    const QString other = signInAs(QStringLiteral("other"));
    signOut();
    me = signInAs(QStringLiteral("climber"));
    // Of these three, r1 alone belongs in the list for w1: r2 is not sent and r3 is on another
    // wall. A seed that names no wall counts as being on w1.
    seedStat(indoorPath(other, "r1"), {{"sent", true}, {"attempts", 0}});
    seedStat(indoorPath(other, "r2"), {{"sent", false}, {"attempts", 4}});
    seedStat(indoorPath(other, "r3"), {{"sent", true}, {"wallId", "w2"}});
    const auto ascents = repository();
    std::vector<std::vector<RouteStat>> lists;
    auto listening = ascents->watchWallSends("w1").listen([&](const std::vector<RouteStat>& list) { lists.push_back(list); });
    settle();
    ASSERT_FALSE(lists.empty());
    ASSERT_EQ(lists.back().size(), 1u);
    EXPECT_EQ(lists.back().front().uid, other);

    // Creates the climber's own record for r2. The other climber's unsent r2 is a separate record
    // and stays out of the list.
    awaitTask(confirm(ascents, "r2"));
    settle();
    ASSERT_EQ(lists.back().size(), 2u);
    awaitTask(ascents->cancelSend(me, "r2"));
    settle();
    ASSERT_EQ(lists.back().size(), 1u) << "a send taken back leaves the list";

    // Nothing to list for no wall, and no record for no user.
    std::optional<std::vector<RouteStat>> none;
    auto noWall = ascents->watchWallSends(QString()).listen([&](const std::vector<RouteStat>& list) { none = list; });
    std::optional<std::optional<RouteStat>> noUser;
    auto nobody = ascents->watchStat(QString(), "r1").listen([&](const std::optional<RouteStat>& stat) { noUser = stat; });
    settle();
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    ASSERT_TRUE(noUser.has_value());
    EXPECT_FALSE(noUser->has_value());
}

TEST_F(AscentRepositoryTest, aRoutesSendsAreEveryClimbersSentRecordsOfThatRouteOnItsWallAndFollowChanges)
{
    // Ana's r1 is the one match. The others each differ in a single respect, such as being unsent,
    // on another wall or for another route, so a dropped filter would show as an extra entry.
    seedStat(indoorPath("ana", "r1"), {{"sent", true}, {"attempts", 0}});
    seedStat(indoorPath("ben", "r1"), {{"sent", false}, {"attempts", 4}});
    seedStat(indoorPath("cyril", "r1"), {{"sent", true}, {"wallId", "w2"}});
    seedStat(indoorPath("ana", "r2"), {{"sent", true}});
    seedStat(outdoorPath("ana", "sk-p1"), {{"sent", true}, {"wallId", "sk-crag"}});
    // The outdoor instance is used to list an indoor route, so the right result depends on the
    // route id picking the collection.
    const auto ascents = repository(AscentRepositoryImpl::kOutdoorCollection);
    std::vector<std::vector<RouteStat>> lists;
    auto listening =
        ascents->watchRouteSends("w1", "r1").listen([&](const std::vector<RouteStat>& list) { lists.push_back(list); });
    // The route id picks the collection, whichever the instance lists.
    std::optional<std::vector<RouteStat>> problem;
    auto outdoors = ascents->watchRouteSends("sk-crag", "sk-p1").listen([&](const std::vector<RouteStat>& list) { problem = list; });
    settle();
    ASSERT_FALSE(lists.empty());
    ASSERT_EQ(lists.back().size(), 1u) << "not the tries, nor the same route id on another wall, nor another route";
    EXPECT_EQ(lists.back().front().uid, "ana");
    ASSERT_TRUE(problem.has_value());
    ASSERT_EQ(problem->size(), 1u);
    EXPECT_EQ(problem->front().routeId, "sk-p1");

    awaitTask(confirm(ascents, "r1"));
    settle();
    // Ana's send and the climber's own.
    ASSERT_EQ(lists.back().size(), 2u);
    awaitTask(ascents->cancelSend(me, "r1"));
    settle();
    ASSERT_EQ(lists.back().size(), 1u) << "a send taken back leaves the list";

    std::optional<std::vector<RouteStat>> none;
    // An empty route id is answered with an empty list, not with all the sends of the wall.
    auto noRoute = ascents->watchRouteSends("w1", QString()).listen([&](const std::vector<RouteStat>& list) { none = list; });
    settle();
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

// Two kinds of refusal: writes under another user's id are denied by the rules, while ids that
// cannot form a single document name are rejected as invalid arguments.
TEST_F(AscentRepositoryTest, nobodyWritesAnotherClimbersRecordAndIdsStayOneSegment)
{
    signOut();
    const QString other = signInAs(QStringLiteral("other"));
    signOut();
    me = signInAs(QStringLiteral("climber"));
    seedStat(indoorPath(other, "r1"), {{"sent", true}, {"attempts", 3}, {"sentAt", now()}});
    const auto ascents = repository();

    struct Case {
        const char* name;
        // A function and not a task, so that each call starts in the loop under its own trace, not
        // while the table is being built.
        std::function<QCoro::Task<void>()> call;
        firestore::ErrorCode code;
    };
    const std::vector<Case> cases{
        {"a send in another's name",
         [&] { return ascents->confirmSend(other, "r2", "w1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt); },
         firestore::ErrorCode::PermissionDenied},
        {"attempts in another's name", [&] { return ascents->updateAttempts(other, "r2", "w1", 1); },
         firestore::ErrorCode::PermissionDenied},
        {"taking back another's send", [&] { return ascents->cancelSend(other, "r1"); },
         firestore::ErrorCode::PermissionDenied},
        {"a route id that is a path", [&] { return ascents->updateAttempts(me, "r1/x", "w1", 1); },
         firestore::ErrorCode::InvalidArgument},
        {"no user", [&] { return ascents->updateAttempts(QString(), "r1", "w1", 1); },
         firestore::ErrorCode::InvalidArgument},
        {"no route", [&] { return ascents->cancelSend(me, QString()); }, firestore::ErrorCode::InvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartedTask<void> call(c.call());
        ASSERT_TRUE(call.finish());
        // Asserted first, because the error is read on the next line.
        ASSERT_TRUE(call.failed());
        EXPECT_EQ(codeOf(call.error()), c.code);
    }
    EXPECT_FALSE(exists(indoorPath(other, "r2")));
    // The refused take-back must leave the other climber's send as it was.
    EXPECT_EQ(stored(indoorPath(other, "r1"))->value("sent"), Value(true));
    EXPECT_TRUE(events.empty()) << "a refused write records nothing";
}

TEST_F(AscentRepositoryTest, aUsersSendsAreTheirSentRecordsOfTheInstancesCollectionNewestFirst)
{
    signOut();
    const QString other = signInAs(QStringLiteral("other"));
    signOut();
    me = signInAs(QStringLiteral("climber"));
    // Both are relative to the test clock: monday is two days back and tuesday one, so tuesday is
    // the newer.
    const Timestamp monday = Timestamp::fromDateTime(clock.now().addDays(-2));
    const Timestamp tuesday = Timestamp::fromDateTime(clock.now().addDays(-1));
    seedStat(indoorPath(me, "rMon"), {{"sent", true}, {"sentAt", monday}, {"routeName", "Mon"}});
    seedStat(indoorPath(me, "rTue"), {{"sent", true}, {"sentAt", tuesday}, {"routeName", "Tue"}});
    // Undated sends, seeded with B before A so that the expected order by name cannot come from
    // the order of seeding.
    seedStat(indoorPath(me, "rB"), {{"sent", true}, {"routeName", "B"}});
    seedStat(indoorPath(me, "rA"), {{"sent", true}, {"routeName", "A"}});
    seedStat(indoorPath(me, "rTry"), {{"sent", false}, {"attempts", 4}});
    seedStat(indoorPath(other, "rOther"), {{"sent", true}, {"sentAt", tuesday}});
    seedStat(outdoorPath(me, "sk-p1"), {{"sent", true}, {"wallId", "sk-crag"}, {"sentAt", tuesday}});
    const auto ascents = repository();
    std::vector<std::vector<RouteStat>> lists;
    auto listening = ascents->watchUserSends(me).listen([&](const std::vector<RouteStat>& list) { lists.push_back(list); });
    settle();
    // Looks at the latest delivered list; before the first delivery it gives no ids.
    const auto ids = [&] {
        std::vector<QString> out;
        if (!lists.empty())
            for (const RouteStat& record : lists.back()) out.push_back(record.routeId);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<QString>{"rTue", "rMon", "rA", "rB"}))
        << "dated first, latest first; the undated by name; no tries, nobody else's, no other collection";

    // A new send comes to the top, a send taken back leaves.
    awaitTask(confirm(ascents, "rNew"));
    awaitTask(ascents->cancelSend(me, "rMon"));
    settle();
    EXPECT_EQ(ids(), (std::vector<QString>{"rNew", "rTue", "rA", "rB"}));
}

// The expected counts differ for the two collections, 3 and 2, so a count taken from the wrong one
// or from both together would be noticed.
TEST_F(AscentRepositoryTest, theSendCountIsTheServersCountOfTheInstancesCollectionAndFailsOffline)
{
    for (const char* route : {"r1", "r2", "r3"}) seedStat(indoorPath(me, route), {{"sent", true}});
    // A try without a send; counting records instead of sends would give 4.
    seedStat(indoorPath(me, "r4"), {{"sent", false}, {"attempts", 2}});
    for (const char* problem : {"sk-p1", "sk-p2"})
        seedStat(outdoorPath(me, problem), {{"sent", true}, {"wallId", "sk-crag"}});
    EXPECT_EQ(awaitTask(repository()->countUserSends(me)), 3);
    EXPECT_EQ(awaitTask(repository(AscentRepositoryImpl::kOutdoorCollection)->countUserSends(me)), 2);
    // A user without records has a count of zero, which is an answer and not a failure.
    EXPECT_EQ(awaitTask(repository()->countUserSends(QStringLiteral("nobody"))), 0);

    setNetwork(false);
    StartedTask<int> offline(repository()->countUserSends(me));
    // Gives any wait inside the call ample time to run out, so that the task is certain to end.
    clock.advance(30s);
    ASSERT_TRUE(offline.finish());
    // Offline the call must fail rather than give a number that could be out of date.
    EXPECT_TRUE(offline.failed()) << "a count needs the server";
}

// The flag can be set on an existing record in both directions, but it does not create one: a
// record holding nothing but the flag would have no wall, attempts or send behind it.
TEST_F(AscentRepositoryTest, hidingAProjectSetsItsFieldAndFailsWithoutARecord)
{
    const QString path = indoorPath(me, "r1");
    seedStat(path, {{"attempts", 3}});
    const auto ascents = repository();
    awaitTask(ascents->setProjectHidden(me, "r1", true));
    EXPECT_EQ(stored(path)->value("projectHidden"), Value(true));
    EXPECT_EQ(storedAttempts(path), 3) << "nothing else changes";
    awaitTask(ascents->setProjectHidden(me, "r1", false));
    EXPECT_EQ(stored(path)->value("projectHidden"), Value(false));

    // Differs from cancelSend, where a missing record counts as already done; here the caller is
    // told.
    StartedTask<void> missing(ascents->setProjectHidden(me, "r9", true));
    ASSERT_TRUE(missing.finish());
    EXPECT_TRUE(missing.failed());
    EXPECT_FALSE(exists(indoorPath(me, "r9")));
}

}  // namespace
}  // namespace vrex::testing
