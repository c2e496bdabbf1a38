// Process start to first frame: a bare Qt window beside the program vrex, each started several
// times in turn, each run with a fresh home and data folder, offscreen and with the outside
// services on a closed loopback port as in the tests. Prints the medians, their ratio, the
// libraries each program had loaded at its first frame, and the program's own start-up line.
//
//   startup_bench [runs]        (default 15; the programs are looked for next to the bench)
#include "bench/support/ProgramRuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using vrex::bench::median;

struct StartupRun {
    double ms = 0;
    int libraries = 0;     // shared objects mapped at the first frame
    int ownLibraries = 0;  // of those, the ones in the programs' folder
    QString line;          // the line that told of the first frame
};

struct LoadedLibraries {
    int all = 0;
    int own = 0;
};

LoadedLibraries librariesOf(qint64 pid, const QString& ownFolder)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    LoadedLibraries counted;
    if (!maps.open(QIODevice::ReadOnly)) return counted;
    QSet<QString> seen;
    for (const QByteArray& row : maps.readAll().split('\n')) {
        const int slash = row.indexOf('/');
        if (slash < 0) continue;
        const QString path = QString::fromUtf8(row.mid(slash));
        if (!path.contains(QLatin1String(".so")) || seen.contains(path)) continue;
        seen.insert(path);
        ++counted.all;
        if (path.startsWith(ownFolder)) ++counted.own;
    }
    return counted;
}

// Runs the program until a line of its error output contains `marker`; nothing when it never does.
std::optional<StartupRun> runOnce(const QString& program, const QByteArray& marker)
{
    QTemporaryDir home;
    const QProcessEnvironment environment = vrex::bench::freshProgramEnvironment(home);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer stopwatch;
    stopwatch.start();
    process.start(program, {});
    QByteArray output;
    std::optional<StartupRun> run;
    while (!run && stopwatch.elapsed() < 30000 && process.waitForReadyRead(30000)) {
        output += process.readAll();
        for (const QByteArray& line : output.split('\n')) {
            if (!line.contains(marker)) continue;
            run = StartupRun{double(stopwatch.nsecsElapsed()) / 1e6, 0, 0, QString::fromUtf8(line)};
            const LoadedLibraries loaded = librariesOf(process.processId(), QFileInfo(program).absolutePath());
            run->libraries = loaded.all;
            run->ownLibraries = loaded.own;
            break;
        }
    }
    process.kill();
    process.waitForFinished(5000);
    if (!run) std::fprintf(stderr, "%s gave no first frame:\n%s\n", qPrintable(program), output.constData());
    return run;
}


void printSide(const char* name, const std::vector<StartupRun>& runs)
{
    std::vector<double> times;
    for (const StartupRun& run : runs) times.push_back(run.ms);
    const auto [fastest, slowest] = std::minmax_element(times.begin(), times.end());
    std::printf("%-16s median %6.1f ms  (min %.1f, max %.1f, %zu runs)  libraries loaded: %d, %d of them ours\n",
                name, median(times), *fastest, *slowest, runs.size(), runs.back().libraries, runs.back().ownLibraries);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;
    const QDir folder(QCoreApplication::applicationDirPath());
    const QString bare = folder.filePath(QStringLiteral("startup_bare_window"));
    const QString vrex = folder.filePath(QStringLiteral("vrex"));

    // One run each first, not counted: the files are read from disk once.
    if (!runOnce(bare, "first frame") || !runOnce(vrex, "first frame")) return 1;
    std::vector<StartupRun> bareRuns;
    std::vector<StartupRun> vrexRuns;
    for (int i = 0; i < runs; ++i) {
        std::optional<StartupRun> bareRun = runOnce(bare, "first frame");
        std::optional<StartupRun> vrexRun = runOnce(vrex, "first frame");
        if (!bareRun || !vrexRun) return 1;
        bareRuns.push_back(*bareRun);
        vrexRuns.push_back(*vrexRun);
    }

    printSide("bare Qt window", bareRuns);
    printSide("vrex first page", vrexRuns);
    std::vector<double> bareTimes;
    std::vector<double> vrexTimes;
    for (const StartupRun& run : bareRuns) bareTimes.push_back(run.ms);
    for (const StartupRun& run : vrexRuns) vrexTimes.push_back(run.ms);
    std::printf("ratio            %.2fx (goal: within 1.50x)\n", median(vrexTimes) / median(bareTimes));
    std::printf("vrex's own line  %s\n", qPrintable(vrexRuns.back().line.trimmed()));
    return 0;
}
