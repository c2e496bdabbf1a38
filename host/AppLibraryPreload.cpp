#include "host/AppLibraryPreload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace vrex::host {

AppLibraryPreload::AppLibraryPreload(const QString& path)
{
    if (path.isEmpty()) return;
    thread_ = std::thread([file = QFile::encodeName(path)] {
        // As the engine loads it (lazily bound, its symbols its own), and never unloaded, so the
        // handle can go at once; a library that does not load is the engine's to report.
        if (void* handle = ::dlopen(file.constData(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE)) ::dlclose(handle);
    });
}

AppLibraryPreload::~AppLibraryPreload()
{
    wait();
}

void AppLibraryPreload::wait()
{
    if (thread_.joinable()) thread_.join();
}

QString AppLibraryPreload::standardPath()
{
    const QString configured = qEnvironmentVariable("VREX_APP_LIBRARY");
    if (!configured.isEmpty()) return configured;
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (program.isEmpty()) return {};
    return QDir(QFileInfo(program).absolutePath()).filePath(QStringLiteral("libApp.so"));
}

}  // namespace vrex::host
