// The kept wall creation on the embedded backend: handed over, its copies wait in an owner-only
// folder and its record is in the preferences file before the page could close; it finishes once,
// also when run again; closed after it failed for good it gives the form back and removes its
// uploads; and a user's queue opening removes the folders nothing owns any more.
#include "core/upload/KeptUploadJobs.h"
#include "core/upload/UploadJobs.h"
#include "core/walls/WallEntity.h"
#include "core/walls/WallProviders.h"
#include "features/walls/data/WallsProviders.h"
#include "features/walls/data/kept/KeptWallCreate.h"
#include "features/walls/data/kept/KeptWallFiles.h"
#include "features/walls/data/kept/WallCreateDrafts.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/storage/Reference.h"
#include "platform/storage/Storage.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/StartedTask.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace vrex::testing {
namespace {

// Readable and writable by its owner only (and, for a folder, enterable by the owner only).
bool ownerOnly(const QString& path, bool folder)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return !(p & others) && (p & QFileDevice::ReadOwner) && (p & QFileDevice::WriteOwner) &&
           bool(p & QFileDevice::ExeOwner) == folder;
}

class KeptWallSaveTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        uid = signInAs(QStringLiteral("931"));
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        registerWallUploads();
        session = newSession();
    }

    void TearDown() override
    {
        for (auto& each : sessions) each->dispose();
        sessions.clear();
        session.reset();
        // The preferences file's last writes land before its folder goes.
        drainEventsAndWorkers();
        store.reset();
        drainEventsAndWorkers();
        UploadJobs::unregisterKind(QString::fromLatin1(kWallCreateUploadKind));
        ServicesTest::TearDown();
    }

    std::shared_ptr<providers::ProviderContainer> newSession()
    {
        std::vector<providers::Override> overrides = wallsSessionOverrides();
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        overrides.push_back(uploadLifecycleProvider.overrideWithValue(static_cast<scopes::AppLifecycle*>(nullptr)));
        auto created = providers::ProviderContainer::create(std::move(overrides));
        sessions.push_back(created);
        return created;
    }

    QString photo(const QString& name)
    {
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(QColor(200, 80, 40));
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }

    KeptWallCreation creation(int photos)
    {
        KeptWallCreation kept;
        kept.createdAt = clock.now();
        kept.creatorId = uid;
        kept.creatorName = QStringLiteral("Jana Horská");
        kept.form.name = QStringLiteral("Boulder Bar");
        kept.form.country = QStringLiteral("Slovensko");
        kept.form.lat = 48.7;
        kept.form.lng = 21.2;
        for (int i = 0; i < photos; ++i) {
            kept.form.photos.push_back(WallPhotoDraft::ofFile(photo(QStringLiteral("p%1.jpg").arg(i))));
        }
        return kept;
    }

    void handOver(KeptWallCreation kept) { awaitTask(startKeptWallCreation(session, std::move(kept), QStringLiteral("Boulder Bar"))); }

    // The preferences file as the next run of the program reads it.
    std::shared_ptr<preferences::PreferencesStore> fileAsNextRunReadsIt()
    {
        return preferences::PreferencesStore::open(store->path());
    }

    UploadJobList jobs() { return session->read(uploadJobsProvider); }

    std::map<QString, ValueMap> walls()
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        firestore::QueryDefinition query;
        query.collectionPath = QStringLiteral("walls");
        std::map<QString, ValueMap> found;
        for (const auto& document : backend->firestoreEngine().backend()->documentsOf(query))
            found.emplace(document.path.section(QLatin1Char('/'), -1), *document.data);
        return found;
    }

    // The store's own view: no user lists a wall's folder.
    QStringList objectsUnder(const QString& folder) { return backend->storageEngine().objectPathsUnder(folder); }

    Value wallsCount() { return stored(QStringLiteral("userCounters/") + uid).value_or(ValueMap{}).value(QStringLiteral("wallsCount")); }

    QTemporaryDir files;
    QTemporaryDir prefsDir;
    QString uid;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<providers::ProviderContainer> session;
    std::vector<std::shared_ptr<providers::ProviderContainer>> sessions;
};

}  // namespace

