#pragma once

#include "platform/competitions/ResultScoring.h"
#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace vrex {

// One climber's result on one boulder, the unit of all scoring. With a top, `failedAttempts` counts
// the attempts before the topping one; without, every attempt so far, the zone's included.
struct BoulderAttempt {
    // "{competitionId}_{boulderId}_{climberUid}" when read from a stored form; empty for a result
    // the live tile started on this device, until it is read back.
    QString id;
    QString competitionId;
    QString boulderId;
    QString climberUid;
    QString climberName;
    std::int64_t failedAttempts = 0;
    std::int64_t zoneAttempts = 0;
    std::int64_t tops = 0;
    std::optional<std::int64_t> attemptsToTop;
    std::optional<std::int64_t> attemptsToZone;
    QDateTime updatedAt;

    // A legacy `competitionAttempts` document, read without clamping (readers call normalized()).
    static BoulderAttempt fromMap(const QString& id, const firestore::ValueMap& data);

    struct Changes {
        std::optional<std::int64_t> failedAttempts;
        std::optional<std::int64_t> zoneAttempts;
        std::optional<std::int64_t> tops;
        std::optional<std::int64_t> attemptsToTop;
        std::optional<std::int64_t> attemptsToZone;
        std::optional<QDateTime> updatedAt;
        bool clearAttemptsToTop = false;
        bool clearAttemptsToZone = false;
    };
    // A copy with the given values; a clear flag wins over a value given for the same field. The
    // ids and the name never change.
    BoulderAttempt copyWith(const Changes& changes) const;

    // The self-consistent copy (the shared scoring rule); updatedAt stays.
    BoulderAttempt normalized() const;

    // The counts alone, as the shared scoring reads them.
    competitions::ResultCounts counts() const;

    bool operator==(const BoulderAttempt&) const = default;
};

}  // namespace vrex
