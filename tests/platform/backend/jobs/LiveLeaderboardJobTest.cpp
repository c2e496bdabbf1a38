// The live ranking of a competition on the whole embedded backend: places shared on ties and within
// categories, only results on boulders that exist, hidden, kept-back and frozen rankings without
// entries, the ranking gone with its competition, and one ranking per 15-second slot of server time.
#include "platform/backend/jobs/LiveLeaderboard.h"
#include "platform/backend/jobs/LiveLeaderboardJob.h"
#include "tests/platform/backend/jobs/JobsFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;
using firestore::FieldValue;
using firestore::Write;

const QString kComp = QStringLiteral("competitions/c1");
const QString kLive = QStringLiteral("competitions/c1/leaderboard/live");

// One compact result: failed attempts before the top (or all of them), zone and top.
ValueMap compact(std::int64_t failed, bool zone, bool top)
{
    ValueMap r{{"f", failed}, {"z", zone ? 1 : 0}, {"t", top ? 1 : 0}, {"u", std::int64_t(1'767'268'800'000)}};
    if (zone) r.insert("az", top ? failed + 1 : std::max<std::int64_t>(failed, 1));
    if (top) r.insert("at", failed + 1);
    return r;
}

class LiveLeaderboardJobTest : public JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        start0_ = clock.now();
        seed(kComp, competition("running"));
        for (const char* boulder : {"b1", "b2", "b3"}) seed(kComp + "/boulders/" + boulder, {{"name", boulder}, {"order", 0}});
    }

    ValueMap competition(const char* status, bool showLive = true, bool showAtEnd = true) const
    {
        return ValueMap{{"name", "Spring Jam"},
                        {"creatorId", "olga"},
                        {"status", status},
                        {"scoringVersion", 2},
                        {"showLiveLeaderboard", showLive},
                        {"showResultsAtEnd", showAtEnd},
                        {"createdAt", now()}};
    }

    // A climber's scorecard as the device writes it; the stored totals say something else on purpose.
    void card(const QString& uid, ValueMap results, const QString& name = {}, bool finished = false)
    {
        ValueMap data{{"uid", uid},
                      {"competitionId", "c1"},
                      {"climberName", name.isEmpty() ? uid : name},
                      {"results", results},
                      {"tops", 99},
                      {"zones", 99},
                      {"attemptsToTop", 0},
                      {"attemptsToZone", 0},
                      {"finished", finished}};
        seed(kComp + "/scorecards/" + uid, data);
    }

    // Time moves to the given offset from the test's start (server time runs on the same clock),
    // firing the slots' timers on the way, and what they handed over finishes.
    void advanceTo(std::chrono::milliseconds offset)
    {
        drainEvents();
        const auto elapsed = std::chrono::milliseconds(start0_.msecsTo(clock.now()));
        if (offset > elapsed) clock.advance(offset - elapsed);
        for (int i = 0; i < 3; ++i) drainEvents();
    }
    // To the next slot's end and past its ranking.
    void nextSlot()
    {
        const auto elapsed = std::chrono::milliseconds(start0_.msecsTo(clock.now()));
        advanceTo((elapsed / backend::jobs::kLiveLeaderboardSlot + 1) * backend::jobs::kLiveLeaderboardSlot);
    }

    ValueMap board() { return stored(kLive).value_or(ValueMap{}); }
    std::vector<ValueMap> entries()
    {
        std::vector<ValueMap> rows;
        const ValueMap stored = board();
        const ValueList* list = stored.value("entries").toList();
        if (!list) return rows;
        for (const Value& entry : *list) rows.push_back(*entry.toMap());
        return rows;
    }
    static QString uidOf(const ValueMap& entry) { return *entry.value("u").getIf<QString>(); }
    static std::int64_t numberOf(const ValueMap& entry, const char* key)
    {
        const auto* n = entry.value(QString::fromLatin1(key)).getIf<std::int64_t>();
        return n ? *n : -1;
    }

    QDateTime start0_;
};

