/*
 * Checks the storage client end to end: a Storage and its references over an EmbeddedStorageEngine
 * that writes into a temporary folder. SetUp() opens the pair through reopen(), which a test calls
 * again for a restart, another quota or a background opening. Most calls give tasks that
 * awaitTask() waits for, and storageErrorCode() turns a thrown StorageException into a code to
 * compare. The engine asks the fixture's uid who is calling, so a test changes user by assigning
 * to it. Some tests go past the client, to the engine or the folder on disk, to see what was
 * really kept.
 */
#include "platform/storage/Storage.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::storage;
using vrex::testing::awaitTask;

namespace {

const char* const kBucket = "vrex-test.appspot.com";
const QUrl kHost("http://127.0.0.1:45678");

// Gives the same bytes for the same size, so content can be compared after a round trip. The
// values start 3, 10, 17 and wrap at 256 (i = 37 gives 262, stored as 6); the pattern repeats
// every 256 bytes.
QByteArray bytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return data;
}

// Runs the call and gives the code of the StorageException it throws, or an empty string when it
// throws nothing, so comparing with "" means success. An exception of another type passes through
// and fails the test.
template <typename F>
std::string storageErrorCode(F&& call)
{
    try {
        call();
    } catch (const StorageException& e) {
        return e.code().toStdString();
    }
    return {};
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override { reopen(); }

    // Simulates a restart: the folder and uid stay, while the engine and the client are made anew.
    // The ASSERT_TRUE inside needs a void function and leaves only this one.
    void reopen(qint64 quota = qint64(1) << 30, bool inBackground = false)
    {
        // The client goes before the engine it was built on, and both go before the same folder is
        // opened again.
        storage.reset();
        engine.reset();
        EmbeddedStorageOptions options;
        options.folder = dir.filePath("storage");
        options.bucket = kBucket;
        options.quotaBytes = quota;
        // Reads the member when the engine asks, not now, so assigning to uid takes effect without
        // reopening.
        options.uidSource = [this] { return uid; };
        // Small chunks make even modest uploads report several steps: 300 KiB goes up as four full
        // chunks and one of 44 KiB.
        options.uploadChunkBytes = 64 * 1024;
        options.openInBackground = inBackground;
        QString error;
        engine = EmbeddedStorageEngine::open(options, &error);
        ASSERT_TRUE(engine) << error.toStdString();
        engine->setDownloadHost(kHost);
        storage = std::make_unique<Storage>(engine);
    }

    // Uploads and waits. A refused or failed upload throws out of awaitTask(), so wrap the call in
    // storageErrorCode() where a failure is expected; the metadata is read only after success.
    FullMetadata put(const QString& path, const QByteArray& data, SettableMetadata metadata = {})
    {
        const TaskSnapshot done = awaitTask(storage->ref(path).putData(data, metadata).result());
        return *done.metadata;
    }

    // Counts what is on disk rather than what the index says. Hidden files are included, so a
    // leftover with a dot name such as ".upload-interrupted" would count too.
    int blobFiles() const
    {
        return QDir(dir.filePath("storage/blobs")).entryList(QDir::Files | QDir::Hidden).size();
    }

    // Members are destroyed from last to first: the client, the engine, the uid the engine reads,
    // and the folder at the very end. Keep this order when adding members.
    vrex::testing::TemporaryDir dir;
    // Who the engine takes the caller to be; an empty optional means signed out.
    std::optional<QString> uid = QString("jana");
    std::shared_ptr<EmbeddedStorageEngine> engine;
    std::unique_ptr<Storage> storage;
};

}  // namespace

