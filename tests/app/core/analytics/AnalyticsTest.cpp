// Analytics against the embedded backend, a real preferences store and the manual clock.
#include "core/analytics/AnalyticsSettings.h"
#include "tests/app/core/analytics/AnalyticsFixture.h"

#include <QRegularExpression>

namespace vrex::testing {
namespace {

using firestore::ErrorCode;
using firestore::Timestamp;

// Turns literals into the QString list that queuedNames() and eventNames() return, so a test
// compares the whole order at once: a missing, extra or swapped event fails the check.
std::vector<QString> names(std::initializer_list<const char*> list)
{
    return std::vector<QString>(list.begin(), list.end());
}

// Recording needs two things at once, the stored consent and a signed-in user. The test starts
// with only the user, adds the consent, then takes the user away.
TEST_F(AnalyticsTest, RecordsOnlyWithConsentAndASignedInUser)
{
    const QString uid = signIn("1");
    startAnalytics();
    analytics->track("follow");
    // Without consent the event is dropped, not held back for later: after the grant below the
    // queue holds one "follow", the one tracked afterwards.
    EXPECT_FALSE(analytics->enabled());
    EXPECT_TRUE(analytics->queue().isEmpty());

    awaitTask(analytics->grantConsent());
    EXPECT_EQ(prefs->getBool(Analytics::kConsentKey), true);
    EXPECT_TRUE(analytics->isActive());
    analytics->track("follow");
    // Nobody tracked session_start here. Granting consent with a user signed in opens a session,
    // and that event goes in ahead of the first tracked one.
    EXPECT_EQ(queuedNames(), names({"session_start", "follow"}));
    EXPECT_EQ(analytics->queue().owner(), uid);

    signOut();
    analytics->track("follow");
    EXPECT_FALSE(analytics->isActive());
    // Signing out clears what the user had waiting, as well as refusing the new event.
    EXPECT_TRUE(analytics->queue().isEmpty());
}

// Calls init() twice on one Analytics, with no end() between, to show that the second call moves
// it to the new store and the new sign-in client.
TEST_F(AnalyticsTest, ALaterStartInTheProcessRecordsWithItsOwnStoreAndSignIn)
{
    signIn("1");
    startAnalytics();
    awaitTask(analytics->grantConsent());
    ASSERT_TRUE(analytics->isActive());
    // A holder of its own keeps the first store alive once prefs points to the other one.
    const std::shared_ptr<PreferencesStore> first = prefs;

    // The app starts again in this process (another window after the first closed): a backend with
    // its own sign-in client, another preferences store, both handed to the same analytics.
    start();
    backend->installAsDefault();
    prefs = PreferencesStore::open(prefsDir.filePath(QStringLiteral("second-preferences.json")));
    // context() makes a fresh context for this start, while the Analytics object, and whatever it
    // remembers of the first start, stays the same.
    analytics->init(prefs, context());
    awaitTask(analytics->grantConsent());
    EXPECT_EQ(prefs->getBool(Analytics::kConsentKey), true) << "the consent is the second start's";
    const QString uid = signIn("2", QStringLiteral("petr@example.com"));
    EXPECT_TRUE(analytics->isActive());
    analytics->track("follow");
    // The owner has to be the uid from the sign-in made after the second init(), so that sign-in
    // must have reached the analytics through the new backend's client.
    EXPECT_EQ(analytics->queue().owner(), uid);
    EXPECT_EQ(queuedNames(), names({"session_start", "follow"}));
    // The second store writes what it still holds as it goes, while its folder is there.
    analytics.reset();
    prefs.reset();
}

// Consent withdrawn in mid-session stops both recording and sending, but unlike a sign-out it
// leaves the events already waiting where they are.
TEST_F(AnalyticsTest, WithoutConsentNothingIsUploadedAndTheQueueIsKept)
{
    giveConsent();
    signIn("1");
    startAnalytics();
    analytics->track("follow");

    // The consent is changed in the store directly, not through a method of Analytics, and has to
    // take effect on the very next track().
    awaitTask(prefs->setBool(Analytics::kConsentKey, false));
    analytics->track("unfollow");
    flush();
    // The 180 s interval also spans the first upload at 45 s, so neither timer may send anything.
    advance(Analytics::kFlushInterval);
    EXPECT_TRUE(uploadedBatches().empty());
    // No batch may even be formed: an upload attempt without consent leaves the events waiting
    // instead of moving them into flight.
    EXPECT_FALSE(analytics->queue().inflight());
    EXPECT_EQ(queuedNames(), names({"session_start", "follow"}));

    awaitTask(analytics->grantConsent());
    flush();
    ASSERT_EQ(uploadedBatches().size(), 1u);
    // The second session_start comes from the renewed consent. "unfollow" is absent because it was
    // tracked while consent was off, and the kept events travel with the new one in a single
    // batch.
    EXPECT_EQ(eventNames(uploadedBatches().begin()->second), names({"session_start", "follow", "session_start"}));
}

TEST_F(AnalyticsTest, ExcludedAccountsAreNeverRecorded)
{
    // context() hands this set over when the analytics starts, so it must be filled before
    // startAnalytics().
    excludedDigests = {emailDigest(QStringLiteral("ops@example.com"))};
    giveConsent();
    // The capitals differ from the address digested above on purpose: the digest ignores case, so
    // the account still counts as excluded.
    signIn("1", QStringLiteral("Ops@Example.com"));
    startAnalytics();
    analytics->track("follow");
    advance(Analytics::kFlushInterval);
    EXPECT_FALSE(analytics->isActive());
    EXPECT_TRUE(analytics->queue().isEmpty());
    EXPECT_TRUE(uploadedBatches().empty());

    signOut();
    signIn("2", QStringLiteral("jana@example.com"));
    analytics->track("follow");
    // The exclusion belongs to the account, not to the run. The same Analytics starts recording,
    // with a new session, as soon as another user signs in.
    EXPECT_EQ(queuedNames(), names({"session_start", "follow"}));
}

// A key of 41 characters loses its last one, a key of exactly 40 stays whole, and an empty key is
// treated like a missing one while the event's value is kept.
TEST_F(AnalyticsTest, KeysAreCutTo40AndEmptyKeysLeftOut)
{
    giveConsent();
    signIn("1");
    startAnalytics();
    const QString forty(40, u'k');
    analytics->track("a", {forty + u'x', std::nullopt});
    analytics->track("b", {forty, std::nullopt});
    analytics->track("c", {QString(), 2.5});
    analytics->track("d", {std::nullopt, 7});

    const auto& waiting = analytics->queue().waiting();
    // The session_start comes first, so the four events tracked above are at 1 to 4. This is an
    // ASSERT because the lines below index into the list.
    ASSERT_EQ(waiting.size(), 5u);
    EXPECT_EQ(waiting[1].toMap()[QStringLiteral("k")], firestore::Value(forty));
    EXPECT_EQ(waiting[2].toMap()[QStringLiteral("k")], firestore::Value(forty));
    EXPECT_FALSE(waiting[3].toMap().contains(QStringLiteral("k")));
    EXPECT_EQ(waiting[3].toMap()[QStringLiteral("v")], firestore::Value(2.5));
    EXPECT_EQ(waiting[4].toMap()[QStringLiteral("v")], firestore::Value(7));
    // The time comes from the manual clock, which has not moved since the event was tracked, so
    // the comparison can be exact.
    EXPECT_EQ(waiting[4].timeMs, clock.now().toMSecsSinceEpoch());
}

// Both limits in one run: at most 400 events wait, with the oldest dropped first, and a change
// reaches the store after the save delay, not at once.
TEST_F(AnalyticsTest, WaitingEventsAreBoundedAndSavedWithin5Seconds)
{
    giveConsent();
    const QString uid = signIn("1");
    startAnalytics();
    analytics->track("first");
    // With session_start and "first" this makes 402 events, two over the limit. Those two are the
    // oldest and fall out, which leaves the event with key "0" at the front.
    for (int i = 0; i < 400; ++i) analytics->track("e", {QString::number(i), std::nullopt});

    EXPECT_EQ(analytics->queue().waitingCount(), 400);
    EXPECT_EQ(analytics->queue().waiting().front().key, QStringLiteral("0"));
    // The clock has not moved, so not one of the 402 additions has caused a write to the store
    // yet.
    EXPECT_FALSE(prefs->containsKey(Analytics::kQueueKey));

    advance(Analytics::kSaveDelay);
    const QJsonObject stored = storedQueue();
    EXPECT_EQ(stored.value("u").toString(), uid);
    EXPECT_EQ(stored.value("e").toArray().size(), 400);
    // "f" holds the batch in flight, and no upload has begun after 5 s.
    EXPECT_FALSE(stored.contains("f"));
}

// end() has to do at once what the save timer would have done later, and then give up the store,
// so that a timer left from this start cannot write to it.
TEST_F(AnalyticsTest, TheAppsEndSavesTheWaitingEventsAtOnceAndThenLeavesItsStoreAlone)
{
    giveConsent();
    const QString uid = signIn("1");
    startAnalytics();
    analytics->track("follow");
    // Makes sure the stored queue found after end() was written by end() and not by an earlier
    // save.
    ASSERT_FALSE(prefs->containsKey(Analytics::kQueueKey));
    // Counts the owners of the store while the analytics runs. One fewer afterwards means that it
    // gave back its own reference.
    const long holdersWhileRunning = prefs.use_count();

    analytics->end();
    const QJsonObject stored = storedQueue();
    EXPECT_EQ(stored.value("u").toString(), uid);
    EXPECT_EQ(stored.value("e").toArray().size(), 2);
    EXPECT_EQ(prefs.use_count(), holdersWhileRunning - 1) << "the store is let go";
    // Nothing of that start reaches the store any more: no event, no timed save, no upload.
    analytics->track("unfollow");
    EXPECT_FALSE(analytics->isActive());
    advance(Analytics::kSaveDelay);
    advance(Analytics::kFirstFlushDelay);
    advance(Analytics::kFlushInterval);
    // The three advances above run past the save, first upload and interval delays in turn. A late
    // save would have added to the stored queue or removed it, so the JSON has to be equal as a
    // whole.
    EXPECT_EQ(storedQueue(), stored);
    EXPECT_TRUE(uploadedBatches().empty());

    // The next start with the store finds the saved events and goes on from them, in a new session.
    analytics->init(prefs, context());
    // The first two events come back from the store, and the last is the session that this init()
    // opens.
    EXPECT_EQ(queuedNames(), names({"session_start", "follow", "session_start"}));
}

// Checks both sides of each deadline, 1 ms before it and exactly on it, along with every field the
// batch carries.
TEST_F(AnalyticsTest, UploadsFirstAt45SecondsThenEvery180)
{
    // An old language code, to show that the batch carries the canonical one: "iw" goes out as
    // "he".
    language = QStringLiteral("iw");
    giveConsent();
    const QString uid = signIn("1");
    startAnalytics();
    analytics->track("follow");

    advance(Analytics::kFirstFlushDelay - 1ms);
    EXPECT_TRUE(uploadedBatches().empty());
    // The batch id contains the moment the batch is taken, which is when the timer fires. That is
    // 1 ms ahead of the clock here, hence the + 1.
    const std::int64_t takenAt = clock.now().toMSecsSinceEpoch() + 1;
    advance(1ms);
    // The document can be visible on the server before the client has heard of its success, so the
    // wait also asks for the queue to be empty.
    ASSERT_TRUE(runUntil([&] { return uploadedBatches().size() == 1 && analytics->queue().isEmpty(); }));

    const auto [id, batch] = *uploadedBatches().begin();
    // The id is the uid, an underscore, the time in milliseconds in base 36, and two more
    // characters from a-z and 0-9.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1_%2[a-z0-9]{2}$").arg(uid, QString::number(takenAt, 36)))
                    .match(id)
                    .hasMatch())
        << id.toStdString();
    EXPECT_EQ(batch[QStringLiteral("uid")], firestore::Value(uid));
    EXPECT_EQ(batch[QStringLiteral("sessionId")], firestore::Value(analytics->sessionId()));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z0-9]{5}$")).match(analytics->sessionId()).hasMatch());
    EXPECT_EQ(batch[QStringLiteral("platform")], firestore::Value("macos"));
    EXPECT_EQ(batch[QStringLiteral("appVersion")], firestore::Value("1.12.33"));
    EXPECT_EQ(batch[QStringLiteral("locale")], firestore::Value("he"));
    EXPECT_EQ(batch[QStringLiteral("clientTime")], firestore::Value("2026-01-01T12:00:45.000Z"));
    EXPECT_TRUE(batch[QStringLiteral("createdAt")].is<Timestamp>());
    EXPECT_EQ(eventNames(batch), names({"session_start", "follow"}));
    // An empty queue is not stored as an empty object: its key is removed.
    EXPECT_FALSE(prefs->containsKey(Analytics::kQueueKey));

