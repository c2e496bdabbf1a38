/*
 * Keeps the view counts and hidden ids as plain preference entries. Each count has its own key
 * made of a common prefix, the day and the campaign id, so a new day starts at 0 without a reset
 * and old days can be recognised by their key. Writes are started and left to finish by
 * themselves, with their failures swallowed.
 */
#include "core/sponsored/SponsoredFrequency.h"

#include "core/utils/UncaughtErrors.h"
#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesStore.h"

namespace vrex {

namespace {

const QString& frequencyPrefix()
{
    static const QString prefix = QStringLiteral("sponsored_freq_");
    return prefix;
}

// Takes the task by value, so the coroutine owns it until the write has finished.
QCoro::Task<> sponsoredStoreQuietly(QCoro::Task<> write)
{
    try {
        co_await std::move(write);
    } catch (...) {
        // Unawaited by design: a lost write only loses a count or a hidden id.
    }
}

}  // namespace

QString SponsoredFrequency::dayText(const QDate& day)
{
    // Month and day are padded to two digits: month 3, day 7 adds "0307" to the year.
    return QString::number(day.year()) + QStringLiteral("%1%2").arg(day.month(), 2, 10, QLatin1Char('0'))
                                             .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString SponsoredFrequency::key(const QString& day, const QString& campaignId)
{
    return frequencyPrefix() + day + QLatin1Char('_') + campaignId;
}

int SponsoredFrequency::viewsToday(const QString& campaignId, const QDateTime& now) const
{
    if (!store_) return 0;
    return static_cast<int>(store_->getInt(key(dayText(now.toLocalTime().date()), campaignId)).value_or(0));
}

void SponsoredFrequency::countView(const QString& campaignId) const
{
    if (!store_) return;
    // One reading of the clock serves both the key and the old count, so a view at midnight cannot
    // mix two days.
    const QDateTime now = clock::Clock::current().now().toLocalTime();
    const QString today = dayText(now.date());
    runUnawaited(sponsoredStoreQuietly(store_->setInt(key(today, campaignId), viewsToday(campaignId, now) + 1)));
    // The scan below goes through all stored keys, so it is skipped in nine minutes of ten.
    if (now.time().minute() % 10 != 0) return;
    const QString kept = frequencyPrefix() + today;
    for (const QString& stored : store_->getKeys()) {
        if (stored.startsWith(frequencyPrefix()) && !stored.startsWith(kept)) {
            runUnawaited(sponsoredStoreQuietly(store_->remove(stored)));
        }
    }
}

QString HiddenSponsoredIds::storeKey()
{
    return QStringLiteral("sponsored_hidden_v1");
}

QStringList HiddenSponsoredIds::load(const preferences::PreferencesStore* store)
{
    QStringList ids;
    if (!store) return ids;
    for (const QString& id : store->getStringList(storeKey()).value_or(QStringList())) ids = added(ids, id);
    return ids;
}

QStringList HiddenSponsoredIds::added(const QStringList& ids, const QString& id)
{
    if (ids.contains(id)) return ids;
    QStringList next = ids;
    next.append(id);
    return next;
}

void HiddenSponsoredIds::store(const std::shared_ptr<preferences::PreferencesStore>& store, const QStringList& ids)
{
    if (!store) return;
    // The oldest ids go first: of 305 ids, mid(5) keeps the last 300.
    const QStringList kept = ids.size() > kKept ? ids.mid(ids.size() - kKept) : ids;
    runUnawaited(sponsoredStoreQuietly(store->setStringList(storeKey(), kept)));
}

}  // namespace vrex
