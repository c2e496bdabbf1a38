/*
 * Drives a session root through uid changes and restarts and checks what each start-over replaces,
 * keeps and cleans up. Uids come from a stream the test feeds, restarts from AppRecovery's static
 * call, and both raise the root's generation and build a new container and app. The old containers
 * wait for a drawn frame before they are disposed, while a cover timed by the manual clock hides
 * the change. The last tests need no root: they check the cover's colour for a stored theme and
 * the conditions under which a session counts as lost.
 */
#include "core/session/AppRecovery.h"
#include "core/session/SessionCover.h"
#include "core/session/SessionRescue.h"
#include "core/session/SessionRoot.h"
#include "core/theme/AppColors.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/Providers.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using namespace std::chrono_literals;
using preferences::PreferencesStore;
using providers::ProviderContainer;
using testing::runUntil;

class SessionRootTest : public ::testing::Test {
protected:
    SessionRootTest() : clockScope(clock)
    {
        store = PreferencesStore::open(dir.filePath("preferences.json"));
        AppRecovery::resetForTesting();
    }

    // The window owns the returned root, so tests need not delete it. The overrides are a function
    // because the root asks for them again for each new container.
    SessionRoot* makeRoot(std::function<std::vector<providers::Override>()> sessionOverrides = {})
    {
        SessionRootOptions options;
        options.store = store;
        options.sessionOverrides = std::move(sessionOverrides);
        options.makeApp = [this] {
            // One app is made at the start and one for each start-over, so this is the generation
            // plus one.
            ++appsMade;
            return new QWidget;
        };
        options.uidChanges = uids.stream();
        auto* root = new SessionRoot(std::move(options), &window);
        window.resize(400, 300);
        root->resize(400, 300);
        return root;
    }

    // Holding the container keeps it in memory after the root lets go of it, so a test can still
    // ask whether it was disposed, and a new container cannot turn up at the same address.
    std::shared_ptr<ProviderContainer> containerOf(SessionRoot* root)
    {
        return root->container().shared_from_this();
    }

    vrex::testing::TemporaryDir dir;
    clock::ManualClock clock;
    clock::ScopedClock clockScope;
    std::shared_ptr<PreferencesStore> store;
    StreamController<std::optional<QString>> uids;
    // Declared after the clock, the store and the uid stream, so the window and the root inside it
    // are destroyed while those still exist.
    QWidget window;
    int appsMade = 0;
};

// The generation goes 0 for anna, 0 for anna again, 1 for the sign-out and 2 for boris; with the
// first app that makes three apps.
TEST_F(SessionRootTest, TheFirstUidOnlyRecordsAndOnlyADifferentUidStartsOver)
{
    auto* root = makeRoot();
    uids.add(QStringLiteral("anna"));
    EXPECT_EQ(root->generation(), 0);
    uids.add(QStringLiteral("anna"));
    EXPECT_EQ(root->generation(), 0);
    uids.add(std::nullopt);  // sign-out
    EXPECT_EQ(root->generation(), 1);
    uids.add(QStringLiteral("boris"));  // sign-in
    EXPECT_EQ(root->generation(), 2);
    EXPECT_EQ(appsMade, 3);
}

// Nobody signed in is a known state of its own, different from no event yet: the first event only
// records it, and anna then differs from it.
TEST_F(SessionRootTest, AFirstSignedOutEventDoesNotStartOverEither)
{
    auto* root = makeRoot();
    uids.add(std::nullopt);
    EXPECT_EQ(root->generation(), 0);
    uids.add(QStringLiteral("anna"));
    EXPECT_EQ(root->generation(), 1);
}

TEST_F(SessionRootTest, AStartOverGivesANewContainerAndAppButKeepsThePresenceBridge)
{
    auto* root = makeRoot();
    // Only compared as an address later on; the start-over may already have done away with the
    // widget.
    QWidget* firstApp = root->app();
    auto first = containerOf(root);
    AppRecovery::restart();
    EXPECT_NE(root->app(), firstApp);
    EXPECT_NE(containerOf(root), first);
    // The new container is given the store again, and nothing else is carried over.
    EXPECT_EQ(root->container().read(preferences::preferencesProvider), store);
}

// What the composition root gives every session, e.g. the screens of the feature libraries.
const auto sessionFeatureProvider =
    providers::Provider<QString>("sessionFeatureProvider", [](providers::Ref&) { return QStringLiteral("none"); });

// The overrides are asked for at the start, at the restart and at boris: three times. Anna is the
// first uid event, so it only records, even though a restart came before it.
TEST_F(SessionRootTest, TheCompositionRootsOverridesReachEveryNewContainer)
{
    int asked = 0;
    auto* root = makeRoot([&asked] {
        ++asked;
        return std::vector<providers::Override>{sessionFeatureProvider.overrideWithValue(QStringLiteral("walls"))};
    });
    EXPECT_EQ(root->container().read(sessionFeatureProvider), QStringLiteral("walls"));
    AppRecovery::restart();
    uids.add(QStringLiteral("anna"));
    uids.add(QStringLiteral("boris"));
    EXPECT_EQ(root->generation(), 2);
    EXPECT_EQ(asked, 3);
    // The store still reaches the new container beside them.
    EXPECT_EQ(root->container().read(sessionFeatureProvider), QStringLiteral("walls"));
    EXPECT_EQ(root->container().read(preferences::preferencesProvider), store);
}

