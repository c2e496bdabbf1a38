// The first-run pages on the application's real router: a signed-out user is sent there with the
// target they wanted, and finishing (by "Skip" or by "Get started") stores the flag and goes on to
// the sign-in page with that same target, or to plain "/login".
#include "core/router/ScreenBuilders.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/GradientButton.h"
#include "features/home/presentation/OnboardingScreen.h"
#include "tests/app/core/router/AppRouterFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QFile>
#include <QTest>

namespace vrex::testing {
namespace {

// Drives the introduction from a signed-out request to the sign-in page and checks the final
// location as well as the stored flag. askFor() starts the fixture's router with the real
// introduction screen registered and returns once that screen is shown. finish() then clicks its
// way out, and the tests wait with runUntil(), since saving and navigating may still be going on
// after the click. The fixture's store is shared by all these steps, so a test that needs its own
// writer replaces store before it calls askFor(). The last test needs no router and checks only
// how the exit location is worked out.
enum class FinishBy { skipOnFirstPage, getStartedOnLastPage };

class OnboardingFlowTest : public AppRouterFixture {
protected:
    // Signed out, asking for the location: the router shows the first-run pages.
    router::Router& askFor(const QString& location)
    {
        auto builders = std::make_shared<ScreenBuilders>();
        builders->registerScreen(QStringLiteral("OnboardingScreen"), makeOnboardingScreen);
        router::Router& r = start({screenBuildersProvider.overrideWithValue(std::shared_ptr<const ScreenBuilders>(builders))});
        signOut();
        // Signing out leads to the first-run pages by itself. Waiting for that here keeps this
        // redirect apart from the one that go() causes below.
        EXPECT_TRUE(runUntil([&] { return r.location().startsWith(QLatin1String("/onboarding")); }))
            << r.location().toStdString();
        r.go(location);
        EXPECT_TRUE(runUntil([&] { return shownWidget<OnboardingScreen>() != nullptr; }));
        return r;
    }

    // The ASSERT macros return from this helper only, so a failure in here does not stop the
    // calling test. Each caller therefore goes on with an ASSERT of its own.
    void finish(FinishBy by)
    {
        OnboardingScreen* screen = shownWidget<OnboardingScreen>();
        ASSERT_NE(screen, nullptr);
        if (by == FinishBy::skipOnFirstPage) {
            ASSERT_EQ(screen->currentPage(), 0);
            QTest::mouseClick(screen->skipButton(), Qt::LeftButton);
            return;
        }
        // Two clicks lead from page 0 to page 2. The checks follow without a wait, so
        // currentPage() and the button's object name must be up to date as soon as the second
        // click returns.
        QTest::mouseClick(screen->mainButton(), Qt::LeftButton);
        QTest::mouseClick(screen->mainButton(), Qt::LeftButton);
        ASSERT_EQ(screen->currentPage(), 2);
        ASSERT_EQ(screen->mainButton()->objectName(), "onboarding-start");
        QTest::mouseClick(screen->mainButton(), Qt::LeftButton);
    }

