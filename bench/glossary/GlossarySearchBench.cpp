// The glossary's search over a synthetic 1,000 terms in eight languages (25-word definitions):
// a letter, a word, a word with a typo, a word found nowhere and two words; goal under 4 ms each.
#include "bench/glossary/GlossaryBenchData.h"
#include "bench/support/BenchMain.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

const vrex::Glossary& glossarySearchBenchGlossary()
{
    static const vrex::Glossary glossary = vrex::bench::glossaryBenchGlossary(1000);
    return glossary;
}

// A word of the 500th term's definition, whole and with two letters swapped.
QString glossaryBenchWord()
{
    return glossarySearchBenchGlossary().terms()[500].textTokens()[3];
}

void glossarySearchBench(benchmark::State& state, QString query)
{
    const vrex::Glossary& glossary = glossarySearchBenchGlossary();
    std::size_t found = 0;
    for (auto _ : state) {
        const auto results = glossary.search(query);
        found = results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["results"] = static_cast<double>(found);
    state.SetLabel("goal < 4 ms; query \"" + query.toStdString() + "\"");
}

QString glossaryBenchTypo()
{
    QString word = glossaryBenchWord();
    std::swap(word[1], word[2]);
    return word;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto registerSearches = []() -> std::optional<int> {
        const QString word = glossaryBenchWord();
        benchmark::RegisterBenchmark("glossarySearch/letter", glossarySearchBench, QStringLiteral("k"))->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("glossarySearch/word", glossarySearchBench, word)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("glossarySearch/typo", glossarySearchBench, glossaryBenchTypo())->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("glossarySearch/noMatch", glossarySearchBench, QStringLiteral("xwqyzjx"))->Unit(benchmark::kMillisecond);
        // A QString, not the builder expression: the registration keeps its argument, and an
        // expression would keep references to this function's locals.
        const QString twoWords = word + QLatin1Char(' ') + glossarySearchBenchGlossary().terms()[500].textTokens()[7];
        benchmark::RegisterBenchmark("glossarySearch/twoWords", glossarySearchBench, twoWords)->Unit(benchmark::kMillisecond);
        return std::nullopt;
    };
    return vrex::bench::runBenchmarks<QCoreApplication>(argc, argv, {.setUp = registerSearches});
}
