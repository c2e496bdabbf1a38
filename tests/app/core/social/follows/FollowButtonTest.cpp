// The follow button: what it shows for each state of the follow flag, its taps (follow at once,
// unfollow after the question), the busy spinner, the failure note and its two sizes.
#include "tests/app/core/social/follows/FollowsFixture.h"

#include "core/theme/ProgressRing.h"
#include "platform/firestore/FirestoreException.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using Look = FollowButton::Look;

// Puts a regular and a compact follow button for the same user in one window and checks how look,
// label, fill, spinner and size answer to the follow flag and to taps. Tests about documents and
// events run on the real repository. Tests about states in between use a scripted one, where the
// test pushes flag values or errors itself and a call stays open until the test completes its
// answer. Each test signs in or out and sets the container before it opens the buttons, and after
// pushing a value it calls settle() before it reads them.
class FollowButtonTest : public FollowsTest {
protected:
    // A page with the regular and the compact button for the user.
    void openButtons(const QString& uid, ThemeMode mode = ThemeMode::light)
    {
        // The builder copies uid, so it does not depend on how long the caller's string lives.
        openWindow([uid]() -> QWidget* {
            auto* page = new QWidget;
            auto* column = new QVBoxLayout(page);
            auto* regular = new FollowButton(uid, false);
            regular->setObjectName(QStringLiteral("regular"));
            auto* compact = new FollowButton(uid, true);
            compact->setObjectName(QStringLiteral("compact"));
            // Left alignment stops the layout from stretching a button to the column's width, so
            // the width checks measure the button's own size.
            column->addWidget(regular, 0, Qt::AlignLeft);
            column->addWidget(compact, 0, Qt::AlignLeft);
            column->addStretch(1);
            return page;
        }, mode);
    }
    // Searches by object name on each call, so after a window is closed and another opened it
    // gives the new page's button.
    FollowButton* regular() const { return find<FollowButton>("regular"); }
    FollowButton* compact() const { return find<FollowButton>("compact"); }
};

