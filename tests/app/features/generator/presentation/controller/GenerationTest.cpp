// How proposals are generated: three ahead, the seed steps, the series of six, the settings of each
// series, the pauses, the last failure, too few holds, throwing runs, and results that arrive too late.

#include "tests/app/features/generator/presentation/controller/ControllerFixture.h"

#include <QLoggingCategory>

#include <mutex>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// A failure for even seeds: the next seed (×31 + 7919) is then odd and succeeds.
GeneratedRoute failEvenSeeds(const GeneratorOptions& options, std::int64_t seed)
{
    // Masking to 31 bits keeps the lowest bit, so the change of parity survives it. Seed 10 fails,
    // and 10 × 31 + 7919 = 8229 is odd, so an entry needs at most two runs.
    return seed % 2 == 0 ? failedRun(options, seed) : scriptedRoute(options, seed);
}

TEST(GeneratorSeedTest, AFailedSeedIsFollowedByItsThirtyOneBitSuccessor)
{
    struct Case {
        std::int64_t seed;
        std::int64_t next;
    };
    // The step is (seed × 31 + 7919) cut to 31 bits. 2147483647 × 31 is 31 × 2^31 − 31, and adding
    // 7919 leaves 7888 above a multiple of 2^31. In the last case the product still fits and only
    // the sum passes 2^31, so the cut has to come after the addition.
    const Case cases[] = {
        {0, 7919},
        {1, 7950},
        {1000, 38919},
        // The product leaves 31 bits: only the masked low bits count.
        {2147483647, 7888},
        {69273666, 7917},  // 69273666 × 31 = 2^31 − 2
    };
    for (const Case& c : cases) EXPECT_EQ(nextGeneratorSeed(c.seed), c.next) << c.seed;
}

TEST_F(ControllerTest, AFinishedTemplateGivesThreeEntriesGeneratedAtOnceAndMovingOnAddsAFourth)
{
    GeneratorScreenController& screen = openScreen();
    EXPECT_EQ(tracked, QStringList{"generator_open"});
    generator.hold();
    screen.onTemplate(sampleWall());
    EXPECT_EQ(moves, (QList<PageMove>{{Pager::list, 0, false}})) << "a new photo starts on the first page";
    // Leaves only the move that nextRoute() asks for to be counted further down.
    moves.clear();

    ASSERT_EQ(screen.entries().size(), 3);
    for (const GeneratorEntryPtr& entry : screen.entries()) {
        EXPECT_TRUE(entry->generating());
        // Seeds stay within 0 to 2^31 − 1, the same range the successor step keeps to.
        EXPECT_GE(entry->seed, 0);
        EXPECT_LT(entry->seed, std::int64_t{1} << 31);
        // The grade is picked before the run, so it can be shown while the route is still being
        // made.
        EXPECT_FALSE(entry->grade.isEmpty());
    }
    generator.open();
    ASSERT_TRUE(waitPublished());
    EXPECT_EQ(generator.count(), 3);
    for (const GeneratorEntryPtr& entry : screen.entries()) {
        EXPECT_TRUE(entry->usable());
        ASSERT_EQ(entry->points.size(), 2);
        EXPECT_EQ(entry->points[0].type, HoldType::start);
        EXPECT_EQ(entry->points[1].type, HoldType::top);
        EXPECT_FALSE(entry->report.isEmpty());
        ASSERT_NE(entry->band, nullptr) << "laid along the guide path";
        EXPECT_FALSE(entry->band->outline.isEmpty());
        // The entry carries the seed of the run that produced its route, which matters once a
        // failed run has moved it on.
        EXPECT_EQ(entry->route->seed, entry->seed);
    }

    // nextRoute() only asks the pager to move. The index changes when the pager reports the page,
    // which movePage() does below.
    screen.nextRoute();
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves.last(), (PageMove{Pager::list, 1, true}));
    generator.hold();
    movePage(1);
    EXPECT_EQ(screen.index(), 1);
    EXPECT_EQ(screen.furthest(), 1);
    EXPECT_TRUE(screen.swiped());
    ASSERT_EQ(screen.entries().size(), 4);
    EXPECT_TRUE(screen.entries()[3]->generating());
    generator.open();
    ASSERT_TRUE(waitPublished());
    EXPECT_EQ(generator.count(), 4);
}

