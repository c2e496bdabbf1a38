// The rules under the live tile without a screen: the five statuses of a result, what each
// control offers in each state, how the tile follows the host's result, the authors' line and the
// hold points of the photos, and the summary's counts.
#include "features/competitions/presentation/live/BoulderTileRules.h"
#include "features/competitions/presentation/live/CompBoulderStatus.h"
#include "tests/app/features/competitions/live/LiveTileFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// A fixed moment in UTC, so that no result here depends on the machine's clock or time zone.
const QDateTime kAt(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC);

// The cases pin which rule wins when several apply. A topped result also carries a zone, so the
// top has to be looked at before the zone, and the zone before the failed attempts.
TEST(CompStatus, followsTheOrderOfTheRules)
{
    struct Case {
        const char* name;
        std::optional<BoulderAttempt> result;
        CompBoulderStatus status;
    };
    // Built by hand, without a failed count and without the attempt of the zone, to show that the
    // zone count by itself is enough.
    BoulderAttempt zoneOnly;
    zoneOnly.zoneAttempts = 1;  // a zone without a failed count still counts as zone
    // The last two rows both have a zone and a top; the failed count decides between them, 2
    // giving a top and 0 a flash.
    const Case cases[] = {
        {"no result", std::nullopt, CompBoulderStatus::none},
        {"an empty result", liveTileResult(0, 0, 0, {}, {}, kAt), CompBoulderStatus::none},
        {"failed attempts", liveTileResult(2, 0, 0, {}, {}, kAt), CompBoulderStatus::tried},
        {"the zone", liveTileResult(3, 1, 0, 3, {}, kAt), CompBoulderStatus::zone},
        {"a raw zone", zoneOnly, CompBoulderStatus::zone},
        {"a top after failures", liveTileResult(2, 1, 1, 3, 3, kAt), CompBoulderStatus::top},
        {"a top at once", liveTileResult(0, 1, 1, 1, 1, kAt), CompBoulderStatus::flash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compStatusOf(c.result), c.status);
    }
}

