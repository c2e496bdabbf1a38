#include "platform/backend/jobs/LiveLeaderboardJob.h"

#include "platform/backend/jobs/LiveLeaderboard.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Write.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>

#include <map>
#include <memory>

namespace vrex::backend::jobs {

Q_LOGGING_CATEGORY(lcLiveLeaderboard, "vrex.backend.leaderboard", QtWarningMsg)

namespace {

using firestore::FieldValue;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueMap;
using firestore::embedded::EmbeddedBackend;
using firestore::embedded::TriggerEvent;

const QString& liveCompetitions()
{
    static const QString name = QStringLiteral("competitions");
    return name;
}

bool liveIdSound(const QString& id)
{
    return !id.isEmpty() && !id.contains(QLatin1Char('/')) && id != QLatin1String(".") && id != QLatin1String("..");
}

std::int64_t liveServerMs(const EmbeddedBackend& backend)
{
    return backend.serverNow().toMillisecondsSinceEpoch();
}

std::vector<firestore::embedded::StoredDocument> liveCollection(EmbeddedBackend& backend, const QString& path)
{
    firestore::QueryDefinition query;
    query.collectionPath = path;
    return backend.documentsOf(query);
}

QString liveDocumentId(const QString& path)
{
    return path.section(QLatin1Char('/'), -1);
}

// The stored ranking equals the new one but for its time stamp.
bool liveBoardAsStored(const std::optional<firestore::embedded::StoredDocument>& stored, const ValueMap& board)
{
    if (!stored || !stored->data) return false;
    ValueMap kept = *stored->data;
    kept.remove(QStringLiteral("updatedAt"));
    return kept == board;
}

// Waits for the slots of each competition on the UI thread, where the app's clock runs timers.
class LiveLeaderboardSlots : public std::enable_shared_from_this<LiveLeaderboardSlots> {
public:
    explicit LiveLeaderboardSlots(EmbeddedBackend& backend) : backend_(backend) {}

    // From any thread: the competition is ranked at the end of the current slot, or at the given
    // slot boundary when that is later.
    static void post(const std::weak_ptr<LiveLeaderboardSlots>& slots, const QString& compId,
                     std::optional<std::int64_t> atServerMs = std::nullopt)
    {
        if (!QCoreApplication::instance()) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [slots, compId, atServerMs] {
                if (const auto alive = slots.lock()) alive->rankAtSlotEnd(compId, atServerMs);
            },
            Qt::QueuedConnection);
    }

private:
    struct Pending {
        clock::TimerHandle timer;
        std::int64_t dueMs = 0;
    };

    // A change ranks at the end of its slot, a freeze at its boundary; the earliest due time wins,
    // and the ranking then tells of any later one.
    void rankAtSlotEnd(const QString& compId, std::optional<std::int64_t> atServerMs)
    {
        const std::int64_t nowMs = liveServerMs(backend_);
        const std::int64_t dueMs = std::max(liveLeaderboardSlotEndMs(nowMs), atServerMs.value_or(0));
        auto found = pending_.find(compId);
        if (found != pending_.end() && found->second.timer.isActive() && found->second.dueMs <= dueMs) return;
        Pending& pending = pending_[compId];
        pending.dueMs = dueMs;
        std::weak_ptr<LiveLeaderboardSlots> weak = weak_from_this();
        pending.timer = clock::Clock::current().singleShot(std::chrono::milliseconds(std::max<std::int64_t>(dueMs - nowMs, 0)),
                                                           [weak, compId] {
                                                               if (const auto alive = weak.lock()) alive->rank(compId);
                                                           });
    }

    void rank(const QString& compId)
    {
        pending_.erase(compId);
        std::weak_ptr<LiveLeaderboardSlots> weak = weak_from_this();
        backend_.handOver([weak, compId](EmbeddedBackend& server) {
            std::optional<std::int64_t> next;
            try {
                next = refreshLiveLeaderboard(server, compId);
            } catch (const firestore::FirestoreException& e) {
                qCWarning(lcLiveLeaderboard) << "ranking not written for competition" << compId << e.codeName();
            }
            // The ranking is made again when it must change by itself (a freeze beginning).
            if (next) post(weak, compId, *next);
        });
    }

    EmbeddedBackend& backend_;
    std::map<QString, Pending> pending_;
};

// Every version-2 competition whose ranking may be out of date after the process ended: one that
// has not ended, or whose ranking is missing or not final.
QStringList liveCompetitionsToRankAtOpen(EmbeddedBackend& backend)
{
    QStringList ids;
    for (const auto& competition : liveCollection(backend, liveCompetitions())) {
        if (!competition.data || liveScoringVersion(*competition.data) != 2) continue;
        const QString id = liveDocumentId(competition.path);
        const Value* status = competition.data->find(QStringLiteral("status"));
        const QString* text = status ? status->getIf<QString>() : nullptr;
        const bool ended = text && (*text == QLatin1String("finished") || *text == QLatin1String("migrated"));
        const auto board = backend.document(competition.path + QStringLiteral("/leaderboard/live"));
        const bool final = board && board->data && board->data->value(QStringLiteral("final")) == Value(true);
        if (!ended || !final) ids.append(id);
    }
    return ids;
}

// Removes the competition's ranking, when there is one.
void removeLiveBoard(EmbeddedBackend& backend, const QString& compId)
{
    const QString livePath = liveCompetitions() + QLatin1Char('/') + compId + QStringLiteral("/leaderboard/live");
    if (backend.document(livePath)) backend.commit({firestore::Write::remove(livePath)}, firestore::embedded::Auth::server());
}

// The competition went, or its results were reset (a new reset stamp).
bool liveRankingVoided(const TriggerEvent& event)
{
    if (!event.after) return true;
    const QString stamp = QStringLiteral("resultsResetAt");
    const Value* before = event.before ? event.before->find(stamp) : nullptr;
    const Value* after = event.after->find(stamp);
    return after && (!before || *before != *after);
}

}  // namespace

