// The template seeding tool on a real data folder of the embedded backend: the sample goes onto a
// wall in its author's name, its photo a new immutable JPEG under the wall's generator folder, and
// the app's own repository and file store read both back; refused requests leave nothing behind;
// and the program itself on a closed app's folder.
#include "tools/template-seed/TemplateSeed.h"

#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "features/generator/data/WallTemplateRepository.h"
#include "features/generator/data/WallTemplateWrites.h"
#include "platform/backend/http/LoopbackServer.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/storage/Storage.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/platform/backend/SeededBackendFixture.h"
#include "tools/template-seed/SampleTemplate.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace vrex::tools {
namespace {

using firestore::Value;
using firestore::ValueMap;
using vrex::testing::awaitTask;
using vrex::testing::drainEvents;

class TemplateSeedTest : public vrex::testing::SeededBackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        alice = signInAs(QStringLiteral("100000000000000000021"), QStringLiteral("Alice"));
        bob = signInAs(QStringLiteral("100000000000000000022"), QStringLiteral("Bob"));
        seed(QStringLiteral("walls/w1"), {{"name", "Boulder bar"}, {"creatorId", alice}});
        seed(QStringLiteral("walls/w2"), {{"name", "Crag without a setter"}});
    }

    std::size_t storedTemplates()
    {
        firestore::QueryDefinition query;
        query.collectionPath = QStringLiteral("wallTemplates");
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        return database().documentsOf(query).size();
    }
    QStringList generatorPhotos()
    {
        return backend->storageEngine().objectPathsUnder(QStringLiteral("walls"));
    }
    // The template as the signed-in app reads it through the generator's repository.
    std::optional<WallTemplate> readBack(const QString& templateId)
    {
        WallTemplateRepository repository(backend->firestore(), backend->storage());
        std::optional<std::optional<WallTemplate>> seen;
        auto listening = repository.watch(templateId).listen([&](const std::optional<WallTemplate>& value) { seen = value; });
        vrex::testing::runUntil([&] { return seen.has_value(); });
        return seen ? *seen : std::nullopt;
    }
    QStringList listedOn(const QString& wallId)
    {
        WallTemplateRepository repository(backend->firestore(), backend->storage());
        std::optional<QStringList> ids;
        auto listening = repository.watchForWall(wallId).listen([&](const QList<WallTemplate>& templates) {
            QStringList out;
            for (const WallTemplate& each : templates) out.append(each.id());
            ids = out;
        });
        vrex::testing::runUntil([&] { return ids.has_value(); });
        return ids.value_or(QStringList{QStringLiteral("(no answer)")});
    }

    // The program as a person runs it, on this test's folder, with the environment's port setting
    // taken away; its exit code.
    int runProgram(const QStringList& arguments, QByteArray* said = nullptr)
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("VREX_DATA_DIR"));
        environment.remove(QStringLiteral("VREX_BACKEND_PORT"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VREX_TEMPLATE_SEED_PROGRAM), arguments);
        EXPECT_TRUE(program.waitForFinished(30000));
        if (said) *said = program.readAllStandardOutput() + program.readAllStandardError();
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    QString alice, bob;
};

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    return probe.serverPort();
}

