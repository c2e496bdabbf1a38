/*
 * Sends real HTTP requests to two loopback servers that work on one PostgreSQL database. An upload
 * is begun with its path and size, filled by chunks in order and finished into an object, whose
 * token then opens its download. Any of these steps may go to either server, because the progress
 * is kept in the database. The tests check the answers and also count table rows, to show what a
 * refusal, an expiry or a replacement leaves behind. Time, rule documents and quota come from the
 * fixture.
 */
#include "platform/backend/http/LoopbackServer.h"
#include "platform/clock/Clock.h"
#include "platform/storage/DownloadUrl.h"
#include "server/files/FileRoutes.h"
#include "tests/platform/storage/postgres/PgFileStoreDatabase.h"
#include "tests/support/EventLoop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

using namespace vrex;
using namespace vrex::storage;
using namespace vrex::storage::testing;
using vrex::testing::runUntil;

namespace {

const char* const kFileBucket = "vrex-server.appspot.com";
// The longest chunk body the test's servers take.
constexpr qint64 kChunkLimit = 512 * 1024;

struct FileReply {
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    // A body that isn't a JSON object gives an empty one, so a lookup in an error page yields
    // nothing instead of failing.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // The default of -1 keeps an answer without the field apart from an upload that has received 0
    // bytes.
    qint64 received() const { return json().value("received").toInteger(-1); }
    QByteArray header(const QByteArray& name) const
    {
        // Header names are compared without regard to case, as HTTP has them. The first match
        // counts and a missing header gives an empty value.
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        }
        return {};
    }
};

// One vrex-server process's part in this: its own connection and store thread, its own loopback
// HTTP server with the file routes.
struct FileServer {
    // Declared before the HTTP server, so that it is destroyed after it.
    std::shared_ptr<PgStorePool> store;
    std::unique_ptr<backend::LoopbackServer> http;
};

// Takes the documents by value, so the coroutine's own frame holds them and they outlive the local
// variable of the lambda that calls it.
QCoro::Task<StorageDocuments> answerRuleDocuments(StorageDocuments documents)
{
    co_return documents;
}

class FileRoutesTest : public PgFileStoreDatabase {
protected:
    void SetUp() override
    {
        PgFileStoreDatabase::SetUp();
        // A skip in the base class's SetUp only leaves that function. Without this check the
        // servers would be started with no database behind them.
        if (IsSkipped()) return;
        first = startServer();
        second = startServer();
    }

    // The quota is copied when a server starts, so a test that changes it must start its servers
    // again. The rule documents and the hook are reached through the fixture at each request and
    // can be changed at any time.
    FileServer startServer()
    {
        server::files::FileUploadOptions options;
        options.bucket = kFileBucket;
        // Stands in for token verification: "token-jana" is the user jana, since the first six
        // characters are cut off, and a token without that prefix is not valid.
        options.verifyIdToken = [](const QString& token) -> std::optional<QString> {
            if (!token.startsWith("token-")) return std::nullopt;
            return token.mid(6);
        };
        options.documents = [this](QStringList paths) {
            // Runs before the documents are looked up, which lets a test change the database while
            // a request is between reading the path and judging the rules.
            if (beforeRuleDocuments) beforeRuleDocuments();
            StorageDocuments found;
            for (const QString& path : paths) {
                // A path without a document is left out of the result, not given an empty one.
                if (ruleDocuments.contains(path)) found.insert(path, ruleDocuments.value(path));
            }
            return answerRuleDocuments(found);
        };
        options.maxObjectBytes = 32 * 1024 * 1024;
        options.maxChunkBytes = kChunkLimit;
        options.uploadLifetime = std::chrono::hours(1);
        options.quotaBytes = quotaBytes;
        const server::files::FileRoutes routes = server::files::openFileRoutes(connectionString, options);
        FileServer server;
        server.store = routes.store;
        server.http = std::make_unique<backend::LoopbackServer>();
        server.http->addHandler(routes.uploads);
        server.http->addHandler(routes.downloads);
        server.http->addHandler(routes.objects);
        // Port 0 lets the system pick a free port, so the two servers never compete for one.
        EXPECT_TRUE(server.http->listenOn(0));
        return server;
    }

