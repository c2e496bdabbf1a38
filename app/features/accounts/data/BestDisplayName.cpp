/*
 * Picks a display name by trying the profile's names in order, then the e-mail, then a fixed
 * fallback.
 */
#include "features/accounts/data/BestDisplayName.h"

namespace vrex {

QString bestDisplayName(const auth::UserRecord& user)
{
    // Pointers into the caller's record avoid copying the names; they are used only during this
    // call.
    std::vector<const std::optional<QString>*> candidates{&user.displayName};
    for (const auth::UserInfo& info : user.providerData) candidates.push_back(&info.displayName);
    for (const std::optional<QString>* candidate : candidates) {
        if (!*candidate) continue;
        const QString trimmed = (*candidate)->trimmed();
        if (!trimmed.isEmpty()) return trimmed;
    }
    const QString email = user.email.value_or(QString());
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    // Without an "@" the index is -1 and the fallback applies.
    if (at >= 0 && !email.endsWith(QLatin1String(kApplePrivateRelayDomain), Qt::CaseInsensitive)) return email.left(at);
    return QString::fromLatin1(kFallbackDisplayName);
}

QString bestDisplayName(const auth::User& user) { return bestDisplayName(user.record()); }

}  // namespace vrex
