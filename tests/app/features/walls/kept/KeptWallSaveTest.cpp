// The kept wall creation and edit on the embedded backend: handed over, their copies wait in an
// owner-only folder and their record is in the preferences file before the page could close; each
// finishes once, also when run again; closed after it failed for good it gives the form or the edit
// back and removes its uploads; and a user's queue opening removes the folders nothing owns any more.
#include "core/upload/KeptUploadFiles.h"
#include "core/upload/KeptUploadJobs.h"
#include "core/upload/UploadJobs.h"
#include "core/walls/WallEntity.h"
#include "core/walls/WallProviders.h"
#include "features/walls/data/WallsProviders.h"
#include "core/utils/FsParse.h"
#include "features/walls/data/kept/KeptWallCreate.h"
#include "features/walls/data/kept/KeptWallEditSave.h"
#include "features/walls/data/kept/WallCreateDrafts.h"
#include "features/walls/data/kept/WallEditDrafts.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/storage/Reference.h"
#include "platform/storage/Storage.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace vrex::testing {
namespace {

// Readable and writable by its owner only (and, for a folder, enterable by the owner only).
bool ownerOnly(const QString& path, bool folder)
{
    // Read from the file system at the time of the call, so it tells what the folder or file
    // really has and not what was asked for.
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    // A single one of these six bits is enough to fail the check.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The owner's execute bit has to match the kind: a folder needs it to be entered, and a photo
    // must not have it. In octal terms 0700 passes for a folder and 0600 for a file.
    return !(p & others) && (p & QFileDevice::ReadOwner) && (p & QFileDevice::WriteOwner) &&
           bool(p & QFileDevice::ExeOwner) == folder;
}

// Runs kept saves on one embedded backend and one preferences store, with a provider container
// standing for a session of the program. A typical test holds the next Firestore write, hands a
// save over, looks at the files and the record while the write waits, and then releases or fails
// it. Sessions made by newSession share the store, so a second one finds what the first left
// behind.
class KeptWallSaveTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        uid = signInAs(QStringLiteral("931"));
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        // Both upload kinds are registered before a session exists, so a queue that opens finds
        // the code for its jobs.
        registerWallUploads();
        // Comes last because newSession hands the current value of `store` to the container, which
        // would otherwise be null.
        session = newSession();
    }

    void TearDown() override
    {
        // The containers hold the store, so they are disposed and let go first. `session` is a
        // second reference to one of them and has to be cleared too, or the store would live on
        // past its reset.
        for (auto& each : sessions) each->dispose();
        sessions.clear();
        session.reset();
        // The preferences file's last writes land before its folder goes.
        drainEventsAndWorkers();
        store.reset();
        drainEventsAndWorkers();
        // Registration belongs to UploadJobs as a class and not to a session, so without this it
        // would carry over into the next test.
        UploadJobs::unregisterKind(QString::fromLatin1(kWallCreateUploadKind));
        UploadJobs::unregisterKind(QString::fromLatin1(kWallEditUploadKind));
        ServicesTest::TearDown();
    }

    std::shared_ptr<providers::ProviderContainer> newSession()
    {
        std::vector<providers::Override> overrides = wallsSessionOverrides();
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        // No app lifecycle is followed in these tests. The cast gives the null its pointer type,
        // which a bare nullptr would not have.
        overrides.push_back(uploadLifecycleProvider.overrideWithValue(static_cast<scopes::AppLifecycle*>(nullptr)));
        auto created = providers::ProviderContainer::create(std::move(overrides));
        // Remembered so that TearDown also disposes sessions a test made without keeping them.
        sessions.push_back(created);
        return created;
    }

    QString photo(const QString& name)
    {
        // A real JPEG and not arbitrary bytes, so code that opens the picture can read it.
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(QColor(200, 80, 40));
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }

    // Leaves folderKey and wallId empty: handing over fills them in, and a test that stores a
    // record by itself must set them. With 0 photos it gives a form to which a test can add its
    // own copies.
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

    // Another climber's wall with two photos from elsewhere, and the edit that renames it, takes the
    // second photo out and adds `photos` picked ones.
    WallEntity storedWallOfAnother()
    {
        WallEntity wall;
        wall.id = QStringLiteral("wOther01");
        wall.name = QStringLiteral("Old Bar");
        wall.creatorId = QStringLiteral("someone-else");
        wall.creatorName = QStringLiteral("Eva");
        wall.createdAt = clock.now().addDays(-5);
        wall.photoUrls = {QStringLiteral("https://example.com/1.jpg"), QStringLiteral("https://example.com/2.jpg")};
        wall.imageUrl = wall.photoUrls.first();
        // Seeded straight into the backend, since the signed-in user is not this wall's creator.
        seed(QStringLiteral("walls/") + wall.id, wall.toMap());
        return wall;
    }
    // Keeps the first photo and leaves the second out, which keptWallEditOf turns into a removal.
    // The two empty arguments mean no place and no map file. The editor and the folder key are
    // still unset here.
    KeptWallEdit editOf(const WallEntity& wall, int photos)
    {
        EditWallDraft draft;
        draft.form.name = QStringLiteral("New Bar");
        draft.form.country = wall.country;
        draft.photos.push_back(WallPhotoDraft::ofUrl(wall.photoUrls.first()));
        for (int i = 0; i < photos; ++i) draft.photos.push_back(WallPhotoDraft::ofFile(photo(QStringLiteral("e%1.jpg").arg(i))));
        return keptWallEditOf(wall, draft, std::nullopt, std::nullopt);
    }
    // Returns once the edit is kept, without waiting for the upload. That is why a test can look
    // at the record while the write is still held.
    void handOverEdit(KeptWallEdit edit) { awaitTask(startKeptWallEdit(session, uid, std::move(edit), QStringLiteral("New Bar"))); }
    WallEntity wallNow(const WallEntity& wall)
    {
        // A wall that is not there gives an entity made from an empty map, so the comparison after
        // it fails instead of the read.
        return WallEntity::fromMap(wall.id, stored(QStringLiteral("walls/") + wall.id).value_or(ValueMap{}));
    }

    void handOver(KeptWallCreation kept) { awaitTask(startKeptWallCreation(session, std::move(kept), QStringLiteral("Boulder Bar"))); }

    // The preferences file as the next run of the program reads it.
    std::shared_ptr<preferences::PreferencesStore> fileAsNextRunReadsIt()
    {
        // A separate store opened on the same path sees what has reached the disk. Reading through
        // `store` would also show values still held in memory.
        return preferences::PreferencesStore::open(store->path());
    }

    UploadJobList jobs() { return session->read(uploadJobsProvider); }

    std::map<QString, ValueMap> walls()
    {
        // Has to stay in scope until the documents are read, as it permits this direct read for
        // the length of the function.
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

    // With no counters document yet, the lookup runs on an empty map, so it can be called before
    // the first wall is counted.
    Value wallsCount() { return stored(QStringLiteral("userCounters/") + uid).value_or(ValueMap{}).value(QStringLiteral("wallsCount")); }

    // The two folders are declared before the store and the sessions. Members are destroyed in
    // reverse order, so the folders outlive what writes into them.
    vrex::testing::TemporaryDir files;
    vrex::testing::TemporaryDir prefsDir;
    QString uid;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<providers::ProviderContainer> session;
    std::vector<std::shared_ptr<providers::ProviderContainer>> sessions;
};

}  // namespace

