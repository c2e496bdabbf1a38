// The id of a sector and what the editor decides about a list of sectors, without a view.
#include "core/walls/sectors/SectorListRules.h"
#include "core/walls/sectors/SectorRequests.h"
#include "core/walls/sectors/SectorSlug.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Checks the plain functions behind the sectors editor: turning a name into an id, spotting taken
// names and ids, deciding who may remove a sector, and forming document paths. The cases are
// tables or short lists with exact results, and the current time is passed in, so no window, clock
// or database is needed. Sectors are built by a small helper that leaves the creation time empty
// unless a test gives one, which matters to the removal rules.
WallSector ruleSector(const QString& id, const QString& name, std::optional<QDateTime> createdAt = std::nullopt)
{
    WallSector sector;
    sector.id = id;
    sector.name = name;
    sector.createdAt = std::move(createdAt);
    return sector;
}

TEST(SectorSlugTest, turnsNamesIntoIds)
{
    struct Case {
        QString name;
        QString slug;
    };
    // Letters are lowered and lose their marks, a run of other characters becomes one hyphen, and
    // hyphens at the ends are dropped: "  --Štít!!  " gives "stit" and "Veľký   previs  2" gives
    // "velky-previs-2". When nothing is left the id falls back to "sektor", so it is never empty
    // in these cases. The last two rows go through 20 small and 20 capital letters.
    const std::vector<Case> cases{
        {QStringLiteral("Horná Stena"), QStringLiteral("horna-stena")},
        {QStringLiteral("  --Štít!!  "), QStringLiteral("stit")},
        {QStringLiteral("?!. -- ;"), QStringLiteral("sektor")},
        {QString(), QStringLiteral("sektor")},
        {QStringLiteral("Veľký   previs  2"), QStringLiteral("velky-previs-2")},
        {QStringLiteral("Über Ölberg"), QStringLiteral("ber-lberg")},  // only the 40 letters lose their marks
        {QStringLiteral("Sektor A/B"), QStringLiteral("sektor-a-b")},
        {QStringLiteral("áäčďéěíĺľňóôŕřšťúůýž"), QStringLiteral("aacdeeillnoorrstuuyz")},
        {QStringLiteral("ÁÄČĎÉĚÍĹĽŇÓÔŔŘŠŤÚŮÝŽ"), QStringLiteral("aacdeeillnoorrstuuyz")},
    };
    for (const Case& c : cases) EXPECT_EQ(sectorSlug(c.name), c.slug) << c.name.toStdString();
}

// Names are compared more strictly than ids: "stit" and "Štít" would share a slug, yet they count
// as different names.
TEST(SectorListRulesTest, namesAreTakenIgnoringCase)
{
    const std::vector<WallSector> sectors{ruleSector(QStringLiteral("stit"), QStringLiteral("Štít")),
                                          ruleSector(QStringLiteral("ihla"), QStringLiteral("Ihla"))};
    EXPECT_TRUE(sectorNameTaken(sectors, QStringLiteral("štít")));
    EXPECT_TRUE(sectorNameTaken(sectors, QStringLiteral("IHLA")));
    EXPECT_FALSE(sectorNameTaken(sectors, QStringLiteral("stit")));  // marks matter, only case does not
    EXPECT_FALSE(sectorNameTaken({}, QStringLiteral("Štít")));
}

TEST(SectorListRulesTest, aNewIdSkipsTakenOnes)
{
    const std::vector<WallSector> sectors{ruleSector(QStringLiteral("sektor"), QStringLiteral("Hlavný")),
                                          ruleSector(QStringLiteral("sektor-2"), QStringLiteral("Bočný"))};
    // "Sektor!" becomes "sektor", which is taken, and so is "sektor-2", so the first free number
    // is 3. Numbering starts at 2, and the unnumbered id is used whenever it is free.
    EXPECT_EQ(freeSectorId(sectors, QStringLiteral("Sektor!")), QStringLiteral("sektor-3"));
    EXPECT_EQ(freeSectorId(sectors, QStringLiteral("Ihla")), QStringLiteral("ihla"));
    EXPECT_EQ(freeSectorId({}, QStringLiteral("Sektor!")), QStringLiteral("sektor"));
}

// Without an area a sector can always go outright. With one it has to be inside the window, whose
// limit lies between the 71 and 73 hours tested here.
TEST(SectorListRulesTest, removalNeedsNoAreaTheWindowOrPrivilege)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    struct Case {
        std::optional<QDateTime> createdAt;
        bool hasArea;
        bool privileged;
        bool outright;
        // The cross appears when the sector is removable outright or the user is privileged. The
        // third row separates the two: a privileged user sees the cross at 73 hours although
        // outright removal stays false.
        bool cross;
    };
    const std::vector<Case> cases{
        {now.addSecs(-71 * 3600), true, false, true, true},
        {now.addSecs(-73 * 3600), true, false, false, false},
        {now.addSecs(-73 * 3600), true, true, false, true},
        {now.addSecs(-73 * 3600), false, false, true, true},
        {std::nullopt, true, false, false, false},  // no creation time: never within the window
        {std::nullopt, false, false, true, true},
        {now.addSecs(3600), true, false, true, true},  // created "later": a clock ahead of ours
    };
    for (const Case& c : cases) {
        const WallSector sector = ruleSector(QStringLiteral("s"), QStringLiteral("S"), c.createdAt);
        EXPECT_EQ(sectorRemovableOutright(sector, c.hasArea, now), c.outright);
        EXPECT_EQ(sectorShowsRemove(sector, c.hasArea, c.privileged, now), c.cross);
    }
}

TEST(SectorListRulesTest, removingDropsEverySectorOfTheId)
{
    const std::vector<WallSector> sectors{ruleSector(QStringLiteral("a"), QStringLiteral("A")),
                                          ruleSector(QStringLiteral("b"), QStringLiteral("B")),
                                          ruleSector(QStringLiteral("a"), QStringLiteral("A again"))};
    // Removal goes by id and not by position, so both "a" entries go and one sector remains.
    const std::vector<WallSector> kept = withoutSector(sectors, QStringLiteral("a"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().id, QStringLiteral("b"));
}

TEST(SectorRequestsTest, documentPathsJoinTheIds)
{
    // The parts are joined by a double underscore in the order area, sector, user. The same user
    // asking again for the same sector gets the same path; a removal path has no user part.
    EXPECT_EQ(SectorRequests::deleteRequestPath(QStringLiteral("o-area"), QStringLiteral("stit"), QStringLiteral("u1")),
              QStringLiteral("sectorDeleteRequests/o-area__stit__u1"));
    EXPECT_EQ(SectorRequests::removalPath(QStringLiteral("o-area"), QStringLiteral("stit")),
              QStringLiteral("sectorRemovals/o-area__stit"));
}

}  // namespace
}  // namespace vrex::testing
