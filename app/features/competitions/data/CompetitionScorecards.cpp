// Scorecards, guests, legacy attempts, the backend's leaderboard and joining.
#include "features/competitions/data/CompetitionRepoCore.h"

#include "core/analytics/Analytics.h"
#include "core/utils/NewId.h"
#include "features/competitions/data/CompParticipation.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/Snapshots.h"
#include "platform/text/DirectionControls.h"

namespace vrex::comprepo {

using firestore::FieldPath;
using firestore::FieldValue;
using firestore::Value;
using firestore::ValueMap;

namespace {

// Counted in UTF-16 units, as `QString::size()` does, so a character outside the basic plane uses
// two.
constexpr int kCompNameLimit = 80;
constexpr int kCompGuestIdLength = 8;

// A local static is built on first use, so callers don't depend on the initialisation order of
// globals, and the returned reference stays valid.
const QString& compGuestIdPrefix()
{
    static const QString prefix = QStringLiteral("guest_");
    return prefix;
}

// Cuts to at most `limit` UTF-16 units without splitting a surrogate pair. With a limit of 80 and
// a pair at positions 79 and 80, the unit at 79 is a high surrogate, so the cut moves back and 79
// units remain. `limit` must be at least 1, because the unit before the cut is read.
QString compCardCut(const QString& text, int limit)
{
    if (text.size() <= limit) return text;
    qsizetype end = limit;
    if (text.at(end - 1).isHighSurrogate()) --end;
    return text.left(end);
}

// The stored form of one result as a scorecard write sends it, without the field deletes that
// only a merge may carry (an update replaces the whole result map anyway).
ValueMap compCardEncodedResult(const Scorecard& scorecard, const BoulderAttempt& attempt)
{
    // The copy keeps the card's other fields and holds just this one result, so the card's own
    // encoder produces the stored form and the format is not repeated here.
    Scorecard single = scorecard.copyWith(Scorecard::Changes{});
    single.results = ScorecardResults();
    single.results.put(attempt);
    const ValueMap changes = single.toFirestoreChanges(nullptr, false);
    const ValueMap* results = changes.value(QStringLiteral("results")).getIf<ValueMap>();
    // Looked up by the attempt's own boulder id, which therefore has to be set before this is
    // called. When nothing was encoded for it, the function returns an empty map.
    const ValueMap* encoded = results ? results->value(attempt.boulderId).getIf<ValueMap>() : nullptr;
    ValueMap clean;
    if (!encoded) return clean;
    for (const auto& [key, value] : *encoded) {
        // Drops every `FieldValue` marker, not only deletes; plain values pass through.
        if (!value.is<FieldValue>()) clean.insert(key, value);
    }
    return clean;
}

}  // namespace

// The ids are copied into locals because the callbacks run long after the caller's references may
// be gone.
Stream<std::optional<Scorecard>> watchScorecard(const CoreRef& core, const QString& competitionId, const QString& uid)
{
    const QString id = segment(competitionId);
    const QString climber = segment(uid);
    return scorecards(core, id)
        .doc(climber)
        .snapshots(true)
        // An empty cache knows nothing yet: only the server may say the scorecard is missing.
        .where([](const firestore::DocumentSnapshot& snapshot) { return snapshot.exists() || !snapshot.metadata().isFromCache; })
        .map([id, climber](const firestore::DocumentSnapshot& snapshot) -> std::optional<Scorecard> {
            // Cached absences were filtered out above, so an empty value here means the server has
            // no such scorecard.
            if (!snapshot.exists()) return std::nullopt;
            Scorecard card = Scorecard::fromFirestore(id, climber, snapshot.data());
            // Comes from the snapshot's metadata, not from the stored fields, so it has to be set
            // after parsing.
            card.pendingWrites = snapshot.metadata().hasPendingWrites;
            return card;
        });
}

// Unlike the single-card stream, this one lets every cached snapshot through, so an early list can
// be empty or incomplete. Each change rebuilds the full list in the snapshot's order, without
// ranking.
Stream<std::vector<Scorecard>> watchScorecards(const CoreRef& core, const QString& competitionId)
{
    const QString id = segment(competitionId);
    return scorecards(core, id).snapshots().map([id](const firestore::QuerySnapshot& snapshot) {
        std::vector<Scorecard> list;
        list.reserve(snapshot.size());
        for (const firestore::DocumentSnapshot& document : snapshot.docs())
            list.push_back(Scorecard::fromFirestore(id, document.id(), document.data()));
        return list;
    });
}

// The scorecard itself works out what to send, compared with `remote` when there is one. The merge
// leaves stored fields outside that map alone and creates the document if it is missing.
QCoro::Task<> saveScorecard(CoreRef core, Scorecard local, std::optional<Scorecard> remote, bool creating,
                            QSet<QString> unsent)
{
    const ValueMap changes = local.toFirestoreChanges(remote ? &*remote : nullptr, creating, unsent);
    co_await scorecards(core, local.competitionId).doc(segment(local.uid)).set(changes, firestore::SetOptions::merge());
}

// An update fails when the scorecard does not exist. A merge-set would instead create a card
// holding nothing but these two fields.
QCoro::Task<> setScorecardLocked(CoreRef core, QString competitionId, QString uid, bool finished)
{
    const ValueMap fields{{QStringLiteral("finished"), finished}, {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}};
    co_await scorecards(core, competitionId).doc(segment(uid)).update(fields);
}

// Applies one organiser correction: the new result list is built in memory, the totals are
// recounted from all of it, and only the changed result and the totals are written. The totals
// come from the `scorecard` passed in, so it must be current or they won't match the results
// stored beside it. Without an `attempt` the boulder's result is removed.
QCoro::Task<> setClimberResult(CoreRef core, Scorecard scorecard, QString boulderId,
                               std::optional<BoulderAttempt> attempt, QString editorUid)
{
    // The list without this boulder is final when a result is removed; when one is given, the
    // ordered list below replaces it.
    ScorecardResults results;
    for (const BoulderAttempt& result : scorecard.results) {
        if (result.boulderId != boulderId) results.put(result);
    }
    std::optional<BoulderAttempt> placed;
    if (attempt) {
        placed = *attempt;
        // The ids are taken from the arguments and the card, whatever the attempt carried, so the
        // stored result agrees with the path it is written to.
        placed->boulderId = boulderId;
        placed->competitionId = scorecard.competitionId;
        placed->climberUid = scorecard.uid;
        // In its old place when the boulder had a result.
        ScorecardResults ordered;
        // Tells a replacement from an addition. With results A, B, C, a new B gives A, B, C with B
        // swapped in place, while a D matches nothing and is appended after the loop.
        bool put = false;
        for (const BoulderAttempt& result : scorecard.results) {
            if (result.boulderId == boulderId) {
                ordered.put(*placed);
                put = true;
            } else {
                ordered.put(result);
            }
        }
        if (!put) ordered.put(*placed);
        results = std::move(ordered);
    }
    const ClimberTotals totals = ClimberTotals::fromAttempts(results);
    std::int64_t attempts = 0;
    for (const BoulderAttempt& result : results) {
        // Counts tries from the normalised form: one with 2 failed attempts and 1 top adds 3 to
        // the card's total.
        const BoulderAttempt counted = result.normalized();
        attempts += counted.failedAttempts + counted.tops;
    }

    std::vector<std::pair<FieldPath, Value>> fields;
    // The boulder id is one segment of the path, never part of a dotted text.
    const FieldPath resultPath = FieldPath::of({QStringLiteral("results"), boulderId});
    // Replaces only the map at this boulder's path, so the results of other boulders are not sent
    // and stay as stored.
    if (placed) fields.emplace_back(resultPath, compCardEncodedResult(scorecard, *placed));
    else fields.emplace_back(resultPath, FieldValue::deleteField());
    fields.emplace_back(FieldPath::of({QStringLiteral("tops")}), totals.tops);
    fields.emplace_back(FieldPath::of({QStringLiteral("zones")}), totals.zones);
    fields.emplace_back(FieldPath::of({QStringLiteral("attemptsToTop")}), totals.attemptsToTop);
    fields.emplace_back(FieldPath::of({QStringLiteral("attemptsToZone")}), totals.attemptsToZone);
    fields.emplace_back(FieldPath::of({QStringLiteral("attempts")}), attempts);
    fields.emplace_back(FieldPath::of({QStringLiteral("rankKey")}), totals.rankKey());
    fields.emplace_back(FieldPath::of({QStringLiteral("manual")}), true);
    fields.emplace_back(FieldPath::of({QStringLiteral("editedBy")}), editorUid);
    fields.emplace_back(FieldPath::of({QStringLiteral("updatedAt")}), FieldValue::serverTimestamp());
    // One update carries the result and the totals, so they are stored together or not at all. It
    // fails if the card does not exist.
    co_await scorecards(core, scorecard.competitionId).doc(segment(scorecard.uid)).update(std::move(fields));
}

// Tests the prefix alone, case included; nothing is looked up. `addGuest` builds its ids from the
// same prefix, so changing it would stop existing guests from being recognised.
bool isCompGuestId(const QString& id)
{
    return id.startsWith(compGuestIdPrefix());
}

// Creates a scorecard for somebody without an account, next to the climbers' cards, and returns
// its id. It must finish before `setClimberResult` is used for the guest, since that only updates
// an existing card.
QCoro::Task<QString> addGuest(CoreRef core, QString competitionId, QString name, QString editorUid)
{
    // The prefix plus eight lower-cased characters: a new id starting with `Ab3dEf9H` gives
    // `guest_ab3def9h`.
    const QString guestId = compGuestIdPrefix() + newDocId().left(kCompGuestIdLength).toLower();
    // Controls go first and spaces second; the other way round, a space behind a leading control
    // character would survive the trim.
    const QString trimmed = text::withoutDirectionControls(name).trimmed();
    const QString climberName = trimmed.isEmpty() ? QStringLiteral("Hosť") : compCardCut(trimmed, kCompNameLimit);
    // Writes every total from the start. The rank key of empty totals comes from the same function
    // a later correction uses, so both kinds of card sort by one format.
    const ValueMap data{{QStringLiteral("uid"), guestId},
                        {QStringLiteral("competitionId"), competitionId},
                        {QStringLiteral("climberName"), climberName},
                        {QStringLiteral("results"), ValueMap{}},
                        {QStringLiteral("tops"), 0},
                        {QStringLiteral("zones"), 0},
                        {QStringLiteral("attemptsToTop"), 0},
                        {QStringLiteral("attemptsToZone"), 0},
                        {QStringLiteral("attempts"), 0},
                        {QStringLiteral("rankKey"), ClimberTotals{}.rankKey()},
                        {QStringLiteral("finished"), false},
                        {QStringLiteral("manual"), true},
                        {QStringLiteral("guest"), true},
                        {QStringLiteral("editedBy"), editorUid},
                        {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}};
    co_await scorecards(core, competitionId).doc(guestId).set(data);
    co_return guestId;
}

// Each legacy document holds one attempt, and its document id is handed to the parser along with
// the fields.
Stream<std::vector<BoulderAttempt>> watchAllAttempts(const CoreRef& core, const QString& competitionId)
{
    return legacyAttempts(core, competitionId).snapshots().map([](const firestore::QuerySnapshot& snapshot) {
        std::vector<BoulderAttempt> list;
        list.reserve(snapshot.size());
        for (const firestore::DocumentSnapshot& document : snapshot.docs())
            list.push_back(BoulderAttempt::fromMap(document.id(), document.data()));
        return list;
    });
}

// Emits no leaderboard whenever the document is absent, even if only the cache says so;
// `watchScorecard` waits for the server in that case.
Stream<std::optional<Leaderboard>> watchLeaderboard(const CoreRef& core, const QString& competitionId)
{
    return leaderboard(core, competitionId).snapshots().map([](const firestore::DocumentSnapshot& snapshot) -> std::optional<Leaderboard> {
        if (!snapshot.exists()) return std::nullopt;
        return Leaderboard::fromMap(snapshot.data());
    });
}

// Writes the participant document with the proof in it and leaves the decision to the database: a
// permission refusal becomes `CompetitionJoinDenied`.
QCoro::Task<> join(CoreRef core, QString uid, QString competitionId, QString displayName, QString joinProof)
{
    const QString climber = segment(uid);
    const ValueMap data = CompParticipation::participantFieldsWithProof(climber, displayName, joinProof);
    bool refused = false;
    try {
        co_await participants(core, competitionId).doc(climber).set(data);
    } catch (const firestore::FirestoreException& error) {
        // Other failures, such as a lost connection, are rethrown unchanged, so they are not
        // mistaken for a refused proof.
        if (error.code() != firestore::ErrorCode::PermissionDenied) throw;
        refused = true;
    }
    // Outside the handler: a coroutine may not suspend or throw a new type inside one safely.
    if (refused) throw CompetitionJoinDenied();
    // Reached only after the write succeeded, so refused and failed joins are not counted.
    Analytics::instance().track(QStringLiteral("competition_join"));
}

// Participation is simply the existence of the document `join` writes under the same uid. A false
// from the cache can turn true once the server answers.
Stream<bool> watchIsParticipant(const CoreRef& core, const QString& competitionId, const QString& uid)
{
    return participants(core, competitionId).doc(segment(uid)).snapshots().map(
        [](const firestore::DocumentSnapshot& snapshot) { return snapshot.exists(); });
}

}  // namespace vrex::comprepo