TEST_F(ControllerTest, TheSameScreenSeedMakesTheSameProposals)
{
    GeneratorScreenController& first = openScreen(42);
    first.onTemplate(sampleWall());
    QList<std::tuple<std::int64_t, QString, GeneratorOptions>> picked;
    // Values are copied here because the next openScreen() replaces the controller and destroys
    // the first screen. The reference to it must not be used after that.
    for (const GeneratorEntryPtr& entry : first.entries()) picked.append({entry->seed, entry->grade, entry->options});

    // The session is shared by both screens, so the settings are equal and the random seed is the
    // only other input that has to match.
    GeneratorScreenController& second = openScreen(42);
    second.onTemplate(sampleWall());
    ASSERT_EQ(second.entries().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const GeneratorEntryPtr& entry = second.entries()[i];
        EXPECT_EQ(std::make_tuple(entry->seed, entry->grade, entry->options), picked[i]) << i;
    }
}

TEST_F(ControllerTest, AFailedRunIsRetriedWithTheNextSeedAndTheSameOptions)
{
    generator.answerWith(failEvenSeeds);
    GeneratorScreenController& screen = openScreen();
    generator.hold();  // the first seeds are read before any run ends
    screen.onTemplate(sampleWall());
    QList<std::pair<GeneratorEntryPtr, ScriptedRun>> first;
    // Keeps the starting seed and options apart from the entry, whose own seed moves on with a
    // retry.
    for (const GeneratorEntryPtr& entry : screen.entries()) first.append({entry, {entry->seed, entry->options}});
    generator.open();
    ASSERT_TRUE(waitPublished());

    for (const auto& [entry, start] : first) {
        const QList<ScriptedRun> runs = generator.chain(start.seed);
        // An even start fails once and succeeds on its odd successor, while an odd start succeeds
        // at once.
        const int wanted = start.seed % 2 == 0 ? 2 : 1;
        ASSERT_EQ(runs.size(), wanted) << start.seed;
        for (const ScriptedRun& run : runs) EXPECT_EQ(run.options, start.options);
        EXPECT_EQ(entry->route->seed, runs.last().seed);
        EXPECT_EQ(entry->seed, runs.last().seed);
        EXPECT_TRUE(entry->usable());
    }
    // Adds up the runs wanted for each entry. Starts of 4, 7 and 10 would give 2 + 1 + 2 = 5. A
    // total above the sum would mean a run outside the three chains.
    EXPECT_EQ(generator.count(), std::accumulate(first.begin(), first.end(), 0, [](int sum, const auto& e) {
                  return sum + (e.second.seed % 2 == 0 ? 2 : 1);
              }));
}

TEST_F(ControllerTest, SeriesOfSixRepickWithTheUsersSettingsThenTheRecommendedOnes)
{
    // V12 as a single grade: its options have no fine level, the recommended Font range's have one.
    setSessionSettings(GeneratorSettings::recommended().withV(12).withSpan(0));
    generator.answerWith(failedRun);
    GeneratorScreenController& screen = openScreen();
    // The first seed has to be read before a failure replaces it, since it is the key to the
    // entry's chain of runs.
    generator.hold();
    screen.onTemplate(sampleWall());
    const GeneratorEntryPtr entry = screen.entries()[0];
    const std::int64_t firstSeed = entry->seed;
    generator.open();
    EXPECT_EQ(entry->grade, "V12");
    // Three series of six make 18 runs, so the 19th is the first one with the recommended
    // settings.
    ASSERT_TRUE(runUntil([&] { return generator.chain(firstSeed).size() >= 19; }));

    const QList<ScriptedRun> runs = generator.chain(firstSeed);
    // Runs 0 to 17 are the first three series and keep to the user's V12.
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(runs[i].options.level, 12) << i;
        EXPECT_FALSE(runs[i].options.fineLevel.has_value()) << i;
    }
    // The chain may have grown past 19 by the time it is read, so the loops go by its size. The
    // next one stops at run 24, where the fourth series ends and new options may be picked.
    for (int i = 18; i < runs.size(); ++i) EXPECT_TRUE(runs[i].options.fineLevel.has_value()) << i;
    // Within a series the options stay; the grade shown is the latest pick's, while still generating.
    for (int i = 19; i < std::min<qsizetype>(runs.size(), 24); ++i) EXPECT_EQ(runs[i].options, runs[18].options);
    EXPECT_TRUE(entry->generating());
    // The recommended settings have replaced the user's grade on the entry, although nothing has
    // been published yet.
    EXPECT_NE(entry->grade, "V12");
}

