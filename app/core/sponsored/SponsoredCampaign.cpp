/*
 * Turns loosely typed Firestore values into campaign records and answers what may show where.
 * Reading goes through a few small helpers that replace a missing, mistyped or out-of-range field
 * with a default, so one bad field seldom costs the whole record; only a bad id, a blank title or
 * a blank advertiser does. The finished record is then questioned without further parsing:
 * eligible() runs the general gates and, for routes, asks coversWall(), which measures distances
 * to the target areas. linkFor() builds the outgoing address from the same record.
 */
#include "core/sponsored/SponsoredCampaign.h"

#include "core/utils/FsParse.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrex {

namespace {

using firestore::Value;
using firestore::ValueMap;

// An absent map and an absent key give the same empty value, so callers can chain reads without
// null checks. The reference points into the map or at the shared static, so it must not be kept
// longer than the map.
const Value& sponsoredField(const ValueMap* map, const char* key)
{
    static const Value missing;
    if (!map) return missing;
    const Value* value = map->find(QString::fromLatin1(key));
    return value ? *value : missing;
}

// Clamps in 64 bits before narrowing, so a huge stored number ends at the bound instead of
// wrapping. For a weight with range 1 to 10 and fallback 1, a stored 99 gives 10 and a missing
// field gives 1.
int sponsoredClampedInt(const Value& value, int fallback, int low, int high)
{
    return static_cast<int>(std::clamp<std::int64_t>(FsParse::integer(value, fallback), low, high));
}

double sponsoredClampedReal(const Value& value, double fallback, double low, double high)
{
    const std::optional<double> read = FsParse::doubleOrNull(value);
    // NaN has to be caught here, because it compares false with both bounds and std::clamp would
    // hand it through unchanged.
    if (!read || std::isnan(*read)) return fallback;
    return std::clamp(*read, low, high);
}

std::optional<QString> sponsoredHttpsUrl(const Value& value)
{
    std::optional<QString> url = FsParse::nonEmpty(value);
    if (!url || !url->startsWith(QLatin1String("https://"))) return std::nullopt;
    return url;
}

std::map<QString, bool> sponsoredSwitches(const Value& value)
{
    std::map<QString, bool> switches;
    if (const ValueMap* map = value.toMap()) {
        for (const auto& [key, entry] : *map) {
            // Only real booleans are taken over. A key holding 1 or "true" is left out, and the
            // readers of these maps treat a key that is left out as off.
            if (const bool* on = entry.getIf<bool>()) switches[key] = *on;
        }
    }
    return switches;
}

}  // namespace

QString placementText(SponsoredPlacement placement)
{
    switch (placement) {
    case SponsoredPlacement::routes: return QStringLiteral("routes");
    case SponsoredPlacement::walls: return QStringLiteral("walls");
    case SponsoredPlacement::home: return QStringLiteral("home");
    }
    return {};
}

QString styleText(SponsoredStyle style)
{
    switch (style) {
    case SponsoredStyle::route: return QStringLiteral("route");
    case SponsoredStyle::wall: return QStringLiteral("wall");
    case SponsoredStyle::large: return QStringLiteral("large");
    case SponsoredStyle::banner: return QStringLiteral("banner");
    case SponsoredStyle::compact: return QStringLiteral("compact");
    }
    return {};
}

// Compares against styleText(), so the stored words are defined in one place. A new style needs an
// entry both in that switch and in this list, or its text will not be recognised.
std::optional<SponsoredStyle> parseSponsoredStyle(const Value& value)
{
    const QString* text = value.getIf<QString>();
    if (!text) return std::nullopt;
    for (SponsoredStyle style : {SponsoredStyle::route, SponsoredStyle::wall, SponsoredStyle::large,
                                 SponsoredStyle::banner, SponsoredStyle::compact}) {
        if (*text == styleText(style)) return style;
    }
    return std::nullopt;
}

QString labelText(SponsoredLabel label)
{
    switch (label) {
    case SponsoredLabel::sponsored: return QStringLiteral("sponsored");
    case SponsoredLabel::paid: return QStringLiteral("paid");
    case SponsoredLabel::partner: return QStringLiteral("partner");
    }
    return {};
}

SponsoredLabel parseSponsoredLabel(const Value& value)
{
    const QString* text = value.getIf<QString>();
    if (!text) return SponsoredLabel::sponsored;
    for (SponsoredLabel label : {SponsoredLabel::sponsored, SponsoredLabel::paid, SponsoredLabel::partner}) {
        if (*text == labelText(label)) return label;
    }
    return SponsoredLabel::sponsored;
}

