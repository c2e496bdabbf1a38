// writeSoon against the embedded database: the wait, the write that goes on, and its late failure.
#include "core/diagnostics/CrashQueue.h"
#include "core/diagnostics/CrashReporter.h"
#include "core/network/WriteSoon.h"
#include "tests/platform/firestore/FirestoreFixture.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

using namespace std::chrono_literals;
using namespace vrex;
using namespace vrex::firestore;
using namespace vrex::firestore::testing;
using vrex::testing::StartedTask;

namespace {

// Gives each test a crash reporter of its own, installed for the whole process and writing to a
// store in a temporary folder, so a failure reported in the background can be read back with
// readCrashQueue.
class WriteSoonTest : public FirestoreTest {
protected:
    WriteSoonTest()
    {
        main_.signIn(QStringLiteral("alice"));
        // The process's crash reporter, on a store of this test's own.
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        CrashReporter::Environment environment;
        environment.lifecycle = &lifecycle;
        environment.deviceFacts = []() -> QCoro::Task<TextMap> { co_return TextMap{}; };
        reporter = std::make_unique<CrashReporter>(environment);
        CrashReporter::install(reporter.get());
        awaitTask(reporter->init(store));
    }
    ~WriteSoonTest() override
    {
        // The process-wide pointer is cleared before the reporter is destroyed, so nothing can
        // reach a dead reporter through it. The events are drained last, while the store and its
        // folder still exist.
        CrashReporter::install(nullptr);
        reporter.reset();
        drainEvents();
    }

    QCoro::Task<> setNote(const QString& text) { return db().doc(QStringLiteral("notes/n1")).set(ValueMap{{"text", text}}); }

    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> store;
    scopes::AppLifecycle lifecycle;
    std::unique_ptr<CrashReporter> reporter;
};

}  // namespace

TEST_F(WriteSoonTest, aWriteThatCompletesInTimeIsTrue)
{
    EXPECT_TRUE(awaitTask(writeSoon(setNote("saved"))));
    EXPECT_EQ(stored("notes/n1"), (ValueMap{{"text", "saved"}}));
}

TEST_F(WriteSoonTest, aWriteThatFailsInTimePassesItsFailureOn)
{
    engine().failNextWrite(ErrorCode::PermissionDenied, "not yours");
    // Held as a started task so that the failure can be read with error() once it has finished.
    StartedTask<bool> saving(writeSoon(setNote("refused")));
    ASSERT_TRUE(saving.finish());
    EXPECT_EQ(codeOf(saving.error()), ErrorCode::PermissionDenied);
    EXPECT_TRUE(readCrashQueue(*store).isEmpty()) << "the caller has it; nothing is reported";
}

TEST_F(WriteSoonTest, theUserWaitsAtMostTheWaitWhileTheWriteGoesOn)
{
    // The text names the wait, so the second round cannot pass its last check on the note stored
    // by the first.
    for (const auto wait : {std::chrono::milliseconds(kWriteSoonWait), std::chrono::milliseconds(6s)}) {
        SCOPED_TRACE(wait.count());
        WriteHold hold = engine().holdNextWrite();
        StartedTask<bool> saving(writeSoon(setNote(QStringLiteral("slow %1").arg(wait.count())), wait));
        // The clock may only move once the write has reached the hold; otherwise the test would
        // not show a wait on a write under way.
        ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }));
        // One millisecond short of the wait the caller is still held, for example at 5999 of 6000
        // ms; the next millisecond lets it go with false.
        clock_.advance(wait - 1ms);
        drainEvents();
        EXPECT_FALSE(saving.isDone());
        clock_.advance(1ms);
        ASSERT_TRUE(saving.finish());
        EXPECT_FALSE(saving.failed());
        EXPECT_FALSE(saving.value()) << "not confirmed: saved on this device, to be sent";

        // The write itself goes on and lands when the connection lets it.
        hold.release();
        ASSERT_TRUE(runUntil([&] { return stored("notes/n1") == ValueMap{{"text", QStringLiteral("slow %1").arg(wait.count())}}; }));
    }
    // Running out of the wait is no error in itself: both writes succeeded later, so nothing was
    // reported.
    EXPECT_TRUE(readCrashQueue(*store).isEmpty());
}

TEST_F(WriteSoonTest, aWriteThatFailsAfterTheWaitIsReportedNotLost)
{
    WriteHold hold = engine().holdNextWrite();
    StartedTask<bool> saving(writeSoon(setNote("late")));
    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }));
    clock_.advance(3s);
    ASSERT_TRUE(saving.finish());
    EXPECT_FALSE(saving.value());

    // The failure comes 13 seconds after the start. The caller already has its false, so the crash
    // queue is the only place left where the failure can show.
    clock_.advance(10s);
    hold.fail(ErrorCode::PermissionDenied, "the rules refused it");
    ASSERT_TRUE(runUntil([&] { return !readCrashQueue(*store).isEmpty(); }));
    const QJsonObject report = readCrashQueue(*store).first();
    EXPECT_EQ(report.value("kind").toString(), "uncaught_error");
    EXPECT_EQ(report.value("exceptionType").toString(), "vrex::firestore::FirestoreException");
    EXPECT_TRUE(report.value("message").toString().contains("permission-denied"));
    EXPECT_EQ(report.value("library").toString(), "firestore");
    EXPECT_EQ(report.value("context").toString(), "A write that went on in the background after a wait of 3000 ms failed later");
    // A late failure is recorded as not fatal, although its kind is an uncaught error.
    EXPECT_FALSE(report.value("fatal").toBool());
    EXPECT_EQ(stored("notes/n1"), std::nullopt);
}
