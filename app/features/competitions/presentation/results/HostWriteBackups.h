#pragma once

// The organiser's writes from paper cards (a corrected result, a lock, a new guest) kept in the
// preferences store until the backend has committed them, so that a write waiting for the network
// survives the app being killed. Each write is kept in the turn it is asked for, dropped once
// committed and sent again by resendAll (at start and when online). A result sent again is written
// against the scorecard as it then stands, and left alone when the stored result is newer.
#include "features/competitions/data/EntrantNames.h"
#include "features/competitions/domain/CompCategory.h"
#include "features/competitions/domain/CompetitionRepository.h"
#include "platform/preferences/PreferencesStore.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vrex {

// Whether a preferences key is one of a kept write (for following the store's changes).
bool isHostWriteBackupKey(const QString& key);

// A guest waiting to be created.
struct PendingGuest {
    QString name;
    std::optional<CompCategory> category;
    bool operator==(const PendingGuest&) const = default;
};

class HostWriteBackups : public std::enable_shared_from_this<HostWriteBackups> {
public:
    // `editorUid`: the signed-in organiser, or empty.
    HostWriteBackups(std::shared_ptr<CompetitionRepository> repository, std::shared_ptr<EntrantNames> entrants,
                     std::shared_ptr<preferences::PreferencesStore> store, QString editorUid);

    // Keeps, then writes the boulder's result (none removes it) against the scorecard. A refused
    // write is dropped and rethrown; one the backend could not reach stays kept.
    QCoro::Task<> setResult(Scorecard scorecard, QString boulderId, std::optional<BoulderAttempt> result);
    QCoro::Task<> setLocked(QString competitionId, QString uid, bool locked);
    // Answers the new guest's scorecard id. The category is set after the guest is created; the
    // guest stays when that fails.
    QCoro::Task<QString> addGuest(QString competitionId, QString name, std::optional<CompCategory> category);

    // Sends every kept write of this editor again, in key order; answers how many were committed
    // or found superseded. Failures of single writes are kept or dropped as above, never thrown.
    QCoro::Task<int> resendAll();

    // What is kept and not yet committed, for showing it as pending.
    QStringList pendingBoulders(const QString& competitionId, const QString& uid) const;
    std::optional<bool> pendingLock(const QString& competitionId, const QString& uid) const;
    std::vector<PendingGuest> pendingGuests(const QString& competitionId) const;
    // The key of every kept write as it is kept or dropped (an empty key when the store was cleared),
    // for views that show what is pending.
    Stream<QString> changes() const;

private:
    QCoro::Task<> writeResult(QString key, QString kept);
    QCoro::Task<> writeLock(QString key, QString kept);
    QCoro::Task<QString> writeGuest(QString key, QString kept);
    void keep(const QString& key, const QString& value);
    // Drops the key when it still holds what was written, so a newer write of it stays.
    void dropIfUnchanged(const QString& key, const QString& written);

    std::shared_ptr<CompetitionRepository> repository_;
    std::shared_ptr<EntrantNames> entrants_;
    std::shared_ptr<preferences::PreferencesStore> store_;
    QString editorUid_;
};

}  // namespace vrex