    // Sends a request; its answer comes later.
    QNetworkReply* start(const FileServer& server, const QByteArray& verb, const QString& path,
                         const QByteArray& body = {}, QList<QPair<QByteArray, QByteArray>> headers = {},
                         const QString& uid = "jana")
    {
        // Strict parsing takes the path as the test wrote it, so an encoded slash reaches the
        // server as %2F.
        QNetworkRequest request(QUrl(server.http->baseUrl().toString() + path, QUrl::StrictMode));
        // An empty uid sends no Authorization header, which makes the caller signed out.
        if (!uid.isEmpty()) request.setRawHeader("Authorization", "Bearer token-" + uid.toUtf8());
        for (const auto& [name, value] : headers) request.setRawHeader(name, value);
        // Checked after the caller's headers are set, so that a Content-Type given by the test,
        // such as the JSON of begin(), isn't overwritten.
        if (!body.isEmpty() && request.header(QNetworkRequest::ContentTypeHeader).isNull()) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
        }
        return network.sendCustomRequest(request, verb, body);
    }

    // The client and the servers live in this process, so waiting has to run the event loop. If no
    // answer comes in 20 seconds, the status is 0 and the caller's check fails.
    static FileReply answerOf(QNetworkReply* reply)
    {
        runUntil([reply] { return reply->isFinished(); }, 20000);
        FileReply answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                         reply->rawHeaderPairs()};
        reply->deleteLater();
        return answer;
    }

    FileReply send(const FileServer& server, const QByteArray& verb, const QString& path, const QByteArray& body = {},
                   QList<QPair<QByteArray, QByteArray>> headers = {}, const QString& uid = "jana")
    {
        return answerOf(start(server, verb, path, body, std::move(headers), uid));
    }

    // Declares the size and type before any content is sent, which is what lets the server refuse
    // an upload early. The fixed cache and custom metadata are looked for again in the finished
    // object.
    FileReply begin(const FileServer& server, const QString& path, qint64 size, const QString& uid = "jana",
                    const QString& contentType = "image/jpeg")
    {
        const QJsonObject fields{{"path", path},
                                 {"size", size},
                                 {"contentType", contentType},
                                 {"cacheControl", "public, max-age=60"},
                                 {"customMetadata", QJsonObject{{"from", "test"}}}};
        return send(server, "POST", "/v1/files/uploads", QJsonDocument(fields).toJson(QJsonDocument::Compact),
                    {{"Content-Type", "application/json"}}, uid);
    }

    // The data is the whole file, not the piece, because its size is the total in the header.
    // First 1000 and length 1000 of 5000 bytes send "bytes 1000-1999/5000". The length must be at
    // least 1, or the range would end before it starts.
    FileReply chunk(const FileServer& server, const QString& id, const QByteArray& data, qint64 first, qint64 length,
                    const QString& uid = "jana")
    {
        const QByteArray range = "bytes " + QByteArray::number(first) + '-' + QByteArray::number(first + length - 1) +
                                 '/' + QByteArray::number(data.size());
        return send(server, "PUT", "/v1/files/uploads/" + id, data.mid(first, length), {{"Content-Range", range}}, uid);
    }

    FileReply finish(const FileServer& server, const QString& id, const QString& uid = "jana")
    {
        return send(server, "POST", "/v1/files/uploads/" + id + "/finish", {}, {}, uid);
    }

    // Sends no Authorization header: the token in the URL is all that opens the object. The base
    // address is cut off the URL because start() puts it in front again.
    FileReply download(const FileServer& server, const QString& path, const QString& token,
                       QList<QPair<QByteArray, QByteArray>> headers = {})
    {
        const QUrl url = downloadUrl(server.http->baseUrl(), kFileBucket, path, token);
        return send(server, "GET", url.toString(QUrl::FullyEncoded).mid(server.http->baseUrl().toString().size()), {},
                    headers, QString());
    }

    // Declared before the scoped clock, which is built on it. The expiry test moves this clock
    // instead of waiting.
    clock::ManualClock manualClock;
    clock::ScopedClock scopedClock{manualClock};
    QNetworkAccessManager network;
    // 1 GiB, far above what the tests store; the quota test lowers it.
    qint64 quotaBytes = qint64(1) << 30;
    QHash<QString, QVariantMap> ruleDocuments;
    std::function<void()> beforeRuleDocuments;
    // The servers come last in the fixture so that they are destroyed first, while the documents
    // and the hook their callbacks use still exist.
    FileServer first;
    FileServer second;
};

}  // namespace

