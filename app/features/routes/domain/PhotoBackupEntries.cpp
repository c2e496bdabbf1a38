/*
 * Computes what a route update stores about its crop backups. Drafts are first narrowed to the
 * photos being saved, then matched with the uploaded URLs to become entries, which are added by a
 * union write. The same expiry should go to photoBackupEntries and photoBackupUntil so that the
 * defaults agree.
 */
#include "features/routes/domain/PhotoBackupEntries.h"

#include <algorithm>

namespace vrex {

// The window is 72 hours, or 259,200,000 ms, so a backup made at 1,000 ends at 259,201,000.
std::int64_t photoBackupExpiry(std::int64_t nowMs) { return nowMs + photoBackupWindow.count(); }

QList<PhotoBackupInfo> photoBackupEntries(const QList<PhotoBackupDraft>& drafts, const QStringList& newPhotoPaths,
                                          const QStringList& uploadedUrls, std::int64_t expiry)
{
    QList<PhotoBackupInfo> entries;
    for (const PhotoBackupDraft& draft : drafts) {
        const qsizetype photo = newPhotoPaths.indexOf(draft.croppedPath);
        if (photo < 0 || photo >= uploadedUrls.size() || uploadedUrls.at(photo).isEmpty()) continue;
        entries.push_back(PhotoBackupInfo{draft.url, uploadedUrls.at(photo), draft.rect, draft.until.value_or(expiry)});
    }
    return entries;
}

std::vector<PhotoBackupDraft> photoBackupDraftsForSave(const QList<PhotoBackupDraft>& pending,
                                                       const QStringList& newPhotoPaths)
{
    std::vector<PhotoBackupDraft> drafts;
    for (const PhotoBackupDraft& draft : pending) {
        if (newPhotoPaths.contains(draft.croppedPath)) drafts.push_back(draft);
    }
    return drafts;
}

QList<PhotoBackupInfo> photoBackupsUnion(const QList<PhotoBackupInfo>& stored, const QList<PhotoBackupInfo>& entries)
{
    QList<PhotoBackupInfo> result = stored;
    for (const PhotoBackupInfo& entry : entries) {
        // Compares whole entries, so the same URLs with a different rectangle or end count as a
        // new entry. Duplicates within `entries` are added once.
        if (!result.contains(entry)) result.push_back(entry);
    }
    return result;
}

firestore::Value photoBackupsUnionWrite(const QList<PhotoBackupInfo>& entries)
{
    firestore::ValueList elements;
    elements.reserve(static_cast<std::size_t>(entries.size()));
    for (const PhotoBackupInfo& entry : entries) elements.emplace_back(entry.toMap());
    return firestore::FieldValue::arrayUnion(std::move(elements));
}

std::int64_t photoBackupUntil(std::int64_t storedUntil, const QList<PhotoBackupInfo>& entries, std::int64_t expiry)
{
    std::optional<std::int64_t> earliest;
    if (storedUntil > 0) earliest = storedUntil;
    for (const PhotoBackupInfo& entry : entries) {
        // Ends of 0 or below count as not set: a stored 500 with entries ending at 300 and 0 gives
        // 300.
        if (entry.until > 0) earliest = std::min(earliest.value_or(entry.until), entry.until);
    }
    return earliest.value_or(expiry);
}

}  // namespace vrex
