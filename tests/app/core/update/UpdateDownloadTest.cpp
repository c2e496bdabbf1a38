// The release download of an installation against a loopback server of the test's own: the
// answers that must stop it, each with its exact message, and the time-outs on the app clock.
#include "tests/app/core/update/UpdateFixture.h"

#include <QTcpServer>

using namespace std::chrono_literals;
using namespace vrex;
using namespace vrex::testing;

namespace {

// Runs whole installations against a loopback server and checks what the download step reports and
// leaves behind. A test scripts the answer for "/Vrex.zip", makes the engine and the manifest from
// the same archive bytes, starts the install and waits for its end. Network traffic runs through
// the event loop, but time-outs follow a clock moved by hand, so the time-out tests wait for the
// request or the first chunk before they advance it.
const QString kTimeoutText = QStringLiteral("The server did not respond in time.");
// Expected both for a connection that closes too early and for a body that stalls.
const QString kInterruptedText = QStringLiteral("The download was interrupted.");

class UpdateDownloadTest : public UpdateEngineTest {};

}  // namespace

TEST_F(UpdateDownloadTest, aGoodArchiveIsStreamedHashedAndHandedOnWithProgressInOrder)
{
    // The extra 17 bytes keep the size off a round multiple, so the end of the archive does not
    // fall on an even block boundary.
    const QByteArray archive = archiveBytes(3 * 1024 * 1024 + 17);
    server.serve("/Vrex.zip", {.body = archive});
    MacUpdateEngine engine = macEngine(archive);
    QList<MacUpdateProgress> progress;
    StartedTask<void> install(engine.install(MacUpdateOffer{manifestFor(archive)},
                                             [&](const MacUpdateProgress& p) { progress << p; }));
    ASSERT_TRUE(install.finish());
    // Compared with an empty text instead of a plain flag, so a failure prints the engine's
    // message.
    ASSERT_EQ(failureOf(install).first, QString());

    // Several chunks, each reported once with a growing fraction; the last is exactly 1.
    ASSERT_GE(progress.size(), 4);
    // The last two entries are the verifying and installing phases. The size check above leaves at
    // least two downloads, which the comparison of neighbours and the index downloads - 1 need.
    const qsizetype downloads = progress.size() - 2;
    for (qsizetype i = 0; i < downloads; ++i) {
        EXPECT_EQ(progress[i].phase, MacUpdatePhase::downloading);
        ASSERT_TRUE(progress[i].fraction.has_value());
        if (i > 0) {
            // Strictly greater, so a chunk that is reported twice fails too.
            EXPECT_GT(*progress[i].fraction, *progress[i - 1].fraction);
        }
    }
    EXPECT_EQ(progress[downloads - 1].fraction, 1.0);
    EXPECT_EQ(progress[downloads], (MacUpdateProgress{MacUpdatePhase::verifying, std::nullopt}));
    EXPECT_EQ(progress[downloads + 1], (MacUpdateProgress{MacUpdatePhase::installing, std::nullopt}));
    EXPECT_EQ(quitCalls, 1);
}

