#pragma once

// The one main of a benchmark program: the display it needs, the Qt application of its kind, the
// benchmark library's flags, the runs, and the program's own report after them.
//
//   int main(int argc, char** argv)
//   {
//       return vrex::bench::runBenchmarks<QApplication>(argc, argv, {.display = vrex::bench::Display::offscreen});
//   }
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vrex::bench {

enum class Display {
    none,                // no platform plug-in is chosen (a QCoreApplication)
    offscreen,           // always the offscreen platform: no screen is needed
    offscreenUnlessSet,  // the offscreen platform unless QT_QPA_PLATFORM names another
};

struct BenchRun {
    Display display = Display::none;
    // Before the application is made, before any thread exists (e.g. settling the local time zone
    // as the program does at start).
    std::function<void()> prepare;
    // With the application made, before the flags are read: benchmarks registered at run time,
    // shared set-up. A value ends the program with that exit code (another role of the program).
    std::function<std::optional<int>()> setUp;
    // Flags put before the given ones, so that flags given win.
    std::vector<std::string> defaultFlags;
    // A flag the benchmark library does not know ends the program with exit code 1.
    bool rejectUnknownFlags = false;
    // Where the runs are reported; the library's console reporter when null.
    benchmark::BenchmarkReporter* reporter = nullptr;
    // After the runs: the program's own figures and bounds; its value is the exit code.
    std::function<int()> report;
};

// Whether this is the smoke run (scripts/bench-smoke): each program once at its smallest size, to
// show it still runs; its figures mean nothing then.
inline bool smokeRun()
{
    return qEnvironmentVariableIntValue("VREX_BENCH_SMOKE") == 1;
}

// The exit code of a program that checks its bounds: a bound missed fails it, except in the smoke
// run, where only a fault does.
inline int boundsExitCode(bool allWithinBounds)
{
    return allWithinBounds || smokeRun() ? 0 : 1;
}

// Whether the flags ask the library to list its cases instead of running them.
inline bool listsCases(const std::vector<char*>& flags)
{
    bool listing = false;
    for (const char* flag : flags) {
        const QByteArray text(flag);
        if (text == "--benchmark_list_tests" || text == "--benchmark_list_tests=true") listing = true;
        if (text == "--benchmark_list_tests=false") listing = false;
    }
    return listing;
}

template <typename Application>
int runBenchmarks(int argc, char** argv, const BenchRun& run = {})
{
    if (run.display == Display::offscreen ||
        (run.display == Display::offscreenUnlessSet && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (run.prepare) run.prepare();
    Application app(argc, argv);
    if (run.setUp) {
        if (const std::optional<int> ended = run.setUp()) return *ended;
    }
    std::vector<std::string> defaults = run.defaultFlags;
    std::vector<char*> flags{argv[0]};
    for (std::string& flag : defaults) flags.push_back(flag.data());
    flags.insert(flags.end(), argv + 1, argv + argc);
    const bool listing = listsCases(flags);  // before the library takes its flags out
    int count = static_cast<int>(flags.size());
    benchmark::Initialize(&count, flags.data());
    if (run.rejectUnknownFlags && benchmark::ReportUnrecognizedArguments(count, flags.data())) return 1;
    if (run.reporter) {
        benchmark::RunSpecifiedBenchmarks(run.reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    // A listing of the cases is the listing alone: the report would describe runs that did not happen.
    const int code = run.report && !listing ? run.report() : 0;
    benchmark::Shutdown();
    return code;
}

}  // namespace vrex::bench
