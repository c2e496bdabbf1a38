// A signed-in person quits the real window with the real application library: through Vrex ->
// Quit, and through the SIGTERM a desktop session's logout sends. Either way the app ends its
// session first, so the person's profile reads offline before the program ends; a write that
// never gets through keeps the program no longer than the window's quit wait.
#include "host/MacMenus.h"
#include "tests/host/RealAppFixture.h"

#include <QAction>

#include <csignal>

#include <unistd.h>

namespace vrex::host {
namespace {

using namespace std::chrono_literals;
using firestore::Value;

class QuitPresenceTest : public testing::RealAppFixture {
protected:
    // The profile's isOnline as the server holds it; none when it is not a flag.
    std::optional<bool> storedOnline() const
    {
        const auto profile = stored(QStringLiteral("users/") + uid);
        const bool* online = profile ? profile->value(QStringLiteral("isOnline")).getIf<bool>() : nullptr;
        return online ? std::optional<bool>(*online) : std::nullopt;
    }

    // Starts the window with the host's quit wait on the test's clock, signs in and checks the
    // person shows online. What the program's end found is kept in onlineAtEnd.
    void startSignedIn()
    {
        HostOptions options;
        options.clock = &hostClock;
        options.quitOnTermination = true;
        options.terminate = [this] {
            ++terminations;
            onlineAtEnd = storedOnline();
        };
        startWindow(std::move(options));
        signInAsNewPerson();
        // Online as another device of the person's would have left it (this window may not have
        // the focus offscreen).
        server().commit({firestore::Write::set(QStringLiteral("users/") + uid, {{QStringLiteral("isOnline"), Value(true)}},
                                               firestore::SetOptions::merge())},
                        firestore::embedded::Auth::server());
        ASSERT_EQ(storedOnline(), std::optional<bool>(true));
    }

    clock::ManualClock hostClock;
    std::optional<bool> onlineAtEnd;
};

TEST_F(QuitPresenceTest, quitFromTheMenuWritesThePersonOfflineBeforeTheProgramEnds)
{
    startSignedIn();
    QAction* quit = window().menus().action(QStringLiteral("app.quit"));
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    ASSERT_TRUE(waitUntil([&] { return terminations == 1; }));
    EXPECT_EQ(onlineAtEnd, std::optional<bool>(false));
    // Asking again while the program ends changes nothing.
    quit->trigger();
    vrex::testing::drainEvents();
    EXPECT_EQ(terminations, 1);
}

TEST_F(QuitPresenceTest, aLogoutsSigtermQuitsTheSameWay)
{
    startSignedIn();
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    ASSERT_TRUE(waitUntil([&] { return terminations == 1; }));
    EXPECT_EQ(onlineAtEnd, std::optional<bool>(false));
}

TEST_F(QuitPresenceTest, aWriteThatNeverGetsThroughHoldsTheProgramOnlyForTheQuitWait)
{
    startSignedIn();
    firestore::embedded::WriteHold held = engine()->holdNextWrite();
    window().menus().action(QStringLiteral("app.quit"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return held.isHolding(); }));
    vrex::testing::drainEvents();
    EXPECT_EQ(terminations, 0);
    hostClock.advance(MainAppWindow::kQuitWait - 1ms);
    EXPECT_EQ(terminations, 0);
    hostClock.advance(1ms);
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(onlineAtEnd, std::optional<bool>(true));
    held.release();
}

}  // namespace
}  // namespace vrex::host
