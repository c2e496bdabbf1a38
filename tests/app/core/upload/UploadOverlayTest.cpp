// The status overlay over the session's real queue: which jobs it shows and where, the pill's
// texts, ring and controls, input beside the pills reaching the page, and pictures in both modes.
#include "app/l10n/Locale.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/upload/UploadStatusOverlay.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/scopes/AppLifecycle.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace vrex;
using namespace vrex::testing;
using namespace std::chrono_literals;

namespace {

// The page under the overlay: its background, and every mouse press it gets.
class PressCountingPage : public QWidget {
public:
    // The colours are read at paint time, so a repaint is enough when the theme changes.
    PressCountingPage()
    {
        watchTheme(this, [this](const AppTheme&) { update(); });
    }
    int presses = 0;

protected:
    // The handler does not call the base class, so the press stays accepted and ends here.
    // Otherwise it would go on up the parents to the root, which is of this same class.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colorsOf(this).background);
    }
};

// A job's work that waits for the test: it reports what it is told and ends (or fails) when told.
struct ScriptedWork {
    // The running coroutine waits on a copy of this completer, so completing this one has to wake
    // the copy too.
    Completer<void> gate;
    // Empty means the work reports no progress at all, which the pill shows as 0 %.
    std::optional<double> progressAtStart;
    bool fail = false;
    int runs = 0;
};

// Takes the work by value, so the coroutine keeps it alive while suspended. It waits on its own
// copy of the gate, then puts a new gate in place before it may throw. A failed run therefore
// leaves a closed gate behind too, and a retry stops there until the test opens it.
QCoro::Task<> runScriptedWork(std::shared_ptr<ScriptedWork> work, UploadProgress onProgress)
{
    ++work->runs;
    if (work->progressAtStart) onProgress(*work->progressAtStart);
    Completer<void> gate = work->gate;
    co_await gate.future();
    work->gate = Completer<void>();  // a retry waits again
    // The exception is what moves the job to its failed phase. Its text does not reach the pill,
    // which says just "Upload failed".
    if (work->fail) throw std::runtime_error("permission-denied: not allowed");
}

