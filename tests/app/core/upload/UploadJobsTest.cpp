// The session's upload queue: jobs running side by side with their progress, the stall watch,
// retries of transient failures on the clock and on resume, reports of the others, aborts, dismissal.
#include "core/utils/ErrorText.h"
#include "core/utils/NetworkErrors.h"
#include "platform/async/Timeout.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/storage/StorageException.h"
#include "tests/app/core/upload/UploadFixture.h"

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;
using namespace std::chrono_literals;

namespace {

// Puts photo saves through one session's queue and steps the manual clock to see when a job
// stalls, is retried, is reported or leaves the list. start() hands the queue a task, and settle()
// or advance() must let it move before list() or only() reads the jobs. A hold stops a save after
// its transfer and failNextCall breaks the next storage call, so both are set before the run they
// are meant for. The run count tells a real retry from a mere change of phase.
class UploadJobsTest : public UploadTest {
protected:
    void SetUp() override
    {
        UploadTest::SetUp();
        session = newSession(store);
        jobs = queueOf(*session);
    }
    UploadJobList list() { return jobsOf(*session); }
    // The reference points into `current`, which the next call replaces, so read it at once and do
    // not keep it across calls.
    const UploadJob& only()
    {
        current = list();
        EXPECT_EQ(current.size(), 1u);
        return current.front();
    }
    // Adds a photo save, which starts at once.
    void start(const QString& photoId, const QString& label = QStringLiteral("Photo"))
    {
        // The job is not awaited because it may be held or fail. settle() then carries it to its
        // first hold, its failure or its end.
        runUnawaited(jobs->run(label, photoTask(uid, photoId), {{QStringLiteral("kind"), QStringLiteral("photo")}}));
        settle();
    }

    std::shared_ptr<providers::ProviderContainer> session;
    std::shared_ptr<UploadJobs> jobs;
    UploadJobList current;
};

}  // namespace

TEST_F(UploadJobsTest, jobsRunSideBySideReportTheirProgressAndLeaveThreeSecondsAfterSuccess)
{
    Completer<void> firstHeld = hold("a");
    Completer<void> secondHeld = hold("b");
    std::vector<double> progressOfFirst;
    auto following = session->listen(uploadJobsProvider, [&](const UploadJobList& next) {
        if (const UploadJob* job = jobWithId(next, "job0")) {
            // The listener receives the whole list whenever any job changes, so a value equal to
            // the last one is skipped. Otherwise steps of the second job would appear as repeats
            // of the first.
            if (progressOfFirst.empty() || progressOfFirst.back() != job->progress) progressOfFirst.push_back(job->progress);
        }
    });
    start("a");
    start("b");

    // Both uploaded their photo (the first did not wait for the second) and now wait in the middle.
    UploadJobList both = list();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].id, "job0");
    EXPECT_EQ(both[1].id, "job1");
    for (const UploadJob& job : both) {
        EXPECT_EQ(job.phase, UploadPhase::uploading);
        EXPECT_DOUBLE_EQ(job.progress, 0.5);
    }
    // The upload reported its chunks as they went: strictly rising fractions below a half first.
    ASSERT_GE(progressOfFirst.size(), 3u);
    EXPECT_TRUE(std::is_sorted(progressOfFirst.begin(), progressOfFirst.end()));
    EXPECT_GT(progressOfFirst[1], 0.0);
    EXPECT_LT(progressOfFirst[1], 0.5);
    EXPECT_TRUE(hasBreadcrumb("start photo"));

    secondHeld.complete();
    settle();
    const UploadJob* second = jobWithId(list(), "job1");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->phase, UploadPhase::done);
    EXPECT_DOUBLE_EQ(second->progress, 1.0);
    EXPECT_EQ(jobWithId(list(), "job0")->phase, UploadPhase::uploading);
    EXPECT_TRUE(hasBreadcrumb("done"));
    EXPECT_TRUE(savedPhotos(uid).contains("b"));

    // The two steps pin the limit to the millisecond: the finished job is still listed after 2999
    // ms and gone at 3000 ms.
    advance(2999ms);
    EXPECT_TRUE(jobWithId(list(), "job1"));
    advance(1ms);
    EXPECT_FALSE(jobWithId(list(), "job1"));

    // Ids are never reused, also after a job left.
    firstHeld.complete();
    settle();
    advance(3s);
    EXPECT_TRUE(list().empty());
    start("c");
    EXPECT_EQ(only().id, "job2");
    EXPECT_EQ(savedPhotos(uid).size(), 3);
}

