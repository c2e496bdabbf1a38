// The container's rules, each case a short script and the story it must leave in the log.
#include "tests/platform/providers/ProviderTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vrex::providers::containertest {

using namespace vrex::providers::testsupport;

// ---- A small world of providers. Bodies log when they build; onDispose logs when they end. ----

inline const auto sourceProvider = StateProvider<int>("source", [](Ref&) {
    // The body watches nothing, so setting a new value never makes this note appear again; a story
    // that sets the source shows "build source" once.
    note("build source");
    return 0;
});
inline const auto otherProvider = StateProvider<int>("other", [](Ref&) { return 0; });
inline const auto parityProvider = Provider<QString>("parity", [](Ref& ref) {
    note("build parity");
    // The source going from 0 to 2 rebuilds this body but yields "even" again, which is how the
    // stories show that an equal result stops the rebuild from spreading to label.
    return ref.watch(sourceProvider) % 2 ? QStringLiteral("odd") : QStringLiteral("even");
});
inline const auto labelProvider = Provider<QString>("label", [](Ref& ref) -> QString {
    // The note stands before the watch, so the log reads from the outside in: label, parity,
    // source. Moving it below the watch would reverse the order the stories expect.
    note("build label");
    return QStringLiteral("label ") + ref.watch(parityProvider);
});

inline const auto leftProvider = Provider<int>("left", [](Ref& ref) {
    note("build left");
    return ref.watch(sourceProvider) + 1;
});
inline const auto rightProvider = Provider<int>("right", [](Ref& ref) {
    note("build right");
    return ref.watch(sourceProvider) * 10;
});
inline const auto sumProvider = Provider<int>("sum", [](Ref& ref) {
    note("build sum");
    // With source 0 this is 1 + 0 = 1, and with source 1 it is 2 + 10 = 12. Both operands depend
    // on the source, so one set reaches this provider along two paths.
    return ref.watch(leftProvider) + ref.watch(rightProvider);
});

inline const auto autoProvider = Provider<int>("auto", AutoDispose, [](Ref& ref) {
    note("build auto");
    // The callback belongs to one build, so it has to be registered again each time the body runs.
    ref.onDispose([] { note("dispose auto"); });
    return ref.watch(sourceProvider);
});
inline const auto autoDependentProvider = Provider<int>("autoDependent", AutoDispose, [](Ref& ref) {
    note("build autoDependent");
    ref.onDispose([] { note("dispose autoDependent"); });
    return ref.watch(autoProvider) + 1;
});

// Holds the link outside the provider body, so a script can close it later through the same
// function. There is one link for the whole program, which is why the fixture resets it.
inline KeepAliveLink& heldLink()
{
    static KeepAliveLink link;
    return link;
}
inline const auto keptAliveProvider = Provider<int>("keptAlive", AutoDispose, [](Ref& ref) {
    note("build keptAlive");
    ref.onDispose([] { note("dispose keptAlive"); });
    // Without storing the link here, the script would have nothing to close and could not show
    // when the provider is let go.
    heldLink() = ref.keepAlive();
    return 1;
});

// A counter shared by the counting and selfRefreshing providers. It lives outside the container
// and survives from case to case, so the absolute numbers in the stories hold only because the
// fixture sets it back to 0.
inline int& buildCount()
{
    static int n = 0;
    return n;
}
inline const auto countingProvider = Provider<int>("counting", [](Ref& ref) {
    note("build counting");
    ref.onDispose([] { note("dispose counting"); });
    // Returns a different number on each build, so a rebuild shows in the value too.
    // steadyProvider is the counterpart: it always gives 42, so its rebuild can be seen only in
    // the log.
    return ++buildCount();
});
inline const auto steadyProvider = Provider<int>("steady", [](Ref& ref) {
    note("build steady");
    ref.onDispose([] { note("dispose steady"); });
    return 42;
});

inline const auto checkedProvider = Provider<int>("checked", [](Ref& ref) {
    const int v = ref.watch(sourceProvider);
    // Only 3 throws, so a script can move into the error with 3 and out of it again with 4.
    if (v == 3) throw std::runtime_error("three is not allowed");
    return v;
});
inline const auto checkedTwiceProvider = Provider<int>("checkedTwice", [](Ref& ref) {
    // Has no error handling of its own: when checkedProvider has failed, the watch throws here and
    // this provider takes on the same error.
    return ref.watch(checkedProvider) * 2;
});

