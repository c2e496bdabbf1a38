/*
 * Handles a photo look as a value: each change returns a new PhotoLook and leaves the old one as
 * it was. The views to step through form the cycle, which normalizedCycle() puts in the order of
 * allPhotoViews() and never leaves without route, so next() and toggledInCycle() can fall back to
 * its front. PhotoLookSetting stores a look as JSON text through toJson() and reads it back
 * through fromJson(), where bad values give way to defaults or limits.
 */
#include "core/photo_look/PhotoLook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// The cycle in enumeration order, always with route.
std::vector<PhotoView> normalizedCycle(const std::vector<PhotoView>& views)
{
    // Walking the full list rather than the input sorts the views and drops repeats: plain, dim25,
    // dim25 becomes route, dim25, plain.
    std::vector<PhotoView> cycle;
    for (PhotoView v : allPhotoViews()) {
        if (v == PhotoView::route || std::find(views.begin(), views.end(), v) != views.end()) cycle.push_back(v);
    }
    return cycle;
}

// A JSON number with a whole value (JSON does not keep 250 and 250.0 apart).
std::optional<int> clampedInteger(const QJsonValue& value, int low, int high)
{
    if (!value.isDouble()) return std::nullopt;
    const QVariant v = value.toVariant();
    // A fraction such as 12.5 comes out as a double and counts as unreadable, so the caller's
    // default applies.
    if (v.typeId() != QMetaType::LongLong) return std::nullopt;
    // Clamped as 64 bits before the cast, so 5000000000 gives high rather than a wrapped number.
    return static_cast<int>(std::clamp<qlonglong>(v.toLongLong(), low, high));
}

}  // namespace

const std::vector<PhotoView>& allPhotoViews()
{
    // This is also the order of the cycle, and a view left out here could be neither kept in a
    // cycle nor found by name.
    static const std::vector<PhotoView> views{PhotoView::route, PhotoView::dim25, PhotoView::dim50, PhotoView::dim75,
                                              PhotoView::plain};
    return views;
}

// toJson() stores these names: with one changed, looks saved under the old name no longer find
// that view.
QString photoViewName(PhotoView view)
{
    switch (view) {
    case PhotoView::route:
        return QStringLiteral("route");
    case PhotoView::dim25:
        return QStringLiteral("dim25");
    case PhotoView::dim50:
        return QStringLiteral("dim50");
    case PhotoView::dim75:
        return QStringLiteral("dim75");
    case PhotoView::plain:
        return QStringLiteral("plain");
    }
    return {};
}

std::optional<PhotoView> photoViewFromName(const QString& name)
{
    for (PhotoView v : allPhotoViews()) {
        if (photoViewName(v) == name) return v;
    }
    return std::nullopt;
}

double photoViewDim(PhotoView view)
{
    switch (view) {
    case PhotoView::dim25:
        return 0.25;
    case PhotoView::dim50:
        return 0.5;
    case PhotoView::dim75:
        return 0.75;
    case PhotoView::route:
    case PhotoView::plain:
        return 0;
    }
    return 0;
}

int photoViewDimPercent(PhotoView view) { return static_cast<int>(std::lround(photoViewDim(view) * 100)); }

PhotoLook PhotoLook::next() const
{
    PhotoLook look = *this;
    // With route, dim50, plain as the cycle, dim50 leads to plain, plain wraps to route, and
    // dim25, which is not in it, starts over at route.
    const auto it = std::find(cycle.begin(), cycle.end(), view);
    if (it == cycle.end()) {
        look.view = cycle.front();
    } else {
        look.view = std::next(it) == cycle.end() ? cycle.front() : *std::next(it);
    }
    return look;
}

PhotoLook PhotoLook::toggledInCycle(PhotoView v) const
{
    if (v == PhotoView::route) return *this;
    PhotoLook look = *this;
    std::vector<PhotoView> members = cycle;
    if (const auto it = std::find(members.begin(), members.end(), v); it != members.end()) {
        members.erase(it);
    } else {
        members.push_back(v);
    }
    look.cycle = normalizedCycle(members);
    // Switching off the view being shown moves to the front, which is route: with dim50 shown,
    // toggling dim50 shows route.
    if (std::find(look.cycle.begin(), look.cycle.end(), look.view) == look.cycle.end()) look.view = look.cycle.front();
    return look;
}