TEST_F(FileRoutesTest, AnUploadInThreeChunksIsStoredAndItsDownloadServesRanges)
{
    const QString path = "users/jana/photos/wall.jpg";
    const QByteArray data = patternBytes(900 * 1024 + 5);
    const FileReply begun = begin(first, path, data.size());
    ASSERT_EQ(begun.status, 201) << begun.body.toStdString();
    const QString id = begun.json().value("uploadId").toString();
    EXPECT_EQ(begun.header("Location"), "/v1/files/uploads/" + id.toUtf8());
    EXPECT_EQ(begun.received(), 0);

    // 921605 bytes give a third of 307201, and the last part takes the remaining 307203. Each is
    // below the chunk limit of 524288.
    const qint64 third = data.size() / 3;
    const std::vector<std::pair<qint64, qint64>> parts{{0, third}, {third, third}, {2 * third, data.size() - 2 * third}};
    for (const auto& [from, length] : parts) {
        const FileReply sent = chunk(first, id, data, from, length);
        ASSERT_EQ(sent.status, 200) << sent.body.toStdString();
        EXPECT_EQ(sent.received(), from + length);
        const FileReply asked = send(first, "GET", "/v1/files/uploads/" + id);
        EXPECT_EQ(asked.received(), from + length);
        EXPECT_EQ(asked.json().value("path").toString(), path);
        // Nothing is an object before the finish.
        EXPECT_EQ(countOf("file_objects"), 0);
    }

    const FileReply done = finish(first, id);
    ASSERT_EQ(done.status, 200) << done.body.toStdString();
    const QJsonObject stored = done.json();
    EXPECT_EQ(stored.value("name").toString(), path);
    EXPECT_EQ(stored.value("bucket").toString(), kFileBucket);
    EXPECT_EQ(stored.value("size").toInteger(), data.size());
    EXPECT_EQ(stored.value("md5Hash").toString(), md5Of(data));
    EXPECT_EQ(stored.value("contentType").toString(), "image/jpeg");
    EXPECT_EQ(stored.value("cacheControl").toString(), "public, max-age=60");
    EXPECT_EQ(stored.value("customMetadata").toObject().value("from").toString(), "test");
    // The finish ends the upload: its progress can't be asked for and no further chunk is taken.
    EXPECT_EQ(send(first, "GET", "/v1/files/uploads/" + id).status, 404);
    EXPECT_EQ(chunk(first, id, data, 0, 10).status, 404);
    // A finish whose answer was lost is asked again, at any server, for the same object.
    const FileReply again = finish(second, id);
    EXPECT_EQ(again.status, 200);
    // The whole answer is equal, download token included, so the repeated finish made no new
    // object or token.
    EXPECT_EQ(again.json(), stored);
    // The repeated answer is still for the uploader alone; another user learns nothing of the
    // upload.
    EXPECT_EQ(finish(second, id, "petra").status, 404);

    const QString token = stored.value("downloadTokens").toString();
    // The bytes went in through the first server and come out of the second.
    const FileReply whole = download(second, path, token);
    ASSERT_EQ(whole.status, 200) << whole.body.toStdString();
    EXPECT_EQ(whole.body, data);
    EXPECT_EQ(whole.header("Content-Type"), "image/jpeg");
    EXPECT_EQ(whole.header("ETag"), '"' + md5Of(data).toLatin1() + '"');
    EXPECT_TRUE(whole.header("Content-Security-Policy").startsWith("sandbox"));

    struct RangeCase {
        const char* range;
        int status;
        qint64 first;
        qint64 length;
    };
    const qint64 size = data.size();
    const QByteArray total = QByteArray::number(size);
    // With 921605 bytes, the suffix form "-100" starts at 921505 and the open form from 900000
    // gives 21605 bytes. The second case crosses 262144, which is 256 KiB, and the last starts
    // past the end.
    for (const RangeCase& c : std::vector<RangeCase>{{"bytes=0-9", 206, 0, 10},
                                                    {"bytes=262140-262149", 206, 262140, 10},
                                                    {"bytes=-100", 206, size - 100, 100},
                                                    {"bytes=900000-", 206, 900000, size - 900000},
                                                    {"bytes=99999999-", 416, 0, 0}}) {
        const FileReply part = download(first, path, token, {{"Range", c.range}});
        EXPECT_EQ(part.status, c.status) << c.range;
        if (c.status == 206) {
            EXPECT_EQ(part.body, data.mid(c.first, c.length)) << c.range;
            EXPECT_EQ(part.header("Content-Range"), "bytes " + QByteArray::number(c.first) + '-' +
                                                        QByteArray::number(c.first + c.length - 1) + '/' + total)
                << c.range;
        } else {
            // A range that can't be served has no bounds to report, so the header gives a star and
            // the size.
            EXPECT_EQ(part.header("Content-Range"), "bytes */" + total);
        }
    }
    // A wrong token is answered just like a path that holds nothing.
    EXPECT_EQ(download(first, path, "wrong").status, 404);
    EXPECT_EQ(download(first, "users/jana/photos/none.jpg", token).status, 404);
}