TEST_F(KeptWallSaveTest, aHandedOverSaveWaitsInItsOwnersFolderAndOnDiskThenFinishesOnce)
{
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    handOver(creation(2));

    // Kept before the page closes: the record in the file, the draft no longer.
    const auto nextRun = fileAsNextRunReadsIt();
    const std::vector<KeptUploadJob> kept = keptUploadJobs::load(*nextRun, uid);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].kind, QString::fromLatin1(kWallCreateUploadKind));
    EXPECT_FALSE(wallCreateDrafts::load(*nextRun, uid));
    const std::optional<KeptWallCreation> record = keptWallCreationFromJson(kept[0].inputs);
    ASSERT_TRUE(record);

    // Its copies, owner-only, folders and files.
    const QString folder = keptWallFiles::saveFolder(*store, uid, record->folderKey);
    const QStringList folders{folder, keptWallFiles::userFolder(*store, uid),
                              QFileInfo(keptWallFiles::userFolder(*store, uid)).absolutePath()};
    for (const QString& path : folders) EXPECT_TRUE(ownerOnly(path, true)) << path.toStdString();
    ASSERT_EQ(record->form.photos.size(), 2u);
    for (const WallPhotoDraft& copy : record->form.photos) {
        EXPECT_TRUE(copy.file->startsWith(folder));
        EXPECT_TRUE(ownerOnly(*copy.file, false));
    }

    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }, 15000));
    hold.release();
    ASSERT_TRUE(runUntil([&] { return !jobs().empty() && jobs()[0].phase == UploadPhase::done; }, 15000));
    const auto stored = walls();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->first, record->wallId) << "the id fixed when the job was kept";
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/") + record->wallId).size(), 2);
    EXPECT_EQ(wallsCount(), Value(1));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(keptUploadJobs::load(*store, uid).empty());

    // Run again (a kill after the write, before the record went): the same wall, counted once.
    const std::shared_ptr<WallRepository> repository = session->read(wallRepositoryProvider);
    KeptWallCreation again = *record;
    awaitTask(repository->createOnce(wallCreationOf(again)));
    EXPECT_EQ(walls().size(), 1u);
    EXPECT_EQ(wallsCount(), Value(1));
}

TEST_F(KeptWallSaveTest, aSaveClosedAfterItFailedForGoodGivesTheFormBackAndRemovesItsUploads)
{
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    handOver(creation(2));
    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }, 15000));
    const KeptWallCreation record = *keptWallCreationFromJson(keptUploadJobs::load(*store, uid)[0].inputs);
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/") + record.wallId).size(), 2) << "its photos went first";

    hold.fail(firestore::ErrorCode::PermissionDenied, QStringLiteral("refused"));
    ASSERT_TRUE(runUntil([&] { return !jobs().empty() && jobs()[0].phase == UploadPhase::failed; }, 15000));
    EXPECT_EQ(keptUploadJobs::load(*store, uid).size(), 1u) << "kept for a retry";
    EXPECT_TRUE(walls().empty());

    // Closed: the uploads go, the form comes back with its copies.
    session->read(uploadJobsProvider.notifier())->dismiss(jobs()[0].id);
    ASSERT_TRUE(runUntil([&] { return objectsUnder(QStringLiteral("walls")).isEmpty(); }, 15000));
    drainEvents();
    const std::optional<KeptWallCreation> draft = wallCreateDrafts::load(*fileAsNextRunReadsIt(), uid);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->form.name, QStringLiteral("Boulder Bar"));
    ASSERT_EQ(draft->form.photos.size(), 2u);
    for (const WallPhotoDraft& copy : draft->form.photos) EXPECT_TRUE(QFileInfo::exists(*copy.file));
    EXPECT_TRUE(keptUploadJobs::load(*store, uid).empty());
    EXPECT_FALSE(exists(QStringLiteral("userCounters/") + uid) && wallsCount() == Value(1));

    // The next session keeps the draft's files; the page done with it removes them.
    newSession()->read(uploadJobsProvider.notifier())->openFor(uid);
    EXPECT_EQ(keptWallFiles::keys(*store, uid), QSet<QString>{draft->folderKey});
    wallCreateDrafts::discard(store, uid);
    EXPECT_TRUE(keptWallFiles::keys(*store, uid).isEmpty());
    EXPECT_FALSE(wallCreateDrafts::load(*store, uid));
}

TEST_F(KeptWallSaveTest, theUsersQueueOpeningRemovesFoldersNothingOwnsAndADraftWhoseSaveWasKept)
{
    // A save killed while copying (no record), and one kept after its draft was written but before
    // the draft's removal reached the file; another person's folder.
    keptWallFiles::copyInto(keptWallFiles::saveFolder(*store, uid, QStringLiteral("orphan")), photo("o.jpg"), "photo-0.jpg");
    const QString keptFile =
        keptWallFiles::copyInto(keptWallFiles::saveFolder(*store, uid, QStringLiteral("saving")), photo("s.jpg"), "photo-0.jpg");
    KeptWallCreation saving = creation(0);
    saving.folderKey = QStringLiteral("saving");
    saving.wallId = QStringLiteral("Wsaving01");
    saving.form.photos = {WallPhotoDraft::ofFile(keptFile)};
    keptUploadJobs::put(store, uid,
                        KeptUploadJob{.key = "k1", .kind = QString::fromLatin1(kWallCreateUploadKind),
                                      .inputs = keptWallCreationToJson(saving), .label = "Boulder Bar", .failed = true});
    awaitTask(wallCreateDrafts::putDurably(store, uid, saving));
    keptWallFiles::copyInto(keptWallFiles::saveFolder(*store, QStringLiteral("someone"), QStringLiteral("theirs")),
                            photo("t.jpg"), "photo-0.jpg");

    session->read(uploadJobsProvider.notifier())->openFor(uid);
    drainEvents();
    EXPECT_EQ(keptWallFiles::keys(*store, uid), QSet<QString>{QStringLiteral("saving")});
    EXPECT_FALSE(wallCreateDrafts::load(*store, uid)) << "the kept job owns the save";
    EXPECT_EQ(keptWallFiles::keys(*store, QStringLiteral("someone")), QSet<QString>{QStringLiteral("theirs")});
}

}  // namespace vrex::testing
