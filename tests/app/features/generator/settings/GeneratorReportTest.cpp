/*
 * Pins the wording and numbers of the generation report, using small walls and routes put together
 * by hand instead of generated ones. Each test sets GeneratorOptions, has madeRoute and madeWall
 * build the two inputs, and compares the lines from describeGeneration, either whole or by their
 * beginnings and ends. The lines are addressed by position: 0 is the grade, 6 the shape, 8 the
 * feet, and the result is last. A dyno option inserts its line at 9 and makes the report 11 lines
 * long instead of 10.
 */
#include "features/generator/domain/GeneratorReport.h"

#include "features/generator/domain/GeneratedRoute.h"
#include "features/generator/domain/PreparedWall.h"
#include "features/generator/presentation/GeneratorTexts.h"
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// A wall of n holds: the first `easy` easy, the last `hard` hard, the rest medium.
PreparedWall madeWall(int n, int easy, int hard, double reach)
{
    // The easy test comes first, so a hold that falls in both ranges is easy. With n = 20, easy =
    // 5 and hard = 3, indexes 0–4 are easy, 17–19 hard and the 12 between them medium, which are
    // the counts the first test expects.
    PreparedWall wall;
    for (int i = 0; i < n; ++i) {
        PreparedHold hold;
        hold.index = i;
        hold.x = 0.1 + 0.04 * i;
        hold.y = 0.9 - 0.04 * i;
        hold.grip = i < easy ? HoldGrip::easy : (i >= n - hard ? HoldGrip::hard : HoldGrip::medium);
        wall.holds << hold;
    }
    // The copy has to come after the loop, since hands would otherwise stay empty while holds is
    // filled.
    wall.hands = wall.holds;
    wall.reach = reach;
    return wall;
}

GeneratedRoute madeRoute(const GeneratorOptions& options, std::int64_t seed, const QList<GenRole>& roles, double score)
{
    GeneratedRoute route;
    route.options = options;
    route.seed = seed;
    route.score = score;
    double y = 0.9;
    for (GenRole role : roles) {
        route.points << GenPoint{0.5, y, role, std::nullopt, 1};
        y -= 0.05;
    }
    return route;
}

// Tests with different grades and with reaches of 1.6, 1.8 and 2.05 m expect this same line, so
// its figures follow neither the options nor the wall.
const QString slopeLine =
    QStringLiteral("Sklon: záťaž od ~1,5 m výšky skracuje krok až o 32 % (previs), dosky ho predlžujú až o 12 %");

TEST(GeneratorReportTest, AMediumRouteWithTrackedFeetAndNoDyno)
{
    GeneratorOptions options;
    options.level = 4;
    // A fine level takes precedence over level in the printed grade, as V4.5 for level 4 in the
    // next test shows. Clearing it makes level count: t = 4 / 15 = 0.27.
    options.fineLevel.reset();
    const GeneratedRoute route = madeRoute(options, 12345,
                                           {GenRole::start, GenRole::start, GenRole::move, GenRole::move, GenRole::zone,
                                            GenRole::move, GenRole::move, GenRole::top, GenRole::foot, GenRole::foot,
                                            GenRole::dynoFoot},
                                           -3.14159);
    // Centimetres are the fraction times the reach: 0.36 × 1.8 m gives 65 cm and 0.33 × 1.8 m
    // gives 59 cm. The 5 steps are four moves and the zone hold, with starts and the top left out.
    // "zóna: nie" follows options.zone, although a zone point is present. The feet entry is two
    // adjacent literals joined into one, so a comma between them would add a line.
    const QStringList expected{
        "Náročnosť V4 (t = 0.27) · seed 12345",
        "Stena: 20 chytov (ľahké 5, stredné 12, ťažké 3), rozpätie rúk 1.80 m",
        "Množstvo chytov 0.50 → dĺžka kroku ×1.00 (±10 % náhodne)",
        "Krok: základ 0.36 rozpätia → 65 cm · ≈ 2.8 chytov na rozpätie · max 60 % rozpätia (107 cm) · tolerancia ±35 cm",
        "Chyty podľa náročnosti: ľahké 20 % · stredné 74 % · ťažké 6 %",
        slopeLine,
        "Tvar: direct · pás ±25 cm na štarte, ±25 cm v strede (šírka 0.22 + vydutie 0.00)",
        "Štart: 2× ruka z pásu štartu · top: 1× · zóna: nie",
        "Nohy: iba chyty v ceste · štart 1× noha v trojuholníku 40° · pod rukou 0,33–1 rozpätia (59 cm–180 cm) · noha 90 %, "
        "druhá 50 %",
        // Zone holds and dyno feet count neither as hands nor as feet; the zone hold is a move.
        "Výsledok: 6 rúk, 2 nôh, 1 top · 5 krokov · kvalita -3.14 · najlepší zo 6 z 70 pokusov",
    };
    EXPECT_EQ(describeGeneration(route, madeWall(20, 5, 3, 1.8)), expected);
}

