// The crash reporter end to end: recording, the persisted queue, the upload and its gates and caps.
#include "core/diagnostics/CrashReport.h"
#include "core/diagnostics/Fingerprint.h"
#include "tests/app/core/diagnostics/CrashReporterFixture.h"

#include <QJsonDocument>
#include <QRegularExpression>

using namespace std::chrono_literals;
using namespace vrex;
using namespace vrex::testing;

namespace {

// A missing key and a value that is not a string both come back as an empty string. Numbers such
// as the build must therefore be read from the object itself, and comparing with "" does not tell
// an absent field from an empty one.
QString jsonText(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// The document id of an upload: user, fingerprint and UTC day, joined with underscores. The same
// error of the same user on the same day thus has one id, and a second upload replaces the first.
// The default day is the one on which the manual clock starts.
QString todaysId(const QString& uid, const QJsonObject& report, const QString& day = QStringLiteral("20260101"))
{
    return uid + QLatin1Char('_') + jsonText(report, "fingerprint") + QLatin1Char('_') + day;
}

}  // namespace

TEST_F(CrashReporterTest, aReportCarriesTheRunsFactsWithItsTextsClipped)
{
    // Made by hand because startRun would also call init, and it is init that hands the store
    // over. Until then the reporter has nowhere to keep a report, so the queue key must still be
    // absent after it is gone.
    CrashReporter::Environment environment;
    environment.lifecycle = &lifecycle;
    reporter = std::make_unique<CrashReporter>(environment);
    // Before init: built, not kept.
    recordDistinct(0);
    reporter.reset();
    EXPECT_FALSE(store->containsKey(crash_keys::kQueue));

    startRun();
    // The odd 300 ms show how each field treats fractions: uptimeSec drops them (12), the
    // breadcrumbs keep one decimal (+12.3s) and clientTime keeps the milliseconds (12.300).
    clock.advance(12300ms);
    reporter->setRoute(QStringLiteral("/walls/abc"));
    CrashReporter::ErrorOptions options;
    options.fatal = true;
    options.library = QStringLiteral("widgets library");
    options.context = QString(2001, QLatin1Char('c'));
    // Each long text is at least one character over its limit: 2000 for message and context, 14000
    // for the stack. A cut message spends its last place on the ellipsis, which leaves 1999
    // characters of the original.
    reporter->recordError(std::make_exception_ptr(StateError(QString(2001, QLatin1Char('m')) + "\nsecond line")),
                          QString(14001, QLatin1Char('s')), QStringLiteral("uncaught_error"), options);

    const QList<QJsonObject> queued = queue();
    ASSERT_EQ(queued.size(), 1);
    const QJsonObject report = queued.first();
    EXPECT_EQ(report.value("kind").toString(), "uncaught_error");
    EXPECT_TRUE(report.value("fatal").toBool());
    const QString message = jsonText(report, "message");
    EXPECT_EQ(message.size(), 2000);
    EXPECT_EQ(message, QString(1999, QLatin1Char('m')) + QStringLiteral("…"));
    EXPECT_EQ(jsonText(report, "exceptionType"), "vrex::StateError");
    EXPECT_EQ(jsonText(report, "stack").size(), 14000);
    EXPECT_EQ(jsonText(report, "library"), "widgets library");
    EXPECT_EQ(jsonText(report, "context").size(), 2000);
    EXPECT_EQ(jsonText(report, "appVersion"), "1.12.33");
    EXPECT_EQ(report.value("build").toInt(), 131);
    EXPECT_EQ(jsonText(report, "platform"), "macos");
    EXPECT_EQ(report.value("device").toObject().value("model").toString(), "Test Machine");
    EXPECT_TRUE(report.value("screen").toObject().contains("textScale"));
    EXPECT_TRUE(report.value("screen").toObject().contains("dark"));
    EXPECT_FALSE(jsonText(report, "locale").contains(QLatin1Char('_')));
    // The zone's name is followed by its offset from UTC, with an optional minus, hours without a
    // leading zero, and a fixed fraction, as in " -3:30:00.000000". The pattern leaves the name
    // and the offset open, since both depend on the machine.
    EXPECT_TRUE(QRegularExpression(" -?\\d+:\\d\\d:\\d\\d\\.000000$").match(jsonText(report, "timezone")).hasMatch());
    EXPECT_EQ(jsonText(report, "route"), "/walls/abc");
    EXPECT_EQ(jsonText(report, "sessionId"), reporter->sessionId());
    EXPECT_EQ(reporter->sessionId().size(), 5);
    EXPECT_EQ(jsonText(report, "installId"), store->getString(crash_keys::kInstall));
    EXPECT_TRUE(QRegularExpression("^[a-z0-9]{8}$").match(jsonText(report, "installId")).hasMatch());
    EXPECT_EQ(report.value("uptimeSec").toInt(), 12);
    EXPECT_EQ(jsonText(report, "lifecycle"), "resumed");
    EXPECT_TRUE(report.value("memory").toObject().contains("rssMb"));
    EXPECT_TRUE(jsonText(report, "runtime").startsWith("Qt "));
    // The expected value is computed from the stack as it was passed in, 14001 characters, and not
    // from the clipped text in the report.
    EXPECT_EQ(jsonText(report, "fingerprint"),
              errorFingerprint("uncaught_error", "vrex::StateError", QString(14001, QLatin1Char('s'))));
    EXPECT_EQ(jsonText(report, "clientTime"), "2026-01-01T12:00:12.300Z");

    // The trail as it was, with this error's own breadcrumb last (its first line only, clipped).
    const QJsonArray crumbs = report.value("breadcrumbs").toArray();
    ASSERT_GE(crumbs.size(), 3);
    EXPECT_EQ(crumbs.first().toString(), "+0.0s app: start 1.12.33+131 macos");
    EXPECT_EQ(crumbs.at(crumbs.size() - 2).toString(), "+12.3s route: /walls/abc");
    // A breadcrumb is cut at 200 characters, counting its time and category, and unlike the
    // message it gets no ellipsis.
    EXPECT_EQ(crumbs.last().toString(), QString("+12.3s error: vrex::StateError: " + QString(2001, QLatin1Char('m'))).left(200));
    // The install id is made once.
    const QString installId = reporter->installId();
    restart();
    EXPECT_EQ(reporter->installId(), installId);
}

// Signatures already seen are remembered for one run only, while the queue lives in the store. A
// restart therefore lets the same error in again, next to the copy that is still waiting.
TEST_F(CrashReporterTest, oneReportPerSignatureInARunAndAgainInTheNextRunReplacingTheDaysUpload)
{
    startRun();
    recordDistinct(1);
    const int crumbs = reporter->breadcrumbs().size();
    recordDistinct(1);
    EXPECT_EQ(queue().size(), 1);
    EXPECT_EQ(reporter->breadcrumbs().size(), crumbs) << "a repeat is not even a breadcrumb";

    restart();
    recordDistinct(1);
    ASSERT_EQ(queue().size(), 2);
    const QJsonObject report = queue().first();
    EXPECT_EQ(jsonText(queue().last(), "fingerprint"), jsonText(report, "fingerprint"));

    // Consent alone sends nothing, as nobody is signed in yet. The sign-in that follows is enough
    // to empty the queue, without a call to flush.
    consent(true);
    const QString uid = signIn();
    ASSERT_TRUE(runUntil([&] { return queue().isEmpty(); }));
    EXPECT_EQ(storedReportIds(), QStringList{todaysId(uid, report)});
    // The day's count goes by uploads, not by documents: two reports went up, although the second
    // replaced the first under the same id.
    EXPECT_EQ(store->getString(crash_keys::kDay), "20260101:2");
}

TEST_F(CrashReporterTest, sendsOnlyWithConsentAndASignedInUserUnderThatUsersId)
{
    struct Case {
        const char* name;
        bool consent;
        bool signedIn;
        bool sent;
    } cases[] = {
        {"neither", false, false, false},
        {"consent only", true, false, false},
        {"signed in only", false, true, false},
        {"both", true, true, true},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startRun();
        consent(c.consent);
        QString uid;
        // run grows only in the cases that sign in, so each of them gets an account of its own:
        // the subjects end in 1 and 2.
        if (c.signedIn) uid = signIn(QString::number(100000000000000000LL + ++run));
        recordDistinct(10 + run);
        // Read before the event loop runs again. With consent and a user in place, recording
        // already starts an upload, and the report would be gone from the queue by the time its id
        // is needed below.
        const QJsonObject report = queue().last();
        awaitTask(reporter->flush());
        settle();
        if (c.sent) {
            EXPECT_TRUE(queue().isEmpty());
            const auto document = storedDocument("crashReports/" + todaysId(uid, report));
            ASSERT_TRUE(document.has_value());
            EXPECT_EQ((*document)["uid"], firestore::Value(uid));
            EXPECT_TRUE((*document)["createdAt"].is<firestore::Timestamp>());
            EXPECT_EQ((*document)["build"], firestore::Value(131));
            EXPECT_EQ((*document)["kind"], firestore::Value("uncaught_error"));
            // The stored document names its user in uid alone.
            EXPECT_FALSE(document->contains("ownerUid"));
            EXPECT_EQ(store->getString(crash_keys::kDay), "20260101:1");
        } else {
            EXPECT_EQ(queue().size(), 1);
            // The database is not emptied between the cases, so this holds because the one case
            // that sends comes last.
            EXPECT_TRUE(storedReportIds().isEmpty());
        }
        // Leave nothing behind for the next case.
        if (c.signedIn) signOut();
        // signOut above goes through the reporter, so the reporter may be dropped only after it.
        // Clearing the store then removes the consent, the queue and the day's count, which would
        // otherwise carry over into the next case.
        reporter.reset();
        awaitTask(store->clear());
    }
}

// A report's owner is settled when it is recorded, not when it is sent. Alice's report therefore
// stays in the queue unchanged through Bob's whole session, and does not hold up the reports
// behind it.
TEST_F(CrashReporterTest, reportsOfOneUserAreNeverSentUnderAnothersId)
{
    startRun();
    const QString alice = signIn(QStringLiteral("100000000000000000001"));
    recordDistinct(1);  // while Alice is signed in, without consent: it waits
    ASSERT_EQ(queue().size(), 1);
    const QJsonObject alicesReport = queue().first();
    signOut();

    consent(true);
    const QString bob = signIn(QStringLiteral("100000000000000000002"));
    ASSERT_NE(alice, bob);
    // There is no condition to wait for when nothing should happen, so the event loop gets several
    // turns before the check. Without them an upload under Bob's id could still be under way and
    // go unnoticed.
    settle();
    EXPECT_TRUE(storedReportIds().isEmpty()) << "Alice's report waits for Alice";
    EXPECT_EQ(queue(), QList<QJsonObject>{alicesReport});

    recordDistinct(2);  // Bob's own goes up at once, past the one that waits
    ASSERT_TRUE(runUntil([&] { return queue().size() == 1; }));
    ASSERT_EQ(storedReportIds().size(), 1);
    EXPECT_TRUE(storedReportIds().first().startsWith(bob + "_"));
    EXPECT_EQ(queue(), QList<QJsonObject>{alicesReport});

    // It survives a restart, and goes up when Alice is back, under her id.
    signOut();
    restart();
    signIn(QStringLiteral("100000000000000000001"));
    ASSERT_TRUE(runUntil([&] { return queue().isEmpty(); }));
    // The id is made with Alice's uid and the fingerprint of the copy taken before Bob signed in,
    // so finding it proves that the very report that waited was sent.
    const auto document = storedDocument("crashReports/" + todaysId(alice, alicesReport));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ((*document)["uid"], firestore::Value(alice));
}

TEST_F(CrashReporterTest, aReportMadeWhileSignedOutBelongsToTheLastUserUnlessTheySignedOutOnPurpose)
{
    startRun();
    consent(true);
    const QString alice = signIn(QStringLiteral("100000000000000000001"));
    // The session ends without a sign-out of the user's own (revoked, expired): still Alice's run.
    awaitTask(backend->auth().signOut());
    recordDistinct(1);
    // An explicit sign-out: what follows belongs to nobody and goes with the next user.
    signOut();
    // Nobody was left on the backend to sign out. What ends Alice's hold on later reports is the
    // reporter's markSignedOut, which the fixture calls first.
    recordDistinct(2);
    // Consent is given, yet both wait, because no user is signed in to send them.
    ASSERT_EQ(queue().size(), 2);

    const QString bob = signIn(QStringLiteral("100000000000000000002"));
    // From two to one: the report without an owner goes up with Bob, and Alice's stays.
    ASSERT_TRUE(runUntil([&] { return queue().size() == 1; }));
    EXPECT_EQ(storedReportIds().size(), 1);
    EXPECT_TRUE(storedReportIds().first().startsWith(bob + "_"));
    EXPECT_EQ(storedReportOwner(queue().first()), alice);
}

TEST_F(CrashReporterTest, capsOfEightPerRunAndTwentyFivePerUtcDay)
{
    startRun();
    consent(true);
    const QString uid = signIn();
    for (int i = 0; i < 8; ++i) {
        recordDistinct(i);
        // Each report must be gone before the next is recorded. The queue holds six, so recording
        // all eight at once would push out the first two and the cap would not be reached.
        ASSERT_TRUE(runUntil([&] { return queue().isEmpty(); })) << i;
    }
    EXPECT_EQ(reporter->uploadsThisRun(), 8);
    recordDistinct(8);
    EXPECT_TRUE(queue().isEmpty()) << "the ninth report of the run is not even queued";
    // The cap stops the report but not its breadcrumb, so the error still shows in the trail of
    // the run.
    EXPECT_TRUE(reporter->breadcrumbs().last().contains("error: vrex::StateError: failure 8"));
    EXPECT_EQ(storedReportIds().size(), 8);
    EXPECT_EQ(store->getString(crash_keys::kDay), "20260101:8");

    // The day's cap: the next pass empties the queue without sending.
    restart();
    // Consent is withdrawn so that the two reports stay queued while the count is set by hand to
    // the day's limit. With consent they could go up at once, with the count at 8. The restart
    // before it gave the run a fresh allowance, so only the day's cap is at work.
    consent(false);
    recordDistinct(20);
    recordDistinct(21);
    awaitTask(store->setString(crash_keys::kDay, "20260101:25"));
    consent(true);
    awaitTask(reporter->flush());
    settle();
    // Reports over the day's cap are dropped, not kept for tomorrow.
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_EQ(storedReportIds().size(), 8);

    // The next UTC day counts from the start.
    clock.setNow(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1), Qt::UTC));
    recordDistinct(22);
    ASSERT_TRUE(runUntil([&] { return queue().isEmpty(); }));
    EXPECT_EQ(store->getString(crash_keys::kDay), "20260102:1");
    const QStringList ids = storedReportIds();
    EXPECT_EQ(ids.size(), 9);
    EXPECT_EQ(ids.filter(QRegularExpression("^" + uid + "_[0-9a-z]+_20260102$")).size(), 1);
}

