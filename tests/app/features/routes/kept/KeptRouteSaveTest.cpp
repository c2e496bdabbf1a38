// The route saves as kept uploads on the embedded backend, with the real upload queue and files:
// handed over, their photos wait as owner-only copies and their record is in the preferences file
// before the page could close; a creation makes its route once (also when the next session resumes
// it) and reads the allowance again; an edit resumed or retried in the next session stores its
// photos and backups once; a failing edit is reported with its route; and a user's queue opening
// removes only that user's folders that no kept save owns.
#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/account/AppUser.h"
#include "core/diagnostics/CrashQueue.h"
#include "core/diagnostics/CrashReporter.h"
#include "core/localization/AppStrings.h"
#include "core/routes/RouteProviders.h"
#include "core/upload/KeptUploadFiles.h"
#include "core/upload/KeptUploadJobs.h"
#include "core/upload/UploadJobs.h"
#include "features/routes/data/RoutesSessionOverrides.h"
#include "features/routes/data/kept/KeptRouteCreate.h"
#include "features/routes/data/kept/KeptRouteEditSave.h"
#include "features/routes/domain/KeptRouteCreation.h"
#include "features/routes/domain/KeptRouteEdit.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/scopes/AppLifecycle.h"
#include "tests/app/features/routes/data/RoutesDataFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QFile>
#include <QFileInfo>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Readable and writable by its owner only (and, for a folder, enterable by the owner only).
bool keptOwnerOnly(const QString& path, bool folder)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    // The owner's flags are left out of this mask on purpose, and so are Qt's separate User flags,
    // which may be set as well when the owner runs the program. One group or other bit is enough
    // to fail the check.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The execute bit has to equal the folder argument, so mode 0700 passes for a folder and fails
    // for a file, while 0600 does the opposite. The cast to bool is needed because the masked
    // flags are not a bool by themselves.
    return !(p & others) && (p & QFileDevice::ReadOwner) && (p & QFileDevice::WriteOwner) &&
           bool(p & QFileDevice::ExeOwner) == folder;
}

// Some expected paths below spell this id out as "walls/w1/...", so a change here has to be made
// there too.
const QString wallId = QStringLiteral("w1");

// Runs the kept saves against one preferences store that outlives the sessions. Each session is a
// provider container over that store, so disposing of it and making another stands for a restart
// of the program, while the records, the copied photos and the embedded backend's data carry over.
class KeptRouteSaveTest : public RoutesDataTest {
protected:
    // The reporter is initialised on the same store that the sessions use, so uploadReports() can
    // find its reports there. The upload kinds are registered before the first session exists, so
    // a job handed over in a test has code to run it.
    void SetUp() override
    {
        RoutesDataTest::SetUp();
        uid = signInAs(QStringLiteral("501"));
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        CrashReporter::Environment environment;
        environment.lifecycle = &lifecycle;
        environment.deviceFacts = []() -> QCoro::Task<TextMap> { co_return TextMap{}; };
        reporter = std::make_unique<CrashReporter>(environment);
        CrashReporter::install(reporter.get());
        awaitTask(reporter->init(store));
        registerRouteUploads();
        session = newSession(store);
        seedWall(wallId, QStringLiteral("owner"));
    }

    // Sessions go first and their remaining work is settled while the upload kinds, the reporter
    // and the store still exist. The reporter is uninstalled before it is destroyed, so the
    // installed pointer never refers to a dead object.
    void TearDown() override
    {
        for (auto& each : sessions) each->dispose();
        sessions.clear();
        session.reset();
        settle();
        UploadJobs::unregisterKind(QString::fromLatin1(kRouteCreateUploadKind));
        UploadJobs::unregisterKind(QString::fromLatin1(kRouteEditUploadKind));
        CrashReporter::install(nullptr);
        reporter.reset();
        // The preferences file's last writes land before its folder goes.
        drainEventsAndWorkers();
        store.reset();
        // Dropping the store may itself leave work behind, so events and workers are drained once
        // more before the base fixture is torn down.
        drainEventsAndWorkers();
        RoutesDataTest::TearDown();
    }

