// The route page's comments card in a routed window of a signed-in session over the database with
// the app's rules on the manual clock: posting (trimmed, the field's limit, Ctrl+Enter, the
// cooldown, a refusal, offline), the ascent badges from real records, the shield hiding comments
// at once, who may delete and who gets the menu, the profile links, the newest 50, the live
// profile over the stored name, the profanity filter, and the card's pictures.
#include "core/moderation/ProfanityFilter.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/providers/AdminProviders.h"
#include "core/social/people/PersonAvatar.h"
#include "core/social/shield/ContentMenu.h"
#include "core/social/shield/ReportSheet.h"
#include "core/theme/ProgressRing.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "features/routes/presentation/detail/comments/CommentAscentBadge.h"
#include "features/routes/presentation/detail/comments/CommentDeleteButton.h"
#include "tests/app/features/routes/comments/CommentsFixture.h"

#include <QAccessible>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

class RouteCommentsSectionTest : public RouteCommentsTest {
protected:
    // Counted back from the manual clock and not the system's, so the ages shown and the order of
    // the comments are the same in every run.
    firestore::Timestamp minutesAgo(int minutes) const
    {
        return firestore::Timestamp::fromDateTime(clock.now().addSecs(-60LL * minutes));
    }
    // The window made active, so the keyboard focus is real.
    void activate()
    {
        window->window()->activateWindow();
        // An ASSERT in a helper ends only the helper: if the window does not become active the
        // failure is recorded, but the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    }
    CommentTile* tile(const char* id) const { return section->tileOf(QString::fromLatin1(id)); }
};

TEST_F(RouteCommentsSectionTest, aPostStoresTheTrimmedTextWithItsStampAndClearsTheComposer)
{
    const QString me = signInAs(QStringLiteral("501"));
    openWindow();
    activate();
    EXPECT_EQ(section->title()->text(), english->dojmy());
    EXPECT_TRUE(section->showsEmptyText());
    EXPECT_FALSE(section->showsProgress());
    ASSERT_NE(composer(), nullptr);
    EXPECT_EQ(composer()->field()->placeholderText(), english->your_thoughts());
    EXPECT_EQ(composer()->avatar()->initial(), "J");
    EXPECT_FALSE(composer()->sendButton()->hasOnTap()) << "nothing to send";
    EXPECT_EQ(composer()->sendButton()->toolTip(), english->dojmyAdd());
    QAccessibleInterface* send = QAccessible::queryAccessibleInterface(composer()->sendButton());
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->text(QAccessible::Name), english->dojmyAdd()) << "the button's name follows the language";
    type(QStringLiteral("  \n "));
    EXPECT_FALSE(composer()->sendButton()->hasOnTap()) << "blanks only";
    // The click is sent although the button has no tap, to show that it really posts nothing. The
    // next line asks the backend, not the card.
    pressSend();
    EXPECT_TRUE(storedComments().empty());

    type(QStringLiteral("  Heel hook on the left  \n"));
    ASSERT_TRUE(composer()->sendButton()->hasOnTap());
    ASSERT_TRUE(composer()->field()->hasFocus());
    pressSend();
    std::vector<ValueMap> comments = storedComments();
    ASSERT_EQ(comments.size(), 1u);
    // The whole document is compared, so an extra or a missing field fails as well. A climber
    // without a picture stores a null userPhotoUrl instead of leaving the field out, and createdAt
    // equals now() because the manual clock has not moved since the post.
    const ValueMap expected{{"uid", me},   {"userName", "Jana"}, {"userPhotoUrl", Value()}, {"text", "Heel hook on the left"},
                            {"sent", false}, {"attempts", 0},  {"createdAt", now()}};
    EXPECT_EQ(comments[0], expected);
    // Besides the comment, the post leaves a stamp in a document of the climber's own, whose
    // `comment` field holds the time of the post. It is the stamp that the cooldown goes by.
    EXPECT_EQ(stored(QStringLiteral("rateLimits/") + me)->value(QStringLiteral("comment")), Value(now()));
    EXPECT_TRUE(composer()->text().isEmpty());
    EXPECT_FALSE(composer()->field()->hasFocus()) << "the keyboard leaves the field";
    EXPECT_FALSE(section->isSending());
    ASSERT_EQ(section->tiles().size(), 1u);
    EXPECT_EQ(section->tiles()[0]->shownText(), "Heel hook on the left");
    EXPECT_EQ(section->tiles()[0]->shownAge(), english->timeAgoNow());
    EXPECT_FALSE(section->showsEmptyText());

