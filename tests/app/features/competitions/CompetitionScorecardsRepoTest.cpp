// Scorecards, guests, the leaderboard and joining through the repository on the embedded backend
// with the app's rules: the scorecard stream's pending writes and its server-only miss, the
// climber's merged save, organisers' corrections and locks, guests, the join with the typed,
// lower-case and wrong password, and other users refused.
#include "tests/app/features/competitions/CompetitionsRepoFixture.h"

#include "features/competitions/data/CompParticipation.h"
#include "features/competitions/domain/PasswordHash.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::ErrorCode;
using firestore::ValueList;

// Every test starts with the organiser signed in, because the base fixture signs that user in
// last, and with one running competition "c". A test that needs another user's rights switches
// with actAs or signInAs before calling the repository, so the order of sign-ins and calls decides
// which rules apply.
class CompetitionScorecardsRepoTest : public CompetitionsRepoTest {
protected:
    // Mixed case on purpose: the lower-case form differs from the typed one, so the two stored
    // hashes are made from different inputs.
    static inline const QString kPassword = QStringLiteral("Boulder2026");

    void SetUp() override
    {
        // Must run first, since it creates the organiser's uid that seedCompetition puts into the
        // draft, as well as the repository.
        CompetitionsRepoTest::SetUp();
        seedCompetition("c", {{"status", "running"}});
        seed("competitions/c/private/secret", ValueMap{{"climberPasswordHash", hashPassword(kPassword)},
                                                       {"climberPasswordHashLower", hashPassword(kPassword.toLower())}});
    }
    // Builds a result in which every top also counts as a zone reached on the same try. For
    // example, attempt("b1", 1, 1, 2) is one failed try and a top on the second; std::nullopt
    // stands for a boulder never topped.
    BoulderAttempt attempt(const QString& boulderId, std::int64_t failed, std::int64_t tops, std::optional<std::int64_t> toTop)
    {
        BoulderAttempt a;
        a.competitionId = "c";
        a.boulderId = boulderId;
        a.failedAttempts = failed;
        a.zoneAttempts = tops;
        a.tops = tops;
        a.attemptsToTop = toTop;
        a.attemptsToZone = toTop;
        a.updatedAt = clock.now();
        return a;
    }
    // Takes the proof out of the fields a participant document is built from. The uid "u" and name
    // "n" are placeholders, so the join tests can use the result for other users only as long as
    // it depends on the typed password alone.
    static QString proofOf(const QString& typed)
    {
        return *CompParticipation::participantFields("u", "n", typed).value("joinProof").getIf<QString>();
    }
};

TEST_F(CompetitionScorecardsRepoTest, aMissingScorecardIsReportedOnlyOnceTheServerHasAnswered)
{
    actAs(QStringLiteral("climber"));
    // Goes offline before listening, so the stream cannot have a server answer when the first
    // checks run. Not knowing yet must show as silence, neither as a missing card nor as a
    // failure.
    setNetwork(false);
    std::vector<StreamSubscription> keep;
    const auto seen = watch(repository->watchScorecard("c", climber), keep);
    EXPECT_TRUE(seen->values.empty());
    EXPECT_FALSE(seen->failed);
    setNetwork(true);
    settle();
    ASSERT_EQ(seen->values.size(), 1U);
    // An empty optional is how the stream says the card does not exist.
    EXPECT_EQ(seen->values.back(), std::nullopt);
}