    // A session of the signed-in user over the preferences file, as the app's start-up makes one.
    std::shared_ptr<providers::ProviderContainer> newSession(std::shared_ptr<preferences::PreferencesStore> prefs)
    {
        std::vector<providers::Override> overrides = routesSessionOverrides();
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(std::move(prefs)));
        // The cast gives the null its pointer type, which the override needs. Sessions therefore
        // run without a lifecycle object, while the crash reporter uses the fixture's own.
        overrides.push_back(uploadLifecycleProvider.overrideWithValue(static_cast<scopes::AppLifecycle*>(nullptr)));
        AppUser user;
        user.uid = uid;
        // The user is captured by value because the provider calls this lambda after newSession()
        // has returned.
        overrides.push_back(currentUserProvider.overrideWith([user](providers::Ref&) { return std::optional<AppUser>(user); }));
        auto created = providers::ProviderContainer::create(std::move(overrides));
        // Remembered here so that nextRun() and TearDown() can dispose of it, even after a test
        // has assigned another container to the session member.
        sessions.push_back(created);
        return created;
    }

    // The next session over the same data folder, the user's queue opened; `meanwhile` runs once
    // the earlier sessions are gone.
    std::shared_ptr<providers::ProviderContainer> nextRun(const std::function<void()>& meanwhile = {})
    {
        // This disposes of the container in the session member too, so a test must go on with the
        // returned one. Entries stay in the list, which means a container can be disposed of again
        // by a later nextRun() or by TearDown().
        for (auto& each : sessions) each->dispose();
        settle();
        // Runs between the old sessions and the new queue, which is the place to change what the
        // next run will find, such as registering an upload kind again.
        if (meanwhile) meanwhile();
        auto next = newSession(store);
        next->read(uploadJobsProvider.notifier())->openFor(uid);
        return next;
    }

    // The preferences file as the next run of the program reads it.
    std::vector<KeptUploadJob> keptOnDisk()
    {
        // Opens a second store from the path instead of asking the one in memory, so a record
        // counts here only once it has reached the file.
        return keptUploadJobs::load(*preferences::PreferencesStore::open(store->path()), uid);
    }

    static UploadJobList jobsOf(providers::ProviderContainer& container) { return container.read(uploadJobsProvider); }
    // Looks at the first job alone, so it suits sessions that hold a single save. An empty list
    // counts as not finished, which keeps the wait going until the job is listed.
    static bool finished(providers::ProviderContainer& container)
    {
        return runUntil([&] {
            const UploadJobList jobs = jobsOf(container);
            return !jobs.empty() && jobs[0].phase == UploadPhase::done;
        }, 15000);
    }

    // A route as the create page builds it: the signed-in creator, one tag.
    ClimbingRoute record() { return newRoute(wallId, uid, QStringLiteral("Crimp line")); }

    // Returns when the save has been handed over, not when the route exists. Callers then wait
    // with finished() or on a write hold.
    void handOverCreation(const QString& routeId, const QStringList& photos)
    {
        awaitTask(startKeptRouteCreation(session, record(), routeId, photos));
    }

    // The author's stored route with one photo, as the edit page opens it.
    ClimbingRoute storedRouteWithPhoto(const QString& routeId)
    {
        // Stores the route directly through the repository, without the upload queue, and reads it
        // back so that the result carries the stored photo's URL. That URL is what an edit's
        // backup has to name.
        auto routes = repository();
        created(*routes, record(), routeId, {photoFile(QStringLiteral("first"))});
        return *awaitTask(routes->getById(wallId, routeId));
    }

    // The edit that renames the route and replaces its photo by a cropped copy, keeping the
    // uncropped one as a backup.
    void handOverCropEdit(const ClimbingRoute& opened, const QString& cropped)
    {
        // The updated copy lists no photos, the cropped file goes in as a new photo, and the
        // backup ties the old URL to that file. The opened route is passed along unchanged as the
        // base of the edit.
        ClimbingRoute::Changes changes;
        changes.name = QStringLiteral("Crimp line (cropped)");
        changes.imageUrls = QStringList{};
        const PhotoBackupDraft backup{opened.imageUrls.first(), CropRect{0.1, 0.1, 0.9, 0.9}, cropped, std::nullopt};
        awaitTask(startKeptRouteEdit(session, opened.copyWith(changes), opened, uid, {cropped}, {backup}));
    }

    // Gives 0 when the user has no counter document yet or the field is missing, so a test can
    // compare before and after without seeding one.
    std::int64_t routesCounted()
    {
        return FsParse::integer(stored(QStringLiteral("userCounters/") + uid).value_or(ValueMap{}).value("routesCount"), 0);
    }
    QStringList routeIdsOnWall()
    {
        // Has to stay in scope until the query below has run, since the read goes straight to the
        // backend and not through the repository.
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        firestore::QueryDefinition query;
        query.collectionPath = QStringLiteral("walls/") + wallId + QStringLiteral("/routes");
        QStringList ids;
        for (const auto& document : backend->firestoreEngine().backend()->documentsOf(query))
            ids << document.path.section(QLatin1Char('/'), -1);
        return ids;
    }
    // Reports of other kinds may share the queue, so they are filtered out before a test looks at
    // the contexts.
    QList<QJsonObject> uploadReports() const
    {
        QList<QJsonObject> found;
        for (const QJsonObject& report : readCrashQueue(*store)) {
            if (report.value("kind").toString() == QStringLiteral("upload_failed")) found.append(report);
        }
        return found;
    }

    // Declared before the store and the sessions, and so destroyed after them: members are
    // destroyed in reverse order, and the folder has to outlast whatever may still write to it.
    vrex::testing::TemporaryDir prefsDir;
    QString uid;
    std::shared_ptr<preferences::PreferencesStore> store;
    // The reporter's environment points to this object, so it must stay declared before the
    // reporter.
    scopes::AppLifecycle lifecycle;
    std::unique_ptr<CrashReporter> reporter;
    std::shared_ptr<providers::ProviderContainer> session;
    std::vector<std::shared_ptr<providers::ProviderContainer>> sessions;
};

}  // namespace