    // The field grows with its text up to three lines, then scrolls.
    const int oneLine = composer()->field()->height();
    type(QStringLiteral("one\ntwo"));
    const int twoLines = composer()->field()->height();
    type(QStringLiteral("one\ntwo\nthree"));
    const int threeLines = composer()->field()->height();
    type(QStringLiteral("one\ntwo\nthree\nfour\nfive"));
    EXPECT_LT(oneLine, twoLines);
    EXPECT_LT(twoLines, threeLines);
    // Five lines are as high as three, while one, two and three lines each differed.
    EXPECT_EQ(composer()->field()->height(), threeLines);

    // Pasting 201 characters leaves 200 in the field; Ctrl+Enter posts them. Enter alone is a new line.
    clock.advance(5s);
    type(QString(201, QLatin1Char('x')));
    EXPECT_EQ(composer()->text(), QString(200, QLatin1Char('x')));
    QTest::keyClick(composer()->field(), Qt::Key_Return);
    EXPECT_EQ(composer()->text().size(), 200) << "a new line would be the 201st";
    // This post is accepted because the clock was moved 5 seconds on from the first one; without
    // that step the cooldown would turn it away.
    QTest::keyClick(composer()->field(), Qt::Key_Return, Qt::ControlModifier);
    settle();
    comments = storedComments();
    ASSERT_EQ(comments.size(), 2u);
    // storedComments puts the newest first, so index 0 is this second post.
    EXPECT_EQ(comments[0].value(QStringLiteral("text")), Value(QString(200, QLatin1Char('x'))));
    EXPECT_EQ(section->tiles().size(), 2u);
}

TEST_F(RouteCommentsSectionTest, aSecondPostWithinFiveSecondsIsTurnedAwayAndWritesNothing)
{
    signInAs(QStringLiteral("502"));
    openWindow();
    type(QStringLiteral("first"));
    pressSend();
    ASSERT_EQ(storedComments().size(), 1u);

    // The second try comes 4 seconds after the first post, one second too early.
    clock.advance(4s);
    type(QStringLiteral("second"));
    pressSend();
    EXPECT_EQ(noteText(), english->errorTooManyRequests());
    EXPECT_EQ(storedComments().size(), 1u);
    EXPECT_EQ(composer()->text(), "second") << "the text stays";
    EXPECT_FALSE(section->isSending());

    // The note has to go before the last try, as the check at the end expects none and would
    // otherwise find this old one.
    clearNotes();
    // Now exactly 5 seconds have passed since the first post, and that is enough. It also shows
    // that the try turned away at 4 seconds did not start the wait again, since it was made only
    // one second ago.
    clock.advance(1s);
    pressSend();
    EXPECT_EQ(storedComments().size(), 2u);
    EXPECT_TRUE(noteText().isEmpty());
}

TEST_F(RouteCommentsSectionTest, aRefusedPostKeepsTheTextLeavesNoStampAndStartsNoCooldown)
{
    const QString me = signInAs(QStringLiteral("503"));
    // A route that is not stored: the rules refuse comments under it.
    openWindow(ThemeMode::light, {}, QStringLiteral("gone"));
    type(QStringLiteral("beta"));
    pressSend();
    EXPECT_EQ(noteText(), english->no_permission_add_comment());
    EXPECT_EQ(composer()->text(), "beta");
    EXPECT_FALSE(section->isSending());
    EXPECT_TRUE(section->tiles().empty());
    // The stamp is missing along with the comment. Had it been written, the climber would have to
    // wait although nothing was posted.
    EXPECT_FALSE(exists(QStringLiteral("rateLimits/") + me));
    clearNotes();
    // The clock has not moved since the refusal, so a running cooldown would answer here with
    // errorTooManyRequests. The rules' note shows instead that the post was tried again.
    pressSend();
    EXPECT_EQ(noteText(), english->no_permission_add_comment()) << "not the cooldown's note";
}

