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
    int count = static_cast<int>(flags.size());
    benchmark::Initialize(&count, flags.data());
    if (run.rejectUnknownFlags && benchmark::ReportUnrecognizedArguments(count, flags.data())) return 1;
    if (run.reporter) {
        benchmark::RunSpecifiedBenchmarks(run.reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    const int code = run.report ? run.report() : 0;
    benchmark::Shutdown();
    return code;
}

}  // namespace vrex::bench
