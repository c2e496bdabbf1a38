// The theme: colour sets, the built themes, the stored mode, the theme scope and what it installs
// in the platform.
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/PageTransitions.h"
#include "core/theme/PlatformTheme.h"
#include "core/theme/SystemUiStyle.h"
#include "core/theme/ThemeMode.h"
#include "core/theme/ThemeScope.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/Providers.h"
#include "platform/router/ModalStyle.h"
#include "platform/scopes/ReducedMotion.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace vrex;
using preferences::PreferencesStore;
using preferences::preferencesProvider;
using providers::ProviderContainer;
using vrex::testing::awaitTask;
using vrex::testing::runUntil;

namespace {

// Follows the theme from its colour values to the widgets and shared state that use it. Colour
// tests compare packed 0xAARRGGBB numbers made by this helper, mode tests run the notifier over a
// preferences store in a temporary folder, and scope tests put a ThemeHost into a widget tree and
// read the colours back from its widgets. Applying a mode also changes state outside the tree,
// such as the application palette and the modal style, so the tests set the mode they need before
// reading it.
QRgb rgba(const QColor& c)
{
    return c.rgba();
}

// Stands for one run of the app: a provider container over a given store. Two sessions one after
// the other on the same file act as a restart.
struct Session {
    // The container is built from the member store and not from the parameter, which has already
    // been moved from and is null by then.
    explicit Session(std::shared_ptr<PreferencesStore> s)
        : store(std::move(s)), container(ProviderContainer::create({preferencesProvider.overrideWithValue(store)}))
    {
    }
    std::shared_ptr<ThemeModeNotifier> notifier() { return container->read(themeModeProvider.notifier()); }
    ThemeMode mode() { return container->read(themeModeProvider); }

    // Must stay declared before the container: members are initialised in this order, and the
    // container's initialiser reads the store. On destruction the container goes first.
    std::shared_ptr<PreferencesStore> store;
    std::shared_ptr<ProviderContainer> container;
};

class ThemeModeTest : public ::testing::Test {
protected:
    // Each call opens the same path inside the test's folder. GoogleTest makes a new fixture
    // object for each test, so the folder is not shared between tests through this member.
    std::shared_ptr<PreferencesStore> openStore() { return PreferencesStore::open(dir.filePath("preferences.json")); }
    vrex::testing::TemporaryDir dir;
};

}  // namespace

TEST(AppColors, theTwoSetsCarryTheirRoleColours)
{
    const struct {
        const char* role;
        // A pointer to member lets one row read the same role from both the light and the dark
        // set.
        QColor AppColors::*field;
        QRgb light;
        QRgb dark;
    } table[] = {
        {"background", &AppColors::background, 0xFFEBF1FB, 0xFF0F1120},
        {"surface", &AppColors::surface, 0xFFFFFFFF, 0xFF1A1D2E},
        {"textPrimary", &AppColors::textPrimary, 0xFF16203A, 0xFFF0F1F8},
        {"textSecondary", &AppColors::textSecondary, 0xFF55627F, 0xFF9BA3B8},
        {"textMuted", &AppColors::textMuted, 0xFF606C89, 0xFF8A90A6},
        {"border", &AppColors::border, 0xFFD9E2F2, 0xFF262A3E},
        {"frosted", &AppColors::frosted, 0xE0F3F7FE, 0xD1151828},
        {"accent", &AppColors::accent, 0xFF1769CC, 0xFF6AA6F0},
        {"success", &AppColors::success, 0xFF047857, 0xFF34D399},
        {"warning", &AppColors::warning, 0xFFC2410C, 0xFFFB923C},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.role);
        EXPECT_EQ(rgba(lightColors().*row.field), row.light);
        EXPECT_EQ(rgba(darkColors().*row.field), row.dark);
    }
}

