// The running app's idle memory on the walls tab with 5,000 walls (1,000 of them outdoor areas):
// the real window with the real app library and its embedded backend, offscreen, as the host tests
// run it. A new climber signs in through the browser flow, the gym's walls are stored (with 24 real
// photos on the loopback file store), the walls tab opens and settles, and the program prints the
// process's resident memory (VmRSS), its peak since the walls were stored (VmHWM), and what the
// document database holds of them. The walls are written by this process, so the database keeps
// the written documents rather than decoding them from the file as a restarted app would.
//
//   walls_tab_memory [walls] [--exit-at-idle] [--settle-ms MS] [--app-library PATH]
//
// walls: how many (default 5000). --exit-at-idle ends the process where it measured, without
// freeing anything, so a heap profiler (heaptrack) reports what the idle tab holds as not freed.
// --settle-ms: how long the tab is left alone before it is measured (default 3000). --app-library:
// another build's app library, to set two builds side by side. --picture: saves the idle window
// there (PNG), to compare what two builds show.
#include "bench/firestore/ProcessFigures.h"
#include "bench/support/WindowSteps.h"
#include "bench/walls/WallsTabCorpus.h"
#include "bench/walls/WallsTabPhotos.h"
#include "host/AppDelegate.h"
#include "host/HeapAllocator.h"
#include "host/MainAppWindow.h"
#include "platform/auth/Auth.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/DecodedCache.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScriptedSignInBrowser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>

namespace {

using vrex::bench::kMegabyte;
using vrex::testing::runUntil;

// The goal for the whole process, idle on the walls tab.
constexpr double kIdleGoalMb = 150;



// Taps the control until the page shows (a tap right after a page opened may be taken by the tap
// guard); false when the page never does.
bool tapUntilShown(QWidget* root, const QString& control, const QString& page)
{
    const bool shown = runUntil(
        [&] {
            if (vrex::bench::shownWidget(root, page)) return true;
            if (QWidget* target = vrex::bench::shownWidget(root, control); target && target->isEnabled())
                QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
            return false;
        },
        30000);
    if (!shown) std::fprintf(stderr, "walls_tab_memory: %s never appeared after tapping %s\n", qPrintable(page), qPrintable(control));
    return shown;
}


// Lets the event loop, the database thread and the workers finish what they were given, then keeps
// turning the loop for a while, so late answers (photo downloads on the loopback server, decodes)
// land too.
void settleWallsTab(int quietMs)
{
    vrex::testing::drainEventsAndWorkers();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < quietMs) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    vrex::testing::drainEventsAndWorkers();
}

// Stores the walls (and the outdoor access the backend granted this climber) and answers what the
// decoded-document cache holds of them once they have been read: each document's estimated size, as
// the cache counts it (all of them fit its budget).
double storeWalls(const QStringList& photoUrls, int count, const QString& uid)
{
    const std::vector<vrex::bench::CorpusDocument> documents = vrex::bench::wallsTabDocuments(count, photoUrls);
    auto engine = std::dynamic_pointer_cast<vrex::firestore::embedded::EmbeddedEngine>(
        vrex::firestore::Firestore::instance().engine());
    // The program's own set-up, before the tab is opened: it may wait for the database.
    const vrex::firestore::embedded::AllowUiWaitForSetUp settingUp;
    std::int64_t decodedBytes = 0;
    std::vector<vrex::firestore::Write> batch;
    for (const vrex::bench::CorpusDocument& document : documents) {
        decodedBytes += vrex::firestore::embedded::decodedSize(document.data) + 2 * document.path.size() + 64;
        batch.push_back(vrex::firestore::Write::set(document.path, document.data));
        if (batch.size() == 500) {
            engine->backend()->commit(batch, vrex::firestore::embedded::Auth::server());
            batch.clear();
        }
    }
    batch.push_back(vrex::firestore::Write::set(
        QStringLiteral("outdoorAccess/") + uid,
        vrex::firestore::ValueMap{{QStringLiteral("by"), vrex::firestore::Value(QStringLiteral("owner"))}}));
    engine->backend()->commit(batch, vrex::firestore::embedded::Auth::server());
    return static_cast<double>(decodedBytes) / kMegabyte;
}

// The app's database server, as the program stored the walls through it.
std::shared_ptr<vrex::firestore::embedded::EmbeddedBackend> appBackend()
{
    auto engine = std::dynamic_pointer_cast<vrex::firestore::embedded::EmbeddedEngine>(
        vrex::firestore::Firestore::instance().engine());
    return engine ? engine->backend() : nullptr;
}

// The heap the program has handed out and not freed (all arenas), which the resident size exceeds
// by what the allocator keeps of freed memory.
double heapInUseMb()
{
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / kMegabyte;
}

// The memory the allocator holds from the system: in use and free (all arenas).
double heapHeldMb()
{
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.arena + heap.hblkhd) / kMegabyte;
}

// A "Name:   1234 kB" line of /proc/self/status, in MB.
double processStatusMb(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(name + ':'))) return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

double residentMb()
{
    return static_cast<double>(vrex::bench::residentBytes()) / kMegabyte;
}

}  // namespace

