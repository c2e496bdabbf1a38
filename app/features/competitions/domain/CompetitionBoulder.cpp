/*
 * Converts competition boulders and their marked holds between typed structs and stored maps.
 * Reading is tolerant: a hold with missing or odd fields still yields a point with defaults, while
 * its outline is accepted or dropped as a whole. Writing mirrors the reading keys, so a key
 * changed in one fromMap must change in its toMap too. The boulder's id is passed in beside the
 * map and is not written into it.
 */
#include "features/competitions/domain/CompetitionBoulder.h"

#include "core/competitions/CompDates.h"
#include "core/utils/FsParse.h"

#include <cmath>

namespace vrex {

namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// An outline needs at least three points' worth of numbers to be drawn.
constexpr std::size_t kOutlineMinValues = 6;

// Only a stored boolean true counts; a missing key, null, the number 1 or the text "true" all read
// as false.
bool boulderStoredTrue(const Value& value)
{
    const bool* flag = value.getIf<bool>();
    return flag != nullptr && *flag;
}

Value boulderTexts(const QStringList& texts)
{
    ValueList list;
    list.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString& text : texts) list.emplace_back(text);
    return Value(std::move(list));
}

// None becomes an explicit null, so the key is still present in the written map.
Value boulderOptionalDouble(const std::optional<double>& number) { return number ? Value(*number) : Value(); }