TEST_F(RouteCommentsSectionTest, offlineThePostReturnsAfterTheWriteWaitAndShowsAtOnceWithoutATime)
{
    signInAs(QStringLiteral("504"));
    openWindow();
    setNetwork(false);
    type(QStringLiteral("Offline beta"));
    pressSend();
    EXPECT_TRUE(section->isSending());
    EXPECT_TRUE(composer()->spinner()->isVisible());
    EXPECT_FALSE(composer()->sendButton()->hasOnTap()) << "one post at a time";
    EXPECT_EQ(composer()->text(), "Offline beta");
    ASSERT_EQ(section->tiles().size(), 1u) << "from the local database";
    EXPECT_EQ(section->tiles()[0]->shownText(), "Offline beta");
    EXPECT_EQ(section->tiles()[0]->shownAge(), std::nullopt) << "the server's time is not known yet";

    // The card waits 3 seconds for the server: after 2900 ms it is still sending, and 100 ms later
    // it is done. The end of the wait is not treated as a failure, so the composer is emptied and
    // no note appears.
    clock.advance(2900ms);
    settle();
    EXPECT_TRUE(section->isSending());
    clock.advance(100ms);
    settle();
    EXPECT_FALSE(section->isSending());
    EXPECT_TRUE(composer()->text().isEmpty());
    EXPECT_TRUE(noteText().isEmpty());
    // The backend has nothing yet; so far the comment exists only on the climber's side.
    EXPECT_TRUE(storedComments().empty());

    // The waiting write goes out by itself once the network is back, without a second press. One
    // tile before and one after show that the local comment and the stored one are the same entry
    // and not two.
    setNetwork(true);
    settle();
    ASSERT_EQ(storedComments().size(), 1u);
    ASSERT_EQ(section->tiles().size(), 1u);
    EXPECT_EQ(section->tiles()[0]->shownAge(), english->timeAgoNow());
}

TEST_F(RouteCommentsSectionTest, eachBadgeComesFromTheClimbersAscentRecordWhenPosting)
{
    // `attempts` and `send` are written to the climber's ascent record before the post, and
    // `badge` is the label the comment must then carry.
    struct Climber {
        const char* subject;
        int attempts;
        bool send;
        QString badge;
    };
    const std::vector<Climber> climbers{
        {"601", 0, true, english->commentBadgeFlash()},
        {"602", 3, true, english->ascentSend() + QStringLiteral(" (3×)")},
        {"603", 2, false, english->commentBadgeTried()},
        {"604", 0, false, english->dojmyNotSent()},
    };
    // Each climber gets a whole session: sign in, write the record, open the window, post, close,
    // sign out. The window takes the session that is signed in when it opens, so it has to be
    // opened anew for every climber.
    for (const Climber& climber : climbers) {
        SCOPED_TRACE(climber.subject);
        const QString uid = signInAs(QString::fromLatin1(climber.subject));
        AscentRepositoryImpl ascents(db(), QStringLiteral("userRouteStats"));
        // Zero attempts are not written. The flash therefore has only the confirmed send, and
        // climber 604 gets no record from this loop at all, yet must still be shown as a project.
        if (climber.attempts > 0) awaitTask(ascents.updateAttempts(uid, kRoute, kWall, climber.attempts));
        if (climber.send)
            awaitTask(ascents.confirmSend(uid, kRoute, kWall, std::nullopt, QStringLiteral("6A"), QStringLiteral("Crimp line"),
                                          QStringLiteral("Jana"), std::nullopt));
        openWindow();
        type(QStringLiteral("Beta of ") + QString::fromLatin1(climber.subject));
        pressSend();
        closeWindow();
        signOut();
        // The cooldown's stamp belongs to one climber and would not hold back the next. The step
        // gives each comment a createdAt of its own, without which the newest-first order of the
        // four would not be settled.
        clock.advance(6s);
    }
    const std::vector<ValueMap> comments = storedComments();
    ASSERT_EQ(comments.size(), 4u);
    // Newest first, so index 3 is the first climber's comment, 2 the second's and 1 the third's.
    EXPECT_EQ(comments[3].value(QStringLiteral("sent")), Value(true));
    EXPECT_EQ(comments[3].value(QStringLiteral("attempts")), Value(0));
    EXPECT_EQ(comments[2].value(QStringLiteral("attempts")), Value(3));
    EXPECT_EQ(comments[1].value(QStringLiteral("sent")), Value(false));
    EXPECT_EQ(comments[1].value(QStringLiteral("attempts")), Value(2));

    // A fifth climber without any record looks at the list, so the badges can only come from what
    // each comment stored and not from the reader's own ascents.
    signInAs(QStringLiteral("605"));
    openWindow();
    ASSERT_EQ(section->tiles().size(), 4u);
    for (std::size_t i = 0; i < climbers.size(); ++i) {
        // Newest first: the last climber's comment leads.
        const CommentTile* shown = section->tiles()[climbers.size() - 1 - i];
        EXPECT_EQ(shown->shownText(), QStringLiteral("Beta of ") + QString::fromLatin1(climbers[i].subject));
        EXPECT_EQ(shown->ascentBadge()->label(), climbers[i].badge);
    }
}

