#pragma once

#include <QString>

#include <chrono>
#include <cstddef>

namespace vrex {

// URLs given up after repeated failures, for the whole process: while a URL is marked, no photo
// loads it. Marks last 120 s on the app's monotonic clock (a change of the wall clock neither
// revives nor prolongs them). At most 512 URLs are remembered; marking one more forgets the
// oldest mark. UI thread only.
namespace deadUrls {

inline constexpr std::chrono::seconds kDeadFor{120};
inline constexpr std::size_t kMaxDeadUrls = 512;

// Marks the URL (exactly as given) dead from now on.
void mark(const QString& url);
// True when the URL was marked no more than 120 s ago; an older mark is removed.
bool isDead(const QString& url);
// How many marks are held (old ones included until they are read or pushed out).
std::size_t size();
// Forgets every mark (for tests).
void clear();

}  // namespace deadUrls

}  // namespace vrex
