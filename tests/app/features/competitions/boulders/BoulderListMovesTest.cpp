// The boulder list's rules without widgets: a drag or step move as ids in their new order, the
// keyboard's step targets, and where a new boulder goes.
#include "features/competitions/presentation/boulders/BoulderListMoves.h"
#include "features/competitions/presentation/boulders/CompBoulderSheetPlan.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// One row of the move table. newIndex names a gap in the list as it was before the move, so three
// ids have the targets 0 to 3, and 3 means after the last.
struct Move {
    int oldIndex;
    int newIndex;
    QStringList expected;
};

TEST(BoulderListMovesTest, aMoveTakesTheIdOutAndInsertsItBeforeTheTargetPosition)
{
    const QStringList ids{"B1", "B2", "B3"};
    // For 0 to 2, taking B1 out leaves B2, B3 and shifts the gap before B3 from 2 to 1, which
    // gives B2, B1, B3. An old index outside 0 to 2 or a target outside 0 to 3 leaves the list as
    // it is.
    const std::vector<Move> table{
        {0, 3, {"B2", "B3", "B1"}},  // the first below the last
        {2, 0, {"B3", "B1", "B2"}},  // the last above the first
        {0, 2, {"B2", "B1", "B3"}},  // below the second
        {1, 0, {"B2", "B1", "B3"}},
        {2, 1, {"B1", "B3", "B2"}},
        {1, 3, {"B1", "B3", "B2"}},
        {1, 1, {"B1", "B2", "B3"}},  // onto itself
        {1, 2, {"B1", "B2", "B3"}},  // just below itself
        {-1, 0, {"B1", "B2", "B3"}},
        {3, 0, {"B1", "B2", "B3"}},
        {0, 4, {"B1", "B2", "B3"}},
    };
    for (const Move& m : table)
        EXPECT_EQ(boulderIdsAfterMove(ids, m.oldIndex, m.newIndex), m.expected) << m.oldIndex << " to " << m.newIndex;
}

TEST(BoulderListMovesTest, aStepMovesOnePlaceAndNothingAtTheEdges)
{
    // The last argument is true for a step up. The first row has no target upwards, the last none
    // downwards, and a single row has none below it.
    EXPECT_EQ(boulderStepTarget(0, 3, true), std::nullopt);
    EXPECT_EQ(boulderStepTarget(2, 3, false), std::nullopt);
    EXPECT_EQ(boulderStepTarget(0, 1, false), std::nullopt);
    const QStringList ids{"B1", "B2", "B3"};
    EXPECT_EQ(boulderIdsAfterMove(ids, 1, *boulderStepTarget(1, 3, true)), (QStringList{"B2", "B1", "B3"}));
    // A step down from 1 has to target gap 3, because gap 2 lies just below the row itself and
    // would move nothing.
    EXPECT_EQ(boulderIdsAfterMove(ids, 1, *boulderStepTarget(1, 3, false)), (QStringList{"B1", "B3", "B2"}));
    EXPECT_EQ(boulderIdsAfterMove(ids, 0, *boulderStepTarget(0, 3, false)), (QStringList{"B2", "B1", "B3"}));
}

TEST(BoulderListMovesTest, aNewBoulderTakesTheCountAsOrderAndTheNextNumberAsName)
{
    EXPECT_EQ(newBoulderPlace(0), (NewBoulderPlace{.order = 0, .nameNumber = 1}));
    EXPECT_EQ(newBoulderPlace(2), (NewBoulderPlace{.order = 2, .nameNumber = 3}));
    // A negative count is treated as an empty list.
    EXPECT_EQ(newBoulderPlace(-1), (NewBoulderPlace{.order = 0, .nameNumber = 1}));
}

TEST(BoulderListMovesTest, theSheetKeepsAnEditedBouldersNameAndOrder)
{
    const auto nameOf = [](int number) { return QStringLiteral("Boulder %1").arg(number); };
    // With two boulders present the order is 2 and nameOf receives 3. For an edited boulder, the
    // count passed below has no influence on name or order.
    EXPECT_EQ(compBoulderSheetPlan(std::nullopt, 2, nameOf), (CompBoulderSheetPlan{"Boulder 3", 2}));
    CompetitionBoulder edited;
    edited.name = "Slab";
    edited.order = 7;
    EXPECT_EQ(compBoulderSheetPlan(edited, 0, nameOf), (CompBoulderSheetPlan{"Slab", 7}));
}

}  // namespace
}  // namespace vrex::testing
