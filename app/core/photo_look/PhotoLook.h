#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace vrex {

// How a route photo is shown: the route's holds over the plain photo, the surroundings darkened
// by 25, 50 or 75 %, or the photo alone. The order is the order of the cycle.
enum class PhotoView { route, dim25, dim50, dim75, plain };

const std::vector<PhotoView>& allPhotoViews();
// The stored name ("route", "dim25", …).
QString photoViewName(PhotoView view);
std::optional<PhotoView> photoViewFromName(const QString& name);
// The darkening of the surroundings: 0.25, 0.5, 0.75, or 0.
double photoViewDim(PhotoView view);
// photoViewDim × 100 rounded: 25, 50, 75 or 0.
int photoViewDimPercent(PhotoView view);

// The user's photo look: the views a tap cycles through, the current view, four picture adjustments
// in percent and the focus switch. Changed through copies.
struct PhotoLook {
    std::vector<PhotoView> cycle{PhotoView::route, PhotoView::dim50, PhotoView::plain};  // holds route, in order
    PhotoView view = PhotoView::route;
    int saturation = 10;  // −100..100
    int sharpness = 30;   // 0..100
    int shadows = 0;      // −100..100
    int brightness = 0;   // −100..100
    bool focus = true;

    friend bool operator==(const PhotoLook&, const PhotoLook&) = default;

    // The next view of the cycle, wrapping round; a view outside the cycle goes to its first.
    PhotoLook next() const;
    // Flips a view's place in the cycle (never route's); a view that left the cycle falls back to
    // the cycle's first, route.
    PhotoLook toggledInCycle(PhotoView v) const;
    PhotoLook withView(PhotoView v) const;
    PhotoLook withSaturation(int value) const;
    // Clamped to 0..100.
    PhotoLook withSharpness(int value) const;
    PhotoLook withShadows(int value) const;
    PhotoLook withBrightness(int value) const;
    PhotoLook withFocus(bool value) const;

    // All seven keys: "cycle", "view", "sat", "sharp", "shadows", "bright", "focus".
    QJsonObject toJson() const;
    // Tolerant reading: unknown views dropped, numbers clamped, other kinds give the defaults; a
    // "cycle" that is present but not a list fails the whole reading (none).
    static std::optional<PhotoLook> fromJson(const QJsonValue& json);
};

// The photo look kept in the preferences store as JSON under "photo_look_v2".
struct PhotoLookSetting {
    static inline const QString key = QStringLiteral("photo_look_v2");

    // The look from the stored text; nothing stored, undecodable JSON or a failed reading give the
    // defaults. Every start begins in the route view; the cycle and adjustments persist.
    static PhotoLook read(const std::optional<QString>& stored);
    static QString write(const PhotoLook& look);
};

}  // namespace vrex