TEST_F(TemplateSeedTest, theSampleGoesOntoTheWallInItsCreatorsNameAndTheAppReadsItBack)
{
    const TemplateSeedResult seeded = seedSampleTemplate(*backend, {QStringLiteral("w1")});
    ASSERT_TRUE(seeded.done) << seeded.error.toStdString();
    EXPECT_EQ(seeded.authorId, alice);
    EXPECT_EQ(seeded.photoPath, wallTemplatePhotoPath(QStringLiteral("w1"), clock.now().toMSecsSinceEpoch()));

    // Another climber, signed in, reads it as the generator screens do.
    ASSERT_EQ(backend->auth().currentUser()->uid(), bob);
    const std::optional<WallTemplate> back = readBack(seeded.templateId);
    ASSERT_TRUE(back.has_value());
    const WallTemplate sample = WallTemplate::fromMap(seeded.templateId, sampleTemplateDocument());
    EXPECT_EQ(back->wallId(), QStringLiteral("w1"));
    EXPECT_EQ(back->authorId(), alice);
    EXPECT_EQ(back->authorName(), QStringLiteral("Alice"));
    EXPECT_EQ(back->name(), sample.name());
    EXPECT_EQ(back->holds().size(), kSampleWallHolds);
    EXPECT_EQ(back->holds(), sample.holds());
    EXPECT_EQ(back->photoW(), kSampleWallWidth);
    EXPECT_EQ(back->photoH(), kSampleWallHeight);
    EXPECT_EQ(back->photoUrl(), seeded.photoUrl);
    EXPECT_EQ(back->routeCount(), 0);
    ASSERT_TRUE(back->createdAt().has_value());
    EXPECT_EQ(back->createdAt()->toMSecsSinceEpoch(), clock.now().toMSecsSinceEpoch());
    EXPECT_EQ(back->updatedAt(), back->createdAt());
    EXPECT_EQ(listedOn(QStringLiteral("w1")), QStringList{seeded.templateId});

    // The photo is the sample's JPEG, found through its address, cached for good.
    const storage::Reference photo = backend->storage().refFromURL(back->photoUrl());
    EXPECT_EQ(photo.fullPath(), seeded.photoPath);
    EXPECT_EQ(awaitTask(photo.getData(qint64(8) << 20)), sampleWallJpeg());
    const storage::FullMetadata metadata = awaitTask(photo.getMetadata());
    EXPECT_EQ(metadata.contentType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(metadata.cacheControl, QStringLiteral("public, max-age=31536000, immutable"));

    // Seeded again in the same millisecond: a template and a photo of their own; the first stays.
    const TemplateSeedResult again = seedSampleTemplate(*backend, {QStringLiteral("w1"), {}, {}, QStringLiteral("  Second go ")});
    ASSERT_TRUE(again.done) << again.error.toStdString();
    EXPECT_NE(again.templateId, seeded.templateId);
    EXPECT_NE(again.photoPath, seeded.photoPath);
    EXPECT_EQ(readBack(again.templateId)->name(), QStringLiteral("Second go"));
    EXPECT_EQ(awaitTask(photo.getData(qint64(8) << 20)), sampleWallJpeg());
    EXPECT_EQ(listedOn(QStringLiteral("w1")).size(), 2);
}

TEST_F(TemplateSeedTest, theAuthorIsNamedByAddressOrUidAndStaysTheTemplatesEditor)
{
    const struct {
        const char* step;
        QString author;
        QString uid;
        const char* name;
    } steps[] = {
        {"an address in other letters", QStringLiteral(" BOB@example.com "), bob, "Bob"},
        {"a uid", alice, alice, "Alice"},
        // A setter who never signed in with this folder, named in the wall's documents only.
        {"a uid without an account", QStringLiteral("seed-setter"), QStringLiteral("seed-setter"), "Vrex"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        const TemplateSeedResult seeded = seedSampleTemplate(*backend, {QStringLiteral("w2"), step.author});
        ASSERT_TRUE(seeded.done) << seeded.error.toStdString();
        EXPECT_EQ(seeded.authorId, step.uid);
        const std::optional<WallTemplate> back = readBack(seeded.templateId);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->authorId(), step.uid);
        EXPECT_EQ(back->authorName(), QString::fromLatin1(step.name));
        EXPECT_EQ(back->wallId(), QStringLiteral("w2"));
    }
    EXPECT_EQ(storedTemplates(), 3u);
}

TEST_F(TemplateSeedTest, aWallIdWithAPercentSignNamesItsOwnFolder)
{
    const QString wall = QStringLiteral("gym%2Bhall%1");
    seed(QStringLiteral("walls/") + wall, {{"name", "Percent gym"}, {"creatorId", alice}});
    const TemplateSeedResult seeded = seedSampleTemplate(*backend, {wall});
    ASSERT_TRUE(seeded.done) << seeded.error.toStdString();
    EXPECT_EQ(seeded.photoPath, wallTemplatePhotoPath(wall, clock.now().toMSecsSinceEpoch()));
    EXPECT_EQ(readBack(seeded.templateId)->wallId(), wall);
    EXPECT_EQ(listedOn(wall), QStringList{seeded.templateId});
}

TEST_F(TemplateSeedTest, aRefusedRequestLeavesNoTemplateAndNoPhoto)
{
    const TemplateSeedResult first = seedSampleTemplate(*backend, {QStringLiteral("w1"), {}, QStringLiteral("taken")});
    ASSERT_TRUE(first.done) << first.error.toStdString();
    const QStringList photosBefore = generatorPhotos();
    ASSERT_EQ(photosBefore, QStringList{first.photoPath});

    const struct {
        const char* name;
        TemplateSeedRequest request;
    } refused[] = {
        {"an unknown wall", {QStringLiteral("nowhere")}},
        {"no wall", {}},
        {"a wall id that is a path", {QStringLiteral("w1/routes/r1")}},
        {"a wall without a creator and no author", {QStringLiteral("w2")}},
        {"an unknown address", {QStringLiteral("w1"), QStringLiteral("nobody@example.com")}},
        {"an address as a pattern", {QStringLiteral("w1"), QStringLiteral("%@example.com")}},
        {"a uid that is a path", {QStringLiteral("w1"), QStringLiteral("alice/../x")}},
        {"a taken template id", {QStringLiteral("w1"), {}, QStringLiteral("taken")}},
        {"a template id that is a path", {QStringLiteral("w1"), {}, QStringLiteral("x/../taken")}},
    };
    for (const auto& each : refused) {
        SCOPED_TRACE(each.name);
        const TemplateSeedResult result = seedSampleTemplate(*backend, each.request);
        EXPECT_FALSE(result.done);
        EXPECT_FALSE(result.error.isEmpty());
    }
    EXPECT_EQ(storedTemplates(), 1u);
    EXPECT_EQ(generatorPhotos(), photosBefore);
    EXPECT_EQ(readBack(QStringLiteral("taken"))->authorId(), alice) << "the stored template was not touched";
}

// The program as a person runs it on the folder of a closed app: the outcome in its exit code and
// line, nothing made for a refused request, and the seeded template there when the app starts.
TEST_F(TemplateSeedTest, theProgramSeedsTheSampleIntoAClosedAppsDataFolder)
{
    backend.reset();
    const auto run = [&](const QStringList& arguments, QByteArray* said = nullptr) { return runProgram(arguments, said); };
    QByteArray said;
    EXPECT_EQ(run({QStringLiteral("--data"), dir.path(), QStringLiteral("--wall"), QStringLiteral("w1"), QStringLiteral("--id"),
                   QStringLiteral("try-template"), QStringLiteral("--author"), QStringLiteral("bob@example.com")},
                  &said),
              0);
    EXPECT_TRUE(said.contains("try-template")) << said.toStdString();
    EXPECT_TRUE(said.contains("walls/w1/generator/")) << said.toStdString();
    EXPECT_EQ(run({QStringLiteral("--data"), dir.path(), QStringLiteral("--wall"), QStringLiteral("nowhere")}, &said), 1);
    EXPECT_TRUE(said.contains("no wall has the id nowhere")) << said.toStdString();
    EXPECT_EQ(run({QStringLiteral("--data"), dir.path()}), 2);
    EXPECT_EQ(run({QStringLiteral("--data"), dir.filePath(QStringLiteral("missing")), QStringLiteral("--wall"), QStringLiteral("w1")}), 1);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("missing"))).exists());

    start();
    signInAs(QStringLiteral("100000000000000000021"), QStringLiteral("Alice"));
    EXPECT_EQ(storedTemplates(), 1u);
    const std::optional<WallTemplate> back = readBack(QStringLiteral("try-template"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->authorId(), bob);
    EXPECT_EQ(back->holds().size(), kSampleWallHolds);
    // Its address names the photo though the server listens anew.
    EXPECT_EQ(awaitTask(backend->storage().refFromURL(back->photoUrl()).getData(qint64(8) << 20)), sampleWallJpeg());
}