TEST_F(RouteCommentsSectionTest, blockedBlockingAndReportedCommentsLeaveTheListAtOnce)
{
    const QString me = signInAs(QStringLiteral("701"));
    const char* authors[] = {"bob", "carol", "dave", "erin"};
    // Each comment is a minute older than the one before, so c1 is the newest and the card lists
    // them in the order of their ids.
    for (int i = 0; i < 4; ++i)
        seedComment(QStringLiteral("c%1").arg(i + 1), {{"uid", authors[i]}, {"userName", authors[i]}, {"createdAt", minutesAgo(i + 1)}});
    openWindow();
    ASSERT_EQ(shownIds(), QStringList({"c1", "c2", "c3", "c4"}));

    // Blocking bob from his comment's menu, after the question.
    click(tile("c1")->menuButton()->hitArea());
    ASSERT_NE(topModal<ContentMenuSheet>(), nullptr);
    // A comment's menu says plainly "Report" (a route's or a profile's says what is reported).
    EXPECT_EQ(topModal<ContentMenuSheet>()->reportRow()->label(), QStringLiteral("Report"));
    EXPECT_EQ(topModal<ContentMenuSheet>()->blockRow()->label(), QStringLiteral("Block user"));
    click(topModal<ContentMenuSheet>()->blockRow());
    ASSERT_NE(topModal(), nullptr);
    // The red button is found by its object name, which does not depend on the language as its
    // label does.
    click(topModal()->findChild<ActionButton*>(QStringLiteral("confirm")));
    EXPECT_EQ(shownIds(), QStringList({"c2", "c3", "c4"}));
    EXPECT_TRUE(exists(QStringLiteral("users/") + me + QStringLiteral("/blocks/bob")));

    // Carol blocks me: the backend keeps the index of who blocks whom.
    seed(QStringLiteral("blockIndex/") + me + QStringLiteral("__carol"), {{"blocked", me}, {"blocker", "carol"}, {"createdAt", now()}});
    settle();
    EXPECT_EQ(shownIds(), QStringList({"c3", "c4"}));

    // Reporting dave's comment hides it for me.
    click(tile("c3")->menuButton()->hitArea());
    click(topModal<ContentMenuSheet>()->reportRow());
    ReportSheet* report = topModal<ReportSheet>();
    ASSERT_NE(report, nullptr);
    report->selectReason(0);
    click(report->sendButton());
    EXPECT_EQ(shownIds(), QStringList({"c4"}));
    firestore::QueryDefinition reports;
    reports.collectionPath = QStringLiteral("reports");
    const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
    // Read from the backend itself and not through the signed-in session, so the check shows what
    // was stored whatever the session may read.
    const auto sent = backend->firestoreEngine().backend()->documentsOf(reports);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().data->value(QStringLiteral("targetType")), Value("comment"));
    // The report names the comment by its full path, since the id c3 alone would not say which
    // route it belongs to.
    EXPECT_EQ(sent.front().data->value(QStringLiteral("targetPath")), Value(commentPath(QStringLiteral("c3"))));
}