TEST_F(FileRoutesTest, AnUploadCutOffInTheMiddleOfAChunkGoesOnAtASecondServer)
{
    const QString path = "users/jana/clip.bin";
    const QByteArray data = patternBytes(600 * 1024, 4);
    const QString id = begin(first, path, data.size(), "jana", "application/octet-stream").json().value("uploadId").toString();
    ASSERT_FALSE(id.isEmpty());
    const qint64 third = data.size() / 3;
    ASSERT_EQ(chunk(first, id, data, 0, third).status, 200);

    // The second chunk's connection drops after half of its body reached the first server.
    QTcpSocket socket;
    // A plain socket is used because the request must break off midway: its head promises 204800
    // bytes of body and only 102400 are written.
    socket.connectToHost(QHostAddress::LocalHost, first.http->port());
    ASSERT_TRUE(runUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    const QByteArray head = "PUT /v1/files/uploads/" + id.toUtf8() +
                            " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(first.http->port()) +
                            "\r\nAuthorization: Bearer token-jana\r\nContent-Type: application/octet-stream\r\n"
                            "Content-Range: bytes " + QByteArray::number(third) + '-' +
                            QByteArray::number(2 * third - 1) + '/' + QByteArray::number(data.size()) +
                            "\r\nContent-Length: " + QByteArray::number(third) + "\r\n\r\n";
    socket.write(head + data.mid(third, third / 2));
    ASSERT_TRUE(runUntil([&] { return first.http->peakRequestBytes() >= head.size() + 1000; }));
    // Closes at once and throws away what is still unwritten, as a lost connection would.
    socket.abort();

    // The client asks the other server how far it got, and goes on from there; a chunk sent twice
    // is refused with the same answer.
    const FileReply asked = send(second, "GET", "/v1/files/uploads/" + id);
    ASSERT_EQ(asked.status, 200);
    // The half chunk counts for nothing: the progress is still 204800, not 307200, so the client
    // sends the second chunk again from its start.
    EXPECT_EQ(asked.received(), third);
    ASSERT_EQ(chunk(second, id, data, third, third).status, 200);
    // The bytes are already stored, so they aren't added twice. The 409 carries the true progress
    // of 409600, from which a client can go on.
    const FileReply again = chunk(second, id, data, third, third);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.received(), 2 * third);
    // Starts at 614390 while only 409600 bytes are there. Taking it would leave a gap, so it gets
    // the same answer as a repeated chunk.
    const FileReply ahead = chunk(first, id, data, data.size() - 10, 10);
    EXPECT_EQ(ahead.status, 409);
    EXPECT_EQ(ahead.received(), 2 * third);
    // An incomplete upload can't be finished, but the refusal doesn't end it: the missing chunk is
    // accepted right after.
    EXPECT_EQ(finish(first, id).status, 409);
    ASSERT_EQ(chunk(first, id, data, 2 * third, data.size() - 2 * third).status, 200);

    const FileReply done = finish(second, id);
    ASSERT_EQ(done.status, 200) << done.body.toStdString();
    EXPECT_EQ(done.json().value("md5Hash").toString(), md5Of(data));
    EXPECT_EQ(download(first, path, done.json().value("downloadTokens").toString()).body, data);
}

TEST_F(FileRoutesTest, AnUploadToAnotherUsersFolderIsRefusedBeforeAnyByteAndWritesNothing)
{
    const FileReply refused = begin(first, "users/petra/avatar_1.jpg", 1000, "jana");
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.json().value("error").toObject().value("status").toString(), "unauthorized");
    // A well-formed path that the rules don't open is a 403. The next two fail for other reasons:
    // the path with ".." is malformed, and the last request names no user.
    EXPECT_EQ(begin(first, "somewhere/else.jpg", 1000, "jana").status, 403);
    EXPECT_EQ(begin(first, "users/jana/../petra/a.jpg", 1000, "jana").status, 400);
    EXPECT_EQ(begin(first, "users/jana/a.jpg", 1000, "").status, 401);
    for (const char* table : {"file_uploads", "file_chunks", "file_objects"}) EXPECT_EQ(countOf(table), 0) << table;

    // Nor can anyone but its uploader reach an upload, or finish it into their own name.
    const QByteArray data = patternBytes(100);
    const QString id = begin(first, "users/jana/a.jpg", data.size()).json().value("uploadId").toString();
    // Petra gets 404, not 403, so the answer doesn't tell her that this upload exists.
    EXPECT_EQ(chunk(first, id, data, 0, 100, "petra").status, 404);
    EXPECT_EQ(send(first, "GET", "/v1/files/uploads/" + id, {}, {}, "petra").status, 404);
    EXPECT_EQ(send(first, "DELETE", "/v1/files/uploads/" + id, {}, {}, "petra").status, 404);
    ASSERT_EQ(chunk(first, id, data, 0, 100).status, 200);
    // All bytes are there by now, so the finish is refused because of who asks and not because
    // something is missing.
    EXPECT_EQ(finish(first, id, "petra").status, 404);
    EXPECT_EQ(countOf("file_objects"), 0);
    // The uploader's own cancel succeeds and takes the chunk with it, as the counts below show.
    EXPECT_EQ(send(first, "DELETE", "/v1/files/uploads/" + id).status, 204);
    for (const char* table : {"file_uploads", "file_chunks", "file_objects"}) EXPECT_EQ(countOf(table), 0) << table;
}

