// A wall save killed at any moment: the probe program saves a wall with two large photos on a data
// folder, or adds them in an edit of another climber's wall, and is killed (SIGKILL) after a step
// it reported, chosen by a fixed seed; then the app's start-up path runs on the same folder (the
// kept kinds registered as the program does, the root application object opening the person's
// upload queue). Each save is then whole (the wall document with both photos, and for a creation
// the counter) or gone (nothing in the database or the file store, the edited wall as it was), no
// file is left in the file store or the kept folder that nothing refers to, and a save that is gone
// has given the form or the edit back when it got as far as keeping it.
#include "app/VrexApp.h"
#include "core/upload/KeptUploadFiles.h"
#include "core/upload/KeptUploadJobs.h"
#include "core/upload/UploadJobs.h"
#include "core/walls/WallEntity.h"
#include "features/walls/data/WallsProviders.h"
#include "features/walls/data/kept/KeptWallCreate.h"
#include "features/walls/data/kept/WallCreateDrafts.h"
#include "features/walls/data/kept/WallEditDrafts.h"
#include "platform/auth/Auth.h"
#include "platform/auth/AuthCredential.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderScope.h"
#include "platform/storage/Reference.h"
#include "platform/storage/Storage.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/features/walls/kept/WallSaveProbe.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Data folders in memory where the system has it: the test is about a killed process, not a lost
// disk, and the disk's flushes would only slow each run. Owned, so that they go also when this
// process is killed.
QString wallSaveFolderBase()
{
    const QString memory = QStringLiteral("/dev/shm");
    return QFileInfo(memory).isDir() && QFileInfo(memory).isWritable() ? memory : QDir::tempPath();
}

// A camera-sized photo of noise: several megabytes that take the real decode, downscale and upload.
QString largePhoto(const QString& folder, const QString& name, quint32 seed)
{
    QImage image(2000, 1500, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = random.generate() | 0xFF000000u;
    }
    const QString path = folder + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path, "JPEG", 92));
    return path;
}

// The lines the probe printed before it was killed after the chosen one (or ended by itself).
QStringList runProbeUntilKilled(const QString& dataDir, const QStringList& photos, int killAfterLines, bool edit = false)
{
    QProcess probe;
    probe.setProgram(QStringLiteral(VREX_WALL_SAVE_PROBE));
    QStringList arguments{dataDir, photos.at(0), photos.at(1)};
    if (edit) arguments.append(QStringLiteral("edit"));
    probe.setArguments(arguments);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start();
    EXPECT_TRUE(probe.waitForStarted(10000));
    QStringList lines;
    while (lines.size() < killAfterLines && probe.state() == QProcess::Running) {
        if (!probe.canReadLine() && !probe.waitForReadyRead(20000)) break;
        while (lines.size() < killAfterLines && probe.canReadLine()) {
            lines.append(QString::fromUtf8(probe.readLine()).trimmed());
        }
    }
    probe.kill();  // SIGKILL
    probe.waitForFinished(10000);
    return lines;
}

class WallSaveKillTest : public ::testing::Test {
protected:
    clock::ManualClock clock;  // the probe's clock stands at the same moment
    clock::ScopedClock scopedClock{clock};
    motion::ScopedDurationScale instant{0};
    OwnedTemporaryFolder photosDir{wallSaveFolderBase(), QStringLiteral("vrex-wall-save-")};

    // What the app's start-up finds on the data folder, once the person's session has opened.
    struct Restart {
        std::unique_ptr<backend::EmbeddedBackend> backend;
        std::shared_ptr<preferences::PreferencesStore> store;
        std::shared_ptr<providers::ProviderContainer> session;
        providers::ProviderScope* scope = nullptr;
        QString uid;

        ~Restart()
        {
            delete scope;
            if (session) session->dispose();
            drainEvents();
            preferences::PreferencesStore::setInstance(nullptr);
        }
    };