TEST_F(UpdateDownloadTest, everyFailedDownloadAnswersItsMessageAndLeavesNoFolder)
{
    const QByteArray archive = archiveBytes(200 * 1024);
    // Listening for a moment yields a free port. Once the server is closed, nothing accepts
    // connections there and the attempt is refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QString refusedUrl = QStringLiteral("http://127.0.0.1:%1/Vrex.zip").arg(closed.serverPort());
    closed.close();

    QByteArray tampered = archive;
    // One flipped bit keeps the length the same, so the size checks pass and the hash has to
    // notice the change.
    tampered[1000] = static_cast<char>(tampered[1000] ^ 0x01);

    struct Case {
        const char* name;
        UpdateTestServer::Answer answer;
        QString url;  // empty: the served "/Vrex.zip"
        QString message;
    };
    // The manifest's size is 204800 bytes. One byte more must be refused with or without an
    // announced length, so the engine has to count what arrives. A body of 5000 bytes without a
    // length ends like a complete answer and is caught by its size, but with 204800 announced the
    // transfer itself counts as broken.
    const Case cases[] = {
        {"not found", {.status = "404 Not Found", .body = "gone"}, {}, "The download failed (404)."},
        {"server error", {.status = "503 Service Unavailable"}, {}, "The download failed (503)."},
        {"one byte more than announced by the manifest", {.body = archive + "!", .announceLength = false}, {},
         "The downloaded file is larger than expected."},
        {"longer by its own announcement", {.body = archive + "!"}, {}, "The downloaded file is larger than expected."},
        {"cut short by the closed connection", {.body = archive.left(5000), .announceLength = false}, {},
         "The download did not finish completely."},
        {"cut short of its announced length", {.body = archive.left(5000), .announcedLength = archive.size()}, {},
         kInterruptedText},
        {"a changed byte", {.body = tampered}, {}, "The downloaded file does not match the signed list – not installing it."},
        {"redirected to plain http elsewhere",
         {.status = "302 Found", .extraHeaders = "Location: http://updates.example.com/Vrex.zip\r\n"}, {},
         "Could not connect to the server."},
        {"nobody listening", {}, refusedUrl, "Could not connect to the server."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve("/Vrex.zip", c.answer);
        MacUpdateEngine engine = macEngine(archive);
        UpdateManifest manifest = manifestFor(archive);
        if (!c.url.isEmpty()) manifest.downloadUrl = c.url;
        std::optional<double> largestFraction;
        StartedTask<void> install(engine.install(MacUpdateOffer{manifest}, [&](const MacUpdateProgress& p) {
            // Keeps the highest fraction seen. It stays empty when the download fails before any
            // chunk is reported, as with a refused connection, which is why it is tested before
            // use.
            if (p.fraction) largestFraction = std::max(largestFraction.value_or(0.0), *p.fraction);
        }));
        ASSERT_TRUE(install.finish());
        EXPECT_EQ(failureOf(install), std::make_pair(c.message, false));
        // A failed download must remove its working folder, whatever stage it had reached.
        EXPECT_EQ(updateFolders(), QStringList());
        EXPECT_TRUE(runner->calls.isEmpty()) << "nothing is unpacked";
        EXPECT_TRUE(launched.isEmpty());
        // The chunk that would overflow is refused before it counts.
        if (largestFraction) {
            EXPECT_LE(*largestFraction, 1.0);
        }
    }
}

TEST_F(UpdateDownloadTest, aServerThatDoesNotAnswerTimesOutAfter30Seconds)
{
    const QByteArray archive = archiveBytes(1000);
    MacUpdateEngine engine = macEngine(archive);  // "/Vrex.zip" is not scripted: no answer ever
    StartedTask<void> install(engine.install(MacUpdateOffer{manifestFor(archive)}, {}));
    // The request has to reach the server before the clock moves; otherwise the time could pass
    // before the wait for an answer had begun.
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));

    clock.advance(29999ms);
    // Gives a time-out that fires too early the chance to show, one millisecond before the limit.
    drainEvents();
    EXPECT_FALSE(install.isDone());
    // The folder exists while the download waits, so the empty list further down proves that it
    // was removed.
    EXPECT_EQ(updateFolders().size(), 1);
    clock.advance(1ms);
    ASSERT_TRUE(install.finish());
    EXPECT_EQ(failureOf(install).first, kTimeoutText);
    EXPECT_EQ(updateFolders(), QStringList());
    // Polled, because the server learns of the closed connection through the event loop.
    EXPECT_TRUE(runUntil([&] { return server.openConnections() == 0; })) << "the request is given up";
}

TEST_F(UpdateDownloadTest, aBodyThatStallsFor60SecondsIsInterruptedAndEachChunkRestartsTheWait)
{
    const QByteArray archive = archiveBytes(64 * 1024);
    // Sends 1000 of the 65536 announced bytes and then goes silent with the connection still open,
    // so only a time-out can end the transfer.
    server.serve("/Vrex.zip", {.body = archive.left(1000), .announcedLength = archive.size(), .stallAfterBody = true});
    MacUpdateEngine engine = macEngine(archive);
    std::optional<double> fraction;
    StartedTask<void> install(engine.install(MacUpdateOffer{manifestFor(archive)}, [&](const MacUpdateProgress& p) {
        fraction = p.fraction;
    }));
    ASSERT_TRUE(runUntil([&] { return fraction.has_value(); }));
    // The fraction is measured against the full archive: 1000 / 65536 is about 0.015.
    EXPECT_DOUBLE_EQ(*fraction, 1000.0 / archive.size());

    // The head arrived within the 30 s, so only the 60 s between chunks counts from here.
    clock.advance(59999ms);
    // 59999 ms is far beyond the 30 s allowed for an answer, so still waiting here shows that the
    // first limit ended when the answer began.
    drainEvents();
    EXPECT_FALSE(install.isDone());
    clock.advance(1ms);
    ASSERT_TRUE(install.finish());
    // A stalled body is reported as interrupted, not with the time-out text used when no answer
    // comes.
    EXPECT_EQ(failureOf(install).first, kInterruptedText);
    EXPECT_EQ(updateFolders(), QStringList());
    EXPECT_TRUE(runUntil([&] { return server.openConnections() == 0; })) << "the transfer is given up";
}

