// Signing out behind the cover: it stands on the root navigator while the sign-out runs, refuses
// to be closed, and is gone at once when the sign-out ends, however it ends.
#include "core/widgets/layout/SigningOutScreen.h"
#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"
#include "platform/router/EscapeBack.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/support/AwaitTask.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

using namespace std::chrono_literals;
using namespace vrex;
using vrex::testing::awaitTask;
using vrex::testing::RoutedWindow;

namespace {

// The cover on screen, when one is visible.
SigningOutScreen* visibleCover(RoutedWindow& window)
{
    for (SigningOutScreen* screen : window.view().findChildren<SigningOutScreen*>()) {
        if (screen->isVisibleTo(window.window())) return screen;
    }
    return nullptr;
}

// The animations run on the manual clock at their real durations: nothing finishes unless the
// test lets the time pass.
class SignOutTest : public ::testing::Test {
protected:
    clock::ManualClock clock;
    clock::ScopedClock installed{clock};
};

}  // namespace

TEST_F(SignOutTest, theCoverRefusesEscapeAndBackWhileTheSignOutRunsAndGoesAtOnceWhenItSucceeds)
{
    RoutedWindow window;
    router::EscapeBack escape(window.router());
    Completer<void> done;
    int runs = 0;
    auto signingOut = signOutWithScreen(window.view().rootView(), [&]() -> QCoro::Task<> {
        ++runs;
        return done.future();
    });
    EXPECT_EQ(runs, 1);
    clock.advance(200ms);
    vrex::testing::drainEvents();

    SigningOutScreen* cover = visibleCover(window);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(window.stackSize(), 2u);
    EXPECT_EQ(cover->size(), window.view().size());

    // Escape and the menu's back take the guarded pop: handled, refused, the cover stays.
    QTest::keyClick(cover, Qt::Key_Escape);
    EXPECT_TRUE(router::guardedBack(window.router()));
    EXPECT_TRUE(window.router().maybePop());
    clock.advance(500ms);
    vrex::testing::drainEvents();
    EXPECT_EQ(visibleCover(window), cover);
    EXPECT_EQ(window.stackSize(), 2u);

    done.complete();
    awaitTask(std::move(signingOut));
    // No closing fade: gone without the clock moving on.
    EXPECT_EQ(visibleCover(window), nullptr);
    EXPECT_EQ(window.stackSize(), 1u);
}

TEST_F(SignOutTest, aFailedSignOutRemovesTheCoverAndReachesTheCallerUnchanged)
{
    RoutedWindow window;
    Completer<void> done;
    auto signingOut = signOutWithScreen(window.view().rootView(), [&] { return done.future(); });
    clock.advance(200ms);
    vrex::testing::drainEvents();
    ASSERT_NE(visibleCover(window), nullptr);

    done.completeError(std::make_exception_ptr(std::runtime_error("offline")));
    try {
        awaitTask(std::move(signingOut));
        FAIL() << "the failure was swallowed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "offline");
    }
    EXPECT_EQ(visibleCover(window), nullptr);
    EXPECT_EQ(window.stackSize(), 1u);

    // An action that fails before it ever waits is passed on the same way.
    auto failing = signOutWithScreen(window.view().rootView(), []() -> QCoro::Task<> {
        throw std::invalid_argument("no user");
        co_return;
    });
    EXPECT_THROW(awaitTask(std::move(failing)), std::invalid_argument);
    EXPECT_EQ(visibleCover(window), nullptr);
    EXPECT_EQ(window.stackSize(), 1u);
}

TEST_F(SignOutTest, whenThePagesChangedMeanwhileOnlyTheCoverIsEverTakenAway)
{
    // The page below the cover was replaced while the sign-out ran (the redirect after signing
    // out): the cover left with it, and nothing else is removed when the sign-out ends.
    RoutedWindow window;
    Completer<void> done;
    auto signingOut = signOutWithScreen(window.view().rootView(), [&] { return done.future(); });
    window.router().go(QStringLiteral("/walls/w9"));
    window.router().push(QStringLiteral("/users/u3"));
    vrex::testing::drainEvents();
    done.complete();
    awaitTask(std::move(signingOut));
    ASSERT_NE(window.opened(), nullptr);
    EXPECT_EQ(window.opened()->id(), "u3");
    EXPECT_EQ(window.stackSize(), 2u);
}

TEST_F(SignOutTest, aSessionReplacedDuringTheSignOutLeavesNothingToRemove)
{
    auto window = std::make_unique<RoutedWindow>();
    Completer<void> done;
    auto signingOut = signOutWithScreen(window->view().rootView(), [&] { return done.future(); });
    window.reset();
    done.complete();
    EXPECT_NO_THROW(awaitTask(std::move(signingOut)));
}

TEST_F(SignOutTest, withoutARouterTheSignOutStillRunsAndReportsItsFailure)
{
    QWidget alone;
    auto signingOut = signOutWithScreen(&alone, []() -> QCoro::Task<> {
        throw std::logic_error("no session");
        co_return;
    });
    EXPECT_THROW(awaitTask(std::move(signingOut)), std::logic_error);
}
