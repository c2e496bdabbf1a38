#pragma once

// Crop backups of a route update: the update turns each draft into a stored backup entry once the
// cropped copy is uploaded, adds the entries to the route's `photoBackups` and stamps
// `photoBackupUntil`. The computations here are pure.
#include "core/routes/PhotoBackupDraft.h"
#include "core/routes/PhotoBackupInfo.h"
#include "platform/firestore/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

// How long an uncropped photo is kept when the draft names no end.
inline constexpr std::chrono::milliseconds photoBackupWindow = std::chrono::hours(72);

// The default end of a backup made at this time (ms since the epoch).
std::int64_t photoBackupExpiry(std::int64_t nowMs);

// The stored entries of the drafts, in order. A draft counts only when one of the new photos has
// its cropped path (the first such photo) and that photo has an uploaded URL (the URL at the same
// position, not empty). A draft without an end gets `expiry`.
QList<PhotoBackupInfo> photoBackupEntries(const QList<PhotoBackupDraft>& drafts, const QStringList& newPhotoPaths,
                                          const QStringList& uploadedUrls, std::int64_t expiry);

// The pending drafts an edit hands to its update: those whose cropped file is still one of the new
// photos (a crop replaced or a photo removed since leaves its draft behind), in the pending order.
std::vector<PhotoBackupDraft> photoBackupDraftsForSave(const QList<PhotoBackupDraft>& pending,
                                                       const QStringList& newPhotoPaths);

// The stored list grown by the entries it does not hold yet (what an array union stores).
QList<PhotoBackupInfo> photoBackupsUnion(const QList<PhotoBackupInfo>& stored, const QList<PhotoBackupInfo>& entries);

// The write of the entries into `photoBackups`: an array union, so backups written meanwhile stay.
firestore::Value photoBackupsUnionWrite(const QList<PhotoBackupInfo>& entries);

// The earliest expiry among the kept backups once the entries are added: the stored value when it
// is set (above 0), and every entry's own end; `expiry` when none of them is set.
std::int64_t photoBackupUntil(std::int64_t storedUntil, const QList<PhotoBackupInfo>& entries, std::int64_t expiry);

}  // namespace vrex
