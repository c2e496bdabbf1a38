#include "platform/storage/rules/WallFileRules.h"

#include "platform/storage/rules/StorageRuleDocuments.h"

#include <QRegularExpression>

namespace vrex::storage {

namespace {

using namespace ruleDocuments;

std::optional<WallFileKind> wallFileTopLevelKind(const QString& name)
{
    static const QRegularExpression planVersion(QStringLiteral("^map_\\d+\\.jpg\\z"));
    if (name == QLatin1String("cover.jpg")) return WallFileKind::Cover;
    if (name == QLatin1String("map.jpg")) return WallFileKind::Plan;
    if (planVersion.match(name).hasMatch()) return WallFileKind::PlanVersion;
    return std::nullopt;
}

}  // namespace

std::optional<WallFile> wallFileOf(const QStringList& segments)
{
    if (segments.size() < 3 || segments[0] != QLatin1String("walls")) return std::nullopt;
    static const QRegularExpression creationPhoto(QStringLiteral("^\\d+_\\d+\\.jpg\\z"));
    static const QRegularExpression communityPhoto(QStringLiteral("^(.+)_\\d+_\\d+\\.jpg\\z"));
    static const QRegularExpression outdoorPhoto(QStringLiteral("^(area|sector|route)-[^/]+-[0-4]\\.jpg\\z"));
    const QString& wallId = segments[1];
    if (segments.size() == 3) {
        const auto kind = wallFileTopLevelKind(segments[2]);
        if (!kind) return std::nullopt;
        return WallFile{wallId, *kind, {}};
    }
    if (segments.size() == 5 && segments[2] == QLatin1String("community")) {
        if (!outdoorPhoto.match(segments[4]).hasMatch()) return std::nullopt;
        return WallFile{wallId, WallFileKind::OutdoorPhoto, segments[3]};
    }
    if (segments.size() == 4 && segments[2] == QLatin1String("gallery")) {
        const QString& name = segments[3];
        if (creationPhoto.match(name).hasMatch()) return WallFile{wallId, WallFileKind::CreationPhoto, {}};
        if (const auto m = communityPhoto.match(name); m.hasMatch()) {
            return WallFile{wallId, WallFileKind::CommunityPhoto, m.captured(1)};
        }
    }
    return std::nullopt;
}

bool wallFileAllows(const StorageRequest& request, const WallFile& file)
{
    // Signed-in users see every wall's pictures.
    if (decidedWithoutDocuments(request)) return signedIn(request);
    // Who made the wall decides: without the database nothing is written here.
    if (!request.documents) return false;

    const auto wall = documentOf(request, wallDocumentPath(file.wallId));
    const bool byAuthor = wall && wall->value(QStringLiteral("creatorId")).toString() == *request.uid;
    const bool byAuthorOrAdmin = byAuthor || byAdmin(request);
    const bool ownCommunityPhoto = (file.kind == WallFileKind::CommunityPhoto || file.kind == WallFileKind::OutdoorPhoto) &&
                                   file.uploader == *request.uid;
    // Anyone editing a wall adds new photos and, while it has none, a situation map, which their
    // uploader alone may take back (a save that will not finish cleans up).
    const bool ownUpload = request.objectExists && request.existingUploader == *request.uid;
    const bool storedPlan = wall && !wall->value(QStringLiteral("mapImageUrl")).toString().isEmpty();
    // An edit's save that runs again (after a kill or a failure) writes its names again: a new
    // object, or its uploader's own while the wall does not name it yet. Nothing a wall shows is
    // replaced by anyone but its author.
    const bool editWrite = wall && (!request.objectExists || (ownUpload && !mentionsObject(QVariant(*wall), request.path)));

    // The files of a creation may also go while its wall does not exist (a creation that failed
    // cleans up after itself).
    const bool creationFile = file.kind == WallFileKind::Cover || file.kind == WallFileKind::Plan ||
                              file.kind == WallFileKind::CreationPhoto;
    if (request.removes) {
        const bool editUpload = (file.kind == WallFileKind::CreationPhoto || file.kind == WallFileKind::PlanVersion) && ownUpload;
        return byAuthorOrAdmin || ownCommunityPhoto || editUpload || (creationFile && !wall);
    }

    if (!uploadIsBoundedPicture(request)) return false;
    if (creationFile) {
        // Uploaded before the new wall's document is written, then the author's and administrators'.
        if (!wall || byAuthorOrAdmin) return true;
        return file.kind == WallFileKind::CreationPhoto && editWrite;
    }
    switch (file.kind) {
    case WallFileKind::Cover:
    case WallFileKind::Plan:
    case WallFileKind::CreationPhoto:
        return false;  // decided above
    case WallFileKind::PlanVersion:
        return byAuthorOrAdmin || (!storedPlan && editWrite);
    case WallFileKind::CommunityPhoto:
    case WallFileKind::OutdoorPhoto:
        return ownCommunityPhoto && wall.has_value();
    }
    return false;
}

QStringList wallFileDocumentPaths(const StorageRequest& request, const WallFile& file)
{
    if (decidedWithoutDocuments(request)) return {};
    QStringList paths{wallDocumentPath(file.wallId)};
    if (const auto role = rolePath(request)) paths.append(*role);
    return paths;
}

}  // namespace vrex::storage
