/*
 * Stores each follow as one document whose id is built from both uids, and streams lists, counts
 * and the follow state from those documents. A write passes through the ChaosMonkey guard into a
 * coroutine that builds the reference, records the event and then writes. A read passes through
 * the same guard as a snapshot stream, is mapped to plain values and gets a starting value in
 * front. All of this works on one immutable core that holds the database and the recorder.
 */
#include "core/social/follows/FollowRepositoryImpl.h"

#include "core/analytics/Analytics.h"
#include "core/network/ChaosMonkey.h"
#include "core/network/WriteSoon.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"

namespace vrex {

using firestore::FieldValue;
using firestore::ValueMap;

// Held by shared_ptr, and copied into the write lambdas and coroutines, so a write that is still
// running when the repository is destroyed keeps a live database handle and recorder.
struct FollowRepositoryImpl::Core {
    firestore::Firestore db;
    EventRecorder recordEvent;
};

namespace {

using FollowRepositoryCore = std::shared_ptr<const FollowRepositoryImpl::Core>;

const QString followsCollection = QStringLiteral("follows");
const QString followerField = QStringLiteral("followerId");
const QString followedField = QStringLiteral("followedId");

// Throws FirestoreException for the ids followDocumentId rejects, so callers meet that check
// before they can write or listen.
firestore::DocumentReference followDocument(const FollowRepositoryCore& core, const QString& followerId,
                                            const QString& followedId)
{
    return core->db.collection(followsCollection)
        .doc(FollowRepositoryImpl::followDocumentId(followerId, followedId));
}

// The parameters are taken by value because the coroutine's frame can outlive the call: references
// to the caller's strings could dangle after the co_await.
QCoro::Task<> followWrite(FollowRepositoryCore core, QString followerId, QString followedId)
{
    // Checked before anything is recorded: a call that can never write is no follow attempt.
    const firestore::DocumentReference document = followDocument(core, followerId, followedId);
    core->recordEvent(QStringLiteral("follow"));
    // Following the same user twice writes to the same id, so there is still one document and the
    // count does not grow; createdAt is set anew by the server.
    const ValueMap data{{followerField, followerId},
                        {followedField, followedId},
                        {QStringLiteral("createdAt"), FieldValue::serverTimestamp()}};
    co_await writeSoon(document.set(data));
}

QCoro::Task<> unfollowWrite(FollowRepositoryCore core, QString followerId, QString followedId)
{
    // The order of followWrite holds here too: ids checked first, then the event, then the delete.
    const firestore::DocumentReference document = followDocument(core, followerId, followedId);
    core->recordEvent(QStringLiteral("unfollow"));
    co_await writeSoon(document.remove());
}

// The id a follow document names in that field; empty when it holds no text.
QString followIdIn(const firestore::DocumentSnapshot& document, const QString& field)
{
    // Held while its text is read: get answers a copy.
    const firestore::Value value = document.get(field);
    const QString* id = value.getIf<QString>();
    return id ? *id : QString();
}

// The live snapshots of the follow documents whose field holds the uid. An empty uid matches no
// follow (only a broken document could hold one), so it asks nothing.
Stream<firestore::QuerySnapshot> followQuery(const FollowRepositoryCore& core, const QString& field, const QString& uid)
{
    // With never() only the callers' starting value comes out, so an empty uid shows [] or 0 and
    // nothing after it.
    if (uid.isEmpty()) return Stream<firestore::QuerySnapshot>::never();
    const firestore::Query query = core->db.collection(followsCollection).where(field, firestore::FilterOperator::Equal, uid);
    // The listener is opened inside a function, which leaves the call of snapshots() to the guard.
    std::function<Stream<firestore::QuerySnapshot>()> operation = [query] { return query.snapshots(); };
    return ChaosMonkey::instance().guardStream<firestore::QuerySnapshot>(std::move(operation));
}

// The uid is matched against field, and the other side of each follow is collected from idField.
// With the documents a_b, a_c and d_a, user a follows [b, c] (followerId matched, followedId
// collected) and is followed by [d] (the reverse).
Stream<QStringList> followIds(const FollowRepositoryCore& core, const QString& field, const QString& uid,
                              const QString& idField)
{
    return followQuery(core, field, uid)
        .map([idField](const firestore::QuerySnapshot& snapshot) {
            QStringList ids;
            for (const firestore::DocumentSnapshot& document : snapshot.docs()) {
                const QString id = followIdIn(document, idField);
                if (!id.isEmpty()) ids.append(id);
            }
            return ids;
        })
        .startWith(QStringList());
}

// Counts documents without reading them, so it can exceed the length of the list from followIds:
// three documents, one of them without a readable id, give 3 here and two uids there.
Stream<int> followCount(const FollowRepositoryCore& core, const QString& field, const QString& uid)
{
    return followQuery(core, field, uid)
        .map([](const firestore::QuerySnapshot& snapshot) { return static_cast<int>(snapshot.size()); })
        .startWith(0);
}

}  // namespace

FollowRepositoryImpl::FollowRepositoryImpl(firestore::Firestore db, EventRecorder recordEvent)
{
    // The default is settled before the core becomes const. The write coroutines call the recorder
    // without testing it, and calling an empty std::function throws std::bad_function_call.
    if (!recordEvent) {
        recordEvent = [](const QString& name) { Analytics::instance().track(name); };
    }
    core_ = std::make_shared<const Core>(Core{std::move(db), std::move(recordEvent)});
}

// The order of the ids matters: a following b is "a_b", b following a is "b_a", two documents that
// come and go independently. Writes and watchIsFollowing both build the id here, so they always
// address the same document.
QString FollowRepositoryImpl::followDocumentId(const QString& followerId, const QString& followedId)
{
    if (followerId.isEmpty() || followedId.isEmpty())
        firestore::throwInvalidArgument(QStringLiteral("a follow needs both users"));
    if (followerId == followedId) firestore::throwInvalidArgument(QStringLiteral("nobody follows themselves"));
    // Each id stays one segment, so no id can make the path reach another document.
    return firestore::resource_path::requireSegment(followerId) + QLatin1Char('_') +
           firestore::resource_path::requireSegment(followedId);
}

QCoro::Task<> FollowRepositoryImpl::follow(QString followerId, QString followedId)
{
    // The lambda owns copies of the core and both ids, so it stays valid if the guard calls it
    // after this method has returned.
    std::function<QCoro::Task<>()> operation = [core = core_, followerId, followedId] {
        return followWrite(core, followerId, followedId);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<> FollowRepositoryImpl::unfollow(QString followerId, QString followedId)
{
    std::function<QCoro::Task<>()> operation = [core = core_, followerId, followedId] {
        return unfollowWrite(core, followerId, followedId);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

Stream<bool> FollowRepositoryImpl::watchIsFollowing(const QString& followerId, const QString& followedId)
{
    // Built before the guarded operation, so a rejected pair of ids is caught right here and
    // becomes a plain false, where follow and unfollow would fail with the exception.
    firestore::DocumentReference document;
    try {
        document = followDocument(core_, followerId, followedId);
    } catch (const firestore::FirestoreException&) {
        // Such a follow cannot exist (nobody follows themselves, an id is not a plain id).
        return Stream<bool>::value(false);
    }
    std::function<Stream<bool>()> operation = [document] {
        return document.snapshots().map([](const firestore::DocumentSnapshot& snapshot) { return snapshot.exists(); });
    };
    // The starting false is added outside the guard, so it does not depend on the database
    // answering.
    return ChaosMonkey::instance().guardStream<bool>(std::move(operation)).startWith(false);
}

Stream<QStringList> FollowRepositoryImpl::watchFollowingIds(const QString& uid)
{
    return followIds(core_, followerField, uid, followedField);
}

Stream<QStringList> FollowRepositoryImpl::watchFollowerIds(const QString& uid)
{
    // The mirror of watchFollowingIds: the uid is matched as the followed side and the follower
    // ids are collected.
    return followIds(core_, followedField, uid, followerField);
}

Stream<int> FollowRepositoryImpl::watchFollowingCount(const QString& uid)
{
    return followCount(core_, followerField, uid);
}

Stream<int> FollowRepositoryImpl::watchFollowerCount(const QString& uid)
{
    return followCount(core_, followedField, uid);
}

}  // namespace vrex
