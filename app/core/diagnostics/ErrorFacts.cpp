/*
 * Produces the stack text and the runtime version text for error reports. The stack text also
 * feeds errorFingerprint(), so its lines have to stay the same from run to run.
 */
#include "core/diagnostics/ErrorFacts.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QtGlobal>

#include <dlfcn.h>
#include <execinfo.h>

namespace vrex {

QString currentStackTrace(int skipFrames)
{
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    QString text;
    int shown = 0;
    // Frame 0 is this function, hence the 1. With skipFrames 1 the direct caller is left out too,
    // as toolkitErrorFromQtMessage() asks for.
    for (int i = 1 + skipFrames; i < count; ++i) {
        Dl_info info{};
        QString function = QStringLiteral("<unknown>");
        QString module = QStringLiteral("?");
        qulonglong offset = 0;
        // A frame that cannot be resolved still gets its line, "<unknown> (?+0)", so the numbering
        // has no gaps.
        if (::dladdr(frames[i], &info) != 0) {
            if (info.dli_sname) function = demangledName(info.dli_sname);
            if (info.dli_fname) module = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
            // Subtracting the module's load base removes the part of the address that can change
            // with each start.
            offset = reinterpret_cast<quintptr>(frames[i]) - reinterpret_cast<quintptr>(info.dli_fbase);
        }
        text += QStringLiteral("#%1").arg(shown++, -7) + function + QStringLiteral(" (") + module + QLatin1Char('+') +
                QString::number(offset) + QStringLiteral(")\n");
    }
    return text;
}

QString runtimeVersionText()
{
    return QStringLiteral("Qt ") + QString::fromLatin1(qVersion()) + QStringLiteral(" (built with ") +
           QStringLiteral(QT_VERSION_STR) + QStringLiteral("), GCC ") + QStringLiteral(__VERSION__) +
           QStringLiteral(", C++") + QString::number(__cplusplus) + QStringLiteral(" on ") + QSysInfo::kernelType() +
           QLatin1Char('_') + QSysInfo::currentCpuArchitecture();
}

}  // namespace vrex
