/*
 * Holds finished photo lists in a vector and running fetches in a separate table, both looked up
 * by key. Storing a list does not end its flight, so whoever starts one must also end it with the
 * ticket received. Lookups of lists scan the vector, which put keeps to at most 80 entries.
 */
#include "core/places/PlacesPhotoCache.h"

#include "platform/clock/Clock.h"

#include <algorithm>

namespace vrex {

QString PlacesPhotoCache::keyOf(const QString& placeId, int count)
{
    return placeId + QLatin1Char('#') + QString::number(count);
}

std::optional<std::vector<GooglePlacePhoto>> PlacesPhotoCache::fresh(const QString& key)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&key](const Entry& e) { return e.key == key; });
    if (it == entries_.end()) return std::nullopt;
    const std::int64_t age = clock::Clock::current().monotonicMs() - it->fetchedAtMs;
    // A negative age means the clock now reads earlier than at storing, so the list is dropped;
    // one exactly 6 hours old still counts.
    if (age > kFreshForMs || age < 0) {
        entries_.erase(it);
        return std::nullopt;
    }
    return it->photos;
}

void PlacesPhotoCache::put(const QString& key, std::vector<GooglePlacePhoto> photos)
{
    // A key stored again moves to the end instead of pushing another list out.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&key](const Entry& e) { return e.key == key; }),
                   entries_.end());
    while (static_cast<int>(entries_.size()) >= kMaxEntries) entries_.erase(entries_.begin());
    entries_.push_back(Entry{key, std::move(photos), clock::Clock::current().monotonicMs()});
}

// Ignores age: a stale list still counts until fresh removes it or put drops it.
bool PlacesPhotoCache::contains(const QString& key) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&key](const Entry& e) { return e.key == key; });
}

std::optional<Completer<std::vector<GooglePlacePhoto>>> PlacesPhotoCache::inFlight(const QString& key) const
{
    const auto it = flights_.constFind(key);
    if (it == flights_.constEnd()) return std::nullopt;
    return it->completer;
}

std::uint64_t PlacesPhotoCache::startFlight(const QString& key, const Completer<std::vector<GooglePlacePhoto>>& completer)
{
    const std::uint64_t ticket = nextTicket_++;
    flights_.insert(key, Flight{ticket, completer});
    return ticket;
}

void PlacesPhotoCache::endFlight(const QString& key, std::uint64_t ticket)
{
    const auto it = flights_.find(key);
    // If ticket 2 has replaced ticket 1 under this key, ending 1 leaves 2 registered.
    if (it != flights_.end() && it->ticket == ticket) flights_.erase(it);
}

PlacesPhotoCache& placesPhotoCache()
{
    static PlacesPhotoCache cache;
    return cache;
}

}  // namespace vrex
