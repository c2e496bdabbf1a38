/*
 * Turns a stored comment document into a RouteComment, prepares typed text for posting and sorts
 * an author's ascent record into a badge kind. Posting refuses a text over the limit instead of
 * cutting it. The separate cut counts the untrimmed text, so its result never exceeds the post's
 * upper bound.
 */
#include "features/routes/domain/comments/RouteComment.h"

#include "core/utils/AuthorNames.h"
#include "core/utils/FsParse.h"

namespace vrex {

using firestore::Value;

RouteComment RouteComment::fromDocument(const QString& id, const QString& path, const firestore::ValueMap& data)
{
    const auto field = [&data](const char* key) -> const Value& {
        // Static because the lambda returns a reference, which would dangle if it named a local.
        static const Value missing;
        const Value* value = data.find(QString::fromLatin1(key));
        return value ? *value : missing;
    };
    RouteComment comment;
    comment.id = id;
    comment.path = path;
    if (const QString* uid = field("uid").getIf<QString>()) comment.uid = *uid;
    comment.userName = FsParse::personName(field("userName"), QStringLiteral("?"));
    if (const QString* photo = field("userPhotoUrl").getIf<QString>(); photo && !isBlank(*photo))
        comment.userPhotoUrl = photo->trimmed();
    comment.text = FsParse::string(field("text"));
    const bool* sent = field("sent").getIf<bool>();
    comment.sent = sent && *sent;
    comment.attempts = FsParse::integer(field("attempts"), 0);
    // The type test comes first, so a text or number stored here leaves the time unset, whatever
    // dateOrNull would make of it.
    if (field("createdAt").is<firestore::Timestamp>()) comment.createdAt = FsParse::dateOrNull(field("createdAt"));
    return comment;
}

std::optional<QString> routeCommentTextToPost(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || text.size() > routeCommentLimits::maxTextLength) return std::nullopt;
    return text;
}

QString routeCommentTextWithinLimit(const QString& typed)
{
    if (typed.size() <= routeCommentLimits::maxTextLength) return typed;
    qsizetype end = routeCommentLimits::maxTextLength;
    // When a surrogate pair straddles the limit, its first half sits at index 199; the cut then
    // keeps 199 units instead of half a character.
    if (typed.at(end - 1).isHighSurrogate()) --end;
    return typed.left(end);
}

CommentAscent commentAscentOf(bool sent, std::int64_t attempts)
{
    if (sent) return attempts == 0 ? CommentAscent::flash : CommentAscent::sent;
    return attempts > 0 ? CommentAscent::tried : CommentAscent::project;
}

}  // namespace vrex