// Holds the backend's write to split the save in two. While it is held, the record, its copies and
// their permissions are checked; after the release, the stored route, the counters and the
// clean-up are.
TEST_F(KeptRouteSaveTest, aHandedOverCreationWaitsAsOwnerOnlyCopiesAndOnDiskThenMakesItsRouteAndReadsTheAllowanceAgain)
{
    // One route left in the user's day.
    seed(QStringLiteral("userCounters/") + uid, {{"routesCount", std::int64_t{29}}, {"routesDayStart", now()}});
    // Read before the save so that the session already has an answer. The last check of this test
    // then shows that the same session asks again and does not repeat the old yes.
    EXPECT_TRUE(awaitTask(session->read(canCreateRouteProvider.future())));
    const QStringList picked{photoFile(QStringLiteral("east")), photoFile(QStringLiteral("west"), QColor(20, 90, 200))};

    // The hold is taken before the hand-over. Taken later, the save might already have stored the
    // route and removed the copies that the next checks look for.
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    handOverCreation(QStringLiteral("Rt7kQ2mXa9"), picked);
    // The page may close now, and the temporary files go with it.
    for (const QString& file : picked) QFile::remove(file);

    const std::vector<KeptUploadJob> kept = keptOnDisk();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].kind, QStringLiteral("route"));
    EXPECT_EQ(kept[0].label, AppStrings::current()->uploadRouteLabel(QStringLiteral("Crimp line")));
    const std::optional<KeptRouteCreation> creation = keptRouteCreationFromJson(kept[0].inputs);
    ASSERT_TRUE(creation);
    EXPECT_EQ(creation->routeId, QStringLiteral("Rt7kQ2mXa9"));
    EXPECT_EQ(creation->route, record());
    const QString folder = keptUploadFiles::saveFolder(*store, uid, creation->folderKey);
    for (const QString& path : {folder, keptUploadFiles::userFolder(*store, uid)}) {
        EXPECT_TRUE(keptOwnerOnly(path, true)) << path.toStdString();
    }
    ASSERT_EQ(creation->photos.size(), 2);
    for (const QString& copy : creation->photos) {
        EXPECT_TRUE(copy.startsWith(folder + QLatin1Char('/')));
        EXPECT_TRUE(keptOwnerOnly(copy, false)) << copy.toStdString();
    }
    // The photo entry names the kept copy and not the picked file, which is gone by now. The same
    // map is expected in the record on disk and in the job the session lists.
    const QMap<QString, QString> meta{{"kind", "route"}, {"wallId", wallId}, {"name", "Crimp line"},
                                      {"grade", "6A"}, {"photo", creation->photos.first()}};
    EXPECT_EQ(kept[0].meta, meta);
    EXPECT_EQ(jobsOf(*session).at(0).meta, meta);

    // Once the hold has caught the write, the save is known to have got as far as storing, so the
    // release lets that very write through.
    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }, 15000));
    hold.release();
    ASSERT_TRUE(finished(*session));

    const ValueMap route = storedRoute(wallId, QStringLiteral("Rt7kQ2mXa9"));
    EXPECT_EQ(route.value("name"), Value("Crimp line"));
    const QStringList urls = FsParse::stringList(route.value("imageUrls"));
    ASSERT_EQ(urls.size(), 2);
    // Photos are numbered in the order they were picked, so the first URL ends in photo_0.jpg and
    // the second in photo_1.jpg.
    EXPECT_EQ(pathOf(urls[0]), QStringLiteral("walls/w1/routes/Rt7kQ2mXa9/photo_0.jpg"));
    EXPECT_EQ(pathOf(urls[1]), QStringLiteral("walls/w1/routes/Rt7kQ2mXa9/photo_1.jpg"));
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w1/routes")).size(), 2);
    EXPECT_EQ(routeCountOf(wallId), 1);
    // The seeded 29 plus this one creation. A second count for the same route would give 31.
    EXPECT_EQ(routesCounted(), 30);
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the copies go once the route is stored";
    EXPECT_TRUE(keptUploadJobs::load(*store, uid).empty());
    EXPECT_FALSE(awaitTask(session->read(canCreateRouteProvider.future()))) << "the allowance is asked again";
}