TEST_F(RouteCommentsSectionTest, theAuthorDeletesTheirOwnAfterTheQuestionOthersGetTheMenuAndUnsignedOnesNeither)
{
    const QString me = signInAs(QStringLiteral("801"));
    seedComment(QStringLiteral("mine"), {{"uid", me}, {"userName", "jana"}, {"createdAt", minutesAgo(1)}});
    // The author is not given, so seedComment's default applies and the comment is bob's.
    seedComment(QStringLiteral("bobs"), {{"createdAt", minutesAgo(2)}});
    // The last argument takes `uid` out after the defaults are filled in, so the document has no
    // author. RouteComment then reads an empty uid, while the stored name is still shown.
    seedComment(QStringLiteral("nobodys"), {{"userName", "ghost"}, {"createdAt", minutesAgo(3)}}, {"uid"});
    openWindow();
    activate();
    struct Case {
        const char* id;
        bool deletes;
        bool menu;
        bool linked;
    };
    // One's own comment can be deleted but has no menu, as nobody reports or blocks themselves.
    // Another climber's has the menu and no delete button. Without an author there is neither, and
    // the picture and name open nothing because there is no profile to go to.
    for (const Case& c : {Case{"mine", true, false, true}, Case{"bobs", false, true, true}, Case{"nobodys", false, false, false}}) {
        SCOPED_TRACE(c.id);
        CommentTile* shown = tile(c.id);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->deleteButton() != nullptr, c.deletes);
        EXPECT_EQ(shown->menuButton() != nullptr, c.menu);
        EXPECT_EQ(shown->avatarTarget()->hasOnTap(), c.linked);
        EXPECT_EQ(shown->nameTarget()->hasOnTap(), c.linked);
    }
    EXPECT_TRUE(tile("bobs")->menuButton()->isOffered());
    EXPECT_FALSE(tile("mine")->deleteButton()->adminStyle());
    EXPECT_EQ(tile("mine")->deleteButton()->hitArea()->toolTip(), english->delete_comment_button());

    click(tile("mine")->deleteButton()->hitArea());
    ASSERT_NE(topModal(), nullptr);
    EXPECT_EQ(topModal()->title()->text(), english->delete_comment_confirmation());
    // Cancelling must leave the comment both stored and listed, which the next lines check apart,
    // as the card could drop a tile that the database still has.
    click(dialogButton(english->commonCancel()));
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_TRUE(exists(commentPath(QStringLiteral("mine"))));
    EXPECT_EQ(shownIds(), QStringList({"mine", "bobs", "nobodys"}));

    // From the keyboard, then the red button.
    tile("mine")->deleteButton()->hitArea()->setFocus(Qt::TabFocusReason);
    // The space key on the focused button must lead to the same question as the mouse click did.
    QTest::keyClick(tile("mine")->deleteButton()->hitArea(), Qt::Key_Space);
    settle();
    ASSERT_NE(dialogButton(english->delete_button()), nullptr);
    click(dialogButton(english->delete_button()));
    // This time the comment is gone from the database and from the card, and a delete that worked
    // shows no note.
    EXPECT_FALSE(exists(commentPath(QStringLiteral("mine"))));
    EXPECT_EQ(shownIds(), QStringList({"bobs", "nobodys"}));
    EXPECT_TRUE(noteText().isEmpty());
}

TEST_F(RouteCommentsSectionTest, thePictureAndTheNameOpenTheAuthorsProfileByMouseAndKeyboard)
{
    signInAs(QStringLiteral("802"));
    seedComment(QStringLiteral("bobs"), {});
    openWindow();
    activate();
    // The mouse is tried on the picture and the keyboard on the name below, so each of the two
    // targets is used once.
    click(tile("bobs")->avatarTarget());
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->kind(), "user");
    EXPECT_EQ(window->opened()->id(), "bob");
    window->router().pop();
    clock.advance(2s);
    settle();
    // The first profile must be closed before the keyboard's turn. Otherwise `opened` would still
    // hold bob's page and the checks below would pass without the key doing anything.
    ASSERT_EQ(window->opened(), nullptr);

    tile("bobs")->nameTarget()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tile("bobs")->nameTarget(), Qt::Key_Return);
    settle();
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->id(), "bob");
}