std::optional<std::uint32_t> parseHexColor(const Value& value)
{
    const QString* text = value.getIf<QString>();
    if (!text) return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("^#?([0-9a-fA-F]{6})$"));
    const QRegularExpressionMatch match = pattern.match(text->trimmed());
    if (!match.hasMatch()) return std::nullopt;
    // The six digits fill the low 24 bits and the mask sets full alpha: "#1a2B3c" gives
    // 0xFF1A2B3C.
    return 0xFF000000u | match.captured(1).toUInt(nullptr, 16);
}

// Arguments are in degrees. Two points on one meridian a degree apart have dLng 0, so the result
// is 12742 × 0.0087266, about 111.2 km.
double distanceKm(double lat1, double lng1, double lat2, double lng2)
{
    constexpr double toRadians = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * toRadians;
    const double dLng = (lng2 - lng1) * toRadians;
    const double sinLat = std::sin(dLat / 2);
    const double sinLng = std::sin(dLng / 2);
    const double h = sinLat * sinLat + std::cos(lat1 * toRadians) * std::cos(lat2 * toRadians) * sinLng * sinLng;
    // 12742 is twice the Earth radius in kilometres. Rounding can lift the root slightly above 1
    // for nearly opposite points, where asin would return NaN; the min prevents that.
    return 12742.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

// An image is never rejected: a value that is no map gives the defaults, and each unusable field
// falls back alone. The url can therefore be empty while the layout values are set.
SponsoredImage SponsoredImage::fromMap(const Value& value)
{
    SponsoredImage image;
    const ValueMap* map = value.toMap();
    if (!map) return image;
    image.url = sponsoredHttpsUrl(sponsoredField(map, "url"));
    image.aspect = sponsoredClampedReal(sponsoredField(map, "aspect"), 1, 0.25, 5);
    image.zoom = sponsoredClampedReal(sponsoredField(map, "zoom"), 1, 1, 5);
    image.x = sponsoredClampedReal(sponsoredField(map, "x"), 0, -1, 1);
    image.y = sponsoredClampedReal(sponsoredField(map, "y"), 0, -1, 1);
    const QString* fit = sponsoredField(map, "fit").getIf<QString>();
    image.contain = fit && *fit == QLatin1String("contain");
    image.bg = parseHexColor(sponsoredField(map, "bg"));
    return image;
}

std::optional<GeoArea> GeoArea::fromMap(const Value& value)
{
    const ValueMap* map = value.toMap();
    if (!map) return std::nullopt;
    const std::optional<double> lat = FsParse::doubleOrNull(sponsoredField(map, "lat"));
    const std::optional<double> lng = FsParse::doubleOrNull(sponsoredField(map, "lng"));
    const std::optional<double> km = FsParse::doubleOrNull(sponsoredField(map, "km"));
    if (!lat || !lng || !km) return std::nullopt;
    // Written as negations so that NaN fails every bound.
    if (!(std::abs(*lat) <= 90) || !(std::abs(*lng) <= 180) || !(*km > 0)) return std::nullopt;
    // The position must be valid, but the radius is only pulled into range: 0.01 km becomes 0.1
    // and 50000 km becomes 2000.
    return GeoArea{*lat, *lng, std::clamp(*km, 0.1, 2000.0)};
}

bool GeoArea::contains(double latitude, double longitude) const
{
    return distanceKm(lat, lng, latitude, longitude) <= km;
}

const QStringList& sponsoredHomeSlots()
{
    static const QStringList slots{QStringLiteral("myWalls"),   QStringLiteral("latestSends"),
                                   QStringLiteral("latestRoutes"), QStringLiteral("favorites"),
                                   QStringLiteral("projects"),  QStringLiteral("bottom")};
    return slots;
}

HomePlacement HomePlacement::fromMap(const Value& value)
{
    HomePlacement home;
    const ValueMap* map = value.toMap();
    if (!map) return home;
    home.on = FsParse::boolean(sponsoredField(map, "on"), false);
    for (const QString& slot : FsParse::stringList(sponsoredField(map, "slots"))) {
        // Names outside the known slots are dropped; the rest keep the document's order.
        if (sponsoredHomeSlots().contains(slot)) home.slots.append(slot);
    }
    home.style = parseSponsoredStyle(sponsoredField(map, "style")).value_or(SponsoredStyle::large);
    return home;
}

ListPlacement ListPlacement::fromMap(const Value& value, SponsoredStyle defaultStyle)
{
    // The caller's style is set before the map is looked at, so a missing placement also carries
    // the style of its own list. It stays off, with the member defaults for the numbers, which
    // equal the fallbacks below.
    ListPlacement list{.style = defaultStyle};
    const ValueMap* map = value.toMap();
    if (!map) return list;
    list.on = FsParse::boolean(sponsoredField(map, "on"), false);
    list.first = sponsoredClampedInt(sponsoredField(map, "first"), 10, 0, 500);
    list.every = sponsoredClampedInt(sponsoredField(map, "every"), 5, 0, 500);
    list.max = sponsoredClampedInt(sponsoredField(map, "max"), 3, 0, 50);
    list.style = parseSponsoredStyle(sponsoredField(map, "style")).value_or(defaultStyle);
    return list;
}

SponsoredConfig SponsoredConfig::fromMap(const std::optional<ValueMap>& data)
{
    SponsoredConfig config;
    // No document means the default config, which is disabled with no stores, so onFor() is false
    // for every key.
    if (!data) return config;
    config.enabled = FsParse::boolean(sponsoredField(&*data, "enabled"), false);
    config.stores = sponsoredSwitches(sponsoredField(&*data, "stores"));
    return config;
}

// Both the main switch and the store's own entry must be on; a store that is not listed counts as
// off.
bool SponsoredConfig::onFor(const QString& storeKey) const
{
    const auto found = stores.find(storeKey);
    return enabled && found != stores.end() && found->second;
}

const QRegularExpression& SponsoredCampaign::idPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9-]{1,21}$"));
    return pattern;
}

