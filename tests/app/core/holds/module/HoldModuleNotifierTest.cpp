/*
 * Runs HoldModuleNotifier against a loopback backend and a temporary folder, checking how it
 * downloads, verifies, installs, resumes and removes a model file. A typical test signs in,
 * publishes a manifest with its model, opens a session and awaits start(), then compares the state
 * and the files on disk with what it expects. Files that stand for an earlier run are written
 * before session(), since that call returns only once the status has left checking. Tests that
 * care about Range headers or HTTP failures pass true to session(), which sends downloads to
 * ModelServer; the others download from the emulated storage.
 */
#include "core/holds/module/HoldModuleNotifier.h"

#include "platform/backend/http/LoopbackServer.h"
#include "platform/backend/http/RouteHandler.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageException.h"
#include "platform/storage/UploadTask.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vrex;
using vrex::testing::awaitTask;
using vrex::testing::drainEvents;
using vrex::testing::runUntil;

namespace {

// Serves model bytes under /test-model/<name>, records the Range header of every request, and
// answers ranges or ignores them as the test says.
class ModelServer final : public backend::RouteHandler {
public:
    // Keyed by bare file name. publish() fills it, and a name that is absent gets a 404 even while
    // storage still holds the object.
    QHash<QString, QByteArray> bodies;
    bool honourRanges = true;
    // Requests appear in order of arrival, 404s included. A request without the header leaves an
    // empty entry, so an empty list means that nothing was asked of this server.
    QList<QByteArray> ranges;

    bool accepts(const backend::HttpRequest& request) const override
    {
        return request.method == "GET" && request.encodedPath.startsWith(QLatin1String("/test-model/"));
    }
    QCoro::Task<backend::HttpResponse> respond(backend::HttpRequest request) override
    {
        const QString name = request.encodedPath.mid(QStringLiteral("/test-model/").size());
        ranges.append(request.header("Range"));
        backend::HttpResponse response;
        if (!bodies.contains(name)) co_return backend::HttpResponse::text(404, "missing");
        const QByteArray body = bodies.value(name);
        const QByteArray range = request.header("Range");
        // Only the open-ended form counts as a range. "bytes=40-" loses its first six characters
        // and the dash, giving 40; for a 100-byte body the answer is then 206 with "bytes
        // 40-99/100" and the last 60 bytes.
        if (honourRanges && range.startsWith("bytes=") && range.endsWith('-')) {
            const qint64 first = range.mid(6).chopped(1).toLongLong();
            response.status = 206;
            response.setHeader("Content-Range", "bytes " + QByteArray::number(first) + '-' +
                                                    QByteArray::number(body.size() - 1) + '/' +
                                                    QByteArray::number(body.size()));
            response.body = body.mid(first);
        } else {
            response.body = body;
        }
        response.setHeader("Content-Type", "application/octet-stream");
        co_return response;
    }
};

QByteArray modelBytes(int length, char seed)
{
    QByteArray bytes(length, Qt::Uninitialized);
    // The i * 7 part alone would repeat after 256 bytes. Adding i / 251 shifts the pattern by one
    // or two between bytes 256 apart, so a block written at the wrong offset changes the content
    // and not just its position.
    for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
    return bytes;
}

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT_TRUE returns from this helper only, not from the calling test, and it needs a
    // function returning void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class HoldModuleNotifierTest : public vrex::testing::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        models = std::make_shared<ModelServer>();
        backend->server().addHandler(models);
        folder = QDir(appData.path()).filePath("modules/hold-detect");
    }

    // Publishes a manifest, and the model beside it in storage (when given), as the backend would.
    void publish(int version, const QString& file, const QByteArray& model, std::optional<qint64> size = std::nullopt,
                 std::optional<QString> sha = std::nullopt)
    {
        // size and sha alter only what the manifest claims; the stored bytes stay as given. That
        // lets a test announce 100 bytes for a 150-byte model, or a digest that cannot match.
        const QJsonObject manifest{{"version", version},
                                   {"file", file},
                                   {"size", double(size.value_or(model.size()))},
                                   {"sha256", sha.value_or(sha256Hex(model))}};
        backend->storageEngine().putAsServer("modules/hold-detect/manifest.json",
                                             QJsonDocument(manifest).toJson(), "application/json");
        backend->storageEngine().putAsServer("modules/hold-detect/" + file, model, "application/octet-stream");
        // The same bytes go to the test's server, so a test may call session() with or without
        // ownServer after publishing.
        models->bodies.insert(file, model);
    }

    // The notifier of a new session, once it has looked at the disk; `ownServer` sends downloads
    // to the test's server instead of the store's download addresses.
    std::shared_ptr<HoldModuleNotifier> session(bool ownServer = false)
    {
        std::vector<providers::Override> overrides{holdModuleFolderProvider.overrideWithValue(folder)};
        if (ownServer) {
            const QUrl base = backend->baseUrl();
            // Only the last path segment is kept, so "modules/hold-detect/m.onnx" becomes
            // "/test-model/m.onnx", the form ModelServer looks up. The base address is captured by
            // value because the lookup runs after this block has ended.
            overrides.push_back(holdModuleAddressProvider.overrideWithValue(
                std::make_shared<const HoldModuleAddressLookup>([base](QString path) -> QCoro::Task<QString> {
                    co_return base.toString() + "/test-model/" + path.section('/', -1);
                })));
        }
        // Replaces the container of an earlier session, so state() reads the new one from here on.
        // The folder is untouched, which is how a test imitates a restart.
        container = providers::ProviderContainer::create(std::move(overrides));
        auto notifier = container->read(holdModuleProvider.notifier());
        // An ASSERT macro cannot be used here because the function returns a value.
        EXPECT_TRUE(runUntil([&] { return state().status != HoldModuleStatus::checking; }));
        drainEvents();
        return notifier;
    }

    HoldModuleState state() { return container->read(holdModuleProvider); }
    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    QStringList onnxFiles() const { return QDir(folder).entryList({"*.onnx"}, QDir::Files); }

    // Usually called before session(), so that the notifier is built with a user present and can
    // fetch the manifest.
    void signInUser() { signInAs("100000000000000000077"); }

    vrex::testing::TemporaryDir appData;
    QString folder;
    std::shared_ptr<ModelServer> models;
    // Members are destroyed in reverse order, so the fixture lets go of the container before the
    // server and the temporary folder.
    std::shared_ptr<providers::ProviderContainer> container;
};

