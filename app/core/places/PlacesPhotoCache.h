#pragma once

// The process-wide memory of place photo lists, shared by every places client of every session:
// at most 80 lists in insertion order, each fresh for 6 hours on the app's clock, and the fetch
// under way per key so that one place and count is asked for only once at a time.
#include "core/places/GooglePlacesService.h"
#include "platform/async/Completer.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vrex {

class PlacesPhotoCache {
public:
    static constexpr int kMaxEntries = 80;
    static constexpr std::int64_t kFreshForMs = 6LL * 60 * 60 * 1000;

    // "<placeId>#<count>"
    static QString keyOf(const QString& placeId, int count);

    // The stored list while it is fresh; a stale one is removed and counts as missing.
    std::optional<std::vector<GooglePlacePhoto>> fresh(const QString& key);
    // Stores the list now, first making room by dropping the oldest entry.
    void put(const QString& key, std::vector<GooglePlacePhoto> photos);
    bool contains(const QString& key) const;
    int size() const { return static_cast<int>(entries_.size()); }

    std::optional<Completer<std::vector<GooglePlacePhoto>>> inFlight(const QString& key) const;
    // Registers the fetch of the key; the ticket ends exactly this registration.
    std::uint64_t startFlight(const QString& key, const Completer<std::vector<GooglePlacePhoto>>& completer);
    void endFlight(const QString& key, std::uint64_t ticket);

private:
    struct Entry {
        QString key;
        std::vector<GooglePlacePhoto> photos;
        std::int64_t fetchedAtMs = 0;
    };
    struct Flight {
        std::uint64_t ticket = 0;
        Completer<std::vector<GooglePlacePhoto>> completer;
    };
    std::vector<Entry> entries_;  // oldest first
    QHash<QString, Flight> flights_;
    std::uint64_t nextTicket_ = 1;
};

// The one cache of the process (UI thread only).
PlacesPhotoCache& placesPhotoCache();

}  // namespace vrex
