// The wall page's rules without a screen: its columns and side padding by width, the hero's
// optional actions with the room the title keeps for them, and the hero key.
#include "features/walls/domain/detail/WallDetailLayout.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// Checks the pure layout rules of the wall page by calling free functions with plain values, so no
// window or backend is needed. The width cases pin both sides of where the column count changes,
// and the action cases tie the optional buttons to the room kept beside the title. The tests share
// no state, and detailWall supplies a fresh entity that a test then fills in.
struct WidthCase {
    double width;
    int columns;
    double side;
};

TEST(WallDetailLayout, columnsAndSidePaddingFollowTheWidth)
{
    // The column count changes at steps of 436 in this table: 888, 1324, 1760, 2196, 2632. It
    // stops at six, after which the side takes up the spare width: (4000 - 3000) / 2 = 500.
    const WidthCase cases[] = {
        {0, 1, 16},        {887, 1, 33.5},   {888, 2, 16},   {1324, 3, 16},  {1760, 4, 16},
        {2196, 5, 16},     {2632, 6, 16},    {3032, 6, 16},  {4000, 6, 500}, {2631, 5, 16},
    };
    for (const WidthCase& c : cases) {
        EXPECT_EQ(wallColumns(c.width), c.columns) << c.width;
        EXPECT_DOUBLE_EQ(wallSide(c.width), c.side) << c.width;
    }
    // One column centres a column 820 wide.
    EXPECT_DOUBLE_EQ(wallSide(700), 16);
    // (860 - 820) / 2 = 20, while at 700 the column does not fit and the side stays at its minimum
    // of 16.
    EXPECT_DOUBLE_EQ(wallSide(860), 20);
}

WallEntity detailWall(const QString& id)
{
    WallEntity wall;
    wall.id = id;
    wall.name = QStringLiteral("Boulder Bar");
    return wall;
}

TEST(WallDetailLayout, anIndoorWallOffersItsPlanAndAPhotoUntilItHasTwoOfItsOwn)
{
    WallEntity wall = detailWall(QStringLiteral("w1"));
    wall.mapImageUrl = QStringLiteral("https://example.test/plan.png");
    wall.photoUrls = {QStringLiteral("https://example.test/one.jpg")};
    const WallHeroActions some = wallHeroActions(wall, std::nullopt);
    EXPECT_EQ(some, (WallHeroActions{.addOutdoorPhoto = false, .map = true, .addWallPhoto = true}));
    // Two optional actions add 96 to the 68 kept when there are none, so 48 apiece.
    EXPECT_EQ(some.titleRightInset(), 164);

    wall.mapImageUrl = QString();  // an empty plan counts as none
    wall.photoUrls << QStringLiteral("https://example.test/two.jpg");
    const WallHeroActions none = wallHeroActions(wall, std::nullopt);
    EXPECT_EQ(none.optionalCount(), 0);
    EXPECT_EQ(none.titleRightInset(), 68);
}

TEST(WallDetailLayout, anOutdoorAreaOrSectorOffersAnOutdoorPhotoAndNeverTheWallPhoto)
{
    // Both walls come from detailWall with the same name, so the id is what marks this one as
    // outdoor.
    WallEntity area = detailWall(QStringLiteral("o-dolina"));
    EXPECT_EQ(wallHeroActions(area, std::nullopt), (WallHeroActions{.addOutdoorPhoto = true}));
    area.mapImageUrl = QStringLiteral("https://example.test/topo.png");
    WallSector sector;
    sector.id = QStringLiteral("s1");
    const WallHeroActions forSector = wallHeroActions(area, sector);
    EXPECT_TRUE(forSector.addOutdoorPhoto);
    EXPECT_TRUE(forSector.map);
    EXPECT_FALSE(forSector.addWallPhoto);
    EXPECT_EQ(forSector.titleRightInset(), 164);
}

TEST(WallDetailLayout, theHeroKeyNamesTheSectorShown)
{
    WallSector sector;
    sector.id = QStringLiteral("s1");
    EXPECT_EQ(wallHeroKey(QStringLiteral("w1"), std::nullopt), QStringLiteral("wall-w1"));
    EXPECT_EQ(wallHeroKey(QStringLiteral("o-a"), sector), QStringLiteral("wall-o-a-s1"));
}

}  // namespace
}  // namespace vrex
