// The attempts counter's writes: the first tap written at once, taps during a write summed into one
// next write, taps that cancel out writing nothing, a failed write taking only its own delta off the
// card, publishing only after a stored positive delta, a send waiting for the loop, a cancelled send
// clearing the card, and a loop whose owner goes while a write runs.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "features/routes/domain/detail/RouteAttemptsLoop.h"
#include "features/routes/domain/detail/RouteAttemptsTexts.h"
#include "platform/async/Completer.h"
#include "platform/firestore/FirestoreException.h"
#include "tests/support/StartedTask.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace vrex {
namespace {

using testing::StartedTask;

// The writes the loop hands out, each held until the test answers it.
struct HeldWrites {
    std::vector<int> deltas;
    std::vector<Completer<void>> answers;
    int published = 0;
    std::vector<std::exception_ptr> failures;

    void succeed(size_t index)
    {
        answers.at(index).complete();
        testing::drainEvents();
    }
    void fail(size_t index, std::exception_ptr error)
    {
        answers.at(index).completeError(error);
        testing::drainEvents();
    }
};

std::exception_ptr refused()
{
    return std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, "no"));
}

// Hooks as the panel gives them: values and shared owners only. The write is a coroutine lambda, so
// its capture lives in the hook the loop keeps.
RouteAttemptsLoop::Hooks heldHooks(const std::shared_ptr<HeldWrites>& writes)
{
    RouteAttemptsLoop::Hooks hooks;
    hooks.write = [writes](int delta) -> QCoro::Task<void> {
        writes->deltas.push_back(delta);
        writes->answers.emplace_back();
        const Completer<void> answer = writes->answers.back();
        co_await answer.future();
    };
    hooks.publish = [writes] { ++writes->published; };
    hooks.failed = [writes](std::exception_ptr error) { writes->failures.push_back(error); };
    return hooks;
}

class RouteAttemptsLoopTest : public ::testing::Test {
protected:
    std::shared_ptr<HeldWrites> writes = std::make_shared<HeldWrites>();
    std::unique_ptr<RouteAttemptsLoop> loop = std::make_unique<RouteAttemptsLoop>(heldHooks(writes));
};

TEST_F(RouteAttemptsLoopTest, TapsDuringAWriteGoOutAsOneNextWrite)
{
    EXPECT_EQ(loop->shownCount(4), 4);
    EXPECT_FALSE(loop->displayedAttempts());
    EXPECT_EQ(loop->tap(+1, 4), 5);
    EXPECT_EQ(writes->deltas, std::vector<int>{1}) << "the first tap is written at once";
    EXPECT_EQ(loop->tap(+1, 4), 6);
    EXPECT_EQ(loop->tap(+1, 4), 7);
    EXPECT_EQ(loop->shownCount(4), 7);
    EXPECT_EQ(loop->pendingDelta(), 2);
    EXPECT_EQ(writes->deltas, std::vector<int>{1});

    writes->succeed(0);
    EXPECT_EQ(writes->deltas, (std::vector<int>{1, 2}));
    EXPECT_EQ(loop->pendingDelta(), 0);
    EXPECT_TRUE(loop->isFlushing());
    writes->succeed(1);
    EXPECT_FALSE(loop->isFlushing());
    EXPECT_EQ(writes->published, 2);
    // The card keeps its count even when the stored attempts change elsewhere.
    EXPECT_EQ(loop->shownCount(0), 7);
}

TEST_F(RouteAttemptsLoopTest, TapsThatCancelOutWriteNothing)
{
    loop->tap(+1, 2);
    EXPECT_EQ(loop->tap(+1, 2), 4);
    EXPECT_EQ(loop->tap(-1, 2), 3);
    EXPECT_EQ(loop->pendingDelta(), 0);
    writes->succeed(0);
    EXPECT_EQ(writes->deltas, std::vector<int>{1});
    EXPECT_FALSE(loop->isFlushing());
    EXPECT_EQ(loop->shownCount(2), 3);
}

