/*
 * Checks that an id's prefix alone decides between the indoor and the outdoor space. The prefix
 * picks the collection names, those names make up the document paths, and newly made ids must land
 * on the intended side. No database is involved: a string goes in and a string comes out.
 */
#include "core/data/WallSpace.h"
#include "core/data/WallSpaceRefs.h"
#include "core/utils/NewId.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

using namespace vrex;

TEST(WallSpace, outdoorIdsStartWithOneToFourLowerCaseLettersAndHyphen)
{
    // "z-" shows that nothing has to follow the hyphen. In the refused list, "abcde-1" fails by
    // its fifth letter and "O-abc" by its capital.
    for (const char* id : {"o-abc", "sk-x", "abcd-1", "z-", "zv-123-x"}) EXPECT_TRUE(isOutdoorId(id)) << id;
    for (const char* id : {"abcde-1", "O-abc", "o_abc", "1a-b", "", "-abc", "abc", "aB-1", "é-1"}) {
        EXPECT_FALSE(isOutdoorId(QString::fromUtf8(id))) << id;
    }
}

TEST(WallSpace, collectionsTwinBetweenSpaces)
{
    struct Case {
        QString (*op)(const QString&);
        const char* indoor;
        const char* outdoor;
    };
    const Case cases[] = {
        {&WallSpace::walls, "walls", "outdoorAreas"},
        {&WallSpace::routes, "routes", "problems"},
        {&WallSpace::comments, "comments", "outdoorComments"},
        {&WallSpace::favorites, "favorites", "outdoorFavorites"},
        {&WallSpace::routeFavorites, "routeFavorites", "outdoorRouteFavorites"},
        {&WallSpace::stats, "userRouteStats", "outdoorStats"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.op("Ab12cd"), c.indoor);
        EXPECT_EQ(c.op("o-Ab12cd"), c.outdoor);
    }
}

TEST(WallSpaceRefs, pathsFollowTheWallsSpace)
{
    EXPECT_EQ(WallSpaceRefs::commentsOf("o-w1", "o-r1"), "outdoorAreas/o-w1/problems/o-r1/outdoorComments");
    EXPECT_EQ(WallSpaceRefs::commentsOf("w1", "r1"), "walls/w1/routes/r1/comments");
    EXPECT_EQ(WallSpaceRefs::wallDoc("zv-9"), "outdoorAreas/zv-9");
    EXPECT_EQ(WallSpaceRefs::routeDoc("w1", "r1"), "walls/w1/routes/r1");
    EXPECT_EQ(WallSpaceRefs::routesOf("o-w"), "outdoorAreas/o-w/problems");
    EXPECT_EQ(WallSpaceRefs::favoritesFor("o-w"), "outdoorFavorites");
    EXPECT_EQ(WallSpaceRefs::routeFavoritesFor("o-r"), "outdoorRouteFavorites");
    EXPECT_EQ(WallSpaceRefs::statsFor("w"), "userRouteStats");
}

TEST(NewId, documentIdsAreTenCharactersOfTheAlphabet)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9]{10}$"));
    QSet<QString> seen;
    QSet<QChar> characters;
    for (int i = 0; i < 2000; ++i) {
        const QString id = newDocId();
        ASSERT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        // The shape above has no hyphen, so a plain id cannot be taken for an outdoor one.
        EXPECT_FALSE(isOutdoorId(id));
        seen.insert(id);
        for (QChar c : id) characters.insert(c);
    }
    // 2000 ids make about two million pairs against 62^10 (about 8 * 10^17) possible ids, so a
    // repeat here points to a poor random source, not to bad luck.
    EXPECT_EQ(seen.size(), 2000);
    // 20,000 uniform draws reach every one of the 62 characters.
    EXPECT_EQ(characters.size(), 62);
}

TEST(NewId, routeIdsLandInTheWallsSpace)
{
    const QString outdoor = newRouteId("o-wall");
    // Two characters of prefix and the ten of a plain id.
    EXPECT_EQ(outdoor.size(), 12);
    EXPECT_TRUE(outdoor.startsWith("o-"));
    EXPECT_TRUE(isOutdoorId(outdoor));
    const QString indoor = newRouteId("wall1");
    EXPECT_EQ(indoor.size(), 10);
    EXPECT_FALSE(isOutdoorId(indoor));
    EXPECT_EQ(newOutdoorId("abc"), "o-abc");
}