TEST(GeneratorReportTest, AFineLevelADynoAndHalvesRoundedAwayFromZero)
{
    GeneratorOptions options;
    options.level = 4;
    options.fineLevel = 4.5;
    // 12.5 hundredths would become 12 when rounded half to even; the report has to give 13. The
    // feet angle of 62.5 is the same kind of case and must print as 63.
    options.density = 0.125;  // exact halves: 0.13, not the C library's 0.12
    options.corridor = 0.375;
    options.bulge = 0.3;
    options.shape = RouteShape::diagonalLeft;
    options.startHands = 1;
    options.tops = 2;
    options.zone = true;
    options.startFeet = 2;
    options.feetAngle = 62.5;
    options.dyno = true;
    GeneratedRoute route = madeRoute(options, -77,
                                     {GenRole::start, GenRole::move, GenRole::move, GenRole::zone, GenRole::move,
                                      GenRole::move, GenRole::top, GenRole::top, GenRole::foot, GenRole::foot},
                                     12.005);
    // The optional third value is the second hand's point, and having it makes the line say "2
    // ruky". The closing 1 is the stage of relaxation, which adds the "uvoľnený skok" text at the
    // end.
    route.dynoInfo = DynoInfo{{0.4, 0.5}, {0.5, 0.2}, QPointF(0.45, 0.5), {{0.4, 0.8}}, 0.8123, 1};
    // The step factor enters the centimetres but not the printed base: 0.38 × 2.05 m × 1.45 gives
    // 113 cm. The jump is 0.8123 × 2.05 m = 167 cm. The grip shares are rounded one by one, so 13,
    // 78 and 8 add up to 99 and need not reach 100.
    const QStringList expected{
        "Náročnosť V4.5 (t = 0.30) · seed -77",
        "Stena: 12 chytov (ľahké 2, stredné 6, ťažké 4), rozpätie rúk 2.05 m",
        "Množstvo chytov 0.13 → dĺžka kroku ×1.45 (±10 % náhodne)",
        "Krok: základ 0.38 rozpätia → 113 cm · ≈ 1.8 chytov na rozpätie · max 62 % rozpätia (126 cm) · tolerancia ±47 cm",
        "Chyty podľa náročnosti: ľahké 13 % · stredné 78 % · ťažké 8 %",
        slopeLine,
        "Tvar: diagonalLeft · pás ±48 cm na štarte, ±86 cm v strede (šírka 0.38 + vydutie 0.30)",
        "Štart: 1× ruka z pásu štartu · top: 2× · zóna: áno",
        "Nohy: iba chyty v ceste · štart 2× noha v trojuholníku 63° · pod rukou 0,33–1 rozpätia (68 cm–205 cm) · noha 85 %, "
        "druhá 50 %",
        "Dyno: skok 0.81 rozpätia (167 cm, cieľ 0.71) · 2 ruky · nohy: hlavná ¾ rozpätia pod rukou, druhá 0,2–0,5 a "
        "vychýlená k cieľu · noha aj pod cieľom · cieľový chyt ľahší (len ľahký) · uvoľnený skok (stupeň 1: stena nemá "
        "presné miesto)",
        "Výsledok: 5 rúk, 2 nôh, 2 top · 5 krokov · kvalita 12.01 · najlepší zo 6 z 70 pokusov",
    };
    EXPECT_EQ(describeGeneration(route, madeWall(12, 2, 4, 2.05)), expected);
}

