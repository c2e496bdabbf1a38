// The place picker's rules without a screen: the place text a wall gives, the two groups a query
// leaves (visibility, search, favourites first, names), where the list puts headings and rows, and
// how high the sheet stands while dragged.
#include "features/invites/domain/WallPlaceGroups.h"
#include "features/invites/presentation/place/WallPlacePicker.h"
#include "features/invites/presentation/place/WallPlaceSheetLayout.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// By default a visible wall of "author" without a location. A missing location and a blank one are
// different inputs, which is why the parameter is optional and not an empty string.
WallEntity placeWall(const QString& id, const QString& name, std::optional<QString> location = std::nullopt,
                     const QString& creator = QStringLiteral("author"), bool hidden = false)
{
    WallEntity wall;
    wall.id = id;
    wall.name = name;
    wall.location = std::move(location);
    wall.creatorId = creator;
    wall.hidden = hidden;
    return wall;
}

// ---- the place text ----

struct PlaceTextCase {
    // Printed when a check fails, to tell which row of the table it was.
    const char* what;
    QString name;
    std::optional<QString> location;
    QString expected;
};

TEST(WallPlaceText, joinsTheTrimmedNameAndLocationUnlessTheNameHoldsIt)
{
    const QString longName(100, QLatin1Char('a'));
    const QString longLocation(50, QLatin1Char('b'));
    // In the row that is cut, 100 letters of the name and the 3 characters of the separator leave
    // 17 of the 50 location letters: 100 + 3 + 17 = 120. The last row has exactly 120 and must
    // come back whole.
    const std::vector<PlaceTextCase> cases{
        {"the name holds the location", QStringLiteral("Boulder Bar Bratislava"), QStringLiteral("Bratislava"),
         QStringLiteral("Boulder Bar Bratislava")},
        {"the untrimmed name holds the trimmed location", QStringLiteral("  Bratislava gym "),
         QStringLiteral(" Bratislava "), QStringLiteral("Bratislava gym")},
        {"both trimmed and joined", QStringLiteral("  Boulder Bar "), QStringLiteral(" Bratislava "),
         QStringLiteral("Boulder Bar · Bratislava")},
        {"no location", QStringLiteral(" Boulder Bar "), std::nullopt, QStringLiteral("Boulder Bar")},
        {"a blank location", QStringLiteral("Boulder Bar"), QStringLiteral("   "), QStringLiteral("Boulder Bar")},
        {"the test on the name is case-sensitive", QStringLiteral("boulder bratislava"), QStringLiteral("Bratislava"),
         QStringLiteral("boulder bratislava · Bratislava")},
        {"cut to 120", longName, longLocation, longName + QStringLiteral(" · ") + QString(17, QLatin1Char('b'))},
        {"exactly 120 stays", QString(120, QLatin1Char('c')), std::nullopt, QString(120, QLatin1Char('c'))},
    };
    for (const PlaceTextCase& c : cases) {
        const QString text = wallPlaceText(placeWall(QStringLiteral("w1"), c.name, c.location));
        EXPECT_EQ(text, c.expected) << c.what;
        EXPECT_LE(text.size(), wallPlaceTextMaxLength) << c.what;
    }
    // The loop compares with the constant; this line holds the number itself, so changing the
    // constant alone does not go unnoticed.
    EXPECT_EQ(wallPlaceText(placeWall(QStringLiteral("w1"), longName, longLocation)).size(), 120);
}

// ---- the groups ----