// Builds a small window by hand: root, provider scope, host, and in the host the page with the
// overlay over it. Tests start jobs through the real queue and steer them with gates and a manual
// clock. The helpers that change something settle the event loop before they return, so a test can
// check the widgets straight away.
class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Preferences go to a temporary folder, so a run neither reads nor changes real settings.
        // The lifecycle is passed by address and has to outlive the session.
        session = providers::ProviderContainer::create(
            {preferences::preferencesProvider.overrideWithValue(
                 preferences::PreferencesStore::open(dir.filePath("preferences.json"))),
             uploadLifecycleProvider.overrideWithValue(&lifecycle)});
        jobs = session->read(uploadJobsProvider.notifier());
        root = std::make_unique<PressCountingPage>();
        scope = new providers::ProviderScope(session, root.get());
        host = new QWidget;
        scope->setChild(host);
        // The page gets its parent before the overlay is created. Qt stacks later children higher,
        // so the overlay is painted above the page and is asked first for mouse input.
        page = new PressCountingPage;
        page->setParent(host);
        overlay = new UploadStatusOverlay(host);
        localizationScope.provide(root.get(), Localization::of(l10n::Locale(u"en")));
        themeHost = new ThemeHost(root.get(), false);
        themeHost->setMode(ThemeMode::light);
    }
    void TearDown() override
    {
        // Opens the gates first, so that waiting coroutines can run to their end while the session
        // still exists. The widgets go next, before the session they read from is disposed, and
        // the last drain handles whatever that posted.
        for (auto& [id, work] : works) work->gate.complete();
        drainEvents();
        root.reset();
        session->dispose();
        drainEvents();
    }

    // There are no layouts here, so sizes are set from the outside in, each taken from the parent
    // just resized. The overlay gets no geometry and has to follow the host by itself. May be
    // called again with another size.
    void show(int width, int height)
    {
        root->resize(width, height);
        root->show();
        scope->setGeometry(root->rect());
        host->setGeometry(scope->rect());
        page->setGeometry(host->rect());
        settle();
    }
    void settle()
    {
        // One pass may post work that runs in the next one, as when a coroutine resumes, changes
        // the job and the overlay then updates. Six passes are a fixed allowance, not a wait for a
        // condition.
        for (int i = 0; i < 6; ++i) drainEvents();
    }

    std::shared_ptr<ScriptedWork> add(const QString& label, std::optional<double> progress = std::nullopt)
    {
        auto work = std::make_shared<ScriptedWork>();
        work->progressAtStart = progress;
        // The label is the key under which finish() and TearDown() find the work. Adding the same
        // label again replaces the entry, so the earlier run should have been released by then.
        works[label] = work;
        runUnawaited(jobs->run(label, [work](UploadProgress onProgress) { return runScriptedWork(work, onProgress); }));
        settle();
        return work;
    }
    void finish(const QString& label, bool fail = false)
    {
        // The flag is set before the gate opens because the run reads it once it resumes. The
        // label must have been added before: operator[] would otherwise insert a null pointer,
        // which is then dereferenced.
        works[label]->fail = fail;
        works[label]->gate.complete();
        settle();
    }
    // Moves the manual clock, so waits of seconds, such as a done job leaving or a job counting as
    // stalled, cost no real time.
    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        settle();
    }
    std::vector<QString> shownIds() const
    {
        std::vector<QString> ids;
        for (JobPill* pill : overlay->pills()) ids.push_back(pill->job().id);
        return ids;
    }
    JobPill* pill() const
    {
        // An ASSERT cannot be used in a function that returns a value. With no pill the result is
        // null, and with several it is the top one.
        EXPECT_EQ(overlay->pills().size(), 1u);
        return overlay->pills().empty() ? nullptr : overlay->pills().front();
    }

    // Scale 0 makes animations end at once, so geometry is final after settle(). A test that needs
    // real durations puts another scale on top.
    motion::ScopedDurationScale instant{0};
    clock::ManualClock clock;
    // Declared after the clock it refers to, so it is destroyed before it.
    clock::ScopedClock scopedClock{clock};
    vrex::testing::TemporaryDir dir;
    scopes::AppLifecycle lifecycle;
    std::shared_ptr<providers::ProviderContainer> session;
    std::shared_ptr<UploadJobs> jobs;
    std::unique_ptr<PressCountingPage> root;
    providers::ProviderScope* scope = nullptr;
    QWidget* host = nullptr;
    PressCountingPage* page = nullptr;
    UploadStatusOverlay* overlay = nullptr;
    ThemeHost* themeHost = nullptr;
    std::map<QString, std::shared_ptr<ScriptedWork>> works;
};

}  // namespace

TEST_F(OverlayTest, showsTheTwoNewestJobsNewestOnTopAndTheNextOnceOneLeaves)
{
    show(480, 320);
    EXPECT_FALSE(overlay->isVisible()) << "nothing to show";
    add("first");
    add("second");
    add("third");
    // Ids count up from job0 in the order of adding, so the third job is job2. The oldest, job0,
    // has no pill yet.
    EXPECT_EQ(shownIds(), (std::vector<QString>{"job2", "job1"}));
    const std::vector<JobPill*> before = overlay->pills();
    EXPECT_LT(before[0]->geometry().bottom(), before[1]->geometry().top());

    finish("third");
    EXPECT_EQ(before[0]->job().phase, UploadPhase::done) << "the done pill shows until the job leaves";
    advance(3s);
    EXPECT_EQ(shownIds(), (std::vector<QString>{"job1", "job0"}));
    // before[1] was the lower pill and is now the upper one. Comparing pointers shows that it was
    // moved, not built anew.
    EXPECT_EQ(overlay->pills()[0], before[1]) << "the pill of a job that stays is the same pill";
    EXPECT_DOUBLE_EQ(overlay->pills()[0]->entry(), 1.0);
}

