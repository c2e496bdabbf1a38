#pragma once

// A climber's comment under a route as the comments card shows it, and what a new one is made of.
// Comments are written once and never changed; the reader takes whatever a document holds.
#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace vrex {

namespace routeCommentLimits {
// UTF-16 code units of the trimmed text; the field takes no more than this either.
inline constexpr qsizetype maxTextLength = 200;
// The newest comments the card lists.
inline constexpr int listed = 50;
}  // namespace routeCommentLimits

struct RouteComment {
    QString id;
    // "walls/{wallId}/routes/{routeId}/comments/{id}" (or the outdoor space's): what a report names.
    QString path;
    // The author; empty when the document holds no text there.
    QString uid;
    // The name stored with the comment, capitalised; "?" when there is none.
    QString userName;
    std::optional<QString> userPhotoUrl;
    QString text;
    // The author's ascent record when posting: sent only when stored as exactly true.
    bool sent = false;
    std::int64_t attempts = 0;
    // None until the server's time is known (a comment still on its way), or when it is no time.
    std::optional<QDateTime> createdAt;

    // Never fails: a missing or wrongly typed field takes its default.
    static RouteComment fromDocument(const QString& id, const QString& path, const firestore::ValueMap& data);

    bool operator==(const RouteComment&) const = default;
};

// What a new comment stores besides its text and time.
struct RouteCommentAuthor {
    QString uid;
    QString name;
    std::optional<QString> photoUrl;
    // The author's ascent record of the route when posting (no record: not sent, 0 attempts).
    bool sent = false;
    std::int64_t attempts = 0;
};

// The text a post stores: the composer's text trimmed, when that is 1 to 200 code units long.
std::optional<QString> routeCommentTextToPost(const QString& typed);

// The typed text cut to what the field takes (a character outside the basic plane stays whole).
QString routeCommentTextWithinLimit(const QString& typed);

// How a comment's author stood with the route when posting: a flash is a send without attempts
// logged, a send has attempts, tried is no send with attempts, a project neither.
enum class CommentAscent { flash, sent, tried, project };
CommentAscent commentAscentOf(bool sent, std::int64_t attempts);

}  // namespace vrex
