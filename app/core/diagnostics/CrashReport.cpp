/*
 * Turns a report into the JSON object kept in the queue, and later turns that object into the
 * document that is uploaded. The two steps are joined only by the key names: toJson() writes them,
 * and crashReportDocument() copies just those listed in crashReportKeys(). The owner travels with
 * the stored form so that storedReportOwner() can tell whose report it is, and the copy leaves it
 * behind.
 */
#include "core/diagnostics/CrashReport.h"

#include <QJsonArray>

#include <cmath>

namespace vrex {

namespace {

// Must stay out of crashReportKeys(), or the owner would be uploaded with the report.
const QString kOwnerKey = QStringLiteral("ownerUid");

QJsonObject textMapJson(const TextMap& map)
{
    QJsonObject object;
    for (const auto& [key, value] : map) object.insert(key, value);
    return object;
}

// Converts arrays and objects by calling itself for each element, so nesting is kept. Null and
// undefined both become a null value.
firestore::Value valueOfJson(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Bool: return json.toBool();
    case QJsonValue::Double: {
        // The finite test and the limit, which lies just below 2^53, keep the cast exact: 42.0
        // becomes the integer 42, while 2.5 and larger magnitudes stay doubles.
        const double number = json.toDouble();
        // JSON has one number type; whole numbers (the build, the uptime) go up as integers.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9.0e15)
            return static_cast<std::int64_t>(number);
        return number;
    }
    case QJsonValue::String: return json.toString();
    case QJsonValue::Array: {
        firestore::ValueList list;
        for (const QJsonValue& element : json.toArray()) list.push_back(valueOfJson(element));
        return list;
    }
    case QJsonValue::Object: {
        firestore::ValueMap map;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) map.insert(it.key(), valueOfJson(it.value()));
        return map;
    }
    default: return nullptr;
    }
}

}  // namespace

QJsonObject CrashReport::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("kind"), kind);
    json.insert(QStringLiteral("fatal"), fatal);
    json.insert(QStringLiteral("message"), message);
    json.insert(QStringLiteral("exceptionType"), exceptionType);
    json.insert(QStringLiteral("stack"), stack);
    // An absent option leaves its key out altogether, so the uploaded document lacks the field too
    // instead of holding a null.
    if (library) json.insert(QStringLiteral("library"), *library);
    if (context) json.insert(QStringLiteral("context"), *context);
    json.insert(QStringLiteral("breadcrumbs"), QJsonArray::fromStringList(breadcrumbs));
    json.insert(QStringLiteral("appVersion"), appVersion);
    json.insert(QStringLiteral("build"), build);
    json.insert(QStringLiteral("platform"), platform);
    json.insert(QStringLiteral("mode"), mode);
    json.insert(QStringLiteral("device"), textMapJson(device));
    json.insert(QStringLiteral("screen"), textMapJson(screen));
    json.insert(QStringLiteral("locale"), locale);
    json.insert(QStringLiteral("timezone"), timezone);
    json.insert(QStringLiteral("route"), route);
    json.insert(QStringLiteral("sessionId"), sessionId);
    json.insert(QStringLiteral("installId"), installId);
    json.insert(QStringLiteral("uptimeSec"), uptimeSec);
    json.insert(QStringLiteral("lifecycle"), lifecycle);
    json.insert(QStringLiteral("memory"), textMapJson(memory));
    json.insert(QStringLiteral("runtime"), runtime);
    json.insert(QStringLiteral("fingerprint"), fingerprint);
    json.insert(QStringLiteral("clientTime"), clientTime);
    if (ownerUid) json.insert(kOwnerKey, *ownerUid);
    return json;
}

// A field added to toJson() reaches the upload only when its key is listed here as well; without
// that it stays in the local queue.
const QStringList& crashReportKeys()
{
    static const QStringList keys{
        QStringLiteral("kind"),        QStringLiteral("fatal"),      QStringLiteral("message"),
        QStringLiteral("exceptionType"), QStringLiteral("stack"),    QStringLiteral("library"),
        QStringLiteral("context"),     QStringLiteral("breadcrumbs"), QStringLiteral("appVersion"),
        QStringLiteral("build"),       QStringLiteral("platform"),   QStringLiteral("mode"),
        QStringLiteral("device"),      QStringLiteral("screen"),     QStringLiteral("locale"),
        QStringLiteral("timezone"),    QStringLiteral("route"),      QStringLiteral("sessionId"),
        QStringLiteral("installId"),   QStringLiteral("uptimeSec"),  QStringLiteral("lifecycle"),
        QStringLiteral("memory"),      QStringLiteral("runtime"),    QStringLiteral("fingerprint"),
        QStringLiteral("clientTime")};
    return keys;
}

std::optional<QString> storedReportOwner(const QJsonObject& stored)
{
    const QJsonValue owner = stored.value(kOwnerKey);
    // An empty owner counts as none, just like a missing one or one that is not a string.
    if (!owner.isString() || owner.toString().isEmpty()) return std::nullopt;
    return owner.toString();
}

firestore::ValueMap crashReportDocument(const QJsonObject& stored, const QString& uid)
{
    firestore::ValueMap document;
    for (const QString& key : crashReportKeys()) {
        // Keys the stored report lacks are skipped, which also lets reports queued with fewer
        // fields go up.
        if (stored.contains(key)) document.insert(key, valueOfJson(stored.value(key)));
    }
    // Neither of these two names is a report key, so no stored value can take their place.
    document.insert(QStringLiteral("uid"), uid);
    document.insert(QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp());
    return document;
}

}  // namespace vrex
