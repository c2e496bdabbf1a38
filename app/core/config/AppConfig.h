#pragma once

#include "core/utils/OwnHosts.h"

#include <QString>
#include <QStringList>

namespace vrex {

// The hosts of the outside services a profile's contacts link to, lower case: the Instagram site,
// the Telegram short links, the Facebook site and its short form, and WhatsApp's click-to-chat page.
struct ContactHosts {
    QString instagram;
    QString telegram;
    QString facebook;
    QString facebookShort;
    QString whatsapp;

    bool operator==(const ContactHosts&) const = default;
};

// The application's own web addresses, fixed by the deployment: the product's web site host and a
// related host (links on either lead into the application), the macOS download page, the web
// application's page and the contact address for problem reports.
class AppConfig {
public:
    // The product's web site host first, then the related host; lower case.
    static const QStringList& ownHostNames();
    static const OwnHosts& ownHosts();
    // True exactly when the host, in any letter case, is an own host or one with "www." in front.
    static bool isOwnHost(const QString& host);

    // The product's web site host.
    static QString siteHost();
    // The macOS download page: "/mac/" on the product's web site.
    static QString storeUrl();
    // The web application: "/web/" on the product's web site.
    static QString webUrl();
    // Where problem reports go.
    static QString contactEmail();

    // Map tiles: the URL template of the raster tile server, with {z}, {x} and {y} in it
    // (VREX_TILE_URL; the OpenStreetMap standard tiles by default).
    static QString tileUrlTemplate();
    // The map data's copyright page, opened from the map's attribution.
    static QString mapCopyrightUrl();
    // The Nominatim-compatible geocoder's base address; its search is "<base>/search"
    // (VREX_GEOCODER_URL; OpenStreetMap's Nominatim by default).
    static QString geocoderUrl();
    // The User-Agent every request to the tile server and the geocoder carries.
    static QString mapUserAgent();
    // A Google Places API key for calling Google directly instead of the places proxy
    // (VREX_PLACES_API_KEY; empty by default, so the proxy is used). Never logged.
    static QString placesApiKey();
    // The Google Places API the direct variant calls (VREX_PLACES_API_URL; Google's own by default).
    static QString placesApiUrl();
    // The host of the map search a meetup's place opens ("https://<host>/maps/search/?api=1&query=…";
    // VREX_MAP_SEARCH_HOST, lower case; Google Maps' by default).
    static QString mapSearchHost();

    // The contact services' hosts (VREX_INSTAGRAM_HOST, VREX_TELEGRAM_HOST, VREX_FACEBOOK_HOST,
    // VREX_FACEBOOK_SHORT_HOST, VREX_WHATSAPP_HOST; the services' public hosts by default).
    static ContactHosts contactHosts();
};

}  // namespace vrex