TEST_F(OverlayTest, aNewPillRisesAndFadesInOnceWhileThePillsAlreadyShownStayPut)
{
    motion::ScopedDurationScale realMotion{1};
    show(480, 320);
    add("first");
    advance(220ms);
    JobPill* first = overlay->pills()[0];
    const QRect firstPlace = first->geometry();
    ASSERT_DOUBLE_EQ(first->entry(), 1.0);

    add("second");
    JobPill* second = overlay->pills()[0];
    ASSERT_NE(second, first);
    // The bottom edge where the second pill comes to rest: window height, less the room below the
    // pills, the first pill's height and the gap of 6. The checks add 1 to bottom() because
    // QRect::bottom() is the last row inside the rectangle, not the edge after it.
    const int restingBottom = 320 - UploadStatusOverlay::bottomOffsetFor(480) - firstPlace.height() - 6;
    // Starts 10 below its place, transparent; half way through the ease-out cubic is 87.5 % there.
    EXPECT_DOUBLE_EQ(second->entry(), 0.0);
    EXPECT_EQ(second->geometry().bottom() + 1, restingBottom + 10);
    advance(110ms);
    // (The animation moves in frames of 16 ms.)
    EXPECT_NEAR(second->entry(), 0.875, 0.05);
    // At half time the curve gives 1 - 0.5³ = 0.875, so 1.25 of the 10 pixels are left, which is
    // about 1 after rounding.
    EXPECT_NEAR(second->geometry().bottom() + 1, restingBottom + 1, 1);
    advance(110ms);
    EXPECT_DOUBLE_EQ(second->entry(), 1.0);
    EXPECT_EQ(second->geometry().bottom() + 1, restingBottom);
    EXPECT_EQ(first->geometry(), firstPlace) << "the first pill did not move or replay its entry";
    EXPECT_DOUBLE_EQ(first->entry(), 1.0);
}

TEST_F(OverlayTest, onlyAFailedPillOffersRetryAndCloseAndBothWorkFromTheKeyboard)
{
    show(480, 320);
    add("a");
    // The same job goes through both rounds: the first looks at it while it waits at its gate, the
    // second lets it fail.
    for (const auto& [phase, fail] : {std::pair{UploadPhase::uploading, false}, std::pair{UploadPhase::failed, true}}) {
        if (phase == UploadPhase::failed) finish("a", fail);
        ASSERT_EQ(pill()->job().phase, phase);
        const bool failed = phase == UploadPhase::failed;
        EXPECT_EQ(pill()->retryButton()->isVisible(), failed) << toString(phase).toStdString();
        EXPECT_EQ(pill()->closeButton()->isVisible(), failed) << toString(phase).toStdString();
    }
    EXPECT_EQ(pill()->retryButton()->label(), "Try again");
    EXPECT_EQ(pill()->closeButton()->toolTip(), "Close");
    EXPECT_TRUE(pill()->retryButton()->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(pill()->closeButton()->focusPolicy() & Qt::TabFocus);

    // Tab reaches retry, whose Space runs the job again; it fails again; Tab and Enter close it.
    root->activateWindow();
    // A widget has keyboard focus only in the active window, so hasFocus() below would stay false
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    // Presses Tab until the target has focus, sending the key to the root while nothing has it.
    // The limit of six turns an unreachable button into a failed check, not an endless loop.
    const auto tabTo = [this](QWidget* target) {
        for (int i = 0; i < 6 && !target->hasFocus(); ++i) QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : root.get(), Qt::Key_Tab);
        return target->hasFocus();
    };
    ASSERT_TRUE(tabTo(pill()->retryButton()));
    QTest::keyClick(pill()->retryButton(), Qt::Key_Space);
    settle();
    // One run from add() and one from the retry, which calls the same work again and now waits at
    // its new gate.
    EXPECT_EQ(works["a"]->runs, 2);
    EXPECT_EQ(pill()->job().phase, UploadPhase::uploading);
    finish("a", true);
    ASSERT_TRUE(tabTo(pill()->closeButton()));
    QTest::keyClick(pill()->closeButton(), Qt::Key_Return);
    settle();
    // Closing removes the job from the queue, not just its pill from view.
    EXPECT_TRUE(session->read(uploadJobsProvider).empty());
    EXPECT_TRUE(overlay->pills().empty());
    EXPECT_FALSE(overlay->isVisible());

    // A done pill has no controls either.
    add("b");
    finish("b");
    EXPECT_EQ(pill()->job().phase, UploadPhase::done);
    EXPECT_FALSE(pill()->retryButton()->isVisible());
    EXPECT_FALSE(pill()->closeButton()->isVisible());
}

