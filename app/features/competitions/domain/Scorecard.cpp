/*
 * Reads, merges and writes one climber's scorecard, deciding per boulder whether the device's
 * result or the server's stands. Server documents and device backups go through the same decoder,
 * and one compact result form serves writes, backups and equality checks. The list of boulders to
 * send, the merge and the check for unsynced changes all ask scorecardResultWins, so they follow
 * the same rule. The caller keeps the set of unsent boulder ids and passes it in;
 * remoteHoldsOrSupersedes tells when an id can leave it. Scorecard operations return new cards and
 * leave the one they are called on as it was.
 */
#include "features/competitions/domain/Scorecard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/constants/AppVersion.h"
#include "core/localization/AppStrings.h"
#include "core/utils/FsParse.h"
#include "platform/text/DirectionControls.h"

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

using firestore::FieldValue;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// A stored millisecond count further from the epoch than this (about 100 million days) is no
// representable date; it reads as if absent.
constexpr std::int64_t kLongestMilliseconds = std::int64_t{8'640'000'000'000'000};

// Only a stored boolean true counts; a text, a number or a missing field reads as false.
bool scorecardStoredTrue(const Value& value)
{
    const bool* flag = value.getIf<bool>();
    return flag != nullptr && *flag;
}

std::optional<QDateTime> localFromMilliseconds(const std::optional<std::int64_t>& ms)
{
    // Counts before the epoch are negative, so both signs are checked; the bounds themselves still
    // pass.
    if (!ms || *ms > kLongestMilliseconds || *ms < -kLongestMilliseconds) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms);
}

// Later in whole milliseconds: two dates within one millisecond are equal, so the other side wins.
bool laterThan(const QDateTime& a, const QDateTime& b) { return a.toMSecsSinceEpoch() > b.toMSecsSinceEpoch(); }

bool isEmptyAttempt(const BoulderAttempt& attempt)
{
    // The recorded attempt numbers are not looked at: a result with only attemptsToZone set still
    // counts as empty.
    return attempt.failedAttempts < 1 && attempt.zoneAttempts < 1 && attempt.tops < 1;
}

// A result the remote lacks is newer when it holds anything and was made after the remote's last write.
bool localMissingOnRemoteIsNewer(const BoulderAttempt& local, const Scorecard& remote)
{
    // An empty result never adds a boulder to the remote, whatever its stamp. For others, a remote
    // write at or after the stamp decides against them, so a result the remote has dropped is not
    // brought back by an old local copy.
    if (isEmptyAttempt(local)) return false;
    return !remote.updatedAt || laterThan(local.updatedAt, *remote.updatedAt);
}

bool localFinishIsNewer(const Scorecard& local, const Scorecard& remote)
{
    // Without a recorded change on this device there is no local claim on the flag, so the
    // remote's stands.
    if (!local.finishedChangedAt) return false;
    return !remote.updatedAt || laterThan(*local.finishedChangedAt, *remote.updatedAt);
}

// Whether the local result should replace (or join) what the remote holds for its boulder.
bool localResultWins(const BoulderAttempt& local, const Scorecard& remote)
{
    // A boulder the remote holds is judged by that result's own stamp; the card-wide updatedAt
    // only matters for boulders the remote lacks.
    if (const BoulderAttempt* stored = remote.results.find(local.boulderId)) return laterThan(local.updatedAt, stored->updatedAt);
    return localMissingOnRemoteIsNewer(local, remote);
}

// The remote holds exactly this result: the same stored values and the same stamp to the millisecond.
bool scorecardSameStored(const BoulderAttempt& a, const BoulderAttempt& b);

// An unsent local result wins unless the remote holds it as it is or has a later result of its own
// for the boulder. A boulder the remote lacks takes it whatever the stamps, unless it is empty (then
// there is nothing to keep).
bool scorecardUnsentWins(const BoulderAttempt& local, const Scorecard& remote)
{
    const BoulderAttempt* stored = remote.results.find(local.boulderId);
    if (!stored) return !isEmptyAttempt(local);
    if (laterThan(stored->updatedAt, local.updatedAt)) return false;
    // With equal stamps, different values still win here. The stamp is part of the comparison, so
    // a later local result with the same values wins as well.
    return !scorecardSameStored(local, *stored);
}

