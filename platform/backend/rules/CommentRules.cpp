#include "platform/backend/rules/CommentRules.h"

#include "platform/backend/rules/Conditions.h"
#include "platform/backend/rules/WallRules.h"

#include <cstdint>

namespace vrex::backend::rules {

namespace {

using namespace conditions;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueMap;

namespace commentLimits {
// The comment's text as the app counts it: UTF-16 code units, trimmed.
constexpr qsizetype kTextUnits = 200;
constexpr qsizetype kNameCharacters = 500;
constexpr qsizetype kUrlCharacters = 2048;
constexpr std::int64_t kCooldownMicros = 5'000'000;
}  // namespace commentLimits

const QString& commentStampField()
{
    static const QString field = QStringLiteral("comment");
    return field;
}

const Value* commentField(const ValueMap* map, const QString& key)
{
    return map ? map->find(key) : nullptr;
}

const Timestamp* commentTime(const ValueMap* map, const QString& key)
{
    const Value* value = commentField(map, key);
    return value ? value->getIf<Timestamp>() : nullptr;
}

// The writer's stamps document as it stands before the batch and as the batch leaves it.
QString commentStampsPath(const Request& request)
{
    return QStringLiteral("rateLimits/") + *request.uid;
}

// Trimmed already (the app stores the trimmed text), and 1..200 UTF-16 code units long.
bool commentTextSound(const Request& request)
{
    const Value* value = commentField(request.incoming, QStringLiteral("text"));
    const QString* text = value ? value->getIf<QString>() : nullptr;
    if (!text || text->isEmpty() || text->size() > commentLimits::kTextUnits) return false;
    return text->trimmed().size() == text->size();
}

bool commentAttemptsSound(const Request& request)
{
    const Value* value = commentField(request.incoming, QStringLiteral("attempts"));
    const auto* attempts = value ? value->getIf<std::int64_t>() : nullptr;
    return attempts && *attempts >= 0;
}

bool commentPhotoSound(const Request& request)
{
    const Value* value = commentField(request.incoming, QStringLiteral("userPhotoUrl"));
    if (!value) return false;
    if (value->isNull()) return true;
    const QString* url = value->getIf<QString>();
    return url && url->size() <= commentLimits::kUrlCharacters;
}

// The route the comment hangs under exists once the batch is done ("walls/w1/routes/r1/comments/c1"
// → "walls/w1/routes/r1").
bool commentRouteExists(const Request& request)
{
    const QString route = request.path.section(QLatin1Char('/'), 0, 3);
    return request.documents->after(route) != nullptr;
}

// The batch stamps the writer's comment cooldown with the request's time, and the stamp it
// replaces is at least the cooldown old.
bool commentStampedAfterCooldown(const Request& request)
{
    const QString stamps = commentStampsPath(request);
    const Timestamp* written = commentTime(request.documents->after(stamps), commentStampField());
    if (!written || *written != *request.time) return false;
    const Value* stored = commentField(request.documents->before(stamps), commentStampField());
    if (!stored) return true;
    const Timestamp* previous = stored->getIf<Timestamp>();
    return previous && request.time->toMicrosecondsSinceEpoch() - previous->toMicrosecondsSinceEpoch() >=
                           commentLimits::kCooldownMicros;
}

bool commentCreate(const Request& request)
{
    if (!request.signedIn() || !request.incoming || !request.documents || !request.time) return false;
    static const Condition shape =
        allOf({incomingKeysExactly({"uid", "userName", "userPhotoUrl", "text", "sent", "attempts", "createdAt"}),
               incomingFieldIsUser(QStringLiteral("uid")),
               incomingFieldIs(QStringLiteral("sent"), Value::Type::Boolean),
               incomingTextAtMost(QStringLiteral("userName"), commentLimits::kNameCharacters),
               incomingFieldIsRequestTime(QStringLiteral("createdAt"))});
    return shape(request) && commentTextSound(request) && commentAttemptsSound(request) && commentPhotoSound(request) &&
           commentRouteExists(request) && commentStampedAfterCooldown(request);
}

// The author takes their comment away; otherwise it goes with its wall or route as they allow.
bool commentDelete(const Request& request)
{
    if (!request.signedIn()) return false;
    if (request.existing && existingFieldIsUser(QStringLiteral("uid"))(request)) return true;
    return removedWithWall(request);
}

}  // namespace

Condition commentStampMovesToNow()
{
    return [](const Request& request) {
        if (sameTopLevelField(request.existing, request.incoming, commentStampField())) return true;
        const Timestamp* written = commentTime(request.incoming, commentStampField());
        return written && request.time && *written == *request.time;
    };
}

void addCommentRules(RuleTable& table)
{
    const QString patterns[] = {QStringLiteral("walls/{wallId}/routes/{routeId}/comments/{commentId}"),
                                QStringLiteral("outdoorAreas/{wallId}/problems/{routeId}/outdoorComments/{commentId}")};
    for (const QString& pattern : patterns) {
        // Never updated: a comment stays as its author wrote it.
        table.match(pattern).read(signedIn()).create(commentCreate).remove(commentDelete);
    }
}

}  // namespace vrex::backend::rules
