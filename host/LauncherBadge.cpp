/*
 * Shows a label in two ways: publish sends its number as a session-bus signal, and windowTitle
 * puts the text itself in the title.
 */
#include "host/LauncherBadge.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace vrex::host {

namespace {
const char* const kDesktopEntry = "application://vrex.desktop";
const char* const kObjectPath = "/com/vrex/sk";
}  // namespace

void LauncherBadge::publish(const std::optional<QString>& label)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bool numeric = false;
    // Only a label that is wholly a number is shown: "12" gives count 12 and visible true, while
    // "9+", an empty label or none gives 0 and false, which hides the count.
    const qint64 count = label ? label->toLongLong(&numeric) : 0;
    QVariantMap properties;
    properties.insert(QStringLiteral("count"), numeric ? count : 0);
    properties.insert(QStringLiteral("count-visible"), numeric);
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    signal << QString::fromLatin1(kDesktopEntry) << properties;
    bus.send(signal);
}

QString LauncherBadge::windowTitle(const QString& base, const std::optional<QString>& label)
{
    if (!label || label->isEmpty()) return base;
    return QStringLiteral("%1 (%2)").arg(base, *label);
}

}  // namespace vrex::host