inline const auto bigProvider = Provider<bool>("big", [](Ref& ref) {
    note("build big");
    // Watches only the answer to "at least 5". Going 1, 4, 5, 6 gives false, false, true, true, so
    // the body runs again just once, at 5.
    return ref.watch(sourceProvider.select([](int v) { return v >= 5; }));
});

inline const auto chainEndProvider = Provider<int>("chainEnd", [](Ref& ref) {
    ref.onDispose([] { note("dispose chainEnd"); });
    return 1;
});
inline const auto chainMiddleProvider = Provider<int>("chainMiddle", [](Ref& ref) {
    ref.onDispose([] { note("dispose chainMiddle"); });
    // The chain gives 1, 2 and 3 from end to start. These bodies log only their disposal, so the
    // story shows the order of ending without any build lines.
    return ref.watch(chainEndProvider) + 1;
});
inline const auto chainStartProvider = Provider<int>("chainStart", [](Ref& ref) {
    ref.onDispose([] { note("dispose chainStart"); });
    return ref.watch(chainMiddleProvider) + 1;
});

// Watches lateProvider only once the source is set, so lateProvider is made after it.
inline const auto lateProvider = Provider<int>("late", [](Ref& ref) {
    note("build late");
    ref.onDispose([] { note("dispose late"); });
    return 1;
});
inline const auto lateWatcherProvider = Provider<int>("lateWatcher", [](Ref& ref) {
    note("build lateWatcher");
    ref.onDispose([] { note("dispose lateWatcher"); });
    const int source = ref.watch(sourceProvider);
    // With source 0 the body returns before it reaches the second watch, so late is not built at
    // all. With source 1 it builds late and returns 1 + 1 = 2.
    return source == 0 ? 0 : source + ref.watch(lateProvider);
});

inline const auto greetingProvider = ProviderFamily<QString, QString>(
    "greeting", AutoDispose, [](Ref& ref, const QString& name) -> QString {
        note("build greeting " + name);
        // Captures name by value because the callback runs long after the body has returned, when
        // the reference parameter may no longer be valid.
        ref.onDispose([name] { note("dispose greeting " + name); });
        return QStringLiteral("hi ") + name + QString::number(ref.watch(sourceProvider));
    });
inline const auto keyedByTwoProvider = ProviderFamily<QString, QString, int>(
    "keyedByTwo", [](Ref&, const QString& wallId, const int& index) -> QString {
        note(QStringLiteral("build keyedByTwo %1/%2").arg(wallId).arg(index));
        return wallId + QString::number(index);
    });
struct Spot {
    int x = 0;
    int y = 0;
    // Defaulting the three-way comparison also declares a default ==. Fields are compared in
    // order, x and then y, so {1, 2} and {2, 1} are different keys.
    auto operator<=>(const Spot&) const = default;
};
inline const auto spotProvider = ProviderFamily<int, Spot>("spot", [](Ref&, const Spot& spot) {
    note(QStringLiteral("build spot %1,%2").arg(spot.x).arg(spot.y));
    // Keeps the coordinates apart in the result: {1, 2} gives 102 and {2, 1} gives 201, so
    // mixed-up members would show.
    return spot.x * 100 + spot.y;
});

// Declared ahead of its definition because the two selfish providers name each other. The extern
// is needed, since a const at namespace scope would otherwise be a definition with internal
// linkage.
extern const Provider<int> selfishPartnerProvider;
// A key with == and qHash but no order.
struct Tag {
    QString name;
    bool operator==(const Tag&) const = default;
};
// Hashes the one field that == compares, so equal tags have equal hashes. A field added to Tag
// must be added here only if == compares it as well.
size_t qHash(const Tag& tag, size_t seed = 0)
{
    // Argument-dependent lookup finds Qt's overload for QString here, although this function hides
    // that name inside the namespace.
    return qHash(tag.name, seed);
}
inline const auto tagProvider = ProviderFamily<QString, Tag>("tag", [](Ref&, const Tag& tag) -> QString {
    note("build tag " + tag.name);
    return tag.name.toUpper();
});
inline const auto pairProvider = ProviderFamily<QString, std::pair<QString, QString>>(
    "pair", [](Ref&, const std::pair<QString, QString>& ids) -> QString {
        note("build pair " + ids.first + "/" + ids.second);
        return ids.first + ids.second;
    });