TEST_F(UploadJobsTest, aJobWithoutProgressForMoreThanEightSecondsIsStalledUntilItsNextReport)
{
    // Two holds are needed: opening the first moves progress from 0.5 to 0.6, and the second keeps
    // the job uploading so that it can stall again.
    Completer<void> midway = hold("a");
    Completer<void> end = hold("a");
    start("a");
    ASSERT_EQ(only().progress, 0.5);

    // Ticks every 2 s: at 8 s it is exactly 8 s without progress, which is not more than 8.
    advance(8s);
    EXPECT_FALSE(only().stalled);
    // The tick at 10 s is the first to find more than 8 s without progress.
    advance(2s);
    EXPECT_TRUE(only().stalled);
    EXPECT_EQ(only().phase, UploadPhase::uploading);

    midway.complete();
    settle();
    // The report itself clears the mark, with no need to wait for the next tick.
    EXPECT_FALSE(only().stalled);
    EXPECT_DOUBLE_EQ(only().progress, 0.6);

    // Stalled again only after another stretch without progress.
    advance(8s);
    EXPECT_FALSE(only().stalled);
    advance(2s);
    EXPECT_TRUE(only().stalled);

    end.complete();
    settle();
    EXPECT_FALSE(only().stalled);
    EXPECT_EQ(only().phase, UploadPhase::done);
}

TEST_F(UploadJobsTest, transientFailuresAreRetriedAfterTenFortyAndOneHundredTwentySecondsThenReportedOnce)
{
    // One call fails for each time this is set, so the loop below sets it again before every
    // retry.
    files().failNextCall(QStringLiteral("retry-limit-exceeded"));
    start("a", QStringLiteral("Route “Crimpy”"));
    EXPECT_EQ(only().phase, UploadPhase::failed);
    EXPECT_TRUE(hasBreadcrumbStarting("failed: [storage/retry-limit-exceeded]"));
    EXPECT_TRUE(uploadReports().isEmpty()) << "not reported while retries remain";

    int attempts = 1;
    // Each delay counts from the failure before it, so the runs fall at 0, 10, 50 and 170 s, four
    // in all.
    for (const auto delay : {10s, 40s, 120s}) {
        files().failNextCall(QStringLiteral("retry-limit-exceeded"));
        // Stopping 1 ms short shows that the retry does not come early, and the next millisecond
        // brings it.
        advance(delay - 1ms);
        EXPECT_EQ(runs["a"], attempts) << "too early for the retry after " << delay.count() << " s";
        advance(1ms);
        EXPECT_EQ(runs["a"], ++attempts) << "retried after " << delay.count() << " s";
        EXPECT_EQ(only().phase, UploadPhase::failed);
    }

    // The fourth failure in a row is reported, once, and nothing more is tried by itself.
    const QList<QJsonObject> reports = uploadReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].value("context").toString(), QStringLiteral("Route “Crimpy”"));
    EXPECT_TRUE(reports[0].value("message").toString().contains("retry-limit-exceeded"));
    // Neither the clock nor a resume may start a fifth run once the three delays are used up.
    advance(10min);
    resumeApp();
    EXPECT_EQ(runs["a"], 4);
    EXPECT_EQ(only().phase, UploadPhase::failed);

    // The task is kept for the user's retry, which starts from 0 and succeeds.
    runUnawaited(jobs->retry("job0"));
    settle();
    EXPECT_EQ(runs["a"], 5);
    EXPECT_EQ(only().phase, UploadPhase::done);
    EXPECT_EQ(savedPhotos(uid).size(), 1);
    EXPECT_EQ(uploadReports().size(), 1);
}

TEST_F(UploadJobsTest, resumingRetriesAJobWaitingForItsTransientRetryButNotOneThatFailedForGood)
{
    // The first job uses up this failure, so the second can only fail because its folder is
    // refused.
    files().failNextCall(QStringLiteral("retry-limit-exceeded"));
    start("waiting");
    // Another user's folder: the store's rules refuse it, a failure no retry mends.
    runUnawaited(jobs->run(QStringLiteral("Not mine"), photoTask(QStringLiteral("someone-else"), "refused")));
    settle();
    ASSERT_EQ(list().size(), 2u);
    EXPECT_EQ(list()[0].phase, UploadPhase::failed);
    EXPECT_EQ(list()[1].phase, UploadPhase::failed);
    const QList<QJsonObject> reports = uploadReports();
    ASSERT_EQ(reports.size(), 1) << "the refused upload is reported at once";
    EXPECT_EQ(reports[0].value("context").toString(), QStringLiteral("Not mine"));

    // At 3 s the 10 s retry is not yet due, so only the resume can explain the second run. The job
    // is done at 3 s and therefore leaves the list at 6 s.
    advance(3s);
    resumeApp();
    EXPECT_EQ(runs["waiting"], 2) << "retried at once on resume";
    EXPECT_EQ(runs["refused"], 1);
    EXPECT_EQ(jobWithId(list(), "job0")->phase, UploadPhase::done);
    EXPECT_EQ(jobWithId(list(), "job1")->phase, UploadPhase::failed);

    // Its own timer, due at 10 s, finds it no longer failed and does nothing.
    advance(7s);
    EXPECT_EQ(runs["waiting"], 2);
    EXPECT_EQ(jobWithId(list(), "job0"), nullptr) << "gone 3 s after it finished";
}