TEST(GeneratorReportTest, ACampusRouteHasFreeFeetAndNoDynoLine)
{
    GeneratorOptions options;
    options.level = 9;
    options.fineLevel.reset();
    options.density = 0.8;
    options.corridor = 0.3;
    options.bulge = 0.1;
    options.shape = RouteShape::zigzag;
    options.campus = true;  // the generator clears the dyno of a campus route
    const GeneratedRoute route = madeRoute(options, 0,
                                           {GenRole::start, GenRole::start, GenRole::move, GenRole::move, GenRole::move,
                                            GenRole::move, GenRole::move, GenRole::zone, GenRole::top},
                                           0.5);
    // The band in the middle is corridor plus bulge: 0.30 gives ±30 cm at the start and 0.30 +
    // 0.10 gives ±40 cm. The shares sum to 101 because each is rounded alone.
    const QStringList expected{
        "Náročnosť V9 (t = 0.60) · seed 0",
        "Stena: 9 chytov (ľahké 3, stredné 6, ťažké 0), rozpätie rúk 1.60 m",
        "Množstvo chytov 0.80 → dĺžka kroku ×0.74 (±10 % náhodne)",
        "Krok: základ 0.52 rozpätia → 62 cm · ≈ 2.6 chytov na rozpätie · max 78 % rozpätia (125 cm) · tolerancia ±32 cm",
        "Chyty podľa náročnosti: ľahké 1 % · stredné 41 % · ťažké 59 %",
        slopeLine,
        "Tvar: zigzag · pás ±30 cm na štarte, ±40 cm v strede (šírka 0.30 + vydutie 0.10)",
        "Štart: 2× ruka z pásu štartu · top: 1× · zóna: nie",
        "Nohy: voľné na celej stene (štartové nohy sa neurčujú)",
        "Výsledok: 7 rúk, 0 nôh, 1 top · 6 krokov · kvalita 0.50 · najlepší zo 6 z 70 pokusov",
    };
    EXPECT_EQ(describeGeneration(route, madeWall(9, 3, 0, 1.6)), expected);
}

TEST(GeneratorReportTest, ADynoAskedForButNotPlacedAndTheNotes)
{
    GeneratorOptions options;
    options.level = 0;
    options.fineLevel.reset();
    options.density = 0.2;
    options.shape = RouteShape::arc;
    options.feet = FeetRule::allFeet;
    options.startHands = 1;
    options.dyno = true;
    // dynoInfo stays empty although the option is on, which is what leads to the "nenašlo sa" line
    // rather than a jump.
    GeneratedRoute route = madeRoute(options, 9, {GenRole::start, GenRole::move, GenRole::move, GenRole::top}, -0.004);
    route.notes = {GenNote::mediumGripUsed, GenNote::dynoMissing};
    const QStringList lines = describeGeneration(route, madeWall(10, 10, 0, 1.75));
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], "Náročnosť V0 (t = 0.00) · seed 9");
    EXPECT_EQ(lines[3],
              "Krok: základ 0.20 rozpätia → 47 cm · ≈ 3.7 chytov na rozpätie · max 45 % rozpätia (79 cm) · tolerancia ±30 cm");
    EXPECT_EQ(lines[4], "Chyty podľa náročnosti: ľahké 88 % · stredné 12 % · ťažké 1 %");
    // FeetRule::allFeet gives the same feet line as campus does in the test above.
    EXPECT_EQ(lines[8], "Nohy: voľné na celej stene (štartové nohy sa neurčujú)");
    EXPECT_EQ(lines[9], "Dyno: zapnuté, ale nenašlo sa (cesta je bez neho)");
    // A score that rounds to zero is written without a sign.
    EXPECT_EQ(lines[10], "Výsledok: 3 rúk, 0 nôh, 1 top · 2 krokov · kvalita 0.00 · najlepší zo 6 z 70 pokusov · "
                         "poznámky: mediumGripUsed, dynoMissing");
}

