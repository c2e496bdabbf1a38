/*
 * Keeps scorecards in the local preferences as JSON, together with the ids of results not yet
 * sent, so they can be picked up again later. Each backup has a key made of the competition id and
 * the uid, and the scan for pending backups takes that key apart again. The scan also cleans up,
 * removing backups that are too old or unreadable. Removals are not awaited and their failures are
 * swallowed.
 */
#include "features/competitions/data/ScorecardBackups.h"

#include "platform/clock/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vrex {
namespace {

// Used both to build keys and to find them, so changing it would orphan the backups already on a
// device.
const QString kBackupPrefix = QStringLiteral("comp_scorecard_");
const QString kUnsentKey = QStringLiteral("unsent");

// Takes the task by value, so this coroutine's frame owns the write until it ends.
QCoro::Task<> writeIgnoringFailure(QCoro::Task<> write)
{
    try {
        co_await std::move(write);
    } catch (...) {
        // The store logs a failed file write; the value stays in memory for this run.
    }
}

}  // namespace

QString scorecardBackupKey(const QString& competitionId, const QString& uid)
{
    return kBackupPrefix + competitionId + QLatin1Char('_') + uid;
}

QString encodeScorecardBackup(const Scorecard& scorecard, const QStringList& unsent)
{
    QJsonObject json = scorecard.toLocalJson();
    json.insert(kUnsentKey, QJsonArray::fromStringList(unsent));
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

// Gives none for a missing or empty entry, broken JSON, a non-object, or a card that does not
// parse.
std::optional<ScorecardBackup> readScorecardBackup(const preferences::PreferencesStore& store, const QString& key)
{
    const std::optional<QString> text = store.getString(key);
    if (!text || text->isEmpty()) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject json = document.object();
    std::optional<Scorecard> scorecard = Scorecard::fromLocalJson(json);
    if (!scorecard) return std::nullopt;
    ScorecardBackup backup{std::move(*scorecard), {}};
    const QJsonValue unsent = json.value(kUnsentKey);
    // A missing list leaves `unsent` empty and the card is still used. Entries that are not
    // strings and repeated ids are skipped.
    if (unsent.isArray()) {
        for (const QJsonValue& id : unsent.toArray()) {
            if (id.isString() && !backup.unsent.contains(id.toString())) backup.unsent.push_back(id.toString());
        }
    }
    return backup;
}

// The latest of the finish change and the valid result times, or none if the card has neither.
std::optional<QDateTime> scorecardBackupNewest(const Scorecard& scorecard)
{
    std::optional<QDateTime> newest = scorecard.finishedChangedAt;
    for (const BoulderAttempt& attempt : scorecard.results) {
        if (!attempt.updatedAt.isValid()) continue;
        if (!newest || attempt.updatedAt > *newest) newest = attempt.updatedAt;
    }
    return newest;
}

QStringList pendingScorecardBackups(preferences::PreferencesStore& store, const QString& uid)
{
    const QString suffix = QLatin1Char('_') + uid;
    const QDateTime now = clock::Clock::current().now();
    QStringList competitions;
    for (const QString& key : store.getKeys()) {
        if (!key.startsWith(kBackupPrefix) || !key.endsWith(suffix)) continue;
        // For `comp_scorecard_c1_u1` and uid `u1` this is 20 - 15 - 3 = 2, the length of `c1`. In
        // `comp_scorecard_u1` prefix and suffix share an underscore, giving -1, so the key is
        // skipped.
        const qsizetype idLength = key.size() - kBackupPrefix.size() - suffix.size();
        if (idLength <= 0) continue;
        const QString competitionId = key.mid(kBackupPrefix.size(), idLength);
        const std::optional<ScorecardBackup> backup = readScorecardBackup(store, key);
        // A key that only looks like this uid's (ids holding "_") belongs to somebody else.
        if (backup && (backup->scorecard.uid != uid || backup->scorecard.competitionId != competitionId)) continue;
        const std::optional<QDateTime> newest = backup ? scorecardBackupNewest(backup->scorecard) : std::nullopt;
        // A backup that can't be read or carries no time counts as stale; one exactly at the
        // maximum age is kept.
        const bool stale = !newest || std::chrono::milliseconds(newest->msecsTo(now)) > kScorecardBackupMaxAge;
        if (stale) {
            // Comes after the ownership check, so a readable backup of another uid is never
            // removed here.
            handOffPreferenceWrite(store.remove(key));
        } else {
            competitions.push_back(competitionId);
        }
    }
    return competitions;
}

void handOffPreferenceWrite(QCoro::Task<> write)
{
    // QCoro frees a coroutine when it ends; dropping its task does not stop it.
    (void)writeIgnoringFailure(std::move(write));
}

}  // namespace vrex