TEST_F(KeptWallSaveTest, aHandedOverSaveWaitsInItsOwnersFolderAndOnDiskThenFinishesOnce)
{
    // Placed before the hand-over: the hold catches the next write, and one asked for later could
    // miss the save.
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    handOver(creation(2));

    // Kept before the page closes: the record in the file, the draft no longer.
    const auto nextRun = fileAsNextRunReadsIt();
    const std::vector<KeptUploadJob> kept = keptUploadJobs::load(*nextRun, uid);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].kind, QString::fromLatin1(kWallCreateUploadKind));
    // The record and the draft would otherwise both claim the same copies, so the draft has to be
    // gone on disk by the time the record is there.
    EXPECT_FALSE(wallCreateDrafts::load(*nextRun, uid));
    const std::optional<KeptWallCreation> record = keptWallCreationFromJson(kept[0].inputs);
    ASSERT_TRUE(record);

    // Its copies, owner-only, folders and files.
    const QString folder = keptUploadFiles::saveFolder(*store, uid, record->folderKey);
    // Three levels are checked: the folder of this save, the user's folder and the one above it
    // that holds all users.
    const QStringList folders{folder, keptUploadFiles::userFolder(*store, uid),
                              QFileInfo(keptUploadFiles::userFolder(*store, uid)).absolutePath()};
    for (const QString& path : folders) EXPECT_TRUE(ownerOnly(path, true)) << path.toStdString();
    ASSERT_EQ(record->form.photos.size(), 2u);
    for (const WallPhotoDraft& copy : record->form.photos) {
        // The path shows that the record names the copies and not the picked originals, which the
        // user may move or delete before the upload runs.
        EXPECT_TRUE(copy.file->startsWith(folder));
        EXPECT_TRUE(ownerOnly(*copy.file, false));
    }

    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }, 15000));
    hold.release();
    // The list can still be empty on the first looks, so that is checked before its first element
    // is read.
    ASSERT_TRUE(runUntil([&] { return !jobs().empty() && jobs()[0].phase == UploadPhase::done; }, 15000));
    const auto stored = walls();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->first, record->wallId) << "the id fixed when the job was kept";
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/") + record->wallId).size(), 2);
    EXPECT_EQ(wallsCount(), Value(1));
    // After success nothing is left to retry, so both the copies and the record are gone.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(keptUploadJobs::load(*store, uid).empty());

    // Run again (a kill after the write, before the record went): the same wall, counted once.
    const std::shared_ptr<WallRepository> repository = session->read(wallRepositoryProvider);
    KeptWallCreation again = *record;
    // The record brings its own wall id, so the second run meets the wall it already made. A new
    // id here would give two walls and a count of 2.
    awaitTask(repository->createOnce(wallCreationOf(again)));
    EXPECT_EQ(walls().size(), 1u);
    EXPECT_EQ(wallsCount(), Value(1));
}

