#include "platform/storage/StorageRules.h"

#include <QRegularExpression>

#include <array>

namespace vrex::storage {

namespace {

enum class Who {
    Nobody,
    SignedIn,
    Owner,  // the signed-in user whose uid is the path's {uid} segment
};

struct Rule {
    const char* pattern;  // segments: a literal, "{uid}" (any one segment) or "**" (the rest, maybe nothing)
    Who read;
    Who write;
};

// The first rule whose pattern matches the path decides.
constexpr std::array kRules{
    Rule{"users/{uid}/**", Who::SignedIn, Who::Owner},
    Rule{"users/**", Who::SignedIn, Who::Nobody},
    // Downloadable app modules (the hold-detection model): published by the backend only.
    Rule{"modules/**", Who::SignedIn, Who::Nobody},
    Rule{"**", Who::SignedIn, Who::SignedIn},
};

struct Match {
    bool matches = false;
    std::optional<QString> uid;
};

Match match(const char* pattern, const QStringList& segments)
{
    const QStringList parts = QString::fromLatin1(pattern).split(QLatin1Char('/'));
    Match result;
    qsizetype i = 0;
    for (const QString& part : parts) {
        if (part == QLatin1String("**")) {
            result.matches = true;
            return result;
        }
        if (i >= segments.size()) return {};
        if (part == QLatin1String("{uid}")) {
            result.uid = segments[i];
        } else if (part != segments[i]) {
            return {};
        }
        ++i;
    }
    result.matches = i == segments.size();
    return result;
}

bool permits(Who who, const Match& m, const std::optional<QString>& uid)
{
    switch (who) {
    case Who::Nobody:
        return false;
    case Who::SignedIn:
        return uid.has_value();
    case Who::Owner:
        return uid.has_value() && m.uid == uid;
    }
    return false;
}


// --- the picture files of a wall: walls/{wallId}/… -----------------------------------------------

namespace wallFileLimits {
// Photos are downscaled JPEGs; an original sent when downscaling fails may be larger.
constexpr qint64 kMaxBytes = qint64(20) * 1024 * 1024;
}  // namespace wallFileLimits

enum class WallFileKind {
    Cover,             // cover.jpg
    Plan,              // map.jpg
    PlanVersion,       // map_{ms}.jpg, a later plan of an existing wall
    CreationPhoto,     // gallery/{ms}_{i}.jpg, uploaded while the wall is created
    CommunityPhoto,    // gallery/{uid}_{ms}_{i}.jpg, added by any user under their own uid
    OutdoorPhoto,      // community/{uid}/{kind}-{id}-{slot}.jpg, a climber's photo of an outdoor place
    Unknown,           // any other file at the wall's top level or in its gallery
};

struct WallFile {
    QString wallId;
    WallFileKind kind = WallFileKind::Unknown;
    QString uploader;  // the uid in a community photo's name
};

// The wall file the path names; none for paths outside these places (a route's folder, say).
std::optional<WallFile> wallFileOf(const QStringList& segments)
{
    if (segments.size() < 3 || segments[0] != QLatin1String("walls")) return std::nullopt;
    static const QRegularExpression planVersion(QStringLiteral("^map_\\d+\\.jpg\\z"));
    static const QRegularExpression creationPhoto(QStringLiteral("^\\d+_\\d+\\.jpg\\z"));
    static const QRegularExpression communityPhoto(QStringLiteral("^(.+)_\\d+_\\d+\\.jpg\\z"));
    WallFile file{segments[1], WallFileKind::Unknown, {}};
    if (segments.size() == 3) {
        const QString& name = segments[2];
        if (name == QLatin1String("cover.jpg")) file.kind = WallFileKind::Cover;
        else if (name == QLatin1String("map.jpg")) file.kind = WallFileKind::Plan;
        else if (planVersion.match(name).hasMatch()) file.kind = WallFileKind::PlanVersion;
        return file;
    }
    if (segments.size() == 5 && segments[2] == QLatin1String("community")) {
        static const QRegularExpression outdoorPhoto(QStringLiteral("^(area|sector|route)-[^/]+-[0-4]\\.jpg\\z"));
        if (outdoorPhoto.match(segments[4]).hasMatch()) {
            file.kind = WallFileKind::OutdoorPhoto;
            file.uploader = segments[3];
        }
        return file;
    }
    if (segments.size() == 4 && segments[2] == QLatin1String("gallery")) {
        const QString& name = segments[3];
        if (creationPhoto.match(name).hasMatch()) {
            file.kind = WallFileKind::CreationPhoto;
        } else if (const auto m = communityPhoto.match(name); m.hasMatch()) {
            file.kind = WallFileKind::CommunityPhoto;
            file.uploader = m.captured(1);
        }
        return file;
    }
    return std::nullopt;
}

std::optional<QVariantMap> storageDocument(const StorageRequest& request, const QString& path)
{
    const auto found = request.documents->constFind(path);
    return found == request.documents->constEnd() ? std::nullopt : std::optional<QVariantMap>(*found);
}

// The wall document of an id: outdoor ids ("o-…", "sk-…") are outdoor areas.
QString wallFileDocumentPath(const QString& wallId)
{
    static const QRegularExpression outdoor(QStringLiteral("^[a-z]{1,4}-"));
    return (outdoor.match(wallId).hasMatch() ? QStringLiteral("outdoorAreas/") : QStringLiteral("walls/")) + wallId;
}

// The role document of the signed-in user; none when the uid cannot name one.
std::optional<QString> wallFileRolePath(const StorageRequest& request)
{
    if (!request.uid || request.uid->contains(QLatin1Char('/'))) return std::nullopt;
    return QStringLiteral("roles/") + *request.uid;
}

bool wallFileByAdmin(const StorageRequest& request)
{
    const auto rolePath = wallFileRolePath(request);
    if (!rolePath) return false;
    const auto role = storageDocument(request, *rolePath);
    return role && role->value(QStringLiteral("role")).toString() == QLatin1String("admin");
}

// Whether the walls' rules decide without reading the database (a read, or nobody signed in).
bool wallFileDecidedWithoutDocuments(const StorageRequest& request)
{
    return !request.uid || request.uid->isEmpty() || request.access == StorageAccess::Read;
}

bool wallFileAllows(const StorageRequest& request, const WallFile& file)
{
    if (wallFileDecidedWithoutDocuments(request)) return request.uid && !request.uid->isEmpty();

    const auto wall = storageDocument(request, wallFileDocumentPath(file.wallId));
    const bool byAuthor = wall && wall->value(QStringLiteral("creatorId")).toString() == *request.uid;
    const bool byAuthorOrAdmin = byAuthor || wallFileByAdmin(request);
    const bool ownCommunityPhoto = (file.kind == WallFileKind::CommunityPhoto || file.kind == WallFileKind::OutdoorPhoto) &&
                                   file.uploader == *request.uid;
    // Anyone editing a wall adds new photos and, while it has none, a situation map: as new
    // objects only, which their uploader alone may take back (a failed save cleans up).
    const bool ownUpload = request.objectExists && request.existingUploader == *request.uid;
    const bool storedPlan = wall && !wall->value(QStringLiteral("mapImageUrl")).toString().isEmpty();

    // The files of a creation may also go while its wall does not exist (a creation that failed
    // cleans up after itself).
    const bool creationFile = file.kind == WallFileKind::Cover || file.kind == WallFileKind::Plan ||
                              file.kind == WallFileKind::CreationPhoto;
    if (request.removes) {
        const bool editUpload = (file.kind == WallFileKind::CreationPhoto || file.kind == WallFileKind::PlanVersion) && ownUpload;
        return byAuthorOrAdmin || ownCommunityPhoto || editUpload || (creationFile && !wall);
    }

    // Uploads are pictures of bounded size.
    if (request.size && (*request.size <= 0 || *request.size > wallFileLimits::kMaxBytes)) return false;
    if (request.contentType && !request.contentType->startsWith(QLatin1String("image/"))) return false;
    if (creationFile) {
        // Uploaded before the new wall's document is written, then the author's and administrators'.
        if (!wall || byAuthorOrAdmin) return true;
        return file.kind == WallFileKind::CreationPhoto && !request.objectExists;
    }
    switch (file.kind) {
    case WallFileKind::Cover:
    case WallFileKind::Plan:
    case WallFileKind::CreationPhoto:
        return false;  // decided above
    case WallFileKind::PlanVersion:
        return byAuthorOrAdmin || (wall && !storedPlan && !request.objectExists);
    case WallFileKind::CommunityPhoto:
    case WallFileKind::OutdoorPhoto:
        return ownCommunityPhoto && wall.has_value();
    case WallFileKind::Unknown:
        return false;
    }
    return false;
}

}  // namespace

bool storageAllows(const StorageRequest& request)
{
    const QStringList segments = request.path.segments();
    // The walls' rules ask the database who made a wall; a store opened without one (the store's
    // own tests, tools) keeps the generic rows for these folders.
    if (request.documents) {
        if (const auto wallFile = wallFileOf(segments)) return wallFileAllows(request, *wallFile);
    }
    for (const Rule& rule : kRules) {
        const Match m = match(rule.pattern, segments);
        if (!m.matches) continue;
        return permits(request.access == StorageAccess::Read ? rule.read : rule.write, m, request.uid);
    }
    return false;
}

QStringList storageRuleDocumentPaths(const StorageRequest& request)
{
    if (wallFileDecidedWithoutDocuments(request)) return {};
    const auto wallFile = wallFileOf(request.path.segments());
    if (!wallFile) return {};
    QStringList paths{wallFileDocumentPath(wallFile->wallId)};
    if (const auto rolePath = wallFileRolePath(request)) paths.append(*rolePath);
    return paths;
}

bool storageAllows(StorageAccess access, const StoragePath& path, const std::optional<QString>& uid)
{
    StorageRequest request;
    request.access = access;
    request.path = path;
    request.uid = uid;
    return storageAllows(request);
}

}  // namespace vrex::storage