// Resumed by the next run: one that never started, and one whose route was stored just before the
// program was killed, its record still on disk.
TEST_F(KeptRouteSaveTest, aKeptCreationResumedInTheNextSessionMakesExactlyOneRoute)
{
    for (const bool storedBeforeTheKill : {false, true}) {
        SCOPED_TRACE(storedBeforeTheKill ? "stored before the kill" : "never started");
        const QString routeId = storedBeforeTheKill ? QStringLiteral("RtStored01") : QStringLiteral("RtWaiting1");
        clock.advance(11s);  // the creation cooldown of the previous case
        // A fresh session for each round, because nextRun() at the end of the round before has
        // disposed of the old one.
        session = newSession(store);
        const QString routeKind = QString::fromLatin1(kRouteCreateUploadKind);
        // With no code registered for its kind, the job is recorded but cannot start. nextRun()
        // registers the kind again after this session is gone and before the next queue opens.
        if (!storedBeforeTheKill) UploadJobs::unregisterKind(routeKind);  // kept, never run in this session
        handOverCreation(routeId, {photoFile(QStringLiteral("north")), photoFile(QStringLiteral("south"))});
        // Taken before the save can be awaited, since a finished save removes its record and the
        // second case needs a copy to put back.
        const std::vector<KeptUploadJob> kept = keptOnDisk();
        ASSERT_EQ(kept.size(), 1u);
        if (storedBeforeTheKill) {
            ASSERT_TRUE(finished(*session));
            // Restores the state a kill would leave: the route is stored but its record is still
            // there. A finished save has already removed its copied photos, so the resumed run has
            // to come to its end without them.
            awaitTask(keptUploadJobs::putDurably(store, uid, kept[0]));
        } else {
            settle();
            EXPECT_FALSE(exists(routePath(wallId, routeId)));
        }
        // In the stored case this number already includes the route, so it must not move. In the
        // waiting case the resumed run adds one.
        const std::int64_t countedBefore = routesCounted();

        const auto resumed = nextRun([] { registerRouteUploads(); });
        ASSERT_TRUE(finished(*resumed));
        EXPECT_TRUE(routeIdsOnWall().contains(routeId));
        EXPECT_EQ(objectsUnder(QStringLiteral("walls/w1/routes/") + routeId).size(), 2);
        EXPECT_EQ(FsParse::stringList(storedRoute(wallId, routeId).value("imageUrls")).size(), 2);
        EXPECT_EQ(routesCounted(), storedBeforeTheKill ? countedBefore : countedBefore + 1) << "counted once";
        EXPECT_TRUE(keptUploadJobs::load(*store, uid).empty());
        // No folder of copies may remain either, whichever of the two runs made the route.
        EXPECT_TRUE(keptUploadFiles::keys(*store, uid).isEmpty());
    }
    // One route from each round. A resume that made a second route under a new id would show up
    // here as a third.
    EXPECT_EQ(routeIdsOnWall().size(), 2);
    EXPECT_EQ(routeCountOf(wallId), 2);
}