    analytics->track("unfollow");
    // The interval counts from the start, not from the first upload. 45 s have passed, so 135 s
    // are left until 180 s, and this stops 1 ms short.
    advance(Analytics::kFlushInterval - Analytics::kFirstFlushDelay - 1ms);
    EXPECT_EQ(uploadedBatches().size(), 1u);
    advance(1ms);
    ASSERT_TRUE(runUntil([&] { return uploadedBatches().size() == 2; }));
}

// A long queue does not wait for the 45 s or 180 s timers, and one upload takes at most 100
// events.
TEST_F(AnalyticsTest, SixtyWaitingEventsUploadAfter20SecondsInBatchesOf100)
{
    giveConsent();
    signIn("1");
    startAnalytics();
    // 149 events and the session_start make 150, enough for one full batch and a rest of 50.
    for (int i = 0; i < 149; ++i) analytics->track("e");
    ASSERT_EQ(analytics->queue().waitingCount(), 150);

    advance(Analytics::kFlushSoonDelay);
    // Waiting for the batch to leave flight as well means the client has handled the answer, so
    // the counts below are settled.
    ASSERT_TRUE(runUntil([&] { return uploadedBatches().size() == 1 && !analytics->queue().inflight(); }));
    EXPECT_EQ(eventNames(uploadedBatches().begin()->second).size(), 100u);
    EXPECT_EQ(analytics->queue().waitingCount(), 50);

    // 50 still wait (40 or more): another upload follows 20 s later, before the 45 s one.
    advance(Analytics::kFlushSoonDelay);
    ASSERT_TRUE(runUntil([&] { return uploadedBatches().size() == 2 && analytics->queue().isEmpty(); }));
    std::size_t total = 0;
    for (const auto& [id, batch] : uploadedBatches()) total += eventNames(batch).size();
    // 100 and 50: no event was lost or sent twice when the queue was split.
    EXPECT_EQ(total, 150u);
}

