// The walls list worked out without widgets: the search, the sections with the side switch, the
// outdoor order, the sponsored slots and the layout for a width.
#include "features/walls/presentation/WallsListModel.h"
#include "tests/app/features/walls/screen/WallsScreenFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// The sections hold pointers to walls, so a test keeps its wall vector in a named variable for as
// long as it reads them.
QStringList wallsModelIds(const std::vector<const WallEntity*>& walls)
{
    QStringList ids;
    for (const WallEntity* wall : walls) ids << wall->id;
    return ids;
}

// Three indoor walls and two outdoor areas. The third wall has a district but no location, so a
// match on it by place can come from the district alone. Both areas have 30 routes.
std::vector<WallEntity> wallsModelMixed()
{
    WallEntity district = screenWall(QStringLiteral("w3"), QStringLiteral("Hangar"), 10);
    district.district = QStringLiteral("Petržalka");
    return {screenWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"), 40, QStringLiteral("Bratislava")),
            screenWall(QStringLiteral("w2"), QStringLiteral("Tower"), 20, QStringLiteral("Košice")), district,
            screenArea(QStringLiteral("o-1"), QStringLiteral("Súľov"), 30),
            screenArea(QStringLiteral("sk-drienok"), QStringLiteral("Drienok Bratislava"), 30)};
}

TEST(WallsListModel, queryMatchesNameLocationOrDistrictAsPlainLowerCaseSubstrings)
{
    const std::vector<WallEntity> walls = wallsModelMixed();
    struct Case {
        QString query;
        QStringList indoor;
        QStringList outdoor;
    } cases[] = {
        {QStringLiteral("brat"), {"w1"}, {"sk-drienok"}},
        {QStringLiteral("KOŠ"), {"w2"}, {}},
        {QStringLiteral("petrž"), {"w3"}, {}},
        {QStringLiteral("petrz"), {}, {}},       // no folding of diacritics
        {QStringLiteral(" tower"), {}, {}},      // no trimming
        {QStringLiteral("sulov"), {}, {}},
    };
    // The side is indoor for the whole table, yet outdoor matches are expected too, because a
    // query that isn't empty searches both sides. "brat" finds w1 through its location Bratislava
    // and sk-drienok through its name; "KOŠ" is lower-cased and then found in "košice".
    for (const Case& c : cases) {
        const WallsSections sections = wallsSections(walls, c.query, WallsSide::indoor);
        EXPECT_EQ(wallsModelIds(sections.indoor), c.indoor) << c.query.toStdString();
        EXPECT_EQ(wallsModelIds(sections.outdoor), c.outdoor) << c.query.toStdString();
    }
}

TEST(WallsListModel, withoutOutdoorAreasThereIsNoSideAndNoHeader)
{
    const std::vector<WallEntity> walls = {screenWall("a", "A", 3), screenWall("b", "B", 1)};
    // Without outdoor areas the side has no say: even with outdoor chosen both walls stay listed,
    // so that choice can't leave the list blank.
    for (WallsSide side : {WallsSide::indoor, WallsSide::outdoor}) {
        const WallsSections sections = wallsSections(walls, QString(), side);
        EXPECT_FALSE(sections.hasOutdoor);
        EXPECT_FALSE(sections.sideMode);
        EXPECT_EQ(wallsModelIds(sections.indoor), (QStringList{"a", "b"}));
        EXPECT_FALSE(sections.showSprayHeader);
        EXPECT_FALSE(sections.showOutdoorHeader);
    }
}

TEST(WallsListModel, anEmptyQueryShowsOnlyTheChosenSideWithoutHeaders)
{
    const std::vector<WallEntity> walls = wallsModelMixed();
    const WallsSections indoor = wallsSections(walls, QString(), WallsSide::indoor);
    EXPECT_TRUE(indoor.sideMode);
    EXPECT_EQ(wallsModelIds(indoor.indoor), (QStringList{"w1", "w2", "w3"}));
    EXPECT_TRUE(indoor.outdoor.empty());
    const WallsSections outdoor = wallsSections(walls, QString(), WallsSide::outdoor);
    EXPECT_TRUE(outdoor.indoor.empty());
    EXPECT_EQ(outdoor.outdoor.size(), 2u);
    for (const WallsSections& s : {indoor, outdoor}) {
        EXPECT_FALSE(s.showSprayHeader);
        EXPECT_FALSE(s.showOutdoorHeader);
    }
}