std::int64_t liveLeaderboardSlotEndMs(std::int64_t serverMs)
{
    const std::int64_t slot = kLiveLeaderboardSlot.count();
    const std::int64_t start = serverMs >= 0 ? serverMs / slot * slot : -((-serverMs + slot - 1) / slot) * slot;
    return start + slot;
}

std::optional<std::int64_t> refreshLiveLeaderboard(EmbeddedBackend& backend, const QString& compId)
{
    if (!liveIdSound(compId)) return std::nullopt;
    const QString compPath = liveCompetitions() + QLatin1Char('/') + compId;
    const QString livePath = compPath + QStringLiteral("/leaderboard/live");
    const auto competition = backend.document(compPath);
    if (!competition || !competition->data) {
        removeLiveBoard(backend, compId);
        return std::nullopt;
    }
    const ValueMap& comp = *competition->data;
    if (liveScoringVersion(comp) != 2) return std::nullopt;

    QSet<QString> boulderIds;
    for (const auto& boulder : liveCollection(backend, compPath + QStringLiteral("/boulders"))) {
        if (boulder.data) boulderIds.insert(liveDocumentId(boulder.path));
    }
    QHash<QString, QString> categories;
    for (const auto& entrant : liveCollection(backend, compPath + QStringLiteral("/entrants"))) {
        const Value* category = entrant.data ? entrant.data->find(QStringLiteral("category")) : nullptr;
        const QString* code = category ? category->getIf<QString>() : nullptr;
        if (code) categories.insert(liveDocumentId(entrant.path), *code);
    }
    const auto cards = liveCollection(backend, compPath + QStringLiteral("/scorecards"));
    std::vector<LiveScorecard> scorecards;
    scorecards.reserve(cards.size());
    for (const auto& card : cards) scorecards.push_back(LiveScorecard{liveDocumentId(card.path), card.data.get()});

    // The ranking stands until the slot's end: judge the freeze there.
    const std::int64_t slotEndMs = liveLeaderboardSlotEndMs(liveServerMs(backend));
    const ValueMap board = liveLeaderboardOf(comp, boulderIds, scorecards, categories,
                                             Timestamp::fromMillisecondsSinceEpoch(slotEndMs));
    if (!liveBoardAsStored(backend.document(livePath), board)) {
        ValueMap written = board;
        written.insert(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
        backend.commit({firestore::Write::set(livePath, std::move(written))}, firestore::embedded::Auth::server());
    }
    if (liveRankingFrozenAt(comp, Timestamp::fromMillisecondsSinceEpoch(slotEndMs))) return std::nullopt;
    const auto freezeStart = liveRankingFreezeStart(comp);
    if (!freezeStart) return std::nullopt;
    // Ranked at the start of the slot in which the freeze begins: judged at that slot's end, the
    // ranking already stands frozen when the freeze begins.
    return liveLeaderboardSlotEndMs(freezeStart->toMillisecondsSinceEpoch() - 1) - kLiveLeaderboardSlot.count();
}

void registerLiveLeaderboardJobs(EmbeddedBackend& backend)
{
    auto slots = std::make_shared<LiveLeaderboardSlots>(backend);
    const std::weak_ptr<LiveLeaderboardSlots> weak = slots;
    // The handler keeps the slots alive as long as the backend keeps its jobs.
    const auto onWrite = [slots, weak](EmbeddedBackend&, const TriggerEvent& event) {
        const QString compId = event.params.value(QStringLiteral("compId"));
        if (liveIdSound(compId)) LiveLeaderboardSlots::post(weak, compId);
    };
    for (const char* pattern : {"competitions/{compId}/scorecards/{uid}", "competitions/{compId}/boulders/{boulderId}",
                                "competitions/{compId}/entrants/{uid}"}) {
        backend.onDocumentWritten(QString::fromLatin1(pattern), onWrite);
    }
    backend.onDocumentWritten(QStringLiteral("competitions/{compId}"), [onWrite](EmbeddedBackend& server, const TriggerEvent& event) {
        const QString compId = event.params.value(QStringLiteral("compId"));
        // A deleted competition's ranking, and a reset one's, must not stay readable until the
        // slot's end: it goes at once, and the slot ranks what is left.
        if (liveIdSound(compId) && event.before && liveRankingVoided(event)) removeLiveBoard(server, compId);
        onWrite(server, event);
    });
    backend.handOver([weak](EmbeddedBackend& server) {
        for (const QString& id : liveCompetitionsToRankAtOpen(server)) LiveLeaderboardSlots::post(weak, id);
    });
}

}  // namespace vrex::backend::jobs
