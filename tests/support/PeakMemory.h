#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace vrex::testing {

// How far the process's resident memory rose at its highest since this was made: the kernel's
// high-water mark (VmHWM) is reset to the current use first. Linux only; elsewhere it reads 0.
class PeakMemory {
public:
    PeakMemory()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly)) reset.write("5");
        start_ = statusBytes(QStringLiteral("VmRSS"));
    }

    qint64 riseBytes() const { return std::max<qint64>(0, statusBytes(QStringLiteral("VmHWM")) - start_); }

private:
    static qint64 statusBytes(const QString& field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(field), QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
        return match.hasMatch() ? match.captured(1).toLongLong() * 1024 : 0;
    }

    qint64 start_ = 0;
};

}  // namespace vrex::testing