TEST_F(KeptWallSaveTest, aSaveClosedAfterItFailedForGoodGivesTheFormBackAndRemovesItsUploads)
{
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    handOver(creation(2));
    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }, 15000));
    // Read while the write is held, because the wall's id is needed for the folder check and the
    // record goes once the save is closed.
    const KeptWallCreation record = *keptWallCreationFromJson(keptUploadJobs::load(*store, uid)[0].inputs);
    // Two photos are stored while the wall does not exist yet. If the save is given up they belong
    // to nothing, which is why closing it has to remove them.
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/") + record.wallId).size(), 2) << "its photos went first";

    hold.fail(firestore::ErrorCode::PermissionDenied, QStringLiteral("refused"));
    ASSERT_TRUE(runUntil([&] { return !jobs().empty() && jobs()[0].phase == UploadPhase::failed; }, 15000));
    // A failure by itself discards nothing: the record stays until the user retries or closes the
    // save.
    EXPECT_EQ(keptUploadJobs::load(*store, uid).size(), 1u) << "kept for a retry";
    EXPECT_TRUE(walls().empty());

    // Closed: the uploads go, the form comes back with its copies.
    session->read(uploadJobsProvider.notifier())->dismiss(jobs()[0].id);
    // The uploads are removed in the background after dismiss returns, so their absence is waited
    // for.
    ASSERT_TRUE(runUntil([&] { return objectsUnder(QStringLiteral("walls")).isEmpty(); }, 15000));
    drainEvents();
    const std::optional<KeptWallCreation> draft = wallCreateDrafts::load(*fileAsNextRunReadsIt(), uid);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->form.name, QStringLiteral("Boulder Bar"));
    ASSERT_EQ(draft->form.photos.size(), 2u);
    for (const WallPhotoDraft& copy : draft->form.photos) EXPECT_TRUE(QFileInfo::exists(*copy.file));
    EXPECT_TRUE(keptUploadJobs::load(*store, uid).empty());
    // Passes when there is no counters document and also when there is one whose count is not 1:
    // the refused wall must not have been counted.
    EXPECT_FALSE(exists(QStringLiteral("userCounters/") + uid) && wallsCount() == Value(1));

    // The next session keeps the draft's files; the page done with it removes them.
    newSession()->read(uploadJobsProvider.notifier())->openFor(uid);
    EXPECT_EQ(keptUploadFiles::keys(*store, uid), QSet<QString>{draft->folderKey});
    // Drops the draft and its folder together, and both are checked without waiting.
    wallCreateDrafts::discard(store, uid);
    EXPECT_TRUE(keptUploadFiles::keys(*store, uid).isEmpty());
    EXPECT_FALSE(wallCreateDrafts::load(*store, uid));
}

