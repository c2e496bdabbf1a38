#pragma once

// The device's copies of scorecards that may not have reached the server yet: one preferences
// entry per competition and climber, "comp_scorecard_" + competition id + "_" + uid, holding the
// scorecard's local JSON plus "unsent", the boulder ids no successful write has carried.
#include "features/competitions/domain/Scorecard.h"
#include "platform/preferences/PreferencesStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace vrex {

// A backup older than this (by its newest result or finish) is dropped, not written.
inline constexpr std::chrono::hours kScorecardBackupMaxAge{72};

struct ScorecardBackup {
    Scorecard scorecard;
    // The boulders changed here that the server may lack.
    QStringList unsent;
};

QString scorecardBackupKey(const QString& competitionId, const QString& uid);

// The stored value: the scorecard's local JSON with "unsent".
QString encodeScorecardBackup(const Scorecard& scorecard, const QStringList& unsent);
// The backup under the key; none when missing, not a JSON object or without competition id or uid.
// Unsent entries that are not text are left out.
std::optional<ScorecardBackup> readScorecardBackup(const preferences::PreferencesStore& store, const QString& key);

// The newest of the finish time and the results' times; none when there is neither.
std::optional<QDateTime> scorecardBackupNewest(const Scorecard& scorecard);

// The competitions with a usable backup of the uid, in the store's key order. Deletes on the way
// every backup of the uid that is unreadable, has no time, or is older than kScorecardBackupMaxAge
// by the local clock.
QStringList pendingScorecardBackups(preferences::PreferencesStore& store, const QString& uid);

// Starts a store write or removal without waiting; a failure is the store's to log.
void handOffPreferenceWrite(QCoro::Task<> write);

}  // namespace vrex