TEST_F(FileRoutesTest, TheFinishAsksTheRulesAgainAboutWhatThePathHoldsThen)
{
    // An editor of another climber's wall may add a new photo to its gallery, but never replace
    // someone else's: while jana uploads, karel stores one at that very path.
    ruleDocuments.insert("walls/w1", QVariantMap{{"creatorId", "petra"}});
    const QString path = "walls/w1/gallery/1700000000000_0.jpg";
    const QByteArray data = patternBytes(2000);
    // The path is still free at this point, so the rules let the upload begin; only the finish
    // meets karel's object.
    const QString id = begin(first, path, data.size()).json().value("uploadId").toString();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_EQ(chunk(first, id, data, 0, data.size()).status, 200);

    // A store of its own on the same database, which writes past the routes as another process
    // would.
    const auto karels = openStore();
    const QByteArray theirs = patternBytes(10, 9);
    SettableMetadata metadata;
    metadata.contentType = QString("image/jpeg");
    // The object arrives after the finish read the path and while the rules read the wall.
    beforeRuleDocuments = [&, stored = false]() mutable {
        // The exchange returns false the first time and true from then on, so the object is put
        // once even if the documents are asked for again.
        if (std::exchange(stored, true)) return;
        karels->put(newObjectRecord(path, theirs.size(), md5Of(theirs), metadata, QString("karel"), 5), theirs);
    };
    // This finish asks for the wall's document, which runs the hook, so karel's object is in place
    // before the rules decide.
    const FileReply refused = finish(first, id);
    EXPECT_EQ(refused.status, 403) << refused.body.toStdString();
    EXPECT_EQ(karels->find(path)->uploader, "karel");
    // The refused finish discards the upload with its bytes; it isn't kept for another try.
    EXPECT_EQ(countOf("file_uploads"), 0);
    EXPECT_EQ(countOf("file_chunks"), 1);  // karel's object alone
}

TEST_F(FileRoutesTest, OnePersonsUploadsGoingAtOnceAreBounded)
{
    std::vector<QString> ids;
    // The uploads alternate, eight at each server. Neither server alone has seen sixteen, so the
    // limit can only hold if they are counted together.
    for (int i = 0; i < 16; ++i) {
        const FileReply begun = begin(i % 2 ? first : second, QString("users/jana/%1.bin").arg(i), 10);
        ASSERT_EQ(begun.status, 201);
        ids.push_back(begun.json().value("uploadId").toString());
    }
    EXPECT_EQ(begin(first, "users/jana/more.bin", 10).status, 429);
    // The limit is counted for each person, so petra can begin while jana can't.
    EXPECT_EQ(begin(first, "users/petra/hers.bin", 10, "petra").status, 201);
    // A finished or cancelled upload makes room again.
    ASSERT_EQ(send(second, "DELETE", "/v1/files/uploads/" + ids.front()).status, 204);
    // Begun at the first server, though the cancel went to the second.
    EXPECT_EQ(begin(first, "users/jana/more.bin", 10).status, 201);
}

TEST_F(FileRoutesTest, AnOversizedUploadIsRefusedBeforeItsBytesAreSent)
{
    // One byte above the 32 MiB the servers were started with. The declared size is enough for the
    // refusal.
    EXPECT_EQ(begin(first, "users/jana/huge.bin", 32 * 1024 * 1024 + 1).status, 413);
    EXPECT_EQ(countOf("file_uploads"), 0);

    // A picture the rules bound (20 MiB): a new wall's cover that is no picture, or too big for one.
    EXPECT_EQ(begin(first, "walls/w1/cover.jpg", 1000, "jana", "text/html").status, 403);
    // This size is under the server's own 32 MiB, so the answer is the rules' 403 and not 413.
    // Exactly 20 MiB is still accepted below.
    EXPECT_EQ(begin(first, "walls/w1/cover.jpg", 20 * 1024 * 1024 + 1, "jana").status, 403);
    EXPECT_EQ(countOf("file_uploads"), 0);
    EXPECT_EQ(begin(first, "walls/w1/cover.jpg", 20 * 1024 * 1024, "jana").status, 201);
    EXPECT_EQ(countOf("file_uploads"), 1);

    // A chunk longer than the server takes is refused from its head, unread.
    const QByteArray data = patternBytes(kChunkLimit + 1);
    // At 524289 bytes the object as a whole is allowed; it is just one byte too long to come as a
    // single chunk.
    const QString id = begin(first, "users/jana/big.bin", data.size()).json().value("uploadId").toString();
    EXPECT_EQ(chunk(first, id, data, 0, data.size()).status, 413);
    // The largest request held in memory stayed below the limit, so the body was not read in
    // before the refusal.
    EXPECT_LT(first.http->peakRequestBytes(), kChunkLimit);
    // An answer of 0, not -1, shows that the upload is still open after the refused chunk.
    EXPECT_EQ(send(first, "GET", "/v1/files/uploads/" + id).received(), 0);
    EXPECT_EQ(countOf("file_chunks"), 0);
}