TEST_F(StorageTest, AnUploadReportsProgressAndStoresBytesWithTheirMetadata)
{
    const QByteArray data = bytes(300 * 1024);
    SettableMetadata metadata;
    metadata.contentType = "image/jpeg";
    metadata.cacheControl = "public, max-age=31536000, immutable";
    metadata.customMetadata = {{"by", "jana"}};
    UploadTask task = storage->ref("users/jana/photos/photo_0.jpg").putData(data, metadata);

    std::vector<qint64> progress;
    std::vector<TaskState> states;
    // Listening starts after putData() has returned, yet the first event must still show 0 bytes,
    // so a listener may not miss the start of the upload.
    auto subscription = task.snapshotEvents().listen([&](const TaskSnapshot& s) {
        progress.push_back(s.bytesTransferred);
        states.push_back(s.state);
    });
    const TaskSnapshot done = awaitTask(task.result());

    EXPECT_EQ(progress.front(), 0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.size(), 1u + 5u + 1u);  // the start, one per 64 KiB, the success
    EXPECT_EQ(progress.back(), data.size());
    EXPECT_EQ(states.back(), TaskState::Success);
    // The start and the five chunks are Running events; the seventh and last event is the Success.
    EXPECT_EQ(std::count(states.begin(), states.end(), TaskState::Running), 6);
    EXPECT_EQ(done.totalBytes, data.size());

    ASSERT_TRUE(done.metadata);
    const FullMetadata& stored = *done.metadata;
    EXPECT_EQ(stored.fullPath, "users/jana/photos/photo_0.jpg");
    EXPECT_EQ(stored.name, "photo_0.jpg");
    EXPECT_EQ(stored.bucket, kBucket);
    EXPECT_EQ(stored.size, data.size());
    EXPECT_EQ(stored.contentType, "image/jpeg");
    EXPECT_EQ(stored.cacheControl, "public, max-age=31536000, immutable");
    EXPECT_EQ(stored.customMetadata.value("by"), "jana");
    // The hash is kept as the Base64 text of the 16 MD5 bytes, not as hex digits.
    EXPECT_EQ(stored.md5Hash, QCryptographicHash::hash(data, QCryptographicHash::Md5).toBase64());
    EXPECT_EQ(done.ref.fullPath(), stored.fullPath);

    // The same object reached by way of a folder and child() must give equal metadata and bytes.
    const Reference ref = storage->ref("users").child("jana/photos/photo_0.jpg");
    EXPECT_EQ(awaitTask(ref.getMetadata()), stored);
    EXPECT_EQ(awaitTask(ref.getData()), data);
    // The limit of 1000 bytes is far below the object's 307200, and the call fails instead of
    // returning a cut result.
    EXPECT_EQ(storageErrorCode([&] { awaitTask(ref.getData(1000)); }), codes::kDownloadSizeExceeded);
}

