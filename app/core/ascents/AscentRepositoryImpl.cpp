/*
 * Reads and writes ascent records as documents keyed by user and route, and turns query snapshots
 * into RouteStat lists. The live reads build a query or document reference first and wrap its
 * snapshots in an operation that the ChaosMonkey guard starts. Sends and attempt changes run as
 * free coroutines holding the shared Core, so a write under way does not depend on the repository
 * object. Such a coroutine resolves the document, reads the known attempts where the outcome
 * depends on them, writes through writeSoon and records its event, if it has one, last.
 */
#include "core/ascents/AscentRepositoryImpl.h"

#include "core/analytics/Analytics.h"
#include "core/data/WallSpaceRefs.h"
#include "core/network/ChaosMonkey.h"
#include "core/network/WriteSoon.h"
#include "core/utils/FsParse.h"
#include "platform/async/Timeout.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"

#include <algorithm>

namespace vrex {

using firestore::FieldValue;
using firestore::Value;
using firestore::ValueMap;

// The unchanging state of one repository. It is held through a shared pointer to const, so
// operations and coroutines can keep it alive after the repository is gone, and none of them can
// replace the database, collection or recorder.
struct AscentRepositoryImpl::Core {
    firestore::Firestore db;
    QString collection;
    EventRecorder recordEvent;
};

namespace {

using AscentCore = std::shared_ptr<const AscentRepositoryImpl::Core>;

namespace ascentFields {
// These names are the stored format. RouteStat::fromMap reads the same fields through its own
// literals, so a name changed only here would be written but not read back, and the queries would
// stop matching existing documents.
const QString uid = QStringLiteral("uid");
const QString routeId = QStringLiteral("routeId");
const QString wallId = QStringLiteral("wallId");
const QString sent = QStringLiteral("sent");
const QString attempts = QStringLiteral("attempts");
const QString userGrade = QStringLiteral("userGrade");
const QString difficultyOpinion = QStringLiteral("difficultyOpinion");
const QString routeName = QStringLiteral("routeName");
const QString originalGrade = QStringLiteral("originalGrade");
const QString userName = QStringLiteral("userName");
const QString userPhotoUrl = QStringLiteral("userPhotoUrl");
const QString sentAt = QStringLiteral("sentAt");
const QString lastTryAt = QStringLiteral("lastTryAt");
const QString projectHidden = QStringLiteral("projectHidden");
}  // namespace ascentFields

namespace ascentEvents {
const QString send = QStringLiteral("route_send");
const QString tryAdded = QStringLiteral("route_try");
const QString flashKey = QStringLiteral("flash");
const QString normalKey = QStringLiteral("normal");
}  // namespace ascentEvents

// An absent text becomes a stored null rather than a missing key: in a merging write a missing key
// would leave the old text in place, while null replaces it.
Value ascentNullableText(const std::optional<QString>& text)
{
    return text ? Value(*text) : Value();
}

// The collection comes from the route id, not from core->collection. Throws what statPath throws
// for unusable ids, before the database is asked for anything.
firestore::DocumentReference ascentDocument(const AscentCore& core, const QString& uid, const QString& routeId)
{
    return core->db.doc(AscentRepositoryImpl::statPath(uid, routeId));
}

// A record's data with the local estimate of a server time not yet confirmed, so a send made on
// this device is dated at once.
RouteStat ascentOf(const firestore::DocumentSnapshot& document)
{
    return RouteStat::fromMap(document.data(firestore::ServerTimestampBehavior::Estimate));
}

Stream<std::vector<RouteStat>> ascentList(const firestore::Query& query)
{
    // The query is captured by value because the operation can run after this function has
    // returned. No listener is opened until the guard calls it.
    std::function<Stream<std::vector<RouteStat>>()> operation = [query] {
        return query.snapshots().map([](const firestore::QuerySnapshot& snapshot) {
            std::vector<RouteStat> records;
            records.reserve(snapshot.size());
            for (const firestore::DocumentSnapshot& document : snapshot.docs()) records.push_back(ascentOf(document));
            return records;
        });
    };
    return ChaosMonkey::instance().guardStream<std::vector<RouteStat>>(std::move(operation));
}

// Every climber's sent records of one route on its wall, in the route id's collection.
firestore::Query ascentRouteSendsQuery(const firestore::Firestore& db, const QString& wallId, const QString& routeId)
{
    // The wall condition stands beside the route's, so a record of this route stored under another
    // wall id is left out.
    return db.collection(WallSpaceRefs::statsFor(routeId))
        .where(ascentFields::wallId, firestore::FilterOperator::Equal, wallId)
        .where(ascentFields::routeId, firestore::FilterOperator::Equal, routeId)
        .where(ascentFields::sent, firestore::FilterOperator::Equal, true);
}

std::optional<std::int64_t> ascentAttemptsIn(const firestore::DocumentSnapshot& snapshot)
{
    // A missing document is a known 0, not an unknown count. That is what lets a first send
    // without earlier tries count as a flash.
    if (!snapshot.exists()) return std::int64_t(0);
    return FsParse::integer(snapshot.get(ascentFields::attempts));
}

// The attempts stored for the record: the local cache's when it holds the document, else the
// server's within the wait (0 for a document that does not exist); none when neither answered.
QCoro::Task<std::optional<std::int64_t>> ascentKnownAttempts(firestore::DocumentReference document)
{
    try {
        const firestore::GetOptions cacheOnly{firestore::Source::Cache};
        const firestore::DocumentSnapshot cached = co_await document.get(cacheOnly);
        // A cached document settles the matter without the server, which works offline and
        // includes local writes not yet sent. A document absent from the cache proves nothing, as
        // the device may never have loaded it, so that case goes on to the server.
        if (cached.exists()) co_return ascentAttemptsIn(cached);
    } catch (...) {
        // The cache could not answer: the server may.
    }
    try {
        const firestore::GetOptions serverOnly{firestore::Source::Server};
        QCoro::Task<firestore::DocumentSnapshot> read = document.get(serverOnly);
        // The read is bounded because a caller's write waits behind it: without the limit, a slow
        // connection would hold back a send for as long as the server stayed silent.
        const firestore::DocumentSnapshot fresh =
            co_await withTimeout(std::move(read), AscentRepositoryImpl::kKnownAttemptsWait);
        co_return ascentAttemptsIn(fresh);
    } catch (...) {
        // The failure ends as an empty optional instead of an exception, so a send can still be
        // written when the count cannot be read.
        co_return std::optional<std::int64_t>();
    }
}

// All arguments are taken by value: the frame must own them, since it goes on using them after the
// caller's expressions are gone.
QCoro::Task<void> ascentConfirmSend(AscentCore core, QString uid, QString routeId, QString wallId,
                                    std::optional<QString> difficultyOpinion, std::optional<QString> originalGrade,
                                    std::optional<QString> routeName, std::optional<QString> userName,
                                    std::optional<QString> userPhotoUrl)
{
    const firestore::DocumentReference document = ascentDocument(core, uid, routeId);
    // The count has to be read before the write, since it goes into the document and also decides
    // the event's key.
    const std::optional<std::int64_t> known = co_await ascentKnownAttempts(document);
    // Only the keys listed here are touched by the merge, so lastTryAt and projectHidden keep
    // their stored values. userGrade is set to null, which clears a grade left from before. The
    // send time is filled in by the server; until it is confirmed, ascentOf shows the local
    // estimate.
    ValueMap data{{ascentFields::uid, uid},
                  {ascentFields::routeId, routeId},
                  {ascentFields::wallId, wallId},
                  {ascentFields::sent, true},
                  {ascentFields::userGrade, Value()},
                  {ascentFields::difficultyOpinion, ascentNullableText(difficultyOpinion)},
                  {ascentFields::routeName, ascentNullableText(routeName)},
                  {ascentFields::originalGrade, ascentNullableText(originalGrade)},
                  {ascentFields::userName, ascentNullableText(userName)},
                  {ascentFields::userPhotoUrl, ascentNullableText(userPhotoUrl)},
                  {ascentFields::sentAt, FieldValue::serverTimestamp()}};
    std::optional<std::int64_t> written;
    // A known 4 is written as 4, 12000 as 9999 and -3 as 0. With an unknown count the attempts key
    // stays out of the data, so the merge leaves the stored number alone.
    if (known) {
        written = std::clamp<std::int64_t>(*known, 0, AscentRepositoryImpl::kMaxSendAttempts);
        data.insert(ascentFields::attempts, *written);
    }
    QCoro::Task<void> write = document.set(data, firestore::SetOptions::merge());
    co_await writeSoon(std::move(write));
    // Reached only when writeSoon did not throw, so a refused write records no event. An empty
    // optional never equals 0, so an unknown count is recorded as normal. The comparison uses the
    // clamped number, so a stored -3 counts as a flash.
    core->recordEvent(ascentEvents::send, written == std::int64_t(0) ? ascentEvents::flashKey : ascentEvents::normalKey);
}

QCoro::Task<void> ascentCancelSend(AscentCore core, QString uid, QString routeId)
{
    const firestore::DocumentReference document = ascentDocument(core, uid, routeId);
    const std::optional<std::int64_t> known = co_await ascentKnownAttempts(document);
    // Deleting would lose tries, so it needs a known count: 0 deletes the document, while 3 or an
    // unknown count goes on to the update. A record that does not exist also reads as 0, and
    // removing a missing document is no error in Firestore.
    if (known && *known < 1) {
        QCoro::Task<void> removal = document.remove();
        co_await writeSoon(std::move(removal));
        co_return;
    }
    // Attempts stay, as do the names copied at the send.
    const ValueMap fields{{ascentFields::sent, false},
                          {ascentFields::sentAt, FieldValue::deleteField()},
                          {ascentFields::userGrade, FieldValue::deleteField()},
                          {ascentFields::difficultyOpinion, FieldValue::deleteField()}};
    // An update fails on a missing document where a merging set would create one, so taking back a
    // send cannot leave behind a new, nearly empty record.
    QCoro::Task<void> update = document.update(fields);
    co_await writeSoon(std::move(update));
}

QCoro::Task<void> ascentUpdateAttempts(AscentCore core, QString uid, QString routeId, QString wallId, int delta)
{
    const firestore::DocumentReference document = ascentDocument(core, uid, routeId);
    std::int64_t applied = delta;
    // Only lowering needs the stored count. Raising goes straight to the increment, without
    // waiting for the cache or the server.
    if (delta < 0) {
        const std::optional<std::int64_t> known = co_await ascentKnownAttempts(document);
        // Lowering a count nobody could read might take it below 0.
        if (!known) co_return;
        // A delta of -5 with 3 attempts known becomes -3. With 0 or a negative count known it
        // becomes 0, and nothing is written.
        applied = std::max<std::int64_t>(delta, -std::max<std::int64_t>(*known, 0));
    }
    // This also covers a delta of 0: no record is created, no time is changed and no event is
    // recorded.
    if (applied == 0) co_return;
    // The increment is added to the value the database holds, so tries added on two devices both
    // count, where writing a computed total would let one overwrite the other. A missing field
    // starts from 0. The sent field is not written, so a record made here stays out of the send
    // queries until confirmSend sets it.
    ValueMap data{{ascentFields::uid, uid},
                  {ascentFields::routeId, routeId},
                  {ascentFields::wallId, wallId},
                  {ascentFields::attempts, FieldValue::increment(applied)}};
    // Lowering is a correction, not a try, so it leaves lastTryAt and projectHidden as they are.
    if (applied > 0) {
        data.insert(ascentFields::lastTryAt, FieldValue::serverTimestamp());
        // Trying a hidden project again brings it back to the list.
        data.insert(ascentFields::projectHidden, false);
    }
    // A merging set creates the record on the first try; an update would fail there.
    QCoro::Task<void> write = document.set(data, firestore::SetOptions::merge());
    co_await writeSoon(std::move(write));
    // One event per call, however large the delta.
    if (delta > 0) core->recordEvent(ascentEvents::tryAdded, std::nullopt);
}

}  // namespace

AscentRepositoryImpl::AscentRepositoryImpl(firestore::Firestore db, QString collection, EventRecorder recordEvent)
{
    // The default is put in before Core is built, because Core is const afterwards and the
    // coroutines call recordEvent without testing it.
    if (!recordEvent) {
        recordEvent = [](const QString& name, const std::optional<QString>& key) {
            Analytics::instance().track(name, EventDetails{.key = key});
        };
    }
    core_ = std::make_shared<const Core>(Core{std::move(db), std::move(collection), std::move(recordEvent)});
}

const QString& AscentRepositoryImpl::collection() const
{
    return core_->collection;
}

QString AscentRepositoryImpl::statPath(const QString& uid, const QString& routeId)
{
    if (uid.isEmpty() || routeId.isEmpty()) firestore::throwInvalidArgument(QStringLiteral("an ascent needs a user and a route"));
    // The ids are checked before they are joined, so neither can bring in a slash that would shift
    // the path to another level; the joined id is then checked as a whole. For uid "u1" and route
    // "r7" the document id is "u1_r7", inside the collection statsFor returns for "r7".
    const QString id = RouteStat::docId(firestore::resource_path::requireSegment(uid),
                                        firestore::resource_path::requireSegment(routeId));
    return WallSpaceRefs::statsFor(routeId) + QLatin1Char('/') + firestore::resource_path::requireSegment(id);
}

Stream<std::optional<RouteStat>> AscentRepositoryImpl::watchStat(const QString& uid, const QString& routeId)
{
    firestore::DocumentReference document;
    try {
        // Only the building of the path is inside the try. Errors of the read itself arrive later,
        // through the stream.
        document = ascentDocument(core_, uid, routeId);
    } catch (const firestore::FirestoreException&) {
        // No such record can exist (no user, or an id that is no plain id).
        return Stream<std::optional<RouteStat>>::value(std::nullopt);
    }
    std::function<Stream<std::optional<RouteStat>>()> operation = [document] {
        return document.snapshots().map([](const firestore::DocumentSnapshot& snapshot) -> std::optional<RouteStat> {
            // A record deleted while it is watched, as cancelSend may do, arrives as nullopt and
            // the stream stays open for a later one.
            if (!snapshot.exists()) return std::nullopt;
            return ascentOf(snapshot);
        });
    };
    return ChaosMonkey::instance().guardStream<std::optional<RouteStat>>(std::move(operation));
}

Stream<std::vector<RouteStat>> AscentRepositoryImpl::watchWallSends(const QString& wallId)
{
    // One empty list is delivered at once, so a watcher without a wall id gets an answer instead
    // of waiting, and no query is made.
    if (wallId.isEmpty()) return Stream<std::vector<RouteStat>>::value({});
    const firestore::Query query = core_->db.collection(WallSpaceRefs::statsFor(wallId))
                                       .where(ascentFields::wallId, firestore::FilterOperator::Equal, wallId)
                                       .where(ascentFields::sent, firestore::FilterOperator::Equal, true);
    return ascentList(query);
}

Stream<std::vector<RouteStat>> AscentRepositoryImpl::watchRouteSends(const QString& wallId, const QString& routeId)
{
    if (wallId.isEmpty() || routeId.isEmpty()) return Stream<std::vector<RouteStat>>::value({});
    return ascentList(ascentRouteSendsQuery(core_->db, wallId, routeId));
}

Stream<std::vector<firestore::DocumentSnapshot>> AscentRepositoryImpl::watchRouteSendDocuments(const QString& wallId,
                                                                                               const QString& routeId)
{
    using Documents = std::vector<firestore::DocumentSnapshot>;
    if (wallId.isEmpty() || routeId.isEmpty()) return Stream<Documents>::value({});
    const firestore::Query query = ascentRouteSendsQuery(core_->db, wallId, routeId);
    std::function<Stream<Documents>()> operation = [query] {
        // The documents go out as they are, so the time estimate that ascentOf applies is not
        // applied here: a reader of sentAt chooses how to treat a time not yet confirmed.
        return query.snapshots().map([](const firestore::QuerySnapshot& snapshot) { return snapshot.docs(); });
    };
    return ChaosMonkey::instance().guardStream<Documents>(std::move(operation));
}

Stream<std::vector<RouteStat>> AscentRepositoryImpl::watchUserStats(const QString& uid)
{
    if (uid.isEmpty()) return Stream<std::vector<RouteStat>>::value({});
    // Unlike the wall and route reads, this one uses the instance's own collection, as a uid does
    // not tell indoor from outdoor. Covering both spaces takes two repositories.
    const firestore::Query query =
        core_->db.collection(core_->collection).where(ascentFields::uid, firestore::FilterOperator::Equal, uid);
    return ascentList(query);
}

Stream<std::vector<RouteStat>> AscentRepositoryImpl::watchUserSends(const QString& uid)
{
    if (uid.isEmpty()) return Stream<std::vector<RouteStat>>::value({});
    const firestore::Query query = core_->db.collection(core_->collection)
                                       .where(ascentFields::uid, firestore::FilterOperator::Equal, uid)
                                       .where(ascentFields::sent, firestore::FilterOperator::Equal, true);
    // Sorting happens on the device, after the query. Ordering in the query instead would drop
    // records without a sentAt, since Firestore leaves out documents that lack the ordering field.
    return ascentList(query).map([](const std::vector<RouteStat>& records) { return sortSendsNewestFirst(records); });
}

QCoro::Task<int> AscentRepositoryImpl::countUserSends(QString uid)
{
    // The conditions match watchUserSends, so the number agrees with that list's length, but only
    // the count travels and no documents are loaded.
    const firestore::AggregateQuery count = core_->db.collection(core_->collection)
                                                .where(ascentFields::uid, firestore::FilterOperator::Equal, uid)
                                                .where(ascentFields::sent, firestore::FilterOperator::Equal, true)
                                                .count();
    const firestore::AggregateQuerySnapshot snapshot = co_await count.get();
    co_return static_cast<int>(snapshot.count());
}

QCoro::Task<void> AscentRepositoryImpl::confirmSend(QString uid, QString routeId, QString wallId,
                                                    std::optional<QString> difficultyOpinion,
                                                    std::optional<QString> originalGrade, std::optional<QString> routeName,
                                                    std::optional<QString> userName, std::optional<QString> userPhotoUrl)
{
    // The closure owns copies of the arguments and passes copies on, so the coroutine it starts
    // does not point into the closure or into this call's parameters.
    std::function<QCoro::Task<void>()> operation = [core = core_, uid, routeId, wallId, difficultyOpinion, originalGrade,
                                                    routeName, userName, userPhotoUrl] {
        return ascentConfirmSend(core, uid, routeId, wallId, difficultyOpinion, originalGrade, routeName, userName,
                                 userPhotoUrl);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<void> AscentRepositoryImpl::cancelSend(QString uid, QString routeId)
{
    std::function<QCoro::Task<void>()> operation = [core = core_, uid, routeId] {
        // Unusable ids throw inside the coroutine, so the exception reaches whoever awaits the
        // task, not the line that creates it.
        return ascentCancelSend(core, uid, routeId);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<void> AscentRepositoryImpl::updateAttempts(QString uid, QString routeId, QString wallId, int delta)
{
    std::function<QCoro::Task<void>()> operation = [core = core_, uid, routeId, wallId, delta] {
        return ascentUpdateAttempts(core, uid, routeId, wallId, delta);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<void> AscentRepositoryImpl::setProjectHidden(QString uid, QString routeId, bool hidden)
{
    const firestore::DocumentReference document = ascentDocument(core_, uid, routeId);
    // The update changes this one field. A merging set would, for a missing record, create a
    // document holding nothing but the flag, without uid or route.
    QCoro::Task<void> update = document.update(ValueMap{{ascentFields::projectHidden, hidden}});
    co_await writeSoon(std::move(update));
}

}  // namespace vrex