TEST_F(KeptWallSaveTest, theUsersQueueOpeningRemovesFoldersNothingOwnsAndADraftWhoseSaveWasKept)
{
    // A save killed while copying (no record), and one kept after its draft was written but before
    // the draft's removal reached the file; another person's folder.
    keptUploadFiles::copyInto(keptUploadFiles::saveFolder(*store, uid, QStringLiteral("orphan")), photo("o.jpg"), "photo-0.jpg");
    const QString keptFile =
        keptUploadFiles::copyInto(keptUploadFiles::saveFolder(*store, uid, QStringLiteral("saving")), photo("s.jpg"), "photo-0.jpg");
    // The state is put together by hand, as handing over would carry on past the point where the
    // program is meant to have stopped.
    KeptWallCreation saving = creation(0);
    saving.folderKey = QStringLiteral("saving");
    saving.wallId = QStringLiteral("Wsaving01");
    saving.form.photos = {WallPhotoDraft::ofFile(keptFile)};
    keptUploadJobs::put(store, uid,
                        KeptUploadJob{.key = "k1", .kind = QString::fromLatin1(kWallCreateUploadKind),
                                      .inputs = keptWallCreationToJson(saving), .label = "Boulder Bar", .failed = true});
    // The same record, with the same folder key, is now both a kept job and a draft. If both were
    // left, the user would get the form back for a wall that is still being saved.
    awaitTask(wallCreateDrafts::putDurably(store, uid, saving));
    keptUploadFiles::copyInto(keptUploadFiles::saveFolder(*store, QStringLiteral("someone"), QStringLiteral("theirs")),
                            photo("t.jpg"), "photo-0.jpg");

    session->read(uploadJobsProvider.notifier())->openFor(uid);
    drainEvents();
    // "orphan" is gone and "saving" stays because the kept job names it. Removing the draft must
    // not take the folder with it.
    EXPECT_EQ(keptUploadFiles::keys(*store, uid), QSet<QString>{QStringLiteral("saving")});
    EXPECT_FALSE(wallCreateDrafts::load(*store, uid)) << "the kept job owns the save";
    EXPECT_EQ(keptUploadFiles::keys(*store, QStringLiteral("someone")), QSet<QString>{QStringLiteral("theirs")});
}

TEST_F(KeptWallSaveTest, aHandedOverEditWaitsInItsEditorsFolderAndOnDiskThenIsSavedOnce)
{
    // Stored before the hold is placed, so the held write is the one made by the save.
    const WallEntity wall = storedWallOfAnother();
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    handOverEdit(editOf(wall, 2));

    const auto nextRun = fileAsNextRunReadsIt();
    const std::vector<KeptUploadJob> kept = keptUploadJobs::load(*nextRun, uid);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].kind, QString::fromLatin1(kWallEditUploadKind));
    // Edit drafts are looked up by user and wall, unlike the creation draft, which is looked up by
    // user alone.
    EXPECT_FALSE(wallEditDrafts::load(*nextRun, uid, wall.id));
    const std::optional<KeptWallEdit> record = keptWallEditFromJson(kept[0].inputs);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->removedPhotoUrls, QStringList{wall.photoUrls[1]});
    const QString folder = keptUploadFiles::saveFolder(*store, uid, record->folderKey);
    EXPECT_TRUE(ownerOnly(folder, true));
    ASSERT_EQ(record->photos.size(), 3u);
    // Starts at 1 because photo 0 is the address kept from the wall and has no file to look at.
    for (std::size_t i = 1; i < record->photos.size(); ++i) {
        EXPECT_TRUE(record->photos[i].file->startsWith(folder));
        EXPECT_TRUE(ownerOnly(*record->photos[i].file, false));
    }

    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }, 15000));
    hold.release();
    ASSERT_TRUE(runUntil([&] { return !jobs().empty() && jobs()[0].phase == UploadPhase::done; }, 15000));
    const WallEntity saved = wallNow(wall);
    EXPECT_EQ(saved.name, QStringLiteral("New Bar"));
    // One kept and two uploaded. The removed second photo is no longer named.
    ASSERT_EQ(saved.photoUrls.size(), 3);
    EXPECT_EQ(saved.photoUrls.first(), wall.photoUrls.first());
    EXPECT_EQ(saved.creatorId, wall.creatorId);
    // The wall names three photos but two objects are stored, because the kept one lives at an
    // address outside this storage.
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/") + wall.id).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(keptUploadJobs::load(*store, uid).empty());

    // Run again (a kill after the write, before the record went): the same wall, each photo once.
    const std::shared_ptr<WallRepository> repository = session->read(wallRepositoryProvider);
    const KeptWallEdit again = *record;
    // The repeated save has to recognise its own photos: adding them again would give five
    // addresses in place of three.
    awaitTask(repository->saveEditOnce(wallEditOf(again)));
    EXPECT_EQ(wallNow(wall).photoUrls, saved.photoUrls);
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/") + wall.id).size(), 2);
}

