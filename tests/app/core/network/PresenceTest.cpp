// Presence of the signed-in user and the database connection switch, against the embedded backend.
#include "core/network/presence/FirestoreResilienceService.h"
#include "core/network/presence/PresenceService.h"
#include "core/utils/ServerClock.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/StartedTask.h"

using namespace vrex;
using namespace vrex::testing;
using namespace std::chrono_literals;
using scopes::AppLifecycleState;

namespace {

class PresenceTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        presence = std::make_unique<PresenceService>(db(), signIn());
    }
    void TearDown() override { presence.reset(); }

    // A profile as the accounts feature creates it.
    void createProfile(const QString& uid) { seed("users/" + uid, ValueMap{{"displayName", "Jana"}}); }

    Value online(const QString& uid) { return stored("users/" + uid).value_or(ValueMap{}).value("isOnline"); }
    Value lastSeen(const QString& uid) { return stored("users/" + uid).value_or(ValueMap{}).value("lastSeenAt"); }
    // Until the user's stored state reads `isOnline` == expected with `lastSeenAt` == now.
    bool writtenNow(const QString& uid, bool expected)
    {
        return runUntil([&] { return online(uid) == Value(expected) && lastSeen(uid) == Value(now()); });
    }

    std::unique_ptr<PresenceService> presence;
};

TEST_F(PresenceTest, theSignedInUserIsOnlineAndRefreshedEvery45Seconds)
{
    const QString uid = signInAs("1");
    createProfile(uid);
    awaitTask(presence->start());
    EXPECT_EQ(presence->heldUid(), uid);
    EXPECT_TRUE(writtenNow(uid, true));
    EXPECT_EQ(stored("users/" + uid)->value("displayName"), Value("Jana"));  // only the two fields change

    const Value first = lastSeen(uid);
    clock.advance(44s);
    drainEvents();
    EXPECT_EQ(lastSeen(uid), first);
    clock.advance(1s);
    EXPECT_TRUE(writtenNow(uid, true));

    // A second start does nothing more.
    awaitTask(presence->start());
    EXPECT_TRUE(presence->isHeartbeatRunning());
}

