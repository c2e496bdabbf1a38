// The one checked download against a loopback server of the test's own: a file is finished only
// with exactly its bytes and digest, each wrong answer fails with its own kind and what a new file
// refuses is never written, and a partial file resumes or starts again.
#include "core/io/CheckedDownload.h"
#include "tests/app/core/update/UpdateTestServer.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <optional>

namespace vrex::testing {
namespace {

using Kind = CheckedDownloadFailure::Kind;

// The i / 7 term keeps the pattern from repeating every 256 bytes. The resume test cuts at 102400,
// a multiple of 256: without that term the bytes there would equal those at the start, and a part
// written at the wrong place could go unseen. With it, byte 0 is 0 and byte 102400 is 36.
QByteArray checkedDownloadBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return bytes;
}

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class CheckedDownloadTest : public ::testing::Test {
protected:
    // What the download ended with: no failure, a failure's kind (and HTTP status), or another error.
    struct Outcome {
        std::optional<Kind> kind;
        // Stays 0 when nothing failed. For a failure it is whatever status the failure carries,
        // which the cases expect to be 0 for everything but a refused HTTP answer.
        int status = 0;
        bool otherError = false;
    };

    // Turns the way a download ends into plain values, so that a table row can compare it. The
    // catch for CheckedDownloadFailure has to stand before the catch-all, or the kind would be
    // lost. Any other exception sets otherError, which the tests require to stay false.
    Outcome run(CheckedDownloadRequest request)
    {
        Outcome outcome;
        try {
            awaitTask(downloadChecked(network, std::move(request)), 10000);
        } catch (const CheckedDownloadFailure& failure) {
            outcome.kind = failure.kind();
            outcome.status = failure.status();
        } catch (...) {
            outcome.otherError = true;
        }
        return outcome;
    }

    QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        // A file that was never made reads as empty, so a limit of 0 bytes holds both for a
        // missing file and for an empty one.
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll();
    }

    vrex::testing::TemporaryDir folder;
    QNetworkAccessManager network;
    UpdateTestServer server;
    // 307205 bytes: the odd 5 keep the size from being a whole number of kilobytes, so the end
    // does not fall on a round block boundary.
    const QByteArray payload = checkedDownloadBytes(300 * 1024 + 5);
};

TEST_F(CheckedDownloadTest, aNewFileIsFinishedOnlyWithExactlyItsBytesAndDigest)
{
    QByteArray tampered = payload;
    // Flips one bit and leaves the length alone, so nothing but the digest can tell this body from
    // the right one.
    tampered[4000] = static_cast<char>(tampered[4000] ^ 0x10);
    struct Case {
        const char* name;
        UpdateTestServer::Answer answer;
        std::optional<Kind> kind;
        int status;
        qint64 mostWritten;  // the file never holds more than this
    };
    const qint64 size = payload.size();
    // The last column shows when an answer is refused. A length announced as 307206 is refused
    // before a byte is written, and so is a 404, whose body must not land in the file. Without an
    // announced length the excess shows only while reading: 377205 bytes are sent, but no more
    // than 307205 may reach the file.
    const std::vector<Case> cases{
        {"exact", {.body = payload}, std::nullopt, 0, size},
        {"another digest", {.body = tampered}, Kind::digest, 0, size},
        {"too short", {.body = payload.left(1000)}, Kind::tooShort, 0, size},
        {"announced too long", {.body = payload + "x", .announcedLength = size + 1}, Kind::tooBig, 0, 0},
        {"sent too long without a length", {.body = payload + QByteArray(70000, 'x'), .announceLength = false},
         Kind::tooBig, 0, size},
        {"not found", {.status = "404 Not Found", .body = "missing"}, Kind::status, 404, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name gives both the address and the file name, "too short" becoming
        // "/too-short", so no case finds a file left by another.
        const QByteArray path = QByteArray("/") + QByteArray(c.name).replace(' ', '-');
        server.serve(path, c.answer);
        const QString file = folder.filePath(QString::fromLatin1(path.mid(1)));
        qint64 largest = 0;
        // The digest is passed in upper case although sha256Hex gives lower case, so the
        // comparison has to ignore the case of the letters.
        const Outcome outcome = run({.url = QUrl(server.url(QString::fromLatin1(path))),
                                     .filePath = file,
                                     .expectedSize = size,
                                     .expectedSha256 = sha256Hex(payload).toUpper(),
                                     .onBytes = [&largest](qint64 received) { largest = std::max(largest, received); }});
        EXPECT_FALSE(outcome.otherError);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.status, c.status);
        // Checks the count reported along the way as well as the file left at the end, since a
        // file cut back or removed after the failure would hide that too much had been received.
        EXPECT_LE(largest, c.mostWritten);
        EXPECT_LE(fileBytes(file).size(), c.mostWritten);
        if (!c.kind) EXPECT_EQ(fileBytes(file), payload);
    }
}

