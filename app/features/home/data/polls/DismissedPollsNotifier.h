#pragma once

#include "platform/async/Completer.h"
#include "platform/firestore/Firestore.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/Providers.h"

#include <qcoro/qcorotask.h>

#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace vrex {

// How long the account's list of dismissed polls is waited for at a sync.
inline constexpr std::chrono::milliseconds kDismissedPollsSyncTimeout{5'000};

// The polls the signed-in user dismissed. The device keeps them per account (dismissedPollsKey);
// the account keeps them in "pollsDismissed" of userPrefs/{uid}, only ever added to. A new
// notifier (another user, another store) loads the device's list of its user and starts one
// sync with the account: the account's ids join the device's, and the device's ids the account
// lacks are sent to it. Account reads and writes never report a failure: the device's list stays
// what hides polls here, and the next sync tries again.
class DismissedPollsNotifier : public providers::StateNotifier<QSet<QString>> {
public:
    QSet<QString> build();

    // Adds the poll to the dismissed ones: resolves once the device stored the list (a failed
    // store keeps the dismissal for this run); the account is told in the background.
    QCoro::Task<void> dismiss(QString pollId);

    // Resolves when the sync started by this notifier has finished (tests and start-up checks).
    QCoro::Task<void> synced() const;

private:
    QCoro::Task<void> syncWithAccount();
    QCoro::Task<void> storeOnDevice(QSet<QString> ids);

    std::shared_ptr<preferences::PreferencesStore> store_;
    std::optional<QString> uid_;
    firestore::Firestore db_;
    Completer<void> syncDone_;
};

// The signed-in user's dismissed polls; a new notifier whenever the preferences store or the
// signed-in user changes. Kept for the session.
extern const providers::NotifierProvider<DismissedPollsNotifier> dismissedPollIdsProvider;

// Adds the ids to "pollsDismissed" of the user's userPrefs/{uid} (an array union, with "updatedAt"
// the server's time, merged into the document). Nothing without a user or ids; failures are
// swallowed.
QCoro::Task<void> saveDismissedPollsToAccount(firestore::Firestore db, QString uid, QSet<QString> ids);

}  // namespace vrex
