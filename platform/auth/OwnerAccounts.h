#pragma once

#include <QStringList>

namespace vrex::auth {

// The e-mail addresses of the owner accounts, a setting of the installation: the environment value
// VREX_OWNER_ACCOUNT_EMAILS, addresses separated by commas, semicolons or white space. Each is kept
// trimmed and in lower case; none by default, so no account is an owner.
class OwnerAccounts {
public:
    static QStringList emails();
    // The list a given setting text gives (what emails() reads the environment with).
    static QStringList parse(const QString& setting);
    // Whether the e-mail, trimmed and lower-cased, is in the list.
    static bool isOwner(const QString& email, const QStringList& owners);
};

}  // namespace vrex::auth