PhotoLook PhotoLook::withView(PhotoView v) const
{
    PhotoLook look = *this;
    look.view = v;
    return look;
}

PhotoLook PhotoLook::withSaturation(int value) const
{
    PhotoLook look = *this;
    look.saturation = value;
    return look;
}

PhotoLook PhotoLook::withSharpness(int value) const
{
    PhotoLook look = *this;
    // There is no negative side here: −20 becomes 0, and 130 becomes 100.
    look.sharpness = std::clamp(value, 0, 100);
    return look;
}

PhotoLook PhotoLook::withShadows(int value) const
{
    PhotoLook look = *this;
    look.shadows = value;
    return look;
}

PhotoLook PhotoLook::withBrightness(int value) const
{
    PhotoLook look = *this;
    look.brightness = value;
    return look;
}

PhotoLook PhotoLook::withFocus(bool value) const
{
    PhotoLook look = *this;
    look.focus = value;
    return look;
}

QJsonObject PhotoLook::toJson() const
{
    QJsonArray names;
    for (PhotoView v : cycle) names.append(photoViewName(v));
    return QJsonObject{
        {QStringLiteral("cycle"), names},         {QStringLiteral("view"), photoViewName(view)},
        {QStringLiteral("sat"), saturation},      {QStringLiteral("sharp"), sharpness},
        {QStringLiteral("shadows"), shadows},     {QStringLiteral("bright"), brightness},
        {QStringLiteral("focus"), focus},
    };
}

// Only a cycle of the wrong type, such as a text, makes this fail. A value that is not an object
// gives the default look, a missing or null cycle keeps the default one, and other unreadable
// fields take their own defaults.
std::optional<PhotoLook> PhotoLook::fromJson(const QJsonValue& json)
{
    PhotoLook look;
    if (!json.isObject()) return look;
    const QJsonObject o = json.toObject();

    const QJsonValue cycle = o.value(QStringLiteral("cycle"));
    if (cycle.isArray()) {
        std::vector<PhotoView> members;
        for (const QJsonValue& element : cycle.toArray()) {
            if (const auto v = element.isString() ? photoViewFromName(element.toString()) : std::nullopt) {
                members.push_back(*v);
            }
        }
        look.cycle = normalizedCycle(members);
    } else if (!cycle.isUndefined() && !cycle.isNull()) {
        return std::nullopt;
    }

    const QJsonValue view = o.value(QStringLiteral("view"));
    look.view = (view.isString() ? photoViewFromName(view.toString()) : std::nullopt).value_or(PhotoView::route);
    // A whole number out of range is pulled in, so 250 gives 100; a missing value or a text gives
    // 10.
    look.saturation = clampedInteger(o.value(QStringLiteral("sat")), -100, 100).value_or(10);
    look.shadows = clampedInteger(o.value(QStringLiteral("shadows")), -100, 100).value_or(0);
    look.brightness = clampedInteger(o.value(QStringLiteral("bright")), -100, 100).value_or(0);
    // Read like the others, then cut at zero: −40 gives 0, a missing value 30.
    look.sharpness = std::clamp(clampedInteger(o.value(QStringLiteral("sharp")), -100, 100).value_or(30), 0, 100);
    const QJsonValue focus = o.value(QStringLiteral("focus"));
    look.focus = focus.isBool() ? focus.toBool() : true;
    return look;
}

PhotoLook PhotoLookSetting::read(const std::optional<QString>& stored)
{
    if (!stored) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) return {};
    // A document holds an object or an array; other JSON values read as "not a map".
    const QJsonValue value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    const auto look = PhotoLook::fromJson(value);
    if (!look) return {};
    // The stored view is set aside: a look saved on plain comes back on route, with its cycle and
    // adjustments kept.
    return look->withView(PhotoView::route);
}

QString PhotoLookSetting::write(const PhotoLook& look)
{
    return QString::fromUtf8(QJsonDocument(look.toJson()).toJson(QJsonDocument::Compact));
}

}  // namespace vrex
