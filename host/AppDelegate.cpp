/*
 * Sets the application's identity through Qt's static setters, then wraps the current style. The
 * names must be in place before a default-made QSettings is used, since they select its store.
 */
#include "host/AppDelegate.h"

#include "host/HostStyle.h"

#include <QApplication>

namespace vrex::host {

void AppDelegate::configure()
{
    QApplication::setApplicationName(QStringLiteral("Vrex"));
    QApplication::setOrganizationName(QStringLiteral("Vrex"));
    QApplication::setOrganizationDomain(QStringLiteral("vrex.sk"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral("vrex"));
    // Closing the main window quits the program.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    HostStyle::install();
}

}  // namespace vrex::host
