/*
 * Stores the identity provider's accounts and their links to outside providers' people in
 * PostgreSQL, and defines the tables for them. The coroutine methods pack their arguments into a
 * job for a worker thread, while those ending in "Now" run the same kind of query on the calling
 * thread. Account lookups share one column list and one row reader. Inserts and updates learn
 * their outcome from the rows that RETURNING gives back, so the database settles races between
 * servers.
 */
#include "platform/backend/identity/postgres/PgLocalAccounts.h"

#include "platform/async/Worker.h"
#include "platform/clock/Clock.h"
#include "platform/crypto/SecureRandom.h"

namespace vrex::backend {

namespace {

using postgres::PgConnection;
using postgres::PgResult;

// Digits in a new subject. That leaves 10^21 possible draws, and the primary key catches a
// repeated one.
constexpr int kPgSubjectLength = 21;

// The order is a contract: pgIdentityAccountsOf() reads columns 0 to 6 by position and
// passwordAccount() reads column 7. A new column belongs at the end, or those indexes must move
// with it. The closing space lets a WHERE or ORDER BY be appended directly.
const char* const kPgIdentityColumns =
    "SELECT subject, name, email, created_at, email_verified, disabled, password_hash IS NOT NULL, password_hash "
    "FROM identity_accounts ";

// Turns rows selected with kPgIdentityColumns into accounts, in the order of the query. Booleans
// arrive in PostgreSQL's text form, "t" or "f", and created_at as milliseconds since the epoch.
// The hash itself in column 7 is left out, so an account tells only whether it has a password.
QList<LocalAccounts::Account> pgIdentityAccountsOf(const PgResult& rows)
{
    QList<LocalAccounts::Account> accounts;
    for (int row = 0; row < rows.rows(); ++row) {
        accounts.append(LocalAccounts::Account{QString::fromUtf8(rows.text(row, 0)), QString::fromUtf8(rows.text(row, 1)),
                                               QString::fromUtf8(rows.text(row, 2)),
                                               QDateTime::fromMSecsSinceEpoch(rows.integer(row, 3), Qt::UTC),
                                               rows.text(row, 4) == "t", rows.text(row, 5) == "t", rows.text(row, 6) == "t"});
    }
    return accounts;
}

// None for an empty result. Its callers match on the primary key or on the unique index of
// verified addresses, so there is no second row to choose between.
std::optional<LocalAccounts::Account> pgIdentityFirstOf(const PgResult& rows)
{
    const QList<LocalAccounts::Account> accounts = pgIdentityAccountsOf(rows);
    if (accounts.isEmpty()) return std::nullopt;
    return accounts.first();
}

// A boolean as a query parameter. PostgreSQL accepts these words as input but answers "t" or "f",
// which is why reading compares with "t".
QByteArray pgFlag(bool value)
{
    return value ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
}

// A new account; none when a verified one holds the address already (or, by a rare draw, the subject).
std::optional<LocalAccounts::Account> pgInsertIdentityAccount(PgConnection& db, const QString& name, const QString& email,
                                                              bool verified, const QByteArray& passwordHash)
{
    // Filled in here so that a successful insert can return the account without reading it back;
    // the row takes its subject, time and flags from the same values.
    const LocalAccounts::Account account{crypto::randomString(kPgSubjectLength, u"0123456789"),
                                         name,
                                         email,
                                         clock::Clock::current().now().toUTC(),
                                         verified,
                                         false,
                                         !passwordHash.isEmpty()};
    // ON CONFLICT names no target, so it covers both the subject's primary key and the index of
    // verified addresses. A clash then gives no row instead of an error, which would abort a
    // surrounding transaction such as the one in upstreamAccount(). An unverified address is
    // outside that index and cannot clash. An empty hash is stored as NULL, the mark of an account
    // without a password.
    const PgResult inserted =
        db.exec("INSERT INTO identity_accounts (subject, name, email, created_at, email_verified, password_hash) "
                "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING RETURNING subject",
                {account.subject.toUtf8(), account.name.toUtf8(), account.email.toUtf8(),
                 static_cast<std::int64_t>(account.createdAt.toMSecsSinceEpoch()), pgFlag(verified),
                 passwordHash.isEmpty() ? postgres::PgParam(nullptr) : postgres::PgParam(passwordHash)});
    if (inserted.rows() != 1) return std::nullopt;
    return account;
}

std::optional<LocalAccounts::Account> pgVerifiedByEmail(PgConnection& db, const QString& email)
{
    // Both conditions mirror the partial unique index, lower(email) where email_verified, so at
    // most one row matches and the index can serve the search. An account whose address is
    // unverified is not found this way.
    return pgIdentityFirstOf(db.exec(QByteArray(kPgIdentityColumns) + "WHERE lower(email) = lower($1) AND email_verified",
                                     {email.trimmed().toUtf8()}));
}

}  // namespace

// Can be run again over existing tables: each statement tests for what it makes or drops. Later
// columns come through ALTER, so a new table and an older one end up alike. identity_accounts has
// to come before identity_upstream_people, which refers to it and loses its links when an account
// is deleted. In identity_sign_in_failures, a locked_until of 0 means no lock.
postgres::PgSchemaPart identitySchemaPart()
{
    // Addresses are unique among the verified ones: an outside provider's unverified address
    // holds no address for its account. Rows of an older server keep what their tokens said
    // (verified), and have no password until a reset link sets one.
    return postgres::PgSchemaPart{"identity", R"sql(
CREATE TABLE IF NOT EXISTS identity_accounts (
    subject text PRIMARY KEY,
    name text NOT NULL,
    email text NOT NULL,
    created_at bigint NOT NULL
);
ALTER TABLE identity_accounts ADD COLUMN IF NOT EXISTS email_verified boolean NOT NULL DEFAULT true;
ALTER TABLE identity_accounts ADD COLUMN IF NOT EXISTS disabled boolean NOT NULL DEFAULT false;
ALTER TABLE identity_accounts ADD COLUMN IF NOT EXISTS password_hash text;
DROP INDEX IF EXISTS identity_accounts_email;
CREATE UNIQUE INDEX IF NOT EXISTS identity_accounts_verified_email ON identity_accounts (lower(email)) WHERE email_verified;
CREATE TABLE IF NOT EXISTS identity_upstream_people (
    issuer text NOT NULL,
    upstream_subject text NOT NULL,
    subject text NOT NULL REFERENCES identity_accounts (subject) ON DELETE CASCADE,
    PRIMARY KEY (issuer, upstream_subject)
);
CREATE TABLE IF NOT EXISTS identity_flows (
    kind smallint NOT NULL,
    key_hash bytea NOT NULL,
    payload text NOT NULL,
    expires_at bigint NOT NULL,
    PRIMARY KEY (kind, key_hash)
);
CREATE INDEX IF NOT EXISTS identity_flows_by_expiry ON identity_flows (kind, expires_at);
CREATE TABLE IF NOT EXISTS identity_sign_in_failures (
    key_hash bytea PRIMARY KEY,
    failures integer NOT NULL,
    locked_until bigint NOT NULL DEFAULT 0
)
)sql"};
}

PgLocalAccounts::PgLocalAccounts(std::shared_ptr<auth::GuardedPgConnection> connection)
    : connection_(std::move(connection))
{
}

QCoro::Task<QList<LocalAccounts::Account>> PgLocalAccounts::all() const
{
    // The job holds its own share of the connection, so it stays usable on the worker even if this
    // object goes away meanwhile.
    auto job = [connection = connection_] {
        return connection->run([](PgConnection& db) {
            return pgIdentityAccountsOf(db.exec(QByteArray(kPgIdentityColumns) + "ORDER BY created_at, subject"));
        });
    };
    co_return co_await runOnWorker(std::move(job));
}

QCoro::Task<std::optional<LocalAccounts::Account>> PgLocalAccounts::find(QString subject) const
{
    auto job = [connection = connection_, subject] {
        return connection->run([&](PgConnection& db) {
            return pgIdentityFirstOf(db.exec(QByteArray(kPgIdentityColumns) + "WHERE subject = $1", {subject.toUtf8()}));
        });
    };
    co_return co_await runOnWorker(std::move(job));
}

QCoro::Task<std::optional<LocalAccounts::Account>> PgLocalAccounts::findByEmail(QString email) const
{
    auto job = [connection = connection_, email] {
        return connection->run([&](PgConnection& db) { return pgVerifiedByEmail(db, email); });
    };
    co_return co_await runOnWorker(std::move(job));
}

QCoro::Task<LocalAccounts::Created> PgLocalAccounts::create(QString name, QString email)
{
    // The app's own page: its accounts count as verified, as they always have.
    auto job = [connection = connection_, name, email] {
        // The empty hash makes an account without a password; passwordAccount() will not find it
        // until setPassword() has stored one.
        return connection->run([&](PgConnection& db) { return pgInsertIdentityAccount(db, name, email, true, {}); });
    };
    const std::optional<Account> made = co_await runOnWorker(std::move(job));
    // A clash comes back as a result without an account and with its flag set, not as an
    // exception.
    if (!made) co_return Created{std::nullopt, true};
    co_return Created{made, false};
}

QCoro::Task<std::optional<LocalAccounts::PasswordAccount>> PgLocalAccounts::passwordAccount(QString email) const
{
    auto job = [connection = connection_, email] {
        return connection->run([&](PgConnection& db) -> std::optional<PasswordAccount> {
            // An account without a password gives the same answer as an unknown address. A
            // disabled one is still returned, with its flag set, so the caller has to look at
            // that.
            const PgResult rows = db.exec(QByteArray(kPgIdentityColumns) +
                                              "WHERE lower(email) = lower($1) AND email_verified AND password_hash IS NOT NULL",
                                          {email.trimmed().toUtf8()});
            const std::optional<Account> account = pgIdentityFirstOf(rows);
            if (!account) return std::nullopt;
            return PasswordAccount{*account, rows.text(0, 7)};
        });
    };
    co_return co_await runOnWorker(std::move(job));
}

QCoro::Task<bool> PgLocalAccounts::setPassword(QString subject, QByteArray passwordHash, QString name)
{
    // This job captures the object itself, not just the connection, so the object must live until
    // the worker is done.
    auto job = [self = this, subject, passwordHash, name] { return self->setPasswordNow(subject, passwordHash, name); };
    co_return co_await runOnWorker(std::move(job));
}

bool PgLocalAccounts::setPasswordNow(const QString& subject, const QByteArray& passwordHash, const QString& name)
{
    // An empty name is sent as NULL, and COALESCE then keeps the stored one. No row comes back for
    // an unknown subject, which makes the result false.
    return connection_->run([&](PgConnection& db) {
        return db.exec("UPDATE identity_accounts SET password_hash = $2, name = COALESCE($3, name) WHERE subject = $1 "
                       "RETURNING subject",
                       {subject.toUtf8(), passwordHash,
                        name.isEmpty() ? postgres::PgParam(nullptr) : postgres::PgParam(name.toUtf8())})
                   .rows() == 1;
    });
}

// Finds or makes the account of an outside provider's person, in three steps: an existing link
// wins; otherwise a verified address joins the account that holds it; otherwise a new account is
// made. The last two also write the link, so the next sign-in ends at the first step.
QCoro::Task<std::optional<LocalAccounts::Account>> PgLocalAccounts::upstreamAccount(UpstreamPerson person)
{
    auto job = [connection = connection_, person] {
        return connection->run([&](PgConnection& db) -> std::optional<Account> {
            const QByteArray byLink = QByteArray(kPgIdentityColumns) +
                                      "WHERE subject = (SELECT subject FROM identity_upstream_people "
                                      "WHERE issuer = $1 AND upstream_subject = $2)";
            const std::vector<postgres::PgParam> key{person.issuer.toUtf8(), person.subject.toUtf8()};
            // The usual case, settled without a transaction. The account is returned as stored: a
            // name or address changed at the provider is not copied over.
            if (auto linked = pgIdentityFirstOf(db.exec(byLink, key))) return linked;

            // Account and link are committed together. The early returns below leave before
            // commit(), so that a new account without its link is not kept.
            PgConnection::Transaction transaction(db);
            std::optional<Account> account;
            const QString email = person.email.trimmed();
            // Only an address the provider verified joins the account that holds it verified.
            if (person.emailVerified && !email.isEmpty()) account = pgVerifiedByEmail(db, email);
            if (!account) {
                // An empty address never counts as verified. Otherwise the first person without
                // one would hold the empty string in the unique index, and the second could get no
                // account.
                account = pgInsertIdentityAccount(db, person.name.left(kMaxNameLength), email,
                                                  person.emailVerified && !email.isEmpty(), {});
            }
            if (!account) return std::nullopt;  // taken meanwhile: the next try finds it
            // The primary key over issuer and upstream subject lets one link per person in, so of
            // two servers working at once one gets no row here.
            const PgResult linked =
                db.exec("INSERT INTO identity_upstream_people (issuer, upstream_subject, subject) VALUES ($1, $2, $3) "
                        "ON CONFLICT DO NOTHING RETURNING subject",
                        {person.issuer.toUtf8(), person.subject.toUtf8(), account->subject.toUtf8()});
            if (linked.rows() != 1) return std::nullopt;  // another server linked the person first
            transaction.commit();
            return account;
        });
    };
    std::optional<Account> account = co_await runOnWorker(std::move(job));
    if (account) co_return account;
    // A race lost to another server: its link stands.
    auto again = [connection = connection_, person] {
        return connection->run([&](PgConnection& db) {
            return pgIdentityFirstOf(db.exec(QByteArray(kPgIdentityColumns) +
                                                 "WHERE subject = (SELECT subject FROM identity_upstream_people "
                                                 "WHERE issuer = $1 AND upstream_subject = $2)",
                                             {person.issuer.toUtf8(), person.subject.toUtf8()}));
        });
    };
    // This can still be none: if the race was for the address and not for the link, this person
    // has no link yet, and a later call can join the account by its address.
    co_return co_await runOnWorker(std::move(again));
}

LocalAccounts::Created PgLocalAccounts::addNow(const QString& name, const QString& email, const QByteArray& passwordHash)
{
    // Runs on the calling thread. The address is trimmed because lookups trim theirs and would
    // miss one stored with spaces around it.
    const std::optional<Account> made =
        connection_->run([&](PgConnection& db) { return pgInsertIdentityAccount(db, name, email.trimmed(), true, passwordHash); });
    if (!made) return Created{std::nullopt, true};
    return Created{made, false};
}

std::optional<LocalAccounts::Account> PgLocalAccounts::findByEmailNow(const QString& email) const
{
    return connection_->run([&](PgConnection& db) { return pgVerifiedByEmail(db, email); });
}

bool PgLocalAccounts::setDisabledNow(const QString& subject, bool disabled)
{
    // The row comes back even if the flag already had this value, so false means an unknown
    // subject and not "nothing changed". Password and links stay, so enabling the account again
    // restores it as it was.
    return connection_->run([&](PgConnection& db) {
        return db.exec("UPDATE identity_accounts SET disabled = $2 WHERE subject = $1 RETURNING subject",
                       {subject.toUtf8(), pgFlag(disabled)})
                   .rows() == 1;
    });
}

std::vector<PgLocalAccounts::Unused> PgLocalAccounts::notSignedInNow() const
{
    return connection_->run([](PgConnection& db) {
        // The sign-in service knows this provider's people by their subject once they signed in.
        const PgResult rows = db.exec(
            "SELECT subject, name, disabled, password_hash IS NOT NULL FROM identity_accounts a WHERE NOT EXISTS "
            "(SELECT 1 FROM auth_identities i WHERE i.provider_uid = a.subject AND i.provider_id = 'google.com') "
            "ORDER BY created_at, subject");
        std::vector<Unused> unused;
        for (int row = 0; row < rows.rows(); ++row) {
            unused.push_back(Unused{QString::fromUtf8(rows.text(row, 0)), QString::fromUtf8(rows.text(row, 1)),
                                    rows.text(row, 2) == "t", rows.text(row, 3) == "t"});
        }
        return unused;
    });
}

}  // namespace vrex::backend
