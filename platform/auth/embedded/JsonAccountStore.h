#pragma once

#include "platform/auth/AccountStore.h"

#include <QString>

#include <optional>
#include <vector>

namespace vrex::auth {

// The accounts of the embedded sign-in service, kept as one JSON file in the service's folder
// (owner-only: it holds e-mail addresses). Every change is written before it is taken, so a
// failed write leaves the store as it was.
class JsonAccountStore final : public AccountStore {
public:
    explicit JsonAccountStore(QString folder);

    // Reads the file; a missing file is an empty store. Fails on an unreadable or damaged file.
    bool load(QString* error);

    const std::vector<Account>& accounts() const { return accounts_; }
    std::optional<Account> find(const QString& uid) const override;
    std::optional<Account> findByProvider(const QString& providerId, const QString& providerUid) const override;
    std::optional<Account> findByEmail(const QString& email) const override;

    PutResult put(const Account& account) override;
    bool setDisabled(const QString& uid, bool disabled) override;
    bool remove(const QString& uid) override;

private:
    bool writeAccounts(const std::vector<Account>& accounts) const;

    QString folder_;
    std::vector<Account> accounts_;
};

}  // namespace vrex::auth
