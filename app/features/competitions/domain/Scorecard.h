#pragma once

#include "features/competitions/domain/BoulderAttempt.h"
#include "platform/competitions/ResultScoring.h"
#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

// A scorecard's results: one per boulder id, kept in insertion order, found by id in constant time.
class ScorecardResults {
public:
    using const_iterator = std::vector<BoulderAttempt>::const_iterator;

    // The result of the boulder, or null.
    const BoulderAttempt* find(const QString& boulderId) const;
    bool contains(const QString& boulderId) const { return index_.contains(boulderId); }
    // Stores the attempt under its boulderId: replaces an earlier result in its place, else appends.
    void put(BoulderAttempt attempt);

    qsizetype size() const { return static_cast<qsizetype>(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    friend bool operator==(const ScorecardResults& a, const ScorecardResults& b) { return a.entries_ == b.entries_; }

private:
    std::vector<BoulderAttempt> entries_;
    QHash<QString, std::size_t> index_;
};

// A climber's totals over their results, and the single sortable key stored with every write.
struct ClimberTotals {
    std::int64_t tops = 0;
    std::int64_t zones = 0;
    std::int64_t attemptsToTop = 0;
    std::int64_t attemptsToZone = 0;

    // The sums over the results, each made self-consistent first.
    static ClimberTotals fromAttempts(const ScorecardResults& results);
    // T × 10^10 + Z × 10^8 + (9999 − AT) × 10^4 + (9999 − AZ) within the shared bounds; larger is better.
    std::int64_t rankKey() const;
    competitions::ScoreTotals scoreTotals() const { return {tops, zones, attemptsToTop, attemptsToZone}; }

    bool operator==(const ClimberTotals&) const = default;
};

// The most UTF-16 code units of a stored climber name.
inline constexpr qsizetype kScorecardNameLimit = 80;

// One climber's scorecard in a scorecard competition: `competitions/{id}/scorecards/{uid}`, the uid
// being the climber's user id or a guest id. Times compare in whole milliseconds and the remote side
// wins a tie everywhere.
struct Scorecard {
    QString competitionId;
    QString uid;
    // Never blank after reading.
    QString climberName;
    std::optional<QString> climberPhotoUrl;
    ScorecardResults results;
    // The climber ended (or an organiser locked) the scorecard.
    bool finished = false;
    // Device only: when this device last changed `finished`.
    std::optional<QDateTime> finishedChangedAt;
    // The server time of the document's last write, as last read.
    std::optional<QDateTime> updatedAt;
    bool manual = false;
    bool guest = false;
    std::optional<QString> editedBy;
    // Device only: the snapshot still had writes the server had not confirmed.
    bool pendingWrites = false;

    // The record of a stored document (names capitalised, "Climber" for a blank one); never fails.
    static Scorecard fromFirestore(const QString& competitionId, const QString& uid,
                                   const firestore::ValueMap& data);

    struct Changes {
        std::optional<QString> climberName;
        std::optional<QString> climberPhotoUrl;
        std::optional<QString> editedBy;
        std::optional<bool> finished;
        std::optional<QDateTime> finishedChangedAt;
        std::optional<bool> guest;
        std::optional<bool> manual;
        std::optional<bool> pendingWrites;
        std::optional<ScorecardResults> results;
    };
    // A copy with the given values (none keeps a field; nothing can be cleared this way). The ids and
    // updatedAt never change.
    Scorecard copyWith(const Changes& changes) const;
    // A copy holding the attempt under its boulderId, an earlier result of it replaced in place.
    Scorecard withResult(const BoulderAttempt& attempt) const;

    ClimberTotals totals() const;

    // The boulder ids to send against the remote scorecard (null: none read yet, so every one).
    // `unsent` names the boulders changed on this device that no acknowledged write has carried:
    // each goes unless the remote holds exactly that result or a later one of its own; a stamp
    // equal to the remote's never holds one back.
    std::vector<QString> changedBoulders(const Scorecard* remote, const QSet<QString>& unsent = {}) const;
    // The map to merge-set: names, the changed results (a missing zone or top attempt as a field
    // delete, so the stored one goes), the totals, the rank key, "finished", the server time and the
    // app's version. A creation always writes "results", if need be empty.
    firestore::ValueMap toFirestoreChanges(const Scorecard* remote, bool creating, const QSet<QString>& unsent = {}) const;

    // The local state folded over a server snapshot: newer local results and finish win, results
    // only the server has stay, and an unsent result stays unless the remote has a later one.
    static Scorecard merge(const Scorecard& local, const Scorecard& remote, const QSet<QString>& unsent = {});
    // Whether the local scorecard holds anything the remote one (null: none) lacks; an unsent result
    // counts until the remote holds it or a later one.
    static bool hasUnsyncedChanges(const Scorecard& local, const Scorecard* remote, const QSet<QString>& unsent = {});
    // Whether the remote holds this device's result of the boulder as it is, or a later one: then
    // the boulder is no longer unsent.
    static bool remoteHoldsOrSupersedes(const BoulderAttempt& local, const Scorecard& remote);

    // What is left after the results were reset at `resultsResetAt` (none: no reset): results and a
    // finish not made after it (in whole ms) are stale and go, so they are never written back. A
    // finish this device did not change counts as made when the server last wrote the scorecard.
    Scorecard sinceReset(const std::optional<QDateTime>& resultsResetAt) const;

    // The device backup (no updatedAt); readers ignore keys they do not know.
    QJsonObject toLocalJson() const;
    // none when the object lacks a competition id or a uid.
    static std::optional<Scorecard> fromLocalJson(const QJsonObject& json);

    bool operator==(const Scorecard&) const = default;
};

}  // namespace vrex
