/*
 * Converts user records to JSON and back with matching keys on both sides, so a key changed in one
 * function must change in the other. Optional values are left out when unset and read back as
 * none, which lets a record with valid times survive the round trip. Reading is lenient: apart
 * from the uid, a missing or mistyped field falls back to a default instead of failing the record.
 */
#include "platform/auth/UserRecordJson.h"

#include <QJsonArray>

namespace vrex::auth {

namespace {

void putUserText(QJsonObject& json, const char* key, const std::optional<QString>& text)
{
    if (text) json.insert(QLatin1String(key), *text);
}

void putUserTime(QJsonObject& json, const char* key, const std::optional<QDateTime>& time)
{
    // An invalid time has no meaningful millisecond value, so it is left out and reads back as
    // none.
    if (time && time->isValid()) json.insert(QLatin1String(key), time->toMSecsSinceEpoch());
}

std::optional<QString> userTextOf(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    // A missing key, a null and a number all give none, while an empty string stays a set but
    // empty text.
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

std::optional<QDateTime> userTimeOf(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isDouble()) return std::nullopt;
    // The number carries no zone, so it is read as UTC: 1500 becomes one and a half seconds after
    // the start of 1970.
    return QDateTime::fromMSecsSinceEpoch(value.toInteger(), Qt::UTC);
}

}  // namespace

QJsonObject userRecordToJson(const UserRecord& user)
{
    QJsonArray providers;
    for (const UserInfo& info : user.providerData) {
        QJsonObject provider{{QStringLiteral("providerId"), info.providerId}, {QStringLiteral("uid"), info.uid}};
        putUserText(provider, "email", info.email);
        putUserText(provider, "displayName", info.displayName);
        putUserText(provider, "photoURL", info.photoURL);
        providers.append(provider);
    }
    QJsonObject json{{QStringLiteral("uid"), user.uid},
                     {QStringLiteral("emailVerified"), user.emailVerified},
                     {QStringLiteral("providerData"), providers}};
    putUserText(json, "email", user.email);
    putUserText(json, "displayName", user.displayName);
    putUserText(json, "photoURL", user.photoURL);
    putUserTime(json, "creationTime", user.metadata.creationTime);
    putUserTime(json, "lastSignInTime", user.metadata.lastSignInTime);
    return json;
}

std::optional<UserRecord> userRecordFromJson(const QJsonObject& json)
{
    UserRecord user;
    user.uid = json.value(QStringLiteral("uid")).toString();
    // The uid identifies the account, so a missing, non-text or empty one is the only thing that
    // rejects the whole record.
    if (user.uid.isEmpty()) return std::nullopt;
    user.email = userTextOf(json, "email");
    user.emailVerified = json.value(QStringLiteral("emailVerified")).toBool();
    user.displayName = userTextOf(json, "displayName");
    user.photoURL = userTextOf(json, "photoURL");
    user.metadata.creationTime = userTimeOf(json, "creationTime");
    user.metadata.lastSignInTime = userTimeOf(json, "lastSignInTime");
    // A missing list gives no providers; an entry that is not an object still adds one, with empty
    // ids.
    for (const QJsonValue& value : json.value(QStringLiteral("providerData")).toArray()) {
        const QJsonObject provider = value.toObject();
        user.providerData.append(UserInfo{provider.value(QStringLiteral("providerId")).toString(),
                                                provider.value(QStringLiteral("uid")).toString(),
                                                userTextOf(provider, "email"), userTextOf(provider, "displayName"),
                                                userTextOf(provider, "photoURL")});
    }
    return user;
}

}  // namespace vrex::auth
