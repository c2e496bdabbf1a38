/*
 * Builds each route document from a random engine seeded by its wall and index, and turns
 * documents into JSON text. Routes share no state, so a single one can be generated alone and
 * equals the one met while walking a whole shape. Within a route, all fields draw from one dice in
 * sequence: adding, removing or moving a draw changes every value drawn after it, and so the
 * stored corpus.
 */
#include "bench/firestore/RouteCorpus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <array>
#include <random>

namespace vrex::bench {

using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

namespace {

// 94,608,000 seconds, which fits the int that routeTimeBefore narrows it to.
constexpr std::int64_t kCorpusSpanSeconds = 3LL * 365 * 24 * 3600;

// The rolls in generatedRoute repeat these array sizes as plain numbers, so change both together.
const std::array<const char*, 12> kRouteAdjectives{"Blue",   "Quiet", "Angry", "Lazy",    "Crimson", "Tiny",
                                                  "Golden", "Wet",   "Silent", "Crooked", "Hidden",  "Last"};
const std::array<const char*, 12> kRouteNouns{"Dyno",   "Crimp",  "Arete", "Pinch", "Traverse", "Roof",
                                             "Sloper", "Corner", "Flake", "Mantle", "Pocket",  "Slab"};
const std::array<const char*, 8> kRouteTags{"crimp", "slab", "overhang", "dyno", "pinch", "sloper", "volume", "compression"};
// routeHold relies on this order: start first, top last, the two kinds for holds in between at 1
// and 2.
const std::array<const char*, 4> kHoldTypes{"start", "hand", "foot", "top"};

// One route's random choices, seeded by its wall and index.
class RouteDice {
public:
    explicit RouteDice(std::uint64_t seed) : engine_(seed) {}

    // A value from 0 to bound - 1; bound must be above zero. The C++ standard fixes this engine's
    // output but not that of its distributions, so plain arithmetic gives the same routes with
    // every standard library.
    int below(int bound) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(bound)); }
    // The top 53 bits, as many as a double holds exactly, scaled into 0 up to but not including 1.
    double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    // A setter's rank, skewed so that a few set most routes (rank r with weight ~1/sqrt(r)).
    int setterRank()
    {
        // Squaring pulls the ranks towards 0: u = 0.5 gives 300 * 0.25 = 75, so half of the draws
        // land on the first 75 setters. As u stays below 1, the highest rank is 299.
        const double u = unit();
        return static_cast<int>(kSetterCount * u * u);
    }
    QString routeId()
    {
        static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        QString id(20, QLatin1Char('0'));
        // 62 leaves out the string's closing zero byte.
        for (auto& character : id) character = QLatin1Char(alphabet[below(62)]);
        return id;
    }

private:
    std::mt19937_64 engine_;
};

ValueMap routeHold(RouteDice& dice, int index, int holds)
{
    // With 8 holds, index 0 is the start, index 7 the top, and 1 to 6 roll for hand or foot. The
    // ends roll nothing.
    const char* type = index == 0 ? kHoldTypes[0] : index == holds - 1 ? kHoldTypes[3] : kHoldTypes[1 + dice.below(2)];
    // Braces evaluate from left to right, so x is drawn before y and the size last.
    return ValueMap{{"x", dice.unit()}, {"y", dice.unit()}, {"type", type}, {"size", 1 + dice.below(3)}};
}

// Gives a time from endSeconds - spanSeconds to endSeconds - 1. The fraction is a whole number of
// microseconds, so writing it to JSON in microseconds loses nothing.
Timestamp routeTimeBefore(RouteDice& dice, std::int64_t endSeconds, std::int64_t spanSeconds)
{
    return Timestamp{endSeconds - 1 - dice.below(static_cast<int>(spanSeconds)), dice.below(1'000'000) * 1000};
}

// Goes down through lists and maps by calling itself. A value of none of the tested types becomes
// null.
QJsonValue jsonOf(const Value& value)
{
    if (const auto* b = value.getIf<bool>()) return *b;
    if (const auto* i = value.getIf<std::int64_t>()) return static_cast<qint64>(*i);
    if (const auto* d = value.getIf<double>()) return *d;
    if (const auto* s = value.getIf<QString>()) return *s;
    if (const auto* t = value.getIf<Timestamp>()) return static_cast<qint64>(t->toMicrosecondsSinceEpoch());
    if (const auto* list = value.toList()) {
        QJsonArray array;
        for (const Value& element : *list) array.append(jsonOf(element));
        return array;
    }
    if (const auto* map = value.toMap()) {
        QJsonObject object;
        for (const auto& [key, field] : *map) object.insert(key, jsonOf(field));
        return object;
    }
    return QJsonValue::Null;
}

}  // namespace

CorpusShape tenThousandRoutes()
{
    // 20 * 500 = 10,000 routes, on walls that the larger shape has too.
    return CorpusShape{40, 20, 500, 0};
}

CorpusShape fiftyFiveThousandRoutes()
{
    // 100 * 500 + 5,000 = 55,000 routes; the big wall gets number 100.
    return CorpusShape{0, 100, 500, 5000};
}

QString setterId(int rank)
{
    // Padding to three digits covers ranks up to 299 and makes text order equal number order: 7
    // becomes setter007.
    return QStringLiteral("setter%1").arg(rank, 3, 10, QLatin1Char('0'));
}

QString wallId(int number)
{
    return QStringLiteral("w%1").arg(number, 3, 10, QLatin1Char('0'));
}

