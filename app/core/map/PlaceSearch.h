#pragma once

// Place names to map points through a Nominatim-compatible geocoder (its address is the setting
// AppConfig::geocoderUrl): GET "<geocoder>/search" with the trimmed query, at most 6 hits, names
// in Slovak, Czech or English.
#include "core/map/VrexMap.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace vrex {

struct PlaceHit {
    QString displayName;
    LatLng point;
    bool operator==(const PlaceHit&) const = default;
};

// The geocoder could not be reached (the time-out throws TimeoutError of platform/async).
class PlaceSearchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PlaceSearch {
public:
    static constexpr int minQueryLength = 2;
    static constexpr std::chrono::milliseconds timeout{10000};

    // The hits in the geocoder's order; empty for a query shorter than 2 characters after trimming
    // (no request then) and for any answer but 200. Network failures and the time-out throw.
    static QCoro::Task<std::vector<PlaceHit>> search(QString query);

    // The hits of an answer body; never fails (what cannot be read is left out).
    static std::vector<PlaceHit> parse(const QByteArray& body);

    // The request address for a trimmed query.
    static QUrl requestUrl(const QString& trimmedQuery);
};

}  // namespace vrex