TEST_F(ControllerTest, FromTheSeventhSeriesEachStartsAfterAPauseAndTheFortiethFailureIsShown)
{
    generator.answerWith(failedRun);
    GeneratorScreenController& screen = openScreen();
    generator.hold();
    screen.onTemplate(sampleWall());
    const GeneratorEntryPtr entry = screen.entries()[0];
    const std::int64_t firstSeed = entry->seed;
    generator.open();
    const auto runsOfEntry = [&] { return generator.chain(firstSeed).size(); };

    // Six series of six runs follow each other without a pause. The seventh waits for the manual
    // clock, so the count stands still at 36.
    ASSERT_TRUE(runUntil([&] { return runsOfEntry() == 36; }));
    // Lets all pending results arrive before the clock moves. Further runs would show up here, and
    // the pause must have begun before its 1000 ms can be counted.
    drainEventsAndWorkers();
    EXPECT_EQ(runsOfEntry(), 36);
    clock.advance(999ms);
    drainEventsAndWorkers();
    EXPECT_EQ(runsOfEntry(), 36);
    clock.advance(1ms);
    ASSERT_TRUE(runUntil([&] { return runsOfEntry() == 42; }));

    // Each round waits for a full series, checks that it stops there, and then lets one pause
    // pass. The last round is series 39, with 234 runs, and its pause releases the fortieth.
    for (int series = 7; series < 40; ++series) {
        ASSERT_TRUE(runUntil([&] { return runsOfEntry() == series * 6; })) << series;
        drainEventsAndWorkers();
        ASSERT_EQ(runsOfEntry(), series * 6);
        clock.advance(1000ms);
    }
    ASSERT_TRUE(runUntil([&] { return runsOfEntry() == 240; }));
    drainEventsAndWorkers();
    EXPECT_TRUE(entry->generating()) << "the last series ends with a pause too";
    // The pause after series 40 has to end before the failure is published. That makes 35 pauses
    // in all, after series 6 to 40, which take no real time on the manual clock.
    clock.advance(1000ms);
    ASSERT_TRUE(runUntil([&] { return !entry->generating(); }));
    drainEventsAndWorkers();
    // 40 series × 6 runs = 240, and publishing the failure starts no further run.
    EXPECT_EQ(runsOfEntry(), 240);
    EXPECT_EQ(entry->route->failure, GenFailure::cannotBuild);
    EXPECT_FALSE(entry->usable());
    EXPECT_TRUE(entry->points.isEmpty());
    EXPECT_TRUE(entry->report.isEmpty());
    EXPECT_EQ(entry->band, nullptr);
}

TEST_F(ControllerTest, TooFewHoldsEndsAfterOneRun)
{
    // Too few holds is a property of the wall that another seed cannot change, so this failure is
    // published straight away instead of entering the series.
    generator.answerWith([](const GeneratorOptions& options, std::int64_t seed) {
        return GeneratedRoute::failed(GenFailure::fewHolds, seed, options);
    });
    GeneratorScreenController& screen = openScreen();
    screen.onTemplate(sampleWall());
    ASSERT_TRUE(waitPublished());
    drainEventsAndWorkers();
    // One run for each of the three entries.
    EXPECT_EQ(generator.count(), 3);
    for (const GeneratorEntryPtr& entry : screen.entries()) {
        EXPECT_EQ(entry->route->failure, GenFailure::fewHolds);
        EXPECT_TRUE(entry->points.isEmpty());
    }
}