TEST_F(StorageTest, DownloadUrlsHaveTheHostedShapeAndLeadBackToTheirObject)
{
    // The name has a space and a letter outside ASCII to exercise the encoding: the space becomes
    // %20, ž its two UTF-8 bytes %C5%BE, and each slash %2F, which keeps the whole path in one URL
    // segment.
    const QString path = QString::fromUtf8("users/jana/avatar 1ž.jpg");
    put(path, bytes(10));
    const QString url = awaitTask(storage->ref(path).getDownloadURL());
    const QString prefix =
        "http://127.0.0.1:45678/v0/b/vrex-test.appspot.com/o/users%2Fjana%2Favatar%201%C5%BE.jpg?alt=media&token=";
    ASSERT_TRUE(url.startsWith(prefix)) << url.toStdString();
    const QString token = url.mid(prefix.size());
    EXPECT_GE(token.size(), 32);

    EXPECT_EQ(storage->refFromURL(url).fullPath(), path);
    // A loopback URL is understood under the name localhost, on a port other than the configured
    // one and without a token.
    EXPECT_EQ(storage->refFromURL("http://localhost:1234/v0/b/vrex-test.appspot.com/o/users%2Fjana%2Fa.jpg").fullPath(),
              "users/jana/a.jpg");
    EXPECT_EQ(storage->refFromURL("gs://vrex-test.appspot.com/walls/w1/cover.jpg").fullPath(), "walls/w1/cover.jpg");
    // Each entry breaks one condition: the bucket, the host, the object path as a single segment,
    // a path that stays inside the bucket, or the shape of the URL itself.
    for (const char* foreign : {"gs://another-bucket/walls/w1/cover.jpg",
                                "http://127.0.0.1:45678/v0/b/another-bucket/o/a.jpg?alt=media",
                                "https://example.com/v0/b/vrex-test.appspot.com/o/a.jpg",
                                "http://127.0.0.1:45678/v0/b/vrex-test.appspot.com/o/users/jana/a.jpg",
                                "http://127.0.0.1:45678/v0/b/vrex-test.appspot.com/o/..%2Fsecret",
                                "https://example.com/photo.jpg", "not a url"}) {
        EXPECT_EQ(storageErrorCode([&] { storage->refFromURL(foreign); }), codes::kInvalidUrl) << foreign;
    }
    // The error's text is shown and logged: it names the place, never the token.
    try {
        storage->refFromURL("http://127.0.0.1:45678/v0/b/another-bucket/o/a.jpg?alt=media&token=" + token);
        ADD_FAILURE() << "a foreign bucket's URL was taken";
    } catch (const StorageException& e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.contains("another-bucket/o/a.jpg")) << e.what();
        EXPECT_FALSE(text.contains(token)) << e.what();
    }

    // A new upload to the same place gets a new token; the old URL no longer opens it.
    put(path, bytes(20));
    EXPECT_EQ(engine->download(path, token).status, EmbeddedStorageEngine::Download::Status::Forbidden);
    const QString newUrl = awaitTask(storage->ref(path).getDownloadURL());
    EXPECT_EQ(engine->download(path, newUrl.mid(prefix.size())).status, EmbeddedStorageEngine::Download::Status::Found);
}