TEST_F(UploadJobsTest, anAbortedJobLeavesNoTrace)
{
    Completer<void> gate = hold("a");
    // The save throws UploadAbort once its gate opens. Until then the job is listed like any
    // other.
    abortAfterHold.insert("a");
    start("a");
    ASSERT_EQ(list().size(), 1u);
    gate.complete();
    settle();
    EXPECT_TRUE(list().empty());
    EXPECT_FALSE(hasBreadcrumbStarting("failed: "));
    EXPECT_TRUE(uploadReports().isEmpty());
    // This is longer than the 170 s of all automatic delays, so a retry left scheduled by mistake
    // would show in the run count.
    advance(5min);
    EXPECT_EQ(runs["a"], 1);
}

TEST_F(UploadJobsTest, dismissedAndUnknownJobsCannotBeRetried)
{
    runUnawaited(jobs->run(QStringLiteral("Not mine"), photoTask(QStringLiteral("someone-else"), "refused")));
    settle();
    ASSERT_EQ(only().phase, UploadPhase::failed);

    // An id the queue does not know is ignored, and the failed job0 is not run in its place.
    runUnawaited(jobs->retry("job7"));
    settle();
    EXPECT_EQ(runs["refused"], 1);

    // Dismissing drops the task together with the entry, so the retry below has nothing to run.
    jobs->dismiss("job0");
    EXPECT_TRUE(list().empty());
    runUnawaited(jobs->retry("job0"));
    settle();
    EXPECT_EQ(runs["refused"], 1);
    EXPECT_TRUE(list().empty());
}

TEST_F(UploadJobsTest, aJobStillRunningWhenDismissedChangesNothingLater)
{
    Completer<void> gate = hold("a");
    start("a");
    // Dismissing removes the entry at once but does not stop the task. Its later progress and its
    // end must find no job to update and must not bring one back.
    jobs->dismiss("job0");
    EXPECT_TRUE(list().empty());
    gate.complete();
    settle();
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(savedPhotos(uid).size(), 1) << "the task itself ran to its end";
}

TEST(UploadJobsTransient, theWordsOfPassingProblemsInTheErrorsOfOurClients)
{
    using firestore::ErrorCode;
    using firestore::FirestoreException;
    // The match ignores case and looks at the type's name as well as the message, so plain runtime
    // errors count by their words alone. "exceeded" by itself is not enough: a passed deadline or
    // retry limit is transient, a full quota is not. An abort and a null pointer are never
    // transient.
    const std::pair<std::exception_ptr, bool> cases[] = {
        {std::make_exception_ptr(FirestoreException(ErrorCode::Unavailable, "the service is unavailable")), true},
        {std::make_exception_ptr(FirestoreException(ErrorCode::DeadlineExceeded, "slow")), true},
        {std::make_exception_ptr(storage::StorageException("retry-limit-exceeded", "gave up")), true},
        {std::make_exception_ptr(std::runtime_error("Service UNAVAILABLE")), true},
        {std::make_exception_ptr(std::runtime_error("Connection reset by peer")), true},
        {std::make_exception_ptr(std::runtime_error("socket closed")), true},
        {std::make_exception_ptr(std::runtime_error("Operation timed out")), true},
        {std::make_exception_ptr(NetworkError("host not found")), true},  // by its type's name
        {std::make_exception_ptr(TimeoutError(std::chrono::milliseconds(20000))), true},
        {std::make_exception_ptr(FirestoreException(ErrorCode::PermissionDenied, "missing permissions")), false},
        {std::make_exception_ptr(storage::StorageException("unauthorized", "not allowed")), false},
        {std::make_exception_ptr(storage::StorageException("quota-exceeded", "full")), false},
        {std::make_exception_ptr(UploadAbort()), false},
        {std::exception_ptr(), false},
    };
    for (const auto& [error, transient] : cases) {
        EXPECT_EQ(UploadJobs::isTransient(error), transient) << errorText(error).toStdString();
    }
}
