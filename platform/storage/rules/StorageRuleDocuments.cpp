/*
 * Answers the questions the folder rules share: who is asking, which document a wall, route or
 * role lives in, and whether an upload or a document's content qualifies. Lookups go through
 * documentOf, which searches only the documents the request carries.
 */
#include "platform/storage/rules/StorageRuleDocuments.h"

#include "platform/storage/DownloadUrl.h"

#include <QRegularExpression>
#include <QUrl>
#include <QVariantList>

namespace vrex::storage::ruleDocuments {

namespace {
// Photos are downscaled JPEGs; an original sent when downscaling fails may be larger.
constexpr qint64 kMaxPictureBytes = qint64(20) * 1024 * 1024;
}  // namespace

// A false answer also guarantees that uid is set and not empty, which lets callers dereference it
// from there on.
bool decidedWithoutDocuments(const StorageRequest& request)
{
    return !signedIn(request) || request.access == StorageAccess::Read;
}

bool signedIn(const StorageRequest& request)
{
    return request.uid && !request.uid->isEmpty();
}

// No documents at all and no document at the path give the same answer; a caller that must tell
// them apart tests request.documents first.
std::optional<QVariantMap> documentOf(const StorageRequest& request, const QString& path)
{
    if (!request.documents) return std::nullopt;
    const auto found = request.documents->constFind(path);
    return found == request.documents->constEnd() ? std::nullopt : std::optional<QVariantMap>(*found);
}

QString wallDocumentPath(const QString& wallId)
{
    // o-12 gives outdoorAreas/o-12; Hall-1 and 12-o do not start with one to four lowercase
    // letters and a hyphen, so they stay under walls/.
    static const QRegularExpression outdoor(QStringLiteral("^[a-z]{1,4}-"));
    return (outdoor.match(wallId).hasMatch() ? QStringLiteral("outdoorAreas/") : QStringLiteral("walls/")) + wallId;
}

QString routeDocumentPath(const QString& wallId, const QString& routeId)
{
    const QString wall = wallDocumentPath(wallId);
    const bool outdoor = wall.startsWith(QLatin1String("outdoorAreas/"));
    return wall + (outdoor ? QStringLiteral("/problems/") : QStringLiteral("/routes/")) + routeId;
}

std::optional<QString> rolePath(const StorageRequest& request)
{
    // A slash would split the uid into further path segments and name some other document.
    if (!request.uid || request.uid->contains(QLatin1Char('/'))) return std::nullopt;
    return QStringLiteral("roles/") + *request.uid;
}

bool byAdmin(const StorageRequest& request)
{
    const auto path = rolePath(request);
    if (!path) return false;
    const auto role = documentOf(request, *path);
    return role && role->value(QStringLiteral("role")).toString() == QLatin1String("admin");
}

bool uploadIsBoundedPicture(const StorageRequest& request)
{
    // Zero bytes are refused and exactly 20 MiB still passes.
    if (request.size && (*request.size <= 0 || *request.size > kMaxPictureBytes)) return false;
    return !request.contentType || request.contentType->startsWith(QLatin1String("image/"));
}

bool mentionsObject(const QVariant& value, const StoragePath& path)
{
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        // The address forms looked for have a colon after their scheme, so plain text skips the
        // URL parsing.
        if (!text.contains(QLatin1Char(':'))) return false;
        const auto location = objectLocationOfUrl(QUrl(text, QUrl::StrictMode));
        return location && location->path == path.text();
    }
    case QMetaType::QVariantList:
        for (const QVariant& item : value.toList()) {
            if (mentionsObject(item, path)) return true;
        }
        return false;
    case QMetaType::QVariantMap:
        for (const QVariant& item : value.toMap()) {
            if (mentionsObject(item, path)) return true;
        }
        return false;
    default:
        return false;
    }
}

}  // namespace vrex::storage::ruleDocuments