bool scorecardResultWins(const BoulderAttempt& local, const Scorecard& remote, const QSet<QString>& unsent)
{
    // The two rules part on a tie: with both stamps at 5000 ms and different values, an unsent
    // result wins while one already sent loses to the remote.
    if (unsent.contains(local.boulderId)) return scorecardUnsentWins(local, remote);
    return localResultWins(local, remote);
}

QString climberFallbackName() { return AppStrings::current()->roleClimber(); }

// The first code units of a name within the stored limit, never splitting a surrogate pair.
QString clipName(const QString& typed)
{
    // Direction controls come out before the length is measured, so they do not use up the limit.
    const QString name = text::withoutDirectionControls(typed);
    if (name.size() <= kScorecardNameLimit) return name;
    qsizetype length = kScorecardNameLimit;
    // With the limit at 80, a high surrogate at index 79 has its other half at index 80, outside
    // the cut, so the name ends after 79 units.
    if (name.at(length - 1).isHighSurrogate()) --length;
    return name.left(length);
}

std::int64_t clampAttempts(std::int64_t value, std::int64_t low)
{
    // Callers pass 0 as the low bound for a count of failures and 1 for an attempt number, since
    // the first try is number 1.
    return std::clamp<std::int64_t>(value, low, competitions::kMaxAttempts);
}

// The compact stored form of one result. For a write, a missing zone or top attempt becomes a field
// delete so that the stored one goes; for the backup it is simply absent.
ValueMap encodeResult(const BoulderAttempt& attempt, bool forWrite)
{
    // A top implies the zone, so z is 1 even when zoneAttempts is 0. Four failures with the zone
    // on try 2 give f 4, z 1, t 0 and az 2, plus a delete for at when writing.
    ValueMap map{{QStringLiteral("f"), clampAttempts(attempt.failedAttempts, 0)},
                 {QStringLiteral("z"), attempt.zoneAttempts > 0 || attempt.tops > 0 ? 1 : 0},
                 {QStringLiteral("t"), attempt.tops > 0 ? 1 : 0}};
    if (attempt.attemptsToZone) {
        map.insert(QStringLiteral("az"), clampAttempts(*attempt.attemptsToZone, 1));
    } else if (forWrite) {
        map.insert(QStringLiteral("az"), FieldValue::deleteField());
    }
    if (attempt.attemptsToTop) {
        map.insert(QStringLiteral("at"), clampAttempts(*attempt.attemptsToTop, 1));
    } else if (forWrite) {
        map.insert(QStringLiteral("at"), FieldValue::deleteField());
    }
    // This is the result's own time, not the time of the write, so later comparisons go by when
    // the result was made.
    map.insert(QStringLiteral("u"), attempt.updatedAt.toMSecsSinceEpoch());
    return map;
}

bool scorecardSameStored(const BoulderAttempt& a, const BoulderAttempt& b)
{
    // Comparing the encoded form ignores names and ids and evens out clamped values: failed counts
    // of -1 and 0 are equal.
    return encodeResult(a, false) == encodeResult(b, false);
}

// Clamps but does not normalize; the time falls back to the document's, then to the epoch.
BoulderAttempt decodeResult(const Scorecard& card, const QString& boulderId, const ValueMap& data)
{
    BoulderAttempt attempt;
    attempt.id = card.competitionId + QLatin1Char('_') + boulderId + QLatin1Char('_') + card.uid;
    attempt.competitionId = card.competitionId;
    attempt.boulderId = boulderId;
    attempt.climberUid = card.uid;
    attempt.climberName = card.climberName;
    attempt.failedAttempts = clampAttempts(FsParse::integer(data.value(QStringLiteral("f"))), 0);
    attempt.zoneAttempts = std::clamp<std::int64_t>(FsParse::integer(data.value(QStringLiteral("z"))), 0, 1);
    attempt.tops = std::clamp<std::int64_t>(FsParse::integer(data.value(QStringLiteral("t"))), 0, 1);
    // A missing az or at stays unset instead of being clamped to 1, so an unknown attempt number
    // is not mistaken for a first try.
    if (const auto zone = FsParse::intOrNull(data.value(QStringLiteral("az")))) attempt.attemptsToZone = clampAttempts(*zone, 1);
    if (const auto top = FsParse::intOrNull(data.value(QStringLiteral("at")))) attempt.attemptsToTop = clampAttempts(*top, 1);
    if (const auto at = localFromMilliseconds(FsParse::intOrNull(data.value(QStringLiteral("u"))))) {
        attempt.updatedAt = *at;
    } else if (card.updatedAt) {
        attempt.updatedAt = *card.updatedAt;
    } else {
        attempt.updatedAt = QDateTime::fromMSecsSinceEpoch(0);
    }
    return attempt;
}

