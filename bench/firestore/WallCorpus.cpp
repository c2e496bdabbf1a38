/*
 * Generates wall documents from a random generator with a fixed seed, so the same count gives the
 * same walls on each run. One loop builds each wall's id, nested lists and fields, and takes the
 * opening hours from a helper. All random values come from one sequence, so adding, removing or
 * moving a draw changes the values drawn after it.
 */
#include "bench/firestore/WallCorpus.h"

#include <random>

namespace vrex::bench {

using firestore::GeoPoint;
using firestore::Timestamp;
using firestore::ValueList;
using firestore::ValueMap;

namespace {

// As the wall form stores them: one text per day, keyed by the stored day names.
ValueMap wallOpeningHours()
{
    ValueMap hours;
    for (const char* day : {"Pondelok", "Utorok", "Streda", "Štvrtok", "Piatok", "Sobota"})
        hours.insert(QString::fromUtf8(day), QStringLiteral("09:00-22:00"));
    hours.insert(QStringLiteral("Nedeľa"), QStringLiteral("10:00-20:00"));
    return hours;
}

}  // namespace

std::vector<CorpusDocument> generatedWalls(int count)
{
    std::mt19937_64 dice(5000);
    // Gives 0 to bound - 1, so below(200) ends at 199. The bound must be positive, as zero would
    // divide by zero. Plain modulo keeps the values independent of how a standard library
    // implements its distributions.
    const auto below = [&dice](int bound) { return static_cast<int>(dice() % static_cast<std::uint64_t>(bound)); };
    std::vector<CorpusDocument> walls;
    walls.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The index, padded to five digits, makes each id unique whatever the base 36 suffix turns
        // out to be: wall 7 starts with "wall00007x".
        const QString id = QStringLiteral("wall%1x%2").arg(i, 5, 10, QLatin1Char('0')).arg(below(1 << 30), 0, 36);
        // One wall in five is outdoor: indexes 4, 9, 14 and so on.
        const bool outdoor = i % 5 == 4;
        ValueList photos;
        for (int p = 0; p < 3; ++p)
            photos.emplace_back(QStringLiteral("https://storage.vrex.example/walls/%1/photos/%2.jpg").arg(id).arg(p));
        ValueList sectors;
        for (int s = 0; s < 3; ++s)
            sectors.emplace_back(ValueMap{{"id", QStringLiteral("sector-%1").arg(s)},
                                          {"name", QStringLiteral("Sector %1").arg(s + 1)},
                                          {"createdAt", Timestamp{kCorpusEndSeconds - below(1'000'000), 0}}});
        ValueMap data;
        data.insert(QStringLiteral("name"), QStringLiteral("Climbing wall number %1").arg(i));
        data.insert(QStringLiteral("location"), QStringLiteral("Main street %1, City %2").arg(below(200)).arg(i % 40));
        data.insert(QStringLiteral("country"), QStringLiteral("SK"));
        // Braces evaluate from left to right, so the latitude takes the first draw and the
        // longitude the second. Both spread over just under one degree, 48.000 to 48.999 and
        // 17.000 to 17.999.
        data.insert(QStringLiteral("geo"), GeoPoint{48.0 + below(1000) / 1000.0, 17.0 + below(1000) / 1000.0});
        data.insert(QStringLiteral("description"),
                    QStringLiteral("A bouldering gym with a spray wall, a kids' corner and a café. Routes are reset "
                                   "every week; the comp wall changes every month."));
        // Creators repeat in turn, which spreads the walls evenly over the setters.
        data.insert(QStringLiteral("creatorId"), setterId(i % kSetterCount));
        data.insert(QStringLiteral("routeCount"), below(800));
        data.insert(QStringLiteral("photos"), std::move(photos));
        data.insert(QStringLiteral("sectors"), std::move(sectors));
        data.insert(QStringLiteral("openingHours"), wallOpeningHours());
        data.insert(QStringLiteral("website"), QStringLiteral("https://gym%1.example").arg(i));
        data.insert(QStringLiteral("placeId"), QStringLiteral("ChIJ%1").arg(below(1 << 30), 0, 36));
        // Indexes 0, 97, 194 and so on are hidden, which makes 52 of 5,000 walls.
        data.insert(QStringLiteral("hidden"), i % 97 == 0);
        data.insert(QStringLiteral("outdoor"), outdoor);
        // Indoor walls lack this field altogether, so the documents do not all have the same set
        // of fields.
        if (outdoor) data.insert(QStringLiteral("rock"), QStringLiteral("limestone"));
        // Creation falls within about 1,041 days before the corpus end, the update below within
        // about 11.
        data.insert(QStringLiteral("createdAt"), Timestamp{kCorpusEndSeconds - below(90'000'000), 0});
        data.insert(QStringLiteral("updatedAt"), Timestamp{kCorpusEndSeconds - below(1'000'000), 0});
        walls.push_back(CorpusDocument{QStringLiteral("walls/") + id, std::move(data)});
    }
    return walls;
}

}  // namespace vrex::bench