TEST_F(HoldModuleNotifierTest, InstallsVerifiedModelWithPrivateFilesAndRecord)
{
    signInUser();
    const QByteArray model = modelBytes(300 * 1024, 3);
    publish(3, "holds-v3.onnx", model);
    auto notifier = session();
    EXPECT_EQ(state().status, HoldModuleStatus::notInstalled);
    // The manifest arrives by itself after sign-in, before start() is called.
    ASSERT_TRUE(runUntil([&] { return state().latest.has_value(); }));

    std::vector<double> progress;
    // Records progress only while downloading, so the final 1.0 that comes with ready is checked
    // separately through state().
    auto subscription = container->listen(holdModuleProvider, [&](const auto&, const HoldModuleState& next) {
        if (next.status == HoldModuleStatus::downloading) progress.push_back(next.progress);
    });
    awaitTask(notifier->start(), 20000);

    EXPECT_EQ(state().status, HoldModuleStatus::ready);
    EXPECT_EQ(state().installedVersion, 3);
    EXPECT_EQ(state().progress, 1.0);
    EXPECT_FALSE(state().error);
    EXPECT_EQ(readFile(path("holds-v3.onnx")), model);
    // The record is compared byte for byte, so key order and the lack of spaces matter as well as
    // the values. The size here is 300 * 1024 = 307200.
    EXPECT_EQ(readFile(path("installed.json")),
              QByteArray("{\"version\":3,\"file\":\"holds-v3.onnx\",\"size\":") + QByteArray::number(model.size()) + "}");
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // The empty name stands for the folder itself, which must be closed to group and others just
    // like the two files in it.
    for (const QString& name : {QString(), QString("holds-v3.onnx"), QString("installed.json")}) {
        const QFileInfo info(name.isEmpty() ? folder : path(name));
        EXPECT_FALSE(info.permissions() & others) << name.toStdString();
        EXPECT_TRUE(info.permissions() & QFile::ReadOwner) << name.toStdString();
    }
    EXPECT_EQ(awaitTask(notifier->modelPath()), QFileInfo(path("holds-v3.onnx")).absoluteFilePath());

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0.0);
    // Updates must be at least 0.005 apart, with 1e-12 allowed for rounding; the first gap is
    // exempt. Between 0 and 1 that leaves room for 201 values after the first, 202 in all, so the
    // limit of 205 has a little slack.
    for (std::size_t i = 2; i < progress.size(); ++i) EXPECT_GE(progress[i] - progress[i - 1], 0.005 - 1e-12);
    EXPECT_LE(progress.size(), 205u);
}

