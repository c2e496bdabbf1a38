#include "main/ErrorHooks.h"
#include "main/StartupLogging.h"
#include "main/StartupSteps.h"
#include "main/StartupTimeline.h"
#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesStore.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QFuture>
#include <QLoggingCategory>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace vrex {
namespace {

using preferences::PreferencesStore;

// Records every step by name; the backend or the store can be made to fail. Its stopwatch reads
// the app's clock, which the backend's opening moves on by backendTime.
class RecordingSteps : public StartupSteps {
public:
    explicit RecordingSteps(std::shared_ptr<PreferencesStore> store) : store_(std::move(store)) {}

    void startStopwatch() override
    {
        steps.push_back("stopwatch");
        stopwatchStart = clock.monotonicMs();
    }
    std::int64_t elapsedMs() const override { return clock.monotonicMs() - stopwatchStart; }
    engine::LaunchTimes launchTimes() const override { return launch; }
    void installErrorHooks() override { steps.push_back("error hooks"); }
    void attachHostChannel() override { steps.push_back("host channel"); }
    QCoro::Task<> openBackend() override
    {
        steps.push_back("backend");
        if (failBackend) throw std::runtime_error("no backend");
        clock.advance(backendTime);
        co_return;
    }
    QCoro::Task<> databaseOpened() override
    {
        steps.push_back("database");
        if (failDatabase) throw std::runtime_error("no database");
        // As the app's database does, this one may open on its own thread, across turns.
        if (databaseOpening) {
            QFuture<void> opening = *databaseOpening;
            co_await opening;
        }
    }
    QCoro::Task<std::shared_ptr<PreferencesStore>> openPreferences() override
    {
        steps.push_back("preferences");
        if (failPreferences) throw std::runtime_error("no store");
        std::shared_ptr<PreferencesStore> store = store_;
        co_return store;
    }
    void startSessionRescue(const std::shared_ptr<PreferencesStore>&) override { steps.push_back("session rescue"); }
    void startCrashReporter(const std::shared_ptr<PreferencesStore>&) override { steps.push_back("crash reporter"); }
    void startAnalytics(const std::shared_ptr<PreferencesStore>&) override { steps.push_back("analytics"); }
    void setSystemUiStyle(bool dark) override { steps.push_back(dark ? "ui style dark" : "ui style light"); }
    QWidget* runViewTree(const std::shared_ptr<PreferencesStore>&) override
    {
        steps.push_back("view tree");
        return &view;
    }
    void afterFirstFrame(QWidget*, std::function<void()> callback) override
    {
        steps.push_back("first frame registered");
        firstFrame = std::move(callback);
    }
    void afterHomeFilled(std::function<void()> callback) override { homeFilled = std::move(callback); }
    void markReady(std::int64_t ms) override { steps.push_back("ready after " + std::to_string(ms)); }
    void loadDateFormats() override { steps.push_back("date formats"); }
    void startConnectionService() override { steps.push_back("network on"); }
    void publishBackendSeeds() override { steps.push_back("seeds"); }

