#pragma once

// The record of a place to climb: an indoor wall (walls/{id}) or an outdoor area
// (outdoorAreas/{id}), with its sectors, wiki photos and an author's deletion request, and the
// picture rules every screen uses to choose a wall's cover. Immutable values: a change builds a new
// record. Reading never fails on malformed values.
#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vrex {

// One sector of an outdoor area (an entry of its `sectors` list).
struct WallSector {
    QString id;
    QString name;
    std::optional<QDateTime> createdAt;
    std::optional<QString> creatorId;
    std::optional<QString> imageUrl;

    // The entries of a `sectors` value: non-maps and entries with an empty id are skipped.
    static std::vector<WallSector> listFrom(const firestore::Value& value);
    firestore::ValueMap toMap() const;
    // Still within its 72-hour removal window at that time (a createdAt later than the time too).
    bool removableAt(const QDateTime& time) const;

    bool operator==(const WallSector&) const = default;
};

// A photo of an outdoor area from a wiki source (an entry of its `wikiPhotos` list).
struct WikiPhoto {
    QString url;
    QString author;
    QString license;
    std::optional<QString> page;

    // Non-maps and entries whose trimmed url is blank or not "https://" are skipped.
    static std::vector<WikiPhoto> listFrom(const firestore::Value& value);
    // Trimmed author and licence, each when not blank, joined by " · ".
    QString credit() const;

    bool operator==(const WikiPhoto&) const = default;
};

// The read-back of deleteRequests/{wallId}.
struct DeletionRequest {
    QString wallId;
    QString status;  // "pending" when empty or missing

    static DeletionRequest fromMap(const QString& wallId, const firestore::ValueMap& data);
    bool isPending() const;
    bool isRejected() const;

    bool operator==(const DeletionRequest&) const = default;
};

// The country of a wall or area whose creator named none.
const QString& defaultWallCountry();

struct WallEntity {
    QString id;
    QString name;
    std::optional<QString> description;
    std::optional<QString> imageUrl;
    QStringList photoUrls;
    std::optional<QString> placeId;
    std::optional<QString> mapImageUrl;
    QMap<QString, QString> openingHours;
    std::optional<QString> location;
    QString country = defaultWallCountry();
    QString creatorId;
    QString creatorName;
    QDateTime createdAt;
    std::int64_t routeCount = 0;
    bool hidden = false;
    std::optional<QDateTime> visibleSince;
    std::optional<double> lat;
    std::optional<double> lng;
    std::optional<QString> competitionId;
    std::vector<WallSector> sectors;
    std::optional<QString> rock;
    std::optional<QString> district;
    std::optional<double> tint;
    std::optional<QString> autoImageUrl;
    QMap<QString, QString> sectorCovers;
    std::optional<QString> communityImageUrl;
    QMap<QString, QString> sectorCommunity;
    std::vector<WikiPhoto> wikiPhotos;

    // The record of a stored document; "the time of reading" comes from the app's clock.
    static WallEntity fromMap(const QString& id, const firestore::ValueMap& data);
    // The document content written on create and update, keys in the stored order.
    firestore::ValueMap toMap() const;

    bool isOutdoor() const;

    std::optional<QString> coverPhotoUrl() const;
    QStringList ownPhotoCandidates() const;
    std::optional<QString> ownCoverPhotoUrl() const;
    QStringList coverPhotoCandidates() const;
    std::optional<QString> linkedPlaceId() const;
    bool googlePhotosOff() const;
    std::optional<WallSector> sectorById(const std::optional<QString>& sectorId) const;
    std::optional<QString> sectorCoverUrl(const WallSector& sector) const;

    bool operator==(const WallEntity&) const = default;
};

// Null, or blank after trimming, gives none; else the trimmed text with its first character
// upper-cased.
std::optional<QString> capitalizeRock(const std::optional<QString>& rock);

// The pictures of an outdoor area's header: at most five in all.
struct OutdoorHeaderMix {
    int googleCount = 0;
    QStringList ownPhotos;
    std::vector<WikiPhoto> wikiPhotos;
    bool operator==(const OutdoorHeaderMix&) const = default;
};
OutdoorHeaderMix outdoorHeaderMix(int googlePhotosAvailable, const QStringList& ownPhotoUrls,
                                  const std::vector<WikiPhoto>& wikiPhotos);

// The cover taken from route documents' data (newest first): the first usable http image of a
// route that is not hidden, trimmed.
std::optional<QString> childCoverFrom(const std::vector<firestore::ValueMap>& routeData);

}  // namespace vrex
