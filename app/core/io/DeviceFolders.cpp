#include "core/io/DeviceFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <mutex>

namespace vrex {

namespace {
const DeviceFolders* g_installed = nullptr;

// The copies the app makes of picked and cropped photos are read only while it runs (an upload
// reads its file at once), so they live in a folder of this run, removed when the application
// ends, instead of piling up in the system's temporary folder with every photo.
std::mutex g_scratchMutex;
QTemporaryDir* g_scratch = nullptr;

void removeRunScratchFolder()
{
    const std::lock_guard lock(g_scratchMutex);
    delete g_scratch;
    g_scratch = nullptr;
}

QString runScratchFolder()
{
    const QString temporary = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const std::lock_guard lock(g_scratchMutex);
    if (!g_scratch) {
        g_scratch = new QTemporaryDir(QDir(temporary).filePath(QStringLiteral("vrex-photos-XXXXXX")));
        if (QCoreApplication::instance())
            qAddPostRoutine(&removeRunScratchFolder);
        else
            std::atexit(&removeRunScratchFolder);
    }
    return g_scratch->isValid() ? g_scratch->path() : temporary;
}
}  // namespace

DeviceFolders DeviceFolders::system()
{
    return {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), runScratchFolder()};
}

DeviceFolders DeviceFolders::current() { return g_installed ? *g_installed : system(); }

void DeviceFolders::install(const DeviceFolders* folders) { g_installed = folders; }

}  // namespace vrex
