/*
 * Looks up an account in a data folder's sign-in store and writes its role document with the
 * server's authority. changeRole drives the work: findRoleAccount turns an e-mail address or uid
 * into the stored uid, roleWrite turns that uid and the role into a write, and the write is
 * committed. Lookup failures come back as error text, and exceptions from the database part are
 * caught and returned the same way.
 */
#include "tools/organizer-role/OrganizerRole.h"

#include "platform/auth/embedded/JsonAccountStore.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace vrex::tools {

using firestore::Value;
using firestore::ValueMap;

namespace {

// Where the embedded backend keeps the sign-in service's accounts inside its data folder.
const char* const kRoleSignInFolder = "auth";
const char* const kRoleAccountsFile = "accounts.json";

}  // namespace

std::optional<GrantedRole> grantedRoleNamed(const QString& name)
{
    // Surrounding blanks and case are dropped first, so " Admin " is read as admin.
    const QString word = name.trimmed().toLower();
    if (word == QLatin1String("organizer")) return GrantedRole::organizer;
    if (word == QLatin1String("admin")) return GrantedRole::admin;
    if (word == QLatin1String("none")) return GrantedRole::none;
    return std::nullopt;
}

QString storedRoleName(GrantedRole role)
{
    switch (role) {
    case GrantedRole::organizer: return QStringLiteral("organizer");
    case GrantedRole::admin: return QStringLiteral("admin");
    case GrantedRole::none: break;
    }
    return QString();
}

bool hasSignedInAccounts(const QString& dataDir)
{
    return QFileInfo(QDir(dataDir).filePath(QLatin1String(kRoleSignInFolder) + QLatin1Char('/') +
                                            QLatin1String(kRoleAccountsFile)))
        .isFile();
}

AccountMatch findRoleAccount(const QString& dataDir, const RoleAccount& account)
{
    const QString email = account.email.trimmed();
    // Equal means both are empty or both are given, and either is refused. The e-mail address is
    // trimmed first, so one made only of blanks counts as not given; the uid is compared as it
    // stands.
    if (email.isEmpty() == account.uid.isEmpty()) return {std::nullopt, QStringLiteral("name the account by its e-mail address or its uid")};
    const QDir folder(QDir(dataDir).filePath(QLatin1String(kRoleSignInFolder)));
    // Loading would create the sign-in folder; a folder without accounts has nobody to find.
    if (!QFileInfo(folder.filePath(QLatin1String(kRoleAccountsFile))).isFile()) {
        return {std::nullopt, QStringLiteral("no account has signed in with this data folder yet")};
    }
    auth::JsonAccountStore store(folder.path());
    QString error;
    if (!store.load(&error)) return {std::nullopt, error};
    // The address is used for the search only; the uid returned below comes from the stored record
    // in both cases.
    const std::optional<auth::AccountStore::Account> found = email.isEmpty() ? store.find(account.uid) : store.findByEmail(email);
    if (!found) {
        return {std::nullopt, email.isEmpty() ? QStringLiteral("no account has this uid")
                                              : QStringLiteral("no account has this e-mail address")};
    }
    return {found->record.uid, QString()};
}

firestore::Write roleWrite(const QString& uid, GrantedRole role)
{
    const QString path = QStringLiteral("roles/") + firestore::resource_path::requireSegment(uid);
    // Taking the role away deletes the document instead of storing an empty role.
    if (role == GrantedRole::none) return firestore::Write::remove(path);
    return firestore::Write::set(path, ValueMap{{QStringLiteral("role"), Value(storedRoleName(role))}});
}

RoleChange changeRole(const QString& dataDir, firestore::embedded::EmbeddedBackend& database,
                      const RoleAccount& account, GrantedRole role)
{
    RoleChange change;
    const AccountMatch match = findRoleAccount(dataDir, account);
    if (!match.uid) {
        change.error = match.error;
        return change;
    }
    // Set before anything is written, so a failed change still tells which account was meant.
    // Success is shown by done, not by a filled uid.
    change.uid = *match.uid;
    try {
        // Inside the try block because a uid that is not a single path segment throws here.
        const firestore::Write write = roleWrite(change.uid, role);
        const firestore::embedded::AllowUiWaitForSetUp theServersOwnWork;
        // Read before the commit, or before would show the new role. With no document, or a role
        // field that is not a string, it stays empty.
        if (const auto stored = database.document(write.path)) {
            if (const QString* before = stored->data->value(QStringLiteral("role")).getIf<QString>()) change.before = *before;
        }
        database.commit({write}, firestore::embedded::Auth::server());
        // Set only after commit has returned; an exception skips it and fills error instead.
        change.done = true;
    } catch (const std::exception& failure) {
        change.error = QString::fromUtf8(failure.what());
    }
    return change;
}

}  // namespace vrex::tools