std::optional<SponsoredCampaign> SponsoredCampaign::fromMap(const QString& id, const ValueMap& data)
{
    // The id becomes part of the preferences key for counted views and the value of utm_campaign,
    // so its form is checked before anything is read.
    if (!idPattern().match(id).hasMatch()) return std::nullopt;
    SponsoredCampaign campaign;
    campaign.id = id;
    campaign.title = FsParse::string(sponsoredField(&data, "title")).trimmed();
    campaign.advertiser = FsParse::string(sponsoredField(&data, "advertiser")).trimmed();
    // Tested after trimming, so a title made of spaces is blank too.
    if (campaign.title.isEmpty() || campaign.advertiser.isEmpty()) return std::nullopt;
    campaign.paidBy = FsParse::nonEmpty(sponsoredField(&data, "paidBy"));
    campaign.body = FsParse::string(sponsoredField(&data, "body")).trimmed();
    campaign.bodyLines = sponsoredClampedInt(sponsoredField(&data, "bodyLines"), 2, 1, 3);
    campaign.cta = FsParse::nonEmpty(sponsoredField(&data, "cta"));
    campaign.url = sponsoredHttpsUrl(sponsoredField(&data, "url"));
    campaign.utm = FsParse::boolean(sponsoredField(&data, "utm"), true);
    campaign.label = parseSponsoredLabel(sponsoredField(&data, "label"));
    campaign.image = SponsoredImage::fromMap(sponsoredField(&data, "image"));
    campaign.accent = parseHexColor(sponsoredField(&data, "accent"));
    campaign.routes = ListPlacement::fromMap(sponsoredField(&data, "routes"), SponsoredStyle::route);
    campaign.walls = ListPlacement::fromMap(sponsoredField(&data, "walls"), SponsoredStyle::wall);
    campaign.home = HomePlacement::fromMap(sponsoredField(&data, "home"));
    // May be null when the campaign has no target map. sponsoredField() accepts that, the lists
    // below stay empty, and empty lists mean no restriction by wall or language.
    const ValueMap* target = sponsoredField(&data, "target").toMap();
    campaign.wallIds = FsParse::stringList(sponsoredField(target, "wallIds"));
    if (const firestore::ValueList* areas = sponsoredField(target, "areas").toList()) {
        for (const Value& element : *areas) {
            // An area that cannot be read is skipped without affecting the others.
            if (std::optional<GeoArea> area = GeoArea::fromMap(element)) campaign.areas.push_back(*area);
        }
    }
    campaign.languages = FsParse::stringList(sponsoredField(target, "languages"));
    campaign.stores = sponsoredSwitches(sponsoredField(&data, "stores"));
    campaign.startAt = FsParse::dateOrNull(sponsoredField(&data, "startAt"));
    campaign.endAt = FsParse::dateOrNull(sponsoredField(&data, "endAt"));
    campaign.weight = sponsoredClampedInt(sponsoredField(&data, "weight"), 1, 1, 10);
    campaign.perUserDay = sponsoredClampedInt(sponsoredField(&data, "perUserDay"), 0, 0, 1000);
    campaign.capReached = FsParse::boolean(sponsoredField(&data, "capReached"), false);
    campaign.published = FsParse::boolean(sponsoredField(&data, "published"), false);
    return campaign;
}

