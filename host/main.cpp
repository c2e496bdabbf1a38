// The program vrex: one copy per user, one main window around the app library.
#include "host/AppDelegate.h"
#include "host/MainAppWindow.h"
#include "host/SingleInstance.h"
#include "platform/clock/Clock.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Before any thread exists: TZ is read by every thread's local-time conversions.
    vrex::clock::settleLocalTimeZone();
    QApplication app(argc, argv);
    vrex::host::AppDelegate::configure();

    vrex::host::SingleInstance instance(QString::fromLatin1(vrex::host::AppDelegate::kBundleIdentifier));
    if (instance.yieldToRunningCopy(QCoreApplication::arguments())) return 0;

    vrex::host::MainAppWindow window(vrex::host::HostOptions::standard(QCoreApplication::arguments()));
    QObject::connect(&instance, &vrex::host::SingleInstance::argumentsReceived, &window,
                     &vrex::host::MainAppWindow::handOff);
    window.show();
    return QApplication::exec();
}