// Initialising the pair is harmless to the cycle, because the bodies refer to each other only when
// they run. The loop closes at the first read.
inline const auto selfishProvider = Provider<int>("selfish", [](Ref& ref) { return ref.watch(selfishPartnerProvider); });
const Provider<int> selfishPartnerProvider("selfishPartner", [](Ref& ref) { return ref.watch(selfishProvider); });

inline const auto listeningProvider = Provider<int>("listening", AutoDispose, [](Ref& ref) {
    note("build listening");
    // Listens where other bodies watch, so a change of other is heard without rebuilding this
    // provider. A change of source does rebuild it, and the new build starts a fresh listen.
    ref.listen(otherProvider, [](const int& next) { note("listening heard other " + QString::number(next)); });
    return ref.watch(sourceProvider);
});

inline const auto selfRefreshingProvider = Provider<int>("selfRefreshing", [](Ref& ref) {
    note("build selfRefreshing");
    const int build = ++buildCount();
    // Asks for a rebuild only in build 1. Without the condition each build would make itself stale
    // again and the value would never settle at 2.
    if (build == 1) ref.invalidateSelf();
    return build;
});

// ---- Steps used by the scripts. ----

void set(World& w, int v)
{
    // Logged before the change, so whatever the change sets off stands after "set N" in the story.
    note("set " + QString::number(v));
    w.container->read(sourceProvider.notifier())->setState(v);
}

// One test as data: the script acts on a fresh World, and the story is the complete log it must
// leave, line for line. An extra line fails the case just as a missing one does.
struct Case {
    // Becomes part of the GoogleTest test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(World&)> script;
    QStringList story;
};