// The gates that hold for every placement come first, and the placement's own switch decides last.
// The result depends only on the record and the arguments; views per user and hidden campaigns are
// not looked at here.
bool SponsoredCampaign::eligible(const std::optional<QString>& homeSlot, const QString& language,
                                 const QDateTime& now, SponsoredPlacement placement, const QString& storeKey,
                                 const std::optional<QString>& wallId, std::optional<double> wallLat,
                                 std::optional<double> wallLng) const
{
    if (!published || capReached) return false;
    const auto store = stores.find(storeKey);
    // A campaign has to name the store and switch it on; an empty map therefore shows it nowhere.
    if (store == stores.end() || !store->second) return false;
    if (startAt && now < *startAt) return false;
    // The start belongs to the period and the end does not. With a period from 10:00 to 12:00, a
    // call at 10:00 passes and one at 12:00 fails, so a campaign starting at 12:00 can follow
    // without overlap.
    if (endAt && !(now < *endAt)) return false;
    // An empty list admits every language. Otherwise the code must match exactly, so "en" in the
    // list does not admit "EN".
    if (!languages.isEmpty() && !languages.contains(language, Qt::CaseSensitive)) return false;
    switch (placement) {
    // Without a slot the question is only whether the home placement is on; with one, the campaign
    // must also list it.
    case SponsoredPlacement::home: return home.on && (!homeSlot || home.slots.contains(*homeSlot));
    case SponsoredPlacement::walls: return walls.on;
    case SponsoredPlacement::routes: return routes.on && coversWall(wallId, wallLat, wallLng);
    }
    return false;
}

// A listed wall id or a covering area is enough, they need not both match. For a campaign with
// wall "a" and one 10 km area, wall "a" passes at any distance, and wall "b" passes only within 10
// km of the centre.
bool SponsoredCampaign::coversWall(const std::optional<QString>& wallId, std::optional<double> wallLat,
                                   std::optional<double> wallLng) const
{
    if (!targetsWalls()) return true;
    if (wallId && wallIds.contains(*wallId)) return true;
    // Without both coordinates only the id could have matched, and that has been tried already.
    if (!wallLat || !wallLng) return false;
    return std::any_of(areas.begin(), areas.end(),
                       [&](const GeoArea& area) { return area.contains(*wallLat, *wallLng); });
}

std::optional<QString> SponsoredCampaign::linkFor(SponsoredPlacement placement) const
{
    if (!url) return std::nullopt;
    if (!utm) return url;
    return withUtm(*url, id, placementText(placement));
}

// Rebuilds the query in three steps: drop repeats, add the missing tracking parameters, write it
// back in encoded form. An address that strict parsing refuses is returned unchanged, without
// tracking.
QString SponsoredCampaign::withUtm(const QString& url, const QString& campaignId, const QString& placement)
{
    QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid()) return url;
    // A parameter given twice keeps its last value; the others keep their first place.
    const QUrlQuery given(parsed);
    QUrlQuery rebuilt;
    // For x=1&y=2&x=3 the first x is stored with the last value, 3, then y=2 follows, and the
    // second x is skipped, which leaves x=3&y=2. Keys and values stay encoded throughout, so
    // existing escapes are not decoded and encoded again.
    for (const auto& [key, value] : given.queryItems(QUrl::FullyEncoded)) {
        if (rebuilt.hasQueryItem(key)) continue;
        rebuilt.addQueryItem(key, given.allQueryItemValues(key, QUrl::FullyEncoded).constLast());
    }
    const std::pair<const char*, QString> tracking[] = {{"utm_source", QStringLiteral("vrex")},
                                                        {"utm_medium", QStringLiteral("sponsored")},
                                                        {"utm_campaign", campaignId},
                                                        {"utm_content", placement}};
    for (const auto& [key, value] : tracking) {
        const QString name = QString::fromLatin1(key);
        // A parameter the advertiser's address already has wins over ours. The value is
        // percent-encoded first because QUrlQuery expects its items in encoded form.
        if (!rebuilt.hasQueryItem(name)) rebuilt.addQueryItem(name, QString::fromUtf8(QUrl::toPercentEncoding(value)));
    }
    parsed.setQuery(rebuilt.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return parsed.toString(QUrl::FullyEncoded);
}

}  // namespace vrex
