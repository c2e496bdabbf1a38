/*
 * Generates a fixed table of routes and writes them as JSON text. goldenRoutesJson() builds two
 * walls, goldenCases() combines them with options and seeds, RouteGenerator::generate makes a
 * route for each case, and goldenRouteObject() reduces it to the values worth pinning. The cases
 * only point at the walls, so the walls must outlive them. The result is compared as text, so the
 * order of the table, the key names and the number formats matter as much as the routes do.
 */
#include "GoldenRoutes.h"

#include "features/generator/domain/GeneratorOptions.h"
#include "features/generator/domain/PreparedWall.h"
#include "features/generator/domain/RouteGenerator.h"
#include "features/generator/domain/WallTemplate.h"
#include "tools/template-seed/SampleTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

namespace vrex::goldenroutes {

namespace {

using Changes = GeneratorOptions::Changes;

struct GoldenCase {
    const char* name;
    // Not owned: it points at a wall held by goldenRoutesJson(), which keeps both walls alive
    // until every route is made.
    const PreparedWall* wall;
    GeneratorOptions options;
    // The 64 bits are needed, as the table includes a seed of 2^40.
    std::int64_t seed;
};

QString goldenBits(double value)
{
    // The double's bits as 16 hex digits, padded with zeros, so that a difference in the last bit
    // is not lost in decimal rounding. 1.0 becomes 3ff0000000000000.
    return QStringLiteral("%1").arg(std::bit_cast<std::uint64_t>(value), 16, 16, QLatin1Char('0'));
}

const char* goldenRoleLetter(GenRole role)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point at
    // a new role. Each role needs its own letter, or two different routes could be written alike.
    switch (role) {
    case GenRole::start: return "s";
    case GenRole::move: return "m";
    case GenRole::zone: return "z";
    case GenRole::top: return "t";
    case GenRole::foot: return "f";
    case GenRole::dynoFoot: return "d";
    }
    return "?";
}

// The template hold a photo point was copied from (points carry the hold's exact centre).
int goldenHoldId(const PreparedWall& wall, double x, double y)
{
    // Exact comparison works because the centre is copied, not computed. The hand holds are
    // searched before the feet and the first match wins; a point that sits on no hold gives -1.
    for (const PreparedHold& hold : wall.holds) {
        if (hold.x == x && hold.y == y)
            return hold.index;
    }
    for (const PreparedHold& hold : wall.feet) {
        if (hold.x == x && hold.y == y)
            return hold.index;
    }
    return -1;
}

QJsonObject goldenRouteObject(const GoldenCase& golden, const GeneratedRoute& route)
{
    QStringList holds;
    // Each point becomes its role letter and hold index, in route order, so a start on hold 12
    // reads s12 and a move without a hold m-1.
    for (const GenPoint& point : route.points)
        holds.append(QStringLiteral("%1%2").arg(QLatin1String(goldenRoleLetter(point.role))).arg(goldenHoldId(*golden.wall, point.x, point.y)));
    QJsonArray notes;
    for (GenNote note : route.notes)
        notes.append(genNoteText(note));
    int usedAreas = 0;
    for (const GenArea& area : route.areas)
        usedAreas += area.used ? 1 : 0;

    // QJsonObject keeps its keys sorted, so the order of the inserts below has no effect on the
    // text.
    QJsonObject object;
    object.insert(QStringLiteral("case"), QString::fromLatin1(golden.name));
    // Written as a string, so that a large seed does not depend on how a JSON reader holds
    // numbers.
    object.insert(QStringLiteral("seed"), QString::number(golden.seed));
    object.insert(QStringLiteral("holds"), holds.join(QLatin1Char(' ')));
    object.insert(QStringLiteral("notes"), notes);
    object.insert(QStringLiteral("score"), goldenBits(route.score));
    object.insert(QStringLiteral("areas"), QStringLiteral("%1/%2").arg(usedAreas).arg(route.areas.size()));
    // Of the path only the number of points and the exact position of the last one are pinned.
    object.insert(QStringLiteral("pathPoints"), static_cast<int>(route.path.size()));
    // last() needs a non-empty list. A route without a path has pathPoints 0 and no pathEnd key.
    if (!route.path.isEmpty())
        object.insert(QStringLiteral("pathEnd"),
                      QString(goldenBits(route.path.last().x()) + QLatin1Char(' ') + goldenBits(route.path.last().y())));
    // The dyno and failure keys exist only when the route has them, so a route that gains or loses
    // either differs in its set of keys.
    if (route.dynoInfo) {
        const DynoInfo& dyno = *route.dynoInfo;
        object.insert(QStringLiteral("dyno"),
                      QStringLiteral("relax %1 span %2 hands %3 feet %4")
                          .arg(dyno.relax)
                          .arg(goldenBits(dyno.span))
                          .arg(dyno.match ? 2 : 1)
                          .arg(dyno.footPoints.size()));
    }
    if (route.failure)
        object.insert(QStringLiteral("failure"), genFailureText(*route.failure));
    return object;
}

PreparedWall goldenSampleWall()
{
    return PreparedWall::from(WallTemplate::fromMap(QString::fromLatin1(tools::kSampleTemplateId),
                                                    tools::sampleTemplateDocument()));
}

// A small wall of eight holds: a start, a short ladder of hands and a top, no feet zone.
PreparedWall goldenSmallWall()
{
    // The holds climb from y 0.85 to 0.12 and their grips repeat 0, 1, 2.
    firestore::ValueList holds;
    const double ys[] = {0.85, 0.72, 0.6, 0.5, 0.4, 0.3, 0.22, 0.12};
    const double xs[] = {0.5, 0.46, 0.55, 0.48, 0.56, 0.47, 0.53, 0.5};
    for (int i = 0; i < 8; ++i)
        holds.emplace_back(firestore::ValueMap{{"x", xs[i]}, {"y", ys[i]}, {"d", i % 3}});
    // What is not given here, such as the feet and top lines, comes from fromMap's defaults, so
    // changing those defaults can move the small wall's routes.
    firestore::ValueMap data{
        {"photoW", 1200},
        {"photoH", 1600},
        {"holds", firestore::Value(std::move(holds))},
    };
    return PreparedWall::from(WallTemplate::fromMap(QStringLiteral("small"), data));
}

std::vector<GoldenCase> goldenCases(const PreparedWall& sample, const PreparedWall& small)
{
    const GeneratorOptions recommended;
    // Each case names only what differs from the recommended options. Designated initialisers must
    // follow the order in which Changes declares its fields, which is why customPath comes before
    // shape below.
    const auto with = [&](const Changes& changes) { return recommended.copyWith(changes); };
    std::vector<GoldenCase> cases;
    // Besides small seeds there is a negative one and 2^40, whose low 32 bits are all zero. If the
    // seed were cut to 32 bits, that case would repeat the route of seed 0.
    for (std::int64_t seed : {0LL, 1LL, 2LL, 3LL, 4LL, 12345LL, -7LL, 1099511627776LL})
        cases.push_back({"recommended", &sample, recommended, seed});
    for (std::int64_t seed : {0LL, 1LL, 2LL})
        cases.push_back({"dyno", &sample, with({.dyno = true}), seed});
    cases.push_back({"dyno hard", &sample, with({.dyno = true, .level = 12, .fineLevel = 12.5}), 5});
    for (std::int64_t seed : {0LL, 1LL})
        cases.push_back({"campus", &sample, with({.dyno = true, .campus = true}), seed});
    for (std::int64_t seed : {0LL, 1LL})
        cases.push_back({"zone, two tops, two feet", &sample, with({.startFeet = 2, .tops = 2, .zone = true}), seed});
    cases.push_back({"one hand start, free feet", &sample, with({.feet = FeetRule::allFeet, .startHands = 1}), 3});
    cases.push_back({"arc", &sample, with({.shape = RouteShape::arc}), 6});
    cases.push_back({"reverse arc", &sample, with({.shape = RouteShape::reverseArc}), 6});
    cases.push_back({"zigzag", &sample, with({.shape = RouteShape::zigzag}), 7});
    cases.push_back({"random shape", &sample, with({.shape = RouteShape::random}), 8});
    cases.push_back({"diagonal left", &sample, with({.shape = RouteShape::diagonalLeft}), 9});
    cases.push_back({"custom path", &sample,
                     with({.customPath = QList<QPointF>{{-1.0, 0.4}, {0.0, 2.0}, {0.8, 4.2}}, .shape = RouteShape::custom}), 10});
    cases.push_back({"easiest", &sample, with({.level = 0, .clearFineLevel = true}), 11});
    cases.push_back({"hardest, dense", &sample, with({.density = 1, .level = 15, .fineLevel = 15.0}), 12});
    cases.push_back({"sparse, wide, bulging", &sample, with({.density = 0, .corridor = 0.5, .bulge = 0.3}), 13});
    // Names may repeat across seeds, so a case is identified by its name together with its seed.
    cases.push_back({"small wall", &small, recommended, 14});
    cases.push_back({"small wall, dyno", &small, with({.dyno = true}), 15});
    return cases;
}

}  // namespace

QByteArray goldenRoutesJson()
{
    // Both walls are named locals because the cases keep their addresses.
    const PreparedWall sample = goldenSampleWall();
    const PreparedWall small = goldenSmallWall();
    QJsonArray routes;
    // Routes are appended in table order, and the test compares them by position. A case inserted
    // in the middle shifts all those after it.
    for (const GoldenCase& golden : goldenCases(sample, small))
        routes.append(goldenRouteObject(golden, RouteGenerator::generate(*golden.wall, golden.options, golden.seed)));
    return QJsonDocument(routes).toJson(QJsonDocument::Indented);
}

}  // namespace vrex::goldenroutes
