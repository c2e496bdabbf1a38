#pragma once

// Sponsored campaigns as the operators publish them (one document of `sponsored` each, and the
// switch `config/sponsored`): immutable records read tolerantly, the test whether one campaign may
// show in a placement at a moment, and its outgoing link. The app never writes them.
#include "core/constants/AppVersion.h"
#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vrex {

// The key of this build's switch in a campaign's `stores` is the build's platform, kAppPlatform
// (core/constants): one variable of that name in the whole program, as libraries share names.

enum class SponsoredPlacement { routes, walls, home };
// "routes", "walls" or "home": analytics keys and the link's utm_content.
QString placementText(SponsoredPlacement placement);

enum class SponsoredStyle { route, wall, large, banner, compact };
QString styleText(SponsoredStyle style);
// The style whose text equals the value exactly; anything else none.
std::optional<SponsoredStyle> parseSponsoredStyle(const firestore::Value& value);

enum class SponsoredLabel { sponsored, paid, partner };
QString labelText(SponsoredLabel label);
// The label whose text equals the value exactly, else `sponsored`.
SponsoredLabel parseSponsoredLabel(const firestore::Value& value);

// An opaque ARGB colour from "#rrggbb" or "rrggbb" (trimmed, either case); other forms none.
std::optional<std::uint32_t> parseHexColor(const firestore::Value& value);

// Haversine great-circle distance in kilometres (Earth radius 6371 km).
double distanceKm(double lat1, double lng1, double lat2, double lng2);

struct SponsoredImage {
    std::optional<QString> url;  // always "https://…"
    double aspect = 1;
    double zoom = 1;
    double x = 0;
    double y = 0;
    bool contain = false;
    std::optional<std::uint32_t> bg;
    static SponsoredImage fromMap(const firestore::Value& value);
    bool operator==(const SponsoredImage&) const = default;
};

struct GeoArea {
    double lat = 0;
    double lng = 0;
    double km = 0;
    // None unless lat, lng and km are numbers with |lat| ≤ 90, |lng| ≤ 180 and km > 0.
    static std::optional<GeoArea> fromMap(const firestore::Value& value);
    // On the circle counts as inside.
    bool contains(double latitude, double longitude) const;
    bool operator==(const GeoArea&) const = default;
};

// The home screen's slot names a campaign may list.
const QStringList& sponsoredHomeSlots();

struct HomePlacement {
    bool on = false;
    QStringList slots;
    SponsoredStyle style = SponsoredStyle::large;
    static HomePlacement fromMap(const firestore::Value& value);
    bool operator==(const HomePlacement&) const = default;
};

// Where cards go in a list: `first` items before the first card, `every` items between two cards
// (0: a single card), at most `max` cards (0: no limit).
struct ListPlacement {
    bool on = false;
    int first = 10;
    int every = 5;
    int max = 3;
    SponsoredStyle style = SponsoredStyle::route;
    static ListPlacement fromMap(const firestore::Value& value, SponsoredStyle defaultStyle);
    bool operator==(const ListPlacement&) const = default;
};

// The switch document `config/sponsored`.
struct SponsoredConfig {
    bool enabled = false;
    std::map<QString, bool> stores;
    static SponsoredConfig fromMap(const std::optional<firestore::ValueMap>& data);
    bool onFor(const QString& storeKey) const;
    bool operator==(const SponsoredConfig&) const = default;
};

struct SponsoredCampaign {
    QString id;
    QString title;
    QString advertiser;
    std::optional<QString> paidBy;
    QString body;
    int bodyLines = 2;
    std::optional<QString> cta;
    std::optional<QString> url;
    bool utm = true;
    SponsoredLabel label = SponsoredLabel::sponsored;
    SponsoredImage image;
    std::optional<std::uint32_t> accent;
    ListPlacement routes;
    ListPlacement walls{.style = SponsoredStyle::wall};
    HomePlacement home;
    QStringList wallIds;
    std::vector<GeoArea> areas;
    QStringList languages;
    std::map<QString, bool> stores;
    std::optional<QDateTime> startAt;
    std::optional<QDateTime> endAt;
    int weight = 1;
    int perUserDay = 0;
    bool capReached = false;
    bool published = false;

    // 2..22 characters: a lower-case letter or digit, then lower-case letters, digits or "-".
    static const QRegularExpression& idPattern();
    // None when the id breaks the pattern or the title or advertiser is blank.
    static std::optional<SponsoredCampaign> fromMap(const QString& id, const firestore::ValueMap& data);

    // Whether the campaign may show in the placement now. The slot matters only for home, the wall
    // only for routes.
    bool eligible(const std::optional<QString>& homeSlot, const QString& language, const QDateTime& now,
                  SponsoredPlacement placement, const QString& storeKey, const std::optional<QString>& wallId,
                  std::optional<double> wallLat, std::optional<double> wallLng) const;
    bool targetsWalls() const { return !wallIds.isEmpty() || !areas.empty(); }
    bool coversWall(const std::optional<QString>& wallId, std::optional<double> wallLat,
                    std::optional<double> wallLng) const;
    // The placement's settings of a list (`walls` for the walls list, `routes` otherwise).
    const ListPlacement& listSettings(SponsoredPlacement placement) const
    {
        return placement == SponsoredPlacement::walls ? walls : routes;
    }

    // The address a tap opens, with tracking parameters unless `utm` is off; none without a url.
    std::optional<QString> linkFor(SponsoredPlacement placement) const;
    // Adds utm_source, utm_medium, utm_campaign and utm_content where the url does not set them.
    static QString withUtm(const QString& url, const QString& campaignId, const QString& placement);

    bool operator==(const SponsoredCampaign&) const = default;
};

}  // namespace vrex