TEST_F(PresenceTest, lifecycleStepsMarkTheUserOfflineExceptHidden)
{
    const QString uid = signInAs("1");
    createProfile(uid);
    awaitTask(presence->start());
    ASSERT_TRUE(writtenNow(uid, true));

    struct Step {
        AppLifecycleState state;
        std::optional<bool> written;  // none: nothing is written
        bool heartbeat;
    };
    const std::vector<Step> steps{
        {AppLifecycleState::inactive, false, false}, {AppLifecycleState::hidden, std::nullopt, false},
        {AppLifecycleState::resumed, true, true},    {AppLifecycleState::hidden, std::nullopt, true},
        {AppLifecycleState::paused, false, false},   {AppLifecycleState::resumed, true, true},
        {AppLifecycleState::detached, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(scopes::toString(step.state).toStdString());
        clock.advance(1s);
        const ValueMap before = *stored("users/" + uid);
        awaitTask(presence->onLifecycleStateChanged(step.state));
        if (step.written) {
            EXPECT_TRUE(writtenNow(uid, *step.written));
        } else {
            drainEvents();
            EXPECT_EQ(*stored("users/" + uid), before);
        }
        EXPECT_EQ(presence->isHeartbeatRunning(), step.heartbeat);
    }

    // Without a heartbeat nothing is refreshed.
    const ValueMap offline = *stored("users/" + uid);
    clock.advance(90s);
    drainEvents();
    EXPECT_EQ(*stored("users/" + uid), offline);
}

TEST_F(PresenceTest, signingOutWritesTheLeavingUserOfflineBeforeTheSwitch)
{
    const QString jana = signInAs("1");
    createProfile(jana);
    awaitTask(presence->start());
    ASSERT_TRUE(writtenNow(jana, true));

    // The sign-out flow: presence first, while Jana's write is still hers, then the sign-in client.
    clock.advance(5s);
    awaitTask(presence->beforeSignOut());
    signOut();
    EXPECT_TRUE(writtenNow(jana, false));
    EXPECT_FALSE(presence->heldUid());
    EXPECT_FALSE(presence->isHeartbeatRunning());

    // Another user signs in: online with a heartbeat of their own; Jana stays offline.
    clock.advance(5s);
    const QString petr = signInAs("2");
    createProfile(petr);
    ASSERT_TRUE(runUntil([&] { return presence->heldUid() == petr && presence->isHeartbeatRunning(); }));
    clock.advance(45s);
    EXPECT_TRUE(writtenNow(petr, true));
    EXPECT_EQ(online(jana), Value(false));
}

TEST_F(PresenceTest, withoutTheSignOutStepTheLeavingUserCannotBeWrittenAnyMore)
{
    // Why the sign-out flow must call beforeSignOut(): once signed out, the write is no longer the
    // user's to make, so the profile would keep reading online.
    const QString jana = signInAs("1");
    createProfile(jana);
    awaitTask(presence->start());
    ASSERT_TRUE(writtenNow(jana, true));
    signOut();
    ASSERT_TRUE(runUntil([&] { return !presence->heldUid(); }));
    drainEvents();
    EXPECT_EQ(online(jana), Value(true));
}

TEST_F(PresenceTest, nothingIsWrittenWithoutAUserOrWithoutAProfile)
{
    awaitTask(presence->start());
    EXPECT_FALSE(presence->heldUid());
    awaitTask(presence->onLifecycleStateChanged(AppLifecycleState::resumed));
    EXPECT_FALSE(presence->isHeartbeatRunning());

    // A user whose profile does not exist yet: no error, and no profile is made.
    const QString uid = signInAs("1");
    ASSERT_TRUE(runUntil([&] { return presence->heldUid() == uid; }));
    awaitTask(presence->onLifecycleStateChanged(AppLifecycleState::inactive));
    awaitTask(presence->onLifecycleStateChanged(AppLifecycleState::resumed));
    clock.advance(45s);
    drainEvents();
    EXPECT_FALSE(exists("users/" + uid));

    // stop() writes the held user offline and forgets them.
    createProfile(uid);
    awaitTask(presence->stop());
    EXPECT_TRUE(writtenNow(uid, false));
    EXPECT_FALSE(presence->heldUid());
    EXPECT_FALSE(presence->isStarted());
}

TEST_F(PresenceTest, signingOutOfflineQueuesTheOfflineStateForTheLeavingUser)
{
    const QString jana = signInAs("1");
    createProfile(jana);
    awaitTask(presence->start());
    ASSERT_TRUE(writtenNow(jana, true));
    setNetwork(false);

    // The sign-out waits a few seconds at most; the write is queued, not dropped.
    const StartedTask<void> leaving(presence->beforeSignOut());
    drainEvents();
    EXPECT_FALSE(leaving.isDone());
    clock.advance(PresenceService::kWriteWait);
    ASSERT_TRUE(leaving.finish());
    EXPECT_FALSE(leaving.failed());
    EXPECT_EQ(backend->firestoreEngine().pendingWriteCount(), 1u);

    signOut();
    ASSERT_TRUE(runUntil([&] { return !presence->heldUid(); }));
    awaitTask(presence->stop());
    setNetwork(true);
    drainEvents();
    // The queued write is Jana's: it is not sent while nobody (or someone else) is signed in ...
    EXPECT_EQ(online(jana), Value(true));
    EXPECT_EQ(backend->firestoreEngine().pendingWriteCount(), 1u);
    // ... and reaches the server with her next sign-in on this device.
    // (The client hears the commit's answer a turn after the server stored it.)
    signInAs("1");
    EXPECT_TRUE(runUntil([&] {
        return online(jana) == Value(false) && backend->firestoreEngine().pendingWriteCount() == 0u;
    }));
}

TEST_F(PresenceTest, anOfflineLifecycleStepHoldsNobodyUpAndSendsTheStateLater)
{
    const QString uid = signInAs("1");
    createProfile(uid);
    awaitTask(presence->start());
    ASSERT_TRUE(writtenNow(uid, true));
    setNetwork(false);

    const StartedTask<void> pausing(presence->onLifecycleStateChanged(AppLifecycleState::paused));
    clock.advance(PresenceService::kWriteWait);
    ASSERT_TRUE(pausing.finish());
    EXPECT_EQ(online(uid), Value(true));

    setNetwork(true);
    EXPECT_TRUE(runUntil([&] { return online(uid) == Value(false); }));
}

TEST_F(PresenceTest, settledWaitsForTheOfflineWriteOfAQuittingApp)
{
    const QString uid = signInAs("1");
    createProfile(uid);
    awaitTask(presence->start());
    ASSERT_TRUE(writtenNow(uid, true));
    EXPECT_TRUE(StartedTask<void>(presence->settled()).isDone()) << "nothing under way";

    firestore::embedded::WriteHold held = backend->firestoreEngine().holdNextWrite();
    const StartedTask<void> detaching(presence->onLifecycleStateChanged(AppLifecycleState::detached));
    const StartedTask<void> settled(presence->settled());
    ASSERT_TRUE(runUntil([&] { return held.isHolding(); }));
    drainEvents();
    EXPECT_FALSE(settled.isDone());
    held.release();
    ASSERT_TRUE(settled.finish());
    EXPECT_EQ(online(uid), Value(false)) << "settled once the write was committed";
}

TEST_F(PresenceTest, aHeartbeatOrAStepAfterTheSignInClientIsGoneTouchesNothing)
{
    const QString uid = signInAs("1");
    createProfile(uid);
    awaitTask(presence->start());
    ASSERT_TRUE(writtenNow(uid, true));

    // The session's clients go while the service still runs (nobody stopped it): its heartbeat and
    // every later step find nobody signed in, and write nothing.
    backend.reset();
    clock.advance(PresenceService::kHeartbeat);
    drainEvents();
    awaitTask(presence->onLifecycleStateChanged(AppLifecycleState::resumed));
    awaitTask(presence->beforeSignOut());
    awaitTask(presence->stop());
    EXPECT_FALSE(presence->heldUid());
    EXPECT_FALSE(presence->isHeartbeatRunning());
}

TEST_F(PresenceTest, theProcessServiceFollowsTheClientsInstalledLast)
{
    backend->installAsDefault();
    awaitTask(PresenceService::instance().start());
    awaitTask(PresenceService::instance().stop());

    // The app starts again in this process: another backend with its own sign-in client and database.
    start();
    backend->installAsDefault();
    PresenceService& service = PresenceService::instance();
    awaitTask(service.start());
    const QString uid = signInAs("1");
    createProfile(uid);
    ASSERT_TRUE(runUntil([&] { return service.heldUid() == uid && service.isHeartbeatRunning(); }));
    clock.advance(PresenceService::kHeartbeat);
    EXPECT_TRUE(writtenNow(uid, true));
    awaitTask(service.stop());
}

TEST_F(PresenceTest, theConnectionServiceKeepsTheServerClockFromTheServersCommitTimes)
{
    // The server's clock runs 5 hours ahead of this computer's.
    clock::ManualClock serverClock(clock.now().addSecs(5 * 3600));
    backend->firestoreEngine().backend()->setClock(&serverClock);
    FirestoreResilienceService resilience(db());
    awaitTask(resilience.start());
    const QString uid = signInAs("1");
    createProfile(uid);
    awaitTask(db().doc("users/" + uid).update(ValueMap{{"isOnline", true}}));
    EXPECT_EQ(ServerClock::offset(), std::chrono::milliseconds(5h));
    EXPECT_EQ(ServerClock::now(), serverClock.now());

    // A server that is said to be 13 hours ahead is not believed: the offset stays.
    serverClock.advance(8h);
    awaitTask(db().doc("users/" + uid).update(ValueMap{{"isOnline", false}}));
    EXPECT_EQ(ServerClock::offset(), std::chrono::milliseconds(5h));
    ServerClock::stopFollowing();
    ServerClock::observe(clock.now(), clock.now());
    backend->firestoreEngine().backend()->setClock(nullptr);
}

TEST_F(PresenceTest, theConnectionServiceSwitchesTheNetworkOnOnce)
{
    FirestoreResilienceService resilience(db());
    setNetwork(false);
    int changes = 0;
    ListenerHandle listening = resilience.connectionState().addListener([&] { ++changes; });

    awaitTask(resilience.start());
    EXPECT_TRUE(backend->firestoreEngine().isNetworkEnabled());
    EXPECT_TRUE(resilience.connectionState().value().networkEnabled);
    EXPECT_EQ(changes, 0);  // it starts out enabled

    setNetwork(false);
    awaitTask(resilience.start());
    EXPECT_FALSE(backend->firestoreEngine().isNetworkEnabled());

    EXPECT_FALSE(resilience.isEnabled());
    bool injecting = true;
    resilience.setFaultInjectorSwitch([&] { return injecting; });
    EXPECT_TRUE(resilience.isEnabled());
}

}  // namespace
