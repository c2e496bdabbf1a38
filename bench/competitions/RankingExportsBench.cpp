// The ranking's three exports of 200 climbers over 40 boulders, each built as the worker builds it
// (rows, layout and encoding). Bounds on this machine: PNG under 2 s, XLSX under 0.5 s, PDF under
// 2 s; a run over its bound says so and the program fails.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "bench/support/BenchMain.h"
#include "features/competitions/presentation/exports/RankingExportData.h"
#include "features/competitions/presentation/exports/RankingPdf.h"
#include "features/competitions/presentation/exports/RankingPng.h"
#include "features/competitions/presentation/exports/RankingXlsx.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace vrex;

// Builds the export table and encodes it as PNG, XLSX or PDF, with one benchmark per format and
// one cached sample behind them all. `measure` runs the passes and records the slowest time under
// the format's name. The report callback given to `runBenchmarks` in `main` reads those records,
// prints them and derives the exit code, so the names passed to `measure` must match the keys of
// its bounds table.
constexpr int kClimbers = 200;
constexpr int kBoulders = 40;

// The two arguments of `buildExportTable`, kept together so that the e-mails use the same uids as
// the attempts.
struct Sample {
    RankingExportInput input;
    RankingExportExtras extras;
};

// Climbers with a mix of flashes, tops after tries, zones and misses, ranked by their totals.
const Sample& sample()
{
    static const Sample s = [] {
        Sample out;
        out.input.competitionId = QStringLiteral("bench");
        for (int b = 0; b < kBoulders; ++b) {
            CompetitionBoulder boulder;
            boulder.id = QStringLiteral("b%1").arg(b);
            boulder.name = QStringLiteral("Boulder %1").arg(b + 1);
            boulder.order = b;
            out.input.boulders.push_back(boulder);
        }
        for (int c = 0; c < kClimbers; ++c) {
            const QString uid = QStringLiteral("u%1").arg(c);
            for (int b = 0; b < kBoulders; ++b) {
                // Kinds 0 and 1 are tops after 0 or 1 failed tries, 2 is a zone after 2, and 3 is
                // a miss after 3. Kind 4 leaves no attempt, as for climber 0 on boulder 3 (9 % 5),
                // so the table also has gaps: each climber has 32 attempts on the 40 boulders.
                const int kind = (c * 7 + b * 3) % 5;
                if (kind == 4) continue;
                BoulderAttempt a;
                a.climberUid = uid;
                a.boulderId = QStringLiteral("b%1").arg(b);
                a.failedAttempts = kind;
                a.zoneAttempts = kind < 3 ? 1 : 0;
                a.tops = kind < 2 ? 1 : 0;
                out.input.attempts.push_back(a);
            }
            out.extras.emails.insert(uid, QStringLiteral("climber%1@example.com").arg(c));
        }
        // The ranking comes from the attempts, which carry no names, so names are filled in
        // afterwards. Their number is the position in the ranking, not the climber's index.
        // Letters outside Latin-1 make the exports handle more than plain ASCII.
        out.input.entries = rankClimbers(out.input.attempts);
        for (std::size_t i = 0; i < out.input.entries.size(); ++i)
            out.input.entries[i].name = QStringLiteral("Climber Ďurčová %1").arg(i);
        return out;
    }();
    return s;
}

const l10n::AppLocalizations& english()
{
    // The static handle keeps the texts alive for the reference returned here.
    static const auto t = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    return *t;
}

// Static, so the times outlast the benchmarks and can be read by the report. A format that was not
// measured has no entry.
std::map<std::string, double>& slowest()
{
    static std::map<std::string, double> ms;
    return ms;
}

template <typename Build>
void measure(benchmark::State& state, const char* name, Build build)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Rebuilt on every pass, so the time covers the rows as well as the encoding.
        const ExportTable table = buildExportTable(sample().input, sample().extras);
        const QByteArray bytes = build(table);
        benchmark::DoNotOptimize(bytes.size());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // A first lookup creates the entry as 0, so any real time replaces it. Passes of 410, 380
        // and 395 ms leave 410: one slow pass is enough to break the bound.
        slowest()[name] = std::max(slowest()[name], ms);
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}

void pngExport(benchmark::State& state)
{
    measure(state, "png", [](const ExportTable& t) { return buildRankingPng(t, english()); });
}
void xlsxExport(benchmark::State& state)
{
    measure(state, "xlsx", [](const ExportTable& t) { return buildRankingXlsx(t, false, english()); });
}
void pdfExport(benchmark::State& state)
{
    // A fixed time keeps the input the same from run to run.
    const QDateTime at(QDate(2026, 5, 14), QTime(18, 7));
    measure(state, "pdf", [at](const ExportTable& t) { return buildRankingPdf(t, english(), at); });
}

BENCHMARK(pngExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(xlsxExport)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(pdfExport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    const auto checkBounds = []() -> int {
        const std::map<std::string, double> bounds = {{"png", 2000}, {"xlsx", 500}, {"pdf", 2000}};
        bool within = true;
        for (const auto& [name, ms] : slowest()) {
            // `at` throws for a name without a bound, so a new format needs an entry in the table
            // above.
            const double bound = bounds.at(name);
            std::printf("%s: slowest %.1f ms (bound %.0f ms)%s\n", name.c_str(), ms, bound, ms > bound ? " OVER" : "");
            // The loop carries on after a miss, so every measured format is printed. A time equal
            // to its bound still passes.
            if (ms > bound) within = false;
        }
        return vrex::bench::boundsExitCode(within);
    };
    // Fonts and painting need the GUI application; no screen is needed.
    return vrex::bench::runBenchmarks<QGuiApplication>(
        argc, argv, {.display = vrex::bench::Display::offscreenUnlessSet, .report = checkBounds});
}