// Reads one outline coordinate from an integer, a finite double or a numeric text; a boolean, null
// or other kind gives none, which makes outlineFrom reject the whole list.
std::optional<double> outlineNumber(const Value& entry)
{
    if (const auto* integer = entry.getIf<std::int64_t>()) return static_cast<double>(*integer);
    if (const auto* real = entry.getIf<double>()) {
        if (!std::isfinite(*real)) return std::nullopt;
        return *real;
    }
    if (const auto* text = entry.getIf<QString>()) {
        bool ok = false;
        const double parsed = text->trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || !std::isfinite(parsed)) return std::nullopt;
        return parsed;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<double>> CompetitionBoulderPoint::outlineFrom(const Value& value)
{
    const ValueList* entries = value.toList();
    if (entries == nullptr || entries->size() < kOutlineMinValues) return std::nullopt;
    std::vector<double> numbers;
    numbers.reserve(entries->size());
    for (const Value& entry : *entries) {
        const std::optional<double> number = outlineNumber(entry);
        // Skipping just the bad entry would shift every later number, so that x values would be
        // read as y; the outline is given up instead.
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

CompetitionBoulderPoint CompetitionBoulderPoint::fromMap(const ValueMap& data)
{
    CompetitionBoulderPoint point;
    // A coordinate that cannot be read puts the point at 0, the left or top edge, rather than
    // dropping it, so the number of points matches the number of stored maps.
    point.x = FsParse::doubleOrNull(data.value(QStringLiteral("x"))).value_or(0.0);
    point.y = FsParse::doubleOrNull(data.value(QStringLiteral("y"))).value_or(0.0);
    point.type = FsParse::nonEmpty(data.value(QStringLiteral("type"))).value_or(QStringLiteral("movement"));
    point.size = FsParse::nonEmpty(data.value(QStringLiteral("size"))).value_or(QStringLiteral("medium"));
    point.photoIndex = FsParse::integer(data.value(QStringLiteral("photoIndex")));
    point.outline = outlineFrom(data.value(QStringLiteral("outline")));
    return point;
}

ValueMap CompetitionBoulderPoint::toMap() const
{
    ValueMap map{{QStringLiteral("x"), x},
                 {QStringLiteral("y"), y},
                 {QStringLiteral("type"), type},
                 {QStringLiteral("size"), size},
                 {QStringLiteral("photoIndex"), photoIndex}};
    // The same minimum as in outlineFrom keeps a too short outline, which could not be read back,
    // from being written. With five numbers, or no outline at all, the key is left out instead of
    // being stored as null.
    if (outline && outline->size() >= kOutlineMinValues) {
        ValueList numbers;
        numbers.reserve(outline->size());
        for (const double number : *outline) numbers.emplace_back(number);
        map.insert(QStringLiteral("outline"), Value(std::move(numbers)));
    }
    return map;
}

CompetitionBoulder CompetitionBoulder::fromMap(const QString& id, const ValueMap& data)
{
    const auto at = [&data](const char* key) -> const Value& { return data.value(QString::fromLatin1(key)); };
    CompetitionBoulder b;
    b.id = id;
    b.competitionId = FsParse::string(at("competitionId"));
    b.name = FsParse::string(at("name"));
    b.order = FsParse::integer(at("order"));
    b.photoUrls = FsParse::stringList(at("photoUrls"));
    // The points keep their stored order, and each one goes through the point's own tolerant
    // reading.
    for (const ValueMap& point : FsParse::mapList(at("points"))) b.points.push_back(CompetitionBoulderPoint::fromMap(point));
    b.mapX = FsParse::doubleOrNull(at("mapX"));
    b.mapY = FsParse::doubleOrNull(at("mapY"));
    b.grade = FsParse::nonEmpty(at("grade"));
    b.description = FsParse::nonEmpty(at("description"));
    b.tags = FsParse::stringList(at("tags"));
    b.noMatching = boulderStoredTrue(at("noMatching"));
    b.allFeet = boulderStoredTrue(at("allFeet"));
    b.campus = boulderStoredTrue(at("campus"));
    b.createdAt = compRequiredDate(at("createdAt"));
    b.creatorId = FsParse::string(at("creatorId"));
    b.creatorName = FsParse::personName(at("creatorName"));
    b.coAuthorIds = FsParse::stringList(at("coAuthorIds"));
    b.coAuthorNames = FsParse::stringList(at("coAuthorNames"));
    b.incomplete = boulderStoredTrue(at("incomplete"));
    return b;
}

ValueMap CompetitionBoulder::toMap() const
{
    ValueMap map;
    const auto put = [&map](const char* key, Value value) { map.insert(QString::fromLatin1(key), std::move(value)); };
    put("competitionId", competitionId);
    put("name", name);
    put("order", order);
    put("photoUrls", boulderTexts(photoUrls));
    ValueList pointMaps;
    pointMaps.reserve(points.size());
    for (const CompetitionBoulderPoint& point : points) pointMaps.emplace_back(point.toMap());
    put("points", Value(std::move(pointMaps)));
    put("mapX", boulderOptionalDouble(mapX));
    put("mapY", boulderOptionalDouble(mapY));
    // An absent grade is written as null, unlike an absent description below, whose key is left
    // out.
    put("grade", grade ? Value(*grade) : Value());
    if (description) put("description", *description);
    // Empty tags leave no key, whereas photoUrls and both co-author lists are written even when
    // empty.
    if (!tags.isEmpty()) put("tags", boulderTexts(tags));
    put("noMatching", noMatching);
    put("allFeet", allFeet);
    put("campus", campus);
    put("createdAt", Value(firestore::Timestamp::fromDateTime(createdAt)));
    if (!creatorId.isEmpty()) put("creatorId", creatorId);
    if (!creatorName.isEmpty()) put("creatorName", creatorName);
    put("coAuthorIds", boulderTexts(coAuthorIds));
    put("coAuthorNames", boulderTexts(coAuthorNames));
    put("incomplete", incomplete);
    return map;
}

// The list replaces the old photos completely, so a caller that appends must pass the old ones
// too. The points are not adjusted, so the photos they refer to by photoIndex have to keep their
// positions.
CompetitionBoulder CompetitionBoulder::copyWith(QStringList newPhotoUrls) const
{
    CompetitionBoulder copy = *this;
    copy.photoUrls = std::move(newPhotoUrls);
    return copy;
}

}  // namespace vrex