// No consent is given, so nothing leaves by upload. Of the seven reports, numbered 0 to 6, the
// oldest one makes room for the last.
TEST_F(CrashReporterTest, theQueueKeepsTheLastSixReports)
{
    startRun();
    for (int i = 0; i < 7; ++i) recordDistinct(i);
    const QList<QJsonObject> queued = queue();
    ASSERT_EQ(queued.size(), 6);
    EXPECT_EQ(jsonText(queued.first(), "message"), "failure 1");
    EXPECT_EQ(jsonText(queued.last(), "message"), "failure 6");
}

TEST_F(CrashReporterTest, refusedReportsAreDroppedAndOtherFailuresWaitForTheNextPass)
{
    startRun();
    const QString uid = signIn();
    recordDistinct(1);
    recordDistinct(2);
    ASSERT_EQ(queue().size(), 2);
    consent(true);

    // Refused for good: dropped, and the walk goes on.
    backend->firestoreEngine().failNextWrite(firestore::ErrorCode::PermissionDenied);
    awaitTask(reporter->flush());
    settle();
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_EQ(storedReportIds().size(), 1);

    // Unavailable: this report and the ones after it wait.
    recordDistinct(3);
    recordDistinct(4);
    settle();
    ASSERT_EQ(storedReportIds().size(), 3) << "no failure injected yet: both went up";
    backend->firestoreEngine().failNextWrite(firestore::ErrorCode::Unavailable);
    recordDistinct(5);
    settle();
    recordDistinct(6);
    settle();
    // The failed pass kept report 5; report 6 started the next pass, which sent both.
    EXPECT_TRUE(queue().isEmpty());
    // Stored so far: report 2, then 3 and 4, then 5 and 6. Report 1 was the one refused.
    EXPECT_EQ(storedReportIds().size(), 5);

    // A write that does not answer within 20 s ends the pass; the report stays for the next one.
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    recordDistinct(7);
    // The write has to be on its way before the clock moves, because the 20 s count from the write
    // and not from the recording.
    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }));
    clock.advance(19999ms);
    settle();
    EXPECT_EQ(queue().size(), 1);
    clock.advance(1ms);
    settle();
    // The report is in the queue on both sides of the limit, since a timed-out write does not
    // remove it. That the pass has ended shows only below, where a new one can start.
    EXPECT_EQ(queue().size(), 1);
    hold.release();
    settle();
    // The pass is over (not stuck on the held write): a new pass sends it again, to the same id.
    awaitTask(reporter->flush());
    ASSERT_TRUE(runUntil([&] { return queue().isEmpty(); }));
    // One more than the five before. Should the held write arrive as well as the repeated one,
    // both have the same id and still make one document.
    EXPECT_EQ(storedReportIds().size(), 6);
    EXPECT_TRUE(storedReportIds().first().startsWith(uid + "_"));
}

