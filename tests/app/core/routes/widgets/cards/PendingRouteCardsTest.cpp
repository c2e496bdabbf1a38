// The cards of a wall's new routes still uploading: which jobs they show and what each says,
// without a screen; then over the session's real upload queue (a real preferences file, the
// app's clock): another wall's job and a done job absent, a failed job's full red bar, its text
// and the retry that runs it again, a stalled job's text and partial bar, the percent rounded
// half away from zero, a kept job, and the preview decoded once from the real photo file.
#include "app/l10n/AppLocalizations.h"
#include "core/routes/widgets/cards/PendingRouteCard.h"
#include "core/routes/widgets/cards/PendingRouteCards.h"
#include "core/routes/widgets/cards/PendingRouteJobs.h"
#include "core/routes/widgets/cards/PendingRoutePreview.h"
#include "core/routes/widgets/cards/RouteGradeBadge.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ActionButton.h"
#include "platform/async/Completer.h"
#include "tests/app/core/routes/widgets/cards/CardsFixture.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <map>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Checks a wall's upload cards at two levels. The plain tests pass hand-built UploadJob values to
// the functions that filter, round, word and tint them, and give real files to the preview
// decoder. The fixture tests put PendingRouteCards in a window and start jobs on the session's
// queue, whose work is a scripted coroutine: it reports its progress values, then waits at a gate
// until the test opens it. settle() has to run between a change and the check that reads the
// cards.
UploadJob pendingTestJob(const QString& id, QMap<QString, QString> meta, UploadPhase phase = UploadPhase::uploading)
{
    return UploadJob{.id = id, .label = id, .meta = std::move(meta), .phase = phase};
}

// The photo key is present even when no path is given; its value is then an empty QString.
QMap<QString, QString> routeMeta(const QString& wallId, const QString& name = QStringLiteral("Blue arete"),
                                 const QString& grade = QStringLiteral("6B+"), const QString& photo = {})
{
    return {{"kind", "route"}, {"wallId", wallId}, {"name", name}, {"grade", grade}, {"photo", photo}};
}

TEST(PendingRouteJobsTest, onlyTheWallsRoutesThatAreNotDoneShowInQueueOrder)
{
    // job1 differs from job0 by its wall, job2 and job3 by their kind, job4 by being done and job6
    // by having no kind at all. job5 has failed and still shows, since its card is where the retry
    // is offered. job7 is as good as job0 and proves the order.
    const std::vector<UploadJob> queue = {
        pendingTestJob("job0", routeMeta("w1")),
        pendingTestJob("job1", routeMeta("w2")),
        pendingTestJob("job2", {{"kind", "route-edit"}, {"wallId", "w1"}}),
        pendingTestJob("job3", {{"kind", "outdoor_photo"}, {"wallId", "w1"}}),
        pendingTestJob("job4", routeMeta("w1"), UploadPhase::done),
        pendingTestJob("job5", routeMeta("w1"), UploadPhase::failed),
        pendingTestJob("job6", {{"wallId", "w1"}}),
        pendingTestJob("job7", routeMeta("w1")),
    };
    QStringList ids;
    for (const UploadJob& job : pendingRouteJobs(queue, "w1")) ids << job.id;
    EXPECT_EQ(ids, (QStringList{"job0", "job5", "job7"}));
    EXPECT_TRUE(pendingRouteJobs(queue, "w9").empty());
}

