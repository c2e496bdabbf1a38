#include "tests/server/e2e/E2eFixture.h"

#include "platform/clock/Clock.h"
#include "platform/firestore/Write.h"

#include <algorithm>
#include <functional>
#include <set>

namespace vrex::testing {
namespace {

using firestore::DocumentSnapshot;
using firestore::FieldValue;
using firestore::QuerySnapshot;
using firestore::SetOptions;
using firestore::Value;
using firestore::ValueMap;
using firestore::Write;

QString faultBlockPath(const SignedInUser& user, int n)
{
    return QStringLiteral("users/%1/blocks/n%2").arg(user.uid).arg(n, 3, 10, QLatin1Char('0'));
}

// Commit n: block n and the profile renamed "Climber n<n>" (whose search keys a backend job keeps),
// together.
std::vector<Write> numberedCommit(const SignedInUser& user, int n)
{
    return {Write::set(faultBlockPath(user, n), ValueMap{{"createdAt", FieldValue::serverTimestamp()}}),
            Write::set(QStringLiteral("users/") + user.uid,
                       ValueMap{{"displayName", QStringLiteral("Climber n%1").arg(n, 3, 10, QLatin1Char('0'))}},
                       SetOptions::merge())};
}

// Commits numbered writes one after another with a few in flight, remembering how each ended.
class CommitStream {
public:
    CommitStream(std::shared_ptr<firestore::remote::RemoteEngine> engine, SignedInUser user, int inFlight)
        : engine_(std::move(engine)), user_(std::move(user)), inFlight_(inFlight)
    {
    }

    void start()
    {
        for (int i = 0; i < inFlight_; ++i) sendNext();
    }
    // No new commits; those in flight go on.
    void halt() { halted_ = true; }

    const std::set<int>& acknowledged() const { return acknowledged_; }
    const std::set<int>& failed() const { return failed_; }
    int unanswered() const { return sent_ - int(acknowledged_.size() + failed_.size()); }

private:
    void sendNext()
    {
        if (halted_) return;
        const int n = sent_++;
        [](CommitStream* self, QCoro::Task<void> commit, int n) -> QCoro::Task<> {
            bool ok = true;
            try {
                co_await std::move(commit);
            } catch (...) {
                ok = false;
            }
            (ok ? self->acknowledged_ : self->failed_).insert(n);
            self->sendNext();
        }(this, engine_->commit(numberedCommit(user_, n)), n);
    }

    std::shared_ptr<firestore::remote::RemoteEngine> engine_;
    SignedInUser user_;
    int inFlight_;
    int sent_ = 0;
    bool halted_ = false;
    std::set<int> acknowledged_;
    std::set<int> failed_;
};

class ServerFaultTest : public E2eTest {
protected:
    // The profile's search keys are those of its display name as stored: the job's work is whole.
    void expectSearchKeysFollowTheName(const QString& profilePath)
    {
        const auto profile = storedDocument(profilePath);
        ASSERT_TRUE(profile);
        const QString* name = profile->value("displayName").getIf<QString>();
        ASSERT_TRUE(name);
        const firestore::ValueList* keys = profile->value("searchKeys").toList();
        ASSERT_TRUE(keys) << name->toStdString();
        const QString number = name->section(QLatin1Char(' '), 1);
        EXPECT_TRUE(std::find(keys->begin(), keys->end(), Value(number)) != keys->end()) << name->toStdString();
        EXPECT_TRUE(std::find(keys->begin(), keys->end(), Value("climber")) != keys->end());
    }

