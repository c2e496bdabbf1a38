/*
 * Stores an object through the storage API, then fetches its download URL over plain HTTP and
 * checks content, headers, byte ranges and token handling. SetUp() signs a user in, uploads 1000
 * known bytes and keeps the resulting URL; the tests alter that URL's token, query or path and
 * look at the answer. Uploading to the same path again replaces the token, so a URL taken earlier
 * no longer works.
 */
#include "platform/storage/Storage.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/platform/backend/BackendFixture.h"

using namespace vrex;
using namespace vrex::testing;

namespace {

// The bytes count from 0 to 250 and start again, so byte 251 is 0. As 251 is prime, the pattern
// does not line up with block sizes such as 256, and a part cut at the wrong offset is noticed.
QByteArray numbered(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) data[i] = static_cast<char>(i % 251);
    return data;
}

class StorageDownloadsTest : public BackendTest {
protected:
    // The order matters: the uid is part of the path, and the download URL exists only once the
    // upload has finished.
    void SetUp() override
    {
        BackendTest::SetUp();
        uid = signInDirectly().uid();
        path = "users/" + uid + "/avatar_1.jpg";
        storage::SettableMetadata metadata;
        metadata.contentType = "image/jpeg";
        metadata.cacheControl = "public, max-age=31536000, immutable";
        awaitTask(backend->storage().ref(path).putData(data, metadata).result());
        // Strict parsing takes the URL as it was given; the default mode would quietly repair
        // mistakes in it and hide them.
        url = QUrl(awaitTask(backend->storage().ref(path).getDownloadURL()), QUrl::StrictMode);
    }

    // Replaces the whole query, so "alt=media" is written again; without it the request would fail
    // for another reason than its token.
    QUrl withToken(const QString& token) const
    {
        QUrl changed = url;
        changed.setQuery("alt=media&token=" + token);
        return changed;
    }

    QString uid;
    QString path;
    const QByteArray data = numbered(1000);
    QUrl url;
};

}  // namespace

TEST_F(StorageDownloadsTest, ADownloadUrlServesTheObjectWithItsMetadata)
{
    // The slashes of the object's path appear as %2F, which keeps the path a single segment after
    // "/o/". The query with the token is cut off before comparing.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded).section('?', 0, 0),
              backend->baseUrl().toString() + "/v0/b/vrex-local.appspot.com/o/users%2F" + uid + "%2Favatar_1.jpg");
    const HttpReply reply = http.get(url);
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_EQ(reply.body, data);
    EXPECT_EQ(reply.header("Content-Type"), "image/jpeg");
    EXPECT_EQ(reply.header("Cache-Control"), "public, max-age=31536000, immutable");
    EXPECT_EQ(reply.header("Accept-Ranges"), "bytes");
    EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff");
    EXPECT_TRUE(reply.header("Content-Security-Policy").startsWith("sandbox"));

    // HEAD reports the full length, 1000, and sends no body.
    const HttpReply head = http.head(url);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("Content-Length"), "1000");
    EXPECT_TRUE(head.body.isEmpty());
}

TEST_F(StorageDownloadsTest, RangeRequestsGetTheirPart)
{
    // Both ends are inclusive. A 200 row spans the whole object, 0 to 999, and a 416 row leaves
    // them unused.
    struct Case {
        const char* range;
        int status;
        qint64 first;  // for 206
        qint64 last;
        const char* contentRange;
    };
    // A suffix range counts from the end: "-100" starts at 1000 - 100 = 900, and "-5000" is cut to
    // the whole object but stays a 206. An end past the object is cut to 999, whereas a start at
    // 1000 or later, or a suffix of zero, gives 416. Reversed, multiple, unreadable or
    // foreign-unit ranges are ignored and answered in full with 200.
    const std::vector<Case> cases{
        {"bytes=0-9", 206, 0, 9, "bytes 0-9/1000"},
        {"bytes=100-199", 206, 100, 199, "bytes 100-199/1000"},
        {"bytes=-100", 206, 900, 999, "bytes 900-999/1000"},
        {"bytes=990-", 206, 990, 999, "bytes 990-999/1000"},
        {"bytes=995-2000", 206, 995, 999, "bytes 995-999/1000"},
        {"bytes=-5000", 206, 0, 999, "bytes 0-999/1000"},
        {"bytes=999-999", 206, 999, 999, "bytes 999-999/1000"},
        {"bytes=1000-", 416, 0, 0, "bytes */1000"},
        {"bytes=5000-6000", 416, 0, 0, "bytes */1000"},
        {"bytes=-0", 416, 0, 0, "bytes */1000"},
        {"bytes=9-5", 200, 0, 999, ""},
        {"bytes=0-1,5-6", 200, 0, 999, ""},
        {"pages=0-9", 200, 0, 999, ""},
        {"bytes=a-b", 200, 0, 999, ""},
    };
    for (const Case& c : cases) {
        const HttpReply reply = http.get(url, {{"Range", c.range}});
        EXPECT_EQ(reply.status, c.status) << c.range;
        EXPECT_EQ(reply.header("Content-Range"), c.contentRange) << c.range;
        if (c.status == 416) {
            EXPECT_TRUE(reply.body.isEmpty()) << c.range;
        } else {
            // The length is last - first + 1, so "bytes=100-199" compares with the 100 bytes from
            // offset 100.
            EXPECT_EQ(reply.body, data.mid(c.first, c.last - c.first + 1)) << c.range;
        }
    }
}