// Declared ahead because objects and values nest in each other, so the two functions call one
// another.
Value valueOfJson(const QJsonValue& json);

ValueMap mapOfJson(const QJsonObject& object)
{
    ValueMap map;
    for (auto it = object.begin(); it != object.end(); ++it) map.insert(it.key(), valueOfJson(it.value()));
    return map;
}

Value valueOfJson(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return Value(json.toBool());
    case QJsonValue::Double: {
        // JSON has only doubles; whole numbers come back as the integers they were written as.
        const double number = json.toDouble();
        // 4.0 becomes the integer 4 while 2.5 stays a double. The bound lies just under 2^53,
        // where doubles still hold every whole number exactly, and keeps the cast within range.
        if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 9.0e15) {
            return Value(static_cast<std::int64_t>(number));
        }
        return Value(number);
    }
    case QJsonValue::String:
        return Value(json.toString());
    case QJsonValue::Array: {
        ValueList list;
        for (const QJsonValue& element : json.toArray()) list.push_back(valueOfJson(element));
        return Value(std::move(list));
    }
    case QJsonValue::Object:
        return Value(mapOfJson(json.toObject()));
    // A JSON null, which the backup writes for a missing photo or finish time, becomes a default
    // value here.
    default:
        return Value();
    }
}

QJsonObject jsonOfCompactResult(const ValueMap& map)
{
    QJsonObject object;
    // Each value must be an integer, as the pointer is read unchecked. That holds for maps encoded
    // with forWrite false; a delete marker would break it.
    for (const auto& [key, value] : map) object.insert(key, QJsonValue(static_cast<qint64>(*value.getIf<std::int64_t>())));
    return object;
}

}  // namespace

const BoulderAttempt* ScorecardResults::find(const QString& boulderId) const
{
    const auto it = index_.constFind(boulderId);
    // The pointer leads into the vector, so a later put that appends can leave it dangling.
    return it == index_.cend() ? nullptr : &entries_[it.value()];
}

void ScorecardResults::put(BoulderAttempt attempt)
{
    const auto it = index_.constFind(attempt.boulderId);
    if (it != index_.cend()) {
        // Overwriting in the same slot keeps the positions in index_ valid.
        entries_[it.value()] = std::move(attempt);
        return;
    }
    // The index goes first: size() is then the position the new entry will get, and boulderId must
    // be read before the attempt is moved away.
    index_.insert(attempt.boulderId, entries_.size());
    entries_.push_back(std::move(attempt));
}

ClimberTotals ClimberTotals::fromAttempts(const ScorecardResults& results)
{
    competitions::ScoreTotals sums;
    for (const BoulderAttempt& attempt : results) sums.add(attempt.counts());
    return ClimberTotals{sums.tops, sums.zones, sums.attemptsToTop, sums.attemptsToZone};
}

// For example, 2 tops, 3 zones, 5 attempts to top and 4 to zone give 20,399,949,995. Fewer
// attempts raise the key, but one more top outweighs them.
std::int64_t ClimberTotals::rankKey() const { return competitions::rankKeyOf(scoreTotals()); }

Scorecard Scorecard::fromFirestore(const QString& competitionId, const QString& uid, const ValueMap& data)
{
    Scorecard card;
    card.competitionId = competitionId;
    card.uid = uid;
    // updatedAt and climberName must be set before the results are read, because decodeResult
    // copies the name from the card and falls back to its time.
    card.updatedAt = FsParse::dateOrNull(data.value(QStringLiteral("updatedAt")));
    const std::optional<QString> name = FsParse::nonEmpty(data.value(QStringLiteral("climberName")));
    // A name the parser turns down is kept as stored; the fallback is only for a missing or empty
    // one.
    card.climberName = name ? FsParse::personNameOrNull(*name).value_or(*name) : climberFallbackName();
    card.climberPhotoUrl = FsParse::nonEmpty(data.value(QStringLiteral("climberPhotoUrl")));
    card.editedBy = FsParse::nonEmpty(data.value(QStringLiteral("editedBy")));
    card.finished = scorecardStoredTrue(data.value(QStringLiteral("finished")));
    card.manual = scorecardStoredTrue(data.value(QStringLiteral("manual")));
    card.guest = scorecardStoredTrue(data.value(QStringLiteral("guest")));
    if (const ValueMap* results = data.value(QStringLiteral("results")).toMap()) {
        for (const auto& [boulderId, stored] : *results) {
            // An entry that is not a map is skipped, and the rest of the card is still read.
            if (const ValueMap* result = stored.toMap()) card.results.put(decodeResult(card, boulderId, *result));
        }
    }
    return card;
}