TEST_F(CheckedDownloadTest, aPartialFileResumesFromItsEndOrStartsAgainWhenTheServerSendsItWhole)
{
    const qint64 kept = 100 * 1024;
    const QByteArray rest = payload.mid(kept);
    // With 102400 bytes kept of 307205, the right header reads "bytes 102400-307204/307205": the
    // last position is inclusive, hence the minus one.
    const QByteArray range = "Content-Range: bytes " + QByteArray::number(kept) + "-" +
                             QByteArray::number(payload.size() - 1) + "/" + QByteArray::number(payload.size()) + "\r\n";
    // Reads "bytes 0-204804/307205": the length fits the body, but the start is not where the
    // partial file ends.
    const QByteArray wrongRange = "Content-Range: bytes 0-" + QByteArray::number(rest.size() - 1) + "/" +
                                  QByteArray::number(payload.size()) + "\r\n";
    struct Case {
        const char* name;
        UpdateTestServer::Answer answer;
        std::optional<Kind> kind;
    };
    // The body in the last row is the correct rest, so the header alone must cause the refusal. In
    // the middle row the whole payload comes back, and appending it to the kept part would give
    // 409605 bytes, so the download has to begin the file again.
    const std::vector<Case> cases{
        {"the rest", {.status = "206 Partial Content", .body = rest, .extraHeaders = range}, std::nullopt},
        {"the whole file again", {.body = payload}, std::nullopt},
        {"a range elsewhere", {.status = "206 Partial Content", .body = rest, .extraHeaders = wrongRange},
         Kind::badRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray path = QByteArray("/") + QByteArray(c.name).replace(' ', '-');
        server.serve(path, c.answer);
        const QString file = folder.filePath(QString::fromLatin1(path.mid(1)));
        {
            // The inner block closes the file before the download starts, so the kept bytes are on
            // disk when it opens the same path.
            QFile partial(file);
            ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
            partial.write(payload.left(kept));
        }
        // Size and digest describe the finished file, not the part still to come, so the bytes
        // kept from before are checked too.
        const Outcome outcome = run({.url = QUrl(server.url(QString::fromLatin1(path))),
                                     .filePath = file,
                                     .expectedSize = payload.size(),
                                     .expectedSha256 = sha256Hex(payload),
                                     .resumeFrom = kept});
        EXPECT_FALSE(outcome.otherError);
        EXPECT_EQ(outcome.kind, c.kind);
        if (!c.kind) EXPECT_EQ(fileBytes(file), payload);
    }
}

TEST_F(CheckedDownloadTest, aStoppedDownloadFailsAsCancelled)
{
    // The server announces 307205 bytes, sends 2000 and then stalls, so the download cannot finish
    // by itself before the stop arrives.
    server.serve("/slow", {.body = payload.left(2000), .announcedLength = payload.size(), .stallAfterBody = true});
    auto stopper = std::make_shared<DownloadStopper>();
    // The stop comes from inside the download's own progress callback, at the first bytes
    // reported. The callback and the request share the stopper, so it lives as long as either
    // needs it.
    const Outcome outcome = run({.url = QUrl(server.url(QStringLiteral("/slow"))),
                                 .filePath = folder.filePath(QStringLiteral("slow")),
                                 .expectedSize = payload.size(),
                                 .expectedSha256 = sha256Hex(payload),
                                 .onBytes = [stopper](qint64) { stopper->stop(); },
                                 .stopper = stopper});
    EXPECT_FALSE(outcome.otherError);
    EXPECT_EQ(outcome.kind, Kind::cancelled);
}

}  // namespace
}  // namespace vrex::testing