    std::unique_ptr<Restart> restart(const QString& dataDir)
    {
        auto run = std::make_unique<Restart>();
        backend::ServiceSettings settings;
        settings.dataDir = dataDir;
        run->backend = std::make_unique<backend::EmbeddedBackend>(settings);
        QString error;
        EXPECT_TRUE(run->backend->start(&error)) << error.toStdString();
        run->backend->installAsDefault();
        const QString token = wallSaveProbe::signInToken(dataDir, run->backend->baseUrl(),
                                                         run->backend->endpoints().oauthClientId, clock.now());
        run->uid = awaitTask(run->backend->auth().signInWithCredential(auth::GoogleAuthProvider::credential(token)))
                       .user.uid();
        run->store = preferences::PreferencesStore::open(dataDir + QStringLiteral("/preferences.json"));
        preferences::PreferencesStore::setInstance(run->store);
        registerWallUploads();
        std::vector<providers::Override> overrides = wallsSessionOverrides();
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(run->store));
        run->session = providers::ProviderContainer::create(std::move(overrides));
        run->scope = new providers::ProviderScope(run->session);
        run->scope->setChild(new VrexApp);
        run->scope->resize(900, 700);
        run->scope->show();
        return run;
    }

    // The wall to edit, stored on the data folder before the probe starts.
    void storeWallToEdit(const QString& dataDir)
    {
        backend::ServiceSettings settings;
        settings.dataDir = dataDir;
        backend::EmbeddedBackend seeding(settings);
        QString error;
        ASSERT_TRUE(seeding.start(&error)) << error.toStdString();
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        const WallEntity wall = wallSaveProbe::wallToEdit(clock.now().addDays(-3));
        seeding.firestoreEngine().backend()->commit({firestore::Write::set(QStringLiteral("walls/") + wall.id, wall.toMap())},
                                                    firestore::embedded::Auth::server());
    }

    // The store's own view: no user lists a wall's folder.
    QStringList objectsUnder(backend::EmbeddedBackend& backend, const QString& folder)
    {
        return backend.storageEngine().objectPathsUnder(folder);
    }

    std::map<QString, firestore::ValueMap> documentsOf(backend::EmbeddedBackend& backend, const QString& collection)
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        firestore::QueryDefinition query;
        query.collectionPath = collection;
        std::map<QString, firestore::ValueMap> found;
        for (const auto& document : backend.firestoreEngine().backend()->documentsOf(query))
            found.emplace(document.path.section(QLatin1Char('/'), -1), *document.data);
        return found;
    }

    std::int64_t wallsCounted(backend::EmbeddedBackend& backend, const QString& uid)
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        const auto counters = backend.firestoreEngine().backend()->document(QStringLiteral("userCounters/") + uid);
        if (!counters) return 0;
        const firestore::Value count = counters->data->value(QStringLiteral("wallsCount"));
        const std::int64_t* value = count.getIf<std::int64_t>();
        return value ? *value : 0;
    }

    // The start-up on the folder, run until the session has finished what was kept.
    std::unique_ptr<Restart> restartAndSettle(const QString& dataDir)
    {
        std::unique_ptr<Restart> run = restart(dataDir);
        EXPECT_TRUE(runUntil(
            [&] {
                const UploadJobList jobs = run->session->read(uploadJobsProvider);
                const bool settled = std::all_of(jobs.begin(), jobs.end(),
                                                 [](const UploadJob& job) { return job.phase == UploadPhase::done; });
                return settled && keptUploadJobs::load(*run->store, run->uid).empty();
            },
            15000));
        drainEvents();
        for (const UploadJob& job : run->session->read(uploadJobsProvider)) EXPECT_EQ(job.phase, UploadPhase::done);
        return run;
    }
};

}  // namespace

