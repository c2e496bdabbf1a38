// A returning climber's home, process start to its lists filled: the program vrex started signed in
// on a data folder holding a gym (110 walls, 55,000 routes, 3,000 sends) and on one holding a
// single wall (20 routes, 20 sends), beside a bare Qt window's first frame, each started in turn
// with a fresh home folder, offscreen and with the outside services on a closed loopback port.
// Prints the medians, the ratios against their goals (the gym's home within 3x the bare window,
// and within 1.5x of the single wall's) and the program's own start-up lines.
//
//   home_bench [runs] [--folders DIR]
//
// runs: how many of each (default 15). The two data folders are made once in DIR (default
// $TMPDIR/vrex-home-bench) and reused: a new climber signs in there through the browser flow of the
// real window, and the data is stored as the backend stores it. Delete DIR to make them again.
// `home_bench --seed FOLDER gym|wall` makes one folder (what the bench runs itself for each).
#include "bench/firestore/RouteCorpus.h"
#include "bench/firestore/WallCorpus.h"
#include "bench/support/ProgramRuns.h"
#include "bench/support/WindowSteps.h"
#include "host/AppDelegate.h"
#include "host/HeapAllocator.h"
#include "host/MainAppWindow.h"
#include "platform/auth/Auth.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScriptedSignInBrowser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using vrex::bench::median;

using vrex::testing::runUntil;

constexpr double kBareGoal = 3.0;   // the gym's home against the bare window's first frame
constexpr double kSizeGoal = 1.5;   // the gym's home against the single wall's
constexpr int kGymWalls = 110;
constexpr int kGymSends = 3000;
constexpr int kWallRoutes = 20;
constexpr int kWallSends = 20;

// ---- Making a data folder -------------------------------------------------------------------



class ServerBatches {
public:
    explicit ServerBatches(vrex::firestore::embedded::EmbeddedBackend& backend) : backend_(backend) {}
    ~ServerBatches() { flush(); }

    void set(const QString& path, vrex::firestore::ValueMap data)
    {
        batch_.push_back(vrex::firestore::Write::set(path, std::move(data)));
        if (batch_.size() == 500) flush();
    }
    void flush()
    {
        if (batch_.empty()) return;
        backend_.commit(batch_, vrex::firestore::embedded::Auth::server());
        batch_.clear();
    }

private:
    vrex::firestore::embedded::EmbeddedBackend& backend_;
    std::vector<vrex::firestore::Write> batch_;
};

// An ascent record of a climber on a route: a send every 5 minutes back from now, two of three sent.
vrex::firestore::ValueMap sendRecord(int i, const QString& uid, const vrex::bench::CorpusDocument& route,
                                     const QDateTime& now)
{
    const vrex::firestore::ValueMap& data = route.data;
    const QString routeId = route.path.section(QLatin1Char('/'), -1);
    const auto text = [&data](const char* field) {
        const QString* value = std::get_if<QString>(&data.value(QString::fromLatin1(field)));
        return value ? *value : QString();
    };
    const vrex::firestore::Timestamp at = vrex::firestore::Timestamp::fromDateTime(now.addSecs(-300LL * i));
    return {{"uid", uid}, {"routeId", routeId}, {"wallId", text("wallId")}, {"attempts", std::int64_t{i % 7}},
            {"sent", i % 3 != 0}, {"routeName", text("name")}, {"originalGrade", text("grade")},
            {"userName", QStringLiteral("Climber %1").arg(i % 400)}, {"sentAt", at}, {"lastTryAt", at}};
}

