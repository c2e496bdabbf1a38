#pragma once

// What the share picture of a send shows, and its three formats. The picture's texts are built
// from these values and the current catalogue (RoutePostTexts.h); its geometry is RoutePostLayout.h.
#include "core/routes/RoutePoint.h"

#include <QImage>
#include <QList>
#include <QString>

#include <array>

namespace vrex {

// One send as the picture shows it. Immutable once built: the preview repaints when it is given
// another value (by identity), so the sheet builds a new one for every change.
struct RoutePostData {
    QString grade;     // the grade's label in the user's scale
    QString name;      // the route's name, "" allowed
    QString authors;   // the authors' first names, already joined
    QString wall;      // the wall's name, already censored, "" allowed
    int attempts = 0;  // the user's attempts; 0 is a flash
    QList<RoutePoint> holds;  // every hold of the route; those on its first photo are drawn
    QImage photo;      // the route's first photo; null when there is none
    QImage logo;       // the product's logo; null when it could not be loaded
};

// The picture's formats, in the order the sheet offers them.
enum class RoutePostRatio { square, portrait, story };

inline constexpr std::array<RoutePostRatio, 3> kRoutePostRatios{RoutePostRatio::square, RoutePostRatio::portrait,
                                                                 RoutePostRatio::story};

// The picture of a format: always 1080 wide.
struct RoutePostFormat {
    int width = 1080;
    int height = 1080;
    const char* label = "";   // "1:1": the format's own name, the same in every language
    const char* suffix = "";  // what the file name ends with: "1x1"
};

RoutePostFormat routePostFormat(RoutePostRatio ratio);

// Portrait and story: photo on top, texts below; square: photo left, texts right.
inline bool routePostIsTall(RoutePostRatio ratio) { return ratio != RoutePostRatio::square; }

}  // namespace vrex