// An edit that crops the route's photo, its backup kept: refused after its photo went up and retried
// in the next run, or saved just before a kill and resumed. Either way the route names one cropped
// photo and one backup, and the store holds one copy of it beside the uncropped photo.
TEST_F(KeptRouteSaveTest, aKeptEditRunAgainInTheNextSessionStoresItsPhotoAndBackupOnce)
{
    for (const bool savedBeforeTheKill : {false, true}) {
        SCOPED_TRACE(savedBeforeTheKill ? "saved before the kill" : "refused after its upload");
        const QString routeId = savedBeforeTheKill ? QStringLiteral("r2") : QStringLiteral("r1");
        const QString folder = QStringLiteral("walls/w1/routes/") + routeId;
        session = newSession(store);
        // Stored before the hold is taken below, because creating this route is a write too and
        // would otherwise be the one caught.
        const ClimbingRoute opened = storedRouteWithPhoto(routeId);
        const QString cropped = photoFile(QStringLiteral("cropped"), QColor(10, 200, 10));

        firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
        handOverCropEdit(opened, cropped);
        const std::vector<KeptUploadJob> kept = keptOnDisk();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].kind, QStringLiteral("route-edit"));
        EXPECT_EQ(kept[0].meta, (QMap<QString, QString>{{"kind", "route-edit"}, {"wallId", wallId},
                                                         {"name", "Crimp line (cropped)"}}));
        // The hold catches the write of the route document, which comes after the upload. Both
        // cases therefore start with the cropped photo already in the file store.
        ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }, 15000));
        if (savedBeforeTheKill) {
            hold.release();
            ASSERT_TRUE(finished(*session));
            awaitTask(keptUploadJobs::putDurably(store, uid, kept[0]));
        } else {
            // A refused permission ends the job as failed, and the stored route keeps its old name
            // because its write never went through.
            hold.fail(firestore::ErrorCode::PermissionDenied, QStringLiteral("refused"));
            ASSERT_TRUE(runUntil([&] { return jobsOf(*session).at(0).phase == UploadPhase::failed; }, 15000));
            EXPECT_EQ(storedRoute(wallId, routeId).value("name"), Value("Crimp line"));
        }
        // The first photo plus the cropped one, in both cases. The count has to be the same after
        // the second run.
        EXPECT_EQ(objectsUnder(folder).size(), 2) << "its photo went up";

        const auto again = nextRun();
        // A failed job is listed again by the next session but does not start by itself, so this
        // case needs the explicit retry. The saved case resumes as soon as the queue opens.
        if (!savedBeforeTheKill) {
            ASSERT_EQ(jobsOf(*again).size(), 1u);
            EXPECT_EQ(jobsOf(*again)[0].phase, UploadPhase::failed) << "failed for good: run again when asked";
            awaitTask(again->read(uploadJobsProvider.notifier())->retry(jobsOf(*again)[0].id));
        }
        ASSERT_TRUE(finished(*again));

        const ClimbingRoute saved = *awaitTask(repository()->getById(wallId, routeId));
        EXPECT_EQ(saved.name, QStringLiteral("Crimp line (cropped)"));
        ASSERT_EQ(saved.imageUrls.size(), 1) << saved.imageUrls.join(' ').toStdString();
        // Just the start of the name is checked, as the number given to an edit's photo is not
        // part of what this test promises.
        EXPECT_TRUE(pathOf(saved.imageUrls[0]).startsWith(folder + QStringLiteral("/photo_")));
        ASSERT_EQ(saved.photoBackups.size(), 1);
        EXPECT_EQ(saved.photoBackups[0].url, opened.imageUrls.first());
        // The backup was handed over with a local file path. After the save it has to name the
        // stored URL of that same cropped photo, or the pair would no longer match.
        EXPECT_EQ(saved.photoBackups[0].cropped, saved.imageUrls[0]);
        EXPECT_EQ(objectsUnder(folder).size(), 2) << "the uncropped and one cropped photo";
        EXPECT_TRUE(keptUploadJobs::load(*store, uid).empty());
        EXPECT_TRUE(keptUploadFiles::keys(*store, uid).isEmpty());
    }
}