TEST_F(CrashReporterTest, aStallOfTheUiThreadWhileResumedIsOneFreezeReportPer120Seconds)
{
    startRun();
    // Counts by the category between its spaces, so the words of other breadcrumbs do not add to
    // it.
    const auto freezeCrumbs = [&] {
        int count = 0;
        for (const QString& crumb : reporter->breadcrumbs()) count += crumb.contains(" freeze: ") ? 1 : 0;
        return count;
    };
    clock.advance(3s);
    EXPECT_EQ(freezeCrumbs(), 0) << "ticks on time are no freeze";

    // A stall moves the time on while no timer runs, as a blocked thread would. Advancing by 0 ms
    // then lets the overdue tick run, and that tick finds the gap.
    clock.stall(4500ms);
    clock.advance(0ms);
    ASSERT_EQ(freezeCrumbs(), 1);
    // 3 s of timely ticks and 4.5 s of stall give +7.5s, the moment at which the gap was noticed,
    // not the one at which it began.
    EXPECT_TRUE(reporter->breadcrumbs().contains("+7.5s freeze: UI blocked for 4500 ms"));
    ASSERT_EQ(queue().size(), 1);
    const QJsonObject report = queue().first();
    EXPECT_EQ(jsonText(report, "kind"), "freeze");
    EXPECT_EQ(jsonText(report, "message"), "UI blocked for 4500 ms");
    EXPECT_EQ(jsonText(report, "exceptionType"), "vrex::StateError");
    EXPECT_EQ(jsonText(report, "context"), "The main isolate did not run timers for 4 s");
    EXPECT_FALSE(jsonText(report, "stack").isEmpty());

    // 60 s later: neither breadcrumb nor report.
    clock.advance(60s);
    // This stall ends at 72 s of the run, 64.5 s after the first report and so within the 120 s.
    clock.stall(4500ms);
    clock.advance(0ms);
    EXPECT_EQ(freezeCrumbs(), 1);
    EXPECT_EQ(queue().size(), 1);

    // Paused, a stall is no freeze, however long after the last report.
    lifecycle.setApplicationState(Qt::ApplicationSuspended);
    clock.advance(130s);
    // By now more than 120 s have passed since the last report, so only the paused state can keep
    // this stall from counting.
    clock.stall(10s);
    clock.advance(0ms);
    EXPECT_EQ(freezeCrumbs(), 0 + 1);

    // Coming back resets the reading: the time spent paused is no gap.
    lifecycle.setApplicationState(Qt::ApplicationActive);
    clock.advance(2s);
    EXPECT_EQ(freezeCrumbs(), 1);
    // The stall ends at 219 s, 211.5 s after the first report. The app is resumed and the interval
    // is over, so it counts again.
    clock.stall(5s);
    clock.advance(0ms);
    EXPECT_EQ(freezeCrumbs(), 2);
}