TEST_F(RouteAttemptsLoopTest, TheCountStaysWithin0And999)
{
    struct Case {
        int stored;
        int delta;
        int shown;
        std::vector<int> writes;
    };
    const Case cases[] = {
        {0, -1, 0, {}},
        {999, +1, 999, {}},
        {998, +1, 999, {1}},
        // A stored count outside the range comes back into it with the first tap.
        {1200, +1, 999, {-201}},
        {-3, +1, 0, {3}},
    };
    for (const Case& c : cases) {
        auto held = std::make_shared<HeldWrites>();
        RouteAttemptsLoop fresh(heldHooks(held));
        EXPECT_EQ(fresh.tap(c.delta, c.stored), c.shown) << c.stored << " " << c.delta;
        EXPECT_EQ(fresh.displayedAttempts().has_value(), !c.writes.empty()) << c.stored << " " << c.delta;
        EXPECT_EQ(held->deltas, c.writes) << c.stored << " " << c.delta;
        if (!held->answers.empty()) held->succeed(0);
    }
}

TEST_F(RouteAttemptsLoopTest, ARefusedWriteTakesOnlyItsOwnDeltaOffTheCard)
{
    loop->tap(+1, 4);
    loop->tap(+1, 4);
    loop->tap(+1, 4);
    writes->fail(0, refused());
    EXPECT_EQ(loop->shownCount(4), 6) << "the refused +1 leaves, the two taps made meanwhile stay";
    ASSERT_EQ(writes->failures.size(), 1u);
    const auto english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    EXPECT_EQ(attemptsWriteFailureText(*english, writes->failures[0]), english->routeNoPermissionAttempts());
    EXPECT_FALSE(loop->isFlushing());
    EXPECT_EQ(writes->deltas, std::vector<int>{1}) << "the loop stops at a failure";
    EXPECT_EQ(writes->published, 0);
    // The taps left on the card go out with the next write, so the card never shows what nothing writes.
    EXPECT_EQ(loop->pendingDelta(), 2);
    EXPECT_EQ(loop->tap(+1, 4), 7);
    EXPECT_EQ(writes->deltas, (std::vector<int>{1, 3}));
    writes->fail(1, std::make_exception_ptr(std::runtime_error("offline")));
    EXPECT_EQ(loop->shownCount(4), 4);
    ASSERT_EQ(writes->failures.size(), 2u);
    EXPECT_EQ(attemptsWriteFailureText(*english, writes->failures[1]), english->attempts_save_failed());
}

TEST_F(RouteAttemptsLoopTest, PublishesOnlyAfterAStoredPositiveDelta)
{
    struct Case {
        const char* name;
        int delta;
        bool succeeds;
        int published;
    };
    const Case cases[] = {
        {"a stored +1", +1, true, 1},
        {"a stored -1", -1, true, 0},
        {"a refused +1", +1, false, 0},
    };
    for (const Case& c : cases) {
        auto held = std::make_shared<HeldWrites>();
        RouteAttemptsLoop fresh(heldHooks(held));
        fresh.tap(c.delta, 3);
        if (c.succeeds) {
            held->succeed(0);
        } else {
            held->fail(0, refused());
        }
        EXPECT_EQ(held->published, c.published) << c.name;
    }
}

