// The routes of a real gym's size, generated the same way on every run: route documents as the app
// writes them (about 1.3 KB of JSON each) under walls/{wallId}/routes/{routeId}, by ~300 setters of
// whom a few set most routes, with co-authors on some, created over three years.
#pragma once

#include "platform/firestore/Value.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace vrex::bench {

// Which walls hold how many routes. Walls are named w000, w001, …; a wall's routes are the same in
// every shape that has that wall, so the two sizes differ only in how much else there is.
struct CorpusShape {
    int firstWall = 0;
    int walls = 0;
    int routesPerWall = 0;
    int bigWallRoutes = 0;  // one more wall after the others with this many routes (0: none)

    int routeCount() const { return walls * routesPerWall + bigWallRoutes; }
};

// 20 walls of 500 (w040–w059): a small gym.
CorpusShape tenThousandRoutes();
// 100 walls of 500 (w000–w099) and one of 5,000 (w100): a large one.
CorpusShape fiftyFiveThousandRoutes();

inline constexpr int kSetterCount = 300;
// The setter's user id by rank; rank 0 set the most routes.
QString setterId(int rank);
QString wallId(int number);

// Newer than every generated route's createdAt.
inline constexpr std::int64_t kCorpusEndSeconds = 1'767'225'600;  // 2026-01-01

// A generated document: where it goes and its fields.
struct CorpusDocument {
    QString path;
    firestore::ValueMap data;
};

// The index-th route of the wall; the same on every call.
CorpusDocument generatedRoute(int wallNumber, int index);

// Every route of the shape, wall after wall.
void forEachRoute(const CorpusShape& shape, const std::function<void(const CorpusDocument&)>& visit);

// The document as JSON text for the plain SQLite table: timestamps as microseconds since the epoch,
// the rest as JSON has it.
QByteArray documentJson(const firestore::ValueMap& data);

}  // namespace vrex::bench