// Indoor walls and outdoor areas (ids "o-…"), two favourites whose names sort last, a hidden wall
// of the viewer and one of somebody else.
class WallPlaceGroupsTest : public ::testing::Test {
protected:
    const QString me = QStringLiteral("me");
    // The position in this list is the number the groups hand back. "Hidden Spray" and "Secret"
    // are the two hidden walls; the first belongs to `me`, the second to "other".
    const std::vector<WallEntity> walls{
        placeWall(QStringLiteral("zeta"), QStringLiteral("Zeta Gym"), QStringLiteral("Košice")),
        placeWall(QStringLiteral("alpha"), QStringLiteral("Alpha Boulder"), QStringLiteral(" Bratislava ")),
        placeWall(QStringLiteral("bravo"), QStringLiteral("bravo")),
        placeWall(QStringLiteral("mine"), QStringLiteral("Hidden Spray"), std::nullopt, QStringLiteral("me"), true),
        placeWall(QStringLiteral("secret"), QStringLiteral("Secret"), std::nullopt, QStringLiteral("other"), true),
        placeWall(QStringLiteral("o-crag"), QStringLiteral("Čierna skala"), QStringLiteral("Súľov")),
        placeWall(QStringLiteral("o-yellow"), QStringLiteral("Žltá stena"), QStringLiteral("Vrátna")),
        placeWall(QStringLiteral("o-bay"), QStringLiteral("Beach Bay")),
    };
    // One favourite in each group, so that each group has to move its own to the front.
    const QSet<QString> pinned{QStringLiteral("zeta"), QStringLiteral("o-yellow")};
    // Built from `walls`, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    const WallPlaceIndex index{walls};

    struct Ids {
        QStringList indoor;
        QStringList outdoor;
    };
    // The groups hold positions in the index, not walls; this turns them back into ids and keeps
    // their order. The favourites are the fixture's `pinned`, whatever the viewer.
    Ids idsOf(const QString& query, const WallPlaceViewer& viewer) const
    {
        const WallPlaceGroups groups = index.groups(query, pinned, viewer);
        Ids ids;
        for (const int i : groups.indoor) ids.indoor.push_back(index.wall(i).id);
        for (const int i : groups.outdoor) ids.outdoor.push_back(index.wall(i).id);
        return ids;
    }
};

TEST_F(WallPlaceGroupsTest, keepsWhatTheQueryFindsInTwoGroupsFavouritesFirst)
{
    // After the favourite, names decide and not ids: "mine" comes last because it is called
    // "Hidden Spray", behind "Alpha Boulder" and "bravo". "secret" is missing, as the viewer `me`
    // did not create it.
    const QStringList allIndoor{"zeta", "alpha", "bravo", "mine"};
    const QStringList allOutdoor{"o-yellow", "o-bay", "o-crag"};
    struct Case {
        const char* what;
        QString query;
        QStringList indoor;
        QStringList outdoor;
    };
    // The query is looked for as one piece in the normalised text. "skala sul" lies in "cierna
    // skala sulov" across the separator, while the two leading spaces of "  alpha" occur in no
    // wall's text. A single space also finds "bravo", whose text keeps its separator although it
    // has no location.
    const std::vector<Case> cases{
        {"everything, a favourite that sorts last first in its group", QString(), allIndoor, allOutdoor},
        {"one space matches every wall (the space between name and location)", QStringLiteral(" "), allIndoor,
         allOutdoor},
        {"without accents finds the accented name", QStringLiteral("cierna"), {}, {"o-crag"}},
        {"with accents too", QStringLiteral("Čierna"), {}, {"o-crag"}},
        {"a town finds the walls whose location holds it", QStringLiteral("kosice"), {"zeta"}, {}},
        {"the trimmed location is searched as stored", QStringLiteral("bratislava"), {"alpha"}, {}},
        {"upper case is folded", QStringLiteral("ALPHA"), {"alpha"}, {}},
        {"across name and location", QStringLiteral("skala sul"), {}, {"o-crag"}},
        {"the query is not trimmed", QStringLiteral("  alpha"), {}, {}},
        {"nothing matches", QStringLiteral("xyz"), {}, {}},
        {"an outdoor favourite stays outdoor", QStringLiteral("stena"), {}, {"o-yellow"}},
        {"a letter many names hold", QStringLiteral("b"), {"alpha", "bravo"}, {"o-bay"}},
    };
    for (const Case& c : cases) {
        const Ids ids = idsOf(c.query, WallPlaceViewer{me, false});
        EXPECT_EQ(ids.indoor, c.indoor) << c.what;
        EXPECT_EQ(ids.outdoor, c.outdoor) << c.what;
    }
}