TEST_F(KeptRouteSaveTest, aFailingEditIsReportedWithItsRouteAndClosingItRemovesItsCopies)
{
    // The route was deleted while the page was open.
    ClimbingRoute gone = record();
    // The route gets an id but is never stored, so to the backend it looks like one deleted in the
    // meantime.
    gone.id = QStringLiteral("rGone01");
    ClimbingRoute::Changes rename;
    rename.name = QStringLiteral("Renamed");
    awaitTask(startKeptRouteEdit(session, gone.copyWith(rename), gone, uid, {photoFile(QStringLiteral("new"))}, {}));
    ASSERT_TRUE(runUntil([&] { return jobsOf(*session).at(0).phase == UploadPhase::failed; }, 15000));

    QStringList contexts;
    for (const QJsonObject& report : uploadReports()) contexts << report.value("context").toString();
    EXPECT_TRUE(contexts.contains(QStringLiteral("route.save w1/rGone01"))) << contexts.join(", ").toStdString();
    // The upload is removed in the background after the failure, hence the wait. The local copy
    // and the record stay, as the next checks show, so a retry can still upload the photo again.
    EXPECT_TRUE(runUntil([&] { return objectsUnder(QStringLiteral("walls/w1/routes")).isEmpty(); }))
        << "nothing will name its upload";
    ASSERT_EQ(keptOnDisk().size(), 1u) << "kept for a retry";
    EXPECT_EQ(keptUploadFiles::keys(*store, uid).size(), 1);

    session->read(uploadJobsProvider.notifier())->dismiss(jobsOf(*session)[0].id);
    // Checked without a wait, so dismissing has to remove the local copies and the record before
    // it returns.
    EXPECT_TRUE(keptUploadFiles::keys(*store, uid).isEmpty());
    EXPECT_TRUE(keptUploadJobs::load(*store, uid).empty());
}