TEST_F(FileRoutesTest, TheStoresQuotaIsKeptWhenAnUploadStartsAndWhenItFinishes)
{
    quotaBytes = 10'000;
    // Both servers are replaced because the ones from SetUp hold the earlier quota.
    first = startServer();
    second = startServer();
    // Begins an upload and sends its bytes as one chunk, but leaves the finish to the caller,
    // since the order of the finishes is what matters below.
    auto upload = [&](const QString& path, qint64 size) {
        const QByteArray data = patternBytes(size);
        const QString id = begin(first, path, size).json().value("uploadId").toString();
        EXPECT_EQ(chunk(first, id, data, 0, size).status, 200) << path.toStdString();
        return id;
    };
    ASSERT_EQ(finish(first, upload("users/jana/a.bin", 6000)).status, 200);
    // 6000 bytes are stored and 5000 more would make 11000, over the quota of 10000, so the upload
    // can't even begin.
    const FileReply over = begin(first, "users/jana/b.bin", 5000);
    EXPECT_EQ(over.status, 507);
    EXPECT_EQ(over.json().value("error").toObject().value("status").toString(), "quota-exceeded");

    // A replacement counts without what it replaces; two uploads that each fit, together do not.
    const QString replacement = upload("users/jana/a.bin", 9000);
    // Judged against the 6000 bytes stored, this makes 9000 and may begin. The replacement's 9000
    // waiting bytes aren't counted yet.
    const QString another = upload("users/jana/c.bin", 3000);
    EXPECT_EQ(finish(second, replacement).status, 200);
    // The replacement has left 9000 bytes stored, and 3000 more would make 12000. The quota is
    // therefore checked again at the finish.
    EXPECT_EQ(finish(second, another).status, 507);
    EXPECT_EQ(countOf("file_objects"), 1);
}

TEST_F(FileRoutesTest, AnAbandonedUploadExpiresWithItsBytes)
{
    const QByteArray data = patternBytes(5000);
    const QString id = begin(first, "users/jana/left.bin", data.size()).json().value("uploadId").toString();
    ASSERT_EQ(chunk(first, id, data, 0, 1000).status, 200);
    // One minute short of the one-hour lifetime the servers were started with.
    manualClock.advance(std::chrono::minutes(59));
    // Each chunk moves the expiry on.
    ASSERT_EQ(chunk(second, id, data, 1000, 1000).status, 200);
    manualClock.advance(std::chrono::minutes(59));
    // It is now 1:58 and the second chunk at 0:59 moved the expiry to 1:59. Asking for the
    // progress doesn't move it: two minutes later the upload is gone.
    EXPECT_EQ(send(first, "GET", "/v1/files/uploads/" + id).received(), 2000);

    manualClock.advance(std::chrono::minutes(2));
    EXPECT_EQ(send(first, "GET", "/v1/files/uploads/" + id).status, 404);
    // An expired upload is treated as missing by each route, although its two chunks are still in
    // the table.
    EXPECT_EQ(chunk(second, id, data, 2000, 3000).status, 404);
    EXPECT_EQ(finish(first, id).status, 404);
    // The next upload to begin tidies it away.
    EXPECT_EQ(countOf("file_chunks"), 2);
    EXPECT_EQ(begin(second, "users/jana/next.bin", 10).status, 201);
    EXPECT_EQ(countOf("file_chunks"), 0);
    // The one row left is the upload just begun.
    EXPECT_EQ(countOf("file_uploads"), 1);
}