TEST_F(HoldModuleNotifierTest, ResumesAPartialFileWithARangeRequest)
{
    signInUser();
    const QByteArray model = modelBytes(100, 9);
    publish(2, "m.onnx", model);
    // The first 40 bytes are genuine, so the 60 that the server adds complete a file whose digest
    // matches.
    writeFile(path("m.onnx.part"), model.left(40));
    auto notifier = session(true);
    awaitTask(notifier->start(), 20000);

    ASSERT_EQ(models->ranges.size(), 1);
    EXPECT_EQ(models->ranges.front(), QByteArray("bytes=40-"));
    EXPECT_EQ(state().status, HoldModuleStatus::ready);
    EXPECT_EQ(readFile(path("m.onnx")), model);
    EXPECT_FALSE(QFile::exists(path("m.onnx.part")));
}

TEST_F(HoldModuleNotifierTest, AWholeAnswerToARangeRequestStartsAgainFromEmpty)
{
    signInUser();
    const QByteArray model = modelBytes(100, 5);
    publish(2, "m.onnx", model);
    // If the whole answer were appended, the file would be 140 bytes long and start with the wrong
    // content. Success therefore shows that the 40 old bytes were discarded.
    writeFile(path("m.onnx.part"), QByteArray(40, 'x'));  // not even the model's bytes
    models->honourRanges = false;
    auto notifier = session(true);
    awaitTask(notifier->start(), 20000);

    EXPECT_EQ(models->ranges.value(0), QByteArray("bytes=40-"));
    EXPECT_EQ(state().status, HoldModuleStatus::ready);
    EXPECT_EQ(readFile(path("m.onnx")), model);
}

TEST_F(HoldModuleNotifierTest, APartialFileLongerThanTheModelIsDroppedAndTheDownloadStartsAtZero)
{
    signInUser();
    const QByteArray model = modelBytes(100, 1);
    publish(2, "m.onnx", model);
    writeFile(path("m.onnx.part"), QByteArray(120, 'x'));
    auto notifier = session(true);
    awaitTask(notifier->start(), 20000);

    // An empty entry means the request carried no Range header: 120 bytes on disk cannot be the
    // start of a 100-byte model.
    EXPECT_EQ(models->ranges.value(0), QByteArray());
    EXPECT_EQ(state().status, HoldModuleStatus::ready);
    EXPECT_EQ(readFile(path("m.onnx")), model);
}

TEST_F(HoldModuleNotifierTest, ACompletePartialFileGoesStraightToTheDigest)
{
    signInUser();
    const QByteArray model = modelBytes(100, 2);
    publish(2, "m.onnx", model);
    writeFile(path("m.onnx.part"), model);
    auto notifier = session(true);
    awaitTask(notifier->start(), 20000);

    // The file already has the announced 100 bytes, so nothing is left to request and the model is
    // installed from the partial file alone.
    EXPECT_TRUE(models->ranges.isEmpty());
    EXPECT_EQ(state().status, HoldModuleStatus::ready);
}

TEST_F(HoldModuleNotifierTest, MoreBytesThanAnnouncedStopWithSizeAndAreDroppedNextTime)
{
    signInUser();
    const QByteArray stored = modelBytes(150, 4);
    // The announced digest fits the first 100 of the 150 bytes. Cutting the download off at the
    // announced size would pass the digest check, so the surplus itself has to cause the failure.
    publish(2, "m.onnx", stored, 100, sha256Hex(stored.left(100)));
    auto notifier = session();
    awaitTask(notifier->start(), 20000);
    EXPECT_EQ(state().status, HoldModuleStatus::notInstalled);
    EXPECT_EQ(state().error, QString("size"));
    EXPECT_FALSE(QFile::exists(path("m.onnx")));
    EXPECT_GT(QFileInfo(path("m.onnx.part")).size(), 100);  // kept, and dropped by the next start
}

TEST_F(HoldModuleNotifierTest, AShortDownloadFailsWithSizeAndKeepsThePartialFile)
{
    signInUser();
    const QByteArray stored = modelBytes(80, 6);
    // The digest is that of the 80 stored bytes and would match, so only the announced size of 100
    // can make this fail.
    publish(2, "m.onnx", stored, 100);
    auto notifier = session();
    awaitTask(notifier->start(), 20000);
    EXPECT_EQ(state().status, HoldModuleStatus::notInstalled);
    EXPECT_EQ(state().error, QString("size"));
    EXPECT_EQ(QFileInfo(path("m.onnx.part")).size(), 80);
}