const Case cases[] = {
    {"nothingIsBuiltUntilRead",
     [](World& w) {
         // Marks the log before the first read; a build that ran too early would appear above it.
         note("start");
         w.value("label", labelProvider);
     },
     {"start", "build label", "build parity", "build source", "label = label even"}},

    {"aValueIsKeptUntilSomethingItWatchedChanges",
     [](World& w) {
         w.value("label", labelProvider);
         w.value("label", labelProvider);
     },
     {"build label", "build parity", "build source", "label = label even", "label = label even"}},

    {"aChangeRebuildsOnlyWhatReallyChanged",
     [](World& w) {
         // The three reads cover the three outcomes: first build, parity rebuilt to an equal
         // "even" with label left alone, and parity changed to "odd" so that label is rebuilt too.
         w.value("label", labelProvider);
         set(w, 2);
         w.value("label", labelProvider);
         set(w, 3);
         w.value("label", labelProvider);
     },
     {"build label", "build parity", "build source", "label = label even", "set 2", "build parity",
      "label = label even", "set 3", "build parity", "build label", "label = label odd"}},

    {"aListenedProviderIsRebuiltAtOnceAndItsListenerHearsRealChangesOnly",
     [](World& w) {
         // No read follows the sets, so the rebuilds in the story are driven by the listener
         // alone. Setting 2 rebuilds parity but leaves label equal, and L hears nothing.
         w.hear("L", labelProvider);
         set(w, 2);
         set(w, 3);
     },
     {"build label", "build parity", "build source", "set 2", "build parity", "set 3", "build parity",
      "build label", "L heard label even -> label odd"}},

    {"aProviderWatchingTwoPathsToOneChangeRebuildsOnce",
     [](World& w) {
         // On "set 1" left is found changed first, which is enough to start sum; right is rebuilt
         // when sum watches it. L hears 1 -> 12 and no half-updated value in between.
         w.hear("L", sumProvider);
         set(w, 1);
     },
     {"build sum", "build left", "build source", "build right", "set 1", "build left", "build sum",
      "build right", "L heard 1 -> 12"}},

    {"listenFiresImmediatelyWhenAsked",
     [](World& w) { w.hear("L", labelProvider, true); },
     {"build label", "build parity", "build source", "L heard none -> label even"}},

    {"listenersHearInTheOrderTheyStartedListening",
     [](World& w) {
         w.hear("first", sourceProvider);
         w.hear("second", sourceProvider);
         set(w, 1);
     },
     {"build source", "set 1", "first heard 0 -> 1", "second heard 0 -> 1"}},

    {"aChangeMadeByAListenerIsDeliveredAfterTheCurrentOne",
     [](World& w) {
         w.subscriptions.push_back(w.container->listen(sourceProvider, [&w](const int& next) {
             note("first heard " + QString::number(next) + ", sets other");
             // Changes another provider in the middle of a delivery. "first done" comes next in
             // the story, so this call returns before otherListener is told, and "second" still
             // hears the current change first.
             w.container->read(otherProvider.notifier())->setState(next * 100);
             note("first done");
         }));
         w.hear("second", sourceProvider);
         w.hear("otherListener", otherProvider);
         set(w, 1);
     },
     {"build source", "set 1", "first heard 1, sets other", "first done", "second heard 0 -> 1",
      "otherListener heard 0 -> 100"}},

    {"aListenerThatCorrectsTheValueIsHeardByAllInOrder",
     [](World& w) {
         w.subscriptions.push_back(w.container->listen(sourceProvider, [&w](const int& next) {
             note("clamp heard " + QString::number(next));
             // The test must be strict: the correction calls this listener again with 10, and 10 >
             // 10 is false, so it stops there. "second" hears 0 -> 11 and then 11 -> 10, the same
             // order as the clamp.
             if (next > 10) w.container->read(sourceProvider.notifier())->setState(10);
         }));
         w.hear("second", sourceProvider);
         set(w, 11);
         w.value("source", sourceProvider);
     },
     {"build source", "set 11", "clamp heard 11", "second heard 0 -> 11", "clamp heard 10", "second heard 11 -> 10",
      "source = 10"}},

    {"aListenerClosedOrAddedDuringADeliveryMissesThatDelivery",
     [](World& w) {
         // Room for all entries up front, so a subscription added during the delivery does not
         // make the vector move the existing ones.
         w.subscriptions.reserve(8);
         w.subscriptions.push_back(w.container->listen(sourceProvider, [&w](const int& next) {
             note("first heard " + QString::number(next));
             if (next == 1) {
                 // Index 1 is the "closed" listener registered below, so the order of registration
                 // matters. It is closed before its turn and hears neither 1 nor 2, while "late"
                 // misses 1 and starts with 1 -> 2.
                 w.subscriptions[1].close();
                 w.hear("late", sourceProvider);
             }
         }));
         w.hear("closed", sourceProvider);
         set(w, 1);
         set(w, 2);
     },
     {"build source", "set 1", "first heard 1", "set 2", "first heard 2", "late heard 1 -> 2"}},

    {"anAutoDisposeProviderEndsAfterTheTurnInWhichItsLastListenerLeft",
     [](World& w) {
         w.hear("L", autoProvider);
         w.subscriptions.clear();
         // Checked before drain, which stands for the end of the turn: losing the last listener
         // does not dispose the provider on the spot.
         note(w.alive(autoProvider) ? "alive in the same turn" : "gone at once");
         w.drain();
         note(w.alive(autoProvider) ? "alive after the turn" : "gone after the turn");
         // Fires immediately, so the previous value shows as none: this is a new state with a new
         // build, not the old one picked up again.
         w.hear("again", autoProvider, true);
     },
     {"build auto", "build source", "alive in the same turn", "dispose auto", "gone after the turn", "build auto",
      "again heard none -> 0"}},

    {"anAutoDisposeProviderListenedAgainInTheSameTurnStays",
     [](World& w) {
         w.hear("L", autoProvider);
         w.subscriptions.clear();
         // Comes before the drain, so the provider has a listener again when the turn ends. The
         // story has neither a dispose nor a second build.
         w.hear("again", autoProvider);
         w.drain();
         note(w.alive(autoProvider) ? "alive" : "gone");
     },
     {"build auto", "build source", "alive"}},

    {"anAutoDisposeProviderThatIsOnlyReadEndsAfterTheTurn",
     [](World& w) {
         w.value("auto", autoProvider);
         // A read leaves no listener behind, so the end of the turn is enough to dispose the
         // provider.
         w.drain();
     },
     {"build auto", "build source", "auto = 0", "dispose auto"}},

    {"disposingAProviderReleasesWhatOnlyItWatchedInTheSameTurn",
     [](World& w) {
         w.hear("L", autoDependentProvider);
         w.subscriptions.clear();
         // One drain must clear both levels. Disposing autoDependent takes away the only watcher
         // of auto, which then ends in the same drain, dependent first.
         w.drain();
         note(w.alive(autoProvider) ? "auto alive" : "auto gone");
     },
     {"build autoDependent", "build auto", "build source", "dispose autoDependent", "dispose auto", "auto gone"}},

    {"aKeepAliveLinkHoldsAnAutoDisposeProviderUntilClosed",
     [](World& w) {
         w.value("keptAlive", keptAliveProvider);
         w.drain();
         note(w.alive(keptAliveProvider) ? "alive" : "gone");
         heldLink().close();
         // Closing the link only makes the provider free to go; this second drain is what lets it
         // be disposed.
         w.drain();
     },
     {"build keptAlive", "keptAlive = 1", "alive", "dispose keptAlive"}},

    {"invalidateEndsTheStateAtOnceAndRebuildsOnTheNextRead",
     [](World& w) {
         w.value("counting", countingProvider);
         w.container->invalidate(countingProvider);
         // Separates the two halves: "dispose counting" must stand above this line and the new
         // build below it, since nobody listens and only the next read needs a value.
         note("invalidated");
         w.value("counting", countingProvider);
     },
     {"build counting", "counting = 1", "dispose counting", "invalidated", "build counting", "counting = 2"}},

    {"invalidateRebuildsAListenedProviderAtOnceButSilentWhenTheValueIsTheSame",
     [](World& w) {
         w.hear("L", steadyProvider);
         // With a listener the new build happens inside this call, ahead of "invalidated". The
         // value is 42 again, so L logs nothing.
         w.container->invalidate(steadyProvider);
         note("invalidated");
     },
     {"build steady", "dispose steady", "build steady", "invalidated"}},

    {"refreshGivesTheNewValue",
     [](World& w) {
         w.value("counting", countingProvider);
         // Disposal and rebuild both happen within refresh, so its result is already 2, the count
         // of the new build.
         note("refreshed " + QString::number(w.container->refresh(countingProvider)));
     },
     {"build counting", "counting = 1", "dispose counting", "build counting", "refreshed 2"}},

    {"aSelectedWatchRebuildsOnlyWhenTheSelectedPartChanges",
     [](World& w) {
         w.hear("L", bigProvider);
         for (int v : {1, 4, 5, 6}) set(w, v);
     },
     {"build big", "build source", "set 1", "set 4", "set 5", "build big", "L heard false -> true", "set 6"}},

    {"aSelectedListenHearsOnlyChangesOfTheSelectedPart",
     [](World& w) {
         w.hear("L", sourceProvider.select([](int v) { return v / 10; }));
         // Integer division gives 0, 1, 1, 2 for these values, so L hears at 12 and 20 and stays
         // silent at 3 and 19.
         for (int v : {3, 12, 19, 20}) set(w, v);
     },
     {"build source", "set 3", "set 12", "L heard 0 -> 1", "set 19", "set 20", "L heard 1 -> 2"}},

    {"anExceptionInABodyBecomesTheErrorStateOfItAndOfItsDependents",
     [](World& w) {
         w.hear("L", checkedTwiceProvider);
         set(w, 3);
         // Reading a provider in its error state throws the stored message again, both here and
         // for the dependent below. After source becomes 4, L hears none -> 8, because the error
         // left no previous value.
         w.value("checked", checkedProvider);
         w.value("checkedTwice", checkedTwiceProvider);
         set(w, 4);
         w.value("checkedTwice", checkedTwiceProvider);
     },
     {"build source", "set 3", "L heard error three is not allowed", "checked threw three is not allowed",
      "checkedTwice threw three is not allowed", "set 4", "L heard none -> 8", "checkedTwice = 8"}},

    {"disposingTheContainerEndsProvidersNewestFirst",
     [](World& w) {
         w.value("chainStart", chainStartProvider);
         w.value("steady", steadyProvider);
         // steady was built last and ends first. In the chain, each provider ends before the one
         // it watches, so an onDispose callback runs while its dependencies still exist. The read
         // afterwards throws.
         w.container->dispose();
         w.value("steady", steadyProvider);
     },
     {"chainStart = 3", "build steady", "steady = 42", "dispose steady", "dispose chainStart", "dispose chainMiddle",
      "dispose chainEnd", "steady threw the provider container was disposed"}},

    {"aProviderEndsBeforeOneItFirstWatchedInALaterBuild",
     [](World& w) {
         w.value("lateWatcher", lateWatcherProvider);
         set(w, 1);
         // This read makes lateWatcher depend on late for the first time. Disposal must then
         // follow that new dependency, and not the order in which the two were first read.
         w.value("lateWatcher", lateWatcherProvider);
         w.container->dispose();
     },
     {"build lateWatcher", "build source", "lateWatcher = 0", "set 1", "dispose lateWatcher", "build lateWatcher",
      "build late", "lateWatcher = 2", "dispose lateWatcher", "dispose late"}},

    {"aFamilyKeepsOneMemberPerKey",
     [](World& w) {
         w.hear("a", greetingProvider("ann"));
         // The literal and the QString make equal keys, so both listeners share one member and
         // "ann" is built only once at the start.
         w.hear("a2", greetingProvider(QStringLiteral("ann")));
         w.hear("b", greetingProvider("bob"));
         set(w, 1);
         // Index 2 is bob's subscription. Once it is gone the drain disposes bob, while ann stays
         // because "a" and "a2" still listen.
         w.subscriptions.erase(w.subscriptions.begin() + 2);
         w.drain();
         note(w.alive(greetingProvider("ann")) ? "ann alive" : "ann gone");
     },
     {"build greeting ann", "build source", "build greeting bob", "set 1", "dispose greeting ann",
      "build greeting ann", "a heard hi ann0 -> hi ann1", "a2 heard hi ann0 -> hi ann1", "dispose greeting bob",
      "build greeting bob", "b heard hi bob0 -> hi bob1", "dispose greeting bob", "ann alive"}},

    {"familyKeysMayBeSeveralParametersOrASmallStruct",
     [](World& w) {
         w.value("w1/2", keyedByTwoProvider("w1", 2));
         w.value("w1/2", keyedByTwoProvider("w1", 2));
         // Differs from the key above in its first part only, so a lookup that ignored wallId
         // would return w12 in place of w22.
         w.value("w2/2", keyedByTwoProvider("w2", 2));
         w.value("spot", spotProvider(Spot{1, 2}));
         w.value("spot", spotProvider(Spot{1, 2}));
         w.value("spot", spotProvider(Spot{2, 1}));
     },
     {"build keyedByTwo w1/2", "w1/2 = w12", "w1/2 = w12", "build keyedByTwo w2/2", "w2/2 = w22", "build spot 1,2",
      "spot = 102", "spot = 102", "build spot 2,1", "spot = 201"}},

    {"familyKeysMayBePairsOrHashableValuesWithoutAnOrder",
     [](World& w) {
         w.value("pair", pairProvider({"w", "r"}));
         // Spells the same pair by its type instead of braces; the key is equal, so there is no
         // second build.
         w.value("pair", pairProvider(std::pair<QString, QString>("w", "r")));
         w.value("tag", tagProvider(Tag{"crimp"}));
         w.value("tag", tagProvider(Tag{"crimp"}));
         w.value("tag", tagProvider(Tag{"sloper"}));
     },
     {"build pair w/r", "pair = wr", "pair = wr", "build tag crimp", "tag = CRIMP", "tag = CRIMP", "build tag sloper",
      "tag = SLOPER"}},

    {"invalidatingAFamilyReachesEveryMember",
     [](World& w) {
         w.hear("a", greetingProvider("ann"));
         w.hear("b", greetingProvider("bob"));
         // Both members are disposed before either is rebuilt. Their texts come out the same, so
         // neither listener logs a change.
         w.container->invalidate(greetingProvider);
     },
     {"build greeting ann", "build source", "build greeting bob", "dispose greeting ann", "dispose greeting bob",
      "build greeting ann", "build greeting bob"}},

    {"aProviderThatDependsOnItselfFails",
     [](World& w) { w.value("selfish", selfishProvider); },
     {"selfish threw the provider selfish depends on itself"}},

    {"aListenerMayDisposeTheContainerInTheMiddleOfADelivery",
     [](World& w) {
         w.subscriptions.push_back(w.container->listen(sourceProvider, [&w](const int&) {
             note("first disposes");
             // Ends the container while a delivery is under way. "second" is next in line and must
             // not be called any more, so "first disposes" is followed directly by "disposed".
             w.container->dispose();
         }));
         w.hear("second", sourceProvider);
         set(w, 1);
         note(w.container->isDisposed() ? "disposed" : "alive");
     },
     {"build source", "set 1", "first disposes", "disposed"}},

    {"aProviderInvalidatingItselfWhileBuildingIsRebuiltAfterThatBuildNotDuringIt",
     [](World& w) {
         w.value("selfRefreshing", selfRefreshingProvider);
         // The later reads show that the value has settled: they return 2 again and log no build.
         w.value("selfRefreshing", selfRefreshingProvider);
         w.value("selfRefreshing", selfRefreshingProvider);
     },
     // The first build runs to its end; the read then finds it stale and builds once more.
     {"build selfRefreshing", "build selfRefreshing", "selfRefreshing = 2", "selfRefreshing = 2", "selfRefreshing = 2"}},

    {"aListenInsideAProviderEndsWithItsBuildAndKeepsTheListenedProviderAlive",
     [](World& w) {
         w.hear("L", listeningProvider);
         w.container->read(otherProvider.notifier())->setState(1);
         set(w, 1);
         // Heard once, by the listen of the second build. Had the first build's listen survived
         // the rebuild, the line would appear twice.
         w.container->read(otherProvider.notifier())->setState(2);
         w.subscriptions.clear();
         w.drain();
         // After the drain the provider and its listen are gone, so this change must leave nothing
         // in the log.
         w.container->read(otherProvider.notifier())->setState(3);
     },
     {"build listening", "build source", "listening heard other 1", "set 1", "build listening", "L heard 0 -> 1",
      "listening heard other 2"}},
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a parameter, so messages
// show the case name rather than the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class ContainerRules : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        // The log, the counter and the link are globals that outlive a World, so they are reset
        // before each case; otherwise the stories would depend on the order in which the cases
        // run.
        eventLog().clear();
        buildCount() = 0;
        heldLink() = KeepAliveLink();
    }
};

