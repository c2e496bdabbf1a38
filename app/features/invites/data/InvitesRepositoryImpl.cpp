/*
 * Keeps meetups in Firestore and their photos in storage, and serves them as live lists. Each
 * owner has a fixed number of slots, and a meetup's id is built from the owner and a slot, so
 * publishing means finding a slot without an active meetup. A save settles the id, uploads the
 * photo, builds the fields and then commits: a creation in a transaction that checks the slot
 * again, an update in a batch. If the commit fails, the new photo is discarded. Admin actions
 * write their audit entry in the same batch as the change, and contact taps are recorded without
 * anyone waiting.
 */
#include "features/invites/data/InvitesRepositoryImpl.h"

#include "core/analytics/Analytics.h"
#include "core/invites/InviteLists.h"
#include "core/io/PickedPhotoUpload.h"
#include "core/io/UploadStamps.h"
#include "core/services/RateLimits.h"
#include "core/utils/UncaughtErrors.h"
#include "features/invites/data/InviteDocument.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/Transaction.h"
#include "platform/firestore/WriteBatch.h"
#include "platform/storage/Storage.h"
#include "platform/text/DirectionControls.h"

namespace vrex {

using firestore::FieldValue;
using firestore::FilterOperator;
using firestore::Value;
using firestore::ValueMap;
using InviteList = std::vector<Invite>;

namespace {

const QString kInvitesCollection = QStringLiteral("invites");

// The one source of time for the queries and the slot checks, so they judge expiry by the same
// clock.
QDateTime invitesRepositoryNow()
{
    return clock::Clock::current().now();
}

// Documents that Invite::tryParse turns down are skipped, so one malformed record does not cost
// the whole list; the result can be shorter than the snapshot.
InviteList invitesOf(const firestore::QuerySnapshot& snapshot)
{
    InviteList list;
    list.reserve(snapshot.size());
    for (const firestore::DocumentSnapshot& document : snapshot.docs()) {
        if (std::optional<Invite> invite = Invite::tryParse(document)) list.push_back(std::move(*invite));
    }
    return list;
}

}  // namespace

// The storage is kept as a pointer and not owned, so it must outlive the repository.
InvitesRepositoryImpl::InvitesRepositoryImpl(firestore::Firestore db, storage::Storage& storage)
    : db_(std::move(db)), storage_(&storage)
{
}

firestore::CollectionReference InvitesRepositoryImpl::invites() const
{
    return db_.collection(kInvitesCollection);
}

Stream<InviteList> InvitesRepositoryImpl::watchPublicUpcoming() const
{
    // The expiry bound is the time of this call and stays fixed while the stream is open. Ordering
    // by the same field makes the limit keep the meetups that expire soonest.
    return invites()
        .where(QStringLiteral("visibility"), FilterOperator::Equal, QStringLiteral("public"))
        .where(QStringLiteral("expiresAt"), FilterOperator::GreaterThan,
               firestore::Timestamp::fromDateTime(invitesRepositoryNow()))
        .orderBy(QStringLiteral("expiresAt"))
        .limit(kUpcomingLimit)
        .snapshots()
        .map(&invitesOf);
}

Stream<InviteList> InvitesRepositoryImpl::watchFriendsUpcoming(const QString& viewerUid) const
{
    // Matches the audience list that inviteDocumentFields stores. A public meetup is saved with an
    // empty list, so it comes through watchPublicUpcoming and not through here.
    return invites()
        .where(QStringLiteral("audience"), FilterOperator::ArrayContains, viewerUid)
        .where(QStringLiteral("expiresAt"), FilterOperator::GreaterThan,
               firestore::Timestamp::fromDateTime(invitesRepositoryNow()))
        .orderBy(QStringLiteral("expiresAt"))
        .limit(kUpcomingLimit)
        .snapshots()
        .map(&invitesOf);
}

Stream<InviteList> InvitesRepositoryImpl::watchOwn(const QString& ownerUid) const
{
    // No filter on time or visibility: the owner also gets expired meetups, which save can publish
    // again.
    return invites().where(QStringLiteral("ownerId"), FilterOperator::Equal, ownerUid).snapshots().map(&invitesOf);
}

Stream<std::optional<Invite>> InvitesRepositoryImpl::watch(const QString& inviteId) const
{
    firestore::DocumentReference document;
    try {
        // Ids come from links: one segment, so no id reaches another collection.
        document = invites().doc(firestore::resource_path::requireSegment(inviteId));
    } catch (...) {
        // An id that fails the check gives a stream holding an empty value instead of an
        // exception, so the caller has one "no meetup" case to handle.
        return Stream<std::optional<Invite>>::value(std::nullopt);
    }
    // In the error handler the outer optional is filled and the inner one empty: the error is
    // answered with the value "no meetup".
    return document.snapshots()
        .map([](const firestore::DocumentSnapshot& snapshot) { return Invite::tryParse(snapshot); })
        .handleError([](std::exception_ptr) { return std::optional<std::optional<Invite>>(std::optional<Invite>()); });
}

Stream<InviteList> InvitesRepositoryImpl::watchVisibleOf(const QString& ownerUid, const QString& viewerUid) const
{
    // The owner's own view needs no filter, and the queries below would miss friends-only meetups
    // whose audience does not name the owner.
    if (ownerUid == viewerUid) return watchOwn(ownerUid);
    const firestore::Query owners = invites().where(QStringLiteral("ownerId"), FilterOperator::Equal, ownerUid);
    // A viewer may see what is public or names them in the audience, which takes two queries. As
    // saved here, a public meetup has an empty audience, so the same version of a meetup does not
    // match both.
    return mergeInviteStreams(
        owners.where(QStringLiteral("visibility"), FilterOperator::Equal, QStringLiteral("public")).snapshots().map(&invitesOf),
        owners.where(QStringLiteral("audience"), FilterOperator::ArrayContains, viewerUid).snapshots().map(&invitesOf));
}

// Gives the lowest slot without an active meetup, or none when all are taken. With slot 0 active
// and slot 1 expired the answer is 1. The answer can be outdated by the time of the write, which
// is why commitCreation looks again.
QCoro::Task<std::optional<int>> InvitesRepositoryImpl::freeSlot(QString ownerUid) const
{
    const firestore::QuerySnapshot snapshot =
        co_await invites().where(QStringLiteral("ownerId"), FilterOperator::Equal, ownerUid).get();
    const QDateTime now = invitesRepositoryNow();
    std::array<bool, Invite::kSlots> used{};
    for (const Invite& invite : invitesOf(snapshot)) {
        const int slot = Invite::slotOf(invite.id);
        // An expired meetup leaves its slot free for reuse. The range check keeps an id that maps
        // to no valid slot from indexing outside the array.
        if (invite.isActive(now) && slot >= 0 && slot < Invite::kSlots) used[static_cast<std::size_t>(slot)] = true;
    }
    for (int slot = 0; slot < Invite::kSlots; ++slot) {
        if (!used[static_cast<std::size_t>(slot)]) co_return slot;
    }
    co_return std::nullopt;
}

QCoro::Task<bool> InvitesRepositoryImpl::isBanned(QString uid) const
{
    try {
        const firestore::DocumentSnapshot ban =
            co_await db_.collection(QStringLiteral("inviteBans")).doc(firestore::resource_path::requireSegment(uid)).get();
        co_return ban.exists();
    } catch (...) {
        // A failed read counts as "not banned". save asks this after a refused write, to choose
        // which error to raise, so the answer does not let a write through.
        co_return false;
    }
}

QCoro::Task<> InvitesRepositoryImpl::save(InviteSaveRequest request) const
{
    // The repository must stay alive until the save ends, since its members are reached through
    // this pointer after each suspension.
    const InvitesRepositoryImpl* self = this;
    const QString owner = firestore::resource_path::requireSegment(request.ownerUid);
    QString id;
    bool creation = true;
    if (!request.existing) {
        // Asked before the upload, so an owner with no free slot is turned down without sending a
        // photo.
        const std::optional<int> slot = co_await self->freeSlot(owner);
        if (!slot) throw InviteLimitReached();
        id = Invite::idFor(owner, *slot);
    } else {
        id = firestore::resource_path::requireSegment(request.existing->id);
        // An expired meetup keeps its id but is published again as a creation, with a new
        // `createdAt` and a rate-limit stamp; one still active is updated in place.
        creation = !request.existing->isActive(invitesRepositoryNow());
    }

    std::optional<InvitePhoto> photo;
    std::optional<storage::Reference> uploaded;
    if (request.photoFile) {
        // The photo goes up before the document is written, because the document stores its URL.
        // The stamp in the name keeps it apart from the photo the stored meetup still points to.
        const QString path = QStringLiteral("invites/") + owner + QLatin1Char('/') +
                             UploadStamps::nextText() + QStringLiteral(".jpg");
        const storage::Reference object = self->storage_->ref(path);
        // The upload reports the objects it wrote through the pointer in the options, so this list
        // has to outlive the upload; if it fails partway, the list tells what to discard.
        std::vector<storage::Reference> written;
        PickedPhotoUploadOptions options;
        options.uploaded = &written;
        try {
            const QString url = co_await uploadPickedPhoto(object, *request.photoFile, std::move(options));
            photo = InvitePhoto{url, path};
        } catch (...) {
            discardUploadedObjects(std::move(written));
            throw;
        }
        // Set for a photo uploaded by this save alone, so the cleanup after a failed commit cannot
        // touch one kept from the existing meetup.
        uploaded = object;
    } else if (!request.removePhoto && request.existing && request.existing->photoUrl && request.existing->photoPath) {
        // An edit without a new photo carries the old one over. Otherwise the photo stays empty
        // and an update deletes both of its fields.
        photo = InvitePhoto{*request.existing->photoUrl, *request.existing->photoPath};
    }

    ValueMap fields = inviteDocumentFields(request, photo);
    // The error is kept and handled after the catch block, because C++ does not allow co_await
    // inside a handler and the ban check below needs it.
    std::exception_ptr failure;
    try {
        if (creation) {
            co_await self->commitCreation(id, !request.existing, std::move(fields), owner);
        } else {
            // An update leaves fields it does not mention as they are, so dropped ones need
            // explicit delete markers. A creation needs none, as it replaces the whole document.
            for (const QString& dropped : inviteFieldsToDelete(fields)) fields.insert(dropped, FieldValue::deleteField());
            firestore::WriteBatch batch = self->db_.batch();
            // An update fails when the meetup was deleted meanwhile.
            batch.update(self->invites().doc(id), fields);
            co_await batch.commit();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;

    // No document came to refer to the new photo, so it is discarded before the error is passed
    // on.
    if (uploaded) discardUploadedObjects({*uploaded});
    bool refused = false;
    // Rethrown just to read its type and code; errors other than a Firestore refusal leave
    // `refused` false.
    try {
        std::rethrow_exception(failure);
    } catch (const firestore::FirestoreException& error) {
        refused = error.code() == firestore::ErrorCode::PermissionDenied;
    } catch (...) {
    }
    // The extra read is made for a refused write alone. A banned owner gets InvitesBanned, and in
    // all other cases the original error goes on unchanged.
    if (refused && co_await self->isBanned(owner)) throw InvitesBanned();
    std::rethrow_exception(failure);
}

// Writes a new or re-published meetup in a transaction. With `newInvite` the given id is just a
// first guess and the slots are searched again; without it the id is binding.
QCoro::Task<> InvitesRepositoryImpl::commitCreation(QString id, bool newInvite, ValueMap fields, QString ownerUid) const
{
    const InvitesRepositoryImpl* self = this;
    fields.insert(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
    // Named before it is awaited (a lambda inside a co_await operand is destroyed twice).
    const std::function<QCoro::Task<void>(firestore::Transaction&)> body =
        [self, id, newInvite, fields, ownerUid](firestore::Transaction& transaction) -> QCoro::Task<void> {
        // Firestore may run the body again after a conflict, so the time and the target are worked
        // out afresh in each run and the captured copies are left unchanged.
        const QDateTime now = invitesRepositoryNow();
        QString target = id;
        if (newInvite) {
            // The slot chosen by the first read may have been taken since: take the lowest one
            // that is still free (several devices may publish at once).
            target.clear();
            // An empty target keeps the search going, hence the clear above. If another device
            // took slot 0 after freeSlot chose it, slot 0 now reads as active and slot 1 is tried
            // next. The reads come before the writes, as Firestore transactions require.
            for (int slot = 0; slot < Invite::kSlots && target.isEmpty(); ++slot) {
                const QString candidate = Invite::idFor(ownerUid, slot);
                const firestore::DocumentSnapshot stored = co_await transaction.get(self->invites().doc(candidate));
                const std::optional<Invite> invite = Invite::tryParse(stored);
                // A missing or unparsable document counts as free, like an expired one.
                if (!invite || !invite->isActive(now)) target = candidate;
            }
            if (target.isEmpty()) throw InviteLimitReached();
        } else {
            const firestore::DocumentSnapshot stored = co_await transaction.get(self->invites().doc(id));
            const std::optional<Invite> invite = Invite::tryParse(stored);
            // A running meetup under the expired one's id was published since: never replace it.
            if (invite && invite->isActive(now))
                throw firestore::FirestoreException(firestore::ErrorCode::NotFound,
                                                    QStringLiteral("the meetup's slot was taken"));
        }
        // Replaces the document as a whole, so no field of the expired meetup survives in the new
        // one.
        transaction.set(self->invites().doc(target), fields);
        // Part of the same transaction: the stamp is stored together with the meetup or not at
        // all.
        RateLimits::stamp(transaction, self->db_, ownerUid, RateLimitedAction::invite);
    };
    co_await self->db_.runTransaction<void>(body);
    // Reached after a successful commit, since a failed transaction throws above; a failed attempt
    // is neither marked nor counted.
    RateLimits::markPerformed(RateLimitedAction::invite);
    Analytics::instance().track(QStringLiteral("invite_create"));
}

QCoro::Task<> InvitesRepositoryImpl::setBan(QString adminUid, QString ownerName, QString ownerUid) const
{
    const InvitesRepositoryImpl* self = this;
    const QString owner = firestore::resource_path::requireSegment(ownerUid);
    // The ban, the removal of the owner's meetups and the audit entry share one batch, so they
    // take effect together or not at all. Nothing is written before the commit at the end.
    firestore::WriteBatch batch = self->db_.batch();
    ValueMap ban{{QStringLiteral("bannedBy"), adminUid}, {QStringLiteral("createdAt"), FieldValue::serverTimestamp()}};
    if (!ownerName.isEmpty()) ban.insert(QStringLiteral("displayName"), clipInviteText(text::withoutDirectionControls(ownerName), inviteLimits::kName));
    // The owner's uid is the document id, which is where isBanned looks; banning again overwrites
    // the same record.
    batch.set(self->db_.collection(QStringLiteral("inviteBans")).doc(owner), ban);
    const firestore::QuerySnapshot owned =
        co_await self->invites().where(QStringLiteral("ownerId"), FilterOperator::Equal, owner).get();
    // Goes over the raw documents and not invitesOf, so expired and unparsable meetups are removed
    // too.
    for (const firestore::DocumentSnapshot& document : owned.docs()) batch.remove(document.reference());
    // doc() without a name creates a new id, so each action adds an entry of its own.
    batch.set(self->db_.collection(QStringLiteral("adminAudit")).doc(),
              ValueMap{{QStringLiteral("action"), QStringLiteral("invite.ban")},
                       {QStringLiteral("actorUid"), adminUid},
                       {QStringLiteral("targetUid"), owner},
                       {QStringLiteral("details"), clipInviteText(ownerName, inviteLimits::kDetails)},
                       {QStringLiteral("createdAt"), FieldValue::serverTimestamp()}});
    co_await batch.commit();
}

QCoro::Task<> InvitesRepositoryImpl::adminCancel(QString adminUid, Invite invite) const
{
    const InvitesRepositoryImpl* self = this;
    firestore::WriteBatch batch = self->db_.batch();
    batch.remove(self->invites().doc(firestore::resource_path::requireSegment(invite.id)));
    // The place and the day are copied into the audit entry because the same batch deletes the
    // meetup that holds them.
    const QString details = invite.place + QStringLiteral(" · ") + Invite::dayKey(invite.day.date());
    batch.set(self->db_.collection(QStringLiteral("adminAudit")).doc(),
              ValueMap{{QStringLiteral("action"), QStringLiteral("invite.cancel")},
                       {QStringLiteral("actorUid"), adminUid},
                       {QStringLiteral("targetUid"), invite.ownerId},
                       {QStringLiteral("details"), clipInviteText(details, inviteLimits::kDetails)},
                       {QStringLiteral("createdAt"), FieldValue::serverTimestamp()}});
    co_await batch.commit();
}

QCoro::Task<> InvitesRepositoryImpl::remove(QString inviteId) const
{
    // A malformed id fails the task, unlike in watch, where it gives an empty value.
    co_await invites().doc(firestore::resource_path::requireSegment(inviteId)).remove();
}

void InvitesRepositoryImpl::logContactClick(QString clickerName, QString clickerUid, Invite invite, QString kind) const
{
    // Owners tapping their own contacts are not recorded.
    if (clickerUid == invite.ownerId) return;
    // While the wait after the last recorded tap is running, further taps are dropped, not queued.
    if (RateLimits::remaining(RateLimitedAction::contactClick).count() > 0) return;
    runUnawaited(recordContactClick(std::move(clickerName), std::move(clickerUid), std::move(invite), std::move(kind)));
}

QCoro::Task<> InvitesRepositoryImpl::recordContactClick(QString clickerName, QString clickerUid, Invite invite,
                                                        QString kind) const
{
    // Copies, not the repository: nobody waits for this, and the session may end first.
    const firestore::Firestore db = db_;
    try {
        // Checked inside the try, so a malformed uid also ends quietly, like a failed commit.
        const QString clicker = firestore::resource_path::requireSegment(clickerUid);
        firestore::WriteBatch batch = db.batch();
        batch.set(db.collection(QStringLiteral("contactClicks")).doc(),
                  ValueMap{{QStringLiteral("inviteId"), invite.id},
                           {QStringLiteral("ownerId"), invite.ownerId},
                           {QStringLiteral("clickerId"), clicker},
                           {QStringLiteral("clickerName"), clipInviteText(clickerName, inviteLimits::kName)},
                           {QStringLiteral("kind"), kind},
                           {QStringLiteral("place"), clipInviteText(invite.place, inviteLimits::kPlace)},
                           {QStringLiteral("category"), inviteCategoryName(invite.category)},
                           {QStringLiteral("date"), Invite::dayKey(invite.day.date())},
                           {QStringLiteral("createdAt"), FieldValue::serverTimestamp()}});
        RateLimits::stamp(batch, db, clicker, RateLimitedAction::contactClick);
        co_await batch.commit();
        // Marked after the commit, so a failed record does not start the wait and the next tap can
        // be tried.
        RateLimits::markPerformed(RateLimitedAction::contactClick);
    } catch (...) {
        // A lost record of a tap matters to nobody using the app.
    }
}

}  // namespace vrex
