// The program vrex: one copy per user, one main window around the app library.
#include "host/AppDelegate.h"
#include "host/AppLibraryPreload.h"
#include "host/FontConfigWarmup.h"
#include "host/HeapAllocator.h"
#include "host/MainAppWindow.h"
#include "host/ProcessStart.h"
#include "host/SingleInstance.h"
#include "platform/clock/Clock.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The app's start-up log counts from the process's start, the loading of libraries included.
    const auto processStarted = vrex::host::processStartTime();
    // Before any thread exists: TZ is read by every thread's local-time conversions.
    vrex::clock::settleLocalTimeZone();
    vrex::host::settleHeapAllocator();
    // The font configuration is read, and the app library loads, while Qt starts; the window runs
    // the library.
    vrex::host::FontConfigWarmup fonts;
    vrex::host::AppLibraryPreload appLibrary(vrex::host::AppLibraryPreload::standardPath());
    QApplication app(argc, argv);
    vrex::host::AppDelegate::configure();

    vrex::host::SingleInstance instance(QString::fromLatin1(vrex::host::AppDelegate::kBundleIdentifier));
    if (instance.yieldToRunningCopy(QCoreApplication::arguments())) return 0;

    vrex::host::HostOptions options = vrex::host::HostOptions::standard(QCoreApplication::arguments());
    options.engine.processStarted = processStarted;
    appLibrary.wait();
    vrex::host::MainAppWindow window(std::move(options));
    QObject::connect(&instance, &vrex::host::SingleInstance::argumentsReceived, &window,
                     &vrex::host::MainAppWindow::handOff);
    window.show();
    return QApplication::exec();
}
