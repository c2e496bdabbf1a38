// Fuzzy search over a wall's worth of routes: 10,000 names with grades and setters, the size of the
// largest route lists the search field filters on every keystroke.
#include "core/grade/GradeFormat.h"
#include "core/utils/FuzzySearch.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QStringList>

namespace {

// The strings are repeated in fields when the list is built, so the search can borrow a ready list
// instead of assembling one per route.
struct Route {
    QString name;
    QString grade;
    QString setter;
    QStringList fields;  // what the route list searches: name, grade search text, setter
};

// All draws come from one generator in a fixed order. Adding, removing or moving a draw changes
// every route after it, and with them the match counts and timings.
std::vector<Route> makeRoutes(int count)
{
    static const QStringList words{
        "Previs",  "Crimp",    "Madlo",  "Sloper", "Mantel",  "Dynamo",   "Pinch",  "Pocket",  "Práca", "nôh",
        "Čierna",  "Diera",    "Veľká",  "Malá",   "Stena",   "Ružová",   "Modrá",  "Žltá",    "Hrana", "Strecha",
        "Traverz", "Komín",    "Lišta",  "Oblina", "Skok",    "Kameň",    "Lúč",    "Vietor",  "Oheň",  "Voda",
        "Moonrise", "Jug haul", "Heel",  "Toe",    "Compress", "Gaston",  "Undercling", "Deadpoint", "Flag", "Match"};
    static const QStringList setters{"Jana Nováková", "Peter Kráľ", "Anna Horváth", "Martin Šimko", "Eva Bieliková"};
    QRandomGenerator random(42);  // the same list on every run
    std::vector<Route> routes;
    routes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // One to three words, drawn independently, so a name may repeat a word.
        const int length = 1 + random.bounded(3);
        QStringList name;
        for (int w = 0; w < length; ++w) name << words[random.bounded(words.size())];
        if (random.bounded(4) == 0) name << QString::number(random.bounded(100));
        // About a third of the routes get a grade from V0 to V11, the rest a font grade from
        // levels 0 to 17.
        const QString grade = random.bounded(3) == 0 ? QStringLiteral("V%1").arg(random.bounded(12))
                                                     : vrex::GradeFormat::levelShort(random.bounded(18), vrex::GradeScale::font);
        const QString setter = setters[random.bounded(setters.size())];
        routes.push_back({name.join(' '), grade, setter, {name.join(' '), vrex::GradeFormat::searchText(grade), setter}});
    }
    return routes;
}

const std::vector<Route>& routes()
{
    // Built on the first call and then shared. filterRoutes asks for it before its timed loop, so
    // the building is not measured.
    static const std::vector<Route> list = makeRoutes(10'000);
    return list;
}

void filterRoutes(benchmark::State& state, const QString& query)
{
    const auto& list = routes();
    // The explicit return type matters: without it the lambda would return a QStringList by value
    // and add a copy per route to the measured time.
    const auto fields = [](const Route& r) -> const QStringList& { return r.fields; };
    std::size_t matches = 0;
    for (auto _ : state) {
        const auto found = vrex::fuzzyFilter(list, query, fields);
        matches = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["matches"] = static_cast<double>(matches);
    state.counters["routes"] = static_cast<double>(list.size());
}

}  // namespace

BENCHMARK_CAPTURE(filterRoutes, exactWord, QStringLiteral("previs"))->Unit(benchmark::kMillisecond);
// "Crimp" with its i and m swapped.
BENCHMARK_CAPTURE(filterRoutes, swappedLetters, QStringLiteral("crmip"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterRoutes, grade, QStringLiteral("7a+"))->Unit(benchmark::kMillisecond);
// Aims at "Čierna" and "Diera", typed without the accent.
BENCHMARK_CAPTURE(filterRoutes, twoWordsNoAccents, QStringLiteral("cierna diera"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterRoutes, longTypo, QStringLiteral("deadpiont undercling"))->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