// An upload that times out may still succeed on the server. Keeping the batch and its id lets a
// second attempt meet the first document instead of creating another.
TEST_F(AnalyticsTest, TimedOutBatchIsSentAgainUnderItsIdWithoutDuplicates)
{
    giveConsent();
    signIn("1");
    startAnalytics();
    analytics->track("follow");
    // The hold has to be in place before the flush, because it catches the next write. It keeps
    // that write pending until release().
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();

    // The flush is started without waiting for it. Awaiting it here would block, since the held
    // write gets no answer until the clock is moved.
    const StartedTask<void> attempt(analytics->flush());
    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }));
    const QString id = analytics->queue().inflight()->id;
    // The batch and its id are in the store while the write is still pending, so a process that
    // ends now can send it again under the same id.
    EXPECT_EQ(storedQueue().value("f").toObject().value("id").toString(), id);

    // An attempt while one runs does nothing.
    flush();
    EXPECT_EQ(backend->firestoreEngine().pendingWriteCount(), 1u);

    advance(Analytics::kUploadTimeout);
    ASSERT_TRUE(attempt.finish());
    ASSERT_TRUE(analytics->queue().inflight());
    // The timeout ends the attempt but not the batch, which stays in flight unchanged.
    EXPECT_EQ(analytics->queue().inflight()->id, id);
    analytics->track("unfollow");

    // The slow write lands after all; sending the batch again is refused and counts as delivered.
    hold.release();
    ASSERT_TRUE(runUntil([&] { return uploadedBatches().size() == 1; }));
    flush();
    // The document already exists, so this write is refused. The refusal proves delivery, and the
    // batch is let go.
    EXPECT_FALSE(analytics->queue().inflight());
    EXPECT_EQ(uploadedBatches().size(), 1u);
    // "unfollow" was tracked while the batch was in flight. It must not join it, since the
    // document under this id was already written with two events.
    EXPECT_EQ(eventNames(uploadedBatches().at(id)), names({"session_start", "follow"}));

    // What waited meanwhile goes in the next batch.
    flush();
    ASSERT_EQ(uploadedBatches().size(), 2u);
    EXPECT_TRUE(analytics->queue().isEmpty());
}

