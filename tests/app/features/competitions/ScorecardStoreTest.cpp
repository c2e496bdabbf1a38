// A scorecard's changes merge-set into a real embedded database and read back: what the device
// did not send stays, a sent boulder ends with exactly the sent keys.
#include "features/competitions/domain/Scorecard.h"

#include "app/l10n/Locale.h"
#include "core/localization/AppStrings.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/platform/backend/BackendFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::Timestamp;
using firestore::Value;
using firestore::ValueMap;

// The ids in this path have to match the c1 and u1 given to fromFirestore and to the device
// scorecard.
const QString kPath = QStringLiteral("competitions/c1/scorecards/u1");

class ScorecardStoreTest : public BackendTest {
protected:
    // Merge-sets the map as the repository does, applied by the database itself.
    void mergeSet(const ValueMap& changes)
    {
        // A guard object: it has to live until the commit below has returned.
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        backend->firestoreEngine().backend()->commit(
            {firestore::Write::set(kPath, changes, firestore::SetOptions::merge())}, firestore::embedded::Auth::server());
    }
    Scorecard storedScorecard()
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        const auto document = backend->firestoreEngine().backend()->document(kPath);
        EXPECT_TRUE(document.has_value());
        // The expectation above does not stop the test, so a missing document is read as an empty
        // map instead of being dereferenced.
        return Scorecard::fromFirestore("c1", "u1", document ? *document->data : ValueMap{});
    }
    ValueMap storedResult(const QString& boulder)
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        const auto document = backend->firestoreEngine().backend()->document(kPath);
        if (!document) return {};
        const ValueMap* results = document->data->value("results").toMap();
        // A missing document, a missing results map and a missing boulder all give an empty map.
        if (!results || !results->value(boulder).toMap()) return {};
        // Returned as a copy, since the pointer leads into the document, which ends with this
        // function.
        return *results->value(boulder).toMap();
    }
};

// The zone's attempt comes before the top's here, the reverse of the order in BoulderAttempt.
BoulderAttempt attempt(const QString& boulder, std::int64_t failed, std::int64_t zone, std::int64_t top,
                       std::optional<std::int64_t> toZone, std::optional<std::int64_t> toTop, const QDateTime& when)
{
    return BoulderAttempt{.competitionId = "c1", .boulderId = boulder, .climberUid = "u1", .climberName = "Eva",
                          .failedAttempts = failed, .zoneAttempts = zone, .tops = top, .attemptsToTop = toTop,
                          .attemptsToZone = toZone, .updatedAt = when};
}

TEST_F(ScorecardStoreTest, AnUndoneZoneLeavesTheStoredResultAndUntouchedBouldersStay)
{
    Scorecard device;
    device.competitionId = "c1";
    device.uid = "u1";
    device.climberName = "Eva";
    device = device.withResult(attempt("b1", 2, 1, 0, 2, std::nullopt, clock.now()))
                 .withResult(attempt("b2", 0, 1, 1, 1, 1, clock.now()));
    // With no stored scorecard to compare against, both boulders are sent.
    mergeSet(device.toFirestoreChanges(nullptr, true));
    const Scorecard created = storedScorecard();
    ASSERT_TRUE(created.updatedAt.has_value());
    EXPECT_EQ(created.results.size(), 2);
    EXPECT_EQ(storedResult("b1").value("az"), Value(2));
    // Reading back must give the same results, or the device would see a difference and write
    // again.
    EXPECT_FALSE(Scorecard::hasUnsyncedChanges(device, &created));

    // Later the climber undoes b1's zone; b2 is not touched by this write.
    clock.advance(std::chrono::seconds(30));
    // Merging first makes the stored scorecard the base; the 30 seconds make the undone b1 newer
    // than the stored one.
    const Scorecard undone = Scorecard::merge(device, created).withResult(attempt("b1", 2, 0, 0, std::nullopt, std::nullopt, clock.now()));
    EXPECT_EQ(undone.changedBoulders(&created), std::vector<QString>{"b1"});
    mergeSet(undone.toFirestoreChanges(&created, false));

    const ValueMap b1 = storedResult("b1");
    QStringList keys = b1.keys();
    keys.sort();
    // A merge leaves alone what it is not told about, so "az" with its old 2 would survive unless
    // the changes remove it expressly. An undone zone would then keep its attempt number.
    EXPECT_EQ(keys, QStringList({"f", "t", "u", "z"}));
    EXPECT_EQ(b1.value("z"), Value(0));
    // "u" still holds the time of the first write in milliseconds, not the one 30 seconds later.
    EXPECT_EQ(storedResult("b2"), (ValueMap{{"f", 0}, {"z", 1}, {"t", 1}, {"az", 1}, {"at", 1},
                                            {"u", created.results.find("b2")->updatedAt.toMSecsSinceEpoch()}}));
    const Scorecard after = storedScorecard();
    EXPECT_EQ(after.results.find("b1")->zoneAttempts, 0);
    EXPECT_FALSE(after.results.find("b1")->attemptsToZone.has_value());
    // Only the flash of b2 counts: one top, one zone, one attempt for each. The 2 failed attempts
    // on b1 add nothing without a zone or top.
    EXPECT_EQ(after.totals(), (ClimberTotals{1, 1, 1, 1}));
    EXPECT_FALSE(Scorecard::hasUnsyncedChanges(Scorecard::merge(undone, after), &after));

    const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
    const ValueMap stored = *backend->firestoreEngine().backend()->document(kPath)->data;
    // The write carried only b1, yet the rank key has to cover the whole scorecard, b2 included.
    EXPECT_EQ(stored.value("rankKey"), Value(after.totals().rankKey()));
    // The scorecard's own time is a Timestamp, unlike the plain number in each result.
    EXPECT_TRUE(stored.value("updatedAt").is<Timestamp>());
    EXPECT_EQ(stored.value("climberName"), Value("Eva"));
}

}  // namespace
}  // namespace vrex::testing
