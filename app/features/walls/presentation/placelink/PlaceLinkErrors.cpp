/*
 * Turns a caught failure into the one sentence the sheet shows, by rethrowing it and letting the
 * catch clauses sort it by type. Places failures are worded here from their status, four known
 * kinds go on to userErrorText, and the rest share one closing answer.
 */
#include "features/walls/presentation/placelink/PlaceLinkErrors.h"

#include "app/l10n/AppLocalizations.h"
#include "core/places/GooglePlacesService.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/UserFacingException.h"
#include "platform/auth/AuthException.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/storage/StorageException.h"

namespace vrex {

QString placeLinkErrorText(const l10n::AppLocalizations& texts, const QWidget* context, std::exception_ptr error)
{
    try {
        // Rethrowing is the only way to get at the type behind an exception_ptr; the pointer must
        // not be null.
        std::rethrow_exception(error);
    } catch (const GooglePlacesException& places) {
        const int status = places.statusCode();
        if (status == 429) return texts.errorTooManyRequests();
        if (status == 401) return texts.errorPermission();
        // The reason alone is enough here, whatever status came with it.
        if (status == 503 || places.reason() == QStringLiteral("places-not-configured")) return texts.googlePlaceNotConfigured();
        if (status == 502) return texts.googlePlaceKeyRefused(places.reason().value_or(QStringLiteral("502")));
        // Other statuses stay visible in the sentence: a 500 ends in " (500)".
        return texts.googlePlaceSearchFailed() + QStringLiteral(" (") + QString::number(status) + QLatin1Char(')');
    } catch (const UserFacingException&) {
        return userErrorText(context, error);
    } catch (const firestore::FirestoreException&) {
        return userErrorText(context, error);
    } catch (const auth::AuthException&) {
        return userErrorText(context, error);
    } catch (const storage::StorageException&) {
        return userErrorText(context, error);
    } catch (...) {
        return texts.googlePlaceServerDown();
    }
}

}  // namespace vrex