TEST_F(WallPlaceGroupsTest, showsAHiddenWallOnlyToItsCreatorAndInAdministratorMode)
{
    struct Case {
        const char* what;
        WallPlaceViewer viewer;
        QStringList indoor;
    };
    // A signed-out viewer has an empty uid, which equals the creator of neither hidden wall.
    // Administrator mode shows both hidden walls to a viewer who created neither.
    const std::vector<Case> cases{
        {"its creator", WallPlaceViewer{me, false}, {"mine"}},
        {"somebody else", WallPlaceViewer{QStringLiteral("third"), false}, {}},
        {"signed out", WallPlaceViewer{QString(), false}, {}},
        {"administrator mode", WallPlaceViewer{QStringLiteral("third"), true}, {"mine", "secret"}},
    };
    for (const Case& c : cases) {
        // The letter "e" is in "Hidden Spray" and in "Secret", so the search itself drops neither.
        // It finds "Zeta Gym" too, and the anchored pattern removes such visible walls before the
        // comparison.
        EXPECT_EQ(idsOf(QStringLiteral("e"), c.viewer).indoor.filter(QRegularExpression("^(mine|secret)$")), c.indoor)
            << c.what;
    }
}

TEST_F(WallPlaceGroupsTest, favouritesFollowTheSetTheyAreGiven)
{
    const WallPlaceGroups none = index.groups(QString(), {}, WallPlaceViewer{me, false});
    // Without favourites "zeta" falls from the first place to the last, where its name puts it.
    QStringList indoor;
    for (const int i : none.indoor) indoor.push_back(index.wall(i).id);
    EXPECT_EQ(indoor, (QStringList{"alpha", "bravo", "mine", "zeta"}));
    // A favourite id of no listed wall changes nothing.
    EXPECT_EQ(index.groups(QString(), {QStringLiteral("gone")}, WallPlaceViewer{me, false}), none);
}

TEST(WallPlaceOrder, byPinThenNameComparesLowerCasedNamesAfterTheFavourites)
{
    const WallEntity apple = placeWall(QStringLiteral("a"), QStringLiteral("apple"));
    const WallEntity banana = placeWall(QStringLiteral("b"), QStringLiteral("Banana"));
    const WallEntity upper = placeWall(QStringLiteral("c"), QStringLiteral("APPLE"));
    // With no favourites the names decide, in both directions of the call; a favourite "b" then
    // turns both answers around.
    EXPECT_TRUE(byPinThenName(apple, banana, {}));
    EXPECT_FALSE(byPinThenName(banana, apple, {}));
    EXPECT_TRUE(byPinThenName(banana, apple, {QStringLiteral("b")}));
    EXPECT_FALSE(byPinThenName(apple, banana, {QStringLiteral("b")}));
    // Both favourites: the names decide again.
    EXPECT_TRUE(byPinThenName(apple, banana, {QStringLiteral("a"), QStringLiteral("b")}));
    // The same lower-cased name: neither before the other.
    EXPECT_FALSE(byPinThenName(apple, upper, {}));
    // Sorting needs a strict order: if each of two equal names came before the other, the result
    // of a standard sort would be undefined.
    EXPECT_FALSE(byPinThenName(upper, apple, {}));
}