Scorecard Scorecard::copyWith(const Changes& changes) const
{
    Scorecard copy = *this;
    if (changes.climberName) copy.climberName = *changes.climberName;
    if (changes.climberPhotoUrl) copy.climberPhotoUrl = changes.climberPhotoUrl;
    if (changes.editedBy) copy.editedBy = changes.editedBy;
    if (changes.finished) copy.finished = *changes.finished;
    if (changes.finishedChangedAt) copy.finishedChangedAt = changes.finishedChangedAt;
    if (changes.guest) copy.guest = *changes.guest;
    if (changes.manual) copy.manual = *changes.manual;
    if (changes.pendingWrites) copy.pendingWrites = *changes.pendingWrites;
    if (changes.results) copy.results = *changes.results;
    return copy;
}

Scorecard Scorecard::withResult(const BoulderAttempt& attempt) const
{
    Scorecard copy = *this;
    copy.results.put(attempt);
    return copy;
}

ClimberTotals Scorecard::totals() const { return ClimberTotals::fromAttempts(results); }

std::vector<QString> Scorecard::changedBoulders(const Scorecard* remote, const QSet<QString>& unsent) const
{
    std::vector<QString> changed;
    changed.reserve(static_cast<std::size_t>(results.size()));
    for (const BoulderAttempt& attempt : results) {
        // The null test must come first, since the remote is dereferenced after it. With no remote
        // even empty results are listed.
        if (remote == nullptr || scorecardResultWins(attempt, *remote, unsent)) changed.push_back(attempt.boulderId);
    }
    return changed;
}