// An error that may pass keeps the batch for another try. One that a repeat would not change drops
// it, so that a refused batch cannot block the queue behind it.
TEST_F(AnalyticsTest, RetriableFailureKeepsTheBatchAndRefusalDropsIt)
{
    struct Case {
        const char* name;
        ErrorCode code;
        bool keptInFlight;
    };
    const Case cases[] = {
        {"unavailable", ErrorCode::Unavailable, true},
        {"deadline exceeded", ErrorCode::DeadlineExceeded, true},
        {"already exists", ErrorCode::AlreadyExists, false},
        {"permission denied", ErrorCode::PermissionDenied, false},
    };
    giveConsent();
    signIn("1");
    startAnalytics();
    for (const Case& c : cases) {
        analytics->track(c.name);
        // Only the next write fails, so the second flush() in a kept case goes through.
        backend->firestoreEngine().failNextWrite(c.code);
        flush();
        EXPECT_EQ(analytics->queue().inflight().has_value(), c.keptInFlight) << c.name;
        // The store has to agree with memory right after the flush, without the save delay.
        // Otherwise a restart could bring back a dropped batch or lose a kept one.
        EXPECT_EQ(storedQueue().contains("f"), c.keptInFlight) << c.name;
        if (c.keptInFlight) {
            const QString id = analytics->queue().inflight()->id;
            flush();
            // Found under the id read before the retry, so the second attempt reused it.
            EXPECT_TRUE(uploadedBatches().contains(id)) << c.name;
        }
        // Each case has to leave the queue empty, or its events would mix with those of the next.
        EXPECT_TRUE(analytics->queue().isEmpty()) << c.name;
    }
}

