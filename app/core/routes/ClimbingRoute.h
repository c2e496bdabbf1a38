#pragma once

// The route record: one boulder problem, an indoor route drawn as hold markers on photos of a wall
// (walls/{wallId}/routes/{id}) or an outdoor problem of an area (outdoorAreas/{wallId}/problems/{id}).
// The one definition of the route document: everything that reads a route goes through fromMap,
// everything that writes one starts from toMap. Immutable values: a change builds a new record, and
// lists are shared with the record they came from, not copied.
#include "core/routes/PhotoBackupInfo.h"
#include "core/routes/RoutePoint.h"
#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vrex {

// One co-author of a route: the id and the name kept beside it.
struct RouteCoAuthor {
    QString id;
    QString name;
    bool operator==(const RouteCoAuthor&) const = default;
};

struct ClimbingRoute {
    std::optional<QString> authorGrade;  // the author's own grade, kept when `grade` comes from votes
    std::optional<QDateTime> gradeSetAt;
    QList<PhotoBackupInfo> photoBackups;
    std::optional<QString> sectorId;
    std::optional<QString> sectorName;
    std::int64_t order = 0;
    QString id;  // the document id; not stored inside the document
    QString wallId;
    QString name;
    QString grade;  // Font or V grade, "?" not yet graded, "P" project
    std::optional<QString> description;
    QList<RoutePoint> points;
    QStringList imageUrls;  // the route's photos in display order; a hold's photoIndex indexes this
    std::optional<QString> communityPhotoUrl;
    std::optional<double> mapX;  // the dot on the wall plan, fractions of the plan's size
    std::optional<double> mapY;
    std::optional<QString> customMapImageUrl;
    QStringList tags;
    bool noMatching = false;
    bool allFeet = false;
    bool campus = false;
    std::optional<QDateTime> routeDate;
    QString creatorId;
    QString creatorName;
    QDateTime createdAt;
    bool hidden = false;
    std::optional<QDateTime> visibleSince;
    bool generator = false;
    std::optional<QString> templateId;
    QStringList coAuthorIds;
    QStringList coAuthorNames;  // parallel to coAuthorIds

    // The tag that marks a generated route.
    static QString generatedTag();

    // The record of a stored document. Never fails on field values: each falls back on its own, and
    // invalid holds and backups are dropped one by one. A missing creation time reads as the time of
    // reading (the app's clock).
    static ClimbingRoute fromMap(const QString& id, const firestore::ValueMap& data);

    // The document content this record writes; the repository adds its own keys (hidden, revision,
    // update stamps). The community photo is left out of the photos unless holds point at or past it.
    firestore::ValueMap toMap() const;

    // Arguments of copyWith: an absent argument keeps the field, and so does none for every field
    // but description: `description = std::optional<QString>()` removes the description, while
    // leaving `description` unset (or `= std::nullopt`, which unsets it) keeps it.
    struct Changes {
        std::optional<QString> name;
        std::optional<QString> grade;
        std::optional<std::optional<QString>> description;
        std::optional<QList<RoutePoint>> points;
        std::optional<QStringList> imageUrls;
        std::optional<double> mapX;
        std::optional<double> mapY;
        std::optional<QStringList> tags;
        std::optional<bool> noMatching;
        std::optional<bool> allFeet;
        std::optional<bool> campus;
        std::optional<QDateTime> routeDate;
        bool clearRouteDate = false;  // wins over routeDate
        std::optional<QString> creatorId;
        std::optional<QString> creatorName;
        std::optional<QStringList> coAuthorIds;
        std::optional<QStringList> coAuthorNames;
        std::optional<QString> sectorId;
        std::optional<QString> sectorName;
    };
    ClimbingRoute copyWith(const Changes& changes) const;

    // Made by the route generator, or tagged as generated.
    bool isGenerated() const;
    // The co-authors in order; a missing name is "".
    QList<RouteCoAuthor> coAuthors() const;
    // The user is the author or a co-author; an empty id never is.
    bool isAuthor(const QString& uid) const;

    bool operator==(const ClimbingRoute&) const = default;
};

}  // namespace vrex
