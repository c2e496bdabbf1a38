// A competition and a boulder written in their stored forms into a real embedded database read back
// as the same records: dates survive as timestamps, left-out keys stay absent.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/domain/CompetitionBoulder.h"

#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/platform/backend/BackendFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueMap;

// Both tests turn a record into its map, send it through roundTrip and compare the rebuilt record
// as a whole. The write is made with the server's authority straight on the backend, so neither
// the repository nor a user's rights play a part.
class CompetitionStoreTest : public BackendTest {
protected:
    ValueMap roundTrip(const QString& path, const ValueMap& data)
    {
        // Has to stay in scope for the commit and the read that follows it.
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        backend->firestoreEngine().backend()->commit({firestore::Write::set(path, data)}, firestore::embedded::Auth::server());
        const auto document = backend->firestoreEngine().backend()->document(path);
        // A fatal assertion cannot be used in a function that returns a value, so a missing
        // document is reported here and an empty map goes back to the caller.
        EXPECT_TRUE(document.has_value()) << path.toStdString();
        return document ? *document->data : ValueMap{};
    }
};

TEST_F(CompetitionStoreTest, ACompetitionReadsBackAsWritten)
{
    // The extra 123 milliseconds make the comparison fail if storing cuts times to whole seconds.
    CompetitionEntity c = CompetitionEntity::freshDraft("org", "Jana", clock.now().addMSecs(123));
    c.id = "c1";
    c.name = "Spring Cup";
    c.startedAt = clock.now().addSecs(600);
    c.durationMinutes = 90;
    c.status = CompetitionStatus::running;
    c.leaderboardFreezeMinutes = 15;
    c.showMap = true;
    c.resultsResetAt = clock.now().addSecs(300);
    const ValueMap stored = roundTrip("competitions/c1", c.toMap());
    EXPECT_FALSE(stored.contains("climberPasswordHash"));
    // An unset finish is stored as an explicit null, unlike the password hash above, whose key is
    // left out entirely.
    EXPECT_TRUE(stored.contains("finishedAt"));
    EXPECT_TRUE(stored.value("finishedAt").isNull());
    EXPECT_EQ(CompetitionEntity::fromMap("c1", stored), c);
}

TEST_F(CompetitionStoreTest, ABoulderReadsBackAsWritten)
{
    CompetitionBoulder b{.id = "b1", .competitionId = "c1", .name = "Crimp", .order = 3};
    // The second point lies outside the 0 to 1 range and sets neither type nor outline, so the
    // coordinates must come back unclamped and the unset fields as they were.
    b.points = {{.x = 0.25, .y = 0.75, .type = "start", .outline = std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5, 0.6}},
                {.x = 1.5, .y = -0.1}};
    b.mapX = 0.4;
    b.grade = "6B+";
    b.createdAt = clock.now();
    const ValueMap stored = roundTrip("competitions/c1/boulders/b1", b.toMap());
    EXPECT_FALSE(stored.contains("description"));
    EXPECT_FALSE(stored.contains("tags"));
    // The id is handed in separately, as a document's id comes from its path.
    EXPECT_EQ(CompetitionBoulder::fromMap("b1", stored), b);
}

}  // namespace
}  // namespace vrex::testing