TEST_F(StorageDownloadsTest, OnlyTheObjectsCurrentTokenOpensIt)
{
    const QString token = queryValue(url, "token");
    EXPECT_EQ(http.get(withToken("wrong")).status, 404);
    EXPECT_EQ(http.get(withToken("")).status, 404);
    QUrl noToken = url;
    noToken.setQuery("alt=media");
    EXPECT_EQ(http.get(noToken).status, 404);
    QUrl metadataRequest = url;
    metadataRequest.setQuery("token=" + token);
    // The token is right here, but without "alt=media" the request does not ask for the content,
    // and it gets 400 instead of 404.
    EXPECT_EQ(http.get(metadataRequest).status, 400);

    const QString base = backend->baseUrl().toString();
    // Each path is asked for with the valid token: another object, another bucket, unescaped
    // slashes, and a climb out of the storage directory. The token opens none of them.
    for (const QString& other : QStringList{"/v0/b/vrex-local.appspot.com/o/users%2F" + uid + "%2Fother.jpg",
                                            "/v0/b/another-bucket/o/users%2F" + uid + "%2Favatar_1.jpg",
                                            "/v0/b/vrex-local.appspot.com/o/users/" + uid + "/avatar_1.jpg",
                                            "/v0/b/vrex-local.appspot.com/o/..%2F..%2Fauth%2Ftoken.key"}) {
        const QUrl target(base + other + "?alt=media&token=" + token, QUrl::StrictMode);
        EXPECT_EQ(http.get(target).status, 404) << other.toStdString();
    }

    // A new upload to the place gets a new token: the old URL stops working.
    awaitTask(backend->storage().ref(path).putData("new").result());
    EXPECT_EQ(http.get(url).status, 404);
    const QUrl fresh(awaitTask(backend->storage().ref(path).getDownloadURL()), QUrl::StrictMode);
    EXPECT_EQ(http.get(fresh).body, "new");
    // And the reference of the URL is the object's.
    EXPECT_EQ(backend->storage().refFromURL(fresh.toString()).fullPath(), path);
}

// Without the object's token nobody learns whether the object exists: a stored object asked for
// with no token or a wrong one is answered exactly like one that was never stored.
TEST_F(StorageDownloadsTest, AnObjectWithoutItsTokenLooksLikeAMissingOne)
{
    const QString base = backend->baseUrl().toString() + "/v0/b/vrex-local.appspot.com/o/users%2F" + uid;
    // Carries a token that is valid for another object, so this 404 is due to the missing object
    // and not to a malformed request. It is the pattern for the comparisons below.
    const QUrl missing(base + "%2Fnever_stored.jpg?alt=media&token=" + queryValue(url, "token"), QUrl::StrictMode);
    const HttpReply absent = http.get(missing);
    EXPECT_EQ(absent.status, 404);
    for (const QUrl& hidden : {withToken("wrong"), withToken(""), QUrl(base + "%2Favatar_1.jpg?alt=media", QUrl::StrictMode)}) {
        const HttpReply reply = http.get(hidden);
        EXPECT_EQ(reply.status, absent.status) << hidden.toString().toStdString();
        // The status alone is not enough: a different text, type or length would also reveal that
        // the object exists.
        EXPECT_EQ(reply.body, absent.body) << hidden.toString().toStdString();
        EXPECT_EQ(reply.header("Content-Type"), absent.header("Content-Type"));
        EXPECT_EQ(reply.header("Content-Length"), absent.header("Content-Length"));
        // HEAD is compared too, so it cannot be used to find out what GET conceals.
        const HttpReply head = http.head(hidden);
        EXPECT_EQ(head.status, http.head(missing).status);
    }
}

TEST_F(StorageDownloadsTest, AnUploadedPageCannotRunAsTheServersOrigin)
{
    // The script calls the server's own authorization path, which it could reach as a same-origin
    // page if the browser ran it under the server's origin.
    awaitTask(backend->storage()
                  .ref("users/" + uid + "/page.html")
                  .putData("<script>fetch('/o/oauth2/v2/auth')</script>", storage::SettableMetadata{"text/html", {}, {}})
                  .result());
    const HttpReply reply =
        http.get(QUrl(awaitTask(backend->storage().ref("users/" + uid + "/page.html").getDownloadURL()), QUrl::StrictMode));
    EXPECT_EQ(reply.status, 200);
    // The page is served as stored, so the protection lies in the headers: the sandbox policy
    // restricts what the browser lets it do, and "nosniff" holds the browser to the declared type.
    EXPECT_TRUE(reply.header("Content-Security-Policy").startsWith("sandbox"));
    EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff");
}