    std::vector<std::string> steps;
    std::function<void()> firstFrame;
    std::function<void()> homeFilled;
    clock::ManualClock clock;
    std::int64_t stopwatchStart = 0;
    std::chrono::milliseconds backendTime{0};
    engine::LaunchTimes launch;
    bool failBackend = false;
    bool failPreferences = false;
    bool failDatabase = false;
    std::optional<QFuture<void>> databaseOpening;
    QWidget view;

private:
    std::shared_ptr<PreferencesStore> store_;
};

class StartupSequenceTest : public ::testing::Test {
protected:
    std::shared_ptr<PreferencesStore> store() { return PreferencesStore::open(dir.filePath("preferences.json")); }
    vrex::testing::TemporaryDir dir;
};

TEST_F(StartupSequenceTest, RunsEveryStepInItsOrderAndReportsTheTimeAfterTheFirstFrame)
{
    RecordingSteps steps(store());
    testing::awaitTask(runStartup(steps));
    const std::vector<std::string> expected{"stopwatch",      "error hooks",   "host channel",
                                            "backend",        "preferences",   "session rescue",
                                            "crash reporter", "analytics",     "ui style light",
                                            "view tree",      "first frame registered", "date formats",
                                            "network on",     "database"};
    EXPECT_EQ(steps.steps, expected);
    // Without the host's launch times, the time counts from the stopwatch to the end of the first
    // frame, waits included.
    steps.clock.advance(std::chrono::milliseconds(412));
    ASSERT_TRUE(steps.firstFrame);
    steps.firstFrame();
    EXPECT_EQ(steps.steps[steps.steps.size() - 2], "seeds");
    EXPECT_EQ(steps.steps.back(), "ready after 412");
}

// The database opens while the first page is built, so its failure comes after the view tree, and
// ends start-up all the same.
TEST_F(StartupSequenceTest, AFailedDatabaseEndsStartUpAfterTheFirstPageWasBuilt)
{
    RecordingSteps steps(store());
    steps.failDatabase = true;
    EXPECT_THROW(testing::awaitTask(runStartup(steps)), std::runtime_error);
    EXPECT_EQ(steps.steps.back(), "database");
    EXPECT_EQ(std::count(steps.steps.begin(), steps.steps.end(), "view tree"), 1);
    // Nothing is seeded beside a database that is not there.
    ASSERT_TRUE(steps.firstFrame);
    steps.firstFrame();
    EXPECT_EQ(std::count(steps.steps.begin(), steps.steps.end(), "seeds"), 0);
}

// The app stopped while its database still opens (the window closed at once): the steps are gone
// when the wait ends, and neither the database's end nor a late first frame calls any of them.
TEST_F(StartupSequenceTest, StepsDestroyedWhileTheDatabaseOpensAreNotCalledAgain)
{
    for (const bool frameBeforeStop : {true, false}) {
        SCOPED_TRACE(frameBeforeStop ? "first frame shown before the stop" : "first frame after the stop");
        QPromise<void> opening;
        opening.start();
        auto steps = std::make_optional<RecordingSteps>(store());
        steps->databaseOpening = opening.future();
        QCoro::Task<> startup = runStartup(*steps);
        ASSERT_EQ(steps->steps.back(), "database");
        ASSERT_TRUE(steps->firstFrame);
        std::function<void()> firstFrame = steps->firstFrame;
        if (frameBeforeStop) firstFrame();
        // Destroyed in place: a step called after this reaches no recording steps, only the
        // destroyed object (a pure virtual call, which ends the program).
        steps.reset();
        opening.finish();
        EXPECT_NO_THROW(testing::awaitTask(std::move(startup)));
        if (!frameBeforeStop) firstFrame();
    }
}

TEST_F(StartupSequenceTest, AFailingBackendOrStoreEndsStartUpBeforeAnyView)
{
    for (const bool backendFails : {true, false}) {
        RecordingSteps steps(store());
        steps.failBackend = backendFails;
        steps.failPreferences = !backendFails;
        EXPECT_THROW(testing::awaitTask(runStartup(steps)), std::runtime_error);
        EXPECT_EQ(steps.steps.back(), backendFails ? "backend" : "preferences");
        EXPECT_EQ(std::count(steps.steps.begin(), steps.steps.end(), "view tree"), 0);
    }
}

// The lines Qt's logging is given while it lives, with their category and level. Its filter rules
// stand for QT_LOGGING_RULES; the defaults come back when it ends.
class LogLines {
public:
    struct Line {
        QtMsgType type;
        std::string category;
        std::string text;
    };