TEST_F(CompetitionScorecardsRepoTest, theScorecardComesAgainWhenOnlyItsPendingWritesEnd)
{
    // Without a participant document the rules refuse the climber's save, as the next test shows.
    seedParticipant("c", climber);
    actAs(QStringLiteral("climber"));
    std::vector<StreamSubscription> keep;
    const auto seen = watch(repository->watchScorecard("c", climber), keep);
    // This first value is the empty one for a card not yet stored; the loop below skips it.
    ASSERT_EQ(seen->values.size(), 1U);

    Scorecard local;
    local.competitionId = "c";
    local.uid = climber;
    local.climberName = "Cyril";
    local = local.withResult(attempt("b1", 1, 1, 2));
    // No remote card is passed because nothing is stored yet.
    StartedTask<void> save(repository->saveScorecard(local, std::nullopt, true, {}));
    ASSERT_TRUE(save.finish());
    EXPECT_FALSE(save.failed());
    settle();

    // Collects the flag of each delivered card in order. The save is seen first as a local write
    // still pending, then again once the server has confirmed it, even though the results are the
    // same in both.
    std::vector<bool> pending;
    for (const auto& value : seen->values) {
        if (value) pending.push_back(value->pendingWrites);
    }
    // Stops the test before front() and back() could touch an empty list. It asks for at least two
    // rather than exactly two, so extra deliveries in between do no harm.
    ASSERT_GE(pending.size(), 2U);
    EXPECT_TRUE(pending.front());
    EXPECT_FALSE(pending.back());
    const Scorecard& last = *seen->values.back();
    ASSERT_NE(last.results.find("b1"), nullptr);
    EXPECT_EQ(last.results.find("b1")->tops, 1);
    // The total sits at the top level of the document beside the results, and here comes from the
    // single top on b1.
    EXPECT_EQ(stored("competitions/c/scorecards/" + climber).value().value("tops"), Value(1));
}

TEST_F(CompetitionScorecardsRepoTest, onlyAJoinedClimberWritesTheirOwnScorecard)
{
    Scorecard local;
    local.competitionId = "c";
    local.uid = stranger;
    local.climberName = "Sam";
    actAs(QStringLiteral("stranger"));
    // The card is the stranger's own, so the lacking participant document is what is tested here.
    EXPECT_EQ(errorCodeOf(repository->saveScorecard(local, std::nullopt, true, {})), ErrorCode::PermissionDenied);
    seedParticipant("c", climber);
    actAs(QStringLiteral("climber"));
    local.uid = stranger;
    // Now the signed-in user has joined but the card belongs to someone else, which tests the
    // ownership rule separately from the joining rule.
    EXPECT_EQ(errorCodeOf(repository->saveScorecard(local, std::nullopt, true, {})), ErrorCode::PermissionDenied);
    EXPECT_FALSE(exists("competitions/c/scorecards/" + stranger));
}

TEST_F(CompetitionScorecardsRepoTest, aCorrectionRewritesOneResultAndTheTotalsFromTheRest)
{
    // A boulder id holding a dot stays one field name, never a path into the result.
    const QString dotted = QStringLiteral("b.2");
    // Stored as finished, so the checks below also show that an organiser's correction goes
    // through on a finished card and leaves that flag alone.
    seed("competitions/c/scorecards/" + climber,
         ValueMap{{"uid", climber}, {"competitionId", "c"}, {"climberName", "Cyril"}, {"results", ValueMap{}}, {"finished", true}});
    Scorecard card = Scorecard::fromFirestore("c", climber, stored("competitions/c/scorecards/" + climber).value());
    awaitTask(repository->setClimberResult(card, "b1", attempt("b1", 0, 1, 1), organizer));
    // Read again so that the card handed to the second correction already holds b1; the totals
    // have to cover both results.
    card = Scorecard::fromFirestore("c", climber, stored("competitions/c/scorecards/" + climber).value());
    awaitTask(repository->setClimberResult(card, dotted, attempt(dotted, 2, 0, std::nullopt), organizer));

    ValueMap data = stored("competitions/c/scorecards/" + climber).value();
    const ValueMap* results = data.value("results").getIf<ValueMap>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->keys(), (QStringList{"b1", dotted}));
    // b1 gives 0 failed + 1 top = 1 attempt and b.2 gives 2 failed + 0 tops = 2, so 3 in all. Only
    // b1 was topped, on its first try, which leaves both tops and attemptsToTop at 1.
    EXPECT_EQ(data.value("attempts"), Value(3));
    EXPECT_EQ(data.value("tops"), Value(1));
    EXPECT_EQ(data.value("attemptsToTop"), Value(1));
    EXPECT_EQ(data.value("manual"), Value(true));
    EXPECT_EQ(data.value("editedBy"), Value(organizer));
    EXPECT_EQ(data.value("finished"), Value(true));
    // The clock is manual, so the stored time can be compared exactly.
    EXPECT_EQ(data.value("updatedAt"), Value(now()));
    const ValueMap* flash = results->value("b1").getIf<ValueMap>();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->value("t"), Value(1));
    EXPECT_EQ(flash->value("at"), Value(1));

    card = Scorecard::fromFirestore("c", climber, data);
    // Passing no attempt removes the result instead of storing an empty one. Only b.2 is left, so
    // tops drop from 1 to 0 and attempts from 3 to 2.
    awaitTask(repository->setClimberResult(card, "b1", std::nullopt, ""));
    data = stored("competitions/c/scorecards/" + climber).value();
    EXPECT_EQ(data.value("results").getIf<ValueMap>()->keys(), (QStringList{dotted}));
    EXPECT_EQ(data.value("tops"), Value(0));
    EXPECT_EQ(data.value("attempts"), Value(2));
    // Computed from the stored results rather than written as a literal: the ranking key must
    // agree with whatever results remain after the removal.
    EXPECT_EQ(data.value("rankKey"), Value(ClimberTotals::fromAttempts(Scorecard::fromFirestore("c", climber, data).results).rankKey()));
    EXPECT_EQ(data.value("editedBy"), Value(""));
}

