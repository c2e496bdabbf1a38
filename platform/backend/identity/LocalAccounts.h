#pragma once

#include <QByteArray>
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
// E-mail addresses are unique regardless of case among the verified ones.
//
// vrex-server's store also holds what its sign-in page checks (`SignInPage::passwords`): an
// argon2id hash of the account's password, whether an administrator disabled it, and the people an
// outside provider vouched for, known by that provider's issuer and subject. The app's JSON file
// knows none of these (its calls answer "none" or "not done").
class LocalAccounts {
public:
    struct Account {
        QString subject;  // the provider's id of the person, the "sub" of its ID tokens
        QString name;
        QString email;
        QDateTime createdAt;
        // Made on the app's own page, or by an administrator, or an outside provider said so.
        bool emailVerified = true;
        bool disabled = false;
        bool hasPassword = false;
    };

    // An account that may sign in with a password, as the sign-in page checks it.
    struct PasswordAccount {
        Account account;
        QByteArray passwordHash;
    };

    // A person an outside provider vouched for (its ID token checked).
    struct UpstreamPerson {
        QString issuer;
        QString subject;
        QString name;
        QString email;
        bool emailVerified = false;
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

    // The account with a password whose verified address is `email` (any case); none when there
    // is none (or the store keeps no passwords).
    virtual QCoro::Task<std::optional<PasswordAccount>> passwordAccount(QString email) const;
    // Sets the account's password hash (and its display name, when given); false when there is no
    // such account.
    virtual QCoro::Task<bool> setPassword(QString subject, QByteArray passwordHash, QString name = {});
    // The account of the outside person, made at their first sign-in: an address the provider
    // verified joins the verified account that has it; an unverified one never joins or takes an
    // account, it is kept unverified on a new one. None when the store keeps no such people.
    virtual QCoro::Task<std::optional<Account>> upstreamAccount(UpstreamPerson person);
};

}  // namespace vrex::backend