TEST(AppColors, lerpRunsChannelByChannelFromThisSetToTheOther)
{
    // Both ends must equal the whole set exactly, so rounding may not leave a colour one step off
    // at 0 or 1.
    EXPECT_EQ(lightColors().lerp(darkColors(), 0), lightColors());
    EXPECT_EQ(lightColors().lerp(darkColors(), 1), darkColors());
    // Odd sums round up: green 0xF7 + 0x18 is 271 and gives 136, alpha 0xE0 + 0xD1 is 433 and
    // gives 217. Note that qRgba takes alpha last, although it is the highest byte of the packed
    // value.
    const AppColors half = lightColors().lerp(darkColors(), 0.5);
    // 0xE0F3F7FE and 0xD1151828 meet half way, alpha included.
    EXPECT_EQ(rgba(half.frosted), qRgba((0xF3 + 0x15 + 1) / 2, (0xF7 + 0x18 + 1) / 2, (0xFE + 0x28) / 2, (0xE0 + 0xD1 + 1) / 2));
}

TEST(AppTheme, buttonsStayBrandBlueInDarkWhileTheAccentFollowsTheMode)
{
    const auto light = AppTheme::lightTheme();
    const auto dark = AppTheme::darkTheme();
    for (const auto& theme : {light, dark}) {
        EXPECT_EQ(rgba(theme->elevatedButton.background), 0xFF1769CCu);
        EXPECT_EQ(rgba(theme->floatingButton.background), 0xFF1769CCu);
        EXPECT_EQ(rgba(theme->scheme.primary), 0xFF1769CCu);
        EXPECT_EQ(rgba(theme->scheme.error), 0xFFEF4444u);
        // The scheme's surface is the page background and not the colour set's own surface role:
        // in light it is 0xFFEBF1FB, not white.
        EXPECT_EQ(theme->scheme.surface, theme->colors.background);
        EXPECT_EQ(theme->scheme.onSurface, theme->colors.textPrimary);
    }
    EXPECT_EQ(rgba(light->colors.accent), 0xFF1769CCu);
    EXPECT_EQ(rgba(dark->colors.accent), 0xFF6AA6F0u);
    // Notes differ by mode; the text styles take the mode's colours.
    EXPECT_EQ(rgba(dark->note.background), 0xFF252839u);
    EXPECT_EQ(rgba(dark->note.action), 0xFF4490E0u);
    // The light note reuses the surface colour, whereas the dark note has its own 0xFF252839 next
    // to a dark surface of 0xFF1A1D2E.
    EXPECT_EQ(light->note.background, light->colors.surface);
    EXPECT_EQ(dark->text.bodyMedium.color, dark->colors.textSecondary);
    EXPECT_EQ(light->text.headlineLarge.size, 32);
    EXPECT_EQ(light->text.headlineLarge.weight, 800);
    EXPECT_EQ(AppTheme::cardShadow().size(), 2u);
    EXPECT_EQ(light->palette().color(QPalette::Window), light->colors.background);
    EXPECT_EQ(dark->palette().color(QPalette::Text), dark->colors.textPrimary);
}

TEST(ThemeMode, onlyExactlyDarkReadsAsDark)
{
    // The match is exact: other capitals, a leading blank, an unknown word, an empty text and no
    // value at all fall back to light.
    const struct {
        std::optional<QString> stored;
        ThemeMode mode;
    } table[] = {
        {std::nullopt, ThemeMode::light},       {QStringLiteral("dark"), ThemeMode::dark},
        {QStringLiteral("Dark"), ThemeMode::light}, {QStringLiteral("DARK"), ThemeMode::light},
        {QStringLiteral("light"), ThemeMode::light}, {QStringLiteral(" dark"), ThemeMode::light},
        {QStringLiteral("night"), ThemeMode::light}, {QString(), ThemeMode::light},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.stored.value_or("<none>").toStdString());
        EXPECT_EQ(themeModeFromStored(row.stored), row.mode);
    }
    // These words are what the next run reads back. As "dark" has to match exactly, a different
    // spelling here would make a stored dark mode start light.
    EXPECT_EQ(storedThemeMode(ThemeMode::dark), "dark");
    EXPECT_EQ(storedThemeMode(ThemeMode::light), "light");
}

TEST_F(ThemeModeTest, startsFromTheStoredModeAndIsReady)
{
    auto store = openStore();
    // Awaited before the session exists, so the value is already in the store when the provider
    // first reads it.
    awaitTask(store->setString(themeModeKey, "dark"));
    Session session(store);
    EXPECT_EQ(session.mode(), ThemeMode::dark);
    // The mode was right at the first read without waiting for ready(); the await below shows that
    // ready() also completes.
    EXPECT_TRUE(session.notifier()->isReady());
    awaitTask(session.notifier()->ready());
    EXPECT_EQ(currentSystemUiStyle(), systemOverlayFor(true));
}