// The screen's debug lines while it lives.
class ScreenDebugLines {
public:
    // Switches the screen's debug category on and collects its lines. One instance at a time,
    // because the lines and the mutex are shared by the whole class.
    ScreenDebugLines()
    {
        lines_.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("vrex.generator.screen.debug=true"));
        // Qt takes a plain function pointer here, so the lambda cannot capture this, and what it
        // writes to has to be static. Messages of other categories are not passed on while the
        // handler is installed.
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // The category may be null, and it is compared by content because it is a C string.
            if (type == QtDebugMsg && context.category && QByteArray(context.category) == "vrex.generator.screen") {
                // Qt may call the handler from whichever thread logs, including the pool's
                // workers.
                std::lock_guard lock(mutex_);
                lines_ << text;
            }
        });
    }
    // Puts the earlier handler back. The collected lines stay until the next instance clears them.
    ~ScreenDebugLines()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // logging.
    static QStringList lines()
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    static inline std::mutex mutex_;
    static inline QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};

TEST_F(ControllerTest, AThrowingRunIsAnUnexpectedFailureSeenOnlyInTheDebugLogAndRetried)
{
    // Has to exist before the first run starts, or early failures would be missing from the count
    // at the end.
    const ScreenDebugLines debug;
    generator.answerWith([](const GeneratorOptions& options, std::int64_t seed) -> GeneratedRoute {
        if (seed % 2 == 0) throw std::runtime_error("no holds in reach");
        return scriptedRoute(options, seed);
    });
    GeneratorScreenController& screen = openScreen();
    generator.hold();
    screen.onTemplate(sampleWall());
    int evenStarts = 0;
    // Counted while the runs are held, because a retry overwrites the entry's seed with an odd
    // one.
    for (const GeneratorEntryPtr& entry : screen.entries()) evenStarts += entry->seed % 2 == 0 ? 1 : 0;
    generator.open();
    ASSERT_TRUE(waitPublished());
    for (const GeneratorEntryPtr& entry : screen.entries()) EXPECT_TRUE(entry->usable());
    // Each even start costs one extra run and leaves one debug line. With two even starts that is
    // 3 + 2 = 5 runs and 2 lines.
    EXPECT_EQ(generator.count(), 3 + evenStarts);
    EXPECT_EQ(ScreenDebugLines::lines().count(QStringLiteral("Generator failed: no holds in reach")), evenStarts);
}

TEST_F(ControllerTest, AlwaysThrowingRunsEndInTheUnexpectedFailure)
{
    generator.answerWith([](const GeneratorOptions&, std::int64_t) -> GeneratedRoute {
        throw std::runtime_error("broken");
    });
    GeneratorScreenController& screen = openScreen();
    generator.hold();
    screen.onTemplate(sampleWall());
    const GeneratorEntryPtr entry = screen.entries()[0];
    const std::int64_t firstSeed = entry->seed;
    generator.open();
    // Starts at 6 because the first six series run without a pause. From there each full series
    // needs 1000 ms of the manual clock, and the last round lets the pause after the fortieth
    // pass.
    for (int series = 6; series <= 40; ++series) {
        ASSERT_TRUE(runUntil([&] { return generator.chain(firstSeed).size() == series * 6; })) << series;
        drainEventsAndWorkers();
        clock.advance(1000ms);
    }
    ASSERT_TRUE(runUntil([&] { return !entry->generating(); }));
    EXPECT_EQ(generator.chain(firstSeed).size(), 240);
    // No run ever returned a route, yet the entry still gets one: it carries the failure, has no
    // points, and scores minus infinity.
    EXPECT_EQ(entry->route->failure, GenFailure::unexpected);
    EXPECT_TRUE(entry->route->points.isEmpty());
    EXPECT_EQ(entry->route->score, -std::numeric_limits<double>::infinity());
}

TEST_F(ControllerTest, ResultsOfDroppedEntriesAreNeverShown)
{
    generator.hold();
    GeneratorScreenController& screen = openScreen();
    screen.onTemplate(sampleWall());
    const QList<GeneratorEntryPtr> before = screen.entries();
    // All three runs must be under way before the settings change. An entry dropped before its run
    // began might not be counted, and the total below relies on all three.
    ASSERT_TRUE(runUntil([&] { return generator.count() == 3; }));

    screen.updateSettings(sessionSettings().withSpan(2));
    clock.advance(380ms);
    ASSERT_EQ(screen.entries().size(), 3);
    // Changed settings keep the current entry even while it is still generating, unlike an edited
    // template, which drops it.
    EXPECT_EQ(screen.entries()[0], before[0]);
    EXPECT_NE(screen.entries()[1], before[1]);
    EXPECT_NE(screen.entries()[2], before[2]);

    generator.open();
    ASSERT_TRUE(waitPublished());
    drainEventsAndWorkers();
    EXPECT_TRUE(before[0]->usable());
    // The runs of the dropped entries do finish, but their results are discarded and the entries
    // stay as they were.
    EXPECT_TRUE(before[1]->generating());
    EXPECT_TRUE(before[2]->generating());
    // Three first runs and two for the replacements.
    EXPECT_EQ(generator.count(), 5) << "dropped entries end at their next check";
}

