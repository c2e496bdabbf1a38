/*
 * Gathers what a crash report says about the machine and the process, from small system files, Qt
 * and uname. The two text parsers at the top pick single fields out of file contents, and a field
 * that is missing or empty is left out of the device map. collectDeviceFacts() flattens that map
 * to text and then sets four facts of its own on top. The memory facts take a separate path, read
 * from the process's own status file at each call.
 */
#include "core/diagnostics/DeviceFacts.h"

#include "core/diagnostics/FlattenDeviceData.h"
#include "core/constants/AppVersion.h"

#include <QFile>
#include <QLocale>
#include <QSysInfo>
#include <QThread>

#include <sys/utsname.h>

#include <cmath>

namespace vrex {

namespace {

// A file that cannot be opened gives the same empty result as an empty one, so callers need only
// one check.
QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The value of "Key:   value" lines (/proc files).
QString procField(const QByteArray& text, const QByteArray& key)
{
    for (const QByteArray& line : text.split('\n')) {
        const int colon = line.indexOf(':');
        // The whole trimmed key must match, so "model name" does not pick up a "model" line. The
        // first match wins, which matters in /proc/cpuinfo, where the same keys repeat for each
        // processor.
        if (colon < 0 || line.left(colon).trimmed() != key) continue;
        return QString::fromUtf8(line.mid(colon + 1).trimmed());
    }
    return {};
}

// /etc/os-release: KEY=value or KEY="value".
QString osReleaseField(const QByteArray& text, const QByteArray& key)
{
    for (const QByteArray& line : text.split('\n')) {
        // The "=" belongs to the prefix: without it, "VERSION" would also match a "VERSION_ID="
        // line.
        if (!line.startsWith(QByteArray(key + '='))) continue;
        QByteArray value = line.mid(key.size() + 1).trimmed();
        // Quotes come off only as a matching pair; the size check keeps a lone quote from counting
        // as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value);
    }
    return {};
}

}  // namespace

firestore::ValueMap systemDeviceInfo()
{
    firestore::ValueMap info;
    QByteArray osRelease = readSmallFile(QStringLiteral("/etc/os-release"));
    if (osRelease.isEmpty()) osRelease = readSmallFile(QStringLiteral("/usr/lib/os-release"));
    const std::pair<const char*, QByteArray> releaseFields[] = {
        {"name", "NAME"},           {"version", "VERSION"}, {"versionCodename", "VERSION_CODENAME"},
        {"versionId", "VERSION_ID"}, {"prettyName", "PRETTY_NAME"}, {"buildId", "BUILD_ID"},
        {"variant", "VARIANT"},     {"variantId", "VARIANT_ID"}};
    for (const auto& [name, key] : releaseFields) {
        const QString value = osReleaseField(osRelease, key);
        if (!value.isEmpty()) info.insert(QString::fromLatin1(name), value);
    }
    // ID_LIKE may name several systems: "rhel fedora" becomes a list of two, which
    // flattenDeviceData() later joins to "rhel,fedora".
    const QString idLike = osReleaseField(osRelease, "ID_LIKE");
    if (!idLike.isEmpty()) {
        firestore::ValueList likes;
        for (const QString& like : idLike.split(QLatin1Char(' '), Qt::SkipEmptyParts)) likes.emplace_back(like);
        info.insert(QStringLiteral("idLike"), std::move(likes));
    }
    info.insert(QStringLiteral("kernelVersion"), QSysInfo::kernelVersion());
    info.insert(QStringLiteral("arch"), QSysInfo::currentCpuArchitecture());
    const QString model = QString::fromUtf8(readSmallFile(QStringLiteral("/sys/class/dmi/id/product_name")).trimmed());
    if (!model.isEmpty()) info.insert(QStringLiteral("model"), model);
    const QString cpuModel = procField(readSmallFile(QStringLiteral("/proc/cpuinfo")), "model name");
    if (!cpuModel.isEmpty()) info.insert(QStringLiteral("cpuModel"), cpuModel);
    info.insert(QStringLiteral("activeCPUs"), QThread::idealThreadCount());
    bool ok = false;
    // The field reads like "16384000 kB", so only the part before the blank is parsed; that gives
    // 16777216000 bytes. A missing field is empty text, fails the parse and leaves memorySize out.
    const qint64 totalKb =
        procField(readSmallFile(QStringLiteral("/proc/meminfo")), "MemTotal").section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
    if (ok) info.insert(QStringLiteral("memorySize"), totalKb * 1024);
    return info;
}

QString osVersionText()
{
    struct utsname name {};
    if (::uname(&name) != 0) return QSysInfo::prettyProductName();
    return QString::fromUtf8(name.sysname) + QLatin1Char(' ') + QString::fromUtf8(name.release) + QLatin1Char(' ') +
           QString::fromUtf8(name.version);
}

QCoro::Task<TextMap> collectDeviceFacts()
{
    // Nothing is awaited here, so the files are read on the calling thread. The facts below go in
    // after flattening, so its entry limit and length cut do not apply to them.
    TextMap facts = flattenDeviceData(systemDeviceInfo());
    setFact(facts, QStringLiteral("osName"), QString::fromLatin1(kAppPlatform));
    setFact(facts, QStringLiteral("osVersion"), osVersionText());
    setFact(facts, QStringLiteral("cpuCores"), QString::number(QThread::idealThreadCount()));
    setFact(facts, QStringLiteral("localeName"), QLocale::system().name());
    co_return facts;
}

TextMap memoryFactsFromStatus(const QByteArray& status)
{
    const auto mebibytes = [&status](const QByteArray& key) -> std::optional<QString> {
        bool ok = false;
        const qint64 kb = procField(status, key).section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
        if (!ok) return std::nullopt;
        // kB to mebibytes, rounded to the nearest whole number: 204800 kB gives "200", and 1536 kB
        // gives "2".
        return QString::number(std::llround(static_cast<double>(kb) * 1024.0 / 1048576.0));
    };
    const std::optional<QString> rss = mebibytes("VmRSS");
    const std::optional<QString> peak = mebibytes("VmHWM");
    // Both values or none: a report never carries a current figure without its peak.
    if (!rss || !peak) return {};
    return {{QStringLiteral("rssMb"), *rss}, {QStringLiteral("maxRssMb"), *peak}};
}

TextMap memoryFacts()
{
    return memoryFactsFromStatus(readSmallFile(QStringLiteral("/proc/self/status")));
}

}  // namespace vrex
