#pragma once

#include "platform/auth/UserRecord.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vrex::auth {

// The accounts of the embedded sign-in service and its one session, kept as two JSON files in
// the service's folder (owner-only: they hold e-mail addresses). Every change is written before
// it is taken, so a failed write leaves the store as it was.
class AccountStore {
public:
    struct Account {
        UserRecord record;
        bool disabled = false;
    };
    struct Session {
        QString uid;
        QDateTime authTime;  // when the user last proved who they are
    };

    explicit AccountStore(QString folder);

    // Reads both files; missing files are an empty store. Fails on unreadable or damaged files.
    bool load(QString* error);

    const std::vector<Account>& accounts() const { return accounts_; }
    const Account* find(const QString& uid) const;
    const Account* findByProvider(const QString& providerId, const QString& providerUid) const;
    const Account* findByEmail(const QString& email) const;  // case-insensitive

    // Adds or replaces the account with the same uid; false when it could not be written.
    bool put(const Account& account);
    bool remove(const QString& uid);

    const std::optional<Session>& session() const { return session_; }
    bool setSession(std::optional<Session> session);

private:
    bool writeAccounts(const std::vector<Account>& accounts) const;
    bool writeSession(const std::optional<Session>& session) const;

    QString folder_;
    std::vector<Account> accounts_;
    std::optional<Session> session_;
};

}  // namespace vrex::auth