TEST_F(LiveLeaderboardJobTest, climbersAreRankedBestFirstSharingPlacesOverallAndWithinTheirCategory)
{
    // ann and bea tie (2 tops in 3, 2 zones in 2); cid has 2 tops in more attempts; dan 1 top;
    // eva a zone only; a guest has no category.
    card("ann", {{"b1", compact(0, true, true)}, {"b2", compact(1, true, true)}}, "Ann");
    card("bea", {{"b1", compact(1, true, true)}, {"b2", compact(0, true, true)}}, "  Bea  ", true);
    // A client that let a right-to-left override into the name: the ranking draws it the right way round.
    card("cid", {{"b1", compact(3, true, true)}, {"b2", compact(2, true, true)}}, QStringLiteral("\u202ECid"));
    card("dan", {{"b1", compact(0, true, true)}}, "Dan");
    card("eva", {{"b3", compact(4, true, false)}}, "Eva");
    card("guest_ab12cd34", {{"b3", compact(1, true, false)}}, "Guest");
    seed(kComp + "/scorecards/ann", [&] {
        ValueMap data = *stored(kComp + "/scorecards/ann");
        data.insert("climberPhotoUrl", "https://photos.example/ann.jpg");
        return data;
    }());
    seed(kComp + "/entrants/ann", {{"uid", "ann"}, {"fullName", "Ann Realname"}, {"category", "f"}});
    seed(kComp + "/entrants/bea", {{"uid", "bea"}, {"fullName", "Bea Realname"}, {"category", "f"}});
    seed(kComp + "/entrants/cid", {{"uid", "cid"}, {"fullName", "Cid Realname"}, {"category", "m"}});
    seed(kComp + "/entrants/dan", {{"uid", "dan"}, {"fullName", "Dan Realname"}, {"category", "m"}});
    seed(kComp + "/entrants/eva", {{"uid", "eva"}, {"fullName", "Eva Realname"}, {"category", "f"}});
    nextSlot();

    const auto rows = entries();
    ASSERT_EQ(rows.size(), 6u);
    struct Expected {
        const char* uid;
        std::int64_t rank, tops, zones, attemptsToTop, attemptsToZone;
        const char* category;  // nullptr: none
        std::int64_t categoryRank;
    };
    // The tied pair in either order; the table lists them as the job orders ties (by uid).
    const std::vector<Expected> expected{
        {"ann", 1, 2, 2, 3, 3, "f", 1}, {"bea", 1, 2, 2, 3, 3, "f", 1}, {"cid", 3, 2, 2, 7, 7, "m", 1},
        {"dan", 4, 1, 1, 1, 1, "m", 2}, {"guest_ab12cd34", 5, 0, 1, 0, 1, nullptr, -1}, {"eva", 6, 0, 1, 0, 4, "f", 3},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const ValueMap& row = rows[i];
        EXPECT_EQ(uidOf(row), e.uid) << i;
        EXPECT_EQ(numberOf(row, "r"), e.rank) << e.uid;
        EXPECT_EQ(numberOf(row, "tops"), e.tops) << e.uid;
        EXPECT_EQ(numberOf(row, "zones"), e.zones) << e.uid;
        EXPECT_EQ(numberOf(row, "attemptsToTop"), e.attemptsToTop) << e.uid;
        EXPECT_EQ(numberOf(row, "attemptsToZone"), e.attemptsToZone) << e.uid;
        if (e.category) {
            EXPECT_EQ(row.value("c"), Value(e.category)) << e.uid;
            EXPECT_EQ(numberOf(row, "rc"), e.categoryRank) << e.uid;
        } else {
            EXPECT_FALSE(row.contains("c")) << e.uid;
            EXPECT_FALSE(row.contains("rc")) << e.uid;
        }
    }
    // The name is the scorecard's, never the entrant's full name; the photo and the finished flag.
    EXPECT_EQ(rows[0].value("n"), Value("Ann"));
    EXPECT_EQ(rows[1].value("n"), Value("Bea"));
    EXPECT_EQ(rows[2].value("n"), Value("Cid"));
    EXPECT_EQ(rows[0].value("p"), Value("https://photos.example/ann.jpg"));
    EXPECT_FALSE(rows[1].contains("p"));
    EXPECT_EQ(rows[1].value("f"), Value(true));
    EXPECT_EQ(rows[0].value("f"), Value(false));
    for (const auto& row : rows) EXPECT_FALSE(row.value("n").getIf<QString>()->contains("Realname"));
    EXPECT_EQ(board().value("hidden"), Value(false));
    EXPECT_EQ(board().value("final"), Value(false));
    EXPECT_EQ(board().value("unpublished"), Value(false));
    EXPECT_TRUE(board().value("updatedAt").is<Timestamp>());

    // An organiser moves a climber to the other category: the places within both follow.
    seed(kComp + "/entrants/dan", {{"uid", "dan"}, {"fullName", "Dan Realname"}, {"category", "f"}});
    nextSlot();
    const auto moved = entries();
    EXPECT_EQ(uidOf(moved[3]), "dan");
    EXPECT_EQ(numberOf(moved[3], "rc"), 3);
    EXPECT_EQ(numberOf(moved[5], "rc"), 4) << "eva after dan";
}