TEST(ThemeModeNotifier, withoutAStoreStartsLightIsReadyAndStillToggles)
{
    // A session container without the opened store (it failed to open): light, never the
    // system's setting, and the mode holds for the run.
    auto container = ProviderContainer::create();
    EXPECT_EQ(container->read(themeModeProvider), ThemeMode::light);
    auto notifier = container->read(themeModeProvider.notifier());
    EXPECT_TRUE(notifier->isReady());
    notifier->toggle();
    EXPECT_EQ(container->read(themeModeProvider), ThemeMode::dark);
}

TEST_F(ThemeModeTest, aValueOfAnotherTypeStartsLight)
{
    auto store = openStore();
    // A bool under the key must neither count as dark nor make the start fail.
    awaitTask(store->setBool(themeModeKey, true));
    Session session(store);
    EXPECT_EQ(session.mode(), ThemeMode::light);
}

TEST_F(ThemeModeTest, toggleStoresEachModeAndTheNextSessionReadsIt)
{
    auto store = openStore();
    {
        // The inner block ends this session before the next one opens, while the store lives on
        // outside it for the file check.
        Session session(store);
        EXPECT_EQ(session.mode(), ThemeMode::light);
        session.notifier()->toggle();
        EXPECT_EQ(session.mode(), ThemeMode::dark);
        // Read straight after the toggle without running the event loop: the store answers with
        // the new value at once, and the file may follow later.
        EXPECT_EQ(store->getString(themeModeKey), QString("dark"));
        EXPECT_EQ(currentSystemUiStyle(), systemOverlayFor(true));
        session.notifier()->toggle();
        EXPECT_EQ(store->getString(themeModeKey), QString("light"));
        EXPECT_EQ(currentSystemUiStyle(), systemOverlayFor(false));
        // Ends on dark on purpose, because light is also the default and a next session starting
        // light would prove nothing.
        session.notifier()->setMode(ThemeMode::dark);
    }
    // The write reaches the file; a store opened on it (the next run) starts dark.
    ASSERT_TRUE(runUntil([&] {
        // Opened afresh on each poll. While the file does not exist yet, open() fails, the
        // condition is false and the wait goes on.
        QFile file(store->path());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("\"dark\"");
    }));
    // A second store on the same path has to take the value from the file, not from the first
    // store's memory.
    Session next(PreferencesStore::open(store->path()));
    EXPECT_EQ(next.mode(), ThemeMode::dark);
}

TEST_F(ThemeModeTest, aFailedWriteKeepsTheModeForThisRun)
{
    // The second argument takes the place of the file writer and throws on every write, as a full
    // disk would.
    auto store = PreferencesStore::open(dir.filePath("preferences.json"), [](const QString&, const QByteArray&) {
        throw preferences::PreferencesWriteError(QStringLiteral("disk full"));
    });
    Session session(store);
    session.notifier()->setMode(ThemeMode::dark);
    // Lets the failing write run to its end first; without this the mode could be checked before
    // the error had a chance to reset it.
    vrex::testing::drainEvents();
    EXPECT_EQ(session.mode(), ThemeMode::dark);
}

TEST(ThemeScope, aWidgetWithoutAThemeAboveItGetsTheLightSet)
{
    QWidget lone;
    EXPECT_EQ(colorsOf(&lone), lightColors());
    EXPECT_FALSE(isDarkAt(&lone));
}

