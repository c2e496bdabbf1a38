/*
 * Keeps the accounts as a list in memory and mirrors them to one JSON file that is rewritten whole
 * on a change. load() comes first, since it prepares the folder and fills the list; lookups then
 * scan the list and hand out copies. A writer copies the list, changes the copy, saves it and
 * swaps it in after a successful save. There is no lock here, so callers on several threads have
 * to take turns.
 */
#include "platform/auth/embedded/JsonAccountStore.h"

#include "platform/fs/OwnerOnlyFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vrex::auth {

namespace {

const char* const kAccountsFile = "accounts.json";

// Absent text is written as null, which keeps it apart from an empty string when read back.
QJsonValue optionalText(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

std::optional<QString> readOptionalText(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A missing key, a null and a value of another type all read as absent.
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

// JSON numbers are doubles, exact for whole numbers up to 2^53. In milliseconds that is about
// 285,000 years from the epoch, so ordinary times survive the round trip unchanged.
QJsonValue timeValue(const std::optional<QDateTime>& time)
{
    return time ? QJsonValue(static_cast<double>(time->toMSecsSinceEpoch())) : QJsonValue(QJsonValue::Null);
}

std::optional<QDateTime> readTime(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble()) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(v.toDouble()), Qt::UTC);
}

QJsonObject toJson(const AccountStore::Account& account)
{
    const UserRecord& r = account.record;
    QJsonArray providers;
    // The array keeps the order of providerData, and fromJson() restores it from there.
    for (const UserInfo& info : r.providerData) {
        providers.append(QJsonObject{{QStringLiteral("providerId"), info.providerId},
                                     {QStringLiteral("uid"), info.uid},
                                     {QStringLiteral("email"), optionalText(info.email)},
                                     {QStringLiteral("displayName"), optionalText(info.displayName)},
                                     {QStringLiteral("photoURL"), optionalText(info.photoURL)}});
    }
    return QJsonObject{{QStringLiteral("uid"), r.uid},
                       {QStringLiteral("email"), optionalText(r.email)},
                       {QStringLiteral("emailVerified"), r.emailVerified},
                       {QStringLiteral("displayName"), optionalText(r.displayName)},
                       {QStringLiteral("photoURL"), optionalText(r.photoURL)},
                       {QStringLiteral("createdAt"), timeValue(r.metadata.creationTime)},
                       {QStringLiteral("lastSignInAt"), timeValue(r.metadata.lastSignInTime)},
                       {QStringLiteral("disabled"), account.disabled},
                       {QStringLiteral("providers"), providers}};
}

// Tolerant of missing fields except the uid: absent text and times become nullopt, and a missing
// flag reads as false, meaning an unverified address or an enabled account.
std::optional<AccountStore::Account> fromJson(const QJsonObject& o)
{
    AccountStore::Account account;
    UserRecord& r = account.record;
    r.uid = o.value(QStringLiteral("uid")).toString();
    // The uid is the key for lookups, replacement and removal, so an entry without one is skipped
    // by load() and does not fail the whole file.
    if (r.uid.isEmpty()) return std::nullopt;
    r.email = readOptionalText(o, "email");
    r.emailVerified = o.value(QStringLiteral("emailVerified")).toBool();
    r.displayName = readOptionalText(o, "displayName");
    r.photoURL = readOptionalText(o, "photoURL");
    r.metadata.creationTime = readTime(o, "createdAt");
    r.metadata.lastSignInTime = readTime(o, "lastSignInAt");
    account.disabled = o.value(QStringLiteral("disabled")).toBool();
    for (const QJsonValue& v : o.value(QStringLiteral("providers")).toArray()) {
        const QJsonObject p = v.toObject();
        // The values fill UserInfo by position, so their order has to follow its declaration.
        r.providerData.append(UserInfo{p.value(QStringLiteral("providerId")).toString(),
                                       p.value(QStringLiteral("uid")).toString(), readOptionalText(p, "email"),
                                       readOptionalText(p, "displayName"), readOptionalText(p, "photoURL")});
    }
    return account;
}

bool writeJson(const QString& path, const QJsonDocument& document)
{
    // Owner-only from its first byte, not only through its folder: a copy of the file stays private.
    return fs::writeOwnerOnlyFileAtomically(path, document.toJson(QJsonDocument::Indented));
}

// Missing is fine (an empty store); present but unreadable or not a JSON object is not.
std::optional<QJsonObject> readJson(const QString& path, bool* ok)
{
    *ok = true;
    QFile file(path);
    if (!file.exists()) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // A syntax error gives a null document, and so does a file of zero bytes; both count as
    // damaged, unlike a file that does not exist.
    if (!document.isObject()) {
        *ok = false;
        return std::nullopt;
    }
    return document.object();
}

// Whether `a` and `b`, two different accounts, share an e-mail address or a provider identity.
bool accountsCollide(const AccountStore::Account& a, const AccountStore::Account& b)
{
    // Both accounts must have an address to collide on it, so two accounts without one can stand
    // side by side.
    if (a.record.email && b.record.email && a.record.email->compare(*b.record.email, Qt::CaseInsensitive) == 0) {
        return true;
    }
    for (const UserInfo& mine : a.record.providerData) {
        for (const UserInfo& theirs : b.record.providerData) {
            // Provider and uid must both match: uid "1" at provider "a" collides neither with "1"
            // at "b" nor with "2" at "a".
            if (mine.providerId == theirs.providerId && mine.uid == theirs.uid) return true;
        }
    }
    return false;
}

}  // namespace

