// The tests' temporary folders: removed only once the work that may still write into them has
// ended, and, where a test process may be killed, removed also then (an owned folder).
#pragma once

#include "tests/support/EventLoop.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>

namespace vrex::testing {

// A QTemporaryDir for tests: before it removes itself it lets the work still under way end: the
// picture downloads, the jobs on Qt's global thread pool, and what their answers start in turn (a preferences store's
// next queued write begins only once the one before it has answered on this thread). What the app
// does after a test's last step (a preferences file written, a picture stored in the image cache)
// would otherwise write into the folder while it is being removed, or make it again after.
class TemporaryDir : public QTemporaryDir {
public:
    using QTemporaryDir::QTemporaryDir;
    ~TemporaryDir()
    {
        // Without the application (a process-wide folder going at exit) the pool is gone already.
        if (!QCoreApplication::instance()) return;
        // A generous limit: a test that leaves a job stuck on purpose does not hang here. Once a
        // wait ran out the process has such a job, and later folders do not wait for it again.
        static std::atomic<bool> poolStuck{false};
        if (poolStuck) return;
        // A picture still arriving is stored in the image cache, which a test keeps in such a folder.
        static std::atomic<bool> picturesStuck{false};
        if (!picturesStuck && !runUntil([] { return pictureLoadsUnderWay() == 0; })) picturesStuck = true;
        const DeliveringEvents delivering;
        for (int round = 0; round < 20; ++round) {
            if (!QThreadPool::globalInstance()->waitForDone(30'000)) {
                poolStuck = true;
                return;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (waitForDatabaseWork() == 0 && QThreadPool::globalInstance()->activeThreadCount() == 0 && round >= 2) break;
        }
    }
    TemporaryDir(const TemporaryDir&) = delete;
    TemporaryDir& operator=(const TemporaryDir&) = delete;
};

// A new folder `<base>/<prefix>XXXXXX` (mode 0700) owned by this process, removed with this object.
// The owner is known by a lock on a file inside: the lock ends with the process, however it ends
// (ctest's time-out kills it, a crash), and the next test process to start removes every folder
// whose owner is gone. The prefix starts with "vrex-" so that abandoned ones are found.
class OwnedTemporaryFolder {
public:
    OwnedTemporaryFolder(const QString& base, const QString& prefix);
    ~OwnedTemporaryFolder();
    OwnedTemporaryFolder(const OwnedTemporaryFolder&) = delete;
    OwnedTemporaryFolder& operator=(const OwnedTemporaryFolder&) = delete;

    bool isValid() const { return !path_.isEmpty(); }
    const QString& path() const { return path_; }
    QString filePath(const QString& name) const;
    // What is in it besides its owner's lock and the `skipped` names at its top, all the way
    // down, as paths relative to it (folders end in "/"), at most `limit` of them.
    QStringList contents(int limit = 50, const QStringList& skipped = {}) const;
    // Removes it now (nothing happens at destruction then).
    void remove();

    // The name of the lock file every owned folder holds.
    static QString ownerFileName();

private:
    QString path_;
    int owner_ = -1;
};

// Removes the folders `<base>/vrex-*` that an ended process owned; answers how many it removed.
int removeAbandonedTemporaryFolders(const QString& base);

// The test process's own temporary folder, made by the test main before anything else runs:
// TMPDIR (and, when unset, XDG_RUNTIME_DIR) point into it, so the process, what it starts and
// QTemporaryDir's defaults all write there. The test main removes it at exit and fails the run
// when the tests left something in it.
class ProcessTemporaryFolder {
public:
    // Removes abandoned folders, makes this process's folder and points TMPDIR at it; removes it
    // at exit. Throws std::runtime_error when it cannot be made.
    static void enter();
    // What the tests left in it (besides the runtime folder and processWideFolder()).
    static QStringList leftovers();
    static QString path();
};

// A folder for state a test program keeps for its whole run (a store that a process-wide service
// holds on to): inside the process's temporary folder, removed at exit, never counted as left over.
QString processWideFolder();

}  // namespace vrex::testing