TEST_P(ContainerRules, tellsTheExpectedStory)
{
    World world;
    GetParam().script(world);
    // Compared while the World still stands, so what teardown logs is not part of the story.
    EXPECT_EQ(eventLog(), GetParam().story);
    world.subscriptions.clear();
}

// Uses the case name as the test name, so a single case can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, ContainerRules, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// ---- Overrides ----

TEST(ContainerOverrides, aValueOrABodyReplacesAProviderInThatContainerOnly)
{
    // Plain tests do not run the fixture's SetUp, so those that compare the log clear it
    // themselves.
    eventLog().clear();
    ProviderContainer plain;
    ProviderContainer fixed({sourceProvider.overrideWithValue(7)});
    // Replaces the middle of the chain: label is still built by its own body, but on top of
    // "neither".
    ProviderContainer computed({parityProvider.overrideWith([](Ref&) { return QStringLiteral("neither"); })});
    EXPECT_EQ(plain.read(labelProvider), "label even");
    EXPECT_EQ(fixed.read(labelProvider), "label odd");
    EXPECT_EQ(computed.read(labelProvider), "label neither");
    // The overridden source is still a state provider: it can be set.
    fixed.read(sourceProvider.notifier())->setState(8);
    EXPECT_EQ(fixed.read(labelProvider), "label even");
}