TEST_F(FollowButtonTest, aTapFollowsAndUnfollowingAsksFirst)
{
    // b signs in first only to get an id; a signs in last and is therefore the one who follows.
    const QString b = signInAs("b");
    signOut();
    const QString a = signInAs("a");
    // The document id puts the follower first and the followed user second.
    watchedPath = "follows/" + a + "_" + b;
    container = makeContainer(realRepository());
    openButtons(b);

    ASSERT_EQ(regular()->look(), Look::follow);
    EXPECT_EQ(regular()->label(), "Follow");
    EXPECT_EQ(regular()->accessibleName(), "Follow");
    EXPECT_EQ(regular()->fillColour(), followButtonMetrics::followFill);

    click(regular());
    EXPECT_TRUE(exists(watchedPath));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "follow");
    // Both buttons follow the one flag.
    EXPECT_EQ(regular()->look(), Look::unfollow);
    EXPECT_EQ(compact()->look(), Look::unfollow);
    EXPECT_EQ(regular()->label(), "Following");
    // Fully transparent: the "Following" state has no fill of its own.
    EXPECT_EQ(regular()->fillColour().alpha(), 0);
    EXPECT_FALSE(regular()->busy());

    // Cancelled: nothing written, nothing recorded.
    click(compact());
    VrexDialogFrame* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->findChild<ActionButton*>("confirm")->label() == "Delete");
    EXPECT_TRUE(dialog->findChild<ActionButton*>("cancel")->label() == "Cancel");
    pressDialogButton("cancel");
    // Looked up again instead of using the earlier pointer, which may not outlive the closed
    // dialog.
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_TRUE(exists(watchedPath));
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(compact()->look(), Look::unfollow);

    // Escape counts as no as well.
    click(regular());
    ASSERT_NE(topDialog(), nullptr);
    QTest::keyClick(topDialog(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_TRUE(exists(watchedPath));

    // Confirmed: the follow goes.
    click(regular());
    pressDialogButton("confirm");
    EXPECT_FALSE(exists(watchedPath));
    // Stops the test here if the second event is missing, because the next line indexes it.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].name, "unfollow");
    EXPECT_EQ(regular()->look(), Look::follow);
    EXPECT_EQ(compact()->look(), Look::follow);

    // The keyboard reaches it too.
    regular()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(regular(), Qt::Key_Space);
    // keyClick only delivers the key; settle() lets the follow it started reach the backend before
    // the document is looked for.
    settle();
    EXPECT_TRUE(exists(watchedPath));
}

TEST_F(FollowButtonTest, theFlagsStatesShowTheSpinnerPillTheRefreshPillOrTheButton)
{
    const auto scripted = std::make_shared<ScriptedFollowRepository>();
    signInAs("a");
    container = makeContainer(scripted);
    openButtons("b");

    // No flag has been pushed for "b" yet, and that is what loading means here.
    EXPECT_EQ(regular()->look(), Look::loading);
    EXPECT_TRUE(regular()->spinner()->isVisible());
    EXPECT_EQ(regular()->spinner()->width(), followButtonMetrics::pillSpinnerSize);
    EXPECT_FALSE(regular()->hasOnTap());

    // The error goes in as a value of the flag's stream and does not end it: the values pushed
    // further down still reach the buttons.
    scripted->flags["b"].addError(
        std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::Unavailable, "down")));
    settle();
    EXPECT_EQ(regular()->look(), Look::error);
    EXPECT_FALSE(regular()->spinner()->isVisible());
    click(regular());
    // An empty call list proves that the tap reached neither follow nor unfollow.
    EXPECT_TRUE(scripted->calls.empty()) << "the refresh pill does not react";
    EXPECT_EQ(topDialog(), nullptr);

    scripted->flags["b"].add(true);
    settle();
    EXPECT_EQ(regular()->look(), Look::unfollow);
    scripted->flags["b"].add(false);
    settle();
    EXPECT_EQ(regular()->look(), Look::follow);
    EXPECT_EQ(compact()->look(), Look::follow);
}

TEST_F(FollowButtonTest, whileAChangeRunsTapsAreIgnoredAndAFailureShowsTheNote)
{
    const auto scripted = std::make_shared<ScriptedFollowRepository>();
    const QString a = signInAs("a");
    container = makeContainer(scripted);
    openButtons("b");
    // The flag has to be known before the tap, since a loading button has no tap handler.
    scripted->flags["b"].add(false);
    settle();

    click(regular());
    // The call is recorded but not answered, so the button stays busy until the test completes the
    // answer below.
    ASSERT_EQ(scripted->calls.size(), 1u);
    EXPECT_EQ(scripted->calls[0]->kind, "follow");
    EXPECT_EQ(scripted->calls[0]->followerId, a);
    EXPECT_EQ(scripted->calls[0]->followedId, "b");
    EXPECT_TRUE(regular()->busy());
    EXPECT_TRUE(regular()->spinner()->isVisible());
    EXPECT_EQ(regular()->spinner()->width(), followButtonMetrics::regular.spinnerSize);
    // Only the regular button was tapped; the compact one's width is kept to show that the other's
    // change and failure leave it alone.
    const int idleWidth = compact()->width();
    // For whole pixels this means at least the size hint: with a hint of 100 the width must be
    // more than 99.
    EXPECT_GT(regular()->width(), regular()->sizeHint().width() - 1);

    click(regular());
    QTest::keyClick(regular(), Qt::Key_Return);
    settle();
    EXPECT_EQ(scripted->calls.size(), 1u) << "a second tap while busy does nothing";

    scripted->calls[0]->answer.completeError(
        std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, "no")));
    settle();
    EXPECT_FALSE(regular()->busy());
    EXPECT_FALSE(regular()->spinner()->isVisible());
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->message, "Something went wrong");
    // The scripted flag stayed false throughout, so the button falls back to "Follow".
    EXPECT_EQ(regular()->look(), Look::follow) << "the label keeps the flag";
    EXPECT_EQ(compact()->width(), idleWidth);

    // Tappable again; a success shows no note of its own.
    router::noteMessenger()->hideCurrent();
    settle();
    click(regular());
    ASSERT_EQ(scripted->calls.size(), 2u);
    scripted->calls[1]->answer.complete();
    settle();
    EXPECT_FALSE(regular()->busy());
    // The failure's note was hidden before this tap, so a null here shows that the success added
    // none.
    EXPECT_EQ(note(), nullptr);
}