TEST_F(RouteAttemptsLoopTest, ASendWaitsUntilEveryTapIsStored)
{
    const StartedTask<RouteAttemptsLoop::Settled> idleAtOnce(loop->awaitIdle());
    ASSERT_TRUE(idleAtOnce.finish(0));
    EXPECT_TRUE(idleAtOnce.value().stored());

    loop->tap(+1, 0);
    loop->tap(+1, 0);
    const StartedTask<RouteAttemptsLoop::Settled> send(loop->awaitIdle());
    testing::drainEvents();
    EXPECT_FALSE(send.isDone());
    writes->succeed(0);
    EXPECT_FALSE(send.isDone()) << "the tap made during the first write is not stored yet";
    loop->tap(+1, 0);  // a tap while the send waits is waited for too
    writes->succeed(1);
    EXPECT_FALSE(send.isDone());
    writes->succeed(2);
    ASSERT_TRUE(send.finish());
    EXPECT_TRUE(send.value().stored());
    EXPECT_EQ(writes->deltas, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(loop->shownCount(0), 3);
}

TEST_F(RouteAttemptsLoopTest, AFailedWriteBeforeASendStopsTheSend)
{
    loop->tap(+1, 0);
    loop->tap(+1, 0);
    const StartedTask<RouteAttemptsLoop::Settled> send(loop->awaitIdle());
    writes->fail(0, refused());
    ASSERT_TRUE(send.finish());
    EXPECT_FALSE(send.value().stored());
    EXPECT_EQ(writes->failures.size(), 1u) << "told once, through the failure hook";

    // A later send first writes the tap the failure left on the card.
    const StartedTask<RouteAttemptsLoop::Settled> retried(loop->awaitIdle());
    testing::drainEvents();
    EXPECT_EQ(writes->deltas, (std::vector<int>{1, 1}));
    EXPECT_FALSE(retried.isDone());
    writes->succeed(1);
    ASSERT_TRUE(retried.finish());
    EXPECT_TRUE(retried.value().stored());
    EXPECT_EQ(loop->shownCount(0), 1);
}

TEST_F(RouteAttemptsLoopTest, ACancelledSendShowsTheStoredAttemptsAgain)
{
    loop->tap(+1, 5);
    loop->tap(+1, 5);
    loop->clearOnCancelledSend();
    EXPECT_FALSE(loop->displayedAttempts());
    EXPECT_EQ(loop->shownCount(5), 5);
    EXPECT_EQ(loop->pendingDelta(), 0);
    // The write that was running fails afterwards: the cleared card stays cleared.
    writes->fail(0, refused());
    EXPECT_FALSE(loop->displayedAttempts());
    EXPECT_EQ(writes->deltas, std::vector<int>{1});
}

TEST_F(RouteAttemptsLoopTest, AnOwnerGoneDuringAWriteEndsQuietly)
{
    struct Case {
        const char* name;
        bool secondSucceeds;
    };
    const Case cases[] = {{"the taps made still stored", true}, {"a later failure told nobody", false}};
    for (const Case& c : cases) {
        auto held = std::make_shared<HeldWrites>();
        auto owned = std::make_unique<RouteAttemptsLoop>(heldHooks(held));
        const std::weak_ptr<HeldWrites> hooksAlive = held;
        owned->tap(+1, 0);
        owned->tap(+1, 0);
        owned.reset();
        held->succeed(0);
        EXPECT_EQ(held->deltas, (std::vector<int>{1, 1})) << c.name;
        if (c.secondSucceeds) {
            held->succeed(1);
        } else {
            held->fail(1, refused());
        }
        EXPECT_TRUE(held->failures.empty()) << c.name;
        EXPECT_EQ(held->published, c.secondSucceeds ? 2 : 1) << c.name;
        // Once the last write ended, the loop's state and its hooks are gone too.
        held.reset();
        EXPECT_TRUE(hooksAlive.expired()) << c.name;
    }
}

TEST(RouteAttemptsTexts, RefusalsByTheRulesAreToldAsSuch)
{
    const auto english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    struct Case {
        const char* name;
        std::exception_ptr error;
        QString attempts;
        QString cancel;
    };
    const Case cases[] = {
        {"permission denied", refused(), english->routeNoPermissionAttempts(), english->no_permission_cancel_climb()},
        {"another database error",
         std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::Unavailable, "x")),
         english->attempts_save_failed(), english->cancel_climb_failed()},
        {"any other failure", std::make_exception_ptr(std::logic_error("x")), english->attempts_save_failed(),
         english->cancel_climb_failed()},
        {"no error", nullptr, english->attempts_save_failed(), english->cancel_climb_failed()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(attemptsWriteFailureText(*english, c.error), c.attempts) << c.name;
        EXPECT_EQ(cancelSendFailureText(*english, c.error), c.cancel) << c.name;
    }
}

}  // namespace
}  // namespace vrex