// Pins the colours as plain values, so a change in the palette is noticed here, and then the
// counting with a result that does not belong.
TEST(CompStatus, looksByThemeAndSummaryCountsEveryBoulder)
{
    const AppTheme light = AppTheme::build(lightColors(), Brightness::light);
    const AppTheme dark = AppTheme::build(darkColors(), Brightness::dark);
    EXPECT_EQ(CompBoulderStatusLook::text(CompBoulderStatus::zone, dark), QColor(0xB7, 0x9C, 0xF7));
    EXPECT_EQ(CompBoulderStatusLook::text(CompBoulderStatus::zone, light), QColor(0x6D, 0x28, 0xD9));
    EXPECT_EQ(CompBoulderStatusLook::fill(CompBoulderStatus::flash, light), QColor(0xC2, 0x41, 0x0C));
    EXPECT_EQ(CompBoulderStatusLook::fill(CompBoulderStatus::top, dark), QColor(0x04, 0x78, 0x57));
    // These two texts use colours of the theme itself, so they are compared with the theme and
    // follow it when it changes.
    EXPECT_EQ(CompBoulderStatusLook::text(CompBoulderStatus::top, light), light.colors.success);
    EXPECT_EQ(CompBoulderStatusLook::text(CompBoulderStatus::none, dark), dark.colors.textMuted);
    const auto english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    EXPECT_EQ(CompBoulderStatusLook::label(CompBoulderStatus::flash, *english), QStringLiteral("I flashed it!"));
    EXPECT_EQ(CompBoulderStatusLook::label(CompBoulderStatus::none, *english), QStringLiteral("Not started"));

    QHash<QString, BoulderAttempt> results;
    results.insert(QStringLiteral("a"), liveTileResult(0, 1, 1, 1, 1, kAt));
    results.insert(QStringLiteral("b"), liveTileResult(2, 0, 0, {}, {}, kAt));
    // A top on the second attempt. Were it counted, the top count below would be 1 and not 0.
    results.insert(QStringLiteral("gone"), liveTileResult(1, 1, 1, 1, 2, kAt));  // not in the list
    const auto counts = CompStatusSummary::count({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, results);
    // Every status has an entry even when its count is 0, so a reader can ask for any of them
    // without checking first. The three listed boulders give one flash, one tried and, for c
    // without a result, one none.
    EXPECT_EQ(counts.size(), 5u);
    EXPECT_EQ(counts.at(CompBoulderStatus::flash), 1);
    EXPECT_EQ(counts.at(CompBoulderStatus::tried), 1);
    EXPECT_EQ(counts.at(CompBoulderStatus::none), 1);
    EXPECT_EQ(counts.at(CompBoulderStatus::top), 0);
    EXPECT_EQ(counts.at(CompBoulderStatus::zone), 0);
}

// One row for each kind of result, with the buttons it should offer and the attempt numbers the
// texts use.
TEST(BoulderTileState, offersEachControlOnlyWhereItsActionApplies)
{
    struct Case {
        const char* name;
        BoulderAttempt result;
        bool dec, inc, reachZone, undoZone, locked;
        // Both numbers are the failed count plus one in every row: 4 failed attempts give 5, and a
        // flash with 0 gives 1.
        std::int64_t next, topAttempt;
    };
    // The third and fourth rows show the lock. With the zone on 3, three failed attempts cannot be
    // reduced, but four can, because three remain. Once topped, no failed attempt or zone can be
    // changed in either direction.
    const Case cases[] = {
        {"untried", liveTileResult(0, 0, 0, {}, {}, kAt), false, true, true, false, false, 1, 1},
        {"two failed", liveTileResult(2, 0, 0, {}, {}, kAt), true, true, true, false, false, 3, 3},
        {"zone on 3 with 3 failed", liveTileResult(3, 1, 0, 3, {}, kAt), false, true, false, true, true, 4, 4},
        {"zone on 3 with 4 failed", liveTileResult(4, 1, 0, 3, {}, kAt), true, true, false, true, false, 5, 5},
        {"topped on 3", liveTileResult(2, 1, 1, 3, 3, kAt), false, false, false, false, true, 3, 3},
        {"flash", liveTileResult(0, 1, 1, 1, 1, kAt), false, false, false, false, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoulderTileState s = boulderTileState(c.result);
        EXPECT_EQ(s.canDecFailed, c.dec);
        EXPECT_EQ(s.canIncFailed, c.inc);
        EXPECT_EQ(s.canReachZone, c.reachZone);
        EXPECT_EQ(s.canUndoZone, c.undoZone);
        EXPECT_EQ(s.nextAttempt, c.next);
        EXPECT_EQ(s.topAttempt, c.topAttempt);
        // On a topped boulder neither failed button is offered, so whether the zone would lock
        // them as well makes no difference and is not compared.
        if (!s.topped) {
            EXPECT_EQ(s.zoneLocksFailed, c.locked);
        }
    }
}

// The three arguments are the tile's own result, what the host passed last time and what it passes
// now. The stamps lie ten seconds apart: stale at 0, the tile's at 10, newer at 20.
TEST(BoulderTileState, followsTheHostOnlyForwardsAndResetsOnANoneAfterAResult)
{
    const BoulderAttempt mine = liveTileResult(3, 0, 0, {}, {}, kAt.addSecs(10));
    const BoulderAttempt stale = liveTileResult(2, 0, 0, {}, {}, kAt);
    const BoulderAttempt newer = liveTileResult(5, 0, 0, {}, {}, kAt.addSecs(20));
    // The host repeats its copy from second 0, older than the tile's from second 10, so the tap is
    // kept.
    EXPECT_EQ(followHostResult(mine, stale, stale), mine);
    EXPECT_EQ(followHostResult(mine, stale, newer), newer);
    // With no result of its own the tile takes whatever the host has, old or not.
    EXPECT_EQ(followHostResult(std::nullopt, std::nullopt, stale), stale);
    // Had a result before, has none now: that is a removal and wins over the tile's newer stamp.
    EXPECT_EQ(followHostResult(mine, stale, std::nullopt), std::nullopt);
    // A none that was none before keeps the tile's own result (it has not been sent back yet).
    EXPECT_EQ(followHostResult(mine, std::nullopt, std::nullopt), mine);
}

// Covers the cleaning of names and who comes first. Names are compared after trimming and
// capitalising, so spellings that differ in case or spaces count as one.
TEST(BoulderTileState, authorsAreTrimmedCapitalisedAndShownOnce)
{
    CompetitionBoulder boulder = liveTileBoulder();
    // Blanks alone count as no creator, so the name passed as the second argument takes the first
    // place.
    boulder.creatorName = QStringLiteral("  ");
    // The first two become the same name and are shown once, and the empty one is dropped. The
    // last stays, because it matches just a part of the first author's name and whole names are
    // compared.
    boulder.coAuthorNames = {QStringLiteral(" eva novak"), QStringLiteral("EVA NOVAK"), QStringLiteral(""),
                             QStringLiteral("olga")};
    EXPECT_EQ(boulderAuthorNames(boulder, QStringLiteral(" olga setter ")),
              (QStringList{QStringLiteral("Olga Setter"), QStringLiteral("Eva Novak"), QStringLiteral("Olga")}));
    boulder.creatorName = QStringLiteral("jan");
    // A creator named on the boulder itself goes before the one passed in.
    EXPECT_EQ(boulderAuthorNames(boulder, QStringLiteral("Olga")).first(), QStringLiteral("Jan"));
}

// Stored points may carry words this code does not know. Such a point still has to appear in its
// place, so the type and size fall back while the position and photo are kept.
TEST(BoulderTileState, holdPointsOfUnknownTypeAndSizeAreMediumMovementHolds)
{
    CompetitionBoulderPoint odd;
    odd.x = 0.25;
    odd.y = 0.75;
    odd.type = QStringLiteral("sparkly");
    odd.size = QStringLiteral("huge");
    odd.photoIndex = 1;
    CompetitionBoulderPoint top;
    top.type = QStringLiteral("top");
    top.size = QStringLiteral("large");
    top.outline = std::vector<double>{0.1, 0.1, 0.2, 0.1, 0.2, 0.2};
    const QList<RoutePoint> holds = boulderRoutePoints({odd, top});
    // Stops here on a wrong size, because the lines below index into the list.
    ASSERT_EQ(holds.size(), 2);
    EXPECT_EQ(holds[0].type, HoldType::movement);
    EXPECT_EQ(holds[0].size, HoldMarkerSize::medium);
    EXPECT_DOUBLE_EQ(holds[0].x, 0.25);
    EXPECT_EQ(holds[0].photoIndex, 1);
    EXPECT_EQ(holds[1].type, HoldType::top);
    EXPECT_EQ(holds[1].size, HoldMarkerSize::large);
    // Checked before it is dereferenced; the outline's six numbers must all arrive.
    ASSERT_TRUE(holds[1].outline.has_value());
    EXPECT_EQ(holds[1].outline->size(), 6);
}

}  // namespace
}  // namespace vrex::testing