TEST_F(LiveLeaderboardJobTest, onlyResultsOnBouldersThatExistCount)
{
    card("ann", {{"b1", compact(0, true, true)}, {"b3", compact(0, true, true)}});
    card("bea", {{"b3", compact(0, true, true)}, {"gone", compact(0, true, true)}});
    card("cid", {{"gone", compact(0, true, true)}});
    nextSlot();
    ASSERT_EQ(entries().size(), 2u) << "cid's only result is on a boulder that never existed";
    EXPECT_EQ(numberOf(entries()[0], "tops"), 2);

    server().commit({Write::remove(kComp + "/boulders/b3")}, firestore::embedded::Auth::server());
    nextSlot();
    const auto rows = entries();
    ASSERT_EQ(rows.size(), 1u) << "bea's results are all on deleted boulders";
    EXPECT_EQ(uidOf(rows[0]), "ann");
    EXPECT_EQ(numberOf(rows[0], "tops"), 1);
    EXPECT_EQ(numberOf(rows[0], "r"), 1);
}

TEST_F(LiveLeaderboardJobTest, resultsMadeBeforeTheLastResetDoNotCount)
{
    // A device that was offline during the reset delivers its old results afterwards.
    const std::int64_t resetMs = clock.now().toMSecsSinceEpoch() + 60'000;
    ValueMap reset = competition("running");
    reset.insert("resultsResetAt", firestore::Timestamp::fromMillisecondsSinceEpoch(resetMs));
    seed(kComp, reset);
    ValueMap fresh = compact(0, true, true);
    fresh.insert("u", resetMs + 1);
    ValueMap atReset = compact(0, true, true);
    atReset.insert("u", resetMs);
    card("ann", {{"b1", compact(0, true, true)}, {"b2", atReset}});
    card("bea", {{"b1", fresh}, {"b2", compact(0, true, true)}});
    nextSlot();
    const auto rows = entries();
    ASSERT_EQ(rows.size(), 1u) << "ann's results were all made before the reset";
    EXPECT_EQ(uidOf(rows[0]), "bea");
    EXPECT_EQ(numberOf(rows[0], "tops"), 1);
}

