// The people lists on every keystroke: the users directory's filter over its 300 loaded users and
// 60 server results, and the people-search matching over 1,000 users. Each must stay well under a
// frame (8 ms) for the field to keep up with typing.
#include "core/social/people/DirectoryFilter.h"
#include "core/social/people/PeopleMatching.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QStringList>

#include <vector>

namespace {

std::vector<vrex::AppUser> makePeople(int count, int seed, const QString& uidPrefix)
{
    static const QStringList firstNames{"Jana",  "Peter", "Anna",  "Martin", "Eva",    "Žofia", "Ľubomír", "Ondřej",
                                        "Marek", "Zuzana", "Tomáš", "Lucia",  "Michal", "Katarína", "Štefan", "Júlia"};
    static const QStringList surnames{"Nováková", "Kráľ",   "Horváth", "Šimko",  "Bieliková", "Lišková",
                                      "Dvořák",   "Kováč",  "Malá",    "Veľký",  "Horná-Dolná", "Smith",
                                      "Müller",   "O'Neil", "Černá",   "Zelený"};
    QRandomGenerator random(static_cast<quint32>(seed));  // the same people on every run
    std::vector<vrex::AppUser> people;
    people.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        vrex::AppUser user;
        user.uid = uidPrefix + QString::number(i);
        const QString first = firstNames[random.bounded(firstNames.size())];
        const QString last = surnames[random.bounded(surnames.size())];
        user.displayName = first + u' ' + last;
        user.email = first.toLower() + u'.' + QString::number(random.bounded(1000)) + QStringLiteral("@example.com");
        people.push_back(user);
    }
    vrex::sortByLowerName(people);
    return people;
}

const std::vector<vrex::AppUser>& loadedUsers()
{
    static const std::vector<vrex::AppUser> list = makePeople(300, 7, QStringLiteral("loaded-"));
    return list;
}

// Two name prefixes' worth of server results, half of them among the loaded users already.
const std::vector<vrex::AppUser>& serverResults()
{
    static const std::vector<vrex::AppUser> list = [] {
        std::vector<vrex::AppUser> results = makePeople(30, 11, QStringLiteral("beyond-"));
        const auto& loaded = loadedUsers();
        results.insert(results.end(), loaded.begin(), loaded.begin() + 30);
        return results;
    }();
    return list;
}

const std::vector<vrex::AppUser>& thousandUsers()
{
    static const std::vector<vrex::AppUser> list = makePeople(1000, 13, QStringLiteral("user-"));
    return list;
}

void directoryKeystroke(benchmark::State& state, const QString& typed)
{
    const auto& loaded = loadedUsers();
    const auto& results = serverResults();
    std::size_t shown = 0;
    for (auto _ : state) {
        const auto list = vrex::filterDirectory(loaded, results, typed);
        shown = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["shown"] = static_cast<double>(shown);
}

void matchThousand(benchmark::State& state, const QString& query)
{
    const auto& users = thousandUsers();
    int matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const vrex::AppUser& user : users) matches += vrex::personMatches(user.displayName, user.email, query) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = matches;
}

}  // namespace

// One letter matches most of the list, the worst case for the sort.
BENCHMARK_CAPTURE(directoryKeystroke, oneLetter, QStringLiteral("a"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(directoryKeystroke, name, QStringLiteral("jana"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(directoryKeystroke, nameAndSurname, QStringLiteral("jana n"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(matchThousand, twoWords, QStringLiteral("zof lis"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(matchThousand, accents, QStringLiteral("Ľubo"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(matchThousand, email, QStringLiteral("jana.1"))->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