TEST_F(RouteCommentsSectionTest, anAdministratorsDeleteAsksNothingAndARefusalKeepsTheCommentWithItsNote)
{
    signInAs(QStringLiteral("803"));
    seedComment(QStringLiteral("bobs"), {});
    // The app believes in an administrator session; the rules know no such role.
    openWindow(ThemeMode::light, {adminModeEffectiveProvider.overrideWithValue(true)});
    CommentTile* shown = tile("bobs");
    ASSERT_NE(shown, nullptr);
    // The comment is bob's, so only the overridden provider can have given this climber a delete
    // button.
    ASSERT_NE(shown->deleteButton(), nullptr);
    EXPECT_TRUE(shown->deleteButton()->adminStyle());
    // On another climber's comment an administrator has the delete button beside the menu and not
    // in its place.
    EXPECT_NE(shown->menuButton(), nullptr);
    // A single click sends the delete straight to the database. Its rules refuse it, so the
    // comment has to stay both stored and on the card.
    click(shown->deleteButton()->hitArea());
    EXPECT_EQ(topModal(), nullptr) << "no question";
    EXPECT_EQ(noteText(), english->no_permission_delete_comment());
    EXPECT_TRUE(exists(commentPath(QStringLiteral("bobs"))));
    EXPECT_EQ(shownIds(), QStringList({"bobs"}));
}

TEST_F(RouteCommentsSectionTest, onlyTheNewest50AreListedAndShieldedOnesAmongThemLeaveFewer)
{
    const QString me = signInAs(QStringLiteral("804"));
    // The number is padded to two digits and is also the age in minutes: c00 is the newest, c54
    // the oldest, and the newest 50 are c00 to c49. The author blocked later, of c07, lies among
    // them.
    for (int i = 0; i < 55; ++i)
        seedComment(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')),
                    {{"uid", i == 7 ? "pest" : "bob"}, {"createdAt", minutesAgo(i)}});
    openWindow();
    QStringList ids = shownIds();
    ASSERT_EQ(ids.size(), 50);
    EXPECT_EQ(ids.front(), "c00");
    EXPECT_EQ(ids.back(), "c49");

    // The block is written straight into the database while the window is open, so the list has to
    // follow it without any action on the card.
    seed(QStringLiteral("users/") + me + QStringLiteral("/blocks/pest"), {{"createdAt", now()}});
    settle();
    ids = shownIds();
    // 50 less the one blocked is 49. If the blocked comment were taken out before the limit was
    // applied, c50 would move up and the count would stay at 50.
    EXPECT_EQ(ids.size(), 49);
    EXPECT_FALSE(ids.contains("c07"));
    EXPECT_EQ(ids.back(), "c49") << "the limit is the query's; the shield only takes away";
}

TEST_F(RouteCommentsSectionTest, theAuthorsLiveProfileWinsOverTheStoredNameAndTextsPassTheFilter)
{
    signInAs(QStringLiteral("805"));
    seedComment(QStringLiteral("old"), {{"userName", "bob builder"}, {"text", "What a shit crimp"},
                                         {"createdAt", firestore::Timestamp::fromDateTime(clock.now().addDays(-2))}});
    seedComment(QStringLiteral("zeds"), {{"uid", "zed"}, {"userName", "  zed  "}, {"createdAt", minutesAgo(1)}});
    openWindow();
    // Bob has no profile yet, so the name stored with the comment is used, with a capital letter
    // for each word.
    EXPECT_EQ(tile("old")->shownName(), "Bob Builder");
    EXPECT_EQ(tile("old")->tier(), nullptr);
    EXPECT_EQ(tile("old")->shownAge(), english->timeAgoDays(2));
    EXPECT_EQ(tile("zeds")->shownName(), "Zed");
    // The expected text comes from the filter itself, so the test does not depend on how a word is
    // masked. The next line makes sure that the filter changes this text at all, or the comparison
    // would prove nothing.
    const QString censored = ProfanityFilter::censor(QStringLiteral("What a shit crimp"));
    ASSERT_NE(censored, "What a shit crimp");
    EXPECT_EQ(tile("old")->shownText(), censored);

    // The profile appears while the card is open. The name, the initial and the supporter tier all
    // have to change, although the comment still stores "bob builder".
    seedProfile(QStringLiteral("bob"), QStringLiteral("Robert"), 500);
    settle();
    EXPECT_EQ(tile("old")->shownName(), "Robert");
    EXPECT_NE(tile("old")->tier(), nullptr);
    EXPECT_EQ(tile("old")->avatar()->initial(), "R");
    EXPECT_EQ(tile("old")->avatar()->tier(), tile("old")->tier());
    // A second change shows that the profile is followed and not just read once when it first
    // appears.
    seedProfile(QStringLiteral("bob"), QStringLiteral("Robbie"), 500);
    settle();
    EXPECT_EQ(tile("old")->shownName(), "Robbie");

    // With the filter switched off the original words come back, so the filter works on what is
    // shown and leaves the comment's own text alone.
    profanityScope.provide(window->window(), false);
    settle();
    EXPECT_EQ(tile("old")->shownText(), "What a shit crimp");
}