CorpusDocument generatedRoute(int wallNumber, int index)
{
    // Seeds differ as long as an index stays below 1,000,003. Wall 40, index 250 gives 40,000,370.
    RouteDice dice(static_cast<std::uint64_t>(wallNumber) * 1'000'003 + static_cast<std::uint64_t>(index));
    const QString wall = wallId(wallNumber);
    const QString id = dice.routeId();
    const int creator = dice.setterRank();
    ValueList coAuthorIds;
    ValueList coAuthorNames;
    // Three routes in ten try for one or two co-authors. A roll that hits the creator is dropped,
    // so fewer may remain. Ids and names are added together and match by position.
    for (int co = dice.below(10) < 3 ? 1 + dice.below(2) : 0; co > 0; --co) {
        const int rank = dice.setterRank();
        if (rank == creator) continue;
        coAuthorIds.emplace_back(setterId(rank));
        coAuthorNames.emplace_back(QStringLiteral("Setter %1").arg(rank));
    }
    const int holdCount = 6 + dice.below(5);
    ValueList holds;
    for (int h = 0; h < holdCount; ++h) holds.emplace_back(routeHold(dice, h, holdCount));
    const Timestamp createdAt = routeTimeBefore(dice, kCorpusEndSeconds, kCorpusSpanSeconds);
    // Up to 30 days later with the same fraction, so it is never before createdAt, though it may
    // pass kCorpusEndSeconds.
    const Timestamp updatedAt{createdAt.seconds + dice.below(30 * 24 * 3600), createdAt.nanoseconds};
    // One roll a statement: the order of a call's arguments is unspecified.
    const QLatin1String adjective(kRouteAdjectives[static_cast<std::size_t>(dice.below(12))]);
    const QLatin1String noun(kRouteNouns[static_cast<std::size_t>(dice.below(12))]);
    const QLatin1String startHold(kRouteNouns[static_cast<std::size_t>(dice.below(12))]);
    const QLatin1String crux(kRouteNouns[static_cast<std::size_t>(dice.below(12))]);
    // The first call fills %1 and %2 together, which leaves %3 for the index.
    const QString name = QStringLiteral("%1 %2 %3").arg(adjective, noun).arg(index);

    ValueMap data;
    data.insert(QStringLiteral("wallId"), wall);
    data.insert(QStringLiteral("name"), name);
    data.insert(QStringLiteral("grade"), dice.below(18));
    data.insert(QStringLiteral("description"),
                QStringLiteral("Start matched on the %1, move through the %2 and finish on the top jug. "
                               "Feet follow hands; no dabbing the volume on the left.")
                    .arg(QString(startHold).toLower(), QString(crux).toLower()));
    data.insert(QStringLiteral("points"), std::move(holds));
    data.insert(QStringLiteral("imageUrls"),
                ValueList{QStringLiteral("https://storage.vrex.example/walls/%1/routes/%2/photo.jpg").arg(wall, id)});
    data.insert(QStringLiteral("tags"), ValueList{kRouteTags[static_cast<std::size_t>(dice.below(8))],
                                                  kRouteTags[static_cast<std::size_t>(dice.below(8))]});
    data.insert(QStringLiteral("noMatching"), dice.below(4) == 0);
    data.insert(QStringLiteral("allFeet"), dice.below(3) == 0);
    data.insert(QStringLiteral("campus"), dice.below(20) == 0);
    data.insert(QStringLiteral("mapX"), dice.unit());
    data.insert(QStringLiteral("mapY"), dice.unit());
    // 0x1000000 is one more than the largest six-digit hex number; a roll of 255 gives #0000ff.
    data.insert(QStringLiteral("holdColor"), QStringLiteral("#%1").arg(dice.below(0x1000000), 6, 16, QLatin1Char('0')));
    data.insert(QStringLiteral("creatorId"), setterId(creator));
    data.insert(QStringLiteral("creatorName"), QStringLiteral("Setter %1").arg(creator));
    data.insert(QStringLiteral("coAuthorIds"), std::move(coAuthorIds));
    data.insert(QStringLiteral("coAuthorNames"), std::move(coAuthorNames));
    // The field that the raw table's indexes and newest-first queries sort by.
    data.insert(QStringLiteral("createdAt"), createdAt);
    data.insert(QStringLiteral("routeDate"), createdAt);
    data.insert(QStringLiteral("isPublished"), dice.below(10) != 0);
    data.insert(QStringLiteral("hidden"), false);
    data.insert(QStringLiteral("visibleSince"), createdAt);
    data.insert(QStringLiteral("updatedAt"), updatedAt);
    data.insert(QStringLiteral("updatedBy"), setterId(creator));
    data.insert(QStringLiteral("syncRevision"), 1 + dice.below(4));
    return CorpusDocument{QStringLiteral("walls/%1/routes/%2").arg(wall, id), std::move(data)};
}

void forEachRoute(const CorpusShape& shape, const std::function<void(const CorpusDocument&)>& visit)
{
    for (int wall = shape.firstWall; wall < shape.firstWall + shape.walls; ++wall) {
        for (int i = 0; i < shape.routesPerWall; ++i) visit(generatedRoute(wall, i));
    }
    // The number right after the last regular wall. With bigWallRoutes at 0 the loop below does
    // not run.
    const int bigWall = shape.firstWall + shape.walls;
    for (int i = 0; i < shape.bigWallRoutes; ++i) visit(generatedRoute(bigWall, i));
}

// QJsonObject keeps its keys sorted, so the text does not depend on the order in which the fields
// were inserted.
QByteArray documentJson(const ValueMap& data)
{
    return QJsonDocument(jsonOf(Value(data)).toObject()).toJson(QJsonDocument::Compact);
}

}  // namespace vrex::bench
