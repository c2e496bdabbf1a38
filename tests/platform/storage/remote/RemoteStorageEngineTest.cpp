/*
 * Runs the remote engine against the real file routes and database and checks both ends of each
 * transfer. A test opens an engine, directly or through the proxy, starts an upload whose observer
 * fills an UploadOutcome, and turns the event loop until that has ended. It then compares the
 * outcome with the journal's files, the proxy's byte count and the rows in the database. Engines
 * from engineFor share one journal folder by default, which is how a later engine picks up what an
 * earlier one left. Retry waits and request limits run on the manual clock, so they pass only when
 * a test advances it.
 */
#include "platform/storage/Storage.h"
#include "tests/platform/storage/remote/RemoteFileServer.h"
#include "tests/support/AwaitTask.h"
#include "tests/server/network/TestCertificates.h"
#include "tests/support/FilePermissions.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace vrex;
using namespace vrex::storage;
using namespace vrex::storage::testing;
using vrex::testing::awaitTask;
using vrex::testing::drainEvents;
using vrex::testing::runUntil;

namespace {

// The code of the StorageException the task ends with; empty when it succeeds.
template <typename T>
QString failureCodeOf(QCoro::Task<T> task)
{
    // The task is already running when it arrives here; this only waits for its end. Exceptions of
    // other types are not caught and fail the test.
    try {
        awaitTask(std::move(task), 20000);
    } catch (const StorageException& e) {
        return e.code();
    }
    return {};
}

// Hidden files count too, so a leftover whose name starts with a dot does not go unnoticed.
QStringList journalFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// The first test reads these values back from the stored object, so the two must change together.
SettableMetadata photoMetadata()
{
    SettableMetadata metadata;
    metadata.contentType = QStringLiteral("image/jpeg");
    metadata.cacheControl = QStringLiteral("public, max-age=60");
    metadata.customMetadata.insert(QStringLiteral("from"), QStringLiteral("test"));
    return metadata;
}

class RemoteStorageEngineTest : public RemoteFileServerTest {
protected:
    // Uploads and waits for the outcome.
    std::shared_ptr<UploadOutcome> upload(RemoteStorageEngine& engine, const QString& path, const QByteArray& data,
                                          SettableMetadata metadata = photoMetadata())
    {
        // Shared with the observer's callbacks, so one that arrives after a timed-out wait still
        // has somewhere to write. The wait does not stop the test either: the outcome returned may
        // not have ended, which is why callers check `stored` or the code.
        auto outcome = std::make_shared<UploadOutcome>();
        const auto control = engine.startUpload(path, data, std::move(metadata), observerOf(outcome));
        EXPECT_TRUE(runUntil([&] { return outcome->ended(); }, 20000));
        return outcome;
    }

    // Has to name the same folder as engineFor's default, or the journal checks would look at an
    // empty place.
    QString journalFolder() const { return journalRoot.filePath(QStringLiteral("journal")); }
};

}  // namespace

