/*
 * Checks the edits of one boulder result and the turning of results into paper cells, without a
 * database or a running clock. An edit takes a result and the time of the tap and gives back a new
 * result stamped with that time, or nothing when the edit is refused. Tables of cases feed both
 * parts: liveResult builds normalized input, while results filled in by hand show what happens
 * when an attempt number is missing.
 */
#include "features/competitions/domain/LiveActions.h"
#include "features/competitions/domain/PaperCell.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

const QDateTime kBefore = QDateTime::fromMSecsSinceEpoch(1'780'000'000'000);
// Differs from kBefore, so an updatedAt equal to kTap can only come from the edit itself.
const QDateTime kTap = QDateTime::fromMSecsSinceEpoch(1'780'000'123'456);

// A result as the tile holds it: normalized, stamped before the tap.
BoulderAttempt liveResult(std::int64_t failed, std::optional<std::int64_t> zoneAt = std::nullopt,
                          std::optional<std::int64_t> topAt = std::nullopt)
{
    BoulderAttempt result{.id = "c_b_u", .competitionId = "c", .boulderId = "b", .climberUid = "u",
                          .climberName = "Eva"};
    result.failedAttempts = failed;
    // A top implies the zone, so either attempt number sets the zone flag.
    result.zoneAttempts = zoneAt || topAt ? 1 : 0;
    result.tops = topAt ? 1 : 0;
    result.attemptsToTop = topAt;
    result.attemptsToZone = zoneAt;
    result.updatedAt = kBefore;
    return result.normalized();
}

// The counters expected after an edit. toTop and toZone are attempt numbers counted from 1, so a
// flash has 1 in both with no failed attempt; empty means not reached.
struct Shape {
    std::int64_t failed;
    std::int64_t zoneAttempts;
    std::int64_t tops;
    std::optional<std::int64_t> toTop;
    std::optional<std::int64_t> toZone;
};

void expectShape(const std::optional<BoulderAttempt>& result, const Shape& shape, const char* what)
{
    // Leaves only this helper, before the result is dereferenced below; the caller's loop still
    // goes on to the next case.
    ASSERT_TRUE(result.has_value()) << what;
    EXPECT_EQ(result->failedAttempts, shape.failed) << what;
    EXPECT_EQ(result->zoneAttempts, shape.zoneAttempts) << what;
    EXPECT_EQ(result->tops, shape.tops) << what;
    EXPECT_EQ(result->attemptsToTop, shape.toTop) << what;
    EXPECT_EQ(result->attemptsToZone, shape.toZone) << what;
    EXPECT_EQ(result->updatedAt, kTap) << what;
    // An edit changes counters and time only; the identity of the result has to come through
    // unchanged.
    EXPECT_EQ(result->id, "c_b_u") << what;
    EXPECT_EQ(result->climberName, "Eva") << what;
}

TEST(LiveActionsTest, AllowedEditsGiveTheirResults)
{
    using Op = std::optional<BoulderAttempt> (*)(const BoulderAttempt&, const QDateTime&);
    struct Case {
        const char* what;
        BoulderAttempt before;
        Op edit;
        Shape after;
    };
    // A top is the attempt after the failed ones: 2 failed gives a top at 3, and failed stays 2.
    // Reaching the zone without topping is itself a failed attempt, so 2 becomes 3 with the zone
    // at 3. undoZone takes that attempt back only when it was the last one: zone 3 of 3 leaves 2,
    // zone 2 of 4 leaves 4. undoTop drops the zone only if both came on the same attempt.
    const Case cases[] = {
        {"top on a fresh result is a flash", liveResult(0), &LiveActions::addTop, {0, 1, 1, 1, 1}},
        {"top after 2 attempts with the zone on the second", liveResult(2, 2), &LiveActions::addTop, {2, 1, 1, 3, 2}},
        {"top after 2 attempts without a zone", liveResult(2), &LiveActions::addTop, {2, 1, 1, 3, 3}},
        {"undoing a flash leaves no zone", liveResult(0, 1, 1), &LiveActions::undoTop, {0, 0, 0, {}, {}}},
        {"undoing a top at 3 keeps the zone at 2", liveResult(2, 2, 3), &LiveActions::undoTop, {2, 1, 0, {}, 2}},
        {"undoing a top whose zone came with it", liveResult(2, 3, 3), &LiveActions::undoTop, {2, 0, 0, {}, {}}},
        {"zone after 2 attempts", liveResult(2), &LiveActions::reachZone, {3, 1, 0, {}, 3}},
        {"undoing the zone just reached", liveResult(3, 3), &LiveActions::undoZone, {2, 0, 0, {}, {}}},
        {"undoing an earlier zone keeps the attempts", liveResult(4, 2), &LiveActions::undoZone, {4, 0, 0, {}, {}}},
        {"one attempt less after the zone", liveResult(3, 2), &LiveActions::decFailed, {2, 1, 0, {}, 2}},
        {"one attempt less without a zone", liveResult(1), &LiveActions::decFailed, {0, 0, 0, {}, {}}},
        {"one more attempt", liveResult(2, 2), &LiveActions::incFailed, {3, 1, 0, {}, 2}},
        {"past the cap before normalizing", liveResult(999), &LiveActions::incFailed, {1000, 0, 0, {}, {}}},
    };
    for (const Case& c : cases) expectShape(c.edit(c.before, kTap), c.after, c.what);

    // incFailed does not clamp: it gives 1000, and normalized() brings that back to the cap of
    // 999.
    EXPECT_EQ(LiveActions::incFailed(liveResult(999), kTap)->normalized().failedAttempts, 999);
}