TEST_F(RouteCommentsSectionTest, withoutASignedInUserThereIsNoComposerAndAListThatCannotBeReadKeepsTheRing)
{
    seedComment(QStringLiteral("bobs"), {});
    signInAs(QStringLiteral("806"));
    // The slash splits the id into two path segments, so no comments collection can be named with
    // it.
    openWindow(ThemeMode::light, {}, QStringLiteral("not/one"));
    EXPECT_TRUE(section->showsProgress()) << "an id that is no segment names no route";
    EXPECT_TRUE(section->tiles().empty());
    closeWindow();

    openWindow();
    EXPECT_FALSE(section->showsProgress());
    // The same session reads the list of a proper route. The ring above therefore came from the
    // id, and the one after signing out comes from the missing user.
    EXPECT_EQ(shownIds(), QStringList({"bobs"}));
    ASSERT_NE(composer(), nullptr);
    // Signed out with the window still open: the composer and the list have to go without the page
    // being built again.
    signOut();
    settle();
    EXPECT_EQ(composer(), nullptr);
    EXPECT_TRUE(section->showsProgress()) << "signed out, the database lets nobody read comments";
}

// Each picture test runs once for each theme mode, which it gets from GetParam.
class RouteCommentsPictures : public RouteCommentsTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    // The card with the page's margin around it.
    QRect cardArea()
    {
        // The card's place is read in the next line, so the layout has to be finished first;
        // otherwise the picture would be cut to an old height.
        settle();
        // The full width of the page, ending 20 pixels below the card, so the empty stretch under
        // it stays out of the picture.
        return QRect(0, 0, page->width(), placeOf(section, page).bottom() + 20);
    }
};

