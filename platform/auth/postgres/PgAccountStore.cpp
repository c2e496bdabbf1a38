/*
 * Keeps accounts in PostgreSQL, one row for the account and one for each of its identities. The
 * lookups share one SELECT, whose joined rows pgAccountFromRows() folds back into an account. The
 * work goes through run() of the guarded connection, which may repeat a lambda after a lost
 * connection, so a lambda must be fit to run twice. The handlers here deal with PgError; an
 * unreachable database leaves run() as an AuthException and passes them by.
 */
#include "platform/auth/postgres/PgAccountStore.h"

#include "platform/auth/AuthException.h"
#include "platform/auth/postgres/AuthPgLogging.h"

namespace vrex::auth {

namespace {

using postgres::PgConnection;
using postgres::PgError;
using postgres::PgParam;
using postgres::PgResult;

PgParam pgAccountText(const QString& text)
{
    return text.toUtf8();
}

PgParam pgAccountOptionalText(const std::optional<QString>& text)
{
    // Absent text has to become NULL and not an empty string: the unique e-mail index skips NULLs,
    // while two empty strings would collide.
    if (!text) return nullptr;
    return text->toUtf8();
}

PgParam pgAccountTime(const std::optional<QDateTime>& time)
{
    // An invalid time has no meaningful millisecond value, so it is stored as absent too.
    if (!time || !time->isValid()) return nullptr;
    return static_cast<std::int64_t>(time->toMSecsSinceEpoch());
}

PgParam pgAccountFlag(bool flag)
{
    // PostgreSQL accepts these words for a boolean but sends "t" or "f" back in text form, which
    // is why the readers compare with "t".
    return QByteArray(flag ? "true" : "false");
}

std::optional<QString> pgAccountReadText(const PgResult& result, int row, int column)
{
    if (result.isNull(row, column)) return std::nullopt;
    return QString::fromUtf8(result.text(row, column));
}

std::optional<QDateTime> pgAccountReadTime(const PgResult& result, int row, int column)
{
    if (result.isNull(row, column)) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(result.integer(row, column), Qt::UTC);
}

// The columns of the account and of each identity, the identities in their order.
const char* const kPgAccountSelect =
    "SELECT a.uid, a.email, a.email_verified, a.display_name, a.photo_url, a.created_at, a.last_sign_in_at, "
    "a.disabled, i.provider_id, i.provider_uid, i.email, i.display_name, i.photo_url "
    "FROM auth_accounts a LEFT JOIN auth_identities i ON i.uid = a.uid WHERE ";

// Expects the rows of one account. The join repeats the account's columns on each row, so row 0 is
// enough for them, while the identities are collected from all rows. Two identities give two rows;
// an account without any gives one row with NULL in the identity columns.
std::optional<AccountStore::Account> pgAccountFromRows(const PgResult& rows)
{
    if (rows.rows() == 0) return std::nullopt;
    AccountStore::Account account;
    UserRecord& r = account.record;
    r.uid = QString::fromUtf8(rows.text(0, 0));
    r.email = pgAccountReadText(rows, 0, 1);
    r.emailVerified = rows.text(0, 2) == "t";
    r.displayName = pgAccountReadText(rows, 0, 3);
    r.photoURL = pgAccountReadText(rows, 0, 4);
    r.metadata.creationTime = pgAccountReadTime(rows, 0, 5);
    r.metadata.lastSignInTime = pgAccountReadTime(rows, 0, 6);
    account.disabled = rows.text(0, 7) == "t";
    for (int row = 0; row < rows.rows(); ++row) {
        if (rows.isNull(row, 8)) continue;  // an account without identities
        // Columns 8 to 12 are the identity's part of kPgAccountSelect, so a column added to that
        // list before them shifts these numbers.
        r.providerData.append(UserInfo{QString::fromUtf8(rows.text(row, 8)), QString::fromUtf8(rows.text(row, 9)),
                                       pgAccountReadText(rows, row, 10), pgAccountReadText(rows, row, 11),
                                       pgAccountReadText(rows, row, 12)});
    }
    return account;
}

// Being [[noreturn]], it lets a lookup end in its catch block without a return value.
[[noreturn]] void throwPgAccountFailure(const PgError& error)
{
    qCWarning(lcAuthPostgres) << "an account read failed:" << error.sqlState() << error.message();
    throw AuthException(QString::fromLatin1(codes::kInternalError), QStringLiteral("The account could not be read."));
}

}  // namespace

PgAccountStore::PgAccountStore(std::shared_ptr<GuardedPgConnection> connection) : connection_(std::move(connection)) {}

std::optional<AccountStore::Account> PgAccountStore::find(const QString& uid) const
{
    // The condition is fixed text that completes the shared SELECT; the uid travels separately as
    // $1.
    return findWhere("a.uid = $1 ORDER BY i.position", uid);
}

std::optional<AccountStore::Account> PgAccountStore::findByEmail(const QString& email) const
{
    // lower() on both sides matches the expression of the unique index auth_accounts_email, so at
    // most one account can fit.
    return findWhere("lower(a.email) = lower($1) ORDER BY i.position", email);
}

std::optional<AccountStore::Account> PgAccountStore::findByProvider(const QString& providerId,
                                                                    const QString& providerUid) const
{
    // The subquery finds the owner of the identity and the outer query fetches that account with
    // its full set of identities. Filtering the join by provider directly would drop the others.
    // The pair is the primary key, so the subquery gives one uid at most; with none, the
    // comparison is NULL and no row comes back.
    const QByteArray sql = QByteArray(kPgAccountSelect) +
                           "a.uid = (SELECT uid FROM auth_identities WHERE provider_id = $1 AND provider_uid = $2) "
                           "ORDER BY i.position";
    try {
        return connection_->run([&](PgConnection& db) {
            return pgAccountFromRows(db.exec(sql, {pgAccountText(providerId), pgAccountText(providerUid)}));
        });
    } catch (const PgError& error) {
        throwPgAccountFailure(error);
    }
}

std::optional<AccountStore::Account> PgAccountStore::findWhere(const QByteArray& condition, const QString& value) const
{
    const QByteArray sql = QByteArray(kPgAccountSelect) + condition;
    try {
        return connection_->run([&](PgConnection& db) { return pgAccountFromRows(db.exec(sql, {pgAccountText(value)})); });
    } catch (const PgError& error) {
        throwPgAccountFailure(error);
    }
}

AccountStore::PutResult PgAccountStore::put(const Account& account)
{
    const UserRecord& r = account.record;
    try {
        connection_->run([&](PgConnection& db) {
            // The account row and its identities change together: a failure partway leaves before
            // commit().
            PgConnection::Transaction transaction(db);
            // The update part leaves out `disabled`, so an existing account keeps its flag and
            // only a new row takes $8. ON CONFLICT covers the uid alone; an address held by
            // another account still raises a unique violation.
            db.exec("INSERT INTO auth_accounts (uid, email, email_verified, display_name, photo_url, created_at, "
                    "last_sign_in_at, disabled) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
                    "ON CONFLICT (uid) DO UPDATE SET email = EXCLUDED.email, email_verified = EXCLUDED.email_verified, "
                    "display_name = EXCLUDED.display_name, photo_url = EXCLUDED.photo_url, "
                    "created_at = EXCLUDED.created_at, last_sign_in_at = EXCLUDED.last_sign_in_at",
                    {pgAccountText(r.uid), pgAccountOptionalText(r.email), pgAccountFlag(r.emailVerified),
                     pgAccountOptionalText(r.displayName), pgAccountOptionalText(r.photoURL),
                     pgAccountTime(r.metadata.creationTime), pgAccountTime(r.metadata.lastSignInTime),
                     pgAccountFlag(account.disabled)});
            // The identities are replaced as a set. Deleting first removes those no longer linked
            // and frees the keys of those about to be inserted again.
            db.exec("DELETE FROM auth_identities WHERE uid = $1", {pgAccountText(r.uid)});
            // Stores the place in providerData, which the lookups sort by. If the first of three
            // identities was dropped, the other two are now written as 0 and 1.
            for (qsizetype position = 0; position < r.providerData.size(); ++position) {
                const UserInfo& info = r.providerData[position];
                db.exec("INSERT INTO auth_identities (provider_id, provider_uid, uid, position, email, display_name, "
                        "photo_url) VALUES ($1, $2, $3, $4, $5, $6, $7)",
                        {pgAccountText(info.providerId), pgAccountText(info.uid), pgAccountText(r.uid),
                         static_cast<std::int64_t>(position), pgAccountOptionalText(info.email),
                         pgAccountOptionalText(info.displayName), pgAccountOptionalText(info.photoURL)});
            }
            transaction.commit();
        });
    } catch (const PgError& error) {
        // Raised when another account holds the address or an identity, and also when providerData
        // names one provider twice, since auth_identities_of_account allows one identity per
        // provider. It is an answer for the caller, so it is not logged as a failure.
        if (error.isUniqueViolation()) return PutResult::conflict;
        qCWarning(lcAuthPostgres) << "an account write failed:" << error.sqlState() << error.message();
        return PutResult::failed;
    }
    return PutResult::stored;
}

bool PgAccountStore::remove(const QString& uid)
{
    // A uid without a row deletes nothing and still gives true; false means the statement failed.
    try {
        // Its identities and refresh tokens go with it.
        connection_->run([&](PgConnection& db) { db.exec("DELETE FROM auth_accounts WHERE uid = $1", {pgAccountText(uid)}); });
    } catch (const PgError& error) {
        qCWarning(lcAuthPostgres) << "an account removal failed:" << error.sqlState() << error.message();
        return false;
    }
    return true;
}

std::vector<PgAccountStore::Listing> PgAccountStore::list() const
{
    try {
        return connection_->run([&](PgConnection& db) {
            // Accounts without a creation time come first, and the uid settles ties so the order
            // is repeatable. Identities are not joined, so each account is one row.
            const PgResult rows =
                db.exec("SELECT uid, display_name, disabled FROM auth_accounts ORDER BY created_at NULLS FIRST, uid");
            std::vector<Listing> accounts;
            accounts.reserve(static_cast<std::size_t>(rows.rows()));
            for (int row = 0; row < rows.rows(); ++row) {
                accounts.push_back(Listing{QString::fromUtf8(rows.text(row, 0)), pgAccountReadText(rows, row, 1),
                                           rows.text(row, 2) == "t"});
            }
            return accounts;
        });
    } catch (const PgError& error) {
        throwPgAccountFailure(error);
    }
}

// Returns false for an unknown uid and throws when the database refuses, so the two cases stay
// apart.
bool PgAccountStore::setDisabled(const QString& uid, bool disabled)
{
    try {
        return connection_->run([&](PgConnection& db) {
            PgConnection::Transaction transaction(db);
            const PgResult changed = db.exec("UPDATE auth_accounts SET disabled = $2 WHERE uid = $1 RETURNING uid",
                                             {pgAccountText(uid), pgAccountFlag(disabled)});
            // RETURNING gives a row for the account it changed; none means the uid is unknown, and
            // there is nothing to commit.
            if (changed.rows() == 0) return false;
            // In the same transaction as the flag, so an account is not stored as disabled with
            // its refresh tokens still present. Enabling it later does not bring them back.
            if (disabled) db.exec("DELETE FROM auth_refresh_tokens WHERE uid = $1", {pgAccountText(uid)});
            transaction.commit();
            return true;
        });
    } catch (const PgError& error) {
        qCWarning(lcAuthPostgres) << "an account's flag could not be written:" << error.sqlState() << error.message();
        throw AuthException(QString::fromLatin1(codes::kInternalError), QStringLiteral("The account could not be saved."));
    }
}

}  // namespace vrex::auth