TEST(ThemeScope, theHostPlacesTheFirstModeAtOnceAndAnimatesLaterChanges)
{
    // Animation time moves only through advance(). The clock and its installation are declared
    // before the widgets, so they outlive them.
    clock::ManualClock clock;
    clock::ScopedClock installed(clock);
    QWidget root;
    auto* child = new QWidget(&root);
    std::vector<QRgb> seen;
    // Registered before any host exists, and it must still be told of the themes that the host
    // sets later.
    watchTheme(child, [&](const AppTheme& theme) { seen.push_back(theme.colors.background.rgba()); });
    // No provider scope stands above this root, so the modes come from the setMode calls below and
    // not from a session.
    auto* host = new ThemeHost(&root, false);

    host->setMode(ThemeMode::dark);  // the first mode: no animation
    EXPECT_EQ(colorsOf(child), darkColors());
    EXPECT_EQ(rgba(router::modalStyle().surface), 0xFF1A1D2Eu);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), darkColors().background);

    // Drops the calls from the first mode, so that the count below covers the animated change
    // alone.
    seen.clear();
    host->setMode(ThemeMode::light);
    EXPECT_EQ(rgba(router::modalStyle().surface), 0xFFFFFFFFu);  // installed at once
    // 96 ms falls inside the animation, so the colour must equal neither end. The further 200 ms
    // bring the total to 296 ms, past its end.
    clock.advance(96ms);
    const QColor midway = colorsOf(child).background;
    EXPECT_NE(midway, darkColors().background);
    EXPECT_NE(midway, lightColors().background);
    clock.advance(200ms);
    EXPECT_EQ(colorsOf(child), lightColors());
    // More than three calls show that watchers are told of the steps in between, and the last call
    // must carry the exact light colour.
    EXPECT_GT(seen.size(), 3u);
    EXPECT_EQ(seen.back(), lightColors().background.rgba());
}

TEST(ThemeScope, theHostFollowsTheSessionsModeInstantlyUnderTestMotion)
{
    // A scale of 0 leaves the animation no duration, so no manual clock is needed here.
    motion::ScopedDurationScale instant{0};
    vrex::testing::TemporaryDir dir;
    auto store = PreferencesStore::open(dir.filePath("preferences.json"));
    awaitTask(store->setString(themeModeKey, "dark"));
    auto container = ProviderContainer::create({preferencesProvider.overrideWithValue(store)});
    auto* scope = new providers::ProviderScope(container, nullptr);
    auto* root = new QWidget;
    // The host is handed no container, so root has to stand under the scope before the host is
    // created on it.
    scope->setChild(root);
    new ThemeHost(root);
    EXPECT_TRUE(isDarkAt(root));
    container->read(themeModeProvider.notifier())->toggle();
    // The new mode may reach the host through the event loop, so the test polls instead of
    // checking right after the toggle.
    ASSERT_TRUE(runUntil([&] { return !isDarkAt(root); }));
    delete scope;
}

TEST(PlatformTheme, installsTheStandardPageTransitionAndTheReducedMotionSource)
{
    installPlatformTheme(*AppTheme::lightTheme());
    const router::Transition normal = router::pageTransition(router::PageKind::Standard, false);
    EXPECT_EQ(normal.forward, 200ms);
    EXPECT_EQ(normal.reverse, 160ms);
    EXPECT_TRUE(normal.fade);
    EXPECT_DOUBLE_EQ(normal.slideFromRight, 0.06);
    // With true the slide drops from 0.06 to 0 while the forward time stays at 200 ms.
    EXPECT_DOUBLE_EQ(router::pageTransition(router::PageKind::Standard, true).slideFromRight, 0.0);
    EXPECT_EQ(router::pageTransition(router::PageKind::Standard, true).forward, 200ms);

    scopes::ReducedMotion::setEnabled(true);
    // The motion setting is read through the source that installPlatformTheme put in place, so
    // this depends on the call at the top of the test.
    EXPECT_TRUE(motion::reducedMotion());
    // Also restores the shared setting, which would otherwise stay on for tests that run later in
    // the process.
    scopes::ReducedMotion::setEnabled(false);
    EXPECT_FALSE(motion::reducedMotion());

    const router::ModalStyle dark = modalStyleOf(*AppTheme::darkTheme());
    EXPECT_EQ(rgba(dark.noteBackground), 0xFF252839u);
    EXPECT_EQ(rgba(dark.noteAction), 0xFF4490E0u);
    // The expected alpha comes from the same kind of QColor calculation, so rounding affects both
    // sides alike.
    EXPECT_EQ(dark.noteBorder.alphaF(), withOpacity(darkColors().border, 0.4).alphaF());
    EXPECT_EQ(dark.dialogMaxWidth, 520);
    EXPECT_EQ(dark.sheetMaxWidth, 640);
}