    clock::ManualClock clock_;
    clock::ScopedClock scopedClock_{clock_};
};

// A server ended in the middle of a stream of commits: killed (SIGKILL), or told to stop (SIGTERM).
class ServerEndedMidStreamTest : public ServerFaultTest, public ::testing::WithParamInterface<bool> {
protected:
    bool killed() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(KilledAndStopped, ServerEndedMidStreamTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "sigkill" : "sigterm"; });

TEST_P(ServerEndedMidStreamTest, noAcknowledgedWriteIsLostAndTheNextServerRunsTheJobsItLeft)
{
    // One server at first, so that the jobs it leaves wait in the database for the next one.
    startServers(1);
    const SignedInUser jana = signIn(0, QStringLiteral("jana"));
    firestore::remote::RemoteOptions options;
    options.reconnectDelay = std::chrono::seconds(1);
    options.maxReconnectDelay = std::chrono::seconds(1);
    // The clock runs on below to reconnect; no request may time out meanwhile.
    options.requestTimeout = std::chrono::hours(24);
    E2eClient& writer = client(0, jana, options);
    const QString blocks = QStringLiteral("users/%1/blocks").arg(jana.uid);
    E2eRecorder<QuerySnapshot> seen(writer.db.collection(blocks).snapshots());
    ASSERT_TRUE(runUntil([&] { return !seen.events.empty(); }, 10000));

    CommitStream stream(writer.engine, jana, 4);
    stream.start();
    // Ended once some commits are acknowledged, at a moment the database holds a job that is
    // not done yet (recorded by a commit, or being run), if one comes within the stream.
    ASSERT_TRUE(runUntil([&] { return stream.acknowledged().size() >= 10; }, 15000));
    runUntil([&] { return pendingJobs() > 0 || stream.acknowledged().size() >= 200; }, 15000);
    if (killed()) {
        servers_->kill(0);
    } else {
        EXPECT_TRUE(servers_->stop(0)) << servers_->server(0).howItEnded().toStdString() << "\n"
                                       << servers_->server(0).errors().toStdString();
    }
    stream.halt();
    ASSERT_TRUE(runUntil([&] { return !writer.engine->isReady(); }, 10000));

    // Everything acknowledged is stored, each commit whole: a block stored with its profile name.
    const std::set<int> acknowledged = stream.acknowledged();
    for (const int n : acknowledged) EXPECT_TRUE(storedDocument(faultBlockPath(jana, n))) << n;
    const QString profilePath = QStringLiteral("users/") + jana.uid;
    const auto profile = storedDocument(profilePath);
    ASSERT_TRUE(profile);
    const int lastNamed = profile->value("displayName").getIf<QString>()->section(QLatin1String(" n"), 1).toInt();
    EXPECT_TRUE(storedDocument(faultBlockPath(jana, lastNamed))) << lastNamed;

    // Whatever jobs the ended server left, a second server runs, each whole.
    startServers(1);
    ASSERT_TRUE(runUntil([&] { return pendingJobs() == 0; }, 10000)) << pendingJobs() << " jobs left";
    expectSearchKeysFollowTheName(profilePath);
    // Meanwhile a block is written through the second server.
    awaitTask(client(1, jana)
                  .db.doc(blocks + QStringLiteral("/fromB"))
                  .set(ValueMap{{"createdAt", FieldValue::serverTimestamp()}}),
              10000);

    // Started again on its port, the server takes the client back: the commits that had no answer
    // are sent again and answered, and new ones go through.
    QString error;
    ASSERT_TRUE(servers_->restart(0, &error)) << error.toStdString();
    ASSERT_TRUE(runUntil(
        [&] {
            clock_.advance(std::chrono::seconds(1));
            return writer.engine->isReady() && stream.unanswered() == 0;
        },
        15000));
    EXPECT_TRUE(stream.failed().empty()) << stream.failed().size() << " commits failed";
    awaitTask(writer.engine->commit(numberedCommit(jana, 999)), 10000);
    for (const int n : stream.acknowledged()) EXPECT_TRUE(storedDocument(faultBlockPath(jana, n))) << n;
    EXPECT_TRUE(storedDocument(faultBlockPath(jana, 999)));
    ASSERT_TRUE(runUntil([&] { return pendingJobs() == 0; }, 10000)) << pendingJobs() << " jobs left";
    // The client's listener, listening again at the restarted server, holds every stored block,
    // the one written through the other server while this one was down among them.
    const auto storedBlocks = [&] {
        return sqlCount("SELECT count(*) FROM documents WHERE collection = $1", {blocks.toUtf8()});
    };
    ASSERT_TRUE(runUntil([&] { return std::int64_t(seen.last().size()) == storedBlocks(); }, 10000))
        << seen.last().size() << " of " << storedBlocks();
    const auto& listed = seen.last().docs();
    EXPECT_TRUE(
        std::any_of(listed.begin(), listed.end(), [](const auto& d) { return d.id() == QStringLiteral("fromB"); }));
    EXPECT_TRUE(seen.errors.empty());
    ASSERT_TRUE(runUntil(
        [&] {
            return storedDocument(profilePath)->value("searchKeys").toList() &&
                   storedDocument(profilePath)->value("searchKeys").toList()->back() == Value("n999");
        },
        10000));
}

// A commit made while the server is down, kept through an outage long enough for the reconnect's
// wait to grow to its longest, is stored within two seconds (on the client's clock) of the
// server's return on its port.
TEST_F(ServerFaultTest, aCommitWaitingThroughALongOutageIsStoredWithinTwoSecondsOfTheServersReturn)
{
    startServers(1);
    const SignedInUser jana = signIn(0, QStringLiteral("jana"));
    firestore::remote::RemoteOptions options;
    // The commit waits through the outage rather than timing out.
    options.requestTimeout = std::chrono::hours(24);
    E2eClient& writer = client(0, jana, options);
    ASSERT_TRUE(runUntil([&] { return writer.engine->isReady(); }, 10000));
    servers_->kill(0);
    ASSERT_TRUE(runUntil([&] { return !writer.engine->isReady() && !writer.engine->attemptUnderWay(); }, 10000));

    // Each step of the clock leaves the connects and probes it set going to finish, and once
    // connected the commit's answer to arrive.
    const auto step = [&](const std::function<bool()>& done) {
        clock_.advance(std::chrono::milliseconds(100));
        return runUntil([&] { return done() || (!writer.engine->attemptUnderWay() && !writer.engine->isReady()); }, 10000);
    };
    const std::int64_t down = clock_.monotonicMs();
    bool committed = false;
    auto commit = [](firestore::remote::RemoteEngine& engine, std::vector<Write> writes, bool& done) -> QCoro::Task<> {
        co_await engine.commit(std::move(writes));
        done = true;
    }(*writer.engine, numberedCommit(jana, 1), committed);
    while (clock_.monotonicMs() - down < 92'000) ASSERT_TRUE(step([] { return false; }));
    EXPECT_FALSE(committed);
    EXPECT_GT(writer.engine->probeCount(), 0);

    QString error;
    ASSERT_TRUE(servers_->restart(0, &error)) << error.toStdString();
    const std::int64_t back = clock_.monotonicMs();
    const auto answered = [&] { return committed; };
    while (!committed && clock_.monotonicMs() - back < 60'000) ASSERT_TRUE(step(answered));
    ASSERT_TRUE(committed) << "the waiting commit was never answered";
    EXPECT_LE(clock_.monotonicMs() - back, 2'000) << "answered " << clock_.monotonicMs() - back << " ms after the return";
    EXPECT_TRUE(storedDocument(faultBlockPath(jana, 1)));
}

TEST_F(ServerFaultTest, whileTheDatabaseIsDownClientsHearUnavailableAndAfterwardsEverythingWorksAgain)
{
    startServers(2);
    const SignedInUser jana = signIn(0, QStringLiteral("jana"));
    E2eClient& atA = client(0, jana);
    E2eClient& atB = client(1, jana);
    const QString blocks = QStringLiteral("users/%1/blocks").arg(jana.uid);
    const ValueMap block{{"createdAt", FieldValue::serverTimestamp()}};
    E2eRecorder<QuerySnapshot> listenedAtA(atA.db.collection(blocks).snapshots());
    E2eRecorder<QuerySnapshot> listenedAtB(atB.db.collection(blocks).snapshots());
    awaitTask(atA.db.doc(blocks + QStringLiteral("/before")).set(block), 10000);
    ASSERT_TRUE(runUntil(
        [&] {
            return !listenedAtA.events.empty() && listenedAtA.last().size() == 1 && !listenedAtB.events.empty() &&
                   listenedAtB.last().size() == 1;
        },
        10000));

    // Renames stream in; the database goes at a moment a job of theirs is still to run, or running.
    const QString profilePath = QStringLiteral("users/") + jana.uid;
    CommitStream stream(atA.engine, jana, 2);
    stream.start();
    ASSERT_TRUE(runUntil([&] { return stream.acknowledged().size() >= 3; }, 10000));
    runUntil([&] { return pendingJobs() > 0 || stream.acknowledged().size() >= 200; }, 10000);
    stream.halt();
    pg_->stop();
    ASSERT_TRUE(runUntil([&] { return stream.unanswered() == 0; }, 15000));
    const struct {
        const char* what;
        E2eClient* by;
        std::function<QCoro::Task<void>(firestore::Firestore&)> call;
    } meanwhile[] = {
        {"a commit", &atA,
         [&](firestore::Firestore& db) -> QCoro::Task<void> {
             co_await db.doc(blocks + QStringLiteral("/during")).set(block);
         }},
        {"a read", &atB,
         [&](firestore::Firestore& db) -> QCoro::Task<void> {
             co_await db.doc(blocks + QStringLiteral("/before")).get();
         }},
        {"a query", &atB, [&](firestore::Firestore& db) -> QCoro::Task<void> { co_await db.collection(blocks).get(); }},
    };
    for (const auto& c : meanwhile) {
        std::optional<firestore::ErrorCode> code;
        try {
            awaitTask(c.call(c.by->db), 15000);
        } catch (const firestore::FirestoreException& e) {
            code = e.code();
        }
        EXPECT_EQ(code, firestore::ErrorCode::Unavailable) << c.what;
    }
    EXPECT_TRUE(atA.engine->isReady());
    EXPECT_TRUE(atB.engine->isReady());

    pg_->start();
    reconnectSql();
    EXPECT_FALSE(storedDocument(blocks + QStringLiteral("/during")));
    for (const int n : stream.acknowledged()) EXPECT_TRUE(storedDocument(faultBlockPath(jana, n))) << n;
    // The servers find their way back by themselves and finish the jobs, with no commit to wake them.
    ASSERT_TRUE(runUntil([&] { return pendingJobs() == 0; }, 15000)) << pendingJobs() << " jobs left";
    expectSearchKeysFollowTheName(profilePath);
    // The same connections and listeners, without a restart of anything: a commit through A reaches
    // the listeners at both servers.
    const auto storedBlocks = [&] {
        return std::size_t(sqlCount("SELECT count(*) FROM documents WHERE collection = $1", {blocks.toUtf8()}));
    };
    awaitTask(atA.db.doc(blocks + QStringLiteral("/after")).set(block), 15000);
    ASSERT_TRUE(runUntil([&] { return listenedAtA.last().size() == storedBlocks(); }, 10000));
    ASSERT_TRUE(runUntil([&] { return listenedAtB.last().size() == storedBlocks(); }, 15000));
    awaitTask(atB.db.doc(blocks + QStringLiteral("/afterAtB")).set(block), 15000);
    ASSERT_TRUE(runUntil([&] { return listenedAtA.last().size() == storedBlocks(); }, 10000));
    const auto& listed = listenedAtA.last().docs();
    EXPECT_TRUE(
        std::any_of(listed.begin(), listed.end(), [](const auto& d) { return d.id() == QStringLiteral("afterAtB"); }));
    EXPECT_TRUE(listenedAtA.errors.empty());
    EXPECT_TRUE(listenedAtB.errors.empty());
    EXPECT_EQ(awaitTask(atB.db.collection(blocks).get(), 10000).size(), storedBlocks());
}

}  // namespace
}  // namespace vrex::testing
