/*
 * Small rules of the join gate without state of their own: storage keys per competition and user,
 * passwords to try, the retry wait and the live page's path.
 */
#include "features/competitions/presentation/gate/CompGateRules.h"


namespace vrex::compgate {

QString retryAtKey(const QString& compId)
{
    return QStringLiteral("comp_pw_retry_at_") + compId;
}

QString pendingNameKey(const QString& compId, const QString& uid)
{
    return QStringLiteral("comp_entrant_pending_") + compId + QLatin1Char('_') + uid;
}

QString pendingCategoryKey(const QString& compId, const QString& uid)
{
    return QStringLiteral("comp_entrant_pending_cat_") + compId + QLatin1Char('_') + uid;
}

// The text as typed comes first, then its lower case if that differs: " AbC " gives "AbC" and
// "abc", while "abc" gives one candidate and blanks give none.
QStringList passwordCandidates(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty()) return {};
    QStringList candidates{trimmed};
    const QString lower = trimmed.toLower();
    if (lower != trimmed) candidates.push_back(lower);
    return candidates;
}

int retrySecondsLeft(const std::optional<QDateTime>& retryAt, const QDateTime& now)
{
    if (!retryAt) return 0;
    const qint64 ms = now.msecsTo(*retryAt);
    if (ms <= 0) return 0;
    // Rounded up, so 1500 ms shows 2 and the count reaches 0 only when the wait is over.
    return int((ms + 999) / 1000);
}

std::optional<QDateTime> acceptedStoredRetryAt(const std::optional<qint64>& storedMs, const QDateTime& now)
{
    if (!storedMs) return std::nullopt;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(*storedMs, Qt::UTC);
    // A wait longer than a full block cannot be genuine, for instance after the clock was set
    // back, so it is dropped. A past time is kept and counts as 0 seconds.
    if (now.msecsTo(at) > kRetryBlock.count()) return std::nullopt;
    return at;
}

bool joinedBeforePasswordChange(const std::optional<QDateTime>& joinedAt,
                                const std::optional<QDateTime>& passwordChangedAt)
{
    // A missing time or two equal times give false.
    return joinedAt && passwordChangedAt && *joinedAt < *passwordChangedAt;
}

QString liveLocation(const QString& compId)
{
    return QStringLiteral("/competitions/") + compId + QStringLiteral("/live");
}

}  // namespace vrex::compgate
