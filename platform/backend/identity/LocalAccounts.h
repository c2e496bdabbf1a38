#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vrex::backend {

// The people the embedded identity provider knows: picked or created on its sign-in page and
// kept in one JSON file (owner-only: it holds e-mail addresses). They stand in for the
// provider's own accounts; the sign-in service keeps its users apart from them.
class LocalAccounts {
public:
    struct Account {
        QString subject;  // the provider's id of the person, the "sub" of its ID tokens
        QString name;
        QString email;
        QDateTime createdAt;
    };

    // What the sign-in page accepts for a new account.
    static constexpr int kMaxNameLength = 100;
    static constexpr int kMaxEmailLength = 254;

    explicit LocalAccounts(QString file);

    // Reads the file; a missing file is no accounts. Fails on an unreadable or damaged one.
    bool load(QString* error);

    const QList<Account>& all() const { return accounts_; }
    const Account* find(const QString& subject) const;
    const Account* findByEmail(const QString& email) const;  // case-insensitive

    // A new account, written before it is kept; none when it could not be written.
    std::optional<Account> create(const QString& name, const QString& email);

private:
    QString file_;
    QList<Account> accounts_;
};

}  // namespace vrex::backend
