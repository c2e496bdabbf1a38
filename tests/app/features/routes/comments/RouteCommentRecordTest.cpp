// A comment as the card reads it from whatever a document holds, what a post stores of the typed
// text, the ascent badge's state and label, and the failure notes.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "features/routes/domain/comments/RouteComment.h"
#include "features/routes/domain/comments/RouteCommentTexts.h"
#include "platform/firestore/FirestoreException.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vrex {
namespace {

using firestore::Timestamp;
using firestore::Value;
using firestore::ValueMap;

TEST(RouteCommentRecord, readsWhateverADocumentHolds)
{
    const Timestamp at{1767225600, 0};
    // `photo` is empty where no usable address was stored, and `timed` says only whether a time
    // was read, not which one.
    struct Case {
        const char* name;
        ValueMap data;
        QString uid;
        QString userName;
        std::optional<QString> photo;
        QString text;
        bool sent;
        std::int64_t attempts;
        bool timed;
    };
    // A missing or unusable field falls back on its own: the name to "?", the photo and the time
    // to none, the attempts to 0. The fields differ in how strict they are. Only a real true
    // counts as sent, and a time written as text is not read, while attempts cuts 3.9 down to 3
    // and reads " 7 " as 7.
    const std::vector<Case> cases{
        {"as the app writes it",
         {{"uid", "u1"}, {"userName", "ada lovelace"}, {"userPhotoUrl", "https://p/a.jpg"}, {"text", "Heel hook"},
          {"sent", true}, {"attempts", 3}, {"createdAt", at}},
         "u1", "Ada Lovelace", QStringLiteral("https://p/a.jpg"), "Heel hook", true, 3, true},
        {"nothing at all", {}, "", "?", std::nullopt, "", false, 0, false},
        {"a name of runs of blanks", {{"userName", "  ada   lovelace "}}, "", "Ada Lovelace", std::nullopt, "", false, 0, false},
        {"an author that is no text", {{"uid", 42}}, "", "?", std::nullopt, "", false, 0, false},
        {"sent as a text or a number is not sent", {{"sent", "true"}, {"attempts", 1}}, "", "?", std::nullopt, "", false, 1, false},
        {"sent as a number", {{"sent", 1}}, "", "?", std::nullopt, "", false, 0, false},
        {"attempts as a fraction", {{"attempts", 3.9}}, "", "?", std::nullopt, "", false, 3, false},
        {"attempts as a text", {{"attempts", " 7 "}}, "", "?", std::nullopt, "", false, 7, false},
        {"a blank photo", {{"userPhotoUrl", "  "}}, "", "?", std::nullopt, "", false, 0, false},
        {"a time still on its way", {{"createdAt", Value()}}, "", "?", std::nullopt, "", false, 0, false},
        {"a time as a text", {{"createdAt", "2026-01-01T00:00:00Z"}}, "", "?", std::nullopt, "", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RouteComment comment = RouteComment::fromDocument(QStringLiteral("c1"), QStringLiteral("walls/w/routes/r/comments/c1"), c.data);
        EXPECT_EQ(comment.id, "c1");
        EXPECT_EQ(comment.path, "walls/w/routes/r/comments/c1");
        EXPECT_EQ(comment.uid, c.uid);
        EXPECT_EQ(comment.userName, c.userName);
        EXPECT_EQ(comment.userPhotoUrl, c.photo);
        EXPECT_EQ(comment.text, c.text);
        EXPECT_EQ(comment.sent, c.sent);
        EXPECT_EQ(comment.attempts, c.attempts);
        EXPECT_EQ(comment.createdAt.has_value(), c.timed);
    }
    const RouteComment timed = RouteComment::fromDocument({}, {}, {{"createdAt", at}});
    // Seconds since the epoch are compared, so the time zone in which the date is held plays no
    // part.
    EXPECT_EQ(timed.createdAt->toSecsSinceEpoch(), at.seconds);
}

TEST(RouteCommentRecord, aPostStoresTheTrimmedTextOfOneTo200UnitsAndTheFieldTakesNoMore)
{
    // Exactly as long as a post may be, so one more character gives the shortest text that is
    // refused.
    const QString x200(200, QLatin1Char('x'));
    // This character lies outside the 16-bit range, so a QString stores it as a surrogate pair and
    // its size is 2.
    const QString climber = QStringLiteral("🧗");
    struct Case {
        const char* name;
        QString typed;
        std::optional<QString> posted;
    };
    // The blanks are trimmed before the length is counted: 200 characters between two blanks are
    // 202 units as typed and are still posted. A text that is too long is refused and not
    // shortened, so 201 gives no value, just like an empty one.
    const std::vector<Case> cases{
        {"blanks around", "  heel hook\n ", QStringLiteral("heel hook")},
        {"empty", "", std::nullopt},
        {"blanks only", " \n\t ", std::nullopt},
        {"200", x200, x200},
        {"200 between blanks", QString(" " + x200 + "\n"), x200},
        {"201", QString(x200 + "y"), std::nullopt},
        {"100 climbers are 200 units", climber.repeated(100), climber.repeated(100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(routeCommentTextToPost(c.typed), c.posted);
    }
    // The field's function cuts where the post's function refuses: 202 units come back as the
    // first 200, and a text exactly at the limit comes back unchanged.
    EXPECT_EQ(routeCommentTextWithinLimit(QString(x200 + "yz")), x200);
    EXPECT_EQ(routeCommentTextWithinLimit(x200), x200);
    // A character of two units that would end past the limit goes whole.
    const QString x199(199, QLatin1Char('x'));
    // 199 and 2 units make 201. A cut at exactly 200 would keep half of the surrogate pair, which
    // is no valid character, so only the 199 remain.
    EXPECT_EQ(routeCommentTextWithinLimit(QString(x199 + climber)), x199);
}

TEST(RouteCommentRecord, theBadgeFollowsTheRecordAndTheNotesTellARefusalApart)
{
    const auto l = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    struct Case {
        bool sent;
        std::int64_t attempts;
        CommentAscent ascent;
        QString label;
    };
    // `sent` decides first, then the count. A send with 0 attempts is a flash, and any other send
    // carries its count only if that is positive, so -2 gives the bare label. Without a send a
    // positive count means tried, and 0 or less means project.
    const std::vector<Case> cases{
        {true, 0, CommentAscent::flash, l->commentBadgeFlash()},
        {true, 3, CommentAscent::sent, l->ascentSend() + QStringLiteral(" (3×)")},
        {true, 1, CommentAscent::sent, l->ascentSend() + QStringLiteral(" (1×)")},
        {true, -2, CommentAscent::sent, l->ascentSend()},
        {false, 2, CommentAscent::tried, l->commentBadgeTried()},
        {false, 0, CommentAscent::project, l->dojmyNotSent()},
        {false, -1, CommentAscent::project, l->dojmyNotSent()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sent << " " << c.attempts);
        EXPECT_EQ(commentAscentOf(c.sent, c.attempts), c.ascent);
        EXPECT_EQ(commentAscentLabel(*l, c.ascent, c.attempts), c.label);
    }
    // The cases above take their expected labels from the same translations and would pass with
    // any wording, so these two lines fix the English words themselves.
    EXPECT_EQ(l->commentBadgeFlash(), "Flash");
    EXPECT_EQ(l->ascentSend(), "I sent it!");

    // The failure texts take an exception_ptr, so each failure can be made and handed over without
    // being thrown. Of the three only PermissionDenied has a text of its own; being offline and an
    // error that is not Firestore's share the general one.
    const auto refused = std::make_exception_ptr(
        firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, QStringLiteral("refused")));
    const auto offline =
        std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("offline")));
    const auto other = std::make_exception_ptr(std::runtime_error("broken"));
    EXPECT_EQ(commentPostFailureText(*l, refused), l->no_permission_add_comment());
    EXPECT_EQ(commentPostFailureText(*l, offline), l->comment_send_failed());
    EXPECT_EQ(commentPostFailureText(*l, other), l->comment_send_failed());
    // Deleting has its own pair of texts, divided in the same way as those for posting.
    EXPECT_EQ(commentDeleteFailureText(*l, refused), l->no_permission_delete_comment());
    EXPECT_EQ(commentDeleteFailureText(*l, offline), l->comment_delete_failed());
}

}  // namespace
}  // namespace vrex