int main(int argc, char** argv)
{
    // As the program does at start, before any thread exists.
    vrex::clock::settleLocalTimeZone();
    vrex::host::settleHeapAllocator();
    int wallCount = 5000;
    bool exitAtIdle = false;
    int settleMs = 3000;
    QString appLibrary = QStringLiteral(VREX_WALLS_TAB_APP_LIBRARY);
    QString picture;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--exit-at-idle") == 0) exitAtIdle = true;
        else if (std::strcmp(argv[i], "--settle-ms") == 0 && i + 1 < argc) settleMs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--app-library") == 0 && i + 1 < argc) appLibrary = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--picture") == 0 && i + 1 < argc) picture = QString::fromLocal8Bit(argv[++i]);
        else wallCount = std::atoi(argv[i]);
    }
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("VREX_DATA_DIR", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    // The outside services on a closed loopback port, as in the tests: nothing reaches the internet.
    for (const char* name : {"VREX_ZARUVEV_URL", "VREX_GEOCODER_URL", "VREX_PLACES_API_URL"})
        qputenv(name, "http://127.0.0.1:9");
    qputenv("VREX_TILE_URL", "http://127.0.0.1:9/{z}/{x}/{y}.png");

    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath(QStringLiteral("settings")));
    vrex::host::AppDelegate::configure();

    vrex::testing::ScriptedBrowser browser;
    auto window = vrex::bench::openFirstRunWindow(appLibrary, browser);

    // A new climber's first run, up to home.
    QWidget* root = window.get();
    if (!vrex::bench::walkFirstRunToHome(root, [&] { return browser.finished; }, "walls_tab_memory")) return 1;
    const std::optional<vrex::auth::User> user = vrex::auth::Auth::instance().currentUser();
    if (!user) return 1;
    settleWallsTab(1000);
    const double homeMb = residentMb();
    const double homeHeapMb = heapInUseMb();

    // The gym's walls, with photos on the file store.
    const vrex::bench::WallPhotos photos = vrex::bench::uploadWallPhotos(24);
    const double decodedMb = storeWalls(photos.urls, wallCount, user->uid());
    vrex::testing::drainEventsAndWorkers();
    // What storing them left behind is not the tab's: give it back, and count the peak from here.
    vrex::bench::restartPeakResident();
    const double storedMb = residentMb();
    const double storedHeapMb = heapInUseMb();

    // The walls tab, on its first cards, then idle.
    // The walls entry of the side bar: the window opens at its first-run size, in the desktop layout.
    const std::shared_ptr<vrex::firestore::embedded::EmbeddedBackend> backend = appBackend();
    const int releasesBefore = backend ? backend->idleReleases() : 0;
    if (!tapUntilShown(root, QStringLiteral("sidebarEntry-1"), QStringLiteral("WallsScreen")) ||
        !vrex::bench::waitForShown(root, QStringLiteral("wallCard"), "walls_tab_memory"))
        return 1;
    settleWallsTab(settleMs);
    // Left alone, the app's database gives its page cache back a few seconds after its last work.
    const bool released =
        backend && runUntil([&] { return backend->idleReleases() > releasesBefore; }, 30000);
    if (released) settleWallsTab(100);
    const double idleMb = residentMb();
    const double idleHeapMb = heapInUseMb();
    const double idleHeldMb = heapHeldMb();
    const double idleAnonymousMb = processStatusMb("RssAnon");
    const double idleFileMb = processStatusMb("RssFile") + processStatusMb("RssShmem");
    malloc_trim(0);
    const double trimmedMb = residentMb();
    const double peakMb = static_cast<double>(vrex::bench::peakResidentBytes()) / kMegabyte;

    std::printf("walls_tab_memory: %d walls (%d outdoor areas), %lld photos of %.0f KB, window %dx%d, offscreen\n\n",
                wallCount, wallCount / 5, static_cast<long long>(photos.urls.size()),
                static_cast<double>(photos.averageBytes) / 1024.0, root->width(), root->height());
    std::printf("| figure | MB | goal |\n|---|---|---|\n");
    std::printf("| idle on the walls tab (VmRSS) | %.1f | under %.0f: %s |\n", idleMb, kIdleGoalMb,
                idleMb < kIdleGoalMb ? "met" : "NOT met");
    std::printf("| peak from storing the walls to idle (VmHWM) | %.1f | - |\n", peakMb);
    std::printf("| home before the walls were stored (VmRSS; heap in use) | %.1f; %.1f | - |\n", homeMb, homeHeapMb);
    std::printf("| walls stored, before the tab (VmRSS; heap in use) | %.1f; %.1f | - |\n", storedMb, storedHeapMb);
    std::printf("| the tab's growth | %.1f | - |\n", idleMb - storedMb);
    std::printf("| of idle: anonymous; files and shared (RssAnon; RssFile + RssShmem) | %.1f; %.1f | - |\n",
                idleAnonymousMb, idleFileMb);
    std::printf("| of idle: heap in use; held by the allocator (malloc) | %.1f; %.1f | - |\n", idleHeapMb, idleHeldMb);
    std::printf("| idle after the allocator gave freed memory back (malloc_trim) | %.1f | - |\n", trimmedMb);
    std::printf("| of idle: decoded walls the database's cache holds (estimate) | %.1f | - |\n", decodedMb);
    std::printf("| the database gave its page cache back while idle | %s | - |\n", released ? "yes" : "no");

    std::fflush(stdout);
    if (!picture.isEmpty() && !root->grab().save(picture, "PNG"))
        std::fprintf(stderr, "walls_tab_memory: the picture could not be saved at %s\n", qPrintable(picture));
    if (exitAtIdle) std::_Exit(0);
    window.reset();
    vrex::testing::drainEvents();
    return idleMb < kIdleGoalMb ? 0 : 2;
}