TEST(LiveActionsTest, RefusedEdits)
{
    const BoulderAttempt topped = liveResult(2, 2, 3);
    // A topped result is closed to these five edits, so the top has to be undone before anything
    // else can change.
    const LiveActions::Edit allButUndoTop[] = {&LiveActions::addTop, &LiveActions::reachZone, &LiveActions::undoZone,
                                               &LiveActions::incFailed, &LiveActions::decFailed};
    for (const LiveActions::Edit& edit : allButUndoTop) EXPECT_FALSE(edit(topped, kTap).has_value());

    // One attempt less would leave the zone at attempt 3 of 2. With the zone at 2 of 3 the same
    // edit is allowed, as in the table above.
    EXPECT_FALSE(LiveActions::decFailed(liveResult(3, 3), kTap)) << "the zone attempt is the last one";
    EXPECT_FALSE(LiveActions::decFailed(liveResult(0), kTap)) << "no attempts";
    EXPECT_FALSE(LiveActions::undoTop(liveResult(2, 2), kTap)) << "no top";
    EXPECT_FALSE(LiveActions::reachZone(liveResult(2, 1), kTap)) << "zone already reached";
    EXPECT_FALSE(LiveActions::undoZone(liveResult(2), kTap)) << "no zone";
}

TEST(LiveActionsTest, ZoneAtReadsTheZoneAttempt)
{
    EXPECT_EQ(LiveActions::zoneAt(liveResult(0)), std::nullopt);
    EXPECT_EQ(LiveActions::zoneAt(liveResult(4, 2)), 2);
    EXPECT_EQ(LiveActions::zoneAt(liveResult(2, 2, 3)), 2);
    BoulderAttempt raw;  // a zone flag without its attempt number counts the attempts so far
    raw.failedAttempts = 3;
    raw.zoneAttempts = 1;
    EXPECT_EQ(LiveActions::zoneAt(raw), 3);
    // The top moves the fallback from the failed count, 3, to the attempt of the top, 4.
    raw.tops = 1;
    raw.attemptsToTop = 4;
    EXPECT_EQ(LiveActions::zoneAt(raw), 4) << "a top without a zone attempt has its zone at the top";
}

TEST(PaperCellTest, CellsOfResults)
{
    // Neither of these two is normalized, so their flags stand without a zone attempt number.
    BoulderAttempt zoneFlagOnly;
    zoneFlagOnly.zoneAttempts = 1;
    BoulderAttempt topAtThree;
    topAtThree.tops = 1;
    topAtThree.failedAttempts = 2;
    topAtThree.attemptsToTop = 3;
    struct Case {
        const char* what;
        std::optional<BoulderAttempt> result;
        PaperCell cell;
    };
    // A cell holds attempts, zone and top in that order. Attempts is the attempt of the top when
    // there is one, so 2 failed and a top at 3 give 3; otherwise it is the failed count. Zeros
    // become empty values, not a written 0.
    const Case cases[] = {
        {"no result", std::nullopt, {}},
        {"a top at 3 without a zone attempt", topAtThree, {3, 3, 3}},
        {"4 attempts, zone at 2", liveResult(4, 2), {4, 2, std::nullopt}},
        {"a zone flag without attempts", zoneFlagOnly, {}},
        {"a flash", liveResult(0, 1, 1), {1, 1, 1}},
        {"2 attempts, no zone", liveResult(2), {2, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) EXPECT_EQ(paperCellOf(c.result), c.cell) << c.what << " " << paperCellOf(c.result).toString().toStdString();
    EXPECT_EQ(PaperCell({4, 2, std::nullopt}).toString(), "PaperCell(4, zone 2, top null)");
    EXPECT_EQ(PaperCell{}.toString(), "PaperCell(null, zone null, top null)");
}

TEST(PaperCellTest, CellsFollowTheBoulderOrderWithEmptyCellsForMissingResults)
{
    // A hash has no order of its own, so the order of the cells can only come from the list of
    // ids.
    const QHash<QString, BoulderAttempt> results{{"b2", liveResult(4, 2)}, {"b9", liveResult(0, 1, 1)}};
    const std::vector<PaperCell> cells = paperCells({"b1", "b9", "b2", "b3"}, results);
    // Stops here on a wrong size, as the indexes below would read past the end.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_TRUE(cells[0].isEmpty());
    EXPECT_EQ(cells[1], (PaperCell{1, 1, 1}));
    EXPECT_EQ(cells[2], (PaperCell{4, 2, std::nullopt}));
    EXPECT_TRUE(cells[3].isEmpty());
    EXPECT_TRUE(paperCells({}, results).empty());
}

}  // namespace
}  // namespace vrex
