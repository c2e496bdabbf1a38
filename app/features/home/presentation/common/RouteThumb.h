#pragma once

#include "core/widgets/Icons.h"
#include "features/home/domain/feed/RouteThumbPicture.h"

#include <QWidget>

#include <optional>

namespace vrex {

class FocusedThumb;

namespace routeThumbMetrics {
inline constexpr int side = 64;
inline constexpr int decodeWidth = 360;
inline constexpr double radius = 12;
inline constexpr int placeholderIcon = 26;
inline constexpr double placeholderTint = 0.10;
}  // namespace routeThumbMetrics

// The home tiles' square thumbnail of a route document (none while unknown): its picture zoomed
// in on the holds of its first photo (routeThumbPicture), decoded on workers at 360 px; a terrain
// icon while it loads, without a picture or when it fails.
class RouteThumb : public QWidget {
    Q_OBJECT
public:
    explicit RouteThumb(std::optional<firestore::ValueMap> route, QWidget* parent = nullptr);
    // A picture chosen by the caller, with its own placeholder icon.
    RouteThumb(RouteThumbPicture picture, Glyph placeholder, QWidget* parent = nullptr);

    void setRoute(const std::optional<firestore::ValueMap>& route);
    void setPicture(const RouteThumbPicture& picture);

    const RouteThumbPicture& picture() const { return picture_; }
    FocusedThumb* thumb() const { return thumb_; }

private:
    RouteThumbPicture picture_;
    FocusedThumb* thumb_;
};

}  // namespace vrex