// Documents keep the download URL they were given while the loopback server may listen on another
// port at the next run: the store's own URLs are fetched where it serves now, nothing else moves.
TEST_F(StorageTest, OwnDownloadUrlsAreFetchedWhereTheServerIsNowAndOthersStayAsTheyAre)
{
    put("users/jana/a.jpg", bytes(10));
    const QString made = awaitTask(storage->ref("users/jana/a.jpg").getDownloadURL());
    // Skips the six characters of "token=" and takes the rest, which works because the token is
    // the last parameter.
    const QString token = made.mid(made.indexOf("token=") + 6);
    // The next run's server.
    engine->setDownloadHost(QUrl("http://127.0.0.1:50123"));
    const QString now = "http://127.0.0.1:50123/v0/b/vrex-test.appspot.com/o/users%2Fjana%2Fa.jpg?alt=media&token=" + token;

    // Each row gives a URL and what it must become. Only the store's own loopback URLs turn into
    // now; the others are expected back exactly as they went in.
    const struct {
        const char* what;
        QString url;
        QString fetched;
    } cases[] = {
        {"made on the last run's port", made, now},
        {"a port nothing listens on", "http://127.0.0.1:9/v0/b/vrex-test.appspot.com/o/users%2Fjana%2Fa.jpg?alt=media&token=" + token, now},
        {"named by localhost", "http://localhost:45678/v0/b/vrex-test.appspot.com/o/users%2Fjana%2Fa.jpg?alt=media&token=" + token, now},
        {"already current", now, now},
        {"another host", "https://files.example.com/v0/b/vrex-test.appspot.com/o/users%2Fjana%2Fa.jpg?alt=media&token=t",
         "https://files.example.com/v0/b/vrex-test.appspot.com/o/users%2Fjana%2Fa.jpg?alt=media&token=t"},
        {"another bucket on loopback", "http://127.0.0.1:45678/v0/b/another-bucket/o/a.jpg?alt=media&token=t",
         "http://127.0.0.1:45678/v0/b/another-bucket/o/a.jpg?alt=media&token=t"},
        {"another loopback page", "http://127.0.0.1:45678/pictures/a.jpg", "http://127.0.0.1:45678/pictures/a.jpg"},
        {"a path in several segments", "http://127.0.0.1:45678/v0/b/vrex-test.appspot.com/o/users/jana/a.jpg",
         "http://127.0.0.1:45678/v0/b/vrex-test.appspot.com/o/users/jana/a.jpg"},
        {"a bucket URL", "gs://vrex-test.appspot.com/users/jana/a.jpg", "gs://vrex-test.appspot.com/users/jana/a.jpg"},
        {"a file", "file:///v0/b/vrex-test.appspot.com/o/a.jpg", "file:///v0/b/vrex-test.appspot.com/o/a.jpg"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // StrictMode keeps QUrl from repairing the input, so the table's text is what the client
        // really sees.
        const QUrl fetched = storage->currentDownloadUrl(QUrl(each.url, QUrl::StrictMode));
        // The comparison uses the fully encoded form so that a %2F turned into a plain slash,
        // which would split the object path, shows as a difference.
        EXPECT_EQ(fetched.toString(QUrl::FullyEncoded), each.fetched);
    }
    // The moved URL still names its object, with its token.
    const QUrl moved = storage->currentDownloadUrl(QUrl(made, QUrl::StrictMode));
    EXPECT_EQ(storage->refFromURL(moved.toString(QUrl::FullyEncoded)).fullPath(), "users/jana/a.jpg");
    EXPECT_EQ(engine->download("users/jana/a.jpg", token).status, EmbeddedStorageEngine::Download::Status::Found);

    // Through the installed client, and unchanged while none is installed.
    EXPECT_EQ(Storage::currentDownloadUrlOf(QUrl(made)), QUrl(made));
    Storage::install(storage.get());
    EXPECT_EQ(Storage::currentDownloadUrlOf(QUrl(made)).toString(QUrl::FullyEncoded), now);
    // install() was given a plain pointer to this fixture's client, which is destroyed after the
    // test, so it has to be taken out again.
    Storage::install(nullptr);
}

TEST_F(StorageTest, ListingGivesTheDirectObjectsAndSubFolders)
{
    // The rules let a user list only their own folder; neighbours whose names begin alike stay out.
    for (const char* owner : {"jana0", "jan"}) {
        // The uploader has to be the folder's owner, so uid changes along with the path.
        uid = QString::fromLatin1(owner);
        put(QStringLiteral("users/%1/x.jpg").arg(owner), bytes(3));
    }
    uid = "jana";
    // Two objects directly in the folder and two deeper ones below routes, which must show up as a
    // single sub-folder.
    for (const char* path : {"users/jana/cover.jpg", "users/jana/plan.jpg", "users/jana/routes/r1/photo_0.jpg",
                             "users/jana/routes/r2/photo_0.jpg"}) {
        put(path, bytes(3));
    }
    const auto paths = [](const QList<Reference>& refs) {
        QStringList list;
        for (const Reference& r : refs) list.append(r.fullPath());
        return list;
    };
    const ListResult own = awaitTask(storage->ref("users/jana").listAll());
    EXPECT_EQ(paths(own.items), (QStringList{"users/jana/cover.jpg", "users/jana/plan.jpg"}));
    EXPECT_EQ(paths(own.prefixes), (QStringList{"users/jana/routes"}));
    // One level down there are only sub-folders, so the items are empty although objects exist
    // below them.
    const ListResult routes = awaitTask(storage->ref("users/jana/routes").listAll());
    EXPECT_TRUE(routes.items.isEmpty());
    EXPECT_EQ(paths(routes.prefixes), (QStringList{"users/jana/routes/r1", "users/jana/routes/r2"}));
    EXPECT_EQ(storageErrorCode([&] { awaitTask(storage->ref().listAll()); }), codes::kUnauthorized);
    // A folder that holds nothing gives an empty list, not a not-found error.
    EXPECT_TRUE(awaitTask(storage->ref("users/jana/nothing/here").listAll()).items.isEmpty());
}

TEST_F(StorageTest, DeletingRemovesTheObjectAndItsBytes)
{
    put("users/jana/cover.jpg", bytes(10));
    put("users/jana/plan.jpg", bytes(10));
    EXPECT_EQ(blobFiles(), 2);
    const Reference cover = storage->ref("users/jana/cover.jpg");
    // The blob count falls from 2 to 1, so the bytes go with the index entry and the other
    // object's blob stays.
    awaitTask(cover.deleteObject());
    EXPECT_EQ(blobFiles(), 1);
    EXPECT_EQ(storageErrorCode([&] { awaitTask(cover.getMetadata()); }), codes::kObjectNotFound);
    EXPECT_EQ(storageErrorCode([&] { awaitTask(cover.deleteObject()); }), codes::kObjectNotFound);
    EXPECT_EQ(storageErrorCode([&] { awaitTask(cover.getDownloadURL()); }), codes::kObjectNotFound);
    // Replacing an object leaves one blob, not two.
    put("users/jana/plan.jpg", bytes(12));
    EXPECT_EQ(blobFiles(), 1);
}

TEST_F(StorageTest, TheRulesRefuseOtherUsersFoldersAndSignedOutUsers)
{
    // The object is put by its owner first, so the later refusals are about who is asking and not
    // about a missing object.
    uid = "petr";
    put("users/petr/avatar.jpg", bytes(4));
    uid = "jana";

    // One refused upload is observed in three ways: the awaited result, the task's final snapshot
    // and the stream's error callback. They must agree.
    UploadTask foreign = storage->ref("users/petr/avatar.jpg").putData(bytes(4));
    std::vector<std::string> errors;
    auto subscription = foreign.snapshotEvents().listen([](const TaskSnapshot&) {},
                                                        [&](std::exception_ptr e) {
                                                            try {
                                                                std::rethrow_exception(e);
                                                            } catch (const StorageException& x) {
                                                                errors.push_back(x.code().toStdString());
                                                            }
                                                        });
    EXPECT_EQ(storageErrorCode([&] { awaitTask(foreign.result()); }), codes::kUnauthorized);
    EXPECT_EQ(foreign.snapshot().state, TaskState::Error);
    // Comparing the whole vector also proves that the stream reported the error exactly once.
    EXPECT_EQ(errors, std::vector<std::string>{codes::kUnauthorized});
    EXPECT_EQ(storageErrorCode([&] { awaitTask(storage->ref("users/petr/avatar.jpg").deleteObject()); }),
              codes::kUnauthorized);
    // Another signed-in user may read this object though not change it, and its 4 bytes show that
    // the refused delete removed nothing.
    EXPECT_EQ(awaitTask(storage->ref("users/petr/avatar.jpg").getData()).size(), 4);

    // With nobody signed in, even the read that worked for another user is refused.
    uid.reset();
    EXPECT_EQ(storageErrorCode([&] { put("users/petr/avatar.jpg", bytes(4)); }), codes::kUnauthorized);
    EXPECT_EQ(storageErrorCode([&] { awaitTask(storage->ref("users/petr/avatar.jpg").getData()); }),
              codes::kUnauthorized);
}

TEST_F(StorageTest, PathsThatWouldEscapeAreRefusedByClientAndStore)
{
    // Covers a leading "..", an absolute path, a backslash, an empty segment and ".." in the
    // middle. The engine is also called directly, because it has to refuse these without relying
    // on the client's check.
    for (const char* path : {"../outside.jpg", "/etc/passwd", "users\\jana", "users//x", "a/../../b"}) {
        EXPECT_EQ(storageErrorCode([&] { storage->ref(path); }), codes::kInvalidArgument) << path;
        EXPECT_EQ(storageErrorCode([&] { awaitTask(engine->getData(path, 100)); }), codes::kInvalidArgument) << path;
        std::exception_ptr failure;
        // The engine reports a bad upload path through the observer's error callback, the third
        // member, so the test runs the event loop until that arrives.
        auto control = engine->startUpload(path, bytes(4), {}, UploadObserver{{}, {}, [&](std::exception_ptr e) { failure = e; }});
        ASSERT_TRUE(vrex::testing::runUntil([&] { return failure != nullptr; }));
        EXPECT_EQ(storageErrorCode([&] { std::rethrow_exception(failure); }), codes::kInvalidArgument) << path;
    }
    EXPECT_EQ(storageErrorCode([&] { storage->ref("walls").child("../../x"); }), codes::kInvalidArgument);
    // The bucket's root can be referenced, but it is no place to store an object.
    EXPECT_EQ(storageErrorCode([&] { awaitTask(storage->ref().putData(bytes(4)).result()); }), codes::kInvalidArgument);
    // This is where "../outside.jpg" would land if it were resolved against the storage folder.
    EXPECT_FALSE(QFile::exists(dir.filePath("outside.jpg")));
    EXPECT_EQ(blobFiles(), 0);
}

TEST_F(StorageTest, CancellingStopsTheUploadAndLeavesNothing)
{
    // 1 MiB is sixteen chunks of 64 KiB, which leaves plenty still to send when the first progress
    // arrives.
    UploadTask task = storage->ref("users/jana/cover.jpg").putData(bytes(1024 * 1024));
    bool cancelled = false;
    auto subscription = task.snapshotEvents().listen([&](const TaskSnapshot& s) {
        // Cancels from inside the progress callback, once some bytes have gone. The flag keeps the
        // result of the call that succeeded and prevents another attempt.
        if (s.bytesTransferred > 0 && !cancelled) cancelled = task.cancel();
    });
    EXPECT_EQ(storageErrorCode([&] { awaitTask(task.result()); }), codes::kCanceled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(task.snapshot().state, TaskState::Canceled);
    EXPECT_LT(task.snapshot().bytesTransferred, 1024 * 1024);
    // A task that has already ended cannot be cancelled again, and cancel() says so by returning
    // false.
    EXPECT_FALSE(task.cancel());
    // Lets work that is still queued run first; otherwise an object or blob arriving late would
    // escape the checks below.
    vrex::testing::drainEvents();
    EXPECT_EQ(storageErrorCode([&] { awaitTask(storage->ref("users/jana/cover.jpg").getMetadata()); }),
              codes::kObjectNotFound);
    EXPECT_EQ(blobFiles(), 0);
}

TEST_F(StorageTest, TheQuotaCountsWhatAReplacementFrees)
{
    reopen(100 * 1000);
    put("users/jana/a.jpg", bytes(60 * 1000));
    // 60000 + 60000 bytes would make 120000, over the quota of 100000.
    EXPECT_EQ(storageErrorCode([&] { put("users/jana/b.jpg", bytes(60 * 1000)); }), codes::kQuotaExceeded);
    // Replacing the 60000 bytes leaves 90000 in total, which fits. Counting old and new together
    // would give 150000 and refuse it.
    EXPECT_EQ(storageErrorCode([&] { put("users/jana/a.jpg", bytes(90 * 1000)); }), "");
}

TEST_F(StorageTest, ObjectsSurviveARestartAndLeftoversAreCleared)
{
    const QByteArray data = bytes(5000);
    const FullMetadata stored = put("users/jana/cover.jpg", data, SettableMetadata{"image/png", std::nullopt, {}});
    // Stands for an upload cut off by a crash: a file among the blobs that no index entry names.
    QFile leftover(dir.filePath("storage/blobs/.upload-interrupted"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("half");
    leftover.close();

    reopen();
    EXPECT_FALSE(leftover.exists());
    EXPECT_EQ(awaitTask(storage->ref("users/jana/cover.jpg").getData()), data);
    // Equality over the full metadata shows that all of it was read back from disk and not made
    // anew at opening.
    EXPECT_EQ(awaitTask(storage->ref("users/jana/cover.jpg").getMetadata()), stored);
}

// Opened in the background, the store answers at once and its first calls wait for the index.
TEST_F(StorageTest, OpenedInTheBackgroundCallsWaitForTheIndexAndLeftoversStillGo)
{
    const QByteArray data = bytes(3000);
    put("users/jana/cover.jpg", data);
    QFile leftover(dir.filePath("storage/blobs/.upload-interrupted"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    reopen(qint64(1) << 30, true);
    // Called straight after opening, with no wait for opened(), so the call itself has to hold
    // until the index is ready.
    EXPECT_EQ(awaitTask(storage->ref("users/jana/cover.jpg").getData()), data);
    EXPECT_NO_THROW(awaitTask(engine->opened()));
    // Checked only after opened() has completed, since the opening runs in the background.
    EXPECT_FALSE(leftover.exists());
    EXPECT_TRUE(engine->holdsObject("users/jana/cover.jpg"));
}

TEST_F(StorageTest, AnIndexThatCannotOpenInTheBackgroundFailsItsCallsWithTheReason)
{
    // The running engine has to let go of the folder before it is removed and rebuilt with a
    // directory that SQLite cannot open as a file.
    storage.reset();
    engine.reset();
    QDir(dir.filePath("storage")).removeRecursively();
    // A folder where the index file should be.
    ASSERT_TRUE(QDir(dir.path()).mkpath("storage/index.sqlite"));
    EmbeddedStorageOptions options;
    options.folder = dir.filePath("storage");
    options.bucket = kBucket;
    options.uidSource = [this] { return uid; };
    options.openInBackground = true;
    engine = EmbeddedStorageEngine::open(options);
    ASSERT_TRUE(engine) << "a background opening answers at once";
    storage = std::make_unique<Storage>(engine);
    try {
        awaitTask(engine->opened());
        ADD_FAILURE() << "a folder was opened as the index";
    } catch (const StorageException& e) {
        EXPECT_EQ(e.code(), codes::kUnknown);
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("index.sqlite")) << e.what();
    }
    // Calls made after the failed opening get the same code instead of waiting for an index that
    // will not come.
    EXPECT_EQ(storageErrorCode([&] { awaitTask(storage->ref("users/jana/a.jpg").getMetadata()); }), codes::kUnknown);
    // The same broken folder opened in the foreground: no engine is returned, and the reason comes
    // back in the error string.
    options.openInBackground = false;
    QString error;
    EXPECT_FALSE(EmbeddedStorageEngine::open(options, &error)) << "opened at once, the failure is the opening's";
    EXPECT_TRUE(error.contains("index.sqlite")) << error.toStdString();
}

TEST_F(StorageTest, FilesAreUploadedWithATypeFromTheirName)
{
    QFile file(dir.filePath("picked.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is the test pattern and no real PNG, so the type below can come only from a
    // name.
    file.write(bytes(100));
    file.close();
    const TaskSnapshot done = awaitTask(storage->ref("users/jana/f1.png").putFile(file.fileName()).result());
    EXPECT_EQ(done.metadata->contentType, "image/png");
    EXPECT_EQ(done.metadata->size, 100);
    // Without an extension or a given type, the general binary type is stored.
    EXPECT_EQ(put("users/jana/f2", bytes(1)).contentType, "application/octet-stream");

    // putFile() on a file that does not exist still returns a task; the error arrives through its
    // result and snapshot.
    UploadTask missing = storage->ref("users/jana/f3.png").putFile(dir.filePath("gone.png"));
    EXPECT_EQ(storageErrorCode([&] { awaitTask(missing.result()); }), codes::kInvalidArgument);
    EXPECT_EQ(missing.snapshot().state, TaskState::Error);
}

TEST_F(StorageTest, AnInjectedFailureReachesTheCallerInItsText)
{
    engine->failNextCall(codes::kRetryLimitExceeded);
    try {
        put("users/jana/cover.jpg", bytes(10));
        FAIL() << "the injected failure did not arrive";
    } catch (const StorageException& e) {
        EXPECT_EQ(e.code(), codes::kRetryLimitExceeded);
        EXPECT_TRUE(std::string(e.what()).find("retry-limit-exceeded") != std::string::npos);
    }
    // The injected failure is used up by one call, so the same upload now succeeds.
    EXPECT_EQ(storageErrorCode([&] { put("users/jana/cover.jpg", bytes(10)); }), "");
}
