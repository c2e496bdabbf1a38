#pragma once

// The join gate's rules apart from its widgets: the preference keys, the proofs tried for a typed
// password, the retry block's seconds, and whether a join predates the last password change.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace vrex::compgate {

// Each database write of the gate (leaving, joining, saving the name) gives up after this.
inline constexpr std::chrono::milliseconds kWriteLimit{12000};
// After a refused password the join waits this long; the button counts it down on this tick.
inline constexpr std::chrono::milliseconds kRetryBlock{5000};
inline constexpr std::chrono::milliseconds kRetryTick{250};

// Milliseconds since the epoch from which the password may be tried again.
QString retryAtKey(const QString& compId);
// The cleaned name, and the category code, the database refused to take.
QString pendingNameKey(const QString& compId, const QString& uid);
QString pendingCategoryKey(const QString& compId, const QString& uid);

// The passwords whose proofs are tried, in order: the trimmed text, then its lower case form when
// that differs. Empty for a blank text.
QStringList passwordCandidates(const QString& typed);

// Whole seconds left until `retryAt`, rounded up; 0 without one or once it has passed.
int retrySecondsLeft(const std::optional<QDateTime>& retryAt, const QDateTime& now);

// The stored retry time, taken only when it lies at most the block's length after now (a later one,
// from a changed clock, would lock the field for longer than any refusal asks).
std::optional<QDateTime> acceptedStoredRetryAt(const std::optional<qint64>& storedMs, const QDateTime& now);

// Whether the climber joined before the organiser last changed the password; a missing join time
// (still pending on the server) counts as current.
bool joinedBeforePasswordChange(const std::optional<QDateTime>& joinedAt,
                                const std::optional<QDateTime>& passwordChangedAt);

// The location that replaces the gate once the climber may score.
QString liveLocation(const QString& compId);

}  // namespace vrex::compgate
