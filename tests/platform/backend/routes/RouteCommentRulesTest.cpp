// The comments under a route on the real embedded database with the app's rules: a climber posts
// in their own name, in the app's shape, with the comment stamp and after its cooldown; nobody
// changes a comment; its author deletes it.
#include "tests/platform/backend/routes/RouteRulesFixture.h"

using namespace std::chrono_literals;

namespace vrex::testing {

namespace {

// Posts comments through the embedded server as different climbers and checks both the answer of
// each commit and what is stored afterwards. SetUp puts an indoor and an outdoor route in place,
// comment() builds the document, postBatch() pairs it with the poster's stamp, and commitAs()
// sends the batch in a climber's name. Time moves only where a test or nextComment() advances the
// clock, so the cooldown is tested exactly and without waiting. Within a test the steps share one
// database, so an accepted post sets the stamp that the next post by the same climber has to wait
// out.
class RouteCommentRules : public RouteRulesTest {
protected:
    static inline const QString kOutdoorRoute = QStringLiteral("outdoorAreas/o-crag/problems/o-p1");

    // Both routes belong to wally, so alice and bob post under a route that is not theirs, and the
    // deletion test can tell a comment's author from the author of the place.
    void SetUp() override
    {
        RouteRulesTest::SetUp();
        seedRoute(kRoute, QStringLiteral("wally"));
        seedRoute(kOutdoorRoute, QStringLiteral("wally"));
    }

    // A comment as the section writes it, by `uid`, with changes and fields left out.
    static ValueMap comment(const QString& uid, const ValueMap& changes = {}, std::initializer_list<const char*> without = {})
    {
        // These defaults are a post the rules accept as it stands, so a case that changes one
        // field is refused for that field alone.
        ValueMap data{{"uid", uid},      {"userName", "Alice"}, {"userPhotoUrl", Value()},
                      {"text", "Beta: heel hook on the left"}, {"sent", true}, {"attempts", 2},
                      {"createdAt", FieldValue::serverTimestamp()}};
        // Changes go in after the defaults and replace them; removals come last, so a key named in
        // both lists ends up missing.
        for (const auto& [key, value] : changes) data.insert(key, value);
        for (const char* key : without) data.remove(QString::fromLatin1(key));
        return data;
    }
    // The comment and the stamp travel in one commit and stand or fall together. The stamper is
    // separate from the comment's uid, and a test may pass a fixed time in place of the server's.
    static std::vector<Write> postBatch(const QString& path, const ValueMap& data, const QString& stamper,
                                        Value stamp = FieldValue::serverTimestamp())
    {
        // The merge leaves other fields of the climber's rateLimits document, such as the route
        // stamp, as they are.
        return {Write::set(path, data),
                Write::set("rateLimits/" + stamper, {{"comment", stamp}}, SetOptions::merge())};
    }
    // A fresh comment path under the route, a cooldown after the last post.
    QString nextComment(const QString& route = kRoute)
    {
        // Six seconds is more than the cooldown of five, so a refusal in the case table never
        // comes from the post before it.
        advance(6s);
        // Indoor comments live in "comments", outdoor ones in "outdoorComments". The counter goes
        // up before use, so the first call for kRoute gives ".../comments/c1" and a later outdoor
        // one might give ".../outdoorComments/c2".
        return route + (route.startsWith(QStringLiteral("walls/")) ? QStringLiteral("/comments/c") : QStringLiteral("/outdoorComments/c")) +
               QString::number(++count_);
    }

