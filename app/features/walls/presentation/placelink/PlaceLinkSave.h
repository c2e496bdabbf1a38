#pragma once

// The save of the place link sheet apart from the sheet: the typed text resolved to a place id (a
// Google Maps link, an id or a name; a blank text switches Google photos off) and stored on the
// wall through the repository.
#include "core/places/GooglePlacesService.h"
#include "core/walls/WallRepository.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vrex {

namespace providers {
class ProviderContainer;
}

struct PlaceLinkSaveRequest {
    QString wallId;
    QString text;      // trimmed
    QString language;  // of the places' answers
    // How long the database's confirmation is waited for; the write itself goes on.
    std::chrono::milliseconds writeWait{12'000};
    // Asked once the text is resolved: false leaves the wall as it is (the sheet was closed).
    std::function<bool()> stillWanted;
};

struct PlaceLinkSaveOutcome {
    enum class Kind { stored, notResolved, abandoned };
    Kind kind = Kind::stored;
    std::optional<QString> placeId;  // stored: the place, or none when Google photos were switched off
};

// Resolves and stores; the places' and the database's failures (and a write not confirmed in time)
// are thrown.
QCoro::Task<PlaceLinkSaveOutcome> savePlaceLink(std::shared_ptr<GooglePlacesService> places,
                                                std::shared_ptr<WallRepository> walls, PlaceLinkSaveRequest request);

// After a stored link: the wall's automatic place forgotten, and in the session (when there is
// one) the wall, its resolved place photos and the new place's photos read again.
void forgetWallPlaceReads(providers::ProviderContainer* session, const QString& wallId,
                          const std::optional<QString>& placeId);

}  // namespace vrex
