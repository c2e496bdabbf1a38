/*
 * Stores each organiser write as JSON under its own preferences key before sending it, and removes
 * the key once the outcome is final. The public setters build key and text, call keep() and then
 * send; resendAll walks the stored keys and sends them through writeResult, writeLock and
 * writeGuest, which read their data back from the store. The senders share one ending: an
 * unreachable backend leaves the entry for later, while success or another failure drops it
 * through dropIfUnchanged. The pending queries and changes() read the same keys, so the store is
 * the only record of what is waiting.
 */
#include "features/competitions/presentation/results/HostWriteBackups.h"

#include "core/utils/ServerClock.h"
#include "features/competitions/data/ScorecardBackups.h"
#include "platform/async/StreamAwait.h"
#include "platform/firestore/FirestoreException.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace vrex {
namespace {

const QString kHostPrefix = QStringLiteral("comp_host_");
const QString kResultKind = QStringLiteral("result");
const QString kLockKind = QStringLiteral("lock");
const QString kGuestKind = QStringLiteral("guest");

// One key per competition, climber and boulder, so a later correction replaces an earlier one.
// Hashed, as ids may hold the separator.
QString hostKey(const QString& kind, const QString& competitionId, const QString& uid, const QString& boulderId = {})
{
    // A line break parts the ids, so "ab" with "c" hashes differently from "a" with "bc". A lock
    // passes no boulder and hashes an empty third part.
    const QByteArray parts = (competitionId + QLatin1Char('\n') + uid + QLatin1Char('\n') + boulderId).toUtf8();
    return kHostPrefix + kind + QLatin1Char('_') +
           QString::fromLatin1(QCryptographicHash::hash(parts, QCryptographicHash::Sha1).toHex());
}

QString hostKindOf(const QString& key)
{
    // Searches from behind the prefix, which has underscores of its own. In
    // "comp_host_result_3f..." the prefix is 10 characters long, the next underscore is at 16, and
    // the 6 characters between are "result". A key without that underscore gives an empty kind.
    const qsizetype end = key.indexOf(QLatin1Char('_'), kHostPrefix.size());
    return end < 0 ? QString() : key.mid(kHostPrefix.size(), end - kHostPrefix.size());
}

QString encodedHostWrite(const QJsonObject& json)
{
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

// Gives nothing for a missing key as well as for text that is not a JSON object, so callers treat
// both alike.
std::optional<QJsonObject> decodedHostWrite(const preferences::PreferencesStore& store, const QString& key)
{
    const std::optional<QString> text = store.getString(key);
    if (!text) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject()) return std::nullopt;
    return document.object();
}

// The kept correction: the scorecard's ids and name with the new result, if any, as its one result.
struct KeptResult {
    Scorecard card;
    QString boulderId;
    std::optional<BoulderAttempt> result;
    QDateTime keptAt;
};

// Reverses what setResult stored. The boulder id is kept apart from the card because a removal has
// an empty result list, which could not tell which boulder it is about.
std::optional<KeptResult> keptResultOf(const QJsonObject& json)
{
    std::optional<Scorecard> card = Scorecard::fromLocalJson(json.value(QStringLiteral("card")).toObject());
    const QString boulderId = json.value(QStringLiteral("b")).toString();
    if (!card || boulderId.isEmpty()) return std::nullopt;
    KeptResult kept{*card, boulderId, std::nullopt,
                    QDateTime::fromMSecsSinceEpoch(json.value(QStringLiteral("at")).toInteger(), Qt::UTC)};
    // No result for this boulder is a valid entry: it means the stored result is to be removed.
    if (const BoulderAttempt* result = card->results.find(boulderId)) kept.result = *result;
    return kept;
}

// A write the backend could not reach is kept for the next try; any other failure never succeeds.
bool worthKeeping(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const firestore::FirestoreException& failure) {
        // These two codes say nothing about whether the write is acceptable, only that no answer
        // came in time or at all, so trying again makes sense.
        return failure.code() == firestore::ErrorCode::Unavailable ||
               failure.code() == firestore::ErrorCode::DeadlineExceeded;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool isHostWriteBackupKey(const QString& key)
{
    return key.startsWith(kHostPrefix);
}

HostWriteBackups::HostWriteBackups(std::shared_ptr<CompetitionRepository> repository,
                                   std::shared_ptr<EntrantNames> entrants,
                                   std::shared_ptr<preferences::PreferencesStore> store, QString editorUid)
    : repository_(std::move(repository)), entrants_(std::move(entrants)), store_(std::move(store)),
      editorUid_(std::move(editorUid))
{
}

// Not a coroutine: the setters call it before their first co_await, so the text is handed to the
// store ahead of the backend call.
void HostWriteBackups::keep(const QString& key, const QString& value)
{
    handOffPreferenceWrite(store_->setString(key, value));
}

void HostWriteBackups::dropIfUnchanged(const QString& key, const QString& written)
{
    // If a second correction of the same boulder replaced the text while the first was being sent,
    // the texts differ and the second one stays. A missing key compares unequal too, so nothing is
    // removed twice.
    if (store_->getString(key) == written) handOffPreferenceWrite(store_->remove(key));
}

QCoro::Task<> HostWriteBackups::setResult(Scorecard scorecard, QString boulderId, std::optional<BoulderAttempt> result)
{
    ScorecardResults only;
    if (result) {
        BoulderAttempt placed = *result;
        // The attempt is filed under the boulder asked for, whatever id it carried, so that
        // keptResultOf finds it again under "b".
        placed.boulderId = boulderId;
        only.put(std::move(placed));
    }
    // Only the ids and the name are copied. The other results are left out because writeResult
    // reads the current scorecard before sending.
    Scorecard card;
    card.competitionId = scorecard.competitionId;
    card.uid = scorecard.uid;
    card.climberName = scorecard.climberName;
    card.results = std::move(only);
    // A removal has no attempt to take a time from, so it is stamped with the server clock.
    // writeResult compares this time with that of the stored result.
    const QDateTime keptAt = result ? result->updatedAt : ServerClock::now();
    const QJsonObject json{{QStringLiteral("card"), card.toLocalJson()},
                           {QStringLiteral("b"), boulderId},
                           {QStringLiteral("at"), keptAt.toMSecsSinceEpoch()},
                           {QStringLiteral("editor"), editorUid_}};
    // Key and text are built before the scorecard is moved into the repository call below.
    const QString key = hostKey(kResultKind, scorecard.competitionId, scorecard.uid, boulderId);
    const QString kept = encodedHostWrite(json);
    keep(key, kept);
    // Holds the object through the wait, even if its provider lets go of it meanwhile. This needs
    // the object to be owned by a shared_ptr.
    auto self = shared_from_this();
    std::exception_ptr error;
    try {
        co_await repository_->setClimberResult(std::move(scorecard), boulderId, std::move(result), editorUid_);
    } catch (...) {
        error = std::current_exception();
    }
    // The order matters: leaving here skips the drop, so an unreachable write stays stored. Other
    // errors go on to the drop first and are rethrown after it.
    if (error && worthKeeping(error)) std::rethrow_exception(error);
    self->dropIfUnchanged(key, kept);
    if (error) std::rethrow_exception(error);
}

QCoro::Task<> HostWriteBackups::setLocked(QString competitionId, QString uid, bool locked)
{
    const QJsonObject json{{QStringLiteral("c"), competitionId}, {QStringLiteral("uid"), uid},
                           {QStringLiteral("locked"), locked}, {QStringLiteral("editor"), editorUid_}};
    // One key per competition and climber, so locking and then unlocking while offline leaves only
    // the unlock to be sent.
    const QString key = hostKey(kLockKind, competitionId, uid);
    const QString kept = encodedHostWrite(json);
    keep(key, kept);
    co_await writeLock(key, kept);
}

QCoro::Task<QString> HostWriteBackups::addGuest(QString competitionId, QString name, std::optional<CompCategory> category)
{
    QJsonObject json{{QStringLiteral("c"), competitionId}, {QStringLiteral("name"), name},
                     {QStringLiteral("editor"), editorUid_}};
    if (category) json.insert(QStringLiteral("category"), compCategoryCode(*category));
    // A random id instead of a hash, since two guests may share a name and must not replace each
    // other.
    const QString key = kHostPrefix + kGuestKind + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString kept = encodedHostWrite(json);
    keep(key, kept);
    QString id = co_await writeGuest(key, kept);
    co_return id;
}

// Sends the lock stored under `key`, for setLocked and resendAll alike. `kept` is not parsed; it
// only serves to recognise the entry when it is dropped.
QCoro::Task<> HostWriteBackups::writeLock(QString key, QString kept)
{
    const std::optional<QJsonObject> json = decodedHostWrite(*store_, key);
    auto self = shared_from_this();
    std::exception_ptr error;
    try {
        if (!json) co_return;
        co_await repository_->setScorecardLocked(json->value(QStringLiteral("c")).toString(),
                                                 json->value(QStringLiteral("uid")).toString(),
                                                 json->value(QStringLiteral("locked")).toBool());
    } catch (...) {
        error = std::current_exception();
    }
    if (error && worthKeeping(error)) std::rethrow_exception(error);
    self->dropIfUnchanged(key, kept);
    if (error) std::rethrow_exception(error);
}

QCoro::Task<QString> HostWriteBackups::writeGuest(QString key, QString kept)
{
    const std::optional<QJsonObject> json = decodedHostWrite(*store_, key);
    if (!json) co_return QString();
    auto self = shared_from_this();
    const QString competitionId = json->value(QStringLiteral("c")).toString();
    std::exception_ptr error;
    QString id;
    try {
        id = co_await repository_->addGuest(competitionId, json->value(QStringLiteral("name")).toString(),
                                            json->value(QStringLiteral("editor")).toString());
    } catch (...) {
        error = std::current_exception();
    }
    if (error && worthKeeping(error)) std::rethrow_exception(error);
    // Dropped before the category, so a failed category never makes a second guest.
    self->dropIfUnchanged(key, kept);
    if (error) std::rethrow_exception(error);
    // A guest stored without a category gives an empty string here, and the category step is
    // skipped when parsing yields nothing.
    const std::optional<CompCategory> category = parseCompCategory(json->value(QStringLiteral("category")).toString());
    if (category) co_await self->entrants_->setCategory(competitionId, id, *category);
    co_return id;
}

QCoro::Task<> HostWriteBackups::writeResult(QString key, QString kept)
{
    const std::optional<QJsonObject> json = decodedHostWrite(*store_, key);
    const std::optional<KeptResult> correction = json ? keptResultOf(*json) : std::nullopt;
    auto self = shared_from_this();
    // An entry without a readable card or boulder id could not be sent on any later try either, so
    // it is dropped.
    if (!correction) {
        self->dropIfUnchanged(key, kept);
        co_return;
    }
    std::exception_ptr error;
    try {
        // Takes one value from the scorecard's stream. It sits inside the try so that an
        // unreachable backend here also leaves the entry stored.
        const std::optional<Scorecard> current =
            co_await firstOf(repository_->watchScorecard(correction->card.competitionId, correction->card.uid));
        const BoulderAttempt* stored = current ? current->results.find(correction->boulderId) : nullptr;
        // Compared in milliseconds, the precision the kept time was stored with. Kept at 5000, a
        // result stored at 5001 wins and nothing is written; one stored at 5000 is overwritten, as
        // only a strictly newer one supersedes.
        const bool superseded = stored && stored->updatedAt.isValid() &&
                                stored->updatedAt.toMSecsSinceEpoch() > correction->keptAt.toMSecsSinceEpoch();
        // The totals come from the scorecard as it stands now, not as it stood when corrected.
        if (current && !superseded)
            co_await repository_->setClimberResult(*current, correction->boulderId, correction->result,
                                                   json->value(QStringLiteral("editor")).toString());
    } catch (...) {
        error = std::current_exception();
    }
    if (error && worthKeeping(error)) std::rethrow_exception(error);
    self->dropIfUnchanged(key, kept);
    if (error) std::rethrow_exception(error);
}

// Sends one entry at a time, awaiting each before the next. An entry that throws is caught inside
// the loop, so it does not hold up those after it.
QCoro::Task<int> HostWriteBackups::resendAll()
{
    auto self = shared_from_this();
    int done = 0;
    for (const QString& key : store_->getKeys()) {
        if (!isHostWriteBackupKey(key)) continue;
        const std::optional<QString> kept = store_->getString(key);
        const std::optional<QJsonObject> json = decodedHostWrite(*store_, key);
        // Unreadable text names no editor and has nothing to send, so it is removed whoever stored
        // it.
        if (!kept || !json) {
            handOffPreferenceWrite(store_->remove(key));
            continue;
        }
        // Another organiser's writes on this device wait for them.
        if (json->value(QStringLiteral("editor")).toString() != editorUid_) continue;
        const QString kind = hostKindOf(key);
        try {
            if (kind == kResultKind) co_await self->writeResult(key, *kept);
            else if (kind == kLockKind) co_await self->writeLock(key, *kept);
            else if (kind == kGuestKind) co_await self->writeGuest(key, *kept);
            else handOffPreferenceWrite(store_->remove(key));
            // Judged by the store and not by the call: the entry counts when its key is gone or
            // holds a different text than the one just sent.
            if (!store_->containsKey(key) || store_->getString(key) != kept) ++done;
        } catch (...) {
            // Kept or dropped by the write itself; the next resend tries the kept ones again.
        }
    }
    co_return done;
}

Stream<QString> HostWriteBackups::changes() const
{
    // The empty key has to pass as well, since it announces a cleared store, in which the kept
    // writes are gone too.
    return store_->changes().where([](const QString& key) { return key.isEmpty() || isHostWriteBackupKey(key); });
}

QStringList HostWriteBackups::pendingBoulders(const QString& competitionId, const QString& uid) const
{
    QStringList boulders;
    for (const QString& key : store_->getKeys()) {
        // The closing underscore ends the kind, so the prefix cannot match a longer kind that
        // merely begins with "result".
        if (!key.startsWith(kHostPrefix + kResultKind + QLatin1Char('_'))) continue;
        const std::optional<QJsonObject> json = decodedHostWrite(*store_, key);
        const std::optional<KeptResult> kept = json ? keptResultOf(*json) : std::nullopt;
        // The ids cannot be read from the key, where they are hashed, so each entry is decoded and
        // compared.
        if (kept && kept->card.competitionId == competitionId && kept->card.uid == uid) boulders.push_back(kept->boulderId);
    }
    return boulders;
}

std::optional<bool> HostWriteBackups::pendingLock(const QString& competitionId, const QString& uid) const
{
    // Unlike the other two queries this needs no search, as the lock's key can be rebuilt from the
    // ids. No value means nothing is pending, while false means an unlock is.
    const std::optional<QJsonObject> json = decodedHostWrite(*store_, hostKey(kLockKind, competitionId, uid));
    if (!json) return std::nullopt;
    return json->value(QStringLiteral("locked")).toBool();
}

std::vector<PendingGuest> HostWriteBackups::pendingGuests(const QString& competitionId) const
{
    std::vector<PendingGuest> guests;
    for (const QString& key : store_->getKeys()) {
        if (!key.startsWith(kHostPrefix + kGuestKind + QLatin1Char('_'))) continue;
        const std::optional<QJsonObject> json = decodedHostWrite(*store_, key);
        // Guest keys are random, so the competition is known only from the stored text.
        if (!json || json->value(QStringLiteral("c")).toString() != competitionId) continue;
        guests.push_back({json->value(QStringLiteral("name")).toString(),
                          parseCompCategory(json->value(QStringLiteral("category")).toString())});
    }
    return guests;
}

}  // namespace vrex