// The gym, or the single wall, stored with the server's authority; a tenth of the sends, three
// pinned walls and three favourite routes are the signed-in climber's.
void storeData(bool gym, const QString& uid)
{
    auto engine = std::dynamic_pointer_cast<vrex::firestore::embedded::EmbeddedEngine>(
        vrex::firestore::Firestore::instance().engine());
    const vrex::firestore::embedded::AllowUiWaitForSetUp settingUp;
    ServerBatches writes(*engine->backend());
    const int walls = gym ? kGymWalls : 1;
    std::vector<vrex::bench::CorpusDocument> wallDocs = vrex::bench::generatedWalls(walls);
    for (int i = 0; i < walls; ++i) {
        vrex::firestore::ValueMap data = wallDocs[static_cast<std::size_t>(i)].data;
        data.insert(QStringLiteral("outdoor"), false);
        data.insert(QStringLiteral("hidden"), false);
        writes.set(QStringLiteral("walls/") + vrex::bench::wallId(i), std::move(data));
    }
    std::vector<vrex::bench::CorpusDocument> routes;
    if (gym) {
        vrex::bench::forEachRoute(vrex::bench::fiftyFiveThousandRoutes(), [&](const vrex::bench::CorpusDocument& route) {
            writes.set(route.path, route.data);
            if (routes.size() < static_cast<std::size_t>(kGymSends) && route.path.endsWith(QLatin1String("0"))) routes.push_back(route);
        });
    } else {
        for (int i = 0; i < kWallRoutes; ++i) {
            vrex::bench::CorpusDocument route = vrex::bench::generatedRoute(0, i);
            writes.set(route.path, route.data);
            routes.push_back(std::move(route));
        }
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const int sends = gym ? kGymSends : kWallSends;
    for (int i = 0; i < sends; ++i) {
        const vrex::bench::CorpusDocument& route = routes[static_cast<std::size_t>(i) % routes.size()];
        const QString climber = i % 10 == 0 ? uid : QStringLiteral("u%1").arg(i % 400);
        const QString routeId = route.path.section(QLatin1Char('/'), -1);
        writes.set(QStringLiteral("userRouteStats/%1_%2").arg(climber, routeId), sendRecord(i, climber, route, now));
    }
    const vrex::firestore::Timestamp pinnedAt = vrex::firestore::Timestamp::fromDateTime(now);
    for (int i = 0; i < std::min(walls, 3); ++i) {
        const QString wall = vrex::bench::wallId(i);
        writes.set(QStringLiteral("favorites/%1_%2").arg(uid, wall),
                   {{"userId", uid}, {"wallId", wall}, {"wallName", QStringLiteral("Climbing wall number %1").arg(i)},
                    {"createdAt", pinnedAt}});
    }
    for (int i = 0; i < 3; ++i) {
        const vrex::bench::CorpusDocument& route = routes[static_cast<std::size_t>(i)];
        const QString routeId = route.path.section(QLatin1Char('/'), -1);
        writes.set(QStringLiteral("routeFavorites/%1_%2").arg(uid, routeId),
                   {{"userId", uid}, {"routeId", routeId}, {"wallId", route.path.section(QLatin1Char('/'), 1, 1)},
                    {"createdAt", pinnedAt}});
    }
}

int seed(int argc, char** argv, const QString& folder, bool gym)
{
    vrex::clock::settleLocalTimeZone();
    vrex::host::settleHeapAllocator();
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("VREX_DATA_DIR", folder.toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    for (const char* name : {"VREX_ZARUVEV_URL", "VREX_GEOCODER_URL", "VREX_PLACES_API_URL"}) qputenv(name, "http://127.0.0.1:9");
    qputenv("VREX_TILE_URL", "http://127.0.0.1:9/{z}/{x}/{y}.png");

    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath(QStringLiteral("settings")));
    vrex::host::AppDelegate::configure();

    vrex::testing::ScriptedBrowser browser;
    auto window = vrex::bench::openFirstRunWindow(QStringLiteral(VREX_HOME_BENCH_APP_LIBRARY), browser);

    QWidget* root = window.get();
    if (!vrex::bench::walkFirstRunToHome(root, [&] { return browser.finished; }, "home_bench")) return 1;
    const std::optional<vrex::auth::User> user = vrex::auth::Auth::instance().currentUser();
    if (!user) return 1;
    vrex::testing::drainEventsAndWorkers();
    storeData(gym, user->uid());
    vrex::testing::drainEventsAndWorkers();
    window.reset();
    vrex::testing::drainEvents();
    return 0;
}

// ---- Timing ----------------------------------------------------------------------------------

struct HomeRun {
    double ms = 0;     // the bench's stopwatch, the process's start to the line
    QString line;      // the line that told of it
};

// Runs the program until a line of its error output contains `marker`; nothing when it never does.
std::optional<HomeRun> runOnce(const QString& program, const QString& dataFolder, const QByteArray& marker)
{
    QTemporaryDir home;
    const QProcessEnvironment environment = vrex::bench::freshProgramEnvironment(home, dataFolder);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer stopwatch;
    stopwatch.start();
    process.start(program, {});
    QByteArray output;
    std::optional<HomeRun> run;
    QStringList lines;
    while (!run && stopwatch.elapsed() < 30000 && process.waitForReadyRead(30000)) {
        output += process.readAll();
        for (const QByteArray& line : output.split('\n')) {
            if (!line.contains(marker)) continue;
            run = HomeRun{double(stopwatch.nsecsElapsed()) / 1e6, {}};
            break;
        }
    }
    if (run) {
        // The program's own lines: the first frame's and this one.
        for (const QByteArray& line : output.split('\n')) {
            if (line.contains("after")) lines << QString::fromUtf8(line.trimmed());
        }
        run->line = lines.join(QStringLiteral("\n                 "));
    }
    process.kill();
    process.waitForFinished(5000);
    if (!run) std::fprintf(stderr, "%s never said \"%s\":\n%s\n", qPrintable(program), marker.constData(), output.constData());
    return run;
}


double printSide(const char* name, const std::vector<HomeRun>& runs)
{
    std::vector<double> times;
    for (const HomeRun& run : runs) times.push_back(run.ms);
    const auto [fastest, slowest] = std::minmax_element(times.begin(), times.end());
    const double middle = median(times);
    std::printf("%-28s median %6.1f ms  (min %.1f, max %.1f, %zu runs)\n", name, middle, *fastest, *slowest, runs.size());
    return middle;
}

bool makeFolder(const QString& self, const QString& folder, const char* kind)
{
    if (QFile::exists(QDir(folder).filePath(QStringLiteral("auth")))) return true;
    std::fprintf(stderr, "home_bench: making the %s's data folder in %s\n", kind, qPrintable(folder));
    QDir().mkpath(folder);
    QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess seeding;
    seeding.setProcessChannelMode(QProcess::ForwardedChannels);
    seeding.start(self, {QStringLiteral("--seed"), folder, QString::fromLatin1(kind)});
    if (!seeding.waitForFinished(600000) || seeding.exitCode() != 0) {
        std::fprintf(stderr, "home_bench: the %s's data folder could not be made\n", kind);
        QDir(folder).removeRecursively();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--seed") == 0) {
        return seed(argc, argv, QString::fromLocal8Bit(argv[2]), std::strcmp(argv[3], "gym") == 0);
    }
    QCoreApplication app(argc, argv);
    int runs = 15;
    QString folders = QDir(QDir::tempPath()).filePath(QStringLiteral("vrex-home-bench"));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--folders") == 0 && i + 1 < argc) folders = QString::fromLocal8Bit(argv[++i]);
        else runs = std::max(1, QByteArray(argv[i]).toInt());
    }
    const QDir here(QCoreApplication::applicationDirPath());
    const QString self = QCoreApplication::applicationFilePath();
    const QString bare = here.filePath(QStringLiteral("startup_bare_window"));
    const QString vrex = here.filePath(QStringLiteral("vrex"));
    const QString gym = QDir(folders).filePath(QStringLiteral("gym"));
    const QString wall = QDir(folders).filePath(QStringLiteral("wall"));
    if (!makeFolder(self, gym, "gym") || !makeFolder(self, wall, "wall")) return 1;

    // One run each first, not counted: the files are read from disk once.
    if (!runOnce(bare, {}, "first frame") || !runOnce(vrex, gym, "home filled") || !runOnce(vrex, wall, "home filled")) return 1;
    std::vector<HomeRun> bareRuns;
    std::vector<HomeRun> gymRuns;
    std::vector<HomeRun> wallRuns;
    for (int i = 0; i < runs; ++i) {
        std::optional<HomeRun> bareRun = runOnce(bare, {}, "first frame");
        std::optional<HomeRun> gymRun = runOnce(vrex, gym, "home filled");
        std::optional<HomeRun> wallRun = runOnce(vrex, wall, "home filled");
        if (!bareRun || !gymRun || !wallRun) return 1;
        bareRuns.push_back(*bareRun);
        gymRuns.push_back(*gymRun);
        wallRuns.push_back(*wallRun);
    }

    const double bareMs = printSide("bare Qt window, first frame", bareRuns);
    const double gymMs = printSide("home filled, gym", gymRuns);
    const double wallMs = printSide("home filled, one wall", wallRuns);
    std::printf("gym / bare       %.2fx (goal: within %.2fx)\n", gymMs / bareMs, kBareGoal);
    std::printf("gym / one wall   %.2fx (goal: within %.2fx)\n", gymMs / wallMs, kSizeGoal);
    std::printf("vrex's own lines, gym:\n                 %s\n", qPrintable(gymRuns.back().line));
    std::printf("vrex's own lines, one wall:\n                 %s\n", qPrintable(wallRuns.back().line));
    return 0;
}
