// Uploads that outlive their session: kept per user, followed or resumed by the same user's next
// session (after a sign-out, an account switch, a restart of the session or of the application),
// never shown to another user, and forgotten once finished, aborted or closed.
#include "platform/preferences/PreferencesStore.h"
#include "tests/app/core/upload/UploadFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;
using namespace std::chrono_literals;

namespace {

// Runs photo uploads in one session container, then opens another over the same preferences store
// and checks whether its queue follows, resumes or ignores them. openSession gives a queue its
// user, startKept adds a job that is also stored, and keptFor reads the store itself, so what a
// queue shows can be compared with what is kept. A photo's save belongs to the fixture rather than
// to a container, so it can outlast the session that started it. The store holds a job's kind and
// inputs, not its task, so the kind must be registered before a kept job can run again.
class KeptUploadsTest : public UploadTest {
protected:
    // Containers opened here share the fixture's current store, which is how a kept job reaches
    // the next one. After settle() a resumed upload has already run to its hold, its failure or
    // its end.
    std::shared_ptr<providers::ProviderContainer> openSession(const QString& owner)
    {
        auto session = newSession(store);
        queueOf(*session)->openFor(owner);
        settle();
        return session;
    }
    // The upload is not awaited, so a test can go on while a hold keeps it waiting. Its inputs
    // name the signed-in user, whoever owns the queue.
    void startKept(providers::ProviderContainer& session, const QString& photoId)
    {
        runUnawaited(queueOf(session)->runKept(QStringLiteral("Photo ") + photoId, {photoKind, photoInputs(photoId)}));
        settle();
    }
    std::vector<KeptUploadJob> keptFor(const QString& owner) const { return keptUploadJobs::load(*store, owner); }

    // Ends the process's use of the preferences file and opens it again, as the next run would.
    void reopenPreferences()
    {
        // The installed pointer is cleared before restart() changes the reporter, then set to the
        // one the new run holds. Sessions opened afterwards use the new store.
        CrashReporter::install(nullptr);
        restart();  // the crash reporter's own new run, on a new store over the same file
        CrashReporter::install(reporter.get());
    }
};

}  // namespace

TEST_F(KeptUploadsTest, theNextSessionOfTheSameUserFollowsAnUploadStillRunningInsteadOfStartingItAgain)
{
    // The hold must be in place before the upload starts, or the save would run straight to its
    // end.
    Completer<void> gate = hold("a");
    auto first = openSession(uid);
    startKept(*first, "a");
    // The record is written while the upload is still running, not when the session ends.
    ASSERT_EQ(keptFor(uid).size(), 1u);
    EXPECT_EQ(keptFor(uid)[0].kind, photoKind);

    // Signed out and in again (or the error view's restart): the container is replaced.
    first->dispose();
    auto second = openSession(uid);
    UploadJobList shown = jobsOf(*second);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].id, "job0");
    EXPECT_EQ(shown[0].label, "Photo a");
    EXPECT_EQ(shown[0].phase, UploadPhase::uploading);
    EXPECT_DOUBLE_EQ(shown[0].progress, 0.5) << "where the running upload is";
    EXPECT_EQ(runs["a"], 1) << "no second run beside the first";

    // This ends the run that the first session started, and the second queue sees it finish.
    gate.complete();
    settle();
    shown = jobsOf(*second);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].phase, UploadPhase::done);
    EXPECT_TRUE(keptFor(uid).empty()) << "finished: no longer kept";
    EXPECT_EQ(savedPhotos(uid).size(), 1);
}

TEST_F(KeptUploadsTest, afterARestartTheSameUserResumesTheUploadAndAnotherUserNeverSeesIt)
{
    // The first run fails after its session ended: nothing is shown or retried there, the upload
    // stays kept.
    Completer<void> gate = hold("a");
    auto first = openSession(uid);
    startKept(*first, "a");
    first->dispose();
    // Set once the transfer is over and before the gate opens, so the next storage call is the
    // address lookup. Set before startKept, it would fail the upload itself.
    files().failNextCall(QStringLiteral("retry-limit-exceeded"));  // its address lookup fails
    gate.complete();
    settle();
    ASSERT_EQ(runs["a"], 1);
    ASSERT_EQ(keptFor(uid).size(), 1u);

    reopenPreferences();
    ASSERT_EQ(keptFor(uid).size(), 1u) << "on disk, not only in memory";

    auto otherUser = openSession(QStringLiteral("another-uid"));
    EXPECT_TRUE(jobsOf(*otherUser).empty());
    EXPECT_EQ(runs["a"], 1);
    otherUser->dispose();

    // The first run removed its hold before it failed, so the second does not wait and is done by
    // the time openSession returns.
    auto mine = openSession(uid);
    EXPECT_EQ(runs["a"], 2) << "resumed";
    UploadJobList shown = jobsOf(*mine);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].phase, UploadPhase::done);
    EXPECT_EQ(shown[0].meta.value("kind"), photoKind);
    EXPECT_TRUE(keptFor(uid).empty());
    EXPECT_EQ(savedPhotos(uid).size(), 1) << "the second run did not add the photo twice";
}

