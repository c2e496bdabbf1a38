#include "platform/backend/rules/AscentRules.h"

#include "platform/backend/rules/Conditions.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vrex::backend::rules {

using namespace conditions;

namespace {

using firestore::FieldPath;
using firestore::Value;

namespace ascentLimits {
constexpr qsizetype kNameCharacters = 200;
constexpr qsizetype kGradeCharacters = 32;
constexpr qsizetype kUrlCharacters = 2048;
}  // namespace ascentLimits

// What a field may hold after a client's write, when the write changes it; a field the write
// leaves as it was (a value the backend's import stored) or removes always passes.
using AscentShape = std::function<bool(const Request&, const Value&)>;

struct AscentFieldShape {
    QString key;
    AscentShape shape;
};

bool ascentTextWithin(const Value& value, qsizetype maxCharacters)
{
    const QString* text = value.getIf<QString>();
    return text && text->toUcs4().size() <= maxCharacters;
}

AscentShape ascentNullOrText(qsizetype maxCharacters)
{
    return [maxCharacters](const Request&, const Value& value) {
        return value.isNull() || ascentTextWithin(value, maxCharacters);
    };
}

AscentShape ascentFlag()
{
    return [](const Request&, const Value& value) { return value.is<bool>(); };
}

// A server time stamp of this very write.
AscentShape ascentRequestTime()
{
    return [](const Request& request, const Value& value) {
        const auto* time = value.getIf<firestore::Timestamp>();
        return time && request.time && *time == *request.time;
    };
}

const std::vector<AscentFieldShape>& ascentFieldShapes()
{
    static const std::vector<AscentFieldShape> shapes{
        {QStringLiteral("sent"), ascentFlag()},
        {QStringLiteral("attempts"),
         [](const Request&, const Value& value) {
             const auto* count = value.getIf<std::int64_t>();
             return count && *count >= 0;
         }},
        // The app writes no grade of the climber's own: only null (a send) or nothing.
        {QStringLiteral("userGrade"), [](const Request&, const Value& value) { return value.isNull(); }},
        {QStringLiteral("difficultyOpinion"),
         [](const Request&, const Value& value) {
             if (value.isNull()) return true;
             const QString* text = value.getIf<QString>();
             return text && (*text == QLatin1String("easier") || *text == QLatin1String("ok") ||
                             *text == QLatin1String("harder"));
         }},
        {QStringLiteral("routeName"), ascentNullOrText(ascentLimits::kNameCharacters)},
        {QStringLiteral("originalGrade"), ascentNullOrText(ascentLimits::kGradeCharacters)},
        {QStringLiteral("userName"), ascentNullOrText(ascentLimits::kNameCharacters)},
        {QStringLiteral("userPhotoUrl"), ascentNullOrText(ascentLimits::kUrlCharacters)},
        {QStringLiteral("sentAt"), ascentRequestTime()},
        {QStringLiteral("lastTryAt"), ascentRequestTime()},
        {QStringLiteral("projectHidden"), ascentFlag()},
    };
    return shapes;
}

bool ascentFieldsKeepTheirShape(const Request& request)
{
    if (!request.incoming) return false;
    for (const AscentFieldShape& field : ascentFieldShapes()) {
        const Value* after = request.incoming->find(field.key);
        if (!after || sameTopLevelField(request.existing, request.incoming, field.key)) continue;
        if (!field.shape(request, *after)) return false;
    }
    return true;
}

// The climber's own record in the app's shape: the id names the writer and the route the record
// names, the wall is named, and nothing else is in it but the app's fields and the import's marks
// as they were.
Condition ownAscentRecord()
{
    const QString statId = QStringLiteral("statId");
    return allOf({incomingFieldIsUser(FieldPath(QStringLiteral("uid"))),
                  incomingFieldIsNonEmptyText(FieldPath(QStringLiteral("routeId"))),
                  paramJoinsIncomingFields(statId, FieldPath(QStringLiteral("uid")), QStringLiteral("_"),
                                           FieldPath(QStringLiteral("routeId"))),
                  incomingFieldIsNonEmptyText(FieldPath(QStringLiteral("wallId"))),
                  incomingKeysAmong({"uid", "routeId", "wallId", "sent", "attempts", "userGrade", "difficultyOpinion",
                                     "routeName", "originalGrade", "userName", "userPhotoUrl", "sentAt", "lastTryAt",
                                     "projectHidden", "triesUnknown", "source"}),
                  fieldsUnchanged({"triesUnknown", "source"}), ascentFieldsKeepTheirShape});
}

}  // namespace

void addAscentRules(RuleTable& table)
{
    const Condition ownRecord = ownAscentRecord();
    // A record that is not there may be deleted by the climber its id names (taking back a send
    // twice), never by anybody else.
    const Condition removable = anyOf({existingFieldIsUser(FieldPath(QStringLiteral("uid"))),
                                       allOf({noExistingDocument(), paramStartsWithUser(QStringLiteral("statId"))})});
    // Ascents show on public profiles and on walls: one record, one person's records or one wall's
    // (which route's, sent or not, narrow it further); and the home screen's latest sends of
    // everybody, newest first, at most 100.
    const Condition listable = anyOf({queryRestrictsToOneText(FieldPath(QStringLiteral("uid"))),
                                      queryRestrictsToOneText(FieldPath(QStringLiteral("wallId"))),
                                      queryNewestFirstAtMost(FieldPath(QStringLiteral("sentAt")), 100)});
    for (const char* pattern : {"userRouteStats/{statId}", "outdoorStats/{statId}"}) {
        table.match(QString::fromLatin1(pattern))
            .get(signedIn())
            .list(listable)
            .create(ownRecord)
            .update(ownRecord)
            .remove(removable);
    }
}

}  // namespace vrex::backend::rules