JsonAccountStore::JsonAccountStore(QString folder) : folder_(std::move(folder)) {}

bool JsonAccountStore::load(QString* error)
{
    if (!fs::makeOwnerOnlyPath(folder_)) {
        if (error) *error = QStringLiteral("cannot create ") + folder_;
        return false;
    }
    fs::restrictToOwner(folder_);

    bool ok = true;
    const QString accountsPath = QDir(folder_).filePath(QLatin1String(kAccountsFile));
    const auto accounts = readJson(accountsPath, &ok);
    // `accounts` is empty both for a missing file and for a damaged one; `ok` is what tells them
    // apart.
    if (!ok) {
        if (error) *error = QStringLiteral("the account file is damaged or unreadable: ") + accountsPath;
        return false;
    }
    // Cleared after the file has been read, so a failed load keeps the accounts already in memory.
    accounts_.clear();
    if (accounts) {
        // An object without an "accounts" array gives an empty store. The "version" number that
        // writeAccounts() adds is not looked at.
        for (const QJsonValue& v : accounts->value(QStringLiteral("accounts")).toArray()) {
            if (auto account = fromJson(v.toObject())) accounts_.push_back(std::move(*account));
        }
    }
    return true;
}

std::optional<AccountStore::Account> JsonAccountStore::find(const QString& uid) const
{
    for (const Account& a : accounts_) {
        // Returns a copy: changing it has no effect on the store until it goes through put().
        if (a.record.uid == uid) return a;
    }
    return std::nullopt;
}

std::optional<AccountStore::Account> JsonAccountStore::findByProvider(const QString& providerId,
                                                                      const QString& providerUid) const
{
    for (const Account& a : accounts_) {
        for (const UserInfo& info : a.record.providerData) {
            if (info.providerId == providerId && info.uid == providerUid) return a;
        }
    }
    return std::nullopt;
}

std::optional<AccountStore::Account> JsonAccountStore::findByEmail(const QString& email) const
{
    for (const Account& a : accounts_) {
        // Ignores case just as accountsCollide() does. put() refuses a second account whose
        // address differs by case alone, so the first match is enough.
        if (a.record.email && a.record.email->compare(email, Qt::CaseInsensitive) == 0) return a;
    }
    return std::nullopt;
}

// Inserts or replaces by uid. The loop compares the new account with those of other uids, and a
// collision returns before anything is saved; a replacement made earlier in the loop is lost with
// the copy.
AccountStore::PutResult JsonAccountStore::put(const Account& account)
{
    std::vector<Account> next = accounts_;
    bool replaced = false;
    for (Account& a : next) {
        if (a.record.uid == account.record.uid) {
            // A stored account keeps its own disabled flag, so put() cannot change it and
            // setDisabled() has to. If a caller reads an enabled account, setDisabled(uid, true)
            // runs, and the caller then puts its older copy back, the account stays disabled. A
            // new account brings its own flag.
            const bool disabled = a.disabled;
            a = account;
            a.disabled = disabled;
            replaced = true;
        } else if (accountsCollide(a, account)) {
            return PutResult::conflict;
        }
    }
    if (!replaced) next.push_back(account);
    // accounts_ is still the old list here, so leaving now needs no undoing.
    if (!writeAccounts(next)) return PutResult::failed;
    accounts_ = std::move(next);
    return PutResult::stored;
}

bool JsonAccountStore::setDisabled(const QString& uid, bool disabled)
{
    std::vector<Account> next = accounts_;
    const auto account = std::find_if(next.begin(), next.end(), [&](const Account& a) { return a.record.uid == uid; });
    // False stands for an unknown uid as well as for a failed write below; the caller cannot tell
    // them apart.
    if (account == next.end()) return false;
    account->disabled = disabled;
    if (!writeAccounts(next)) return false;
    accounts_ = std::move(next);
    return true;
}

bool JsonAccountStore::remove(const QString& uid)
{
    std::vector<Account> next = accounts_;
    // An unknown uid erases nothing, yet the file is still rewritten and the result is true, so
    // removing twice succeeds.
    next.erase(std::remove_if(next.begin(), next.end(), [&](const Account& a) { return a.record.uid == uid; }),
               next.end());
    if (!writeAccounts(next)) return false;
    accounts_ = std::move(next);
    return true;
}

// Takes the list as an argument and does not read accounts_, because callers pass the changed copy
// before it becomes the store's own.
bool JsonAccountStore::writeAccounts(const std::vector<Account>& accounts) const
{
    QJsonArray list;
    for (const Account& a : accounts) list.append(toJson(a));
    return writeJson(QDir(folder_).filePath(QLatin1String(kAccountsFile)),
                     QJsonDocument(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("accounts"), list}}));
}

}  // namespace vrex::auth
