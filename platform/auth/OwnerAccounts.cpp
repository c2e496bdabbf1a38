/*
 * Turns the owner setting into a list of normalised addresses and tests an e-mail against such a
 * list.
 */
#include "platform/auth/OwnerAccounts.h"

#include <QRegularExpression>

namespace vrex::auth {

QStringList OwnerAccounts::emails()
{
    return parse(qEnvironmentVariable("VREX_OWNER_ACCOUNT_EMAILS"));
}

QStringList OwnerAccounts::parse(const QString& setting)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    QStringList owners;
    for (const QString& part : setting.split(separators, Qt::SkipEmptyParts)) {
        const QString email = part.trimmed().toLower();
        // Compared after lower-casing, so "Ann; ann" gives the single entry "ann", at its first
        // position.
        if (!email.isEmpty() && !owners.contains(email)) owners.append(email);
    }
    return owners;
}

bool OwnerAccounts::isOwner(const QString& email, const QStringList& owners)
{
    const QString key = email.trimmed().toLower();
    // Only the e-mail is normalised here, so the list must already be in parse()'s form.
    return !key.isEmpty() && owners.contains(key);
}

}  // namespace vrex::auth