TEST_F(CompetitionScorecardsRepoTest, organisersLockScorecardsAndOthersMayNot)
{
    seed("competitions/c/scorecards/" + climber, ValueMap{{"uid", climber}, {"competitionId", "c"}, {"finished", false}});
    awaitTask(repository->setScorecardLocked("c", climber, true));
    EXPECT_EQ(stored("competitions/c/scorecards/" + climber).value().value("finished"), Value(true));
    // Locking a card that does not exist is an error and must not create one.
    EXPECT_EQ(errorCodeOf(repository->setScorecardLocked("c", "nobody", true)), ErrorCode::NotFound);

    actAs(QStringLiteral("stranger"));
    EXPECT_EQ(errorCodeOf(repository->setScorecardLocked("c", climber, false)), ErrorCode::PermissionDenied);
    const Scorecard card = Scorecard::fromFirestore("c", climber, stored("competitions/c/scorecards/" + climber).value());
    EXPECT_EQ(errorCodeOf(repository->setClimberResult(card, "b1", attempt("b1", 0, 1, 1), stranger)), ErrorCode::PermissionDenied);
    EXPECT_EQ(errorCodeOf(repository->addGuest("c", "Gus", stranger)), ErrorCode::PermissionDenied);
    std::vector<StreamSubscription> keep;
    // A refused listing has to arrive through the stream's error handler, not as an empty list.
    // watch lets the events settle before it returns, so the flag can be read at once.
    EXPECT_TRUE(watch(repository->watchScorecards("c"), keep)->failed);
}

