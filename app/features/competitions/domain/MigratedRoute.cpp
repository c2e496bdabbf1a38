/*
 * Builds the wall route document for a competition boulder from its raw stored map.
 * migratedRouteDocument assembles the fields from small readers that accept loosely typed values
 * and leave out or replace what they cannot read, so one bad field does not stop a boulder from
 * being migrated. The co-author and map image helpers work out values that reach it ready-made
 * through MigratedRouteInput. Nothing here reads or writes the database.
 */
#include "features/competitions/domain/MigratedRoute.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "core/utils/FsParse.h"

#include <cmath>

namespace vrex {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

namespace {

// Bounds on the count of numbers in an outline, both inclusive, checked after unusable elements
// are removed.
constexpr int kMigratedOutlineMin = 6;
constexpr int kMigratedOutlineMax = 240;

// A text list's trimmed, non-blank text elements; anything but a list gives an empty list.
ValueList migratedTexts(const Value& value)
{
    ValueList texts;
    const ValueList* list = value.getIf<ValueList>();
    if (!list) return texts;
    for (const Value& element : *list) {
        const QString* text = element.getIf<QString>();
        if (!text) continue;
        const QString trimmed = text->trimmed();
        if (!trimmed.isEmpty()) texts.emplace_back(trimmed);
    }
    return texts;
}

// An unreadable number becomes an explicit null, so the route still carries the field.
Value migratedDecimalValue(const Value& value)
{
    const std::optional<double> number = migratedDecimal(value);
    return number ? Value(*number) : Value();
}

bool migratedIsTrue(const Value& value)
{
    const bool* flag = value.getIf<bool>();
    return flag && *flag;
}

// The value as a text (a non-text in its text form), trimmed.
QString migratedTextOf(const Value& value)
{
    // Null is caught before the text conversion so that it counts as blank and the callers'
    // defaults apply.
    if (value.isNull()) return {};
    if (const QString* text = value.getIf<QString>()) return text->trimmed();
    return FsParse::textOf(value).trimmed();
}

// Fractions are cut toward zero (2.9 gives 2), but a text must be a whole number: "2" is read and
// "2.9" gives none.
std::optional<std::int64_t> migratedWholeNumber(const Value& value)
{
    if (const std::int64_t* integer = value.getIf<std::int64_t>()) return *integer;
    if (const double* number = value.getIf<double>()) {
        if (!std::isfinite(*number)) return std::nullopt;
        return static_cast<std::int64_t>(std::trunc(*number));
    }
    if (const QString* text = value.getIf<QString>()) {
        bool ok = false;
        const qlonglong parsed = text->trimmed().toLongLong(&ok);
        if (ok) return parsed;
    }
    return std::nullopt;
}

// Tries the stored forms in turn and always ends with a timestamp: a stored timestamp passes
// through unchanged, a valid date or a parseable text is converted, and everything else takes the
// route date.
Value migratedCreatedAt(const Value& stored, const QDateTime& routeDate)
{
    if (stored.is<firestore::Timestamp>()) return stored;
    if (const QDateTime* date = stored.getIf<QDateTime>()) {
        if (date->isValid()) return firestore::Timestamp::fromDateTime(*date);
    }
    if (stored.is<QString>()) {
        if (const auto parsed = FsParse::dateOrNull(stored); parsed && parsed->isValid())
            return firestore::Timestamp::fromDateTime(*parsed);
    }
    return firestore::Timestamp::fromDateTime(routeDate);
}

}  // namespace

// Depends on nothing but the two ids, so a repeated migration arrives at the same route id for the
// same boulder.
QString migratedRouteId(const QString& competitionId, const QString& boulderId)
{
    return competitionId + QLatin1Char('_') + boulderId;
}

std::optional<double> migratedDecimal(const Value& value)
{
    if (const std::int64_t* integer = value.getIf<std::int64_t>()) return static_cast<double>(*integer);
    if (const double* number = value.getIf<double>()) return *number;
    if (const QString* text = value.getIf<QString>()) {
        QString normalized = text->trimmed();
        // A decimal comma is accepted: "0,5" reads as 0.5. A thousands separator is not: "1,234.5"
        // turns into "1.234.5" and gives none.
        normalized.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double parsed = normalized.toDouble(&ok);
        if (ok) return parsed;
    }
    return std::nullopt;
}

// Rebuilds each point from known keys instead of copying its map, so other stored keys do not
// reach the route. The order of the remaining points is kept.
ValueList migratedRoutePoints(const Value& points)
{
    ValueList sanitized;
    const ValueList* list = points.getIf<ValueList>();
    if (!list) return sanitized;
    for (const Value& element : *list) {
        const ValueMap* point = element.getIf<ValueMap>();
        if (!point) continue;
        const std::optional<double> x = migratedDecimal(point->value(QStringLiteral("x")));
        const std::optional<double> y = migratedDecimal(point->value(QStringLiteral("y")));
        // A point needs both coordinates; the other fields are optional and are left out one by
        // one when unusable.
        if (!x || !y) continue;
        ValueMap out{{QStringLiteral("x"), *x}, {QStringLiteral("y"), *y}};
        for (const char* key : {"type", "size"}) {
            const QString name = QString::fromLatin1(key);
            const QString text = migratedTextOf(point->value(name));
            if (!text.isEmpty()) out.insert(name, text);
        }
        if (const auto index = migratedWholeNumber(point->value(QStringLiteral("photoIndex"))))
            out.insert(QStringLiteral("photoIndex"), *index);
        if (const ValueList* outline = point->value(QStringLiteral("outline")).getIf<ValueList>()) {
            ValueList numbers;
            for (const Value& n : *outline) {
                // Whole numbers are widened so the list holds doubles throughout. Texts are
                // skipped here, unlike for x and y.
                if (const std::int64_t* i = n.getIf<std::int64_t>()) numbers.emplace_back(static_cast<double>(*i));
                else if (const double* d = n.getIf<double>(); d && std::isfinite(*d)) numbers.emplace_back(*d);
            }
            const auto count = static_cast<int>(numbers.size());
            // An outline that fails the check is left out whole while its point stays: 12 elements
            // with one text among them leave 11 numbers, which is odd.
            if (count >= kMigratedOutlineMin && count <= kMigratedOutlineMax && count % 2 == 0)
                out.insert(QStringLiteral("outline"), std::move(numbers));
        }
        sanitized.emplace_back(std::move(out));
    }
    return sanitized;
}

// Gives the map image a route must carry itself, or none when the wall's own map serves.
std::optional<QString> migratedRoutesMapImage(const CompetitionEntity& competition, const QString& wallId,
                                              const std::optional<QString>& wallMapImageUrl)
{
    const std::optional<QString> own = FsParse::nonEmpty(competition.mapImageUrl ? Value(*competition.mapImageUrl) : Value());
    if (!own || !wallMapImageUrl) return own;
    if (*own == *wallMapImageUrl) return std::nullopt;
    // Covers a wall map whose URL has changed since the competition took it: the URLs differ, but
    // the image still came from this wall. A map taken from another wall is kept as the route's
    // own.
    if (competition.mapFromWall && competition.wallId() == std::optional<QString>(wallId)) return std::nullopt;
    return own;
}

// Collects the ids across the boulders once each, in order of first appearance. The creator is not
// filtered out here; migratedCoAuthorsOf does that for each boulder.
QStringList migratedCoAuthorCandidates(const std::vector<ValueMap>& boulders)
{
    QStringList ids;
    for (const ValueMap& boulder : boulders) {
        for (const QString& id : FsParse::stringList(boulder.value(QStringLiteral("coAuthorIds")))) {
            if (!id.isEmpty() && !ids.contains(id)) ids.append(id);
        }
    }
    return ids;
}

std::vector<std::pair<QString, QString>> migratedCoAuthorsOf(const ValueMap& boulder, const QString& creatorUid,
                                                             const QSet<QString>& refused)
{
    std::vector<std::pair<QString, QString>> coAuthors;
    const QStringList ids = FsParse::stringList(boulder.value(QStringLiteral("coAuthorIds")));
    const QStringList names = FsParse::stringList(boulder.value(QStringLiteral("coAuthorNames")));
    QSet<QString> taken;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString& id = ids.at(i);
        if (id.isEmpty() || id == creatorUid || refused.contains(id) || taken.contains(id)) continue;
        taken.insert(id);
        // The name is looked up by the id's position in the source list, so skipped ids do not
        // shift the names. With ids a, creator, b and names A, C, B the result is a with A and b
        // with B. A missing name becomes an empty text.
        coAuthors.emplace_back(id, i < names.size() ? names.at(i) : QString());
        // Counted after the filter, so skipped ids do not use up places.
        if (static_cast<int>(coAuthors.size()) == kMigratedRouteCoAuthorLimit) break;
    }
    return coAuthors;
}

