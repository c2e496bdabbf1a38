#include "platform/storage/StorageRules.h"

#include "platform/storage/rules/CompetitionFileRules.h"
#include "platform/storage/rules/RoutePhotoRules.h"
#include "platform/storage/rules/TemplatePhotoRules.h"
#include "platform/storage/rules/WallFileRules.h"

#include <array>

namespace vrex::storage {

namespace {

// The files the app writes, gathered from every place that names a storage path (the
// repositories' upload paths and the removals by download URL):
//   users/{uid}/avatar_{ms}.jpg                          a person's photo (accounts)
//   walls/{wallId}/cover.jpg, map.jpg, map_{ms}.jpg      a wall's cover and plans (walls)
//   walls/{wallId}/gallery/{ms}_{i}.jpg                  photos of a wall's creation or edit (walls)
//   walls/{wallId}/gallery/{uid}_{ms}_{i}.jpg            a climber's photo of a wall (walls)
//   walls/{areaId}/community/{uid}/{kind}-{id}-{slot}.jpg   a climber's photo of an outdoor place
//   walls/{wallId}/routes/{routeId}/photo_{i}.jpg, photo_{ms}_{i}.jpg   a route's photos (routes)
//   walls/{wallId}/generator/{ms}.jpg                    a wall template's photo (generator)
//   invites/{uid}/{ms}.jpg                               a meetup's photo (invites)
//   feedback/{uid}/{docId}/photo_{i}.jpg                 the photos of a feedback (feedback)
//   competitions/{id}/cover_{ms}.jpg, map_{ms}.jpg, cover.jpg, map.jpg   a competition's pictures
//   competitions/{id}/boulders/{boulderId}/{ms}_{i}.jpg  a competition boulder's photos (competitions)
// and read: modules/hold-detect/… (published by the backend), and the own folder users/{uid},
// listed when an account is deleted. A person's folder is theirs at any depth: what they store
// there only they replace or remove. The walls' and routes' rows read the database
// (rules/WallFileRules, rules/RoutePhotoRules), and so do the competitions' (rules/CompetitionFileRules);
// the templates' photos (rules/TemplatePhotoRules) and the others are below. Any other path is refused.

enum class Who {
    Nobody,
    SignedIn,
    Owner,  // the signed-in user whose uid is the path's {uid} segment
};

struct Row {
    // Segments: a literal, "{uid}" (the owner's segment), "*" (any one segment) or, last, "**" (one
    // or more segments).
    const char* pattern;
    Who read;
    Who write;
};

constexpr std::array kRows{
    // The own folder, listed by the account's deletion.
    Row{"users/{uid}", Who::Owner, Who::Nobody},
    // A person's files (the avatar), shown to everyone signed in.
    Row{"users/{uid}/**", Who::SignedIn, Who::Owner},
    // Downloadable app modules (the hold-detection model): published by the backend only.
    Row{"modules/hold-detect/*", Who::SignedIn, Who::Nobody},
    // Meetup photos, shown to everyone signed in; written and removed by their owner alone.
    Row{"invites/{uid}/*", Who::SignedIn, Who::Owner},
    // Feedback photos: for the operators, who read past the rules; the sender writes them.
    Row{"feedback/{uid}/*/*", Who::Owner, Who::Owner},
};

struct RowMatch {
    bool matches = false;
    std::optional<QString> uid;
};

RowMatch rowMatch(const char* pattern, const QStringList& segments)
{
    const QStringList parts = QString::fromLatin1(pattern).split(QLatin1Char('/'));
    RowMatch result;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i >= segments.size()) return {};
        if (parts[i] == QLatin1String("**")) {
            result.matches = true;
            return result;
        }
        if (parts[i] == QLatin1String("{uid}")) {
            result.uid = segments[i];
        } else if (parts[i] != QLatin1String("*") && parts[i] != segments[i]) {
            return {};
        }
    }
    result.matches = parts.size() == segments.size();
    return result;
}

bool rowPermits(Who who, const RowMatch& m, const std::optional<QString>& uid)
{
    switch (who) {
    case Who::Nobody:
        return false;
    case Who::SignedIn:
        return uid.has_value() && !uid->isEmpty();
    case Who::Owner:
        return uid.has_value() && !uid->isEmpty() && m.uid == uid;
    }
    return false;
}

}  // namespace

bool storageAllows(const StorageRequest& request)
{
    const QStringList segments = request.path.segments();
    if (const auto wallFile = wallFileOf(segments)) return wallFileAllows(request, *wallFile);
    if (const auto routePhoto = routePhotoOf(segments)) return routePhotoAllows(request, *routePhoto);
    if (const auto templatePhoto = templatePhotoOf(segments)) return templatePhotoAllows(request, *templatePhoto);
    if (const auto compFile = competitionFileOf(segments)) return competitionFileAllows(request, *compFile);
    for (const Row& row : kRows) {
        const RowMatch m = rowMatch(row.pattern, segments);
        if (m.matches) return rowPermits(request.access == StorageAccess::Read ? row.read : row.write, m, request.uid);
    }
    return false;
}

QStringList storageRuleDocumentPaths(const StorageRequest& request)
{
    const QStringList segments = request.path.segments();
    if (const auto wallFile = wallFileOf(segments)) return wallFileDocumentPaths(request, *wallFile);
    if (const auto routePhoto = routePhotoOf(segments)) return routePhotoDocumentPaths(request, *routePhoto);
    if (const auto compFile = competitionFileOf(segments)) return competitionFileDocumentPaths(request, *compFile);
    return {};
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