// Two edits of one wall handed over within one millisecond of the app's clock, each adding a photo:
// each upload is an object of its own and the wall names both.
TEST_F(KeptWallSaveTest, twoEditsInOneMillisecondEachKeepTheirOwnPhoto)
{
    const WallEntity wall = storedWallOfAnother();
    const auto allDone = [&](std::size_t count) {
        const UploadJobList list = jobs();
        // Finished jobs stay in the list, so after the second hand-over there must be two. Without
        // the count, the first job alone would satisfy the wait before the second is listed.
        if (list.size() != count) return false;
        for (const UploadJob& job : list) {
            if (job.phase != UploadPhase::done) return false;
        }
        return true;
    };
    handOverEdit(editOf(wall, 1));
    ASSERT_TRUE(runUntil([&] { return allDone(1); }, 15000));
    const WallEntity afterFirst = wallNow(wall);
    ASSERT_EQ(afterFirst.photoUrls.size(), 2);

    // Built from the wall after the first edit, not with editOf, which keeps just the first photo
    // and would take out the one added a moment ago.
    EditWallDraft draft;
    draft.form.name = QStringLiteral("New Bar");
    draft.form.country = afterFirst.country;
    for (const QString& url : afterFirst.photoUrls) draft.photos.push_back(WallPhotoDraft::ofUrl(url));
    draft.photos.push_back(WallPhotoDraft::ofFile(photo(QStringLiteral("second.jpg"))));
    handOverEdit(keptWallEditOf(afterFirst, draft, std::nullopt, std::nullopt));
    ASSERT_TRUE(runUntil([&] { return allDone(2); }, 15000));

    const WallEntity saved = wallNow(wall);
    ASSERT_EQ(saved.photoUrls.size(), 3);
    EXPECT_EQ(saved.photoUrls.mid(0, 2), afterFirst.photoUrls);
    QStringList named;
    // The first address is skipped because it is not from this storage. The other two are turned
    // back into object paths to compare with the folder.
    for (const QString& url : saved.photoUrls.mid(1)) named.append(backend->storage().refFromURL(url).fullPath());
    EXPECT_NE(named.at(0), named.at(1));
    // Sorted so the comparison does not depend on the order of the photos on the wall. It also
    // shows that the folder holds nothing beyond these two.
    named.sort();
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/") + wall.id), named);
}