TEST_F(HoldModuleNotifierTest, AnHttpErrorKeepsThePartialFile)
{
    signInUser();
    publish(2, "m.onnx", modelBytes(100, 6));
    models->bodies.clear();  // the test server answers 404
    writeFile(path("m.onnx.part"), QByteArray(10, 'x'));
    auto notifier = session(true);
    awaitTask(notifier->start(), 20000);
    EXPECT_EQ(state().error, QString("http"));
    // Still 10 bytes: the body of the 404 answer must not be appended to the partial file.
    EXPECT_EQ(QFileInfo(path("m.onnx.part")).size(), 10);
}

TEST_F(HoldModuleNotifierTest, AWrongDigestKeepsTheOlderModel)
{
    signInUser();
    const QByteArray three = modelBytes(200, 3);
    publish(3, "holds-v3.onnx", three);
    auto notifier = session();
    awaitTask(notifier->start(), 20000);
    ASSERT_EQ(state().installedVersion, 3);

    // The digest has the right length for SHA-256 but does not belong to the bytes. The same
    // notifier picks up version 4, so start() works from a fresh manifest and not from the one it
    // saw first.
    publish(4, "holds-v4.onnx", modelBytes(200, 4), std::nullopt, QString(64, 'a'));
    awaitTask(notifier->start(), 20000);
    EXPECT_EQ(state().status, HoldModuleStatus::ready);
    EXPECT_EQ(state().installedVersion, 3);
    EXPECT_EQ(state().error, QString("hash"));
    EXPECT_EQ(state().latest->version, 4);
    EXPECT_TRUE(state().updateAvailable());
    // A partial file with a wrong digest is deleted, unlike after a size or HTTP error, because
    // resuming a file that is already full length could not repair it.
    EXPECT_FALSE(QFile::exists(path("holds-v4.onnx.part")));
    EXPECT_EQ(awaitTask(notifier->modelPath()), QFileInfo(path("holds-v3.onnx")).absoluteFilePath());
}

TEST_F(HoldModuleNotifierTest, ANewVersionReplacesTheOldFile)
{
    signInUser();
    publish(3, "holds-v3.onnx", modelBytes(200, 3));
    auto notifier = session();
    awaitTask(notifier->start(), 20000);
    const QByteArray four = modelBytes(220, 4);
    publish(4, "holds-v4.onnx", four);
    awaitTask(notifier->start(), 20000);

    EXPECT_EQ(state().installedVersion, 4);
    // The old model is gone once version 4 is installed, so the folder does not collect one file
    // per version.
    EXPECT_EQ(onnxFiles(), QStringList{"holds-v4.onnx"});
    EXPECT_TRUE(readFile(path("installed.json")).contains("\"file\":\"holds-v4.onnx\""));

    // A new session finds it on disk without checking the digest again.
    auto next = session();
    EXPECT_EQ(state().status, HoldModuleStatus::ready);
    EXPECT_EQ(state().installedVersion, 4);
}

TEST_F(HoldModuleNotifierTest, CancelStopsSilentlyAndALaterStartResumes)
{
    signInUser();
    const QByteArray model = modelBytes(6 * 1024 * 1024, 7);
    publish(5, "big.onnx", model);
    auto notifier = session();
    bool cancelled = false;
    auto subscription = container->listen(holdModuleProvider, [&](const auto&, const HoldModuleState& next) {
        // Waiting for progress above zero makes sure some bytes have arrived before cancelling,
        // and the flag limits it to one call.
        if (!cancelled && next.status == HoldModuleStatus::downloading && next.progress > 0) {
            cancelled = true;
            notifier->cancel();
        }
    });
    awaitTask(notifier->start(), 20000);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(state().status, HoldModuleStatus::notInstalled);
    // A cancel is not reported as an error, and the awaited start() finishes normally instead of
    // throwing.
    EXPECT_FALSE(state().error);
    const qint64 kept = QFileInfo(path("big.onnx.part")).size();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, model.size());

    subscription.close();
    awaitTask(notifier->start(), 20000);
    EXPECT_EQ(state().status, HoldModuleStatus::ready);
    // Comparing the full content would expose bytes lost or doubled where the two downloads meet.
    EXPECT_EQ(readFile(path("big.onnx")), model);
}