// The generator walk-through on a folder whose app was last told its port: the program, run
// without that setting, serves the folder on the app's port and names it in the photo's URL; the
// app started plainly takes it again; and when another program has taken it before a later run,
// the photo still shows through the picture loader of the app.
TEST_F(TemplateSeedTest, theProgramAndTheAppShareTheFoldersPortAndThePhotoShowsOnAnyOther)
{
    const quint16 appPort = freeLoopbackPort();
    ASSERT_NE(appPort, backend->port());
    backend::ServiceSettings told;
    told.port = appPort;
    start(told);
    ASSERT_EQ(backend->port(), appPort);
    backend.reset();

    QByteArray said;
    ASSERT_EQ(runProgram({QStringLiteral("--data"), dir.path(), QStringLiteral("--wall"), QStringLiteral("w1"), QStringLiteral("--id"),
                          QStringLiteral("walk-through")},
                         &said),
              0)
        << said.toStdString();

    start();
    EXPECT_EQ(backend->port(), appPort);
    signInAs(QStringLiteral("100000000000000000022"), QStringLiteral("Bob"));
    const QString photoUrl = readBack(QStringLiteral("walk-through")).value_or(WallTemplate()).photoUrl();
    EXPECT_TRUE(photoUrl.startsWith(QStringLiteral("http://127.0.0.1:%1/").arg(appPort))) << photoUrl.toStdString();

    // Another program answers on the port at the next start, so the app serves elsewhere.
    backend.reset();
    backend::LoopbackServer squatter;
    ASSERT_TRUE(squatter.listenOn(appPort));
    start();
    ASSERT_NE(backend->port(), appPort);
    backend->installAsDefault();
    vrex::testing::TemporaryDir cacheDir;
    ImageCacheSettings cache;
    cache.folder = cacheDir.filePath(QStringLiteral("images"));
    const ScopedImageCacheSettings installedCache(cache);
    clearDecodedImageMemory();
    const QImage shown = awaitTask(loadNetworkImage(photoUrl, 0));
    EXPECT_EQ(shown.size(), QSize(kSampleWallWidth, kSampleWallHeight));
    vrex::testing::runUntil([] { return imageLoadsUnderWay() == 0; });
    clearDecodedImageMemory();
}

}  // namespace
}  // namespace vrex::tools