TEST_F(CompetitionScorecardsRepoTest, aLockedScorecardTakesOnlyTheOrganisersChangesUntilItIsUnlocked)
{
    const QString path = "competitions/c/scorecards/" + climber;
    seedParticipant("c", climber);
    actAs(QStringLiteral("climber"));
    Scorecard local;
    local.competitionId = "c";
    local.uid = climber;
    local.climberName = "Cyril";
    local = local.withResult(attempt("b1", 0, 1, 1));
    awaitTask(repository->saveScorecard(local, std::nullopt, true, {}));
    actAs(QStringLiteral("organizer"));
    awaitTask(repository->setScorecardLocked("c", climber, true));

    // A device that still sends after the lock: a new result, with the finish as stored or without.
    actAs(QStringLiteral("climber"));
    // Read after the lock, so this copy has finished set to true, while local still has the state
    // from before it.
    Scorecard remote = Scorecard::fromFirestore("c", climber, stored(path).value());
    // Built on local, so it carries b1 as well as the new b2.
    Scorecard later = local.withResult(attempt("b2", 1, 1, 2));
    // With true the finish agrees with the stored card and only the new result is at stake; with
    // false the save would also lift the lock. Both must be refused.
    for (const bool finished : {true, false}) {
        later.finished = finished;
        EXPECT_EQ(errorCodeOf(repository->saveScorecard(later, remote, false, {QStringLiteral("b2")})), ErrorCode::PermissionDenied)
            << "finished " << finished;
    }
    // A refused save must leave no part behind: neither the new result nor its effect on the
    // totals, so tops stays at 1 from b1.
    EXPECT_FALSE(stored(path).value().value("results").getIf<ValueMap>()->contains("b2"));
    EXPECT_EQ(stored(path).value().value("tops"), Value(1));
    // The card sent again as it stands (its answer was lost) changes nothing and is no refusal.
    EXPECT_EQ(errorCodeOf(repository->saveScorecard(remote, remote, false, {})), std::nullopt);

    // The organiser corrects the locked card, and unlocks it.
    actAs(QStringLiteral("organizer"));
    // Replaces the top on b1 with three failed tries, so the total falls from 1 to 0 although the
    // card is still locked.
    awaitTask(repository->setClimberResult(remote, "b1", attempt("b1", 3, 0, std::nullopt), organizer));
    EXPECT_EQ(stored(path).value().value("tops"), Value(0));
    awaitTask(repository->setScorecardLocked("c", climber, false));

    actAs(QStringLiteral("climber"));
    // The correction and the unlocking both changed the stored card, so the earlier copy no longer
    // describes what the server holds.
    remote = Scorecard::fromFirestore("c", climber, stored(path).value());
    later.finished = false;
    // The same new result that was refused above now goes through, which shows that the lock was
    // what stopped it.
    EXPECT_EQ(errorCodeOf(repository->saveScorecard(later, remote, false, {QStringLiteral("b2")})), std::nullopt);
    EXPECT_TRUE(stored(path).value().value("results").getIf<ValueMap>()->contains("b2"));
    EXPECT_EQ(stored(path).value().value("finished"), Value(false));
}