    explicit LogLines(const QString& rules)
    {
        lines().clear();
        QLoggingCategory::setFilterRules(rules);
        previous_ = qInstallMessageHandler(&LogLines::handle);
    }
    ~LogLines()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    static std::vector<Line>& lines()
    {
        static std::vector<Line> all;
        return all;
    }
    static std::vector<Line> linesOf(const std::string& category)
    {
        std::vector<Line> found;
        for (const Line& line : lines()) {
            if (line.category == category) found.push_back(line);
        }
        return found;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        lines().push_back({type, context.category ? context.category : "", message.toStdString()});
    }
    QtMessageHandler previous_ = nullptr;
};

struct FirstFrameLogCase {
    const char* name;
    const char* rules;
    bool shown;
};

class FirstFrameLogTest : public StartupSequenceTest, public ::testing::WithParamInterface<FirstFrameLogCase> {};

// The time to the first frame is an info line of vrex.startup: silent by default, shown when the
// rules ask for that category's info lines, once, after the first frame and not before.
TEST_P(FirstFrameLogTest, TheTimeToTheFirstFrameIsAnInfoLineOfStartUp)
{
    LogLines log(QString::fromLatin1(GetParam().rules));
    RecordingSteps steps(store());
    testing::awaitTask(runStartup(steps));
    EXPECT_TRUE(LogLines::linesOf("vrex.startup").empty());
    steps.clock.advance(std::chrono::milliseconds(1234));
    ASSERT_TRUE(steps.firstFrame);
    steps.firstFrame();

    const std::vector<LogLines::Line> shown = LogLines::linesOf("vrex.startup");
    if (GetParam().shown) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].type, QtInfoMsg);
        EXPECT_EQ(shown[0].text, "first frame after 1234 ms since the app library started: backend open 0 ms, "
                                 "first page 1234 ms");
    } else {
        EXPECT_TRUE(shown.empty());
    }
    EXPECT_EQ(steps.steps.back(), "ready after 1234");
}

INSTANTIATE_TEST_SUITE_P(Rules, FirstFrameLogTest,
                         ::testing::Values(FirstFrameLogCase{"byDefault", "", false},
                                           FirstFrameLogCase{"startUpInfo", "vrex.startup.info=true", true},
                                           FirstFrameLogCase{"everythingOfVrex", "vrex.*=true", true},
                                           FirstFrameLogCase{"onlyDebug", "vrex.startup.debug=true", false},
                                           FirstFrameLogCase{"otherArea", "vrex.router.info=true", false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The home's lists filled is a line of its own beside the first frame's: counted from the same
// start and written when the home tells, with the first frame's total beside it.
TEST_F(StartupSequenceTest, TheHomeFilledIsOneLineCountedFromTheStartBesideTheFirstFrame)
{
    LogLines log(QStringLiteral("vrex.startup.info=true"));
    RecordingSteps steps(store());
    testing::awaitTask(runStartup(steps));
    ASSERT_TRUE(steps.homeFilled);
    steps.clock.advance(std::chrono::milliseconds(150));
    steps.firstFrame();
    steps.clock.advance(std::chrono::milliseconds(90));
    EXPECT_EQ(LogLines::linesOf("vrex.startup").size(), 1u);
    steps.homeFilled();

    const std::vector<LogLines::Line> shown = LogLines::linesOf("vrex.startup");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].type, QtInfoMsg);
    EXPECT_EQ(shown[1].text, "home filled after 240 ms since the app library started (first frame after 150 ms)");
}

struct TimelineCase {
    const char* name;
    engine::LaunchTimes launch;
    int backendMs;
    int firstPageMs;
    std::int64_t total;
    const char* line;
};

class StartupTimelineTest : public StartupSequenceTest, public ::testing::WithParamInterface<TimelineCase> {};

// The start-up log says where the wait went, in parts that add up to the total the app is marked
// ready after: from the process's start when the host told when that was, else from the entry point.
TEST_P(StartupTimelineTest, ThePartsAddUpToTheTotalTheAppIsMarkedReadyAfter)
{
    LogLines log(QStringLiteral("vrex.startup.info=true"));
    RecordingSteps steps(store());
    steps.launch = GetParam().launch;
    steps.backendTime = std::chrono::milliseconds(GetParam().backendMs);
    testing::awaitTask(runStartup(steps));
    steps.clock.advance(std::chrono::milliseconds(GetParam().firstPageMs));
    ASSERT_TRUE(steps.firstFrame);
    steps.firstFrame();

    const std::vector<LogLines::Line> shown = LogLines::linesOf("vrex.startup");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, GetParam().line);
    EXPECT_EQ(steps.steps.back(), "ready after " + std::to_string(GetParam().total));

    const StartupTimeline timeline = StartupTimeline::of(GetParam().launch, GetParam().backendMs,
                                                         GetParam().backendMs + GetParam().firstPageMs);
    EXPECT_EQ(timeline.windowMs + timeline.appLibraryMs + timeline.backendMs + timeline.firstPageMs, GetParam().total);
    EXPECT_EQ(timeline.totalMs(), GetParam().total);
}