TEST_P(RouteCommentsPictures, theCardWithEveryBadgeTheSupporterBadgeAndTheComposer)
{
    const QString me = signInAs(QStringLiteral("900"));
    seedProfile(QStringLiteral("anna"), QStringLiteral("Anna Kováčová"), 1000);
    // The same reckoning as minutesAgo, which belongs to the other test class and cannot be used
    // here.
    const auto ago = [this](int minutes) { return firestore::Timestamp::fromDateTime(clock.now().addSecs(-60LL * minutes)); };
    // The four comments cover the four badges. This one keeps the defaults, not sent with 0
    // attempts, and is a project; c2 is sent with 0 and a flash, c3 is sent with 3, and c4 has 2
    // attempts without a send and is tried.
    seedComment(QStringLiteral("c1"), {{"uid", me}, {"userName", "jana"}, {"text", "Project for the autumn, the top is greasy today."},
                                       {"createdAt", ago(2)}});
    seedComment(QStringLiteral("c2"), {{"uid", "anna"}, {"userName", "anna"}, {"sent", true}, {"attempts", 0},
                                       {"text", "Flashed it: the left heel hook makes the crux static."}, {"createdAt", ago(50)}});
    seedComment(QStringLiteral("c3"), {{"uid", "bob"}, {"userName", "bob"}, {"sent", true}, {"attempts", 3},
                                       {"text", "Took me three tries, trust the sloper."}, {"createdAt", ago(60 * 5)}});
    seedComment(QStringLiteral("c4"), {{"uid", "carol"}, {"userName", "carol novak"}, {"attempts", 2},
                                       {"text", "Stuck at the second move."}, {"createdAt", ago(60 * 24 * 3)}});
    openWindow(GetParam());
    // With a draft in the field the send button can be tapped, and its accent colour is checked
    // below.
    type(QStringLiteral("Use the arete for the left foot"));
    const QString mode = modeName(GetParam());
    const QImage picture = takePicture(*page, QStringLiteral("route-comments-") + mode, cardArea());
    ASSERT_EQ(section->tiles().size(), 4u);

    const AppColors colours = colorsOf(section);
    // Each colour is looked for only within its own badge, as the same colour elsewhere on the
    // card would prove nothing about the badge.
    const auto badgeArea = [&](const char* id) { return placeOf(section->tileOf(QString::fromLatin1(id))->ascentBadge(), page); };
    EXPECT_TRUE(showsColour(picture, colours.warning, badgeArea("c2"), 40)) << "the flash badge";
    EXPECT_TRUE(showsColour(picture, brand::successGreen, badgeArea("c3"), 40)) << "the send badge";
    EXPECT_TRUE(showsColour(picture, colours.textSecondary, badgeArea("c4"), 40)) << "the tried badge";
    EXPECT_TRUE(showsColour(picture, colours.textMuted, badgeArea("c1"), 40)) << "the project badge";
    EXPECT_TRUE(showsColour(picture, colours.border, badgeArea("c1"), 4)) << "on the border colour";
    EXPECT_NE(section->tileOf(QStringLiteral("c2"))->tier(), nullptr);
    EXPECT_TRUE(showsColour(picture, colours.accent, placeOf(composer()->sendButton(), page), 30)) << "the send icon";
    EXPECT_TRUE(showsColour(picture, colours.textMuted, placeOf(section->tileOf(QStringLiteral("c1"))->deleteButton(), page), 30));
    for (const CommentTile* shown : section->tiles()) {
        const QRect area = placeOf(shown, page);
        EXPECT_LE(area.right(), placeOf(section, page).right()) << "nothing past the card";
        // A tile narrower than its minimum hint would have its contents squeezed or cut, even if
        // it stayed within the card.
        EXPECT_GE(shown->width(), shown->minimumSizeHint().width());
    }

    // An empty route's card: the invitation and the composer.
    closeWindow();
    // The route is stored but has no comments, so its list can be read and is empty, which shows
    // the invitation and not the ring.
    seed(WallSpaceRefs::routeDoc(kWall, QStringLiteral("r2")), {{"name", "Slab"}, {"wallId", "w1"}, {"creatorId", "setter"}});
    openWindow(GetParam(), {}, QStringLiteral("r2"));
    const QImage empty = takePicture(*page, QStringLiteral("route-comments-empty-") + mode, cardArea());
    EXPECT_TRUE(section->showsEmptyText());
    EXPECT_TRUE(showsColour(empty, colorsOf(section).textMuted, placeOf(section->emptyText(), page), 30));
}

TEST_P(RouteCommentsPictures, anAdministratorsRedDeleteAndAThreeLineDraft)
{
    signInAs(QStringLiteral("901"));
    seedComment(QStringLiteral("c1"), {{"uid", "bob"}, {"userName", "bob"}, {"sent", true}, {"attempts", 1},
                                       {"text", "Second go, after a rest."}});
    // The comment is bob's, so the override is what puts a delete button on it.
    openWindow(GetParam(), {adminModeEffectiveProvider.overrideWithValue(true)});
    // The two literals are joined into one text of fewer than 200 characters, so the field takes
    // it whole and the draft is not cut.
    type(QStringLiteral("A draft long enough to need more than one line of the field, and then some more words "
                        "so that it wraps onto a third line and still goes on past it"));
    const QImage picture = takePicture(*page, QStringLiteral("route-comments-admin-") + modeName(GetParam()), cardArea());
    // Looked up after the picture was taken, when the list is settled, and checked for null before
    // its place is measured.
    CommentDeleteButton* remove = section->tileOf(QStringLiteral("c1"))->deleteButton();
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(showsColour(picture, commentDeleteButtonMetrics::adminFill, placeOf(remove, page), 4));
    EXPECT_TRUE(showsColour(picture, brand::white, placeOf(remove, page), 4));
}

// Both modes run every picture test of the class.
INSTANTIATE_TEST_SUITE_P(BothModes, RouteCommentsPictures, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& mode) {
                             // Without this function the runs would be named by number, 0 and 1.
                             // GoogleTest allows only letters, digits and underscores in such a
                             // name.
                             return mode.param == ThemeMode::dark ? "dark" : "light";
                         });

}  // namespace
}  // namespace vrex::testing