TEST_F(KeptUploadsTest, anUploadWhoseKindIsNotRegisteredYetShowsFailedAndStartsWhenItIs)
{
    auto first = openSession(uid);
    Completer<void> gate = hold("a");
    startKept(*first, "a");
    first->dispose();
    // The run under way already has its task and goes on. What the next queue lacks is a way to
    // build one from the stored kind and inputs.
    UploadJobs::unregisterKind(photoKind);
    // The old run ends with the application (here: the test's own failure of it).
    files().failNextCall(QStringLiteral("unknown"));
    gate.complete();
    settle();

    auto next = openSession(uid);
    UploadJobList shown = jobsOf(*next);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].phase, UploadPhase::failed);
    runUnawaited(queueOf(*next)->retry(shown[0].id));
    settle();
    EXPECT_EQ(jobsOf(*next)[0].phase, UploadPhase::failed) << "nothing to run it with yet";
    EXPECT_EQ(runs["a"], 1);

    // Registering the kind is itself what starts the job: no further retry or openFor follows, yet
    // the run count goes from 1 to 2.
    UploadJobs::registerKind(photoKind, [this](const providers::Ref&, const QJsonObject& inputs) {
        return photoTask(inputs.value("uid").toString(), inputs.value("photoId").toString());
    });
    settle();
    EXPECT_EQ(runs["a"], 2);
    EXPECT_EQ(jobsOf(*next)[0].phase, UploadPhase::done);
    EXPECT_TRUE(keptFor(uid).empty());
}

TEST_F(KeptUploadsTest, anUploadThatFailedForGoodComesBackFailedAndRunsOnlyWhenTheUserRetries)
{
    auto first = openSession(uid);
    // This error is not a transient one, so the failure is reported at once and no retry is
    // scheduled.
    files().failNextCall(QStringLiteral("unauthorized"));
    startKept(*first, "a");
    ASSERT_EQ(jobsOf(*first)[0].phase, UploadPhase::failed);
    ASSERT_EQ(uploadReports().size(), 1);
    first->dispose();

    auto next = openSession(uid);
    UploadJobList shown = jobsOf(*next);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].phase, UploadPhase::failed);
    // Five minutes is longer than all the automatic delays together (10 + 40 + 120 = 170 s), and
    // resuming is the other trigger for a retry. Neither may run this job.
    advance(5min);
    resumeApp();
    EXPECT_EQ(runs["a"], 1);

    runUnawaited(queueOf(*next)->retry(shown[0].id));
    settle();
    EXPECT_EQ(runs["a"], 2);
    EXPECT_EQ(jobsOf(*next)[0].phase, UploadPhase::done);
    EXPECT_TRUE(keptFor(uid).empty());
}

TEST_F(KeptUploadsTest, closedAndAbortedUploadsAreForgotten)
{
    auto session = openSession(uid);
    // The first upload uses up this single failure, so the second one transfers normally and ends
    // only through its abort.
    files().failNextCall(QStringLiteral("unauthorized"));
    startKept(*session, "closed");
    Completer<void> gate = hold("aborted");
    abortAfterHold.insert("aborted");
    startKept(*session, "aborted");
    ASSERT_EQ(keptFor(uid).size(), 2u);

    // job0 is the failed upload, closed by the user. The other leaves by itself when its gate
    // opens and it throws the abort.
    queueOf(*session)->dismiss("job0");
    gate.complete();
    settle();
    EXPECT_TRUE(jobsOf(*session).empty());
    EXPECT_TRUE(keptFor(uid).empty());
    session->dispose();
    // A new session reads the store afresh, so an empty list here means the records are gone and
    // not just hidden in the old queue.
    EXPECT_TRUE(jobsOf(*openSession(uid)).empty());
}

TEST_F(KeptUploadsTest, anUploadStartedBeforeTheUserIsKnownIsKeptOnceItIs)
{
    Completer<void> gate = hold("a");
    // Without openFor the queue has no owner yet, so the upload runs but cannot be stored.
    auto session = newSession(store);
    startKept(*session, "a");
    EXPECT_TRUE(keptFor(uid).empty());
    // The running job is stored during this call, as the next line checks without settling first.
    // The queue must also recognise the record as its own job and not add it again.
    queueOf(*session)->openFor(uid);
    ASSERT_EQ(keptFor(uid).size(), 1u);
    EXPECT_EQ(jobsOf(*session).size(), 1u) << "not brought back a second time";
    // Another user's later call changes nothing: the session has its user.
    queueOf(*session)->openFor(QStringLiteral("another-uid"));
    EXPECT_EQ(queueOf(*session)->owner(), uid);
    gate.complete();
    settle();
    EXPECT_TRUE(keptFor(uid).empty());
}