// Optional single values are written as null when absent, whereas the co-author fields are left
// out entirely when there are none.
ValueMap migratedRouteDocument(const MigratedRouteInput& input)
{
    const ValueMap& boulder = input.boulder;
    const auto strings = AppStrings::current();
    QString boulderName = migratedTextOf(boulder.value(QStringLiteral("name")));
    // The default is chosen before the route name is built from it, so an unnamed boulder gets a
    // numbered name in the current language.
    if (boulderName.isEmpty()) boulderName = strings->compBoulderDefaultName(input.position);
    QString grade = migratedTextOf(boulder.value(QStringLiteral("grade")));
    if (grade.isEmpty()) grade = QStringLiteral("6A");
    const std::optional<QString> description = FsParse::stringOrNull(boulder.value(QStringLiteral("description")));
    const QString trimmedDescription = description ? description->trimmed() : QString();
    const QString creatorName = input.creatorName.trimmed().isEmpty() ? strings->compOrganizerFallback()
                                                                      : input.creatorName.trimmed();

    ValueMap route;
    route.insert(QStringLiteral("wallId"), input.wallId);
    route.insert(QStringLiteral("name"), strings->compMigratedRouteName(boulderName));
    route.insert(QStringLiteral("grade"), grade);
    route.insert(QStringLiteral("description"), trimmedDescription.isEmpty() ? Value() : Value(trimmedDescription));
    route.insert(QStringLiteral("points"), migratedRoutePoints(boulder.value(QStringLiteral("points"))));
    route.insert(QStringLiteral("imageUrls"), migratedTexts(boulder.value(QStringLiteral("photoUrls"))));
    route.insert(QStringLiteral("mapX"), migratedDecimalValue(boulder.value(QStringLiteral("mapX"))));
    route.insert(QStringLiteral("mapY"), migratedDecimalValue(boulder.value(QStringLiteral("mapY"))));
    route.insert(QStringLiteral("customMapImageUrl"), input.customMapImageUrl ? Value(*input.customMapImageUrl) : Value());
    route.insert(QStringLiteral("tags"), migratedTexts(boulder.value(QStringLiteral("tags"))));
    route.insert(QStringLiteral("noMatching"), migratedIsTrue(boulder.value(QStringLiteral("noMatching"))));
    route.insert(QStringLiteral("allFeet"), migratedIsTrue(boulder.value(QStringLiteral("allFeet"))));
    route.insert(QStringLiteral("campus"), migratedIsTrue(boulder.value(QStringLiteral("campus"))));
    // Stored as local time text with milliseconds and no zone offset, unlike createdAt, which is a
    // timestamp.
    route.insert(QStringLiteral("routeDate"), input.routeDate.toLocalTime().toString(Qt::ISODateWithMs));
    route.insert(QStringLiteral("creatorId"), input.creatorUid);
    route.insert(QStringLiteral("creatorName"), creatorName);
    if (!input.coAuthors.empty()) {
        ValueList ids;
        ValueList names;
        // Both lists are filled in the same pass, so an id and its name share a position.
        for (const auto& [id, name] : input.coAuthors) {
            ids.emplace_back(id);
            names.emplace_back(name);
        }
        route.insert(QStringLiteral("coAuthorIds"), std::move(ids));
        route.insert(QStringLiteral("coAuthorNames"), std::move(names));
    }
    route.insert(QStringLiteral("createdAt"), migratedCreatedAt(boulder.value(QStringLiteral("createdAt")), input.routeDate));
    route.insert(QStringLiteral("sourceCompetitionId"), input.competitionId);
    return route;
}

}  // namespace vrex