TEST_F(FollowButtonTest, aButtonClosedDuringTheWriteLetsItFinishQuietly)
{
    const auto scripted = std::make_shared<ScriptedFollowRepository>();
    signInAs("a");
    container = makeContainer(scripted);
    openButtons("b");
    scripted->flags["b"].add(false);
    settle();
    click(regular());
    ASSERT_EQ(scripted->calls.size(), 1u);
    // QPointer turns null when the button is destroyed, which lets the test see that it is really
    // gone.
    QPointer<FollowButton> button = regular();
    router->pop();
    settle();
    // Runs the pending deleteLater() calls explicitly. Without a destroyed button the late error
    // below would only repeat the ordinary failure case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_TRUE(button.isNull());
    // The answer arrives with no button left to receive it, and must neither crash nor show a
    // note.
    scripted->calls[0]->answer.completeError(std::make_exception_ptr(std::runtime_error("late")));
    settle();
    EXPECT_EQ(note(), nullptr);
}

TEST_F(FollowButtonTest, nothingShowsSignedOutOrForOneself)
{
    const QString a = signInAs("a");
    container = makeContainer(realRepository());
    openButtons(a);
    EXPECT_EQ(regular()->look(), Look::nothing);
    // The button takes no room at all in the layout, instead of leaving an empty gap.
    EXPECT_EQ(regular()->size(), QSize(0, 0));
    EXPECT_FALSE(regular()->hasOnTap());
    closeWindow();

    signOut();
    container = makeContainer(realRepository());
    openButtons("b");
    EXPECT_EQ(regular()->look(), Look::nothing);
    EXPECT_EQ(compact()->size(), QSize(0, 0));

    // Signing in brings it.
    signInAs("a");
    settle();
    // The same button, not reopened, goes from nothing to "Follow": it watches the sign-in, and no
    // follow document exists.
    EXPECT_EQ(regular()->look(), Look::follow);
}

TEST_F(FollowButtonTest, theCompactButtonIsSmallerInTextPaddingAndCorners)
{
    const auto scripted = std::make_shared<ScriptedFollowRepository>();
    signInAs("a");
    container = makeContainer(scripted);
    openButtons("b");
    // A true flag gives the label "Following", the text measured below.
    scripted->flags["b"].add(true);
    settle();

    struct Case {
        FollowButton* button;
        followButtonMetrics::Size size;
    };
    for (const Case& c : {Case{regular(), followButtonMetrics::regular}, Case{compact(), followButtonMetrics::compact}}) {
        // Builds the font from the same size and weight as the label, so the expected sizes follow
        // the metrics constants.
        const QFont font = TextStyle{.size = c.size.fontSize, .weight = followButtonMetrics::fontWeight}.font();
        const QFontMetricsF metrics(font);
        // Text sizes are fractions and are rounded up before the padding is added: a padding of 6
        // and a text height of 16.3 would give 12 + 17 = 29.
        EXPECT_EQ(c.button->height(), 2 * c.size.verticalPadding + static_cast<int>(std::ceil(metrics.height())));
        EXPECT_EQ(c.button->width(),
                  2 * c.size.horizontalPadding + static_cast<int>(std::ceil(metrics.horizontalAdvance("Following"))));
        EXPECT_EQ(c.button->ringRadius(), c.size.radius);
    }
    EXPECT_LT(compact()->height(), regular()->height());
    EXPECT_LT(compact()->width(), regular()->width());
}

}  // namespace
}  // namespace vrex::testing