TEST_F(FileRoutesTest, WhilePostgresIsDownFileRequestsAreUnavailableAndThenServedAgain)
{
    const QByteArray data = patternBytes(3000);
    const QString id = begin(first, "users/jana/a.bin", data.size()).json().value("uploadId").toString();
    ASSERT_EQ(chunk(first, id, data, 0, 3000).status, 200);
    const QString token = finish(first, id).json().value("downloadTokens").toString();
    ASSERT_FALSE(token.isEmpty());

    // The two servers keep running and are left with connections that no longer work.
    pg->stop();
    const FileReply downloadWhileDown = download(first, "users/jana/a.bin", token);
    EXPECT_EQ(downloadWhileDown.status, 503);
    // The answer tells the client when to try again, so the failure reads as passing and not as a
    // missing file.
    EXPECT_EQ(downloadWhileDown.header("Retry-After"), "1");
    const FileReply beginWhileDown = begin(second, "users/jana/b.bin", 10);
    EXPECT_EQ(beginWhileDown.status, 503);
    EXPECT_EQ(beginWhileDown.json().value("error").toObject().value("status").toString(), "unavailable");

    pg->start();
    // The same server objects answer again, so each has found its way back to the database without
    // being restarted.
    EXPECT_EQ(download(first, "users/jana/a.bin", token).body, data);
    EXPECT_EQ(begin(second, "users/jana/b.bin", 10).status, 201);
}

TEST_F(FileRoutesTest, ARequestWaitingOnTheDatabaseHoldsUpNoOther)
{
    const QByteArray stored = patternBytes(5000, 1);
    const QString storedId = begin(first, "users/jana/stored.bin", stored.size()).json().value("uploadId").toString();
    ASSERT_EQ(chunk(first, storedId, stored, 0, stored.size()).status, 200);
    const QString token = finish(first, storedId).json().value("downloadTokens").toString();
    const QByteArray data = patternBytes(3000, 2);
    const QString id = begin(first, "users/jana/waiting.bin", data.size()).json().value("uploadId").toString();
    ASSERT_EQ(chunk(first, id, data, 0, data.size()).status, 200);

    // Another server holds the upload's row, so this server's finish waits for the database.
    postgres::PgConnection::Transaction holding(*sql);
    // The row stays locked by the test's own connection until the transaction is committed.
    sql->exec("SELECT 1 FROM file_uploads WHERE upload_id = $1::text FOR UPDATE", {id.toUtf8()});
    // Started without waiting, because this answer can't come before the lock is released below.
    QNetworkReply* waiting = start(first, "POST", "/v1/files/uploads/" + id + "/finish");
    // Goes on only once PostgreSQL reports a lock that is waited for. Otherwise the requests below
    // might be answered before the finish was stuck, and would prove nothing.
    ASSERT_TRUE(runUntil([this] { return countOf("pg_locks WHERE NOT granted") > 0; }));

    // Meanwhile the same server answers a download and an upload's progress.
    EXPECT_EQ(download(first, "users/jana/stored.bin", token).body, stored);
    // Reads the very upload whose row is locked. A plain read in PostgreSQL doesn't wait for a row
    // lock.
    EXPECT_EQ(send(first, "GET", "/v1/files/uploads/" + id).received(), data.size());
    // Shows that both answers above came while the finish was still waiting.
    EXPECT_FALSE(waiting->isFinished());

    holding.commit();
    const FileReply done = answerOf(waiting);
    EXPECT_EQ(done.status, 200) << done.body.toStdString();
    EXPECT_EQ(done.json().value("md5Hash").toString(), md5Of(data));
}

TEST_F(FileRoutesTest, TwoFinishesOfOnePathAtOnceLeaveOneWholeObjectAndNoOtherBytes)
{
    const QString path = "users/jana/same.bin";
    // The two contents differ in size and pattern, so an object mixed from both would match
    // neither MD5.
    const QByteArray mine = patternBytes(400 * 1024, 1);
    const QByteArray other = patternBytes(300 * 1024, 2);
    const QString mineId = begin(first, path, mine.size()).json().value("uploadId").toString();
    const QString otherId = begin(second, path, other.size()).json().value("uploadId").toString();
    ASSERT_EQ(chunk(first, mineId, mine, 0, mine.size()).status, 200);
    ASSERT_EQ(chunk(second, otherId, other, 0, other.size()).status, 200);

    // Both requests are started before either is waited for, each at its own server, so it is the
    // database that has to put them in order.
    QNetworkReply* finishingMine = start(first, "POST", "/v1/files/uploads/" + mineId + "/finish");
    QNetworkReply* finishingOther = start(second, "POST", "/v1/files/uploads/" + otherId + "/finish");
    const FileReply mineDone = answerOf(finishingMine);
    const FileReply otherDone = answerOf(finishingOther);
    ASSERT_EQ(mineDone.status, 200) << mineDone.body.toStdString();
    ASSERT_EQ(otherDone.status, 200) << otherDone.body.toStdString();

    // The one finished last is the object; the other's bytes went with its replacement.
    const auto store = openStore();
    const auto stored = store->find(path);
    ASSERT_TRUE(stored);
    // Either finish may come last, so the test doesn't assume a winner. The token in the store
    // tells whose object remained.
    const bool mineLast = stored->token == mineDone.json().value("downloadTokens").toString();
    const QByteArray& expected = mineLast ? mine : other;
    EXPECT_EQ(stored->md5Hash, md5Of(expected));
    EXPECT_EQ(download(first, path, stored->token).body, expected);
    // The size divided by the chunk size, rounded up, so one byte over a full chunk counts as two.
    // A higher count would mean that chunks of the replaced object were left.
    EXPECT_EQ(countOf("file_chunks"), (expected.size() + PgObjectStore::kChunkBytes - 1) / PgObjectStore::kChunkBytes);
}