TEST(ContainerOverrides, aMemberOverrideWinsOverTheFamilyOverride)
{
    ProviderContainer container({
        greetingProvider.overrideWith([](Ref&, const QString& name) -> QString { return QStringLiteral("hello ") + name; }),
        greetingProvider("eve").overrideWithValue(QStringLiteral("psst")),
    });
    // The replacing body does not watch the source, so the text carries no number, unlike the
    // family's own "hi ann0".
    EXPECT_EQ(container.read(greetingProvider("ann")), "hello ann");
    EXPECT_EQ(container.read(greetingProvider("eve")), "psst");
}

// ---- Notifiers ----

class CounterNotifier : public StateNotifier<int> {
public:
    int build()
    {
        note("build counter");
        ref().onDispose([] { note("dispose counter"); });
        // Watching here ties the life of the notifier to the source: a change does not update this
        // object but leads to a new one with its own first state, such as 20 for source 2.
        return ref().watch(sourceProvider) * 10;
    }
    void increment() { setState(state() + 1); }
    void setTo(int v) { setState(v); }
    void listenToMyself()
    {
        // Previous is optional because a first state may have nothing before it.
        listenSelf([](const std::optional<int>& previous, const int& next) {
            note("self heard " + show(previous) + " -> " + show(next));
        });
    }
};
inline const auto counterProvider = NotifierProvider<CounterNotifier>("counter");

