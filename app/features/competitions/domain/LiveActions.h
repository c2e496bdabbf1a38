#pragma once

#include "features/competitions/domain/BoulderAttempt.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <optional>

namespace vrex {

// The live tile's edits of one result. Each edit takes the current (normalized) result and the
// time, and gives the changed result stamped with that time, or none when the edit is not
// allowed; fields an edit does not name stay. Attempts are not capped here: results are clamped
// when they are normalized and stored.
class LiveActions {
public:
    using Edit = std::function<std::optional<BoulderAttempt>(const BoulderAttempt&, const QDateTime&)>;

    // The attempt number of the zone, or none.
    static std::optional<std::int64_t> zoneAt(const BoulderAttempt& result);

    static std::optional<BoulderAttempt> addTop(const BoulderAttempt& result, const QDateTime& now);
    static std::optional<BoulderAttempt> undoTop(const BoulderAttempt& result, const QDateTime& now);
    static std::optional<BoulderAttempt> reachZone(const BoulderAttempt& result, const QDateTime& now);
    static std::optional<BoulderAttempt> undoZone(const BoulderAttempt& result, const QDateTime& now);
    static std::optional<BoulderAttempt> incFailed(const BoulderAttempt& result, const QDateTime& now);
    static std::optional<BoulderAttempt> decFailed(const BoulderAttempt& result, const QDateTime& now);
};

}  // namespace vrex