// Whether the write that timed out reached the server before the process ended (true) or not,
// the batch arrives exactly once, under the id it was first given.
class AnalyticsRestartTest : public AnalyticsTest, public ::testing::WithParamInterface<bool> {};

// With the network off the client holds the write, so the flush times out without knowing the
// outcome. The parameter then decides whether that write arrives before the process ends.
TEST_P(AnalyticsRestartTest, BatchInFlightIsSentUnderItsFirstIdAfterARestart)
{
    const bool landedBeforeRestart = GetParam();
    giveConsent();
    signIn("1");
    startAnalytics();
    analytics->track("follow");
    awaitTask(firestore::Firestore::instance().disableNetwork());
    const StartedTask<void> attempt(analytics->flush());
    advance(Analytics::kUploadTimeout);
    ASSERT_TRUE(attempt.finish());
    ASSERT_TRUE(analytics->queue().inflight());
    // A copy, because restart() destroys the Analytics that owns the original.
    const InflightBatch batch = *analytics->queue().inflight();
    if (landedBeforeRestart) {
        // The client still holds the timed-out write and sends it once the network is back, though
        // the flush has long given up on it.
        awaitTask(firestore::Firestore::instance().enableNetwork());
        ASSERT_TRUE(runUntil([&] { return uploadedBatches().contains(batch.id); }));
    }

    restart();
    // Id and events come back from the store unchanged. A new id here would put the events on the
    // server twice when the write had landed.
    EXPECT_EQ(analytics->queue().inflight(), batch);
    EXPECT_EQ(uploadedBatches().contains(batch.id), landedBeforeRestart);
    flush();
    EXPECT_FALSE(analytics->queue().inflight());
    // One document either way: the flush creates it if the write was lost, and is refused as a
    // duplicate if it had landed.
    ASSERT_EQ(uploadedBatches().size(), 1u);
    EXPECT_EQ(eventNames(uploadedBatches().at(batch.id)), names({"session_start", "follow"}));

    // The restart's own session start goes in a batch of its own.
    flush();
    EXPECT_EQ(uploadedBatches().size(), 2u);
    EXPECT_TRUE(analytics->queue().isEmpty());
}