TEST_F(OverlayTest, thePillsStandHigherOnWindowsNarrowerThanNineHundred)
{
    add("a");
    struct Case {
        int width;
        int bottomRoom;
        int pillWidth;
    };
    // 899 and 900 stand on both sides of the limit. Pills are 340 wide where there is room; a
    // window of 300 leaves 268, which is 16 on either side. The window is resized between cases,
    // so the pill that is already shown has to move as well.
    for (const Case c : {Case{899, 78, 340}, Case{900, 18, 340}, Case{1400, 18, 340}, Case{300, 78, 268}}) {
        show(c.width, 600);
        const QRect place = pill()->geometry();
        EXPECT_EQ(600 - (place.bottom() + 1), c.bottomRoom) << c.width;
        EXPECT_EQ(place.width(), c.pillWidth) << c.width;
        EXPECT_EQ(place.left(), (c.width - c.pillWidth) / 2) << c.width;
    }
}

TEST_F(OverlayTest, clicksBesideThePillsReachThePageBelow)
{
    show(480, 320);
    add("a");
    add("b");
    const std::vector<JobPill*> pills = overlay->pills();
    const QRect upper = pills[0]->geometry();
    const QRect lower = pills[1]->geometry();
    // Points are in the host's coordinates, which match the pills' geometry because the overlay
    // covers the host. For the gap: if the upper pill's last row is 99 and the lower one starts at
    // 106, the point is (99 + 106) / 2 + 1 = 103, inside the free rows 100 to 105.
    const struct {
        QPoint at;
        bool reachesPage;
    } cases[] = {
        {QPoint(upper.left() - 4, upper.center().y()), true},   // beside a pill
        {QPoint(upper.center().x(), upper.top() - 20), true},   // above the pills
        {QPoint(lower.center().x(), lower.bottom() + 30), true},  // in the room below them
        {QPoint(upper.center().x(), (upper.bottom() + lower.top()) / 2 + 1), true},  // between them
        {upper.center(), false},
        {lower.center(), false},
    };
    for (const auto& c : cases) {
        const int before = page->presses;
        // The click goes to the native window, so Qt itself picks the widget under the point. Sent
        // to a widget directly, it would skip the very choice under test.
        QTest::mouseClick(root->windowHandle(), Qt::LeftButton, {}, host->mapTo(root.get(), c.at));
        settle();
        EXPECT_EQ(page->presses - before, c.reachesPage ? 1 : 0) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(OverlayTest, statusTextRingAndAnnouncedNameFollowTheJob)
{
    show(480, 320);
    struct Case {
        const char* name;
        std::optional<double> progress;
        bool stalled;
        std::optional<bool> fail;  // ended: failed or done
        const char* line;
        const char* announced;
        // The ring spins just for a stalled job without progress; at 35 % it stands still even
        // when stalled. The announced name leaves out the percentage.
        bool spinning;
    };
    const Case cases[] = {
        {"sending", 0.35, false, std::nullopt, "Photo  ·  Uploading 35 %", "Photo, Uploading", false},
        {"stalled at 0", std::nullopt, true, std::nullopt, "Photo  ·  Waiting for connection 0 %",
         "Photo, Waiting for connection", true},
        {"stalled at 35", 0.35, true, std::nullopt, "Photo  ·  Waiting for connection 35 %",
         "Photo, Waiting for connection", false},
        {"failed", std::nullopt, false, true, "Photo  ·  Upload failed", "Photo, Upload failed", false},
        {"done", std::nullopt, false, false, "Photo  ·  It's online", "Photo, It's online", false},
    };
    for (const Case& c : cases) {
        add("Photo", c.progress);
        if (c.stalled) advance(10s);
        // Tests whether the optional holds a value, not the value itself: a held false still ends
        // the job, as done.
        if (c.fail) finish("Photo", *c.fail);
        ASSERT_EQ(pill()->job().stalled, c.stalled) << c.name;
        EXPECT_EQ(pill()->line()->text(), QString::fromUtf8(c.line)) << c.name;
        EXPECT_EQ(pill()->accessibleName(), QString::fromUtf8(c.announced)) << c.name;
        EXPECT_EQ(pill()->mark()->spinning(), c.spinning) << c.name;
        jobs->dismiss(pill()->job().id);
        // Dismissing takes the job out of the queue, but its work may still wait at the gate.
        // Opening it lets that run end before the next add("Photo") replaces the entry in the map.
        works["Photo"]->gate.complete();
        settle();
    }
}

// Pictures of a pill in each state, in both modes, checked for the colours that must be there.
class OverlayPicturesTest : public OverlayTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(OverlayPicturesTest, eachStateInItsColours)
{
    const bool dark = GetParam() == ThemeMode::dark;
    themeHost->setMode(GetParam());
    show(420, 150);
    // Expected colours come from the palette of the mode, not from the widgets, so a pill that
    // ignored the mode would not match.
    const AppColors colors = dark ? darkColors() : lightColors();
    struct State {
        const char* name;
        std::optional<double> progress;
        bool stall;
        std::optional<bool> fail;
        QColor phase;
    };
    const State states[] = {
        {"uploading", 0.35, false, std::nullopt, jobPillMetrics::uploadingColour},
        {"stalled", std::nullopt, true, std::nullopt, jobPillMetrics::uploadingColour},
        {"failed", std::nullopt, false, true, jobPillMetrics::failedColour},
        {"done", std::nullopt, false, false, jobPillMetrics::doneColour},
    };
    for (const State& s : states) {
        add(QStringLiteral("Route “Crimpy”"), s.progress);
        if (s.stall) advance(10s);
        if (s.fail) finish(QStringLiteral("Route “Crimpy”"), *s.fail);
        settle();
        // Grabbing the root renders its children too, so page and overlay are in one picture.
        // Widget coordinates serve as pixel positions below, which needs a device pixel ratio of
        // 1.
        const QImage picture = root->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Pictures are written only when this variable names a folder; the checks run either way.
        const QString folder = qEnvironmentVariable("VREX_PICTURES_DIR");
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
            picture.save(QDir(folder).filePath(QStringLiteral("upload-pill-%1-%2.png")
                                                   .arg(QString::fromLatin1(s.name), dark ? "dark" : "light")));
        }
        // The pill's geometry is relative to the overlay and the mark's to the pill, so both are
        // moved into the root's coordinates, where the picture's pixels are.
        const QRect card = pill()->geometry().translated(host->mapTo(root.get(), QPoint()));
        const QRect mark = pill()->mark()->geometry().translated(card.topLeft());
        auto near = [](QRgb a, QColor b, int tolerance) {
            return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
                   std::abs(qBlue(a) - b.blue()) <= tolerance;
        };
        // One matching pixel is enough. The loops include bottom() and right(), which in a QRect
        // still belong to the area.
        auto anywhere = [&](const QRect& area, QColor colour, int tolerance) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    if (near(picture.pixel(x, y), colour, tolerance)) return true;
                }
            }
            return false;
        };
        // The page around, the pill's surface inside, the phase colour in the mark.
        EXPECT_TRUE(near(picture.pixel(2, 2), colors.background, 2)) << s.name;
        EXPECT_TRUE(near(picture.pixel(card.center().x(), card.top() + 3), colors.surface, 3)) << s.name;
        // The tolerance is wider here and for the text than for plain surfaces, because the edges
        // of thin strokes and letters blend with what is behind them.
        EXPECT_TRUE(anywhere(mark, s.phase, 40)) << s.name;
        EXPECT_EQ(mark.size(), QSize(22, 22));
        EXPECT_LE(card.width(), 340);
        // The label in the main text colour, the failed status in red.
        EXPECT_TRUE(anywhere(pill()->line()->geometry().translated(card.topLeft()), colors.textPrimary, 60)) << s.name;
        // Needs both tests: the done state holds a value too, but it is false.
        if (s.fail && *s.fail) {
            EXPECT_TRUE(anywhere(pill()->line()->geometry().translated(card.topLeft()), jobPillMetrics::failedColour, 60));
        }
        jobs->dismiss(pill()->job().id);
        works[QStringLiteral("Route “Crimpy”")]->gate.complete();
        settle();
    }
}

// The generator turns the mode into the end of the test's name, as in eachStateInItsColours/dark.
// GoogleTest needs these names to be unique.
INSTANTIATE_TEST_SUITE_P(Modes, OverlayPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& mode) {
                             return mode.param == ThemeMode::dark ? "dark" : "light";
                         });
