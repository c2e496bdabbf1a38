#pragma once

// The one reader and writer of meetups: the live queries the providers turn into lists, the save of
// the editor, the checks that gate a new meetup, and the administrators' and contact taps'
// records. Its implementation is the invites feature's (invitesSessionOverrides).
#include "core/invites/Invite.h"
#include "platform/async/Stream.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <vector>

namespace vrex {

// A new meetup found none of the owner's five slots free: nothing was uploaded or written.
class InviteLimitReached : public std::exception {
public:
    const char* what() const noexcept override { return "invite limit reached"; }
};

// The owner may not publish meetups (an administrator banned them).
class InvitesBanned : public std::exception {
public:
    const char* what() const noexcept override { return "invites banned"; }
};

// What the editor saves.
struct InviteSaveRequest {
    InviteDraft draft;
    std::optional<Invite> existing;  // none: a new meetup
    QStringList friendUids;          // the audience of a friends-only meetup, in order
    std::optional<QString> photoFile;  // a newly picked photo
    QString ownerUid;
    QString ownerName;
    std::optional<QString> ownerPhotoUrl;
    bool removePhoto = false;
};

class InvitesRepository {
public:
    static constexpr int kUpcomingLimit = 200;
    static constexpr int kAudienceLimit = 1000;

    virtual ~InvitesRepository() = default;

    // Public meetups not yet over, soonest to end first, at most 200.
    virtual Stream<std::vector<Invite>> watchPublicUpcoming() const = 0;
    // Meetups whose audience holds the viewer, not yet over, at most 200.
    virtual Stream<std::vector<Invite>> watchFriendsUpcoming(const QString& viewerUid) const = 0;
    // Every meetup of the owner, expired ones included.
    virtual Stream<std::vector<Invite>> watchOwn(const QString& ownerUid) const = 0;
    // One meetup; none when it is missing or cannot be read.
    virtual Stream<std::optional<Invite>> watch(const QString& inviteId) const = 0;
    // What the viewer may see of the owner's meetups (all of them for oneself), without an expiry filter.
    virtual Stream<std::vector<Invite>> watchVisibleOf(const QString& ownerUid, const QString& viewerUid) const = 0;

    // Creates, re-publishes (an expired one) or updates a meetup; throws InviteLimitReached,
    // InvitesBanned, or the database's or the file store's error.
    virtual QCoro::Task<> save(InviteSaveRequest request) const = 0;
    // The lowest slot no active meetup of the owner uses; none when all five are taken.
    virtual QCoro::Task<std::optional<int>> freeSlot(QString ownerUid) const = 0;
    // Whether the owner is banned from publishing; a failed read counts as not banned.
    virtual QCoro::Task<bool> isBanned(QString uid) const = 0;
    // Administrators: ban the owner, delete all their meetups and record it, in one batch.
    virtual QCoro::Task<> setBan(QString adminUid, QString ownerName, QString ownerUid) const = 0;
    // Administrators: delete one meetup and record it, in one batch.
    virtual QCoro::Task<> adminCancel(QString adminUid, Invite invite) const = 0;
    virtual QCoro::Task<> remove(QString inviteId) const = 0;
    // Records a tap on a contact of someone else's meetup, at most one per cooldown; never fails,
    // and callers do not wait for it.
    virtual void logContactClick(QString clickerName, QString clickerUid, Invite invite, QString kind) const = 0;
};

}  // namespace vrex