ValueMap Scorecard::toFirestoreChanges(const Scorecard* remote, bool creating, const QSet<QString>& unsent) const
{
    // The totals cover every result on this card, not just those sent. The card should therefore
    // already hold the server's results, as after merge, or the stored totals would miss boulders
    // that remain on the server.
    const ClimberTotals sums = totals();
    const std::vector<QString> changed = changedBoulders(remote, unsent);
    ValueMap map{{QStringLiteral("uid"), uid},
                 {QStringLiteral("competitionId"), competitionId},
                 {QStringLiteral("climberName"), clipName(climberName.trimmed().isEmpty() ? climberFallbackName() : climberName)}};
    if (climberPhotoUrl && !climberPhotoUrl->isEmpty()) map.insert(QStringLiteral("climberPhotoUrl"), *climberPhotoUrl);
    if (!changed.empty() || creating) {
        ValueMap sent;
        // The lookup cannot give null, because changedBoulders takes its ids from these same
        // results.
        for (const QString& boulderId : changed) sent.insert(boulderId, encodeResult(*results.find(boulderId), true));
        map.insert(QStringLiteral("results"), std::move(sent));
    }
    map.insert(QStringLiteral("tops"), sums.tops);
    map.insert(QStringLiteral("zones"), sums.zones);
    map.insert(QStringLiteral("attemptsToTop"), sums.attemptsToTop);
    map.insert(QStringLiteral("attemptsToZone"), sums.attemptsToZone);
    map.insert(QStringLiteral("rankKey"), sums.rankKey());
    map.insert(QStringLiteral("finished"), finished);
    map.insert(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    map.insert(QStringLiteral("clientVersion"), QString::fromLatin1(kAppVersion));
    // manual, guest, editedBy and finishedChangedAt are not in the map, so a merge-set leaves any
    // stored values of them alone.
    return map;
}

Scorecard Scorecard::merge(const Scorecard& local, const Scorecard& remote, const QSet<QString>& unsent)
{
    // Starting from the remote keeps its updatedAt, its pendingWrites and the results only it has;
    // boulders known only locally are appended after them.
    Scorecard merged = remote;
    for (const BoulderAttempt& attempt : local.results) {
        if (scorecardResultWins(attempt, remote, unsent)) merged.results.put(attempt);
    }
    merged.finished = localFinishIsNewer(local, remote) ? local.finished : remote.finished;
    // The local change time is kept even when the remote's flag won, so it does not tell which
    // side the flag came from.
    merged.finishedChangedAt = local.finishedChangedAt;
    merged.climberName = local.climberName;
    merged.climberPhotoUrl = local.climberPhotoUrl ? local.climberPhotoUrl : remote.climberPhotoUrl;
    merged.manual = local.manual || remote.manual;
    merged.guest = local.guest || remote.guest;
    merged.editedBy = remote.editedBy ? remote.editedBy : local.editedBy;
    return merged;
}

bool Scorecard::hasUnsyncedChanges(const Scorecard& local, const Scorecard* remote, const QSet<QString>& unsent)
{
    if (remote == nullptr) return !local.results.isEmpty() || local.finished;
    // A newer local change that ends on the remote's value needs no write, so the flags must
    // differ as well.
    if (local.finished != remote->finished && localFinishIsNewer(local, *remote)) return true;
    return std::any_of(local.results.begin(), local.results.end(), [remote, &unsent](const BoulderAttempt& attempt) {
        return scorecardResultWins(attempt, *remote, unsent);
    });
}

bool Scorecard::remoteHoldsOrSupersedes(const BoulderAttempt& local, const Scorecard& remote)
{
    // Under the unsent rule an empty local result counts as settled when the remote lacks the
    // boulder, while a filled one does not.
    return !scorecardUnsentWins(local, remote);
}

Scorecard Scorecard::sinceReset(const std::optional<QDateTime>& resultsResetAt) const
{
    if (!resultsResetAt) return *this;
    Scorecard kept = *this;
    kept.results = {};
    for (const BoulderAttempt& attempt : results) {
        // A result stamped in the very millisecond of the reset is dropped. Refilling through put
        // rebuilds the index along with the entries.
        if (laterThan(attempt.updatedAt, *resultsResetAt)) kept.results.put(attempt);
    }
    // A finish counts when this device made it after the reset, or, untouched here, when it stands
    // as the server wrote it after the reset.
    const bool finishSinceReset = finishedChangedAt ? laterThan(*finishedChangedAt, *resultsResetAt)
                                                    : updatedAt && laterThan(*updatedAt, *resultsResetAt);
    // The change time goes with the flag; left in place, the old time could still let the cleared
    // flag beat the remote in a merge.
    if (!finishSinceReset) {
        kept.finished = false;
        kept.finishedChangedAt.reset();
    }
    return kept;
}

QJsonObject Scorecard::toLocalJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("competitionId"), competitionId);
    json.insert(QStringLiteral("uid"), uid);
    json.insert(QStringLiteral("climberName"), climberName);
    json.insert(QStringLiteral("climberPhotoUrl"), climberPhotoUrl ? QJsonValue(*climberPhotoUrl) : QJsonValue());
    json.insert(QStringLiteral("finished"), finished);
    json.insert(QStringLiteral("finishedChangedAt"),
                finishedChangedAt ? QJsonValue(static_cast<qint64>(finishedChangedAt->toMSecsSinceEpoch())) : QJsonValue());
    // Left out when false, which reads back the same, because a missing flag counts as false.
    if (manual) json.insert(QStringLiteral("manual"), true);
    if (guest) json.insert(QStringLiteral("guest"), true);
    if (editedBy && !editedBy->isEmpty()) json.insert(QStringLiteral("editedBy"), *editedBy);
    QJsonObject stored;
    // Encoded without delete markers, which only mean something in a server write.
    for (const BoulderAttempt& attempt : results) stored.insert(attempt.boulderId, jsonOfCompactResult(encodeResult(attempt, false)));
    json.insert(QStringLiteral("results"), stored);
    return json;
}

std::optional<Scorecard> Scorecard::fromLocalJson(const QJsonObject& json)
{
    // Converting to a stored-value map lets the backup pass through the server reader. It carries
    // no updatedAt, so a result without a readable time falls back to the epoch.
    const ValueMap data = mapOfJson(json);
    const std::optional<QString> competitionId = FsParse::nonEmpty(data.value(QStringLiteral("competitionId")));
    const std::optional<QString> uid = FsParse::nonEmpty(data.value(QStringLiteral("uid")));
    if (!competitionId || !uid) return std::nullopt;
    Scorecard card = fromFirestore(*competitionId, *uid, data);
    // fromFirestore does not read this device-only field, so it is restored here; without it a
    // finish made offline would lose to the remote's flag.
    card.finishedChangedAt = localFromMilliseconds(FsParse::intOrNull(data.value(QStringLiteral("finishedChangedAt"))));
    return card;
}

}  // namespace vrex