TEST(PendingRouteJobsTest, thePercentIsRoundedHalfAwayFromZero)
{
    // 0.125 is exact in binary, so 12.5 must become 13, where rounding half to even would give 12.
    // Values outside 0 to 1 end at 0 or 100. NaN needs an answer of its own, because converting it
    // to int is undefined.
    const std::pair<double, int> cases[] = {{0.426, 43}, {0.004, 0}, {0.995, 100}, {0.125, 13}, {0.005, 1},
                                            {0.0, 0},    {1.0, 100}, {1.7, 100},   {-0.2, 0},
                                            {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& [progress, percent] : cases) EXPECT_EQ(uploadPercent(progress), percent) << progress;
}

TEST(PendingRouteJobsTest, theStatusBarAndTintFollowThePhase)
{
    const auto english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    UploadJob job = pendingTestJob("job0", routeMeta("w1"));
    job.progress = 0.426;
    struct Case {
        const char* what;
        UploadPhase phase;
        bool stalled;
        QString text;
        double bar;
        QColor tint;
    };
    // The job's progress stays at 0.426 in all three rows, so the failed row's 1.0 can come only
    // from the phase, and the stalled row shows that waiting changes the text but neither bar nor
    // tint.
    const Case cases[] = {
        {"uploading", UploadPhase::uploading, false, QStringLiteral("Uploading · 43 %"), 0.426, brand::blue},
        {"stalled", UploadPhase::uploading, true, QStringLiteral("Waiting for connection"), 0.426, brand::blue},
        {"failed", UploadPhase::failed, false, QStringLiteral("Upload failed"), 1.0, brand::errorRed},
    };
    for (const Case& c : cases) {
        job.phase = c.phase;
        job.stalled = c.stalled;
        EXPECT_EQ(pendingRouteStatusText(job, *english), c.text) << c.what;
        EXPECT_DOUBLE_EQ(pendingRouteBarValue(job), c.bar) << c.what;
        EXPECT_EQ(pendingRouteTint(job), c.tint) << c.what;
    }
}

TEST(PendingRoutePreviewImageTest, aPictureShowsAsTheCardsSquareWhetherOrNotItsHeaderTellsItsSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Twice as wide as it is high, so a 24 by 24 result cannot be the picture merely scaled in
    // proportion. One solid colour makes the centre pixel predictable however it is cropped.
    QImage wide(80, 40, QImage::Format_RGB32);
    wide.fill(Qt::red);
    const auto saved = [&](const char* name, const char* format) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(wide.save(path, format)) << name;
        return path;
    };
    const QString notAPicture = dir.filePath(QStringLiteral("notes.jpg"));
    {
        // The inner scope closes the file, which writes its bytes out before the decoder opens it.
        QFile file(notAPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    struct Case {
        const char* what;
        QString path;
        bool shown;
    };
    const Case cases[] = {
        {"a header that tells its size", saved("wall.png", "PNG"), true},
        // The icon format's reader tells no size before it decodes.
        {"a header that tells none", saved("wall.icns", "ICNS"), true},
        {"no file", dir.filePath(QStringLiteral("missing.jpg")), false},
        {"not a picture", notAPicture, false},
        {"no path", QString(), false},
    };
    for (const Case& c : cases) {
        const QImage preview = pendingRoutePreviewImage(c.path, 24);
        EXPECT_EQ(!preview.isNull(), c.shown) << c.what;
        // Also leaves the row when a picture was expected but came back null: that is already
        // reported above, and a null image has no pixel to read.
        if (!c.shown || preview.isNull()) continue;
        EXPECT_EQ(preview.size(), QSize(24, 24)) << c.what;
        EXPECT_EQ(QColor(preview.pixel(12, 12)), QColor(Qt::red)) << c.what;
    }
}

// A job's work that the test drives: it reports what it is told and ends (or fails) when told.
struct PendingScriptedWork {
    // Copies of a Completer share one completion, so opening this gate wakes a coroutine that
    // waits on its own copy.
    Completer<void> gate;
    std::vector<double> progress;
    bool fail = false;
    int runs = 0;
};

// The script comes as a shared_ptr by value, so the coroutine's frame keeps it alive while the
// work is suspended.
QCoro::Task<> runPendingScriptedWork(std::shared_ptr<PendingScriptedWork> work, UploadProgress onProgress)
{
    ++work->runs;
    // Reported before the wait, so a job held at its gate shows the last of these values.
    for (double value : work->progress) onProgress(value);
    // The copy stays valid in the frame when the member is replaced after the wait.
    Completer<void> gate = work->gate;
    co_await gate.future();
    work->gate = Completer<void>();  // a retry waits again
    // Read only after the gate opens, so the test can decide the outcome as late as the moment it
    // ends the job.
    if (work->fail) throw std::runtime_error("permission-denied: not allowed");
}

// Gives each test a signed-in climber, an open window and the queue that window's cards listen to.
// The works map ties a job's key to its script, so a test can end, fail or change a job it started
// earlier.
class PendingRouteCardsTest : public RouteCardsTest {
protected:
    void SetUp() override
    {
        RouteCardsTest::SetUp();
        uid = signInClimber();
        openWindow();
        // Read from the window's own container: a queue from elsewhere would take jobs that these
        // cards never see.
        queue = window->container().read(uploadJobsProvider.notifier());
    }
    void TearDown() override
    {
        // Coroutines still waiting are let go first, while the window and queue exist; the base
        // TearDown then destroys the window. A run that has already ended left a fresh gate
        // behind, so this does not open a used one.
        for (auto& [id, work] : works) work->gate.complete();
        settle();
        // Done here and not at the end of the test that registers the kind, so it also happens
        // when a failed ASSERT leaves that test early.
        UploadJobs::unregisterKind(QStringLiteral("route"));
        RouteCardsTest::TearDown();
    }

    // Starts a job and returns once its work has reported and stands at its gate. The key is both
    // the job's label in the queue and its entry in works.
    std::shared_ptr<PendingScriptedWork> add(const QString& key, QMap<QString, QString> meta, std::vector<double> progress = {})
    {
        auto work = std::make_shared<PendingScriptedWork>();
        work->progress = std::move(progress);
        works[key] = work;
        // A retry calls this same lambda, which reads the shared script again, so changes made to
        // works[key] between runs take effect in the next one.
        runUnawaited(queue->run(key, [work](UploadProgress onProgress) { return runPendingScriptedWork(work, onProgress); },
                                std::move(meta)));
        settle();
        return work;
    }
    // Sets the outcome before opening the gate, because the coroutine reads it on waking. The key
    // must already be in works: operator[] would otherwise insert a null pointer.
    void finish(const QString& key, bool fail = false)
    {
        works[key]->fail = fail;
        works[key]->gate.complete();
        settle();
    }
    QString photoFile(const QString& name)
    {
        const QString path = files.filePath(name);
        EXPECT_TRUE(cardsTestWallPhoto(640, 400).save(path, "JPEG", 90));
        return path;
    }
    QStringList shownNames(const PendingRouteCards& cards) const
    {
        QStringList names;
        for (PendingRouteCard* card : cards.cards()) names << card->nameText();
        return names;
    }

    QString uid;
    std::shared_ptr<UploadJobs> queue;
    std::map<QString, std::shared_ptr<PendingScriptedWork>> works;
};

TEST_F(PendingRouteCardsTest, theWallsUploadsShowTheirProgressFailureRetryAndStallAndLeaveWhenDone)
{
    auto* cards = window->place(new PendingRouteCards(QStringLiteral("w1")));
    EXPECT_TRUE(cards->cards().empty());
    EXPECT_EQ(cards->sizeHint(), QSize(0, 0));

    add("a", routeMeta("w1", "Blue arete", "6B+"), {0.426});
    add("other wall", routeMeta("w2", "Elsewhere"));
    add("edit", {{"kind", "route-edit"}, {"wallId", "w1"}, {"name", "Edited"}});
    add("b", routeMeta("w1", "Quick one", ""), {0.004});
    // Rounds up to 100 % while the job is still running, so a full percentage alone must not
    // remove the card.
    add("c", routeMeta("w1", "Nearly", "7A"), {0.995});
    EXPECT_EQ(shownNames(*cards), (QStringList{"Blue arete", "Quick one", "Nearly"}));
    EXPECT_GT(cards->sizeHint().height(), 0);
    // Held through the failure and the retry below, which must update this card in place.
    PendingRouteCard* first = cards->cards()[0];
    EXPECT_EQ(first->statusText(), QStringLiteral("Uploading · 43 %"));
    EXPECT_DOUBLE_EQ(first->bar()->value(), 0.426);
    EXPECT_EQ(first->tint(), brand::blue);
    ASSERT_NE(first->gradeBadge(), nullptr);
    EXPECT_EQ(first->gradeBadge()->text(), QStringLiteral("6B+")) << "as stored, not in the user's scale";
    EXPECT_EQ(first->gradeBadge()->colour(), brand::blue);
    EXPECT_FALSE(first->retryButton()->isVisible());
    EXPECT_EQ(cards->cards()[1]->statusText(), QStringLiteral("Uploading · 0 %"));
    EXPECT_EQ(cards->cards()[1]->gradeBadge(), nullptr) << "no stored grade";
    EXPECT_EQ(cards->cards()[2]->statusText(), QStringLiteral("Uploading · 100 %"));

    // A job that is done leaves at once, before the queue forgets it.
    finish("c");
    EXPECT_EQ(shownNames(*cards), (QStringList{"Blue arete", "Quick one"}));

    // Failed: the red full bar, the text in red and the retry, which runs the job again.
    finish("a", true);
    // ASSERT and not EXPECT: had the card been rebuilt, the checks that follow would go through a
    // stale pointer.
    ASSERT_EQ(cards->cards()[0], first) << "the card of a job that stays is the same card";
    EXPECT_EQ(first->tint(), brand::errorRed);
    EXPECT_DOUBLE_EQ(first->bar()->value(), 1.0);
    EXPECT_EQ(first->bar()->tint(), brand::errorRed);
    EXPECT_EQ(first->gradeBadge()->colour(), brand::errorRed);
    EXPECT_EQ(first->statusText(), QStringLiteral("Upload failed"));
    ASSERT_TRUE(first->retryButton()->isVisible());
    EXPECT_EQ(first->retryButton()->label(), QStringLiteral("Try again"));
    // Changed before the click, since the second run reads the same script: it reports 0.2, which
    // the card shows as 20 %.
    works["a"]->fail = false;
    works["a"]->progress = {0.2};
    QTest::mouseClick(first->retryButton(), Qt::LeftButton);
    settle();
    // Proves that the button ran the work again and did not just reset the card's look.
    EXPECT_EQ(works["a"]->runs, 2);
    EXPECT_EQ(first->statusText(), QStringLiteral("Uploading · 20 %"));
    EXPECT_EQ(first->tint(), brand::blue);
    EXPECT_FALSE(first->retryButton()->isVisible());

    // Stalled: no progress for longer than the stall time.
    advance(uploadTiming::stallAfter + uploadTiming::stallTick);
    // The job b, second now that c has left. Its only report was 0.004, and the bar keeps that
    // value while the text changes.
    PendingRouteCard* second = cards->cards()[1];
    EXPECT_EQ(second->statusText(), QStringLiteral("Waiting for connection"));
    EXPECT_DOUBLE_EQ(second->bar()->value(), 0.004);
    EXPECT_EQ(second->tint(), brand::blue);

    // The retried run waits at the gate that the first run put back, so the same helper can end
    // it.
    finish("a");
    finish("b");
    EXPECT_TRUE(cards->cards().empty());
    EXPECT_EQ(cards->sizeHint(), QSize(0, 0));
}

TEST_F(PendingRouteCardsTest, aKeptRouteSaveShowsAsAnyOther)
{
    auto work = std::make_shared<PendingScriptedWork>();
    // A kept job arrives as a stored request and not as a callable, so its kind needs a factory
    // that makes the work; it is registered before runKept asks for it.
    UploadJobs::registerKind(QStringLiteral("route"), [work](const providers::Ref&, const QJsonObject&) -> UploadJobTask {
        return [work](UploadProgress onProgress) { return runPendingScriptedWork(work, onProgress); };
    });
    work->progress = {0.5};
    // Entered by hand because add() is bypassed; without it TearDown would leave this job waiting.
    works["kept"] = work;
    auto* cards = window->place(new PendingRouteCards(QStringLiteral("w1")));
    queue->openFor(uid);
    runUnawaited(queue->runKept(QStringLiteral("Route “Kept one”"), KeptUploadRequest{.kind = QStringLiteral("route"), .inputs = {}},
                                routeMeta("w1", "Kept one")));
    settle();
    ASSERT_EQ(cards->cards().size(), 1u);
    EXPECT_EQ(cards->cards()[0]->nameText(), QStringLiteral("Kept one"));
    EXPECT_EQ(cards->cards()[0]->statusText(), QStringLiteral("Uploading · 50 %"));
}

TEST_F(PendingRouteCardsTest, thePreviewIsTheLocalPhotoDecodedOnceAtTheCardsSize)
{
    auto* cards = window->place(new PendingRouteCards(QStringLiteral("w1")));
    add("photo", routeMeta("w1", "With photo", "6A", photoFile("first.jpg")), {0.1});
    add("none", routeMeta("w1", "Without photo", "6A"));
    add("gone", routeMeta("w1", "Missing file", "6A", files.filePath("missing.jpg")));
    ASSERT_EQ(cards->cards().size(), 3u);
    PendingRoutePreview* preview = cards->cards()[0]->preview();
    // The photo may appear later than settle() returns, so the test polls for it before looking at
    // the image.
    ASSERT_TRUE(runUntil([&] { return preview->showsPhoto(); }));
    const int side = pendingRoutePreviewMetrics::side;
    // The image is measured in device pixels: at a ratio of 2 it is twice the side each way.
    EXPECT_EQ(preview->image().size(), QSize(side, side) * qApp->devicePixelRatio());
    EXPECT_FALSE(cards->cards()[1]->preview()->showsPhoto());
    // The missing file counts as one decode although it gives no photo. Waiting for that count
    // makes the next check judge a finished attempt and not one still to come.
    ASSERT_TRUE(runUntil([&] { return cards->cards()[2]->preview()->decodes() == 1; }));
    EXPECT_FALSE(cards->cards()[2]->preview()->showsPhoto());

    // Progress redraws the card's bar and text; the photo is not read again.
    for (double value : {0.3, 0.6, 0.9}) {
        // Each round fails the run in progress and retries it, and the new run reports this value.
        // After three rounds the job is still uploading, at 0.9.
        works["photo"]->progress = {value};
        finish("photo", true);
        QTest::mouseClick(cards->cards()[0]->retryButton(), Qt::LeftButton);
        settle();
    }
    EXPECT_EQ(cards->cards()[0]->preview(), preview);
    EXPECT_EQ(preview->decodes(), 1);
    EXPECT_EQ(cards->cards()[0]->statusText(), QStringLiteral("Uploading · 90 %"));
}

}  // namespace
}  // namespace vrex::testing