TEST(Notifiers, methodsChangeTheStateAndAnEqualStateNotifiesNobody)
{
    eventLog().clear();
    World w;
    w.hear("L", counterProvider);
    auto counter = w.container->read(counterProvider.notifier());
    counter->increment();
    // The state is already 1, so this sets an equal value and must leave no line between 0 -> 1
    // and 1 -> 2.
    counter->setTo(1);
    counter->increment();
    EXPECT_EQ(eventLog(), (QStringList{"build counter", "build source", "L heard 0 -> 1", "L heard 1 -> 2"}));
    EXPECT_EQ(w.container->read(counterProvider), 2);
}

TEST(Notifiers, aNotifierIsMadeAnewWhenWhatItsBuildWatchedChanges)
{
    eventLog().clear();
    World w;
    w.hear("L", counterProvider);
    auto first = w.container->read(counterProvider.notifier());
    // Raises the state to 1, a change that is lost when the source is set: the new notifier starts
    // from 2 * 10, and L hears 1 -> 20.
    first->increment();
    set(w, 2);
    auto second = w.container->read(counterProvider.notifier());
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->mounted());
    EXPECT_TRUE(second->mounted());
    // The old notifier acts on its own copy only: nobody hears it.
    first->setTo(99);
    EXPECT_EQ(first->state(), 99);
    EXPECT_EQ(w.container->read(counterProvider), 20);
    EXPECT_EQ(eventLog(), (QStringList{"build counter", "build source", "L heard 0 -> 1", "set 2", "dispose counter",
                                       "build counter", "L heard 1 -> 20"}));
}