TEST(WallsListModel, aSearchShowsBothSidesWithTheirHeadersWhateverTheSide)
{
    const std::vector<WallEntity> walls = wallsModelMixed();
    // "a" is in Boulder Bar, Hangar and Drienok Bratislava, so both lists have entries and both
    // headers show, although the outdoor side is chosen.
    const WallsSections both = wallsSections(walls, QStringLiteral("a"), WallsSide::outdoor);
    EXPECT_FALSE(both.sideMode);
    EXPECT_TRUE(both.showSprayHeader);
    EXPECT_TRUE(both.showOutdoorHeader);
    // A header depends on its own list having entries: "súľ" matches only Súľov, so the spray
    // header goes although the indoor side is chosen.
    const WallsSections onlyOutdoor = wallsSections(walls, QStringLiteral("súľ"), WallsSide::indoor);
    EXPECT_FALSE(onlyOutdoor.showSprayHeader);
    EXPECT_TRUE(onlyOutdoor.showOutdoorHeader);
    EXPECT_EQ(wallsModelIds(onlyOutdoor.outdoor), QStringList{"o-1"});
}

TEST(WallsListModel, outdoorAreasGoByRoutesThenByLowerCasedName)
{
    // Zádiel leads with 9 routes and Aragon ends with 1, whatever their letters. Dolina and brezno
    // tie on 5 and show the lower-casing: compared as written, capital D (68) would come before
    // small b (98).
    const std::vector<WallEntity> walls = {screenArea("o-d", "Dolina", 5), screenArea("o-b", "brezno", 5),
                                           screenArea("o-top", "Zádiel", 9), screenArea("o-a", "Aragon", 1)};
    const WallsSections sections = wallsSections(walls, QString(), WallsSide::outdoor);
    EXPECT_EQ(wallsModelIds(sections.outdoor), (QStringList{"o-top", "o-b", "o-d", "o-a"}));
}

TEST(WallsListModel, theSponsoredSeedIsTheTextsHashOverItsCodeUnits)
{
    // The hash starts at 0 and for each code unit becomes 31 times itself plus that unit: "a"
    // gives 97, "ab" gives 3007 + 98 = 3105.
    EXPECT_EQ(seedOf(QString()), 0);
    EXPECT_EQ(seedOf(QStringLiteral("a")), 97);
    EXPECT_EQ(seedOf(QStringLiteral("ab")), 31 * 97 + 98);
    // Long texts wrap within 2^31; a character outside the basic plane counts as its two code units.
    EXPECT_EQ(seedOf(QStringLiteral("wDetail01")), 770657193);
    EXPECT_EQ(seedOf(QStringLiteral("sk-zadiel-area-with-a-long-id")), 165964020);
    EXPECT_EQ(seedOf(QStringLiteral("Ľadová 🧗")), 1667836287);
}

TEST(WallsListModel, sponsoredSlotsFallBetweenItemsAndNeverAfterTheLast)
{
    // The first slot comes after 2 items and the next after 3 more, so after 2 and 5. A third
    // would fall after 8 of the 9 items, but max stops at 2.
    const ListPlacement placement{.on = true, .first = 2, .every = 3, .max = 2};
    const std::vector<Mixed> mixed = mixSponsored(9, placement);
    QStringList shape;
    for (const Mixed& m : mixed) shape << (m.isAd() ? QStringLiteral("ad%1").arg(m.adIndex) : QString::number(m.itemIndex));
    EXPECT_EQ(shape, (QStringList{"0", "1", "ad0", "2", "3", "4", "ad1", "5", "6", "7", "8"}));
    EXPECT_EQ(mixSponsored(2, placement).size(), 2u);  // no slot after the last item
    EXPECT_EQ(mixSponsored(5, ListPlacement{}).size(), 5u);
}

