/*
 * Turns a climber's live send records into tag counts. Each snapshot is reduced to wall and route
 * ids and queued; a single drain coroutine takes the queue in order, reads the tags still missing
 * from the cache and emits one count per snapshot. The callbacks and the coroutine share one
 * SentTagsListen through a shared_ptr, so it stays alive while reads are still under way after a
 * cancel.
 */
#include "features/profile/data/charts/SentRouteTags.h"

#include "core/ascents/AscentRepositoryImpl.h"
#include "core/data/WallSpaceRefs.h"
#include "core/utils/FsParse.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/firestore/ResourcePath.h"

#include <QHash>

#include <deque>
#include <memory>
#include <vector>

namespace vrex {

namespace {

// Both ids are needed for the document path, while the cache is keyed by the route id alone.
struct SentRoutePair {
    QString wallId;
    QString routeId;
};

// One listen: the snapshots not handled yet, the tags read so far and where the counts go.
struct SentTagsListen {
    firestore::Firestore db;
    std::shared_ptr<StreamSink<SentTagCounts>> sink;
    QHash<QString, QStringList> tagsByRoute;
    std::deque<std::vector<SentRoutePair>> waiting;
    // True while a drain runs; a snapshot arriving then is only queued, so two drains never
    // overlap.
    bool draining = false;
    // Set on an error or a cancel and not cleared again; the coroutines check it after they have
    // waited.
    bool stopped = false;
};

std::vector<SentRoutePair> sentRoutePairsOf(const firestore::QuerySnapshot& snapshot)
{
    std::vector<SentRoutePair> pairs;
    for (const firestore::DocumentSnapshot& record : snapshot.docs()) {
        const std::shared_ptr<const firestore::ValueMap>& raw = record.rawData();
        if (!raw) continue;
        const auto field = [&raw](const char* name) {
            const firestore::Value* value = raw->find(QString::fromLatin1(name));
            return value ? FsParse::string(*value) : QString();
        };
        SentRoutePair pair{field("wallId"), field("routeId")};
        // A missing field reads as an empty id and drops the record. Duplicates stay, so two
        // records of one route pass its tags on twice.
        if (!pair.wallId.isEmpty() && !pair.routeId.isEmpty()) pairs.push_back(std::move(pair));
    }
    return pairs;
}

// An id read from a record may only name one path segment, so it can never point elsewhere.
bool isSentTagPathSegment(const QString& id)
{
    if (id.contains(QLatin1Char('/'))) return false;
    try {
        // Only a throw matters here: it marks the id as unusable.
        firestore::resource_path::requireSegment(id);
        return true;
    } catch (...) {
        return false;
    }
}

// Every failure ends as an empty list, so one bad route cannot break off the chunk that awaits it.
QCoro::Task<QStringList> readSentRouteTags(firestore::Firestore db, SentRoutePair pair)
{
    if (!isSentTagPathSegment(pair.wallId) || !isSentTagPathSegment(pair.routeId)) co_return QStringList();
    try {
        const firestore::DocumentReference route = db.doc(WallSpaceRefs::routeDoc(pair.wallId, pair.routeId));
        const firestore::DocumentSnapshot snapshot = co_await route.get();
        co_return FsParse::stringList(snapshot.get(firestore::FieldPath(QStringLiteral("tags"))));
    } catch (...) {
        co_return QStringList();
    }
}

// Reads the routes of the pairs not in the cache, a chunk at a time, in the pairs' order.
QCoro::Task<> fillSentTagCache(std::shared_ptr<SentTagsListen> listen, std::vector<SentRoutePair> pairs)
{
    std::vector<SentRoutePair> missing;
    // The cache is filled only after the reads, so this catches repeats within one snapshot:
    // routes A, B, A give two reads.
    QHash<QString, bool> planned;
    for (const SentRoutePair& pair : pairs) {
        if (listen->tagsByRoute.contains(pair.routeId) || planned.contains(pair.routeId)) continue;
        planned.insert(pair.routeId, true);
        missing.push_back(pair);
    }
    // With 45 missing routes the chunks are 0 to 19, 20 to 39 and 40 to 44.
    for (std::size_t start = 0; start < missing.size(); start += kSentRouteTagReadsAtOnce) {
        const std::size_t end = std::min(missing.size(), start + kSentRouteTagReadsAtOnce);
        // QCoro's tasks start when made, so the chunk's reads run together.
        std::vector<QCoro::Task<QStringList>> reads;
        reads.reserve(end - start);
        for (std::size_t i = start; i < end; ++i) reads.push_back(readSentRouteTags(listen->db, missing[i]));
        // Awaiting in order costs no extra time: the reads are already running, so the chunk takes
        // about as long as its slowest one.
        for (std::size_t i = start; i < end; ++i) {
            const QStringList tags = co_await reads[i - start];
            listen->tagsByRoute.insert(missing[i].routeId, tags);
        }
        // Reads already started are awaited to the end; a stop only keeps the next chunk from
        // starting.
        if (listen->stopped) co_return;
    }
}

QCoro::Task<> drainSentTagSnapshots(std::shared_ptr<SentTagsListen> listen)
{
    // The task runs at once up to its first wait, so the flag is up before the snapshot callback
    // that started it returns.
    listen->draining = true;
    while (!listen->stopped && !listen->waiting.empty()) {
        std::vector<SentRoutePair> pairs = std::move(listen->waiting.front());
        listen->waiting.pop_front();
        // The pairs are passed as a copy because they are needed again below for the counting.
        co_await fillSentTagCache(listen, pairs);
        // The listen may have ended during the reads, and without this check a count would still
        // reach the sink after the cancel or the error.
        if (listen->stopped) break;
        std::vector<QStringList> lists;
        lists.reserve(pairs.size());
        for (const SentRoutePair& pair : pairs) lists.push_back(listen->tagsByRoute.value(pair.routeId));
        listen->sink->add(countSentTags(lists));
    }
    // Nothing is awaited between the loop's last check and this line, so no snapshot can be queued
    // unnoticed in between.
    listen->draining = false;
}

}  // namespace

Stream<SentTagCounts> watchSentRouteTags(firestore::Firestore db, QString uid)
{
    return Stream<SentTagCounts>([db, uid](std::shared_ptr<StreamSink<SentTagCounts>> sink) -> std::function<void()> {
        auto listen = std::make_shared<SentTagsListen>();
        listen->db = db;
        listen->sink = sink;
        const firestore::Query query = db.collection(AscentRepositoryImpl::kIndoorCollection)
                                           .where(QStringLiteral("uid"), firestore::FilterOperator::Equal, uid)
                                           .where(QStringLiteral("sent"), firestore::FilterOperator::Equal, true);
        auto records = std::make_shared<StreamSubscription>(query.snapshots().listen(
            [listen](const firestore::QuerySnapshot& snapshot) {
                listen->waiting.push_back(sentRoutePairsOf(snapshot));
                if (!listen->draining) runUnawaited(drainSentTagSnapshots(listen));
            },
            [listen](std::exception_ptr error) {
                // Snapshots still waiting are dropped, so no counts follow the error.
                listen->stopped = true;
                listen->sink->addError(error);
            }));
        return [listen, records] {
            // Cancelling the subscription ends only the snapshots; the flag is what ends a drain
            // that is already running.
            listen->stopped = true;
            records->cancel();
        };
    });
}

const providers::StreamProviderFamily<SentTagCounts, QString> sentRouteTagsProvider(
    "sentRouteTagsProvider", providers::AutoDispose, [](providers::Ref&, const QString& uid) -> Stream<SentTagCounts> {
        return watchSentRouteTags(firestore::Firestore::instance(), uid);
    });

}  // namespace vrex
