#include "core/diagnostics/ErrorFacts.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QtGlobal>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace vrex {

namespace {

QString demangled(const char* name)
{
    if (!name) return QStringLiteral("unknown");
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

}  // namespace

QString errorTypeName(std::exception_ptr error)
{
    if (!error) return QStringLiteral("null");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return demangled(typeid(e).name());
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return demangled(type ? type->name() : nullptr);
    }
}

QString errorText(std::exception_ptr error)
{
    if (!error) return QStringLiteral("null");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (const QString& text) {
        return text;
    } catch (const char* text) {
        return QString::fromUtf8(text);
    } catch (const std::string& text) {
        return QString::fromStdString(text);
    } catch (...) {
        return errorTypeName(error);
    }
}

QString currentStackTrace(int skipFrames)
{
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    QString text;
    int shown = 0;
    for (int i = 1 + skipFrames; i < count; ++i) {
        Dl_info info{};
        QString function = QStringLiteral("<unknown>");
        QString module = QStringLiteral("?");
        qulonglong offset = 0;
        if (::dladdr(frames[i], &info) != 0) {
            if (info.dli_sname) function = demangled(info.dli_sname);
            if (info.dli_fname) module = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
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