TEST_F(ControllerTest, AClosedScreenPublishesNothing)
{
    generator.hold();
    GeneratorScreenController& screen = openScreen();
    screen.onTemplate(sampleWall());
    ASSERT_TRUE(runUntil([&] { return generator.count() == 3; }));
    // close() comes while the three results are still out, and the controller itself stays alive
    // to receive them. This tests the closed state rather than destruction.
    screen.close();
    const int changesAtClose = changes;

    generator.open();
    // Waits until the workers have delivered, then the drain hands their results to the event
    // loop. Without both steps the checks could pass simply because nothing had arrived yet.
    QThreadPool::globalInstance()->waitForDone();
    drainEventsAndWorkers();
    for (const GeneratorEntryPtr& entry : screen.entries()) EXPECT_TRUE(entry->generating());
    EXPECT_EQ(changes, changesAtClose);
    EXPECT_EQ(generator.count(), 3);
    screen.onTemplate(withFirstHoldMoved(sampleWall(), 0.01));
    EXPECT_EQ(screen.entries().size(), 3) << "a closed screen takes no template";
}

TEST_F(ControllerTest, AControllerDestroyedWhileRunsAreOutLeavesThemHarmless)
{
    generator.hold();
    GeneratorScreenController& screen = openScreen();
    screen.onTemplate(sampleWall());
    // The test keeps the entries itself, since the reference to the screen is no longer valid
    // after the reset.
    const QList<GeneratorEntryPtr> entries = screen.entries();
    ASSERT_TRUE(runUntil([&] { return generator.count() == 3; }));
    controller.reset();
    generator.open();
    QThreadPool::globalInstance()->waitForDone();
    drainEventsAndWorkers();
    // Gives any timer left behind by the destroyed controller the chance to fire.
    clock.advance(5000ms);
    for (const GeneratorEntryPtr& entry : entries) EXPECT_TRUE(entry->generating());
}

TEST_F(ControllerTest, TheFirstRunWaitsForTheScreensOwnPageMoveAtMostOnePointTwoSeconds)
{
    GeneratorScreenController& screen = openScreen();
    screen.onTemplate(sampleWall());
    ASSERT_TRUE(waitPublished());

    screen.pageMoveStarted();  // an animation the browser runs for the screen
    screen.onPage(1);
    // The entry is listed at once. Only its first run waits for the move to end.
    ASSERT_EQ(screen.entries().size(), 4);
    drainEventsAndWorkers();
    EXPECT_EQ(generator.count(), 3);
    // One idle check passes while the page is still moving, so the run is put off again.
    clock.advance(60ms);
    drainEventsAndWorkers();
    EXPECT_EQ(generator.count(), 3);
    screen.pageMoveEnded();
    // The end of the move does not start the run by itself. The next check, 60 ms later, finds the
    // screen idle and starts it.
    clock.advance(60ms);
    ASSERT_TRUE(runUntil([&] { return generator.count() == 4; }));

    screen.pageMoveStarted();  // one that never ends: 20 checks of 60 ms
    screen.onPage(2);
    // 19 checks cover 1140 ms without a run. The twentieth, at 20 × 60 = 1200 ms, starts it
    // although the move has not ended, so a lost end report cannot block an entry for good.
    for (int check = 1; check < 20; ++check) {
        clock.advance(60ms);
        drainEventsAndWorkers();
        ASSERT_EQ(generator.count(), 4) << check;
    }
    clock.advance(60ms);
    ASSERT_TRUE(runUntil([&] { return generator.count() == 5; }));
    screen.pageMoveEnded();
}

}  // namespace
}  // namespace vrex::testing