TEST_F(WallSaveKillTest, aSaveKilledAtAnyStepIsWholeOrGoneAfterTheNextStartWithNothingLeftBehind)
{
    const QStringList photos{largePhoto(photosDir.path(), QStringLiteral("east.jpg"), 11),
                             largePhoto(photosDir.path(), QStringLiteral("west.jpg"), 12)};
    // "ready", "draft", "copied", "kept", a progress line per photo and one for the wall, "done":
    // each seed chooses a kill point among them or past the end (the probe ends by itself).
    constexpr int iterations = 12;
    int whole = 0;
    int gone = 0;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        QRandomGenerator seeds(quint32(1000 + iteration));
        const int killAfter = 1 + int(seeds.bounded(9));
        SCOPED_TRACE("iteration " + std::to_string(iteration) + ", killed after line " + std::to_string(killAfter));
        OwnedTemporaryFolder data{wallSaveFolderBase(), QStringLiteral("vrex-wall-save-")};
        const QStringList said = runProbeUntilKilled(data.path(), photos, killAfter);
        ASSERT_FALSE(said.isEmpty()) << "the probe started";
        ASSERT_TRUE(said.first().startsWith(QStringLiteral("ready"))) << said.join(' ').toStdString();
        for (const QString& line : said) ASSERT_FALSE(line.startsWith(QStringLiteral("failed"))) << line.toStdString();
        const bool handedOver = said.contains(QStringLiteral("kept"));
        const bool draftKept = said.contains(QStringLiteral("draft"));

        // The session resumes what was kept and finishes it.
        const std::unique_ptr<Restart> run = restartAndSettle(data.path());

        const auto walls = documentsOf(*run->backend, QStringLiteral("walls"));
        const QStringList objects = objectsUnder(*run->backend, QStringLiteral("walls"));
        const std::optional<KeptWallCreation> draft = wallCreateDrafts::load(*run->store, run->uid);
        ASSERT_LE(walls.size(), 1u);
        if (handedOver) EXPECT_EQ(walls.size(), 1u) << "a kept save always finishes";
        if (walls.size() == 1) {
            ++whole;
            const QString id = walls.begin()->first;
            const WallEntity wall = WallEntity::fromMap(id, walls.begin()->second);
            EXPECT_EQ(wall.name, QStringLiteral("Probe Boulders"));
            EXPECT_EQ(wall.creatorId, run->uid);
            ASSERT_EQ(wall.photoUrls.size(), 2);
            EXPECT_EQ(wall.imageUrl, wall.photoUrls.first());
            ASSERT_EQ(objects.size(), 2) << objects.join(' ').toStdString();
            EXPECT_EQ(objects.at(0), QStringLiteral("walls/") + id + QStringLiteral("/cover.jpg"));
            EXPECT_TRUE(objects.at(1).startsWith(QStringLiteral("walls/") + id + QStringLiteral("/gallery/")));
            EXPECT_EQ(wallsCounted(*run->backend, run->uid), 1) << "counted once";
            EXPECT_FALSE(draft) << "nothing to give back";
        } else {
            ++gone;
            EXPECT_TRUE(objects.isEmpty()) << objects.join(' ').toStdString();
            EXPECT_EQ(wallsCounted(*run->backend, run->uid), 0);
            if (draftKept) {
                ASSERT_TRUE(draft) << "the form is given back";
                EXPECT_EQ(draft->form.name, QStringLiteral("Probe Boulders"));
                EXPECT_EQ(draft->form.photos.size(), 2u);
                for (const WallPhotoDraft& photo : draft->form.photos) EXPECT_TRUE(QFileInfo::exists(*photo.file));
            }
        }
        // The kept folder holds only what the draft refers to.
        QSet<QString> expected;
        if (draft) expected = wallCreateDrafts::folderKeys(*run->store, *draft);
        EXPECT_EQ(keptUploadFiles::keys(*run->store, run->uid), expected);
    }
    // The seeds reach both outcomes.
    EXPECT_GT(whole, 0);
    EXPECT_GT(gone, 0);
}

