/*
 * Turns a caught exception into one sentence for the user. The exception is first sorted into a
 * kind by rethrowing it and seeing which handler takes it; the kind then picks a text from the
 * catalogue. The two public texts differ in their generic sentence and in whether a user-facing
 * message is passed through. The overloads that take a widget find its catalogue, wrap it in an
 * adapter and hand over to the overloads that take strings.
 */
#include "core/widgets/ErrorTexts.h"

#include "app/l10n/AppLocalizations.h"
#include "core/utils/NetworkErrors.h"
#include "platform/async/Timeout.h"
#include "core/widgets/UserFacingException.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/auth/AuthException.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/functions/FunctionsException.h"
#include "platform/storage/StorageException.h"

#include <system_error>

namespace vrex {

namespace {

// The row of a service error's code; codes are compared exactly.
ErrorKind kindOfServiceCode(const QString& code)
{
    // The match is case-sensitive and on the whole code, so "UNAVAILABLE" or a code with a prefix
    // ends as otherService.
    if (code == QLatin1String("permission-denied") || code == QLatin1String("unauthenticated")) {
        return ErrorKind::permission;
    }
    if (code == QLatin1String("unavailable") || code == QLatin1String("network-request-failed") ||
        code == QLatin1String("deadline-exceeded")) {
        return ErrorKind::offline;
    }
    if (code == QLatin1String("resource-exhausted") || code == QLatin1String("too-many-requests")) {
        return ErrorKind::tooManyRequests;
    }
    if (code == QLatin1String("not-found") || code == QLatin1String("object-not-found")) return ErrorKind::notFound;
    return ErrorKind::otherService;
}

// A system error of the connection: the platform's socket errors, and its time-out.
bool isSocketError(const std::system_error& error)
{
    static const std::errc network[] = {
        std::errc::connection_refused, std::errc::connection_reset,   std::errc::connection_aborted,
        std::errc::network_down,       std::errc::network_unreachable, std::errc::network_reset,
        std::errc::host_unreachable,   std::errc::not_connected,       std::errc::timed_out,
        std::errc::broken_pipe,
    };
    for (const std::errc code : network) {
        // Comparing with a generic condition, not a raw number, lets the error's own category
        // decide whether its platform code means the same thing.
        if (error.code() == std::make_error_condition(code)) return true;
    }
    return false;
}

QString sentence(const ErrorTextStrings& strings, ErrorKind kind, bool loading)
{
    switch (kind) {
    case ErrorKind::permission:
        return strings.errorPermission();
    case ErrorKind::offline:
        return strings.errorOffline();
    case ErrorKind::tooManyRequests:
        return strings.errorTooManyRequests();
    case ErrorKind::notFound:
        return strings.navNotAvailable();
    // These three have no text of their own here and leave the switch for the generic sentence
    // below. userFacing gets this far only from friendlyErrorMessage, since userErrorText returns
    // the exception's message before.
    case ErrorKind::userFacing:
    case ErrorKind::otherService:
    case ErrorKind::other:
        break;
    }
    return loading ? strings.errorLoadFailed() : strings.errorGeneric();
}

template <typename Tell>
QString guarded(Tell tell)
{
    // The lambda does all the work inside this try, so a throw from classifying, from copying a
    // message or from the catalogue ends in the sign below.
    try {
        return tell();
    } catch (...) {
        // A catalogue that fails leaves the user a sign rather than nothing.
        return QStringLiteral("\u26A0\uFE0E");
    }
}

}  // namespace

ErrorKind classifyError(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it has to be answered before the
    // try.
    if (!error) return ErrorKind::other;
    try {
        std::rethrow_exception(error);
    } catch (const UserFacingException&) {
        return ErrorKind::userFacing;
    } catch (const firestore::FirestoreException& e) {
        return kindOfServiceCode(e.codeName());
    } catch (const auth::AuthException& e) {
        return kindOfServiceCode(e.code());
    } catch (const storage::StorageException& e) {
        return kindOfServiceCode(e.code());
    } catch (const functions::FunctionsException& e) {
        return kindOfServiceCode(e.code());
    } catch (const NetworkError&) {
        return ErrorKind::offline;
    } catch (const TimeoutError&) {
        return ErrorKind::offline;
    } catch (const std::system_error& e) {
        // Not each system error concerns the connection: a missing file, for example, is also one
        // and must not be told as being offline.
        return isSocketError(e) ? ErrorKind::offline : ErrorKind::other;
    } catch (...) {
        return ErrorKind::other;
    }
}

QString userErrorText(const ErrorTextStrings& strings, std::exception_ptr error)
{
    return guarded([&] {
        if (classifyError(error) == ErrorKind::userFacing) {
            // The kind alone does not carry the message, so the exception is thrown once more to
            // reach it.
            try {
                std::rethrow_exception(error);
            } catch (const UserFacingException& e) {
                return e.message();
            }
        }
        return sentence(strings, classifyError(error), false);
    });
}

QString friendlyErrorMessage(const ErrorTextStrings& strings, std::exception_ptr error)
{
    return guarded([&] { return sentence(strings, classifyError(error), true); });
}

QString userErrorText(const QWidget* context, std::exception_ptr error)
{
    // The adapter keeps only a reference to the catalogue, so this local has to stay alive until
    // the sentence has been made.
    const auto catalogue = catalogueOrFallback(context);
    return userErrorText(ErrorTextsOf<l10n::AppLocalizations>(*catalogue), error);
}

QString friendlyErrorMessage(const QWidget* context, std::exception_ptr error)
{
    const auto catalogue = catalogueOrFallback(context);
    return friendlyErrorMessage(ErrorTextsOf<l10n::AppLocalizations>(*catalogue), error);
}

}  // namespace vrex