TEST_F(RemoteStorageEngineTest, AnUploadByChunksIsReadListedServedAndRemoved)
{
    const auto engine = engineFor(QStringLiteral("jana"), directUrl());
    const QString path = QStringLiteral("users/jana/photos/wall.jpg");
    // 307,207 bytes: four full chunks of 65,536 and a last one of 45,063.
    const QByteArray data = patternBytes(300 * 1024 + 7);

    const auto outcome = upload(*engine, path, data);
    ASSERT_TRUE(outcome->stored) << outcome->failureCode.value_or("").toStdString();
    EXPECT_EQ(outcome->stored->fullPath, path);
    EXPECT_EQ(outcome->stored->name, QStringLiteral("wall.jpg"));
    EXPECT_EQ(outcome->stored->bucket, kRemoteTestBucket);
    EXPECT_EQ(outcome->stored->size, data.size());
    EXPECT_EQ(outcome->stored->md5Hash, md5Of(data));
    EXPECT_EQ(outcome->stored->contentType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(outcome->stored->cacheControl, QStringLiteral("public, max-age=60"));
    EXPECT_EQ(outcome->stored->customMetadata.value("from"), QStringLiteral("test"));
    // Progress by chunks of 64 KiB, from none to all, never going back.
    ASSERT_GE(outcome->progress.size(), 5u);
    // The first report comes before any byte is sent. The pairs sort by bytes sent, since the
    // total is the same in each.
    EXPECT_EQ(outcome->progress.front(), std::make_pair(qint64(0), data.size()));
    EXPECT_EQ(outcome->progress.back(), std::make_pair(data.size(), data.size()));
    EXPECT_TRUE(std::is_sorted(outcome->progress.begin(), outcome->progress.end()));
    // A finished upload leaves no journal entry; the journal's folder is the owner's alone.
    EXPECT_TRUE(journalFiles(journalFolder()).isEmpty());
    EXPECT_TRUE(vrex::testing::onlyOwnerMayAccess(journalFolder()));

    const FullMetadata metadata = awaitTask(engine->getMetadata(path));
    // What the upload reported at its end is the very metadata a later read gives.
    EXPECT_EQ(metadata, *outcome->stored);
    EXPECT_EQ(awaitTask(engine->getData(path, data.size())), data);
    // The limit is inclusive: exactly the object's size is allowed above, and one byte less is
    // refused here.
    EXPECT_EQ(failureCodeOf(engine->getData(path, data.size() - 1)), codes::kDownloadSizeExceeded);

    const QString url = awaitTask(engine->getDownloadURL(path));
    EXPECT_TRUE(engine->ownsUrl(QUrl(url)));
    Storage storage(engine);
    EXPECT_EQ(storage.refFromURL(url).fullPath(), path);
    // A plain network manager without the engine's ID token: the URL has to open the object by
    // itself.
    QNetworkAccessManager network;
    QNetworkReply* fetched = network.get(QNetworkRequest(QUrl(url)));
    ASSERT_TRUE(runUntil([&] { return fetched->isFinished(); }, 20000));
    EXPECT_EQ(fetched->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(fetched->readAll(), data);
    fetched->deleteLater();

    // The app's own way in: an upload task of a reference.
    const QString second = QStringLiteral("users/jana/avatar_1.jpg");
    // The pattern depends only on its arguments, so the same call below gives the bytes to compare
    // with.
    const UploadTask task = storage.ref(second).putData(patternBytes(10, 3));
    const TaskSnapshot done = awaitTask(task.result(), 20000);
    EXPECT_EQ(done.state, TaskState::Success);
    EXPECT_EQ(done.bytesTransferred, 10);
    ASSERT_TRUE(done.metadata);
    EXPECT_EQ(done.metadata->md5Hash, md5Of(patternBytes(10, 3)));
    // A listing shows one level: the avatar as an item, the photos folder as a prefix without a
    // closing slash, and not the object inside it.
    const Listing top = awaitTask(engine->list(QStringLiteral("users/jana")));
    EXPECT_EQ(top.items, QStringList{second});
    EXPECT_EQ(top.prefixes, QStringList{QStringLiteral("users/jana/photos")});
    EXPECT_EQ(awaitTask(engine->list(QStringLiteral("users/jana/photos"))).items, QStringList{path});

    awaitTask(engine->deleteObject(path));
    // A second removal is an error and not a silent success. The prefix disappears with the last
    // object under it, since a folder exists only through its objects.
    EXPECT_EQ(failureCodeOf(engine->getMetadata(path)), codes::kObjectNotFound);
    EXPECT_EQ(failureCodeOf(engine->deleteObject(path)), codes::kObjectNotFound);
    EXPECT_EQ(awaitTask(engine->list(QStringLiteral("users/jana"))).prefixes, QStringList{});
}

// The proxy cuts once and then forwards again. The test does not advance the clock, so the engine
// has to go on after the first break without waiting for it.
TEST_F(RemoteStorageEngineTest, AnUploadWhoseConnectionDropsGoesOnFromWhatTheServerReceived)
{
    const qint64 chunk = 64 * 1024;
    const auto engine = engineFor(QStringLiteral("jana"), proxiedUrl(), {}, chunk);
    const QString path = QStringLiteral("users/jana/photos/long.jpg");
    const QByteArray data = patternBytes(16 * chunk + 123);
    // The connection ends halfway through the sixth chunk's body.
    proxy.cutAt = 5 * chunk + chunk / 2;

    const auto outcome = upload(*engine, path, data);
    ASSERT_TRUE(outcome->stored) << outcome->failureCode.value_or("").toStdString();
    // Shows that the cut really happened; without it the checks below would pass on an undisturbed
    // upload too.
    EXPECT_EQ(proxy.cuts, 1);
    EXPECT_EQ(outcome->stored->md5Hash, md5Of(data));
    EXPECT_EQ(awaitTask(engine->getData(path, data.size())), data);
    // One upload on the server, continued: what went twice is at most the chunk that was cut,
    // besides the requests' heads.
    EXPECT_EQ(countOf("file_uploads"), 1);
    // The data is 1,048,699 bytes, so the bound is 1,138,811. Starting over after the cut at
    // 360,448 bytes would bring the count to about 1,409,000 and fail here. The last term leaves
    // room for the heads of all requests, the read above included.
    EXPECT_LE(proxy.clientBytes, data.size() + chunk + 24 * 1024);
}

// Two restarts at one path: the first engine's upload is continued because the bytes are the same,
// the later one is replaced because they differ.
TEST_F(RemoteStorageEngineTest, ANewEngineOnTheSameJournalContinuesTheServersUpload)
{
    const qint64 chunk = 64 * 1024;
    const QString path = QStringLiteral("users/jana/photos/restart.jpg");
    const QByteArray data = patternBytes(12 * chunk + 5, 1);
    auto first = engineFor(QStringLiteral("jana"), proxiedUrl(), {}, chunk);
    auto abandoned = std::make_shared<UploadOutcome>();
    qint64 reached = 0;
    const auto control =
        first->startUpload(path, data, photoMetadata(), observerOf(abandoned, [&](qint64 sent) { reached = sent; }));
    // Waits for 262,144 of the 786,437 bytes, so there is a part on the server worth continuing.
    ASSERT_TRUE(runUntil([&] { return reached >= 4 * chunk; }, 20000));
    // The program ends: the upload stops where it is, its journal kept.
    first.reset();
    // The observer hears of a cancellation, yet the journal entry stays. That sets the end of an
    // engine apart from a cancel through the control, which removes the entry.
    EXPECT_EQ(abandoned->failureCode, QString::fromLatin1(codes::kCanceled));
    EXPECT_EQ(journalFiles(journalFolder()).size(), 1);
    // Whatever the first engine had under way has gone through or ended.
    ASSERT_TRUE(runUntil([&] { return proxy.openConnections() == 0; }, 20000));

    // Read only once the first engine's connections are closed, so its last bytes are not counted
    // as the second's.
    const qint64 sentBefore = proxy.clientBytes;
    const auto second = engineFor(QStringLiteral("jana"), proxiedUrl(), {}, chunk);
    const auto outcome = upload(*second, path, data);
    ASSERT_TRUE(outcome->stored) << outcome->failureCode.value_or("").toStdString();
    EXPECT_EQ(outcome->stored->md5Hash, md5Of(data));
    // It began where the server had got to, and sent only the rest.
    const qint64 resumedAt = outcome->progress.front().first;
    // May be more than four chunks: one that was under way when the first engine ended can still
    // have arrived.
    EXPECT_GE(resumedAt, 4 * chunk);
    // Resuming at 262,144 leaves 524,293 bytes, so with the allowance for heads at most 540,677
    // may pass, well below the 786,437 of a fresh start.
    EXPECT_LE(proxy.clientBytes - sentBefore, data.size() - resumedAt + 16 * 1024);
    EXPECT_EQ(countOf("file_uploads"), 1);
    EXPECT_TRUE(journalFiles(journalFolder()).isEmpty());

    // Other bytes at the same path are another upload, from the start.
    const QByteArray other = patternBytes(3 * chunk, 2);
    auto interrupted = engineFor(QStringLiteral("jana"), directUrl(), {}, chunk);
    auto halfway = std::make_shared<UploadOutcome>();
    // Still holds the first upload's count, which would let the wait below pass before anything
    // was sent.
    reached = 0;
    const auto third = interrupted->startUpload(path, data, photoMetadata(),
                                                observerOf(halfway, [&](qint64 sent) { reached = sent; }));
    ASSERT_TRUE(runUntil([&] { return reached >= chunk; }, 20000));
    interrupted.reset();
    drainEvents();
    // The temporary engine lives to the end of this statement, and so through the whole wait
    // inside upload.
    const auto replaced = upload(*engineFor(QStringLiteral("jana"), directUrl(), {}, chunk), path, other);
    ASSERT_TRUE(replaced->stored);
    // The journal had an entry for this path, but for other bytes, so nothing of it is used.
    EXPECT_EQ(replaced->progress.front().first, 0);
    EXPECT_EQ(replaced->stored->md5Hash, md5Of(other));
    // The interrupted upload of the old bytes is dropped from the server.
    EXPECT_EQ(countOf("file_uploads WHERE finished_token IS NULL"), 0);
}

TEST_F(RemoteStorageEngineTest, AnUploadThroughAnOutageEndsRetryLimitExceededAndGoesOnLater)
{
    const qint64 chunk = 64 * 1024;
    const auto engine = engineFor(QStringLiteral("jana"), proxiedUrl(), {}, chunk);
    const QString path = QStringLiteral("users/jana/photos/outage.jpg");
    const QByteArray data = patternBytes(8 * chunk + 9, 4);
    auto outcome = std::make_shared<UploadOutcome>();
    // The server goes away from inside the progress report, after at least 131,072 bytes were
    // reported as sent; the connections still open are aborted on the spot.
    const auto control = engine->startUpload(path, data, photoMetadata(), observerOf(outcome, [&](qint64 sent) {
                                                 if (sent >= 2 * chunk) proxy.goAway();
                                             }));
    ASSERT_TRUE(runUntil([&] { return proxy.isAway(); }, 20000));
    // Each wait between attempts, and each request's time limit, passes on the app's clock only.
    for (int turn = 0; turn < 40 && !outcome->ended(); ++turn) {
        // Time must not move before a timer is waiting for it, or the step would pass without
        // ending any wait.
        ASSERT_TRUE(runUntil([&] { return outcome->ended() || manualClock.pendingTimers() > 0; }, 20000));
        if (turn == 0) {
            // The outage alone does not end the upload: it first waits to try again.
            EXPECT_FALSE(outcome->ended());
        }
        // Longer than the ten seconds a request is given. Forty turns make 20 minutes on the clock
        // at most, so an upload that never gives up ends the loop and fails the check after it.
        manualClock.advance(std::chrono::seconds(30));
    }
    ASSERT_TRUE(outcome->ended());
    EXPECT_EQ(outcome->failureCode, QString::fromLatin1(codes::kRetryLimitExceeded));
    // The journal keeps it for the next attempt, which goes on from where the server got to.
    EXPECT_EQ(journalFiles(journalFolder()).size(), 1);
    proxy.back();
    // The same engine after its failure: it needs neither a restart nor a move of the clock to go
    // on.
    const auto again = upload(*engine, path, data);
    ASSERT_TRUE(again->stored) << again->failureCode.value_or("").toStdString();
    EXPECT_GE(again->progress.front().first, 2 * chunk);
    EXPECT_EQ(again->stored->md5Hash, md5Of(data));
    // Both attempts belong to one upload on the server; its row stays after the finish.
    EXPECT_EQ(countOf("file_uploads"), 1);
}

TEST_F(RemoteStorageEngineTest, ChunksAreNoLongerThanTheServerTakes)
{
    // The engine's chunks are 4 MiB, the server's limit 1 MiB.
    const auto engine = engineFor(QStringLiteral("jana"), directUrl(), {}, qint64(4) * 1024 * 1024);
    const QByteArray data = patternBytes(2 * 1024 * 1024 + 512 * 1024, 5);
    const auto outcome = upload(*engine, QStringLiteral("users/jana/photos/big.jpg"), data);
    ASSERT_TRUE(outcome->stored) << outcome->failureCode.value_or("").toStdString();
    EXPECT_EQ(outcome->stored->md5Hash, md5Of(data));
    // 2,621,440 bytes go as two chunks of 1,048,576 and one of 524,288. The exact list also shows
    // that no chunk was reported twice or in smaller parts.
    const std::vector<std::pair<qint64, qint64>> steps{
        {0, data.size()}, {1024 * 1024, data.size()}, {2 * 1024 * 1024, data.size()}, {data.size(), data.size()}};
    EXPECT_EQ(outcome->progress, steps);
}

TEST_F(RemoteStorageEngineTest, TheRulesKeepAPrivateObjectFromOtherUsers)
{
    const auto jana = engineFor(QStringLiteral("jana"), directUrl());
    const QString privatePath = QStringLiteral("feedback/jana/report1/photo_0.jpg");
    const QString avatar = QStringLiteral("users/jana/avatar_2.jpg");
    ASSERT_TRUE(upload(*jana, privatePath, patternBytes(1000))->stored);
    ASSERT_TRUE(upload(*jana, avatar, patternBytes(500))->stored);

    const auto bob = engineFor(QStringLiteral("bob"), directUrl());
    const auto nobody = engineFor(std::nullopt, directUrl());
    // The read limit of 1 MiB used in these checks is far above the objects' sizes, so a refusal
    // cannot be mistaken for a size error.
    EXPECT_EQ(failureCodeOf(bob->getMetadata(privatePath)), codes::kUnauthorized);
    EXPECT_EQ(failureCodeOf(bob->getData(privatePath, 1 << 20)), codes::kUnauthorized);
    EXPECT_EQ(failureCodeOf(bob->getDownloadURL(privatePath)), codes::kUnauthorized);
    EXPECT_EQ(failureCodeOf(bob->deleteObject(privatePath)), codes::kUnauthorized);
    EXPECT_EQ(failureCodeOf(bob->deleteObject(avatar)), codes::kUnauthorized);
    EXPECT_EQ(failureCodeOf(bob->list(QStringLiteral("users/jana"))), codes::kUnauthorized);
    // Signed out, even the avatar is closed, which any signed-in user may read.
    EXPECT_EQ(failureCodeOf(nobody->getData(avatar, 1 << 20)), codes::kUnauthorized);
    // A token the server does not take is refused, never judged as nobody's.
    RemoteStorageOptions expired;
    expired.baseUrl = directUrl();
    expired.bucket = kRemoteTestBucket;
    expired.folder = journalFolder();
    // Set up by hand because engineFor puts "token-" before each uid, and the server's check
    // refuses a token without that prefix.
    expired.idToken = [] { return remoteTestToken(QStringLiteral("expired")); };
    EXPECT_EQ(failureCodeOf(RemoteStorageEngine::open(expired)->getMetadata(avatar)), codes::kUnauthorized);
    // Bob may see the avatar, as anyone signed in, but not write in Jana's folder.
    EXPECT_EQ(awaitTask(bob->getMetadata(avatar)).size, 500);
    const auto intruding = upload(*bob, QStringLiteral("users/jana/avatar_3.jpg"), patternBytes(10));
    EXPECT_EQ(intruding->failureCode, QString::fromLatin1(codes::kUnauthorized));

    // Everything of Jana's is still there.
    EXPECT_EQ(awaitTask(jana->getData(privatePath, 1 << 20)), patternBytes(1000));
    EXPECT_EQ(awaitTask(jana->getMetadata(avatar)).size, 500);
    // The private photo and the avatar: the refused upload added no object.
    EXPECT_EQ(countOf("file_objects"), 2);
}

TEST_F(RemoteStorageEngineTest, ACanceledUploadEndsCanceledAndLeavesNothingBehind)
{
    const qint64 chunk = 64 * 1024;
    const auto engine = engineFor(QStringLiteral("jana"), directUrl(), {}, chunk);
    const QString path = QStringLiteral("users/jana/photos/never.jpg");
    auto outcome = std::make_shared<UploadOutcome>();
    // Declared first so that the progress callback can refer to it. The cancel comes at 131,072
    // bytes, by which time startUpload has returned and filled it.
    std::shared_ptr<UploadControl> control;
    control =
        engine->startUpload(path, patternBytes(10 * chunk), photoMetadata(), observerOf(outcome, [&](qint64 sent) {
                                if (sent >= 2 * chunk) control->cancel();
                            }));
    ASSERT_TRUE(runUntil([&] { return outcome->ended(); }, 20000));
    EXPECT_EQ(outcome->failureCode, QString::fromLatin1(codes::kCanceled));
    EXPECT_FALSE(outcome->stored);
    // The server's upload is dropped with its bytes, and the journal forgets it.
    EXPECT_TRUE(runUntil([&] { return countOf("file_uploads") == 0; }, 20000));
    EXPECT_EQ(countOf("file_chunks"), 0);
    EXPECT_TRUE(journalFiles(journalFolder()).isEmpty());
    EXPECT_EQ(failureCodeOf(engine->getMetadata(path)), codes::kObjectNotFound);
}

TEST_F(RemoteStorageEngineTest, OverTlsOnlyTheGivenAuthoritiesAreTrusted)
{
    const auto& certificates = vrex::testing::TestCertificates::shared();
    ASSERT_TRUE(certificates.ok()) << certificates.failure().toStdString();
    server::ServerFrontOptions secure;
    secure.certificateFile = certificates.certificateFile();
    secure.keyFile = certificates.keyFile();
    // A second front beside the fixture's plain one. The routes are already open, so both serve
    // the same store and database.
    const auto tlsFront = startFront(secure);
    ASSERT_TRUE(tlsFront && tlsFront->isSecure());
    // Written out here because directUrl() gives the address of the fixture's front, not of this
    // one.
    const QUrl base(QStringLiteral("https://127.0.0.1:%1").arg(tlsFront->port()));

    RemoteStorageOptions trusting;
    trusting.baseUrl = base;
    trusting.bucket = kRemoteTestBucket;
    trusting.folder = journalFolder();
    trusting.tls = certificates.clientConfiguration();
    trusting.idToken = [] { return remoteTestToken(QStringLiteral("token-jana")); };
    const auto engine = RemoteStorageEngine::open(trusting);
    ASSERT_TRUE(engine);
    const auto outcome = upload(*engine, QStringLiteral("users/jana/tls.jpg"), patternBytes(5000));
    ASSERT_TRUE(outcome->stored) << outcome->failureCode.value_or("").toStdString();
    EXPECT_EQ(awaitTask(engine->getData(QStringLiteral("users/jana/tls.jpg"), 5000)), patternBytes(5000));

    // The system's authorities do not know the test's: the certificate is refused, never waved through.
    RemoteStorageOptions system = trusting;
    // Everything but the TLS configuration is copied from the engine that just worked, so the
    // refusal can only come from the authorities.
    system.tls = QSslConfiguration::defaultConfiguration();
    const auto refusing = RemoteStorageEngine::open(system);
    ASSERT_TRUE(refusing);
    // Ends by itself with the clock standing still: a refused certificate is not waited out like
    // an outage.
    EXPECT_EQ(failureCodeOf(refusing->getMetadata(QStringLiteral("users/jana/tls.jpg"))), codes::kUnknown);
    const auto refused = upload(*refusing, QStringLiteral("users/jana/tls2.jpg"), patternBytes(10));
    EXPECT_EQ(refused->failureCode, QString::fromLatin1(codes::kUnknown));
    // The upload did not even begin on the server: the connection failed before a request could be
    // answered.
    EXPECT_EQ(countOf("file_uploads WHERE path = 'users/jana/tls2.jpg'"), 0);
}