TEST(WallPlaceOrder, theGroupsKeepTheOrderByPinThenNameGives)
{
    std::vector<WallEntity> walls;
    const QStringList names{"Mlyn", "adam", "Žilina", "zebra", "Ábel", "Kameň", "kamen", "Boulder 10", "Boulder 2"};
    for (int i = 0; i < names.size(); ++i) walls.push_back(placeWall(QStringLiteral("w%1").arg(i), names[i]));
    // The favourites are "Žilina" (w2) and "Kameň" (w5), given here in the reverse of their order
    // by name.
    const QSet<QString> pinned{QStringLiteral("w2"), QStringLiteral("w5")};
    const WallPlaceIndex index(walls);
    // A viewer without a uid is enough here, as none of these walls is hidden.
    const WallPlaceGroups groups = index.groups(QString(), pinned, WallPlaceViewer{});
    // No id starts with "o-", so the whole list has to land in the indoor group.
    ASSERT_EQ(groups.indoor.size(), walls.size());
    // No wall may come before its predecessor. Checking neighbours this way allows ties and needs
    // no written-out order for the accented names, so the groups are held to byPinThenName itself.
    for (std::size_t i = 1; i < groups.indoor.size(); ++i) {
        EXPECT_FALSE(byPinThenName(index.wall(groups.indoor[i]), index.wall(groups.indoor[i - 1]), pinned))
            << index.wall(groups.indoor[i]).name.toStdString();
    }
    EXPECT_EQ(index.wall(groups.indoor[0]).name, QStringLiteral("Kameň"));
    EXPECT_EQ(index.wall(groups.indoor[1]).name, QStringLiteral("Žilina"));
}

TEST(WallPlaceSearchText, isTheNormalisedNameSpaceAndLocation)
{
    EXPECT_EQ(wallPlaceSearchText(placeWall(QStringLiteral("w"), QStringLiteral("Čierna Skala"), QStringLiteral("Súľov"))),
              QStringLiteral("cierna skala sulov"));
    // The separator stays even without a location, which is what lets a query of one space match
    // such a wall.
    EXPECT_EQ(wallPlaceSearchText(placeWall(QStringLiteral("w"), QStringLiteral("Gym"))), QStringLiteral("gym "));
}

// ---- the list and the sheet's height ----

TEST(WallPlaceListLayout, placesHeadingsByTheGroupsAndRowsByTheirSubtitle)
{
    namespace m = wallPlaceSheetMetrics;
    // Three kinds of location: one to be trimmed, a blank one and none. Only the first gives a
    // subtitle and with it the higher row.
    const WallPlaceIndex index(std::vector<WallEntity>{
        placeWall(QStringLiteral("gym"), QStringLiteral("Gym"), QStringLiteral(" Praha ")),
        placeWall(QStringLiteral("hall"), QStringLiteral("Hall"), QStringLiteral("  ")),
        placeWall(QStringLiteral("o-crag"), QStringLiteral("Crag")),
    });
    using K = WallPlaceItemKind;
    struct Case {
        const char* what;
        // Positions in the index above: 0 and 1 are the indoor walls, 2 is the outdoor area.
        WallPlaceGroups groups;
        std::vector<WallPlaceListItem> items;
    };
    // An item is its kind, its wall's position (-1 for a heading), its top and its height. The
    // tops add up: with both groups the second heading starts below one heading and one row with a
    // subtitle, and its wall one heading further down. The indoor heading appears only when there
    // are outdoor areas to tell the walls from.
    const std::vector<Case> cases{
        {"nothing", {}, {}},
        {"indoor walls alone: no heading",
         {{0, 1}, {}},
         {{K::wall, 0, 0, m::rowWithSubtitleHeight}, {K::wall, 1, m::rowWithSubtitleHeight, m::rowHeight}}},
        {"outdoor areas alone: their heading only",
         {{}, {2}},
         {{K::outdoorHeading, -1, 0, m::headingHeight}, {K::wall, 2, m::headingHeight, m::rowHeight}}},
        {"both: both headings",
         {{0}, {2}},
         {{K::indoorHeading, -1, 0, m::headingHeight},
          {K::wall, 0, m::headingHeight, m::rowWithSubtitleHeight},
          {K::outdoorHeading, -1, m::headingHeight + m::rowWithSubtitleHeight, m::headingHeight},
          {K::wall, 2, 2 * m::headingHeight + m::rowWithSubtitleHeight, m::rowHeight}}},
    };
    for (const Case& c : cases) {
        const WallPlaceListLayout layout = wallPlaceListLayout(c.groups, index);
        EXPECT_EQ(layout.items, c.items) << c.what;
        // The space at the end belongs to the last item, so an empty list has a height of 0 and
        // not of listEnd.
        const int end = layout.items.empty() ? 0 : layout.items.back().top + layout.items.back().height + m::listEnd;
        EXPECT_EQ(layout.contentHeight, end) << c.what;
    }
    EXPECT_EQ(wallPlaceSubtitle(index.wall(0)), QStringLiteral("Praha"));
    EXPECT_EQ(wallPlaceSubtitle(index.wall(1)), QString());
}

