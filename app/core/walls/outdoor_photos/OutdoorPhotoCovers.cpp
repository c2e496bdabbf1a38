/*
 * Finds the newest photo for an outdoor area and for each of its sectors, live from the area's
 * problem documents. The provider checks the area id, watches a limited query and passes the
 * documents of each snapshot to newestRoutePhotos. That function picks one photo and one time per
 * problem and offers them to the area and to the problem's sector, where the latest time wins.
 * Malformed or missing fields are tolerated.
 */
#include "core/walls/outdoor_photos/OutdoorPhotoCovers.h"

#include "core/data/WallSpace.h"
#include "core/data/WallSpaceRefs.h"
#include "core/utils/FsParse.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"

#include <optional>

namespace vrex {

namespace {

// The largest distance from the epoch a time may have (as the tolerant readers allow).
constexpr std::int64_t kOutdoorCoverMaxMs = 8'640'000'000'000'000;

// A time field in milliseconds since the epoch: a timestamp, a date-time, an ISO text or an integer
// of milliseconds; anything else (or out of range) is absent. Timestamps, by far the most common,
// are read without a detour through local time.
std::optional<std::int64_t> outdoorCoverTime(const firestore::Value& value)
{
    std::optional<std::int64_t> ms;
    if (const auto* stamp = value.getIf<firestore::Timestamp>()) {
        // Checked in seconds before converting, so that the multiplication to milliseconds cannot
        // overflow on a huge value.
        if (stamp->seconds > kOutdoorCoverMaxMs / 1000 || stamp->seconds < -kOutdoorCoverMaxMs / 1000) return std::nullopt;
        ms = stamp->toMillisecondsSinceEpoch();
    } else if (const auto* integer = value.getIf<std::int64_t>()) {
        ms = *integer;
    } else if (const auto* dateTime = value.getIf<QDateTime>()) {
        if (!dateTime->isValid()) return std::nullopt;
        ms = dateTime->toMSecsSinceEpoch();
    } else if (value.getIf<QString>()) {
        const std::optional<QDateTime> parsed = FsParse::dateOrNull(value);
        if (!parsed || !parsed->isValid()) return std::nullopt;
        ms = parsed->toMSecsSinceEpoch();
    }
    // Catches values of other types, for which ms is still empty, and bounds the remaining kinds
    // in milliseconds.
    if (!ms || *ms > kOutdoorCoverMaxMs || *ms < -kOutdoorCoverMaxMs) return std::nullopt;
    return ms;
}

struct OutdoorCoverEntry {
    QString url;
    std::int64_t at = 0;
};

// Keeps one entry per key. On equal times the earlier offer stays: offers at 100, 100 and 200 keep
// the first, then the third.
void outdoorCoverOffer(QHash<QString, OutdoorCoverEntry>& kept, const QString& key, const QString& url, std::int64_t at)
{
    const auto found = kept.find(key);
    if (found == kept.end()) {
        kept.insert(key, OutdoorCoverEntry{url, at});
    } else if (at > found->at) {
        *found = OutdoorCoverEntry{url, at};
    }
}

// Turns the path check's exception into a plain answer, so a bad id leads to an empty result and
// not to an error.
bool outdoorCoverIsSegment(const QString& id)
{
    try {
        firestore::resource_path::requireSegment(id);
        return true;
    } catch (const firestore::FirestoreException&) {
        return false;
    }
}

}  // namespace

OutdoorCoverMap newestRoutePhotos(const std::vector<firestore::ValueMap>& problems)
{
    static const QString hiddenKey = QStringLiteral("hidden");
    static const QString communityUrlKey = QStringLiteral("communityPhotoUrl");
    static const QString communityAtKey = QStringLiteral("communityPhotoAt");
    static const QString imageUrlsKey = QStringLiteral("imageUrls");
    static const QString createdAtKey = QStringLiteral("createdAt");
    static const QString sectorIdKey = QStringLiteral("sectorId");

    QHash<QString, OutdoorCoverEntry> kept;
    for (const firestore::ValueMap& problem : problems) {
        // Only a stored true hides a problem; a missing field or one of another type leaves it
        // visible.
        const bool* hidden = problem.value(hiddenKey).getIf<bool>();
        if (hidden && *hidden) continue;

        QString photo;
        std::optional<std::int64_t> at;
        // A community photo takes precedence over the problem's own images, even if those are
        // newer.
        if (std::optional<QString> community = FsParse::nonEmpty(problem.value(communityUrlKey))) {
            photo = *community;
            at = outdoorCoverTime(problem.value(communityAtKey));
        } else {
            const QStringList images = FsParse::stringList(problem.value(imageUrlsKey));
            // Just the first image is considered: if it is empty the problem is skipped, even when
            // others follow.
            if (images.isEmpty() || images.first().isEmpty()) continue;
            photo = images.first();
        }
        // Used for own images and also for a community photo whose time is missing or unreadable.
        if (!at) at = outdoorCoverTime(problem.value(createdAtKey));
        // Without any time the photo counts as taken at the epoch: it still becomes the cover when
        // alone, but loses to any later one.
        const std::int64_t time = at.value_or(0);

        // Every photo competes for the area's cover under the key QString(); a problem without a
        // sector competes there only.
        outdoorCoverOffer(kept, QString(), photo, time);
        const QString sectorId = FsParse::string(problem.value(sectorIdKey));
        if (!sectorId.isEmpty()) outdoorCoverOffer(kept, sectorId, photo, time);
    }

    OutdoorCoverMap covers;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) covers.insert(it.key(), it->url);
    return covers;
}

const providers::StreamProviderFamily<OutdoorCoverMap, QString> outdoorPhotoCoversProvider(
    "outdoorPhotoCoversProvider", [](providers::Ref&, const QString& areaId) -> Stream<OutdoorCoverMap> {
        // An indoor id, or one that is not a single document name (it would lead the query elsewhere).
        if (!isOutdoorId(areaId) || !outdoorCoverIsSegment(areaId)) return Stream<OutdoorCoverMap>::value(OutdoorCoverMap());
        // Covers are chosen among the problems within this limit, which bounds how many documents
        // one area loads.
        const firestore::Query problems =
            firestore::Firestore::instance().collection(WallSpaceRefs::routesOf(areaId)).limit(kOutdoorCoverProblemLimit);
        // The covers are computed from the whole snapshot each time, so a photo from a deleted or
        // newly hidden problem drops out by itself.
        return problems.snapshots().map([](const firestore::QuerySnapshot& snapshot) {
            std::vector<firestore::ValueMap> data;
            data.reserve(snapshot.docs().size());
            for (const firestore::DocumentSnapshot& document : snapshot.docs()) data.push_back(document.data());
            return newestRoutePhotos(data);
        });
    });

}  // namespace vrex
