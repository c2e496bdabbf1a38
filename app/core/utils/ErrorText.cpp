/*
 * Turns a caught exception of whatever type into text for messages and reports. Both error
 * functions rethrow the pointer to learn the type, and errorText falls back to errorTypeName for
 * types that carry no text.
 */
#include "core/utils/ErrorText.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace vrex {

QString demangledName(const char* name)
{
    if (!name) return QStringLiteral("unknown");
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

QString errorTypeName(std::exception_ptr error)
{
    if (!error) return QStringLiteral("null");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return demangledName(typeid(e).name());
    } catch (...) {
        // A thrown type outside std::exception can be asked for only here, while its handler is
        // active.
        const std::type_info* type = abi::__cxa_current_exception_type();
        return demangledName(type ? type->name() : nullptr);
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

}  // namespace vrex
