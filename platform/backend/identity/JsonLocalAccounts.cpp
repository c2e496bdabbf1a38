/*
 * Keeps the accounts in a list in memory and mirrors it to one JSON file. Load has to succeed
 * before create is used, because create rewrites the whole file from the list. Lookups scan that
 * list and hand out copies, so callers can't change what is stored.
 */
#include "platform/backend/identity/JsonLocalAccounts.h"

#include "platform/clock/Clock.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/fs/OwnerOnlyFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vrex::backend {

namespace {

constexpr int kJsonSubjectLength = 21;

}  // namespace

JsonLocalAccounts::JsonLocalAccounts(QString file) : file_(std::move(file)) {}

bool JsonLocalAccounts::load(QString* error)
{
    // Cleared first, so a failed load leaves no accounts behind, not the earlier ones.
    accounts_.clear();
    QFile file(file_);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read ") + file_;
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) {
        if (error) *error = QStringLiteral("the identity provider's account file is damaged: ") + file_;
        return false;
    }
    // A missing or non-array "accounts" value reads as an empty array, so the load still succeeds
    // with nobody in it.
    for (const QJsonValue& v : document.object().value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject o = v.toObject();
        Account account{o.value(QStringLiteral("sub")).toString(), o.value(QStringLiteral("name")).toString(),
                        o.value(QStringLiteral("email")).toString(),
                        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(o.value(QStringLiteral("createdAt")).toDouble()),
                                                       Qt::UTC)};
        // An entry without a subject could not be found by one; it is skipped, and the next create
        // leaves it out of the file.
        if (!account.subject.isEmpty()) accounts_.append(account);
    }
    return true;
}

QCoro::Task<QList<LocalAccounts::Account>> JsonLocalAccounts::all() const
{
    co_return QList<Account>(accounts_);
}

QCoro::Task<std::optional<LocalAccounts::Account>> JsonLocalAccounts::find(QString subject) const
{
    for (const Account& a : accounts_) {
        if (a.subject == subject) co_return std::optional<Account>(a);
    }
    co_return std::nullopt;
}

std::optional<LocalAccounts::Account> JsonLocalAccounts::byEmail(const QString& email) const
{
    for (const Account& a : accounts_) {
        // Two empty addresses also compare equal, so a second account without an address counts as
        // taken.
        if (a.email.compare(email, Qt::CaseInsensitive) == 0) return a;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<LocalAccounts::Account>> JsonLocalAccounts::findByEmail(QString email) const
{
    co_return byEmail(email);
}

QCoro::Task<LocalAccounts::Created> JsonLocalAccounts::create(QString name, QString email)
{
    // Nothing in this coroutine awaits, so no other call on the same thread can slip between this
    // check and the append.
    if (byEmail(email)) co_return Created{std::nullopt, true};
    const Account account{crypto::randomString(kJsonSubjectLength, u"0123456789"), name, email,
                          clock::Clock::current().now().toUTC()};
    // Work on a copy: if the write fails, the list in memory still matches the file.
    QList<Account> next = accounts_;
    next.append(account);

    QJsonArray list;
    for (const Account& a : next) {
        // JSON numbers are doubles, which hold milliseconds since 1970 exactly up to 2^53.
        list.append(QJsonObject{{QStringLiteral("sub"), a.subject},
                                {QStringLiteral("name"), a.name},
                                {QStringLiteral("email"), a.email},
                                {QStringLiteral("createdAt"), static_cast<double>(a.createdAt.toMSecsSinceEpoch())}});
    }
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("accounts"), list}}).toJson();
    // No account and emailTaken false tells the caller that the write failed, not that the address
    // was in use.
    if (!fs::writeOwnerOnlyFileAtomically(file_, bytes)) co_return Created{};
    accounts_ = std::move(next);
    co_return Created{account, false};
}

}  // namespace vrex::backend