TEST(WallPlaceSheetHeight, dragsUpToNinetyFivePercentAndClosesBelowHalf)
{
    // `start` and `share` are parts of the available height, `dragDown` is in pixels and grows
    // downwards. An empty `rest` means that letting go there closes the sheet.
    struct Case {
        double start;
        double dragDown;
        double share;
        std::optional<double> rest;
    };
    // With a height of 1000, a drag of -100 adds 0.1. From 0.8, -400 would give 1.2 and stops at
    // 0.95; 2000 would give -1.2 and stops at 0. A release at 0.55 stays there, one at 0.45
    // closes.
    const std::vector<Case> cases{
        {0.8, 0, 0.8, 0.8},
        {0.8, -100, 0.9, 0.9},
        {0.8, -400, 0.95, 0.95},
        {0.95, 200, 0.75, 0.75},
        {0.8, 250, 0.55, 0.55},
        {0.8, 350, 0.45, std::nullopt},
        {0.8, 2000, 0.0, std::nullopt},
    };
    for (const Case& c : cases) {
        const double share = wallPlaceDraggedShare(c.start, c.dragDown, 1000);
        EXPECT_NEAR(share, c.share, 1e-9) << c.start << " " << c.dragDown;
        const std::optional<double> rest = wallPlaceReleasedShare(share);
        // Both must agree on being empty before the values are compared, since `rest` is
        // dereferenced below.
        ASSERT_EQ(rest.has_value(), c.rest.has_value()) << c.start << " " << c.dragDown;
        if (rest) {
            EXPECT_NEAR(*rest, *c.rest, 1e-9);
        }
    }
    // A height of 0 cannot be divided by, so the share stays where it was.
    EXPECT_EQ(wallPlaceDraggedShare(0.8, 100, 0), 0.8);
}

TEST(WallPlaceSheetHeight, aDragOnTheListMovesTheSheetFirstUpAndTheListFirstDown)
{
    struct Case {
        const char* what;
        // The first number is the sheet's share of the height, the second how far the list is
        // scrolled, in pixels.
        WallPlaceListDrag now;
        double dragDown;
        WallPlaceListDrag next;
    };
    // Up by 250 from 0.8: 150 pixels bring the sheet to 0.95 and the other 100 scroll the list.
    // Down by 300 with the list at 100: the first 100 scroll it back to its top, the other 200
    // lower the sheet to 0.75. In the last row the share goes to 0.4 without closing, because
    // closing is decided on release.
    const std::vector<Case> cases{
        {"up: the sheet grows", {0.8, 0}, -100, {0.9, 0}},
        {"up past the top share: the list scrolls on", {0.8, 0}, -250, {0.95, 100}},
        {"up at the top share: the list alone", {0.95, 40}, -60, {0.95, 100}},
        {"the list scrolls no further than its end", {0.95, 480}, -60, {0.95, 500}},
        {"down: the list scrolls back first", {0.95, 100}, 60, {0.95, 40}},
        {"down past the list's top: the sheet comes down", {0.95, 100}, 300, {0.75, 0}},
        {"down at the list's top: the sheet alone", {0.8, 0}, 400, {0.4, 0}},
    };
    for (const Case& c : cases) {
        // The height is 1000 and the list can scroll by 500 at most, so 480 + 60 ends at 500.
        const WallPlaceListDrag next = wallPlaceListDragStep(c.now, c.dragDown, 1000, 500);
        EXPECT_NEAR(next.share, c.next.share, 1e-9) << c.what;
        EXPECT_NEAR(next.scroll, c.next.scroll, 1e-9) << c.what;
    }
}

}  // namespace
}  // namespace vrex::testing