TEST_F(WallSaveKillTest, anEditKilledAtAnyStepIsWholeOrGoneAfterTheNextStartWithNothingLeftBehind)
{
    const QStringList photos{largePhoto(photosDir.path(), QStringLiteral("north.jpg"), 21),
                             largePhoto(photosDir.path(), QStringLiteral("south.jpg"), 22)};
    const QString wallPath = QStringLiteral("walls/") + wallSaveProbe::editedWallId;
    const WallEntity before = wallSaveProbe::wallToEdit(clock.now().addDays(-3));
    // As for a creation: "ready", "draft", "copied", "kept", a progress line per photo and one for
    // the write, "done".
    constexpr int iterations = 12;
    int whole = 0;
    int gone = 0;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        QRandomGenerator seeds(quint32(2000 + iteration));
        const int killAfter = 1 + int(seeds.bounded(9));
        SCOPED_TRACE("iteration " + std::to_string(iteration) + ", killed after line " + std::to_string(killAfter));
        OwnedTemporaryFolder data{wallSaveFolderBase(), QStringLiteral("vrex-wall-save-")};
        storeWallToEdit(data.path());
        const QStringList said = runProbeUntilKilled(data.path(), photos, killAfter, true);
        ASSERT_FALSE(said.isEmpty()) << "the probe started";
        ASSERT_TRUE(said.first().startsWith(QStringLiteral("ready"))) << said.join(' ').toStdString();
        for (const QString& line : said) ASSERT_FALSE(line.startsWith(QStringLiteral("failed"))) << line.toStdString();
        const bool handedOver = said.contains(QStringLiteral("kept"));
        const bool draftKept = said.contains(QStringLiteral("draft"));

        const std::unique_ptr<Restart> run = restartAndSettle(data.path());
        const auto walls = documentsOf(*run->backend, QStringLiteral("walls"));
        ASSERT_EQ(walls.size(), 1u);
        const WallEntity wall = WallEntity::fromMap(wallSaveProbe::editedWallId, walls.begin()->second);
        const QStringList objects = objectsUnder(*run->backend, QStringLiteral("walls"));
        const std::optional<KeptWallEdit> givenBack =
            wallEditDrafts::load(*run->store, run->uid, wallSaveProbe::editedWallId);
        if (handedOver) EXPECT_EQ(wall.name, QStringLiteral("Probe Boulders Edited")) << "a kept edit always finishes";
        if (wall.name == QStringLiteral("Probe Boulders Edited")) {
            ++whole;
            ASSERT_EQ(wall.photoUrls.size(), 3) << wall.photoUrls.join(' ').toStdString();
            EXPECT_EQ(wall.photoUrls.first(), before.photoUrls.first());
            EXPECT_EQ(wall.imageUrl, wall.photoUrls.first());
            ASSERT_EQ(objects.size(), 2) << objects.join(' ').toStdString();
            for (const QString& object : objects) {
                EXPECT_TRUE(object.startsWith(wallPath + QStringLiteral("/gallery/"))) << object.toStdString();
                const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(object));
                EXPECT_TRUE(wall.photoUrls[1].contains(encoded) || wall.photoUrls[2].contains(encoded))
                    << "the wall names it once: " << object.toStdString();
            }
            EXPECT_FALSE(givenBack) << "nothing to give back";
        } else {
            ++gone;
            EXPECT_EQ(wall.name, before.name);
            EXPECT_EQ(wall.photoUrls, before.photoUrls);
            EXPECT_TRUE(objects.isEmpty()) << objects.join(' ').toStdString();
            if (draftKept) {
                ASSERT_TRUE(givenBack) << "the edit is given back";
                EXPECT_EQ(givenBack->form.name, QStringLiteral("Probe Boulders Edited"));
                EXPECT_EQ(givenBack->removedPhotoUrls, QStringList{before.photoUrls[1]});
                ASSERT_EQ(givenBack->photos.size(), 3u);
                for (std::size_t i = 1; i < givenBack->photos.size(); ++i) {
                    EXPECT_TRUE(QFileInfo::exists(*givenBack->photos[i].file));
                }
            }
        }
        // The kept folder holds only what the given-back edit refers to.
        QSet<QString> expected;
        if (givenBack) expected = wallEditDrafts::folderKeys(*run->store, *givenBack);
        EXPECT_EQ(keptUploadFiles::keys(*run->store, run->uid), expected);
    }
    // The seeds reach both outcomes.
    EXPECT_GT(whole, 0);
    EXPECT_GT(gone, 0);
}

}  // namespace vrex::testing
