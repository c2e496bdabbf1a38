// The "wallTemplates" document format: a tolerant reader that never throws and a canonical writer
// whose compact JSON is the template's content signature.
#include "features/generator/domain/WallTemplate.h"

#include "features/generator/domain/CompactJson.h"
#include "features/generator/domain/TemplateValues.h"
#include "core/utils/FsParse.h"

#include <algorithm>
#include <limits>

namespace vrex {

namespace {

constexpr int kTemplateFormatVersion = 1;
// An area is a flat list of x, y pairs, so 6 numbers are three points, the fewest that enclose a
// surface, and 80 are forty points.
constexpr qsizetype kTemplateAreaMinNumbers = 6;
constexpr qsizetype kTemplateAreaMaxNumbers = 80;

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

const Value& templateField(const ValueMap& data, const char* key)
{
    return data.value(QString::fromLatin1(key));
}

std::optional<double> readFraction(const Value& value)
{
    const std::optional<double> number = templateNumber(value);
    if (!number) return std::nullopt;
    return std::clamp(*number, 0.0, 1.0);
}

int readPixels(const Value& value)
{
    // The clamp runs in 64 bits before the cast, because a larger number would not survive
    // narrowing to int: 3000000000 gives 2147483647. Anything unreadable gives 0.
    const std::int64_t pixels = FsParse::integer(value, 0);
    return static_cast<int>(std::clamp<std::int64_t>(pixels, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

std::optional<ZoneLine> readOptionalLine(const Value& value, double fallbackY)
{
    // Null means the template has no such line. A value that is present but unreadable still gives
    // a line, the horizontal one at fallbackY.
    if (value.isNull()) return std::nullopt;
    return ZoneLine::fromMap(value, ZoneLine::horizontal(fallbackY));
}

std::optional<QList<double>> readArea(const Value& value)
{
    QList<double> area = templateNumberList(value);
    // A list of the wrong size is dropped whole, not trimmed: 7 numbers would leave an x without
    // its y, and 4 are only two points.
    if (area.size() < kTemplateAreaMinNumbers || area.size() > kTemplateAreaMaxNumbers || area.size() % 2 != 0) {
        return std::nullopt;
    }
    // Points may lie a little outside the photo.
    for (double& v : area) v = std::clamp(v, -0.5, 1.5);
    return area;
}

// Sections and bounds together, or the single default section when they do not agree.
void readProfile(const ValueMap& data, WallTemplateData& d)
{
    // The lengths decide how many sections there are. The angles are matched to them by index, and
    // the bounds are checked against the resulting count.
    const QList<double> lengths = templateNumberList(templateField(data, "lengths"));
    const QList<double> angles = templateNumberList(templateField(data, "angles"));
    QList<double> bounds = templateNumberList(templateField(data, "bounds"));
    // Clamping comes before the order check below, so bounds of 1.3 and 1.1 both become 1.0 and
    // then fail as equal.
    for (double& bound : bounds) bound = std::clamp(bound, 0.0, 1.0);

    QList<WallSection> sections;
    sections.reserve(lengths.size());
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        // A section without an angle of its own counts as vertical, 0 degrees; angles beyond the
        // last length are ignored.
        const double angle = i < angles.size() ? angles[i] : 0.0;
        sections.append(WallSection{std::clamp(lengths[i], 0.1, 30.0), std::clamp(angle, -45.0, 80.0)});
    }
    // Sections lie between neighbouring bounds, so n sections need n + 1 bounds, strictly falling.
    // Two lengths with bounds 1.0, 0.6, 0.0 pass; 1.0, 0.6, 0.6 fail, since the second section
    // would have no height.
    bool valid = !sections.isEmpty() && bounds.size() == sections.size() + 1;
    for (qsizetype i = 1; valid && i < bounds.size(); ++i) valid = bounds[i] < bounds[i - 1];
    if (!valid) return;  // the defaults of WallTemplateData
    // Both lists are replaced together and only after the check, so d never holds sections from
    // the document beside default bounds.
    d.sections = std::move(sections);
    d.bounds = std::move(bounds);
}

QList<TemplateHold> readHolds(const Value& value)
{
    QList<TemplateHold> holds;
    // A value that is not a list gives no holds. Inside a list, an entry that is not a map or that
    // TemplateHold refuses is skipped alone, and the others keep their order.
    const ValueList* list = value.toList();
    if (!list) return holds;
    holds.reserve(static_cast<qsizetype>(list->size()));
    for (const Value& entry : *list) {
        const ValueMap* map = entry.toMap();
        if (!map) continue;
        if (std::optional<TemplateHold> hold = TemplateHold::fromMap(*map)) holds.append(std::move(*hold));
    }
    return holds;
}

// An empty optional becomes a null value, so its key is still written. This keeps the key set, and
// with it the signature, the same shape for such fields.
Value optionalRounded(const std::optional<double>& v, int decimals)
{
    return v ? templateRounded(*v, decimals) : Value();
}

Value optionalText(const std::optional<QString>& text)
{
    return text ? Value(*text) : Value();
}

// Unlike optionalRounded this writes the number as it is, so the smallest change in a focal length
// changes the signature.
Value optionalNumber(const std::optional<double>& v)
{
    return v ? Value(*v) : Value();
}

}  // namespace

// Each field is read on its own with its own fallback, so one damaged field does not cost the rest
// of the document. Only the profile is judged as a group, in readProfile.
WallTemplate WallTemplate::fromMap(const QString& documentId, const ValueMap& data)
{
    WallTemplateData d;
    d.id = documentId;
    // A missing or empty wall id falls back to the document id, so such a template counts as its
    // own wall.
    d.wallId = FsParse::nonEmpty(templateField(data, "wallId")).value_or(documentId);
    d.authorId = FsParse::string(templateField(data, "authorId"));
    d.name = FsParse::string(templateField(data, "name"));
    d.mapX = readFraction(templateField(data, "mapX"));
    d.mapY = readFraction(templateField(data, "mapY"));
    // The heights 0.9 and 0.66 serve only for a stored line that cannot be read; a null one leaves
    // the optional empty.
    d.startLo = readOptionalLine(templateField(data, "startLo"), 0.9);
    d.startHi = readOptionalLine(templateField(data, "startHi"), 0.66);
    d.startArea = readArea(templateField(data, "startArea"));
    d.feetArea = readArea(templateField(data, "feetArea"));
    d.topArea = readArea(templateField(data, "topArea"));
    // The route count and the two dates are read here but not written by toMap, so a new route or
    // a later save time leaves the signature alone.
    d.routeCount = FsParse::integer(templateField(data, "routeCount"), 0);
    d.createdAt = FsParse::dateOrNull(templateField(data, "createdAt"));
    d.authorName = FsParse::personName(templateField(data, "authorName"));
    d.photoUrl = FsParse::string(templateField(data, "photoUrl"));
    d.photoW = readPixels(templateField(data, "photoW"));
    d.photoH = readPixels(templateField(data, "photoH"));
    d.camMake = FsParse::nonEmpty(templateField(data, "camMake"));
    d.camModel = FsParse::nonEmpty(templateField(data, "camModel"));
    d.focalMm = templateNumber(templateField(data, "focalMm"));
    d.focal35 = templateNumber(templateField(data, "focal35"));
    d.wideLens = FsParse::boolean(templateField(data, "wideLens"), false);
    readProfile(data, d);
    d.reach = ReachCircle::fromMap(templateField(data, "reach"));
    d.holds = readHolds(templateField(data, "holds"));
    // The feet and top lines are not optional: a missing one also gets its default height, unlike
    // the start lines above.
    d.feet = ZoneLine::fromMap(templateField(data, "feet"), ZoneLine::horizontal(0.84));
    d.top = ZoneLine::fromMap(templateField(data, "top"), ZoneLine::horizontal(0.2));
    d.updatedAt = FsParse::dateOrNull(templateField(data, "updatedAt"));
    return WallTemplate(std::move(d));
}

ValueMap WallTemplate::toMap() const
{
    ValueMap map;
    // The version is part of the signature too, so raising it changes the signature of every
    // template.
    map.insert(QStringLiteral("v"), kTemplateFormatVersion);
    map.insert(QStringLiteral("wallId"), d_.wallId);
    map.insert(QStringLiteral("authorId"), d_.authorId);
    map.insert(QStringLiteral("name"), d_.name);
    map.insert(QStringLiteral("mapX"), optionalRounded(d_.mapX, 4));
    map.insert(QStringLiteral("mapY"), optionalRounded(d_.mapY, 4));
    // Absent start lines and areas leave their key out, whereas an absent mapX or camMake is
    // written as null. Switching a field from one way to the other would change the signatures of
    // templates whose content is the same.
    if (d_.startLo) map.insert(QStringLiteral("startLo"), d_.startLo->toMap());
    if (d_.startHi) map.insert(QStringLiteral("startHi"), d_.startHi->toMap());
    if (d_.startArea) map.insert(QStringLiteral("startArea"), templateRoundedList(*d_.startArea, 4));
    if (d_.feetArea) map.insert(QStringLiteral("feetArea"), templateRoundedList(*d_.feetArea, 4));
    if (d_.topArea) map.insert(QStringLiteral("topArea"), templateRoundedList(*d_.topArea, 4));
    map.insert(QStringLiteral("authorName"), d_.authorName);
    map.insert(QStringLiteral("photoUrl"), d_.photoUrl);
    map.insert(QStringLiteral("photoW"), d_.photoW);
    map.insert(QStringLiteral("photoH"), d_.photoH);
    map.insert(QStringLiteral("camMake"), optionalText(d_.camMake));
    map.insert(QStringLiteral("camModel"), optionalText(d_.camModel));
    map.insert(QStringLiteral("focalMm"), optionalNumber(d_.focalMm));
    map.insert(QStringLiteral("focal35"), optionalNumber(d_.focal35));
    if (d_.wideLens) map.insert(QStringLiteral("wideLens"), true);
    map.insert(QStringLiteral("bounds"), templateRoundedList(d_.bounds, 4));
    ValueList lengths;
    ValueList angles;
    lengths.reserve(static_cast<std::size_t>(d_.sections.size()));
    angles.reserve(static_cast<std::size_t>(d_.sections.size()));
    for (const WallSection& section : d_.sections) {
        // Both lists grow in the same loop, so index i means the same section in each, as
        // readProfile expects. A length of 3.141 is written as 3.14 and an angle of 12.34 as 12.3.
        lengths.push_back(templateRounded(section.lengthM, 2));
        angles.push_back(templateRounded(section.angleDeg, 1));
    }
    map.insert(QStringLiteral("lengths"), std::move(lengths));
    map.insert(QStringLiteral("angles"), std::move(angles));
    map.insert(QStringLiteral("reach"), d_.reach.toMap());
    ValueList holds;
    holds.reserve(static_cast<std::size_t>(d_.holds.size()));
    for (const TemplateHold& hold : d_.holds) holds.emplace_back(hold.toMap());
    map.insert(QStringLiteral("holds"), std::move(holds));
    map.insert(QStringLiteral("feet"), d_.feet.toMap());
    map.insert(QStringLiteral("top"), d_.top.toMap());
    return map;
}

QByteArray WallTemplate::signature() const
{
    return compactJson(toMap());
}

}  // namespace vrex