TEST_F(KeptWallSaveTest, anEditClosedAfterItFailedForGoodGivesTheEditBackAndRemovesItsUploads)
{
    const WallEntity wall = storedWallOfAnother();
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    handOverEdit(editOf(wall, 2));
    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }, 15000));
    // As with a creation, the pictures are stored before the wall's document is written, so a
    // refused write leaves them behind until the edit is closed.
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/") + wall.id).size(), 2) << "its photos went first";

    hold.fail(firestore::ErrorCode::PermissionDenied, QStringLiteral("refused"));
    ASSERT_TRUE(runUntil([&] { return !jobs().empty() && jobs()[0].phase == UploadPhase::failed; }, 15000));
    EXPECT_EQ(keptUploadJobs::load(*store, uid).size(), 1u) << "kept for a retry";
    // The rename and the photos go in one held write, so its refusal leaves the wall under its old
    // name.
    EXPECT_EQ(wallNow(wall).name, wall.name);

    session->read(uploadJobsProvider.notifier())->dismiss(jobs()[0].id);
    ASSERT_TRUE(runUntil([&] { return objectsUnder(QStringLiteral("walls")).isEmpty(); }, 15000));
    drainEvents();
    const std::optional<KeptWallEdit> givenBack = wallEditDrafts::load(*fileAsNextRunReadsIt(), uid, wall.id);
    ASSERT_TRUE(givenBack);
    EXPECT_EQ(givenBack->form.name, QStringLiteral("New Bar"));
    ASSERT_EQ(givenBack->photos.size(), 3u);
    // The given-back edit must still have its copies, or the reopened form would show pictures
    // that cannot be read. Photo 0 is an address and is skipped.
    for (std::size_t i = 1; i < givenBack->photos.size(); ++i) EXPECT_TRUE(QFileInfo::exists(*givenBack->photos[i].file));
    EXPECT_TRUE(keptUploadJobs::load(*store, uid).empty());
    // Both old photos are still named, including the one the edit took out, since the removal
    // never reached the wall.
    EXPECT_EQ(wallNow(wall).photoUrls, wall.photoUrls);

    // The next session keeps the edit's files; the page done with it removes them.
    newSession()->read(uploadJobsProvider.notifier())->openFor(uid);
    EXPECT_EQ(keptUploadFiles::keys(*store, uid), QSet<QString>{givenBack->folderKey});
    wallEditDrafts::discard(store, uid, wall.id);
    EXPECT_TRUE(keptUploadFiles::keys(*store, uid).isEmpty());
}

// Creations and edits share the user's kept folder: the queue opening keeps what either owns.
TEST_F(KeptWallSaveTest, theUsersQueueOpeningKeepsTheFoldersOfKeptAndGivenBackEditsBesideTheCreations)
{
    const WallEntity wall = storedWallOfAnother();
    // Makes a folder of that key with one copied photo and returns the copy's path, which a record
    // needs in order to name it.
    const auto keptIn = [&](const QString& key) {
        return keptUploadFiles::copyInto(keptUploadFiles::saveFolder(*store, uid, key), photo(key + ".jpg"), "photo-0.jpg");
    };
    keptIn(QStringLiteral("orphan"));
    // Made without a hand-over, so the editor and the folder key are filled in here. The record
    // could not be read back without them.
    KeptWallEdit editing = editOf(wall, 0);
    editing.editorId = uid;
    editing.folderKey = QStringLiteral("editing");
    editing.photos.push_back(WallPhotoDraft::ofFile(keptIn(QStringLiteral("editing"))));
    keptUploadJobs::put(store, uid,
                        KeptUploadJob{.key = "k1", .kind = QString::fromLatin1(kWallEditUploadKind),
                                      .inputs = keptWallEditToJson(editing), .label = "New Bar", .failed = true});
    // Starts as a copy of the kept edit but belongs to another wall, so the kept job does not
    // count as the owner of this draft.
    KeptWallEdit given = editing;
    given.wallId = QStringLiteral("wGiven01");
    given.folderKey = QStringLiteral("given");
    // Replaces the path taken over from `editing`, so the draft names the copy in its own folder.
    given.photos.back() = WallPhotoDraft::ofFile(keptIn(QStringLiteral("given")));
    awaitTask(wallEditDrafts::putDurably(store, uid, given));
    KeptWallCreation creating = creation(0);
    creating.folderKey = QStringLiteral("creating");
    creating.wallId = QStringLiteral("Wcreating1");
    creating.form.photos = {WallPhotoDraft::ofFile(keptIn(QStringLiteral("creating")))};
    keptUploadJobs::put(store, uid,
                        KeptUploadJob{.key = "k2", .kind = QString::fromLatin1(kWallCreateUploadKind),
                                      .inputs = keptWallCreationToJson(creating), .label = "Boulder Bar", .failed = true});

    session->read(uploadJobsProvider.notifier())->openFor(uid);
    drainEvents();
    // The three remaining folders have three kinds of owner: a kept edit, a given-back edit and a
    // kept creation. A clearing that knew just one kind would remove the others' copies.
    EXPECT_EQ(keptUploadFiles::keys(*store, uid),
              (QSet<QString>{QStringLiteral("editing"), QStringLiteral("given"), QStringLiteral("creating")}));
    EXPECT_TRUE(wallEditDrafts::load(*store, uid, given.wallId)) << "no kept job owns its save";
}

}  // namespace vrex::testing