TEST_F(LiveLeaderboardJobTest, hiddenAndKeptBackRankingsCarryTheirFlagsAndNoEntries)
{
    card("ann", {{"b1", compact(0, true, true)}});
    struct Case {
        const char* status;
        bool showLive, showAtEnd;
        bool hidden, final, unpublished, listed;
    };
    const std::vector<Case> cases{
        {"running", true, true, false, false, false, true},
        {"running", false, true, true, false, false, false},
        {"scheduled", false, false, true, false, false, false},
        {"finished", false, true, false, true, false, true},
        {"finished", true, false, true, true, true, false},
        {"migrated", true, true, false, true, false, true},
        {"migrated", false, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        seed(kComp, competition(c.status, c.showLive, c.showAtEnd));
        nextSlot();
        const std::string name = std::string(c.status) + (c.showLive ? " live" : " not live") +
                                 (c.showAtEnd ? ", results at end" : ", results kept back");
        EXPECT_EQ(board().value("hidden"), Value(c.hidden)) << name;
        EXPECT_EQ(board().value("final"), Value(c.final)) << name;
        EXPECT_EQ(board().value("unpublished"), Value(c.unpublished)) << name;
        EXPECT_EQ(entries().size(), c.listed ? 1u : 0u) << name;
    }
}

TEST_F(LiveLeaderboardJobTest, theRankingFreezesForTheLastMinutesWithoutAnyWriteAndStaysFrozenWhilePausedInThem)
{
    // 60 minutes from the start, frozen for the last 10: from minute 50 on.
    ValueMap comp = competition("running");
    comp.insert("startedAt", now());
    comp.insert("durationMinutes", 60);
    comp.insert("leaderboardFreezeMinutes", 10);
    seed(kComp, comp);
    card("ann", {{"b1", compact(0, true, true)}});
    nextSlot();
    ASSERT_EQ(entries().size(), 1u);

    advanceTo(49min + 44s);
    EXPECT_EQ(entries().size(), 1u) << "not frozen yet";
    // Ranked again at the start of the freeze's slot, so it stands frozen when the freeze begins.
    advanceTo(49min + 45s);
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(board().value("hidden"), Value(false)) << "frozen is not hidden: the app tells the climbers why";

    // A result in the frozen minutes changes nothing anyone can read.
    card("bea", {{"b1", compact(0, true, true)}, {"b2", compact(0, true, true)}});
    nextSlot();
    EXPECT_TRUE(entries().empty());

    // Paused inside the window: frozen whatever the time; finished: the final ranking shows.
    comp.insert("pausedAt", now());
    seed(kComp, comp);
    advanceTo(3h);
    EXPECT_TRUE(entries().empty());
    comp.insert("status", "finished");
    comp.remove("pausedAt");
    seed(kComp, comp);
    nextSlot();
    ASSERT_EQ(entries().size(), 2u);
    EXPECT_EQ(uidOf(entries()[0]), "bea");
    EXPECT_EQ(board().value("final"), Value(true));
}

TEST_F(LiveLeaderboardJobTest, aCompetitionPausedBeforeItsFreezeIsNotFrozen)
{
    ValueMap comp = competition("running");
    comp.insert("startedAt", now());
    comp.insert("durationMinutes", 60);
    comp.insert("leaderboardFreezeMinutes", 10);
    comp.insert("pausedAt", Timestamp::fromDateTime(clock.now().addSecs(30 * 60)));
    seed(kComp, comp);
    card("ann", {{"b1", compact(0, true, true)}});
    advanceTo(2h);
    card("bea", {{"b1", compact(0, true, true)}});
    nextSlot();
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(LiveLeaderboardJobTest, changesAreRankedOnceAtTheEndOfTheirSlotOfServerTime)
{
    nextSlot();  // the ranking of the competition's creation
    const int afterCreation = commitsOf(kLive);
    EXPECT_EQ(afterCreation, 1);
    EXPECT_TRUE(entries().empty());

    // Three changes within one slot: nothing before its end, one ranking at it.
    advanceTo(16s);
    card("ann", {{"b1", compact(0, true, true)}});
    advanceTo(20s);
    card("bea", {{"b1", compact(1, true, true)}});
    advanceTo(29s);
    card("cid", {{"b2", compact(0, true, false)}});
    advanceTo(29s + 999ms);
    EXPECT_EQ(commitsOf(kLive), afterCreation) << "no ranking inside the slot";
    advanceTo(30s);
    EXPECT_EQ(commitsOf(kLive), afterCreation + 1);
    EXPECT_EQ(entries().size(), 3u);

    // A change at the start of the next slot waits for that slot's end.
    card("dan", {{"b1", compact(0, true, true)}});
    advanceTo(44s);
    EXPECT_EQ(entries().size(), 3u);
    advanceTo(45s);
    EXPECT_EQ(entries().size(), 4u);
    EXPECT_EQ(commitsOf(kLive), afterCreation + 2);

    // A write that changes no place, total or flag is ranked but not written again.
    seed(kComp + "/scorecards/dan", [&] {
        ValueMap data = *stored(kComp + "/scorecards/dan");
        data.insert("clientVersion", "1.12.34");
        return data;
    }());
    nextSlot();
    EXPECT_EQ(commitsOf(kLive), afterCreation + 2);
}

TEST_F(LiveLeaderboardJobTest, theRankingGoesWithItsCompetitionAndOlderCompetitionsGetNone)
{
    card("ann", {{"b1", compact(0, true, true)}});
    nextSlot();
    ASSERT_TRUE(stored(kLive));
    server().commit({Write::remove(kComp)}, firestore::embedded::Auth::server());
    drainEvents();
    EXPECT_FALSE(stored(kLive)) << "gone with the competition, not at the slot's end";
    nextSlot();
    EXPECT_FALSE(stored(kLive));

    ValueMap legacy = competition("running");
    legacy.remove("scoringVersion");
    seed("competitions/c0", legacy);
    seed("competitions/c0/boulders/b1", {{"name", "b1"}});
    seed("competitions/c0/scorecards/ann", {{"results", ValueMap{{"b1", compact(0, true, true)}}}});
    nextSlot();
    EXPECT_FALSE(stored("competitions/c0/leaderboard/live"));
}

TEST_F(LiveLeaderboardJobTest, aResetTakesTheRankingAwayAtOnceAndTheSlotRanksWhatIsLeft)
{
    card("ann", {{"b1", compact(0, true, true)}});
    nextSlot();
    ASSERT_EQ(entries().size(), 1u);
    const int before = commitsOf(kLive);
    // A change that is no reset leaves the ranking to its slot.
    server().commit({Write::update(kComp, {{"name", "Spring Jam II"}})}, firestore::embedded::Auth::server());
    drainEvents();
    EXPECT_EQ(commitsOf(kLive), before);
    EXPECT_TRUE(stored(kLive));

    server().commit({Write::update(kComp, {{"status", "scheduled"}, {"resultsResetAt", FieldValue::serverTimestamp()}})},
                    firestore::embedded::Auth::server());
    drainEvents();
    EXPECT_FALSE(stored(kLive)) << "the reset's ranking is gone at once";
    server().commit({Write::remove(kComp + "/scorecards/ann")}, firestore::embedded::Auth::server());
    nextSlot();
    EXPECT_TRUE(stored(kLive));
    EXPECT_TRUE(entries().empty());
}

TEST_F(LiveLeaderboardJobTest, aRankingStillWaitingWhenTheBackendStopsIsMadeAfterItStartsAgain)
{
    nextSlot();
    card("ann", {{"b1", compact(0, true, true)}});
    drainEvents();  // the change waits for its slot's end
    backend.reset();
    start();
    nextSlot();
    EXPECT_EQ(entries().size(), 1u);
}

TEST(LiveRankingFreeze, isJudgedFromThePlannedEndTheFreezeMinutesAndThePause)
{
    // Started at 11:00 for 60 minutes: the planned end is 12:00.
    const QDateTime eleven(QDate(2026, 4, 12), QTime(11, 0), Qt::UTC);
    const auto at = [&](int h, int m, int s) { return Timestamp::fromDateTime(QDateTime(eleven.date(), QTime(h, m, s), Qt::UTC)); };
    const auto comp = [&](const char* status, Value minutes, std::optional<Timestamp> pausedAt = std::nullopt) {
        ValueMap c{{"status", status}, {"startedAt", Timestamp::fromDateTime(eleven)}, {"durationMinutes", 60},
                   {"leaderboardFreezeMinutes", minutes}};
        if (pausedAt) c.insert("pausedAt", *pausedAt);
        return c;
    };
    struct Case {
        const char* name;
        ValueMap competition;
        Timestamp now;
        bool frozen;
    };
    const std::vector<Case> cases{
        {"a second before the freeze", comp("running", 10), at(11, 49, 59), false},
        {"at the freeze's first instant", comp("running", 10), at(11, 50, 0), true},
        {"after the planned end", comp("running", 10), at(13, 0, 0), true},
        {"paused before the freeze", comp("running", 10, at(11, 45, 0)), at(13, 0, 0), false},
        {"paused inside the freeze", comp("running", 10, at(11, 55, 0)), at(11, 56, 0), true},
        {"finished", comp("finished", 10), at(11, 55, 0), false},
        {"no freeze", comp("running", 0), at(11, 59, 0), false},
        {"minutes as a text", comp("running", Value("15")), at(11, 45, 0), true},
        {"more minutes than allowed count as 600", comp("running", 900), at(11, 0, 0), true},
        {"negative minutes count as none", comp("running", -5), at(11, 59, 59), false},
    };
    for (const Case& c : cases) EXPECT_EQ(backend::jobs::liveRankingFrozenAt(c.competition, c.now), c.frozen) << c.name;

    ValueMap noStart = comp("running", 10);
    noStart.remove("startedAt");
    EXPECT_FALSE(backend::jobs::liveRankingFrozenAt(noStart, at(11, 59, 0))) << "not started: no planned end";
    EXPECT_EQ(backend::jobs::liveRankingFreezeStart(comp("running", 10)), at(11, 50, 0));
    EXPECT_FALSE(backend::jobs::liveRankingFreezeStart(comp("running", 10, at(11, 45, 0)))) << "paused";
}

}  // namespace
}  // namespace vrex::testing