TEST_F(CrashReporterTest, aSignedOutStartAfterASignedInRunIsReportedAsALostSession)
{
    struct Case {
        const char* name;
        bool previousUser;
        bool attemptSignIn;
        bool userComesBack;
        bool reported;
    } cases[] = {
        {"lost", true, false, false, true},
        {"the user started a sign-in", true, true, false, false},
        {"the user came back", true, false, true, false},
        {"nobody was signed in", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        awaitTask(store->clear());
        // The store is filled before startRun because init reads these keys as what the previous
        // run left behind. Set any later, they would not stand for an earlier session.
        if (c.previousUser) awaitTask(store->setString(crash_keys::kLastUid, "abcdefghij"));
        awaitTask(store->setString(crash_keys::kSession, R"({"id":"x"})"));
        startRun();
        // Both the attempt and the return must come within the six seconds that the reporter waits
        // before it calls a session lost. The two advances below stop just short of that moment
        // and then reach it.
        if (c.attemptSignIn) reporter->noteSignInAttempt();
        QString uid;
        if (c.userComesBack) uid = signIn();
        clock.advance(5999ms);
        EXPECT_TRUE(queue().isEmpty());
        clock.advance(1ms);
        const QStringList crumbs = reporter->breadcrumbs();
        const bool lostCrumb = std::any_of(crumbs.begin(), crumbs.end(), [](const QString& crumb) {
            return crumb.endsWith("auth: session lost (was signed in)");
        });
        EXPECT_EQ(lostCrumb, c.reported);
        if (c.reported) {
            ASSERT_EQ(queue().size(), 1);
            const QJsonObject report = queue().first();
            EXPECT_EQ(jsonText(report, "kind"), "session_lost");
            EXPECT_EQ(jsonText(report, "message"), "Signed out at start although the last run was signed in");
            EXPECT_EQ(jsonText(report, "library"), "auth");
            // No exception was thrown here, so there is no stack to send.
            EXPECT_EQ(jsonText(report, "stack"), "");
            // The uid is shortened to its first six characters. The 10 bytes are the length of
            // {"id":"x"}, the snapshot stored above: its size is reported, not its content.
            EXPECT_EQ(jsonText(report, "context"), "platform macos; last uid abcdef…; previous session 10 bytes");
            EXPECT_EQ(storedReportOwner(report), "abcdefghij") << "it waits for the user whose session it was";
        } else {
            EXPECT_FALSE(queue().size() > 0 && jsonText(queue().first(), "kind") == "session_lost");
        }
        // As the reporter takes part in signing out, this has to come before it is dropped.
        if (!uid.isEmpty()) signOut();
        reporter.reset();
    }
}

TEST_F(CrashReporterTest, signingInRemembersTheUserAndSigningOutOnPurposeForgetsThem)
{
    startRun();
    const QString uid = signIn();
    EXPECT_EQ(store->getString(crash_keys::kLastUid), uid);
    EXPECT_TRUE(reporter->breadcrumbs().last().endsWith("auth: signed in"));
    reporter->noteSignInAttempt();
    EXPECT_TRUE(reporter->breadcrumbs().last().endsWith("auth: sign-in started"));
    signOut();
    // The key is removed, not left empty. The next start finds no previous user in it and so has
    // no session to miss.
    EXPECT_FALSE(store->containsKey(crash_keys::kLastUid));
    EXPECT_TRUE(reporter->breadcrumbs().last().endsWith("auth: signed out"));

    restart();
    // Well past the six seconds after which a lost session would be reported.
    clock.advance(10s);
    EXPECT_TRUE(queue().isEmpty()) << "a sign-out on purpose is no lost session";
}

TEST_F(CrashReporterTest, theSessionSnapshotIsSavedSixSecondsAfterAChangeAndAtOnceOnLifecycleChanges)
{
    startRun();
    reporter->setRoute("/home");
    clock.advance(5999ms);
    // The snapshot is written six seconds after the change, not with it. Until then the store has
    // no session key at all.
    EXPECT_FALSE(store->containsKey(crash_keys::kSession));
    clock.advance(1ms);
    const QJsonObject snapshot = QJsonDocument::fromJson(store->getString(crash_keys::kSession)->toUtf8()).object();
    EXPECT_EQ(jsonText(snapshot, "id"), reporter->sessionId());
    EXPECT_EQ(jsonText(snapshot, "version"), "1.12.33+131");
    EXPECT_EQ(jsonText(snapshot, "startedAt"), "2026-01-01T12:00:00.000Z");
    EXPECT_EQ(jsonText(snapshot, "savedAt"), "2026-01-01T12:00:06.000Z");
    EXPECT_EQ(jsonText(snapshot, "route"), "/home");
    // False while the app is in use. If the app dies now, this value stays behind in the store;
    // the save on going inactive below turns it to true.
    EXPECT_FALSE(snapshot.value("clean").toBool());
    EXPECT_EQ(snapshot.value("crumbs").toArray().size(), reporter->breadcrumbs().size());

    // The extra second makes the two saves differ in savedAt, 06 against 07, so the second cannot
    // be mistaken for the first.
    clock.advance(1s);
    lifecycle.setApplicationState(Qt::ApplicationInactive);
    const QJsonObject inactive = QJsonDocument::fromJson(store->getString(crash_keys::kSession)->toUtf8()).object();
    EXPECT_TRUE(inactive.value("clean").toBool());
    EXPECT_EQ(jsonText(inactive, "savedAt"), "2026-01-01T12:00:07.000Z");
    // The breadcrumb of the change is added before the snapshot is taken, or it would be missing
    // from the very save it caused.
    EXPECT_TRUE(inactive.value("crumbs").toArray().last().toString().endsWith("lifecycle: inactive"));
}

TEST_F(CrashReporterTest, theAppsEndSavesTheSnapshotAtOnceAndThenLeavesItsStoreAlone)
{
    startRun();
    const QString uid = signIn();
    reporter->setRoute("/home");
    // The clock has not moved since the start, so the timed save is still pending and whatever
    // appears next was written by end.
    ASSERT_FALSE(store->containsKey(crash_keys::kSession));
    const long holdersWhileRunning = store.use_count();

    reporter->end();
    const std::optional<QString> saved = store->getString(crash_keys::kSession);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(jsonText(QJsonDocument::fromJson(saved->toUtf8()).object(), "route"), "/home");
    // Exactly one holder fewer: the reporter gave up its share of the store although the reporter
    // itself is still alive.
    EXPECT_EQ(store.use_count(), holdersWhileRunning - 1) << "the store is let go";
    // Nothing of that start reaches the store any more: no timed save, no heartbeat, no sign-in
    // change, no report.
    reporter->setRoute("/walls");
    clock.advance(10min);
    // This calls markSignedOut on a reporter that has ended. In a running one that would remove
    // the last user's key; here it must stay, as checked below.
    signOut();
    recordDistinct(1);
    settle();
    EXPECT_EQ(store->getString(crash_keys::kSession), saved);
    EXPECT_EQ(store->getString(crash_keys::kLastUid), uid);
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_TRUE(reporter->breadcrumbs().last().contains("failure 1")) << "later crumbs gather in memory";
}

TEST_F(CrashReporterTest, toolkitErrorsAreSortedByLibraryAndTransientImageFailuresLeaveOnlyABreadcrumb)
{
    startRun();
    ToolkitErrorDetails image;
    // The image library together with a network error leaves only a breadcrumb. The first case
    // below has the same library with an error of another sort, and that one becomes a report.
    image.exception = std::make_exception_ptr(std::runtime_error("SocketException: Connection refused"));
    image.library = kImageResourceService;
    reporter->recordToolkitError(image);
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_TRUE(reporter->breadcrumbs().last().endsWith("image: not loaded (network / background)"));

    struct Case {
        QString library;
        QString kind;
        QString stack;
    } cases[] = {
        {kImageResourceService, "image_error", "in decode"},
        {"widgets library", "widget_error", "in layout"},
        {"rendering library", "toolkit_error", "in paint"},
    };
    for (const Case& c : cases) {
        ToolkitErrorDetails details;
        details.exception = std::make_exception_ptr(std::runtime_error("broken"));
        details.library = c.library;
        details.stack = c.stack;
        // Only the token's value is masked; the rest of the address stays readable. The extra
        // information is trimmed and put on a line of its own after the context.
        details.context = "while loading https://host/o/a.jpg?alt=media&token=secret-1";
        details.information = [](const auto& add) { add("  the photo view  "); };
        reporter->recordToolkitError(details);
        // Nothing is uploaded without consent, so the newest entry is the report just recorded.
        const QJsonObject report = queue().last();
        EXPECT_EQ(jsonText(report, "kind"), c.kind);
        EXPECT_EQ(jsonText(report, "library"), c.library);
        EXPECT_EQ(jsonText(report, "context"), "while loading https://host/o/a.jpg?alt=media&token=…\nthe photo view");
        EXPECT_FALSE(report.value("fatal").toBool());
    }
}

TEST_F(CrashReporterTest, breadcrumbsKeepTheLastSixtyAndSlowFramesLeaveOnlyABreadcrumb)
{
    startRun();
    // The limit itself is still allowed: 1500 ms leaves no trace, and 1501 ms is the first to
    // leave one.
    reporter->noteFrameTime(1500ms);
    EXPECT_FALSE(reporter->breadcrumbs().last().contains("jank"));
    reporter->noteFrameTime(1501ms);
    EXPECT_TRUE(reporter->breadcrumbs().last().endsWith("jank: frame took 1501 ms"));
    EXPECT_TRUE(queue().isEmpty());

    for (int i = 0; i < 70; ++i) reporter->breadcrumb("tap", QStringLiteral("%1,%1").arg(i));
    const QStringList crumbs = reporter->breadcrumbs();
    ASSERT_EQ(crumbs.size(), 60);
    // Of the taps 0 to 69 the first ten have dropped out, and with them all the breadcrumbs from
    // before the loop, such as the one for the slow frame.
    EXPECT_TRUE(crumbs.first().endsWith("tap: 10,10"));
    EXPECT_TRUE(crumbs.last().endsWith("tap: 69,69"));
    reporter->breadcrumb("route", QString(300, QLatin1Char('r')));
    // The limit covers the whole line, so the time and the category take their share of the 200
    // and fewer than 200 of the letters remain.
    EXPECT_EQ(reporter->breadcrumbs().last().size(), 200);
}
