/*
 * Pins down how listeners are called when they come, go, throw or destroy the notifier, also in
 * the middle of a notification. A listener stays registered as long as its ListenerHandle is alive
 * and not removed, so the tests keep the handles in named variables. The last test covers
 * ValueNotifier, which adds a value and a comparison.
 */
#include "platform/async/ChangeNotifier.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using vrex::ChangeNotifier;
using vrex::ListenerHandle;
using vrex::ValueNotifier;

TEST(ChangeNotifier, callsListenersInOrderUntilTheirHandleGoes)
{
    ChangeNotifier notifier;
    std::vector<int> calls;
    auto first = notifier.addListener([&] { calls.push_back(1); });
    // The optional lets reset() destroy the handle, so both ways of leaving are covered:
    // destruction here and remove() for the first one.
    std::optional<ListenerHandle> second = notifier.addListener([&] { calls.push_back(2); });
    notifier.notifyListeners();
    second.reset();
    notifier.notifyListeners();
    first.remove();
    notifier.notifyListeners();
    // The first round calls 1 and 2, the second only 1, the third nobody.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
    EXPECT_FALSE(notifier.hasListeners());
}

TEST(ChangeNotifier, listenersAddedOrRemovedDuringANotificationTakeEffectAtOnceForRemovalAndNextTimeForAddition)
{
    ChangeNotifier notifier;
    std::vector<std::string> calls;
    ListenerHandle late;
    ListenerHandle victim;
    auto adder = notifier.addListener([&] {
        calls.push_back("adder");
        // Without this guard the second round would assign a new handle to late and replace the
        // listener under test.
        if (!late.isActive()) late = notifier.addListener([&] { calls.push_back("late"); });
        victim.remove();
    });
    // Registered after the adder, so it is still waiting for its turn in the first round when the
    // adder removes it.
    victim = notifier.addListener([&] { calls.push_back("victim"); });

    notifier.notifyListeners();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
    calls.clear();
    notifier.notifyListeners();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "late"}));
}

TEST(ChangeNotifier, aListenerMayNotifyAgainOrDestroyTheNotifier)
{
    auto notifier = std::make_unique<ChangeNotifier>();
    int depth = 0;
    std::vector<int> seen;
    auto nested = notifier->addListener([&] {
        seen.push_back(depth);
        // The outer call records 0 and raises depth to 1; the nested call records 1 and stops,
        // which bounds the recursion.
        if (depth++ == 0) notifier->notifyListeners();
    });
    notifier->notifyListeners();
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));

    // Removed so that the nested listener does not run again in the next notification.
    nested.remove();
    int after = 0;
    auto destroyer = notifier->addListener([&] { notifier.reset(); });
    // Registered behind the destroyer, so its turn comes after the notifier has gone.
    auto later = notifier->addListener([&] { ++after; });
    notifier->notifyListeners();
    // The notification that destroyed the notifier still reached the listeners it had started with.
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(later.isActive());
    later.remove();  // safe without the notifier
}

TEST(ChangeNotifier, aThrowingListenerDoesNotStopTheOthersAndItsErrorIsRethrown)
{
    ChangeNotifier notifier;
    int reached = 0;
    auto thrower = notifier.addListener([] { throw std::runtime_error("listener failed"); });
    auto other = notifier.addListener([&] { ++reached; });
    // The thrower comes first, so reached can only be 1 if the round went on before the error was
    // rethrown.
    EXPECT_THROW(notifier.notifyListeners(), std::runtime_error);
    EXPECT_EQ(reached, 1);
}

TEST(ChangeNotifier, disposeDropsListenersAndIgnoresLaterUse)
{
    ChangeNotifier notifier;
    int calls = 0;
    auto handle = notifier.addListener([&] { ++calls; });
    notifier.dispose();
    // Adding after dispose() is accepted but gives an inactive handle, and the callback is not
    // kept.
    auto later = notifier.addListener([&] { ++calls; });
    notifier.notifyListeners();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(handle.isActive());
    EXPECT_FALSE(later.isActive());
}

TEST(ValueNotifier, notifiesOnlyWhenTheValueChanges)
{
    ValueNotifier<int> value(1);
    int calls = 0;
    auto handle = value.addListener([&] { ++calls; });
    // Setting the initial value 1 again is silent, the change to 2 counts once, and the repeated 2
    // is silent.
    value.setValue(1);
    value.setValue(2);
    value.setValue(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(value.value(), 2);
}