TEST(WallsListModel, sevenHundredThirtySixPixelsOfContentMakeTwoColumns)
{
    const std::vector<WallEntity> walls = {screenWall("a", "A", 3), screenWall("b", "B", 2), screenWall("c", "C", 1)};
    const WallsSections sections = wallsSections(walls, QString(), WallsSide::indoor);
    WallsListInput input;
    // The input only points at the sections, so they must outlive it and the layout calls below.
    input.sections = &sections;
    input.tiles = mixSponsored(3, ListPlacement{});
    struct Case {
        int width;
        bool grid;
        int columns;
    } cases[] = {{735 + 32, false, 1}, {736 + 32, true, 2}, {1200, true, 3}, {400, false, 1}, {0, false, 1}};
    // Content is the width less 16 on both sides, and two cells of 360 with a gap of 16 need
    // exactly 736. So 767 wide gives 735 and one column, 768 gives 736 and two. A width of 0 must
    // still give one column.
    for (const Case& c : cases) {
        const WallsListLayout layout = layoutWallsList(input, c.width, 1.0);
        EXPECT_EQ(layout.grid, c.grid) << c.width;
        EXPECT_EQ(layout.columns, c.columns) << c.width;
        EXPECT_EQ(layout.preparedMargin, c.grid ? 3 * 272 : 810) << c.width;
    }
    const WallsListLayout two = layoutWallsList(input, 768, 1.0);
    ASSERT_EQ(two.items.size(), 3u);
    EXPECT_EQ(two.cellHeight, 272);
    EXPECT_EQ(two.items[0].rect, QRect(16, 124, 360, 272));
    // The second cell starts at 16 + 360 + 16 = 392. The third wraps to the next row, at 124 + 272
    // + 16 = 412.
    EXPECT_EQ(two.items[1].rect, QRect(392, 124, 360, 272));
    EXPECT_EQ(two.items[2].rect, QRect(16, 124 + 272 + 16, 360, 272));
    EXPECT_EQ(two.bottomInset, 100);
    // Large text makes taller cells, up to 1.6 times the text.
    EXPECT_EQ(layoutWallsList(input, 768, 2.0).cellHeight, static_cast<int>(std::round(112 * 1.6 + 160)));
}

TEST(WallsListModel, gridKeepsCompetitionsInOneColumnAroundTheGrids)
{
    // The query "a" matches both the wall and the area, so both sections appear in one layout and
    // the order of the six kinds can be checked.
    const std::vector<WallEntity> walls = {screenWall("a", "A", 3), screenArea("o-x", "Xa", 2)};
    const WallsSections sections = wallsSections(walls, QStringLiteral("a"), WallsSide::indoor);
    WallsListInput input;
    input.sections = &sections;
    input.running = {CompetitionEntity{.id = "r", .name = "Cup", .status = CompetitionStatus::running}};
    input.scheduled = {CompetitionEntity{.id = "s", .name = "Later", .status = CompetitionStatus::scheduled}};
    input.tiles = mixSponsored(1, ListPlacement{});
    const WallsListLayout layout = layoutWallsList(input, 1200, 1.0);
    using Kind = WallsListItem::Kind;
    std::vector<Kind> kinds;
    for (const WallsListItem& item : layout.items) kinds.push_back(item.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::runningComp, Kind::sprayHeader, Kind::indoorCard, Kind::outdoorHeader,
                                        Kind::outdoorCard, Kind::scheduledComp}));
    EXPECT_EQ(layout.items.front().rect.width(), layout.contentWidth);
    EXPECT_EQ(layout.items[3].rect.top(), layout.items[2].rect.bottom() + 1 + 20);  // 20 above the outdoor header
    EXPECT_EQ(layout.items[3].index, 1);
    // With outdoor areas the list ends with 170 of free space instead of the 100 used without
    // them. The total height counts that in, after 12 under the last item.
    EXPECT_EQ(layout.bottomInset, 170);
    EXPECT_EQ(layout.totalHeight, layout.items.back().rect.bottom() + 1 + 12 + 170);
}

}  // namespace
}  // namespace vrex::testing