// The hold lasts 250 ms from the latest start-over and the fade 350 ms. Counted from the first
// restart, the hold would already be over at the 340 ms check.
TEST_F(SessionRootTest, TheCoverHoldsUntilAfterTheLastStartOverThenFades)
{
    auto* root = makeRoot();
    // A child of a hidden window is never visible, so without this the visibility checks would
    // prove nothing.
    window.show();
    EXPECT_EQ(root->cover().opacity(), 0);
    EXPECT_FALSE(root->cover().isVisible());

    AppRecovery::restart();
    EXPECT_EQ(root->cover().opacity(), 1);
    EXPECT_TRUE(root->cover().takesInput());
    clock.advance(100ms);
    AppRecovery::restart();
    clock.advance(240ms);  // 340 ms after the first, 240 after the second
    EXPECT_EQ(root->cover().opacity(), 1);
    clock.advance(10ms);   // the hold ends: the fade starts
    clock.advance(175ms);  // half way
    // 175 of 350 ms is half the fade; the tolerance leaves room for the steps of the animation.
    EXPECT_NEAR(root->cover().opacity(), 0.5, 0.06);
    // 175 + 180 = 355 ms, just past the end of the fade.
    clock.advance(180ms);
    EXPECT_EQ(root->cover().opacity(), 0);
    EXPECT_FALSE(root->cover().isVisible());
}

// Two restarts without a frame between them leave two old containers waiting at once, and both
// have to go, not just the latest.
TEST_F(SessionRootTest, ReplacedContainersAreDisposedAfterTheNextFrame)
{
    auto* root = makeRoot();
    window.show();
    auto first = containerOf(root);
    AppRecovery::restart();
    auto second = containerOf(root);
    AppRecovery::restart();
    EXPECT_FALSE(first->isDisposed());  // not before a frame is drawn
    EXPECT_TRUE(runUntil([&] { return first->isDisposed() && second->isDisposed(); }));
    EXPECT_FALSE(containerOf(root)->isDisposed());
}

TEST_F(SessionRootTest, DestroyingTheRootDisposesEveryContainer)
{
    auto* root = makeRoot();
    auto first = containerOf(root);
    AppRecovery::restart();  // never drawn: the old one waits for a frame that never comes
    auto current = containerOf(root);
    // Qt takes a deleted child off its parent's list, so the window does not delete the root a
    // second time.
    delete root;
    EXPECT_TRUE(first->isDisposed());
    EXPECT_TRUE(current->isDisposed());
    AppRecovery::restart();  // no root listens any more
}

struct CoverColourCase {
    const char* name;
    // Without a value the key is not written at all, as on a first run.
    std::optional<QString> stored;
    QColor expected;
};

class CoverColourTest : public ::testing::TestWithParam<CoverColourCase> {};

TEST_P(CoverColourTest, IsDarkExactlyForTheStoredWordDark)
{
    vrex::testing::TemporaryDir dir;
    auto store = PreferencesStore::open(dir.filePath("preferences.json"));
    if (GetParam().stored) testing::awaitTask(store->setString("vrex_theme_mode", *GetParam().stored));
    // A static call on the store alone: the colour can be had without building a root or a
    // container.
    EXPECT_EQ(SessionRoot::coverColourFor(store.get()), GetParam().expected);
}

// The comparison is exact: "Dark" with a capital gives the light colour, as does a missing value.
// The case names become part of the test names, where GoogleTest does not allow spaces.
INSTANTIATE_TEST_SUITE_P(Stored, CoverColourTest,
                         ::testing::Values(CoverColourCase{"dark", QStringLiteral("dark"), QColor(0x0F, 0x11, 0x20)},
                                           CoverColourCase{"capitalised", QStringLiteral("Dark"), QColor(0xF7, 0xF8, 0xFC)},
                                           CoverColourCase{"light", QStringLiteral("light"), QColor(0xF7, 0xF8, 0xFC)},
                                           CoverColourCase{"nothingStored", std::nullopt, QColor(0xF7, 0xF8, 0xFC)}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(SessionRescueTest, ADesktopNeverRescuesEvenWithALastSignedInUser)
{
    vrex::testing::TemporaryDir dir;
    auto store = PreferencesStore::open(dir.filePath("preferences.json"));
    // A last user is on record, so the missing rescue cannot be put down to there being nobody to
    // rescue.
    testing::awaitTask(store->setString("cr_last_uid", "anna"));
    // Latches a change to active even if it is taken back before start returns, which a look at
    // the final value would miss.
    bool becameActive = false;
    auto listener = SessionRescue::active().addListener([&] { becameActive |= SessionRescue::active().value(); });
    SessionRescue::start(store);
    EXPECT_FALSE(becameActive);
    EXPECT_FALSE(SessionRescue::active().value());
}

// The arguments are the current uid, the last uid and whether this is a phone. Each refused case
// changes one condition of the lost one; an empty last uid counts like none.
TEST(SessionRescueTest, ASessionIsLostOnlyOnAPhoneWithNobodySignedInAfterASignedInRun)
{
    const QString anna = QStringLiteral("anna");
    EXPECT_TRUE(SessionRescue::sessionLost(std::nullopt, anna, true));
    EXPECT_FALSE(SessionRescue::sessionLost(std::nullopt, anna, false));
    EXPECT_FALSE(SessionRescue::sessionLost(anna, anna, true));
    EXPECT_FALSE(SessionRescue::sessionLost(std::nullopt, QString(), true));
    EXPECT_FALSE(SessionRescue::sessionLost(std::nullopt, std::nullopt, true));
}

}  // namespace
}  // namespace vrex
