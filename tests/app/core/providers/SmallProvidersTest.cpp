// The administrator flags and the dismissed in-progress routes.
#include "core/providers/AdminProviders.h"
#include "core/providers/DismissedRoutesProvider.h"
#include "platform/preferences/PreferencesProvider.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TemporaryFolders.h"

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::providers;
using preferences::PreferencesStore;
using preferences::PreferencesWriteError;
using preferences::preferencesProvider;
using vrex::testing::awaitTask;
using vrex::testing::drainEvents;

namespace {

// Stands for the account's role provider in a session that wires the inputs.
const StateProvider<bool> isAdminForTest("isAdminForTest", [](Ref&) { return false; });

TEST(AdminProviders, theFlagsFollowTheAccountsRoleInputs)
{
    struct Case {
        AdminInputs inputs;
        bool access;
        bool mode;
        bool insights;
    };
    // Either of the first two inputs gives access, and the third alone gives insights. The
    // effective mode needs both: {false, false, true} has insights but no mode, while {true,
    // false, true} has all three.
    const std::vector<Case> cases{
        {{false, false, false}, false, false, false}, {{true, false, false}, true, false, false},
        {{false, true, false}, true, false, false},   {{false, false, true}, false, false, true},
        {{false, true, true}, true, true, true},      {{true, false, true}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.inputs.ownerAccount << c.inputs.admin << c.inputs.adminSessionActive);
        // A fresh container for each case keeps values computed from earlier inputs out of this
        // one.
        auto container = ProviderContainer::create({adminInputsProvider.overrideWithValue(c.inputs)});
        EXPECT_EQ(container->read(adminAccessAllowedProvider), c.access);
        EXPECT_EQ(container->read(adminModeEffectiveProvider), c.mode);
        EXPECT_EQ(container->read(generatorInsightsProvider), c.insights);
    }

    // The flags follow a change of the inputs; a session that has not wired them grants nothing.
    auto container = ProviderContainer::create({adminInputsProvider.overrideWith([](Ref& ref) {
        // It has to be watch: a plain read would not tie the inputs to the role, and the flag
        // would stay false after the change below.
        return AdminInputs{false, ref.watch(isAdminForTest), false};
    })});
    // This first read makes the container compute the flag, so the later one proves that an
    // already computed value is replaced.
    EXPECT_FALSE(container->read(adminAccessAllowedProvider));
    container->read(isAdminForTest.notifier())->setState(true);
    EXPECT_TRUE(container->read(adminAccessAllowedProvider));
    // Without an override the read throws; it does not quietly answer false.
    EXPECT_ANY_THROW(ProviderContainer::create()->read(adminAccessAllowedProvider));
}

// Gives each test its own folder and preferences file. A restart is played by opening a second
// store on the same file and putting it in a new container.
class DismissedRoutesTest : public ::testing::Test {
protected:
    QString file() const { return dir.filePath("preferences.json"); }
    std::shared_ptr<ProviderContainer> session(std::shared_ptr<PreferencesStore> store)
    {
        return ProviderContainer::create({preferencesProvider.overrideWithValue(std::move(store))});
    }
    vrex::testing::TemporaryDir dir;
};

TEST_F(DismissedRoutesTest, dismissedIdsAreKeptOnceInOrderAndSurviveARestart)
{
    auto container = session(PreferencesStore::open(file()));
    EXPECT_TRUE(container->read(dismissedInProgressProvider).isEmpty());
    std::vector<QStringList> seen;
    auto listening = container->listen(dismissedInProgressProvider, [&](const QStringList& ids) { seen.push_back(ids); });

    // The task is held back, not awaited, so that the next line sees the state before the write
    // has been waited for.
    auto dismissing = container->read(dismissedInProgressProvider.notifier())->dismiss("r2");
    EXPECT_EQ(container->read(dismissedInProgressProvider), QStringList{"r2"});  // at once
    awaitTask(std::move(dismissing));
    awaitTask(container->read(dismissedInProgressProvider.notifier())->dismiss("r1"));
    // A repeated id keeps its first place, so the list stays r2, r1 and does not become r1, r2.
    awaitTask(container->read(dismissedInProgressProvider.notifier())->dismiss("r2"));
    EXPECT_EQ(container->read(dismissedInProgressProvider), (QStringList{"r2", "r1"}));
    // Three dismissals give two notifications: the repeated r2 changes nothing, and subscribing
    // itself does not call the listener.
    EXPECT_EQ(seen.size(), 2u);

    // A new session (or run) reads the stored list.
    auto next = session(PreferencesStore::open(file()));
    EXPECT_EQ(next->read(dismissedInProgressProvider), (QStringList{"r2", "r1"}));
    awaitTask(next->read(dismissedInProgressProvider.notifier())->dismiss("r3"));
    // Yet another store is opened on the file, so the list is checked as written and not as the
    // session holds it in memory.
    EXPECT_EQ(PreferencesStore::open(file())->getStringList(DismissedInProgressNotifier::kKey),
              (QStringList{"r2", "r1", "r3"}));
}

TEST_F(DismissedRoutesTest, aFailedWriteReachesTheCaller)
{
    // The second argument replaces the writing of the file, so each write fails without needing a
    // broken disk.
    auto store = PreferencesStore::open(file(), [](const QString&, const QByteArray&) {
        throw PreferencesWriteError(QStringLiteral("disk full"));
    });
    auto container = session(store);
    // The error must travel through the task that dismiss returns; a caller that doesn't await it
    // would not see it.
    EXPECT_THROW(awaitTask(container->read(dismissedInProgressProvider.notifier())->dismiss("r1")), PreferencesWriteError);
    EXPECT_EQ(container->read(dismissedInProgressProvider), QStringList{"r1"});  // kept for this run
}

}  // namespace