// Differs from the deleted route above in that a refused write leaves the uploads in place. They
// go when the job is dismissed, and the photos a stored route already had must survive that.
TEST_F(KeptRouteSaveTest, closingASaveRefusedAfterItsUploadsTakesItsPhotosFromTheFileStore)
{
    struct Case {
        const char* name;
        bool edit;  // else a creation
    };
    const Case cases[] = {{"a creation", false}, {"an edit of a stored route", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString routeId = c.edit ? QStringLiteral("rEdit01") : QStringLiteral("rNew01");
        const QString folder = QStringLiteral("walls/w1/routes/") + routeId;
        session = newSession(store);
        QStringList before;
        // Left empty here and filled in each branch, because the edit first has to store its route
        // with ordinary writes that must not be held.
        firestore::embedded::WriteHold hold;
        if (c.edit) {
            const ClimbingRoute opened = storedRouteWithPhoto(routeId);
            before = objectsUnder(folder);
            ASSERT_EQ(before.size(), 1);
            hold = backend->firestoreEngine().holdNextWrite();
            handOverCropEdit(opened, photoFile(QStringLiteral("cropped"), QColor(10, 200, 10)));
        } else {
            hold = backend->firestoreEngine().holdNextWrite();
            handOverCreation(routeId, {photoFile(QStringLiteral("a")), photoFile(QStringLiteral("b"), QColor(0, 0, 200))});
        }
        // Its photos are up when its write is refused for good.
        ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }, 15000));
        hold.fail(firestore::ErrorCode::PermissionDenied, QStringLiteral("refused"));
        ASSERT_TRUE(runUntil([&] { return !jobsOf(*session).empty() && jobsOf(*session).back().phase == UploadPhase::failed; }, 15000));
        // For the creation 0 + 2 photos, for the edit 1 + 1, so two objects in either case.
        EXPECT_EQ(objectsUnder(folder).size(), before.size() + (c.edit ? 1 : 2)) << "kept for a retry";

        session->read(uploadJobsProvider.notifier())->dismiss(jobsOf(*session).back().id);
        // Compares the names and not just the count: the creation's folder has to end empty, and
        // the edit's must hold exactly the photo it held before.
        EXPECT_TRUE(runUntil([&] { return objectsUnder(folder) == before; }, 15000))
            << "left: " << objectsUnder(folder).join(' ').toStdString();
        EXPECT_TRUE(keptUploadFiles::keys(*store, uid).isEmpty());
        if (c.edit) {
            // The stored route still names its one photo, so the refused edit changed neither the
            // document nor the file behind it.
            EXPECT_EQ(awaitTask(repository()->getById(wallId, routeId))->imageUrls.size(), 1);
        }
    }
}

TEST_F(KeptRouteSaveTest, theUsersQueueOpeningRemovesOnlyTheUsersFoldersNoKeptSaveOwns)
{
    // Makes the folder for the given owner and key with one photo inside, and returns the copy's
    // path for use in a record.
    const auto keptIn = [&](const QString& owner, const QString& key) {
        return keptUploadFiles::copyInto(keptUploadFiles::saveFolder(*store, owner, key), photoFile(key), "photo-0.jpg");
    };
    // A save killed while copying (no record), a kept creation and a kept edit (both failed, so
    // they wait), and another person's folders.
    keptIn(uid, QStringLiteral("orphan"));
    const KeptRouteCreation creating{.folderKey = "creating", .routeId = "RtKept0001", .route = record(),
                                     .photos = {keptIn(uid, QStringLiteral("creating"))}};
    ClimbingRoute opened = record();
    opened.id = QStringLiteral("r9");
    const KeptRouteEdit editing{.folderKey = "editing", .editorUid = uid, .uploadsMs = 1, .updated = opened,
                                .base = opened, .newPhotos = {keptIn(uid, QStringLiteral("editing"))}, .backups = {}};
    // Both records are marked failed so that opening the queue leaves them waiting. A running save
    // could finish or clean up its own folder and blur what the check shows.
    keptUploadJobs::put(store, uid, KeptUploadJob{.key = "k1", .kind = "route", .inputs = keptRouteCreationToJson(creating),
                                                  .label = "Crimp line", .failed = true});
    keptUploadJobs::put(store, uid, KeptUploadJob{.key = "k2", .kind = "route-edit", .inputs = keptRouteEditToJson(editing),
                                                  .label = "Crimp line", .failed = true});
    keptIn(QStringLiteral("someone"), QStringLiteral("theirs"));
    // Uses the same key as the user's own orphan, so a clean-up that matched keys without regard
    // to the owner would be caught.
    keptIn(QStringLiteral("someone"), QStringLiteral("orphan"));

    session->read(uploadJobsProvider.notifier())->openFor(uid);
    drainEvents();
    // The user's orphan is gone, while the two folders named by a record's folder key remain, one
    // for a creation and one for an edit. Both kinds of record have to be consulted, or a waiting
    // save would lose its photos.
    EXPECT_EQ(keptUploadFiles::keys(*store, uid), (QSet<QString>{QStringLiteral("creating"), QStringLiteral("editing")}));
    EXPECT_EQ(keptUploadFiles::keys(*store, QStringLiteral("someone")),
              (QSet<QString>{QStringLiteral("theirs"), QStringLiteral("orphan")}));
}

}  // namespace vrex::testing