TEST(Notifiers, aNotifierMayListenToItsOwnStateWithoutKeepingItselfAlive)
{
    eventLog().clear();
    static const auto autoCounter = NotifierProvider<CounterNotifier>("autoCounter", AutoDispose);
    World w;
    auto counter = w.container->read(autoCounter.notifier());
    counter->listenToMyself();
    counter->increment();
    // Neither the self-listener nor the counter handle held by this test counts as a listener, so
    // the end of the turn disposes the provider.
    w.drain();
    EXPECT_FALSE(w.alive(autoCounter));
    EXPECT_EQ(eventLog(),
              (QStringList{"build counter", "build source", "self heard 0 -> 1", "dispose counter"}));
}

TEST(Notifiers, aStateProviderIsSetAndUpdatedThroughItsController)
{
    World w;
    auto tab = w.container->read(sourceProvider.notifier());
    tab->setState(3);
    // Computes the new value from the current one: 3 becomes 4, which also turns parity even.
    tab->update([](int v) { return v + 1; });
    EXPECT_EQ(w.container->read(sourceProvider), 4);
    EXPECT_EQ(w.container->read(parityProvider), "even");
}

TEST(Notifiers, watchingTheNotifierRebuildsOnlyWhenANewNotifierIsMade)
{
    eventLog().clear();
    static const auto commandsProvider = Provider<int>("commands", [](Ref& ref) {
        note("build commands");
        // Watches the notifier object and not its state, so only its replacement matters here.
        ref.watch(counterProvider.notifier());
        return 0;
    });
    World w;
    w.hear("L", commandsProvider);
    // Changes the counter's state but keeps the same notifier, so no "build commands" follows.
    // Setting the source then replaces the notifier and does rebuild; L stays silent because the
    // result is 0 again.
    w.container->read(counterProvider.notifier())->increment();
    set(w, 1);
    EXPECT_EQ(eventLog(), (QStringList{"build commands", "build counter", "build source", "set 1", "dispose counter",
                                       "build counter", "build commands"}));
}

}  // namespace vrex::providers::containertest
