// The union of a wall's live lists from controllable streams: the first value with the first
// answer, growth as the others answer, each id once in source order, errors passed on with every
// source kept, a source that ends keeping its set, and cancelling that reaches every source.
#include "features/walls/domain/people/CombinedSets.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vrex::testing {
namespace {

// Controllable streams go into combineSets, and one recorder notes every value, error and end that
// comes out. Delivery is synchronous, so each check reads the recorder straight after an add or an
// error, with no event loop run in between. Each combined value is the whole union so far, so the
// last recorded one is the current state and the number of values tells how often the union was
// sent.
struct CombinedRecorder {
    std::vector<QStringList> values;
    int errors = 0;
    bool done = false;
};

// The handlers hold the recorder by reference, so it has to outlive the subscription. Each test
// declares it before the subscription, which is therefore destroyed first.
StreamSubscription recordCombined(const Stream<QStringList>& stream, CombinedRecorder& into)
{
    return stream.listen([&into](const QStringList& v) { into.values.push_back(v); },
                         [&into](std::exception_ptr) { ++into.errors; }, [&into] { into.done = true; });
}

TEST(CombineSets, theFirstAnswerComesAloneAndTheUnionGrowsAsTheOthersAnswer)
{
    StreamController<QStringList> favourites, ascents, routes;
    CombinedRecorder seen;
    StreamSubscription sub = recordCombined(combineSets({favourites.stream(), ascents.stream(), routes.stream()}), seen);
    EXPECT_TRUE(favourites.hasListener() && ascents.hasListener() && routes.hasListener()) << "all at once";
    EXPECT_TRUE(seen.values.empty()) << "nothing before an answer";

    ascents.add({"b", "a"});
    ASSERT_EQ(seen.values.size(), 1u);
    EXPECT_EQ(seen.values.back(), (QStringList{"b", "a"}));

    routes.add({"c", "a"});
    favourites.add({"a", "d"});
    ASSERT_EQ(seen.values.size(), 3u);
    // The order follows the list given to combineSets, not the order of the answers: favourites
    // gives a and d, ascents adds b, routes adds c, and the repeated a is dropped.
    EXPECT_EQ(seen.values.back(), (QStringList{"a", "d", "b", "c"})) << "each once, in source order";

    // A new set replaces its source's last one.
    ascents.add({});
    // Only b goes with the emptied ascents, because a is still held by favourites and routes.
    EXPECT_EQ(seen.values.back(), (QStringList{"a", "d", "c"}));
    EXPECT_EQ(seen.errors, 0);
    EXPECT_FALSE(seen.done);
}

TEST(CombineSets, anErrorIsPassedOnAndTheNextAnswerRecoversWithEverySet)
{
    StreamController<QStringList> first, second;
    CombinedRecorder seen;
    StreamSubscription sub = recordCombined(combineSets({first.stream(), second.stream()}), seen);
    first.add({"a"});
    second.addError(std::make_exception_ptr(std::runtime_error("refused")));
    EXPECT_EQ(seen.errors, 1);
    EXPECT_TRUE(first.hasListener() && second.hasListener()) << "the sources stay subscribed";

    second.add({"b"});
    // The values are {a} and then {a, b}; the error in between added none.
    ASSERT_EQ(seen.values.size(), 2u);
    EXPECT_EQ(seen.values.back(), (QStringList{"a", "b"})) << "the set of the other source was kept";
}

TEST(CombineSets, anEndedSourceKeepsItsSetAndTheStreamNeverEnds)
{
    StreamController<QStringList> live;
    CombinedRecorder seen;
    // The first source answers during the subscription itself, while the default-constructed one
    // contributes nothing and does not hold the others back.
    StreamSubscription sub =
        recordCombined(combineSets({Stream<QStringList>::value({"x"}), live.stream(), Stream<QStringList>()}), seen);
    ASSERT_EQ(seen.values.size(), 1u) << "an answer while subscribing counts";
    EXPECT_EQ(seen.values.back(), (QStringList{"x"}));
    live.add({"y"});
    EXPECT_EQ(seen.values.back(), (QStringList{"x", "y"}));
    live.close();
    EXPECT_FALSE(seen.done) << "never closed, even with every source ended";
}

TEST(CombineSets, cancellingCancelsEverySource)
{
    StreamController<QStringList> first, second;
    int cancelled = 0;
    first.setOnCancel([&] { ++cancelled; });
    second.setOnCancel([&] { ++cancelled; });
    CombinedRecorder seen;
    StreamSubscription sub = recordCombined(combineSets({first.stream(), second.stream()}), seen);
    sub.cancel();
    EXPECT_EQ(cancelled, 2);
    EXPECT_FALSE(first.hasListener() || second.hasListener());
    // The controller still accepts a value after the cancel, but it must no longer reach the
    // recorder.
    first.add({"late"});
    EXPECT_TRUE(seen.values.empty());
}

}  // namespace
}  // namespace vrex::testing