    // GoogleTest makes a new fixture object for each test, so the numbering starts again at c1
    // every time.
    int count_ = 0;
};

TEST_F(RouteCommentRules, aClimberPostsInTheirOwnNameInTheAppsShapeWithTheStampOfTheSameBatch)
{
    const QString alice = QStringLiteral("alice");
    // 100 characters outside the basic plane are 200 code units.
    const QString emoji200 = QString(QStringLiteral("🧗")).repeated(100);
    // A case is one post by alice: where it goes, what it holds, whether the stamp is in the
    // batch, and the answer expected.
    struct Case {
        const char* name;
        QString route;
        ValueMap data;
        bool stamped;
        bool allowed;
    };
    // The accepted cases come first; each refused one departs from the app's post in a single
    // point. The two emoji texts show what is counted: 100 climbers are 200 code units and pass,
    // while 101 climbers are 202 units and fail, though 101 characters would be well under 200.
    const std::vector<Case> cases{
        {"the app's post", kRoute, comment(alice), true, true},
        {"under an outdoor problem", kOutdoorRoute, comment(alice), true, true},
        {"without a photo, unsent, no attempts", kRoute, comment(alice, {{"sent", false}, {"attempts", 0}}), true, true},
        {"with a photo", kRoute, comment(alice, {{"userPhotoUrl", "https://example.com/a.jpg"}}), true, true},
        {"a text of 200", kRoute, comment(alice, {{"text", QString(200, QLatin1Char('x'))}}), true, true},
        {"200 code units of climbers", kRoute, comment(alice, {{"text", emoji200}}), true, true},
        {"in another climber's name", kRoute, comment(QStringLiteral("bob")), true, false},
        {"a text of 201", kRoute, comment(alice, {{"text", QString(201, QLatin1Char('x'))}}), true, false},
        {"202 code units", kRoute, comment(alice, {{"text", QString(emoji200 + QStringLiteral("🧗"))}}), true, false},
        {"an empty text", kRoute, comment(alice, {{"text", QString()}}), true, false},
        {"blanks around the text", kRoute, comment(alice, {{"text", " beta "}}), true, false},
        {"a text that is no text", kRoute, comment(alice, {{"text", 5}}), true, false},
        {"sent that is no flag", kRoute, comment(alice, {{"sent", "true"}}), true, false},
        {"attempts below zero", kRoute, comment(alice, {{"attempts", -1}}), true, false},
        {"attempts as a fraction", kRoute, comment(alice, {{"attempts", 1.5}}), true, false},
        {"a name that is no text", kRoute, comment(alice, {{"userName", Value()}}), true, false},
        {"a photo that is no text", kRoute, comment(alice, {{"userPhotoUrl", 7}}), true, false},
        {"a time in the past", kRoute, comment(alice, {{"createdAt", Timestamp{1767139200, 0}}}), true, false},
        {"a field the app does not write", kRoute, comment(alice, {{"pinned", true}}), true, false},
        {"a field left out", kRoute, comment(alice, {}, {"attempts"}), true, false},
        {"without the stamp", kRoute, comment(alice), false, false},
        {"under a route that is not there", QStringLiteral("walls/w1/routes/gone"), comment(alice), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = nextComment(c.route);
        // Without the stamp the comment is the only write, so the case tests that the rules ask
        // for the second document.
        const std::vector<Write> writes = c.stamped ? postBatch(path, c.data, alice) : std::vector<Write>{Write::set(path, c.data)};
        EXPECT_EQ(commitAs(alice, writes), c.allowed);
        // Looking at the stored document as well catches a refused commit that wrote something and
        // an accepted one that did not.
        EXPECT_EQ(stored(path).has_value(), c.allowed);
    }
}

TEST_F(RouteCommentRules, aSecondCommentWaitsOutTheFiveSecondsAfterTheStoredStamp)
{
    const QString alice = QStringLiteral("alice");
    // Every later step is measured from this stamp, so the test stops here if the first post
    // fails.
    ASSERT_TRUE(commitAs(alice, postBatch(kRoute + "/comments/first", comment(alice), alice)));
    advance(4900ms);
    // 4.9 seconds after the first post is still inside the cooldown.
    EXPECT_FALSE(commitAs(alice, postBatch(kRoute + "/comments/soon", comment(alice), alice)));
    EXPECT_FALSE(stored(kRoute + "/comments/soon"));
    // The stamp cannot be moved back to make room, neither alone nor in the comment's batch.
    EXPECT_FALSE(commitAs(alice, {Write::set("rateLimits/alice", {{"comment", Timestamp{1767139200, 0}}}, SetOptions::merge())}));
    // Here the comment itself is in order; the batch fails because the stamp it carries is not the
    // server's time.
    EXPECT_FALSE(commitAs(alice, postBatch(kRoute + "/comments/soon", comment(alice), alice, Timestamp{1767139200, 0})));
    // Another climber's cooldown is their own.
    EXPECT_TRUE(commitAs(QStringLiteral("bob"), postBatch(kRoute + "/comments/bobs", comment(QStringLiteral("bob")), QStringLiteral("bob"))));
    advance(100ms);
    // 4.9 s and 0.1 s make exactly 5 s, so the limit itself is already allowed. It also shows that
    // the refused posts left the stamp alone: counted from them, only 0.1 s would have passed.
    EXPECT_TRUE(commitAs(alice, postBatch(kRoute + "/comments/later", comment(alice), alice)));
}

TEST_F(RouteCommentRules, nobodyChangesACommentAndOnlyItsAuthorDeletesIt)
{
    const QString alice = QStringLiteral("alice");
    const QString path = kRoute + "/comments/c1";
    ASSERT_TRUE(commitAs(alice, postBatch(path, comment(alice), alice)));
    EXPECT_TRUE(getAs(QStringLiteral("bob"), path)) << "signed-in climbers read comments";

    // A merge of one field is the smallest possible edit, and even the comment's author may not
    // make it.
    EXPECT_FALSE(commitAs(alice, {Write::set(path, {{"text", "edited"}}, SetOptions::merge())}));
    EXPECT_FALSE(commitAs(alice, {Write::set(path, comment(alice, {{"createdAt", now()}}))})) << "written again whole";
    EXPECT_FALSE(commitAs(QStringLiteral("bob"), {Write::remove(path)}));
    // The comment has to outlast the two edits and bob's deletion before alice's own deletion can
    // prove anything.
    EXPECT_TRUE(stored(path).has_value());
    // The author's deletion is a single write; it needs no stamp beside it.
    EXPECT_TRUE(commitAs(alice, {Write::remove(path)}));
    EXPECT_FALSE(stored(path).has_value());

    // The wall's author may still clear the wall's first days, comments included.
    const QString bobs = kOutdoorRoute + "/outdoorComments/b1";
    advance(6s);
    ASSERT_TRUE(commitAs(QStringLiteral("bob"), postBatch(bobs, comment(QStringLiteral("bob")), QStringLiteral("bob"))));
    // Alice wrote neither this comment nor the route it stands under, so being a signed-in climber
    // is not enough.
    EXPECT_FALSE(commitAs(alice, {Write::remove(bobs)}));
    EXPECT_TRUE(commitAs(QStringLiteral("wally"), {Write::remove(bobs)}));
}

}  // namespace

}  // namespace vrex::testing
