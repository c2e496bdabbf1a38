#pragma once

// Gives an account of a data folder the organizer or admin role, or takes it away, as the backend
// itself writes it: the document roles/{uid} with its field `role`, which the app's session reads.
// The account is named by its e-mail address (looked up in the data folder's sign-in store) or by
// its uid; neither ever becomes part of a path or a query unchecked.
#include "platform/firestore/Write.h"

#include <QString>

#include <optional>

namespace vrex::firestore::embedded {
class EmbeddedBackend;
}

namespace vrex::tools {

enum class GrantedRole { organizer, admin, none };

// "organizer", "admin" or "none" (any case); nothing for another word.
std::optional<GrantedRole> grantedRoleNamed(const QString& name);
// The value stored in `role`, empty for none.
QString storedRoleName(GrantedRole role);

// One of the two: an e-mail address, or a uid.
struct RoleAccount {
    QString email;
    QString uid;
};

// The account's uid as the data folder's sign-in store holds it, or the reason it is not there
// (no such address or uid, an unreadable store).
struct AccountMatch {
    std::optional<QString> uid;
    QString error;
};
AccountMatch findRoleAccount(const QString& dataDir, const RoleAccount& account);
// Whether any account has signed in with the folder (its sign-in store exists), read without
// making anything there.
bool hasSignedInAccounts(const QString& dataDir);

// The write that gives the uid the role (a `none` removes the document); throws FirestoreException
// "invalid-argument" for a uid that is not a single document name.
firestore::Write roleWrite(const QString& uid, GrantedRole role);

struct RoleChange {
    bool done = false;
    QString uid;
    QString before;  // the stored role before, empty when there was none
    QString error;
};
// Finds the account in the data folder and writes its role into the folder's database with the
// server's authority.
RoleChange changeRole(const QString& dataDir, firestore::embedded::EmbeddedBackend& database,
                      const RoleAccount& account, GrantedRole role);

}  // namespace vrex::tools
