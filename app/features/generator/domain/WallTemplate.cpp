/*
 * Derives changed copies of a wall template and answers what its holds and zones amount to. A hold
 * belongs to a zone by its centre alone, and a drawn polygon takes the place of the zone's line or
 * band. The hold counts are taken from those zone tests on every call, and the readiness check
 * builds on the counts, so a changed zone can change whether the template is ready.
 */
#include "features/generator/domain/WallTemplate.h"

#include "core/holds/geometry/OutlineGeometry.h"

namespace vrex {

namespace {

constexpr qsizetype kTemplateEnoughHolds = 8;
constexpr int kTemplateEnoughHandHolds = 3;

std::optional<QList<double>> changedArea(const std::optional<QList<double>>& old,
                                         const std::optional<QList<double>>& given, bool clear)
{
    if (clear) return std::nullopt;
    return given ? given : old;
}

// An absent change means keep, so a value passed through here can be replaced but not removed.
template <typename T>
std::optional<T> keptUnlessGiven(const std::optional<T>& old, const std::optional<T>& given)
{
    return given ? given : old;
}

}  // namespace

WallTemplate WallTemplate::copyWith(const WallTemplateChanges& c) const
{
    // Starting from a full copy carries over the fields that have no counterpart in the changes,
    // such as the id and the route count.
    WallTemplateData d = d_;
    if (c.name) d.name = *c.name;
    d.mapX = keptUnlessGiven(d_.mapX, c.mapX);
    d.mapY = keptUnlessGiven(d_.mapY, c.mapY);
    d.startLo = keptUnlessGiven(d_.startLo, c.startLo);
    d.startHi = keptUnlessGiven(d_.startHi, c.startHi);
    // The areas can be removed as well as replaced, which brings the zone's line or band back into
    // force.
    d.startArea = changedArea(d_.startArea, c.startArea, c.clearStartArea);
    d.feetArea = changedArea(d_.feetArea, c.feetArea, c.clearFeetArea);
    d.topArea = changedArea(d_.topArea, c.topArea, c.clearTopArea);
    if (c.photoUrl) d.photoUrl = *c.photoUrl;
    if (c.photoW) d.photoW = *c.photoW;
    if (c.photoH) d.photoH = *c.photoH;
    if (c.wideLens) d.wideLens = *c.wideLens;
    if (c.bounds) d.bounds = *c.bounds;
    if (c.sections) d.sections = *c.sections;
    if (c.reach) d.reach = *c.reach;
    if (c.holds) d.holds = *c.holds;
    if (c.feet) d.feet = *c.feet;
    if (c.top) d.top = *c.top;
    if (c.clearCamera) {
        // A new photo brings its own camera record: what it does not tell is unknown.
        d.camMake = c.camMake;
        d.camModel = c.camModel;
        d.focalMm = c.focalMm;
        d.focal35 = c.focal35;
    } else {
        d.camMake = keptUnlessGiven(d_.camMake, c.camMake);
        d.camModel = keptUnlessGiven(d_.camModel, c.camModel);
        d.focalMm = keptUnlessGiven(d_.focalMm, c.focalMm);
        d.focal35 = keptUnlessGiven(d_.focal35, c.focal35);
    }
    return WallTemplate(std::move(d));
}

QString WallTemplate::cleanName(const QString& name)
{
    QString clean = name.simplified();
    if (clean.isEmpty()) return clean;
    // A character outside the basic plane takes two UTF-16 units, which must be upper-cased
    // together. For plain text, "  big   wall " becomes "Big wall".
    const qsizetype first = clean.at(0).isHighSurrogate() && clean.size() > 1 ? 2 : 1;
    return clean.left(first).toUpper() + clean.mid(first);
}

QList<TemplateGap> WallTemplate::missing() const
{
    QList<TemplateGap> gaps;
    if (d_.name.trimmed().isEmpty()) gaps.append(TemplateGap::name);
    if (!hasPhoto()) gaps.append(TemplateGap::photo);
    const bool enoughHolds = d_.holds.size() >= kTemplateEnoughHolds;
    if (!enoughHolds) gaps.append(TemplateGap::fewHolds);
    // The zone counts are judged only once there is a photo and 8 holds, so a template with 5
    // holds and no photo reports just those two gaps. With 8 holds, 3 of them in the feet zone and
    // 3 others in the top zone, 2 are left and fewHandHolds is reported.
    if (hasPhoto() && enoughHolds) {
        if (topHolds() == 0) gaps.append(TemplateGap::noTopHold);
        if (handHolds() < kTemplateEnoughHandHolds) gaps.append(TemplateGap::fewHandHolds);
    }
    return gaps;
}

int WallTemplate::feetHolds() const
{
    return countWhere([this](const TemplateHold& hold) { return inFeetZone(hold.x, hold.y); });
}

int WallTemplate::topHolds() const
{
    return countWhere([this](const TemplateHold& hold) { return inTopZone(hold.x, hold.y); });
}

int WallTemplate::handHolds() const
{
    // Zones may overlap, so this can drop below 0, which missing counts as too few.
    return static_cast<int>(d_.holds.size()) - feetHolds() - topHolds();
}

double WallTemplate::totalLengthM() const
{
    double total = 0;
    // Measured along the surface, so a leaning wall gives more than its height; no sections give
    // 0.
    for (const WallSection& section : d_.sections) total += section.lengthM;
    return total;
}

bool WallTemplate::inStartZone(double x, double y) const
{
    if (d_.startArea) return polygonContains(*d_.startArea, x, y);
    return inStartBand(x, y);
}

bool WallTemplate::inStartBand(double x, double y) const
{
    if (!d_.startLo || !d_.startHi) return false;
    // A point between the lines has them on opposite sides, so the product is negative, and on a
    // line it is 0. Sides 0.1 and -0.2 are inside, 0.1 and 0.3 outside.
    return d_.startLo->side(x, y) * d_.startHi->side(x, y) <= 0;
}

bool WallTemplate::inFeetZone(double x, double y) const
{
    if (d_.feetArea) return polygonContains(*d_.feetArea, x, y);
    // The feet and top lines always have a value, unlike the start lines, so no check for absence
    // is needed.
    return d_.feet.isBelow(x, y);
}

bool WallTemplate::inTopZone(double x, double y) const
{
    if (d_.topArea) return polygonContains(*d_.topArea, x, y);
    return d_.top.isAbove(x, y);
}

}  // namespace vrex
