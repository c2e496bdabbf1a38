#include "platform/backend/identity/LocalAccounts.h"

#include "platform/clock/Clock.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/fs/OwnerOnlyFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vrex::backend {

namespace {

constexpr int kSubjectLength = 21;

}  // namespace

LocalAccounts::LocalAccounts(QString file) : file_(std::move(file)) {}

bool LocalAccounts::load(QString* error)
{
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
    for (const QJsonValue& v : document.object().value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject o = v.toObject();
        Account account{o.value(QStringLiteral("sub")).toString(), o.value(QStringLiteral("name")).toString(),
                        o.value(QStringLiteral("email")).toString(),
                        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(o.value(QStringLiteral("createdAt")).toDouble()),
                                                       Qt::UTC)};
        if (!account.subject.isEmpty()) accounts_.append(account);
    }
    return true;
}

const LocalAccounts::Account* LocalAccounts::find(const QString& subject) const
{
    for (const Account& a : accounts_) {
        if (a.subject == subject) return &a;
    }
    return nullptr;
}

const LocalAccounts::Account* LocalAccounts::findByEmail(const QString& email) const
{
    for (const Account& a : accounts_) {
        if (a.email.compare(email, Qt::CaseInsensitive) == 0) return &a;
    }
    return nullptr;
}

std::optional<LocalAccounts::Account> LocalAccounts::create(const QString& name, const QString& email)
{
    const Account account{crypto::randomString(kSubjectLength, u"0123456789"), name, email,
                          clock::Clock::current().now().toUTC()};
    QList<Account> next = accounts_;
    next.append(account);

    QJsonArray list;
    for (const Account& a : next) {
        list.append(QJsonObject{{QStringLiteral("sub"), a.subject},
                                {QStringLiteral("name"), a.name},
                                {QStringLiteral("email"), a.email},
                                {QStringLiteral("createdAt"), static_cast<double>(a.createdAt.toMSecsSinceEpoch())}});
    }
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("accounts"), list}}).toJson();
    if (!fs::writeOwnerOnlyFileAtomically(file_, bytes)) return std::nullopt;
    accounts_ = std::move(next);
    return account;
}

}  // namespace vrex::backend