TEST_F(HoldModuleNotifierTest, RemoveDeletesTheFolderAndKeepsTheManifest)
{
    signInUser();
    publish(3, "holds-v3.onnx", modelBytes(200, 3));
    auto notifier = session();
    awaitTask(notifier->start(), 20000);
    awaitTask(notifier->remove());

    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(state().status, HoldModuleStatus::notInstalled);
    EXPECT_FALSE(state().installedVersion);
    EXPECT_EQ(state().progress, 0.0);
    // The manifest describes what the backend offers, not what is on disk, so it outlives the
    // removal.
    ASSERT_TRUE(state().latest);
    EXPECT_EQ(state().latest->version, 3);
    EXPECT_EQ(awaitTask(notifier->modelPath()), std::nullopt);
}

TEST_F(HoldModuleNotifierTest, SignedOutFetchesNothingAndCannotStart)
{
    publish(3, "holds-v3.onnx", modelBytes(200, 3));
    auto notifier = session(true);
    EXPECT_EQ(awaitTask(notifier->refreshManifest()), std::nullopt);
    awaitTask(notifier->start());
    EXPECT_EQ(state().status, HoldModuleStatus::notInstalled);
    EXPECT_EQ(state().error, QString("manifest"));
    // Without a user, start() ends at the manifest and no model request goes out.
    EXPECT_TRUE(models->ranges.isEmpty());
}

TEST_F(HoldModuleNotifierTest, SignInRebuildsTheNotifier)
{
    publish(3, "holds-v3.onnx", modelBytes(200, 3));
    auto before = session();
    signInUser();
    ASSERT_TRUE(runUntil([&] { return state().latest.has_value(); }));
    // Holding the old pointer keeps the object alive, so it can still be asked whether it is
    // mounted after a new notifier has taken its place.
    EXPECT_FALSE(before->mounted());
}

TEST_F(HoldModuleNotifierTest, AnInstallRecordPointingOutsideTheFolderIsIgnored)
{
    const QByteArray outside = modelBytes(64, 1);
    writeFile(QDir(appData.path()).filePath("modules/x.onnx"), outside);
    // Seen from the module folder, "../x.onnx" is the file written above, and its 64 bytes agree
    // with the record. The file exists with the right size, so only its name can rule it out.
    writeFile(path("installed.json"), "{\"version\":9,\"file\":\"../x.onnx\",\"size\":64}");
    auto notifier = session();
    EXPECT_EQ(state().status, HoldModuleStatus::notInstalled);
    EXPECT_EQ(awaitTask(notifier->modelPath()), std::nullopt);
}

TEST_F(HoldModuleNotifierTest, ModelPathIsNoneWhenTheModelWasDeletedBehindTheAppsBack)
{
    signInUser();
    publish(3, "holds-v3.onnx", modelBytes(200, 3));
    auto notifier = session();
    awaitTask(notifier->start(), 20000);
    QFile::remove(path("holds-v3.onnx"));
    // The state was ready before the deletion, so modelPath() has to look at the disk again when
    // asked.
    EXPECT_EQ(awaitTask(notifier->modelPath()), std::nullopt);
}

TEST_F(HoldModuleNotifierTest, AnInstalledModelWithTheWrongLengthIsNotReady)
{
    writeFile(path("m.onnx"), QByteArray(10, 'x'));
    // The record says 11 bytes and the file has 10. No user is signed in, so the installed model
    // is judged from the disk alone.
    writeFile(path("installed.json"), "{\"version\":2,\"file\":\"m.onnx\",\"size\":11}");
    session();
    EXPECT_EQ(state().status, HoldModuleStatus::notInstalled);
}

TEST_F(HoldModuleNotifierTest, UsersMayReadModulesButNeverWriteThem)
{
    publish(3, "holds-v3.onnx", modelBytes(200, 3));
    signInUser();
    const storage::Reference manifest = backend->storage().ref("modules/hold-detect/manifest.json");
    EXPECT_FALSE(awaitTask(manifest.getData(65536)).isEmpty());
    const storage::Reference model = backend->storage().ref("modules/hold-detect/evil.onnx");
    try {
        // The write must throw; reaching FAIL means that the storage rules let a signed-in user
        // in. publish() gets past them by writing as the server.
        awaitTask(model.putData("bad").result());
        FAIL() << "a user wrote into modules/";
    } catch (const storage::StorageException& e) {
        EXPECT_EQ(e.code(), "unauthorized");
    }
    EXPECT_THROW(awaitTask(manifest.deleteObject()), storage::StorageException);
    // Asks the engine directly, so the answer does not depend on what the user may read.
    EXPECT_TRUE(backend->storageEngine().holdsObject("modules/hold-detect/manifest.json"));
}

}  // namespace
