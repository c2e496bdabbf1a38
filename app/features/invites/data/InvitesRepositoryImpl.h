#pragma once

// The meetups on the document database and the file store: invites (and its slots), inviteBans,
// adminAudit, contactClicks, and the photos under invites/<uid>/.
#include "core/invites/InvitesRepository.h"
#include "platform/firestore/Firestore.h"

namespace vrex {

namespace storage {
class Storage;
}

class InvitesRepositoryImpl final : public InvitesRepository {
public:
    InvitesRepositoryImpl(firestore::Firestore db, storage::Storage& storage);

    Stream<std::vector<Invite>> watchPublicUpcoming() const override;
    Stream<std::vector<Invite>> watchFriendsUpcoming(const QString& viewerUid) const override;
    Stream<std::vector<Invite>> watchOwn(const QString& ownerUid) const override;
    Stream<std::optional<Invite>> watch(const QString& inviteId) const override;
    Stream<std::vector<Invite>> watchVisibleOf(const QString& ownerUid, const QString& viewerUid) const override;

    // A creation (new or re-published) runs as a transaction that reads the slots again, so it never
    // replaces a meetup another device published meanwhile: a new meetup then takes the next free
    // slot, and a re-publication whose slot was taken fails with "not-found".
    QCoro::Task<> save(InviteSaveRequest request) const override;
    QCoro::Task<std::optional<int>> freeSlot(QString ownerUid) const override;
    QCoro::Task<bool> isBanned(QString uid) const override;
    QCoro::Task<> setBan(QString adminUid, QString ownerName, QString ownerUid) const override;
    QCoro::Task<> adminCancel(QString adminUid, Invite invite) const override;
    QCoro::Task<> remove(QString inviteId) const override;
    void logContactClick(QString clickerName, QString clickerUid, Invite invite, QString kind) const override;

private:
    firestore::CollectionReference invites() const;
    QCoro::Task<> commitCreation(QString id, bool newInvite, firestore::ValueMap fields, QString ownerUid) const;
    QCoro::Task<> recordContactClick(QString clickerName, QString clickerUid, Invite invite, QString kind) const;

    firestore::Firestore db_;
    storage::Storage* storage_;
};

}  // namespace vrex
