#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex::backend {

// The people the identity provider knows: picked or created on its sign-in page. They stand in
// for the provider's own accounts; the sign-in service keeps its users apart from them. The app
// keeps them in one JSON file (`JsonLocalAccounts`), vrex-server in PostgreSQL
// (`PgLocalAccounts`), so each call is awaited: the provider's pages never wait on a database.
// E-mail addresses are unique regardless of case.
class LocalAccounts {
public:
    struct Account {
        QString subject;  // the provider's id of the person, the "sub" of its ID tokens
        QString name;
        QString email;
        QDateTime createdAt;
    };

    struct Created {
        std::optional<Account> account;  // none when it was not made
        bool emailTaken = false;         // another account has the address
    };

    // What the sign-in page accepts for a new account.
    static constexpr int kMaxNameLength = 100;
    static constexpr int kMaxEmailLength = 254;

    virtual ~LocalAccounts() = default;

    // Oldest first.
    virtual QCoro::Task<QList<Account>> all() const = 0;
    virtual QCoro::Task<std::optional<Account>> find(QString subject) const = 0;
    virtual QCoro::Task<std::optional<Account>> findByEmail(QString email) const = 0;  // case-insensitive
    virtual QCoro::Task<Created> create(QString name, QString email) = 0;
};

}  // namespace vrex::backend
