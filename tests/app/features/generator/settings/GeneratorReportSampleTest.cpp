// The report on routes the generator built on the sample wall from picks of the settings: the lines
// agree with the routes they describe.
#include "features/generator/domain/GeneratedRoute.h"
#include "features/generator/domain/GeneratorReport.h"
#include "features/generator/domain/GeneratorSettings.h"
#include "features/generator/domain/PreparedWall.h"
#include "features/generator/domain/RouteGenerator.h"
#include "features/generator/domain/SeededRandom.h"
#include "features/generator/domain/WallTemplate.h"
#include "tools/template-seed/SampleTemplate.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// Adding the bool from the comparison raises n by 1 for a point whose role is in the list, so
// several roles can be counted together in one pass.
int sampleRoleCount(const GeneratedRoute& route, std::initializer_list<GenRole> roles)
{
    int n = 0;
    for (const GenPoint& p : route.points) n += std::find(roles.begin(), roles.end(), p.role) != roles.end();
    return n;
}

TEST(GeneratorReportSampleTest, TheLinesAgreeWithTheGeneratedRoutes)
{
    const WallTemplate sample =
        WallTemplate::fromMap(QString::fromLatin1(tools::kSampleTemplateId), tools::sampleTemplateDocument());
    const PreparedWall wall = PreparedWall::from(sample);
    ASSERT_EQ(wall.holds.size(), tools::kSampleWallHolds);

    GeneratorSettings settings = GeneratorSettings::recommended().withV(2).withSpan(8);
    for (RandomSetting setting : kAllRandomSettings) settings = settings.withRandom(setting, true);
    // The loop draws its picks from this one generator, so what a seed gets depends on the picks
    // before it. Reordering or dropping a round changes the later routes.
    SeededRandom picks(77);
    int built = 0;
    int dynos = 0;
    for (std::int64_t seed = 1; seed <= 8; ++seed) {
        // Dyno is asked for on the even seeds 2, 4, 6 and 8 and a zone on 3 and 6, so seed 6 asks
        // for both and seeds 1, 5 and 7 for neither.
        const GeneratorSettings asked =
            settings.withOptions(settings.options().copyWith({.dyno = seed % 2 == 0, .zone = seed % 3 == 0}));
        const GeneratorSettings::Pick pick = asked.pick(picks);
        const GeneratedRoute route = RouteGenerator::generate(wall, pick.options, seed);
        if (route.failure || route.points.isEmpty()) continue;
        ++built;
        const QStringList lines = describeGeneration(route, wall);
        // The dyno line sits between the feet and the result, so a route with the option has 11
        // lines and the result is reached through last().
        ASSERT_EQ(lines.size(), route.options.dyno ? 11 : 10) << seed;
        EXPECT_EQ(lines[0], QStringLiteral("Náročnosť ") + pick.grade + QStringLiteral(" (t = ") +
                                QString::number(route.options.t(), 'f', 2) + QStringLiteral(") · seed ") +
                                QString::number(seed));
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Stena: 300 chytov (ľahké "))) << lines[1].toStdString();
        EXPECT_TRUE(lines[6].startsWith(QStringLiteral("Tvar: ") + routeShapeName(pick.options.shape)));
        EXPECT_TRUE(lines[7].endsWith(route.options.zone ? QStringLiteral("áno") : QStringLiteral("nie")));
        if (route.options.dyno) {
            dynos += route.dynoInfo.has_value();
            EXPECT_EQ(lines[9].startsWith(QStringLiteral("Dyno: skok ")), route.dynoInfo.has_value()) << seed;
        }
        const QString result = QStringLiteral("Výsledok: %1 rúk, %2 nôh, %3 top · %4 krokov · kvalita ")
                                   .arg(sampleRoleCount(route, {GenRole::start, GenRole::move}))
                                   .arg(sampleRoleCount(route, {GenRole::foot}))
                                   .arg(sampleRoleCount(route, {GenRole::top}))
                                   .arg(route.handMoves());
        EXPECT_TRUE(lines.last().startsWith(result)) << lines.last().toStdString();
        // Notes are appended after the attempts, so the line ends in "pokusov" exactly when there
        // are none.
        EXPECT_EQ(lines.last().contains(QStringLiteral(" · poznámky: ")), !route.notes.isEmpty());
        EXPECT_EQ(lines.last().endsWith(QStringLiteral("pokusov")), route.notes.isEmpty());
    }
    // Rounds without a route are skipped above, so these minimums keep the test from passing with
    // nothing compared.
    EXPECT_GE(built, 6);
    EXPECT_GE(dynos, 1);
}

}  // namespace
}  // namespace vrex
