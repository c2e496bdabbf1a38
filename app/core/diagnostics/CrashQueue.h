#pragma once

#include "platform/preferences/PreferencesStore.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex {

// The reporter's preferences keys.
namespace crash_keys {
inline const QString kInstall = QStringLiteral("cr_install");  // the install id
inline const QString kSession = QStringLiteral("cr_session");  // this run's snapshot (JSON object)
inline const QString kQueue = QStringLiteral("cr_queue");      // unsent reports (JSON array)
inline const QString kDay = QStringLiteral("cr_day");          // "<day>:<count>" uploaded on a UTC day
inline const QString kLastUid = QStringLiteral("cr_last_uid");  // the last signed-in user
}  // namespace crash_keys

// Unsent reports kept at most; a newer one pushes out the oldest.
inline constexpr int kCrashQueueLimit = 6;

// The unsent reports, oldest first: elements of "cr_queue" that are objects (a malformed queue
// reads as empty).
QList<QJsonObject> readCrashQueue(const preferences::PreferencesStore& store);

// Stores the reports, keeping the last 6. The store holds them at once; the task ends when they
// are on disk.
QCoro::Task<> writeCrashQueue(preferences::PreferencesStore& store, QList<QJsonObject> reports);

// How many reports "cr_day" says went up on `today`: its count when its day is today (0 when the
// count does not parse), else 0.
int uploadsOnDay(const std::optional<QString>& dayCount, const QString& today);

// The "cr_day" text for `count` uploads on `today`.
QString dayCountText(const QString& today, int count);

}  // namespace vrex
