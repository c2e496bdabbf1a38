// A scorecard locked by its organiser, through vrex-server on PostgreSQL: the climber's device can
// no longer change its results, the organiser still can, and once unlocked the climber scores again.
#include "tests/server/e2e/E2eFixture.h"

#include "platform/backend/rules/AppIndexes.h"
#include "platform/backend/rules/AppRules.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/postgres/SharedDocuments.h"

namespace vrex::testing {
namespace {

using firestore::FieldPath;
using firestore::FieldValue;
using firestore::SetOptions;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// Written by the operators past the rules: an organiser's role, the running competition, the
// climber's join and the scorecard the climber's device made.
void seedLockCompetition(const QString& database, const QString& organiser, const QString& climber)
{
    // Opens the test database directly instead of going through the running server, so the seed
    // needs no signed-in client. The uids passed in become document keys and field values below.
    const auto documents =
        firestore::postgres::openSharedBackend(database, backend::rules::appRules(), backend::rules::appIndexes());
    const ValueMap role{{"role", "organizer"}};
    // The organiser is the creator here and also holds the role document, while the co-author
    // lists stay empty. Her later writes can therefore rest on either of those two, but not on
    // co-authorship.
    const ValueMap competition{{"name", "Spring Jam"},
                               {"creatorId", organiser},
                               {"creatorName", "Olga"},
                               {"status", "running"},
                               {"scoringVersion", 2},
                               {"coAuthorIds", ValueList{}},
                               {"coAuthorNames", ValueList{}}};
    const ValueMap participant{{"uid", climber}, {"displayName", "Kim"}, {"joinProof", "p"}};
    // The card starts unlocked, with one result and a matching total of 1. The test later compares
    // against these values to see whether a refused write left a trace.
    const ValueMap scorecard{{"uid", climber},
                             {"competitionId", "c1"},
                             {"climberName", "Kim"},
                             {"results", ValueMap{{"b1", ValueMap{{"f", 0}, {"z", 1}, {"t", 1}, {"az", 1}, {"at", 1}, {"u", std::int64_t(1'760'000'000'000)}}}}},
                             {"tops", 1},
                             {"finished", false},
                             {"updatedAt", FieldValue::serverTimestamp()}};
    // The lambda copies what it captures, so it doesn't depend on this function's locals. Waiting
    // here means the documents are stored before any client acts on them.
    awaitTask(documents->run([=](firestore::embedded::EmbeddedBackend& b) {
        b.commit({firestore::Write::set(QStringLiteral("roles/") + organiser, role),
                  firestore::Write::set(QStringLiteral("competitions/c1"), competition),
                  firestore::Write::set(QStringLiteral("competitions/c1/participants/") + climber, participant),
                  firestore::Write::set(QStringLiteral("competitions/c1/scorecards/") + climber, scorecard)},
                 firestore::embedded::Auth::server());
    }),
              10000);
}

// The climber's device's merge write of one new result and its totals.
ValueMap climbersResult(const QString& boulder, bool finished)
{
    // Sent as a merge, this adds the boulder beside the stored b1 rather than replacing the
    // results map, hence a total of 2. The flag is a parameter so that one write can either keep
    // the lock or try to clear it.
    return ValueMap{{"results", ValueMap{{boulder, ValueMap{{"f", 2}, {"z", 1}, {"t", 1}, {"az", 1}, {"at", 3},
                                                            {"u", std::int64_t(1'760'000'100'000)}}}}},
                    {"tops", 2},
                    {"finished", finished},
                    {"updatedAt", FieldValue::serverTimestamp()},
                    {"clientVersion", "1.12.33"}};
}

// Turns the outcome of a write into a value that can be compared: nullopt when it succeeds, the
// error code when it throws a FirestoreException. Any other exception passes through and fails the
// test.
std::optional<firestore::ErrorCode> failureOf(QCoro::Task<> write)
{
    try {
        // A QCoro task can only be moved, so the parameter is handed on rather than copied.
        awaitTask(std::move(write), 10000);
    } catch (const firestore::FirestoreException& e) {
        return e.code();
    }
    return std::nullopt;
}

class ScorecardLockTest : public E2eTest {};

TEST_F(ScorecardLockTest, aLockedScorecardRefusesTheClimbersResultsAndTakesTheOrganisersUntilUnlocked)
{
    startServers(1);
    const SignedInUser olga = signIn(0, QStringLiteral("olga"));
    const SignedInUser kim = signIn(0, QStringLiteral("kim"));
    // Has to follow both sign-ins, because the documents are keyed by the uids they return.
    seedLockCompetition(database_, olga.uid, kim.uid);
    E2eClient& organiser = client(0, olga);
    E2eClient& climber = client(0, kim);
    const QString card = QStringLiteral("competitions/c1/scorecards/") + kim.uid;

    // Locking is just this flag: the update names neither results nor tops, so both keep their
    // stored values.
    const ValueMap lock{{"finished", true}, {"updatedAt", FieldValue::serverTimestamp()}};
    EXPECT_EQ(failureOf(organiser.db.doc(card).update(lock)), std::nullopt);
    // An assertion that ends the test, since the refusals below would prove nothing on a card that
    // isn't locked.
    ASSERT_EQ(storedDocument(card)->value("finished"), Value(true));

    // The app shows the card read-only; a device that still sends is refused, with or without the finish.
    for (const bool finished : {true, false}) {
        // With true the write leaves the flag as stored, so the refusal can't come only from an
        // attempt to unlock; with false it tries to unlock and score at once.
        EXPECT_EQ(failureOf(climber.db.doc(card).set(climbersResult(QStringLiteral("b2"), finished), SetOptions::merge())),
                  firestore::ErrorCode::PermissionDenied)
            << "finished " << finished;
    }
    // Looks at the stored card as well as the error: neither b2 nor the total of 2 that came with
    // it may have got in.
    EXPECT_FALSE(storedDocument(card)->value("results").toMap()->contains("b2"));
    EXPECT_EQ(storedDocument(card)->value("tops"), Value(1));

    // The organiser corrects the locked card.
    const std::vector<std::pair<FieldPath, Value>> correction{
        {FieldPath::of({QStringLiteral("results"), QStringLiteral("b1")}), ValueMap{{"f", 3}, {"z", 1}, {"t", 0}, {"az", 1}}},
        {FieldPath(QStringLiteral("tops")), Value(0)},
        {FieldPath(QStringLiteral("manual")), Value(true)},
        {FieldPath(QStringLiteral("editedBy")), Value(olga.uid)},
        {FieldPath(QStringLiteral("updatedAt")), FieldValue::serverTimestamp()}};
    // The field path replaces only the b1 entry, and does so whole, so its old "at" and "u" go.
    // Its "t" drops from 1 to 0, which takes tops from 1 to 0.
    EXPECT_EQ(failureOf(organiser.db.doc(card).update(correction)), std::nullopt);
    EXPECT_EQ(storedDocument(card)->value("tops"), Value(0));
    // The correction doesn't name the flag, so the card must still be locked afterwards.
    EXPECT_EQ(storedDocument(card)->value("finished"), Value(true));

    // Unlocked, the climber's results are taken again.
    const ValueMap unlock{{"finished", false}, {"updatedAt", FieldValue::serverTimestamp()}};
    EXPECT_EQ(failureOf(organiser.db.doc(card).update(unlock)), std::nullopt);
    // The same kind of write that the loop's second pass saw refused, now accepted because the
    // stored flag is false.
    EXPECT_EQ(failureOf(climber.db.doc(card).set(climbersResult(QStringLiteral("b2"), false), SetOptions::merge())),
              std::nullopt);
    EXPECT_TRUE(storedDocument(card)->value("results").toMap()->contains("b2"));
    EXPECT_EQ(storedDocument(card)->value("finished"), Value(false));
}

}  // namespace
}  // namespace vrex::testing