TEST_F(FileRoutesTest, TheObjectRoutesAnswerByTheRulesAndRefuseWhatIsMalformed)
{
    const QString path = "users/jana/photos/one.jpg";
    const QByteArray data = patternBytes(2000);
    const QString id = begin(first, path, data.size()).json().value("uploadId").toString();
    ASSERT_EQ(chunk(first, id, data, 0, data.size()).status, 200);
    ASSERT_EQ(finish(first, id).status, 200);
    // The route takes the object's path as one segment, so its slashes are encoded; the table
    // below also tries it with plain ones.
    const QString object = "/v1/files/objects/users%2Fjana%2Fphotos%2Fone.jpg";

    struct Case {
        const char* verb;
        QString route;
        QString uid;  // empty: no Authorization header
        int status;
    };
    // maxSize is inclusive: the object has 2000 bytes, so 2000 lets it through and 1999 gives 413.
    // A value that is no number, or a parameter given twice, is a malformed request.
    const std::vector<Case> cases{
        {"GET", object, "bob", 200},  // anyone signed in sees a person's files
        {"GET", object + "?alt=media&maxSize=2000", "jana", 200},
        {"GET", object + "?alt=media&maxSize=1999", "jana", 413},
        {"GET", object + "?alt=media&maxSize=many", "jana", 400},
        {"GET", object + "?alt=media&alt=media", "jana", 400},
        {"GET", object, "", 403},  // signed out
        {"GET", "/v1/files/objects/users%2Fjana%2Fphotos%2Fnone.jpg", "jana", 404},
        {"GET", "/v1/files/objects/users/jana/photos/one.jpg", "jana", 404},  // not one segment
        {"GET", "/v1/files/objects/users%2F..%2Fjana", "jana", 400},
        {"GET", "/v1/files/objects?folder=users%2Fjana", "bob", 403},  // the folder is its owner's to list
        {"PUT", object, "jana", 405},
        {"DELETE", object, "bob", 403},
    };
    // No case changes anything, since the PUT and bob's DELETE are refused. The object is
    // therefore still there for the checks after the loop.
    for (const Case& c : cases) {
        const FileReply reply = send(first, c.verb, c.route, {}, {}, c.uid);
        EXPECT_EQ(reply.status, c.status) << c.verb << ' ' << c.route.toStdString() << ' ' << reply.body.toStdString();
    }
    // A token that is not valid is refused as such, not judged as nobody's.
    QNetworkRequest forged(QUrl(first.http->baseUrl().toString() + object, QUrl::StrictMode));
    // Set by hand, because start() puts "token-" before each uid and so can't send a token that is
    // not valid.
    forged.setRawHeader("Authorization", "Bearer forged");
    EXPECT_EQ(answerOf(network.get(forged)).status, 401);

    const FileReply bytes = send(first, "GET", object + "?alt=media", {}, {}, "jana");
    EXPECT_EQ(bytes.body, data);
    // The object was uploaded as image/jpeg, but this route hands out its bytes under a neutral
    // type, unlike the download route.
    EXPECT_EQ(bytes.header("Content-Type"), "application/octet-stream");
    const FileReply listing = send(first, "GET", "/v1/files/objects?folder=users%2Fjana", {}, {}, "jana");
    // The file lies one level deeper, so the listing names the folder that holds it as a prefix.
    EXPECT_EQ(listing.json().value("prefixes").toArray(), QJsonArray{"users/jana/photos"});
    EXPECT_EQ(send(second, "DELETE", object, {}, {}, "jana").status, 204);
    EXPECT_EQ(countOf("file_objects"), 0);
    EXPECT_EQ(countOf("file_chunks"), 0);
    // The delete went to the second server, and the first finds the object gone: a repeated delete
    // is a 404, not a second success.
    EXPECT_EQ(send(first, "DELETE", object, {}, {}, "jana").status, 404);
}
