#pragma once

#include "platform/backend/identity/LocalAccounts.h"

namespace vrex::backend {

// The identity provider's people in one JSON file (owner-only: it holds e-mail addresses),
// answered at once.
class JsonLocalAccounts final : public LocalAccounts {
public:
    explicit JsonLocalAccounts(QString file);

    // Reads the file; a missing file is no accounts. Fails on an unreadable or damaged one.
    bool load(QString* error);

    QCoro::Task<QList<Account>> all() const override;
    QCoro::Task<std::optional<Account>> find(QString subject) const override;
    QCoro::Task<std::optional<Account>> findByEmail(QString email) const override;
    // Written before it is kept.
    QCoro::Task<Created> create(QString name, QString email) override;

private:
    std::optional<Account> byEmail(const QString& email) const;

    QString file_;
    QList<Account> accounts_;
};

}  // namespace vrex::backend