TEST_F(CompetitionScorecardsRepoTest, aGuestGetsAnEmptyScorecardUnderAGuestId)
{
    struct Case {
        QString given;
        QString stored;
    };
    // A blank name falls back to a default one, 100 characters are cut to 80, and surrounding
    // spaces are trimmed.
    const std::vector<Case> cases{{"   ", QStringLiteral("Hosť")}, {QString(100, QLatin1Char('g')), QString(80, QLatin1Char('g'))},
                                  {"  Gus ", "Gus"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        const QString id = awaitTask(repository->addGuest("c", c.given, organizer));
        // The id is generated, so only its form is checked: the prefix and exactly eight
        // lower-case letters or digits.
        EXPECT_TRUE(QRegularExpression("^guest_[a-z0-9]{8}$").match(id).hasMatch()) << id.toStdString();
        // If the card were missing, the empty map would let the checks below fail one by one
        // instead of throwing.
        const ValueMap data = stored("competitions/c/scorecards/" + id).value_or(ValueMap{});
        EXPECT_EQ(data.value("climberName"), Value(c.stored));
        EXPECT_EQ(data.value("uid"), Value(id));
        EXPECT_EQ(data.value("results"), Value(ValueMap{}));
        EXPECT_EQ(data.value("guest"), Value(true));
        EXPECT_EQ(data.value("manual"), Value(true));
        EXPECT_EQ(data.value("rankKey"), Value(ClimberTotals{}.rankKey()));
        EXPECT_EQ(data.value("editedBy"), Value(organizer));
    }
    // One card per case also proves that the generated ids differ, since a repeated id would leave
    // fewer than three.
    EXPECT_EQ(latest(repository->watchScorecards("c")).size(), cases.size());
}

TEST_F(CompetitionScorecardsRepoTest, joiningTakesTheTypedOrLowerCasePasswordAndRefusesAWrongOne)
{
    struct Case {
        const char* subject;
        QString typed;
        bool joined;
    };
    // Each case joins as a different user, because someone who has already joined could not show
    // the change from outside to inside.
    const std::vector<Case> cases{{"climber", kPassword, true}, {"stranger", kPassword.toLower(), true}, {"third", "wrong", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        const QString uid = signInAs(QString::fromLatin1(c.subject));
        std::vector<StreamSubscription> keep;
        // Listening starts before the join, so the same subscription has to change from false to
        // true, or stay false when the password is wrong.
        const auto participant = watch(repository->watchIsParticipant("c", uid), keep);
        ASSERT_FALSE(participant->values.empty());
        EXPECT_FALSE(participant->values.back());
        // 2 + 90 + 2 = 94 characters: trimming leaves 90 and the limit cuts them to the 80
        // expected below.
        const QString name = QStringLiteral("  ") + QString(90, QLatin1Char('n')) + QStringLiteral("  ");
        bool denied = false;
        try {
            awaitTask(repository->join(uid, "c", name, proofOf(c.typed)));
        } catch (const CompetitionJoinDenied&) {
            denied = true;
        }
        // Gives the participant stream time to deliver the outcome before its last value is read.
        settle();
        EXPECT_EQ(denied, !c.joined);
        EXPECT_EQ(participant->values.back(), c.joined);
        // Checked only after a successful join, since a refused one leaves no participant document
        // to read.
        if (c.joined)
            EXPECT_EQ(stored("competitions/c/participants/" + uid).value().value("displayName"), Value(QString(80, QLatin1Char('n'))));
    }
}

TEST_F(CompetitionScorecardsRepoTest, aJoinFailingOtherwiseIsPassedOn)
{
    actAs(QStringLiteral("climber"));
    // The slash makes the competition id invalid as a single path segment. That error must keep
    // its own code and not be turned into a wrong-password refusal.
    EXPECT_EQ(errorCodeOf(repository->join(climber, "no/such", "Cyril", proofOf(kPassword))), ErrorCode::InvalidArgument);
}

TEST_F(CompetitionScorecardsRepoTest, theLeaderboardAndLegacyAttemptsAreRead)
{
    actAs(QStringLiteral("climber"));
    std::vector<StreamSubscription> keep;
    const auto board = watch(repository->watchLeaderboard("c"), keep);
    ASSERT_FALSE(board->values.empty());
    // Before the server has stored a board, the stream delivers an empty optional rather than a
    // board without entries.
    EXPECT_EQ(board->values.back(), std::nullopt);
    // Stored while the stream is open, so the board must reach the existing subscription without
    // listening again.
    seed("competitions/c/leaderboard/live",
         ValueMap{{"entries", ValueList{ValueMap{{"u", climber}, {"n", "Cyril"}, {"r", 1}, {"tops", 2}}}}, {"hidden", false}});
    settle();
    ASSERT_TRUE(board->values.back().has_value());
    ASSERT_EQ(board->values.back()->entries.size(), 1U);
    EXPECT_EQ(board->values.back()->entries[0].uid, climber);

    seed("competitionAttempts/c_b1_" + climber, ValueMap{{"competitionId", "c"}, {"boulderId", "b1"}, {"climberUid", climber}, {"tops", 1}});
    // An attempt from another competition in the same collection; the size check below fails if
    // the reading does not filter by competition.
    seed("competitionAttempts/d_b1_x", ValueMap{{"competitionId", "d"}, {"boulderId", "b1"}});
    const std::vector<BoulderAttempt> attempts = latest(repository->watchAllAttempts("c"));
    ASSERT_EQ(attempts.size(), 1U);
    EXPECT_EQ(attempts[0].boulderId, "b1");
}

}  // namespace
}  // namespace vrex::testing