INSTANTIATE_TEST_SUITE_P(
    Launches, StartupTimelineTest,
    ::testing::Values(
        TimelineCase{"fromTheProcessStart", {52, 63}, 40, 77, 180,
                     "first frame after 180 ms since the process started: window 52 ms, app library 11 ms, "
                     "backend open 40 ms, first page 77 ms"},
        TimelineCase{"libraryAlreadyLoaded", {30, 30}, 0, 5, 35,
                     "first frame after 35 ms since the process started: window 30 ms, app library 0 ms, "
                     "backend open 0 ms, first page 5 ms"},
        TimelineCase{"startUnknown", {}, 40, 77, 117,
                     "first frame after 117 ms since the app library started: backend open 40 ms, first page 77 ms"},
        TimelineCase{"libraryBeforeWindowIsNotBelieved", {90, 20}, 10, 10, 20,
                     "first frame after 20 ms since the app library started: backend open 10 ms, first page 10 ms"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The application's error hooks silence plain debug printing, but not a category's debug lines
// that the rules switched on, nor warnings.
TEST(StartupErrorHooksTest, SilenceOnlyUncategorisedDebugPrinting)
{
    LogLines log(QStringLiteral("vrex.startup.debug=true"));
    installErrorHooks();
    qDebug("plain chatter");
    qCDebug(lcStartup, "asked-for detail");
    qCWarning(lcStartup, "a warning");
    removeErrorHooks();

    std::vector<std::string> texts;
    for (const LogLines::Line& line : LogLines::lines()) {
        if (line.category == "default" || line.category == "vrex.startup") texts.push_back(line.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"asked-for detail", "a warning"}));
}

struct StoredThemeCase {
    const char* name;
    std::optional<QString> stored;
    bool dark;
};

class StoredThemeTest : public StartupSequenceTest, public ::testing::WithParamInterface<StoredThemeCase> {};

TEST_P(StoredThemeTest, OnlyTheWordDarkStartsWithTheDarkStyle)
{
    auto prefs = store();
    if (GetParam().stored) testing::awaitTask(prefs->setString("vrex_theme_mode", *GetParam().stored));
    RecordingSteps steps(prefs);
    testing::awaitTask(runStartup(steps));
    EXPECT_EQ(std::count(steps.steps.begin(), steps.steps.end(), GetParam().dark ? "ui style dark" : "ui style light"), 1);
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredThemeTest,
                         ::testing::Values(StoredThemeCase{"dark", QStringLiteral("dark"), true},
                                           StoredThemeCase{"light", QStringLiteral("light"), false},
                                           StoredThemeCase{"upperCase", QStringLiteral("DARK"), false},
                                           StoredThemeCase{"system", QStringLiteral("system"), false},
                                           StoredThemeCase{"nothingStored", std::nullopt, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace vrex