TEST_F(KeptUploadsTest, aStartedUploadIsInTheFileWhenItsStartReturnsAndAQueueWithoutItsUserRefusesOne)
{
    Completer<void> gate = hold("a");
    auto session = openSession(uid);
    // The awaited start ends when the record is written, not when the upload is done: the gate is
    // still closed here.
    awaitTask(queueOf(*session)->startKept(QStringLiteral("Photo a"), {photoKind, photoInputs("a")}));
    // A second store opened from the same path reads the file, while the fixture's store could
    // answer from memory.
    const auto nextRun = preferences::PreferencesStore::open(store->path());
    ASSERT_EQ(keptUploadJobs::load(*nextRun, uid).size(), 1u) << "in the file, not only in memory";
    EXPECT_EQ(runs["a"], 1) << "and running";
    gate.complete();
    settle();
    EXPECT_EQ(jobsOf(*session)[0].phase, UploadPhase::done);
    EXPECT_TRUE(keptFor(uid).empty());

    // Before the queue knows its user there is nobody to keep it for: nothing is started or shown.
    auto anonymous = newSession(store);
    // Unlike runKept, which accepts a job before the user is known and stores it later, startKept
    // promises a stored record on return and so throws.
    EXPECT_THROW(awaitTask(queueOf(*anonymous)->startKept(QStringLiteral("Photo b"), {photoKind, photoInputs("b")})),
                 std::logic_error);
    EXPECT_TRUE(jobsOf(*anonymous).empty());
    EXPECT_EQ(runs["b"], 0);
}

TEST_F(KeptUploadsTest, aKindHearsOfItsJobsClosedBeforeTheyFinishedAndOfWhatIsKeptWhenAQueueOpens)
{
    // The hooks capture these locals by reference and must not be called after the test body.
    // TearDown unregisters the kind before it disposes of the sessions.
    std::vector<QJsonObject> abandoned;
    std::vector<std::vector<QJsonObject>> opened;
    UploadKindHooks hooks;
    hooks.abandoned = [&](const providers::Ref&, const QString& owner, const QJsonObject& inputs) {
        EXPECT_EQ(owner, uid);
        abandoned.push_back(inputs);
    };
    hooks.opened = [&](const providers::Ref&, const QString& owner, const std::vector<QJsonObject>& kept) {
        EXPECT_EQ(owner, uid);
        opened.push_back(kept);
    };
    // This replaces the registration made in SetUp, which had no hooks, and must come before a
    // session opens for the opened hook to be called.
    UploadJobs::registerKind(
        photoKind,
        [this](const providers::Ref&, const QJsonObject& inputs) {
            return photoTask(inputs.value("uid").toString(), inputs.value("photoId").toString());
        },
        hooks);
    keptUploadJobs::put(store, "another-uid",
                        KeptUploadJob{.key = "k9", .kind = photoKind, .inputs = photoInputs("z"), .label = "Photo z"});

    auto session = openSession(uid);
    // The hook is called even when nothing is kept for the user.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].empty()) << "another user's jobs are not this queue's";

    files().failNextCall(QStringLiteral("unauthorized"));
    startKept(*session, "failed");
    Completer<void> gate = hold("finished");
    startKept(*session, "finished");
    ASSERT_EQ(jobsOf(*session)[0].phase, UploadPhase::failed);
    // The first session is left open, so two queues of the same user now exist side by side. The
    // failed job and the held one are both still stored.
    auto next = openSession(uid);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].size(), 2u) << "both kept";

    gate.complete();
    settle();
    EXPECT_TRUE(abandoned.empty()) << "a finished job is not abandoned";
    // Two sessions are open, yet closing the job in one of them gives a single call, with the
    // inputs the job was started with.
    queueOf(*session)->dismiss(jobsOf(*session)[0].id);
    ASSERT_EQ(abandoned.size(), 1u);
    EXPECT_EQ(abandoned[0], photoInputs("failed"));
    EXPECT_TRUE(keptFor(uid).empty());
}

TEST(KeptUploadJobsStore, malformedRecordsAreSkipped)
{
    vrex::testing::TemporaryDir dir;
    auto prefs = preferences::PreferencesStore::open(dir.filePath("preferences.json"));
    const QString key = keptUploadJobs::preferencesKey("u1");
    // An unreadable text or an object in place of the list gives no jobs, and an entry needs both
    // a key and a kind. In the last row the repeated key k1 counts once, the first entry wins with
    // its meta, and the meta value 3 is dropped because it is not a string.
    const std::pair<QString, int> cases[] = {
        {"not json", 0},
        {"{\"key\":\"k\"}", 0},
        {"[1, \"x\", {\"key\":\"k1\"}, {\"kind\":\"photo\"}]", 0},
        {"[{\"key\":\"k1\",\"kind\":\"photo\",\"meta\":{\"name\":\"A\",\"n\":3}}, {\"key\":\"k1\",\"kind\":\"photo\"}]", 1},
    };
    for (const auto& [text, count] : cases) {
        // Each row overwrites the same preference, so nothing carries over from the row before.
        vrex::testing::awaitTask(prefs->setString(key, text));
        const auto jobs = keptUploadJobs::load(*prefs, "u1");
        EXPECT_EQ(static_cast<int>(jobs.size()), count) << text.toStdString();
        if (!jobs.empty()) {
            EXPECT_EQ(jobs[0].meta, (QMap<QString, QString>{{"name", "A"}}));
        }
    }
    EXPECT_TRUE(keptUploadJobs::load(*prefs, "u2").empty());
}