// Names the two runs Lost (false) and Landed (true) instead of numbering them, so a failure shows
// which outcome broke.
INSTANTIATE_TEST_SUITE_P(WriteOutcome, AnalyticsRestartTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Landed" : "Lost"; });

TEST_F(AnalyticsTest, RestartKeepsTheSameUsersEventsAndAnotherUserClearsThem)
{
    giveConsent();
    const QString uid = signIn("1");
    startAnalytics();
    analytics->track("follow");
    // Lets the timed save write the queue, so that it is in the store before the process ends.
    advance(Analytics::kSaveDelay);

    restart();
    // No sign-in follows the restart: the user is restored with the backend's data folder, and the
    // stored queue is kept because its owner is that same user.
    EXPECT_EQ(analytics->queue().owner(), uid);
    EXPECT_EQ(queuedNames(), names({"session_start", "follow", "session_start"}));

    signOut();
    const QString other = signIn("2", QStringLiteral("eva@example.com"));
    EXPECT_EQ(analytics->queue().owner(), other);
    // Of the first user's three events none is left. The new user begins with a session_start of
    // their own.
    EXPECT_EQ(queuedNames(), names({"session_start"}));
    flush();
    ASSERT_EQ(uploadedBatches().size(), 1u);
    EXPECT_EQ(uploadedBatches().begin()->second[QStringLiteral("uid")], firestore::Value(other));
}

// Signing out has to clear the stored copy as well as the one in memory, or the next start would
// bring the events back.
TEST_F(AnalyticsTest, SignOutDropsTheUsersUnsentEventsForGood)
{
    giveConsent();
    signIn("1");
    startAnalytics();
    analytics->track("follow");
    analytics->track("unfollow");
    advance(Analytics::kSaveDelay);
    // The queue must be in the store at this point, otherwise its absence after the sign-out would
    // prove nothing.
    ASSERT_TRUE(prefs->containsKey(Analytics::kQueueKey));

    signOut();
    EXPECT_TRUE(analytics->queue().isEmpty());
    EXPECT_FALSE(prefs->containsKey(Analytics::kQueueKey));
    analytics->track("follow");
    EXPECT_TRUE(analytics->queue().isEmpty());

    // Not even a restart brings them back for the same user.
    restart();
    signIn("1");
    // The same account signs in again, so the owner would match. Only the cleared store keeps
    // "follow" and "unfollow" from returning.
    EXPECT_EQ(queuedNames(), names({"session_start"}));
}

// Takes one minute on either side of the 30 minute limit. The second case goes on from the first,
// in the same run.
TEST_F(AnalyticsTest, BackgroundLongerThan30MinutesStartsANewSession)
{
    struct Case {
        std::chrono::minutes away;
        bool newSession;
    };
    giveConsent();
    signIn("1");
    startAnalytics();
    for (const Case c : {Case{29min, false}, Case{31min, true}}) {
        lifecycle.add(AppLifecycleState::inactive);
        lifecycle.add(AppLifecycleState::hidden);
        // Counted after the steps into the background, so that whatever hiding does to the queue
        // stays out of the difference.
        const std::vector<QString> before = queuedNames();
        advance(c.away);
        lifecycle.add(AppLifecycleState::inactive);
        lifecycle.add(AppLifecycleState::resumed);
        const std::vector<QString> after = queuedNames();
        EXPECT_EQ(after.size() - before.size(), c.newSession ? 1u : 0u) << c.away.count();
        if (c.newSession) {
            EXPECT_EQ(after.back(), "session_start");
        }
    }
}

// Hiding the app ends the session: its length in whole seconds, at most 14400 (4 h), is recorded
// and sent without waiting for a timer. Five hours become 14400, 90 s stay 90, and 999 ms record
// nothing.
TEST_F(AnalyticsTest, HidingRecordsTheSessionLengthCappedAndUploadsAtOnce)
{
    struct Case {
        std::chrono::milliseconds foreground;
        std::optional<std::int64_t> recorded;
    };
    const Case cases[] = {
        {5h, 14400},
        {90s, 90},
        {999ms, std::nullopt},  // not a whole second
    };
    giveConsent();
    signIn("1");
    startAnalytics();
    // Sends the session_start first, so that the batches checked below hold only what hiding adds.
    flush();
    for (const Case& c : cases) {
        lifecycle.add(AppLifecycleState::resumed);
        advance(c.foreground);
        // The advance can set off timed uploads. Waiting for an empty queue gives the count below
        // a settled base.
        ASSERT_TRUE(runUntil([&] { return analytics->queue().isEmpty(); }));
        const std::size_t uploaded = uploadedBatches().size();

        lifecycle.add(AppLifecycleState::inactive);
        lifecycle.add(AppLifecycleState::hidden);
        if (!c.recorded) {
            EXPECT_TRUE(analytics->queue().isEmpty());
            // Lets an upload that was started by mistake show itself before the count is compared.
            drainEvents();
            EXPECT_EQ(uploadedBatches().size(), uploaded);
            continue;
        }
        // Stored and sent at once, without waiting for a timer.
        const QString id = storedQueue().value("f").toObject().value("id").toString();
        // The clock has not moved since the app was hidden, so an id in the store already means
        // that the batch was formed and saved in the same step.
        ASSERT_FALSE(id.isEmpty());
        ASSERT_TRUE(runUntil([&] { return uploadedBatches().contains(id); }));
        const ValueMap batch = uploadedBatches().at(id);
        EXPECT_EQ(eventNames(batch), names({"session_end"}));
        EXPECT_EQ((*batch[QStringLiteral("events")].toList())[0][QStringLiteral("v")], firestore::Value(*c.recorded));

        // Pausing after hiding ends no second session.
        lifecycle.add(AppLifecycleState::paused);
        ASSERT_TRUE(runUntil([&] { return analytics->queue().isEmpty(); }));
        // Exactly one batch more than before hiding: the paused step that follows hidden adds
        // none.
        EXPECT_EQ(uploadedBatches().size(), uploaded + 1);
    }
}

// The ready time is reported before anyone has signed in. It is held until the first user appears,
// and whether it is recorded depends on the consent at that moment.
TEST_F(AnalyticsTest, AppReadyWaitsForTheFirstUserAndNeedsConsentThen)
{
    for (const bool consent : {true, false}) {
        SCOPED_TRACE(consent ? "consent" : "no consent");
        // The Analytics of the previous round goes first, so that it does not react to the
        // sign-out and the consent change that prepare this one.
        analytics.reset();
        if (auth::Auth::instance().currentUser()) signOut();
        awaitTask(prefs->setBool(Analytics::kConsentKey, consent));
        startAnalytics();
        analytics->markReady(1234);
        EXPECT_TRUE(analytics->queue().isEmpty());

        signIn("1");
        if (consent) {
            // The session opens before the held event is added, so app_ready belongs to a session.
            ASSERT_EQ(queuedNames(), names({"session_start", "app_ready"}));
            EXPECT_EQ(analytics->queue().waiting().back().value, EventValue(1234));
        } else {
            EXPECT_TRUE(analytics->queue().isEmpty());
            awaitTask(analytics->grantConsent());
            // The ready time was given up when the first user came without consent. Granting it
            // later opens a session but does not bring app_ready back.
            EXPECT_EQ(queuedNames(), names({"session_start"}));
        }
    }
}

// Five calls give three events. Two different walls share the key walls/:id, and the profile with
// and without its query shares another, so each pair is recorded once.
TEST_F(AnalyticsTest, ScreenIsRecordedWhenItsKeyChanges)
{
    giveConsent();
    signIn("1");
    startAnalytics();
    analytics->screen("/walls/Ab12cd34Ef");
    analytics->screen("/walls/Zz98yx76Wv");
    analytics->screen("/profile?tab=2");
    analytics->screen("/profile");
    analytics->screen("/");

    std::vector<QString> keys;
    for (const AnalyticsEvent& event : analytics->queue().waiting()) {
        // Skips the session_start, which is in the queue as well. A screen event without a key
        // would show up as an empty string and fail the comparison.
        if (event.name == "screen") keys.push_back(event.key.value_or(QString()));
    }
    EXPECT_EQ(keys, names({"walls/:id", "profile", "home"}));
}

}  // namespace
}  // namespace vrex::testing
