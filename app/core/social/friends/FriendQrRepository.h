#pragma once

#include "core/social/friends/FriendScan.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Firestore.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace vrex {

// The friend codes and the handshake that turns a scanned friend link into a mutual follow.
//
// Each user has one code in friendCodes/{uid} (`code`, `updatedAt`; the backend adds `lastFriend`).
// A friend link is "https://<site host>/friend/<owner uid>.<code>". Whoever holds it may redeem it:
// the scanner writes friendScans/{scanner}_{owner} and the backend answers there with `status`
// ("ok", "invalid", "self", "banned"), `ownerName` and `ownerPhotoUrl`, and on "ok" makes the two
// follow each other. The code is a bearer secret: it is never logged, and no analytics event or
// error text carries it.
class FriendQrRepository {
public:
    // Records an analytics event by name (the process's Analytics unless a test gives its own).
    using EventRecorder = std::function<void(const QString& name)>;

    // How long a redeem waits for the backend, from the scan's write on.
    static constexpr std::chrono::milliseconds answerTimeout{25'000};
    // How long a redeem waits for its scan document to be removed before it answers anyway (offline
    // the removal stays queued and is sent later).
    static constexpr std::chrono::milliseconds removeTimeout{5'000};
    // A stored code is reused only when it is longer than this.
    static constexpr int minStoredCodeLength = 15;

    explicit FriendQrRepository(firestore::Firestore db, EventRecorder recordEvent = {});

    // The owner uid and the code of a token that is, in full, 6 to 128 letters, digits, "_" or "-",
    // a dot, then 16 to 64 letters or digits; none for anything else.
    static std::optional<FriendToken> parseToken(const QString& token);
    // The friend link of that uid and code on the application's link host.
    static QString linkFor(const QString& uid, const QString& code);
    // A new code: 16 secure random bytes as 32 lower-case hexadecimal digits.
    static QString newCode();

    // The user's code: the stored one when it is longer than 15 characters (unless renewing);
    // otherwise a new one, stored (a plain set of `code` and `updatedAt`) and returned once the
    // write is confirmed. Renewing makes every earlier link of the user invalid. Read and write
    // failures reach the caller.
    QCoro::Task<QString> myCode(QString uid, bool renew = false) const;

    // Redeems a friend link for the scanner: writes the scan document, waits for the backend's
    // answer (at most answerTimeout in all, on the app's clock), records "friend_scan" on ok, and
    // removes the scan document in every case. Never throws: any failure is the failed result.
    QCoro::Task<FriendScanResult> redeem(QString code, QString ownerUid, QString scannerUid) const;

    // The last friend who redeemed the user's code, at every change of friendCodes/{uid}: none while
    // the document or its `lastFriend` map is missing. A failed listen gives none as well.
    Stream<std::optional<FriendNotice>> watchLastFriend(const QString& uid) const;

    // Where a user's code and a scan are stored.
    static QString codePath(const QString& uid);
    static QString scanPath(const QString& scannerUid, const QString& ownerUid);

private:
    firestore::Firestore db_;
    EventRecorder recordEvent_;
};

}  // namespace vrex