TEST(GeneratorReportTest, TheShapeAndTheNotesAreInTheLanguageOfTheCatalogue)
{
    GeneratorOptions options;
    options.shape = RouteShape::diagonalLeft;
    options.feet = FeetRule::allFeet;
    GeneratedRoute route = madeRoute(options, 3, {GenRole::start, GenRole::move, GenRole::top}, 0.5);
    route.notes = {GenNote::zoneTooShort, GenNote::noFeetHolds};
    for (const char* code : {"uk", "en", "sk"}) {
        const auto l = l10n::lookupAppLocalizations(l10n::Locale(QString::fromLatin1(code)));
        // The third argument replaces just the names of the shape and the notes. The labels "Tvar:
        // " and " · poznámky: " stay Slovak for uk and en too, so the expected strings mix both
        // sources.
        const QStringList lines = describeGeneration(route, madeWall(10, 4, 2, 1.8), generationReportWords(l));
        ASSERT_EQ(lines.size(), 10) << code;
        EXPECT_TRUE(lines[6].startsWith(QStringLiteral("Tvar: ") + l->optShapeDiagLeft() + QStringLiteral(" · pás ±")))
            << code << ": " << lines[6].toStdString();
        EXPECT_TRUE(lines[9].endsWith(QStringLiteral(" · poznámky: ") + l->genNoteZoneShort() + QStringLiteral(", ") +
                                      l->genNoteNoFeetHolds()))
            << code << ": " << lines[9].toStdString();
    }
}

TEST(GeneratorReportTest, TheDynoTargetsGripDependsOnTheDifficulty)
{
    // The levels sit on both sides of each change: 8 is the last with an easy grip only, 9 and 11
    // bound the easy or medium range, and from 12 there is no suffix.
    const std::pair<int, const char*> cases[]{
        {8, " (len ľahký)"}, {9, " (ľahký / stredný)"}, {11, " (ľahký / stredný)"}, {12, ""}, {15, ""},
    };
    for (const auto& [level, suffix] : cases) {
        GeneratorOptions options;
        options.level = level;
        options.fineLevel.reset();
        options.dyno = true;
        GeneratedRoute route = madeRoute(options, 1, {GenRole::start, GenRole::move, GenRole::top}, 1);
        // Without the optional hand point the line counts one hand. Stage 0 adds no text about a
        // relaxed jump, so the grip is the end of the line and endsWith can check it, even for the
        // empty suffix.
        route.dynoInfo = DynoInfo{{0.4, 0.5}, {0.5, 0.2}, std::nullopt, {{0.4, 0.8}}, 0.5, 0};
        const QStringList lines = describeGeneration(route, madeWall(1, 0, 0, 1.8));
        ASSERT_EQ(lines.size(), 11);
        // 0.5 × 1.8 m = 90 cm. The text stops before the target figure, which this test leaves
        // unchecked.
        const QString head = QStringLiteral("Dyno: skok 0.50 rozpätia (90 cm, cieľ ");
        EXPECT_TRUE(lines[9].startsWith(head)) << lines[9].toStdString();
        EXPECT_TRUE(lines[9].contains(QStringLiteral(") · 1 ruky · "))) << lines[9].toStdString();
        EXPECT_TRUE(lines[9].endsWith(QStringLiteral("cieľový chyt ľahší") + QString::fromUtf8(suffix)))
            << lines[9].toStdString();
    }
}

TEST(GeneratorReportTest, ARouteWithoutNotesEndsWithTheAttempts)
{
    GeneratorOptions options;
    const GeneratedRoute route = madeRoute(options, 5, {GenRole::start, GenRole::top}, 2);
    const QStringList lines = describeGeneration(route, madeWall(4, 1, 1, 1.7));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("pokusov")));
    // Untouched options give level 3, so t = 3 / 15 = 0.20.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Náročnosť V3 (t = 0.20) · seed 5")));
}

}  // namespace
}  // namespace vrex
