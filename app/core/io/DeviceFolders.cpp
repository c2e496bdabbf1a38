#include "core/io/DeviceFolders.h"

#include <QStandardPaths>

namespace vrex {

namespace {
const DeviceFolders* g_installed = nullptr;
}  // namespace

DeviceFolders DeviceFolders::system()
{
    return {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
            QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
}

DeviceFolders DeviceFolders::current() { return g_installed ? *g_installed : system(); }

void DeviceFolders::install(const DeviceFolders* folders) { g_installed = folders; }

}  // namespace vrex