    // Gives an empty string while the file cannot be opened, so a runUntil() that polls for some
    // text just keeps waiting until the file is there.
    QString storedFile() const
    {
        QFile file(store->path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

// asked goes to askFor(), login is the whole location expected at the end, query included, and
// name becomes the suffix of the test's name.
struct FlowCase {
    const char* name;
    FinishBy by;
    QString asked;
    QString login;
};

class OnboardingFinishTest : public OnboardingFlowTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(OnboardingFinishTest, finishingStoresTheFlagAndGoesToSignInKeepingTheTarget)
{
    const FlowCase& c = GetParam();
    router::Router& r = askFor(c.asked);
    EXPECT_FALSE(store->getBool(QStringLiteral("onboarding_seen")).has_value());

    finish(c.by);
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("LoginScreen")) != nullptr; })) << r.location().toStdString();
    EXPECT_EQ(r.location(), c.login);
    EXPECT_EQ(shownWidget<OnboardingScreen>(), nullptr);
    EXPECT_EQ(store->getBool(QStringLiteral("onboarding_seen")), std::optional<bool>(true));
    // On disk, so the next start goes straight to the sign-in page.
    auto reopened = PreferencesStore::open(store->path());
    // The second store reads the file afresh, so a flag held only in the first store's memory
    // would fail here.
    EXPECT_EQ(reopened->getBool(QStringLiteral("onboarding_seen")), std::optional<bool>(true));
}

// "Skip" on the first page and "Get started" on the last lead to the same place, with the target
// encoded as one query value.
INSTANTIATE_TEST_SUITE_P(
    Ways, OnboardingFinishTest,
    ::testing::Values(
        FlowCase{"skipWithTarget", FinishBy::skipOnFirstPage, QStringLiteral("/walls/w1?sort=grade&tag=crimp"),
                 QStringLiteral("/login?from=%2Fwalls%2Fw1%3Fsort%3Dgrade%26tag%3Dcrimp")},
        FlowCase{"getStartedWithTarget", FinishBy::getStartedOnLastPage, QStringLiteral("/walls/w1?sort=grade&tag=crimp"),
                 QStringLiteral("/login?from=%2Fwalls%2Fw1%3Fsort%3Dgrade%26tag%3Dcrimp")},
        FlowCase{"skipWithoutTarget", FinishBy::skipOnFirstPage, QStringLiteral("/"), QStringLiteral("/login")},
        FlowCase{"getStartedWithoutTarget", FinishBy::getStartedOnLastPage, QStringLiteral("/"), QStringLiteral("/login")}),
    [](const ::testing::TestParamInfo<FlowCase>& tested) { return std::string(tested.param.name); });

TEST_F(OnboardingFlowTest, theFlagIsOnDiskBeforeTheScreenLeaves)
{
    vrex::testing::TemporaryDir dir;
    bool flagWritten = false;
    store = PreferencesStore::open(dir.filePath(QStringLiteral("preferences.json")),
                                   [&](const QString& path, const QByteArray& bytes) {
                                       PreferencesStore::atomicWrite(path, bytes);
                                       // Set only after atomicWrite() has returned, so true means
                                       // the bytes were written. The "or" keeps it true if a later
                                       // write follows.
                                       flagWritten = flagWritten || bytes.contains("onboarding_seen");
                                   });
    router::Router& r = askFor(QStringLiteral("/walls/w1"));
    std::optional<bool> writtenWhenLeaving;
    auto listening = r.addListener([&] {
        // Only the first arrival at the sign-in page is recorded. A later notification, when the
        // write might have caught up, must not turn a false into a true.
        if (r.location().startsWith(QLatin1String("/login")) && !writtenWhenLeaving) writtenWhenLeaving = flagWritten;
    });
    finish(FinishBy::skipOnFirstPage);
    ASSERT_TRUE(runUntil([&] { return writtenWhenLeaving.has_value(); }));
    EXPECT_TRUE(*writtenWhenLeaving);
    EXPECT_EQ(r.location(), "/login?from=%2Fwalls%2Fw1");
}

TEST_F(OnboardingFlowTest, aFlagThatCannotBeWrittenStillLetsTheUserOn)
{
    vrex::testing::TemporaryDir dir;
    store = PreferencesStore::open(dir.filePath(QStringLiteral("preferences.json")),
                                   [](const QString&, const QByteArray&) {
                                       // Every write of this store fails, so the flag can live in
                                       // memory at most.
                                       throw preferences::PreferencesWriteError(QStringLiteral("disk full"));
                                   });
    router::Router& r = askFor(QStringLiteral("/walls/w1"));
    finish(FinishBy::skipOnFirstPage);
    // This run knows the flag, so the sign-in page is not sent back to the pages.
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("LoginScreen")) != nullptr; })) << r.location().toStdString();
    EXPECT_EQ(r.location(), "/login?from=%2Fwalls%2Fw1");
    // Lets any redirect still queued run, then looks again: the location must stay put and not
    // just pass through.
    drainEvents();
    EXPECT_EQ(r.location(), "/login?from=%2Fwalls%2Fw1");
}

TEST_F(OnboardingFlowTest, aScreenNoLongerShownWhenTheWriteEndsDoesNotNavigate)
{
    router::Router& r = askFor(QStringLiteral("/walls/w1"));
    finish(FinishBy::skipOnFirstPage);
    // The user went on elsewhere before the write finished.
    r.go(QStringLiteral("/login"));
    // The file is the sign that the write has ended. The screen could navigate only after that,
    // and it would then replace the plain "/login" with "/login?from=%2Fwalls%2Fw1", which the
    // last check would catch.
    ASSERT_TRUE(runUntil([&] { return storedFile().contains(QLatin1String("onboarding_seen")); }));
    drainEvents();
    EXPECT_EQ(r.location(), "/login");
}

TEST(OnboardingExitLocation, keepsFromAsOneEncodedValueAndIgnoresAnEmptyOne)
{
    // Only uri is filled in; the other fields of the state keep their defaults.
    const auto stateAt = [](const QString& location) {
        router::RouteState state;
        state.uri = router::Location::parse(location);
        return state;
    };
    EXPECT_EQ(onboardingExitLocation(stateAt(QStringLiteral("/onboarding"))), "/login");
    EXPECT_EQ(onboardingExitLocation(stateAt(QStringLiteral("/onboarding?from="))), "/login");
    // The value decodes to "/home?a=1&b=2". It has to be encoded again on the way out: with a bare
    // "&", b=2 would become a parameter of the sign-in page and be lost from the target.
    EXPECT_EQ(onboardingExitLocation(stateAt(QStringLiteral("/onboarding?from=%2Fhome%3Fa%3D1%26b%3D2"))),
              "/login?from=%2Fhome%3Fa%3D1%26b%3D2");
    // Anything else the location carries stays behind.
    EXPECT_EQ(onboardingExitLocation(stateAt(QStringLiteral("/onboarding?x=1&from=%2Fusers"))), "/login?from=%2Fusers");
}

}  // namespace
}  // namespace vrex::testing
