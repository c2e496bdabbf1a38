/*
 * Carries out a save in two awaited steps, resolving the text and then writing the wall, and
 * afterwards drops what was cached about that wall. The shared pointers and the request are taken
 * by value, so the coroutine keeps them alive while it is suspended.
 */
#include "features/walls/presentation/placelink/PlaceLinkSave.h"

#include "core/walls/WallProviders.h"
#include "platform/async/Timeout.h"
#include "platform/providers/ProviderContainer.h"

namespace vrex {

QCoro::Task<PlaceLinkSaveOutcome> savePlaceLink(std::shared_ptr<GooglePlacesService> places,
                                                std::shared_ptr<WallRepository> walls, PlaceLinkSaveRequest request)
{
    std::optional<QString> placeId;
    if (!request.text.isEmpty()) {
        const std::optional<GooglePlaceCandidate> resolved = co_await places->resolveInput(request.text, request.language);
        // Asked before the result is looked at, so a closed sheet gives abandoned even when
        // nothing was found. Without a callback the save counts as wanted.
        if (request.stillWanted && !request.stillWanted()) co_return PlaceLinkSaveOutcome{PlaceLinkSaveOutcome::Kind::abandoned, {}};
        if (!resolved) co_return PlaceLinkSaveOutcome{PlaceLinkSaveOutcome::Kind::notResolved, {}};
        placeId = resolved->id;
    }
    // For an empty text placeId is still unset here, and that is what clears the link.
    QCoro::Task<void> write = walls->setPlaceId(request.wallId, placeId);
    co_await withTimeout(std::move(write), request.writeWait);
    co_return PlaceLinkSaveOutcome{PlaceLinkSaveOutcome::Kind::stored, placeId};
}

void forgetWallPlaceReads(providers::ProviderContainer* session, const QString& wallId,
                          const std::optional<QString>& placeId)
{
    // This cache lies outside the session, so it is cleared even when there is none.
    clearWallPlaceCache(wallId);
    if (!session) return;
    session->invalidate(wallByIdProvider(wallId));
    session->invalidate(wallResolvedPlacePhotosProvider);
    if (placeId) session->invalidate(wallPlacePhotosProvider(*placeId));
}

}  // namespace vrex
