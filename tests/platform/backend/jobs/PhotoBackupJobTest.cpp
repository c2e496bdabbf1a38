// Crop backups past their end leave their routes, and their uncropped photos the file store, on the
// whole embedded backend: after a route write and when the backend starts, by the server's clock.
#include "platform/backend/jobs/PhotoBackupJob.h"
#include "platform/backend/jobs/SharedWallFiles.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/storage/DownloadUrl.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageException.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/platform/backend/jobs/JobsFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;
using firestore::FieldValue;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;
using firestore::Write;

const QString kRoute = QStringLiteral("walls/w1/routes/r1");
// Holds the trailing slash, so file names are appended directly. For a wall's route the folder
// matches the document path, but an outdoor problem's photos lie under walls/ while its document
// lies under outdoorAreas/.
const QString kRouteFolder = QStringLiteral("walls/w1/routes/r1/");

// Tests store photos, seed routes whose backups name them, let the job run with settle, and then
// check both the route's fields and the files left. Two clocks matter: clock is the process's and
// stands for the device, while serverClock is installed in the server and decides when a backup
// has ended. They start equal, and tests move serverClock alone to show which one counts. After
// restartAt the server no longer uses serverClock, so from then on time is set through clock.
class PhotoBackupJobTest : public JobsTest {
protected:
    void SetUp() override
    {
        // The base class goes first because server() needs the running backend. serverClock is set
        // before it is installed and before madeAt is read, so all three agree on the starting
        // moment.
        JobsTest::SetUp();
        serverClock.setNow(clock.now());
        server().setClock(&serverClock);
        madeAt = serverMs();
        seed(QStringLiteral("walls/w1"), {{"name", "Boulder bar"}, {"creatorId", "wally"}});
    }
    void TearDown() override
    {
        // The server holds a pointer to serverClock, which belongs to this fixture, so it gets its
        // own clock back before the base class tears down. The guard covers a test that ends with
        // no running backend, where server() could not be used.
        if (backend && backend->isRunning()) server().setClock(nullptr);
        JobsTest::TearDown();
    }

    std::int64_t serverMs() const { return serverClock.now().toMSecsSinceEpoch(); }

    // A photo stored at the path, and the download address the route keeps of it.
    QString photo(const QString& path)
    {
        // The photo is stored as the server, not as a signed-in climber, so it does not belong to
        // the route's author.
        backend->storageEngine().putAsServer(path, QByteArray(256, 'j'), QStringLiteral("image/jpeg"));
        // The fully encoded form keeps the percent-encoding of the object path, so the text stored
        // in the route can be parsed back to the same path.
        return storage::downloadUrl(backend->baseUrl(), backend->storageEngine().bucket(), path, QStringLiteral("t0k3n"))
            .toString(QUrl::FullyEncoded);
    }
    bool holds(const QString& path) { return backend->storageEngine().holdsObject(path); }

    // A backup entry as the route update stores it.
    static ValueMap backup(const QString& url, const QString& cropped, std::int64_t until)
    {
        // url is the uncropped photo, the file to be deleted at the end; cropped is the one the
        // route shows instead. until is in milliseconds since the epoch.
        return {{"url", url},
                {"cropped", cropped},
                {"rect", ValueMap{{"l", 0.1}, {"t", 0.0}, {"r", 0.9}, {"b", 1.0}}},
                {"until", until}};
    }
    // A route of `creator` with these photos and backups, `photoBackupUntil` the earliest end, as
    // the app writes it (the write itself is a route write).
    void seedRoute(const QString& path, const QStringList& photos, const ValueList& backups,
                   const QString& creator = QStringLiteral("alice"))
    {
        ValueList urls;
        for (const QString& url : photos) urls.emplace_back(url);
        // Takes the second path segment as the wall id: "walls/w1/routes/r1" gives w1, and
        // "outdoorAreas/o-crag/problems/o-p1" gives o-crag.
        ValueMap route{{"wallId", path.section(QLatin1Char('/'), 1, 1)},
                       {"name", "Crimp line"},
                       {"grade", "6A"},
                       {"imageUrls", urls},
                       {"creatorId", creator},
                       {"creatorName", "Alice"},
                       {"createdAt", Timestamp::fromDateTime(clock.now())},
                       {"syncRevision", 3},
                       {"updatedAt", Timestamp::fromDateTime(clock.now())},
                       {"updatedAtClientMs", clock.now().toMSecsSinceEpoch()},
                       {"updatedBy", creator}};
        // A route without backups gets neither field, rather than an empty list.
        if (!backups.empty()) {
            route.insert("photoBackups", backups);
            std::optional<std::int64_t> earliest;
            for (const Value& entry : backups) {
                if (const auto* until = entry.toMap() ? entry.toMap()->value("until").getIf<std::int64_t>() : nullptr)
                    earliest = std::min(earliest.value_or(*until), *until);
            }
            // When no entry has a usable end, the field is left out. Otherwise it holds the
            // smallest: with ends at madeAt - 1 and madeAt + 3600000 it is madeAt - 1.
            if (earliest) route.insert("photoBackupUntil", *earliest);
        }
        seed(path, route);
    }
    // A missing document or field gives a default Value, so a comparison fails normally. The
    // checks that use stored(path)-> need the document to exist.
    Value field(const QString& path, const char* name)
    {
        return stored(path).value_or(ValueMap{}).value(QString::fromLatin1(name));
    }
    // One drain is not taken as enough: the job answers a route write with a write of its own,
    // which is an event too. Several rounds let that chain come to rest before anything is
    // checked.
    void settle()
    {
        for (int i = 0; i < 5; ++i) drainEvents();
    }
    // Stops the backend and starts it again on the same data folder, the process's clock set to
    // `at` (the server's own clock then).
    void restartAt(const QDateTime& at)
    {
        // The clock is taken out while the backend still exists, since server() belongs to it. The
        // process clock is then set before start(), so that the work done at startup already sees
        // the new time.
        server().setClock(nullptr);
        backend.reset();
        clock.setNow(at);
        start();
        settle();
    }

    // Must stay alive as long as the server points to it, which is why TearDown and restartAt
    // detach it first.
    clock::ManualClock serverClock;
    std::int64_t madeAt = 0;  // when the crops were saved, by the server's clock
};

// The cases fix the boundary: a backup counts as ended once the server's time reaches until, not
// only when it has passed it. With a window of 72 hours, 259200000 ms, the entry stays at
// 259199999 ms after the crop and goes at 259200000.
TEST_F(PhotoBackupJobTest, aBackupGoesAtItsEndByTheServersClockAndNotBefore)
{
    constexpr std::chrono::milliseconds window = 72h;
    struct Case {
        const char* name;
        std::chrono::milliseconds after;  // since the crop was saved
        bool kept;
    };
    // The times rise from case to case, 48 hours to 168, so the server's clock never runs
    // backwards during the test.
    const Case cases[] = {
        {"a day before its end", window - 24h, true},
        {"a millisecond before its end", window - 1ms, true},
        {"at its end", window, false},
        {"a millisecond after its end", window + 1ms, false},
        {"a week after", window + 96h, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own route, t1 to t5, so commitsOf starts from zero and counts only
        // this case's writes.
        const QString route = QStringLiteral("walls/w1/routes/t%1").arg(++n);
        const QString uncropped = route + QStringLiteral("/photo_0.jpg");
        const QString cropped = route + QStringLiteral("/photo_1700000000000_0.jpg");
        const QString croppedUrl = photo(cropped);
        const ValueMap entry = backup(photo(uncropped), croppedUrl, madeAt + window.count());
        // The device's clock stays at the crop; only the server's moves.
        serverClock.setNow(QDateTime::fromMSecsSinceEpoch(madeAt + c.after.count(), Qt::UTC));
        seedRoute(route, {croppedUrl}, {entry});
        settle();

        if (c.kept) {
            EXPECT_EQ(field(route, "photoBackups"), Value(ValueList{entry}));
            EXPECT_EQ(field(route, "photoBackupUntil"), Value(madeAt + window.count()));
            // The single commit is the seed itself.
            EXPECT_EQ(commitsOf(route), 1) << "nothing to drop, nothing written";
        } else {
            EXPECT_FALSE(stored(route)->contains("photoBackups"));
            EXPECT_FALSE(stored(route)->contains("photoBackupUntil"));
            // The first commit is the seed and the second is the job's removal of the fields. That
            // removal is again a route write, and a third commit would mean the job keeps
            // answering itself.
            EXPECT_EQ(commitsOf(route), 2) << "one write, and its own turn writes nothing more";
        }
        // The uncropped file shares the fate of its entry, while the cropped one stays in both
        // cases because the route shows it.
        EXPECT_EQ(holds(uncropped), c.kept);
        EXPECT_TRUE(holds(cropped));
        EXPECT_EQ(field(route, "imageUrls"), Value(ValueList{croppedUrl}));
    }
}

// An ended entry always leaves the list here, but its file goes only if nothing in the route names
// it any more and it lies in the route's own folder. Of the seven entries, five have ended and two
// remain; of the five files those name, only photo_0.jpg is deleted.
TEST_F(PhotoBackupJobTest, whatTheRouteStillNamesKeepsItsFileAndOnlyTheRoutesOwnFolderIsCleared)
{
    // One millisecond before the server's present, so already ended; running lies an hour ahead.
    const std::int64_t expired = madeAt - 1;
    const std::int64_t running = madeAt + 3600'000;
    const QString shown = photo(kRouteFolder + "photo_1700000000000_0.jpg");
    const QString gone = photo(kRouteFolder + "photo_0.jpg");
    const QString stillShown = photo(kRouteFolder + "photo_1.jpg");
    const QString backedUpAgain = photo(kRouteFolder + "photo_2.jpg");
    const QString recropped = photo(kRouteFolder + "photo_1700000000001_0.jpg");
    const QString wallPhoto = photo(QStringLiteral("walls/w1/photo_0.jpg"));
    const QString neighbours = photo(QStringLiteral("walls/w1/routes/r2/photo_0.jpg"));
    const ValueMap keptBackup = backup(backedUpAgain, recropped, running);
    // An entry that is not a map has no end to judge. The job must keep it untouched and not
    // stumble over it.
    const Value notABackup = Value("left as it was");
    const ValueList backups{
        backup(gone, shown, expired),
        backup(stillShown, shown, expired),      // its uncropped photo is a photo of the route again
        backup(backedUpAgain, shown, expired),   // a running backup keeps the same photo
        keptBackup,
        backup(wallPhoto, shown, expired),       // a photo routes share: the wall's
        backup(neighbours, shown, expired),      // another route's photo
        notABackup,
    };
    seedRoute(kRoute, {shown, stillShown, recropped}, backups);
    settle();

    // The remaining entries keep their order, and the unreadable one survives beside the running
    // one.
    EXPECT_EQ(field(kRoute, "photoBackups"), Value(ValueList{keptBackup, notABackup}));
    // The stored earliest end has to move with the list: the seed wrote madeAt - 1, and after the
    // ended entries are gone the next one is running.
    EXPECT_EQ(field(kRoute, "photoBackupUntil"), Value(running));
    EXPECT_FALSE(holds(kRouteFolder + "photo_0.jpg"));
    // These stay for different reasons: photo_1 is among the route's photos, photo_2 is held by
    // the running backup, the two crops are shown, and the last two lie outside the route's
    // folder.
    const QStringList keptFiles{kRouteFolder + "photo_1.jpg", kRouteFolder + "photo_2.jpg",
                                kRouteFolder + "photo_1700000000000_0.jpg", kRouteFolder + "photo_1700000000001_0.jpg",
                                QStringLiteral("walls/w1/photo_0.jpg"), QStringLiteral("walls/w1/routes/r2/photo_0.jpg")};
    for (const QString& path : keptFiles)
        EXPECT_TRUE(holds(path)) << path.toStdString();
    // Nothing else of the route changed: not its photos, nor its write stamp or revision.
    EXPECT_EQ(field(kRoute, "imageUrls"), Value(ValueList{shown, stillShown, recropped}));
    EXPECT_EQ(field(kRoute, "syncRevision"), Value(3));
    EXPECT_EQ(field(kRoute, "updatedBy"), Value("alice"));
}

// Deleting a route removes the files it named, both its photos and its backups' uncropped ones,
// but only inside its own folder. Files elsewhere stay although the route listed them, and so does
// a file in the folder that the route never named.
TEST_F(PhotoBackupJobTest, aDeletedRoutesPhotosAndBackupsGoWhoeverUploadedThemAndSharedFilesStay)
{
    struct Case {
        const char* name;
        QString route;   // the document
        QString folder;  // its photos' folder
    };
    // The second case separates the document's path from the photo folder: the problem lies under
    // outdoorAreas/sk-a1, its photos under walls/sk-a1/routes/p1/. Code that derived the folder
    // from the document path alone would miss them.
    const Case cases[] = {{"a wall's route", kRoute, kRouteFolder},
                          {"an outdoor problem", QStringLiteral("outdoorAreas/sk-a1/problems/p1"),
                           QStringLiteral("walls/sk-a1/routes/p1/")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString own = photo(c.folder + "photo_0.jpg");
        // A co-author's addition: stored in someone else's name, which the author may not remove.
        const QString coAuthors = photo(c.folder + "photo_1700000000000_0.jpg");
        // Named only by the backup, whose end is still an hour away: once the route is gone, its
        // file does not wait for that end.
        const QString uncropped = photo(c.folder + "photo_1.jpg");
        const QString cropped = photo(c.folder + "photo_1700000000001_0.jpg");
        const QString wallPhoto = photo(QStringLiteral("walls/w1/photo_0.jpg"));
        const QString templatePhoto = photo(QStringLiteral("walls/w1/generator/1700000000000.jpg"));
        const QString neighbours = photo(QStringLiteral("walls/w1/routes/r2/photo_0.jpg"));
        const QString notOurs = photo(c.folder + "photo_2.jpg");  // in the folder, named by nothing
        // The wall's photo, the template's and the neighbour's are all listed as photos of this
        // route, so they survive because of where they lie and not because they went unnoticed.
        seedRoute(c.route, {own, coAuthors, cropped, wallPhoto, templatePhoto, neighbours},
                  {backup(uncropped, cropped, madeAt + 3600'000)});
        settle();

        server().commit({Write::remove(c.route)}, firestore::embedded::Auth::server());
        // Waits until the first file is gone, within a limit, and then settles so that the other
        // removals are finished before the checks.
        EXPECT_TRUE(runUntil([&] { return !holds(c.folder + "photo_0.jpg"); }, 15000));
        settle();
        for (const char* name : {"photo_0.jpg", "photo_1700000000000_0.jpg", "photo_1.jpg", "photo_1700000000001_0.jpg"})
            EXPECT_FALSE(holds(c.folder + QString::fromLatin1(name))) << name;
        const QStringList staying{QStringLiteral("walls/w1/photo_0.jpg"), QStringLiteral("walls/w1/generator/1700000000000.jpg"),
                                  QStringLiteral("walls/w1/routes/r2/photo_0.jpg"), c.folder + "photo_2.jpg"};
        for (const QString& path : staying)
            EXPECT_TRUE(holds(path)) << path.toStdString();
    }
}

// Both routes hold a backup that ends at the same moment, yet only the one written afterwards
// loses it. A route write makes the job look at that route alone, so the passing of time by itself
// changes nothing on the neighbour.
TEST_F(PhotoBackupJobTest, anotherRoutesBackupsWaitForTheirOwnWrite)
{
    const QString neighbour = QStringLiteral("walls/w1/routes/r2");
    const QString ownCropped = photo(kRouteFolder + "photo_1700000000000_0.jpg");
    const QString neighbourCropped = photo(neighbour + "/photo_1700000000000_0.jpg");
    const ValueMap ownBackup = backup(photo(kRouteFolder + "photo_0.jpg"), ownCropped, madeAt + 1000);
    const ValueMap neighbourBackup = backup(photo(neighbour + "/photo_0.jpg"), neighbourCropped, madeAt + 1000);
    seedRoute(kRoute, {ownCropped}, {ownBackup});
    seedRoute(neighbour, {neighbourCropped}, {neighbourBackup}, QStringLiteral("bob"));
    settle();
    // Taken after settling, so any later write to the neighbour, even one that leaves its content
    // the same, shows as a different version.
    const std::int64_t neighbourVersion = versionOf(neighbour);

    serverClock.advance(2s);
    // Writes the same content again: the write itself starts the check, whatever it changes.
    seedRoute(kRoute, {ownCropped}, {ownBackup});
    settle();

    EXPECT_FALSE(stored(kRoute)->contains("photoBackups"));
    EXPECT_FALSE(holds(kRouteFolder + "photo_0.jpg"));
    EXPECT_EQ(versionOf(neighbour), neighbourVersion);
    EXPECT_EQ(field(neighbour, "photoBackups"), Value(ValueList{neighbourBackup}));
    EXPECT_TRUE(holds(neighbour + "/photo_0.jpg"));
}

// An ordinary edit by the author, which does not mention the backups, is enough to clear those
// that ended in the meantime.
TEST_F(PhotoBackupJobTest, theAuthorsEditOfTheRouteDropsWhatExpiredMeanwhile)
{
    struct Case {
        const char* name;
        QString route;
        QString folder;
    };
    const Case cases[] = {
        {"an indoor route", kRoute, kRouteFolder},
        {"an outdoor problem", QStringLiteral("outdoorAreas/o-crag/problems/o-p1"), QStringLiteral("walls/o-crag/routes/o-p1/")},
    };
    // The routes are seeded with this uid as their creator, so the update below is made by their
    // author.
    const QString alice = signInAs(QStringLiteral("alice"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString cropped = photo(c.folder + "photo_1700000000000_0.jpg");
        // Counted from the server's present and not from madeAt, because each case moves the clock
        // on by 72 hours. In the second case the backup therefore ends 144 hours after madeAt;
        // counted from madeAt it would have ended before it was seeded.
        const ValueMap entry = backup(photo(c.folder + "photo_0.jpg"), cropped, serverMs() + std::int64_t(72 * 3600'000));
        seedRoute(c.route, {cropped}, {entry}, alice);
        settle();
        // Shows that the backup was still there before the clock moved, so its later absence is
        // due to the edit.
        ASSERT_EQ(field(c.route, "photoBackups"), Value(ValueList{entry}));

        // Lands exactly on the end, which already counts as ended. The device's clock stays where
        // it was, so updatedAtClientMs is 72 hours behind the server.
        serverClock.advance(72h);
        awaitTask(db().doc(c.route).update(ValueMap{{"name", "Crimp line direct"},
                                                    {"syncRevision", 4},
                                                    {"updatedAt", FieldValue::serverTimestamp()},
                                                    {"updatedAtClientMs", clock.now().toMSecsSinceEpoch()},
                                                    {"updatedBy", alice}}));
        settle();

        // The job writes after the author, and must drop the two fields without undoing the new
        // name.
        EXPECT_EQ(field(c.route, "name"), Value("Crimp line direct"));
        EXPECT_FALSE(stored(c.route)->contains("photoBackups"));
        EXPECT_FALSE(stored(c.route)->contains("photoBackupUntil"));
        EXPECT_FALSE(holds(c.folder + "photo_0.jpg"));
        EXPECT_TRUE(holds(c.folder + "photo_1700000000000_0.jpg"));
    }
}

// Nothing is written to the routes while the backend is down, so the check at startup has to find
// the ended backups by itself. It covers wall routes and outdoor problems, and must leave alone
// whatever is not due.
TEST_F(PhotoBackupJobTest, whatExpiredWhileTheBackendWasStoppedGoesWhenItStartsOnce)
{
    const QDateTime saved = clock.now();
    const std::int64_t end = saved.toMSecsSinceEpoch() + std::int64_t(72 * 3600'000);
    const QString problem = QStringLiteral("outdoorAreas/o-crag/problems/o-p1");
    const QString problemFolder = QStringLiteral("walls/o-crag/routes/o-p1/");
    const QString later = QStringLiteral("walls/w1/routes/r3");
    const QString without = QStringLiteral("walls/w1/routes/r4");

    const QString routeCropped = photo(kRouteFolder + "photo_1700000000000_0.jpg");
    seedRoute(kRoute, {routeCropped}, {backup(photo(kRouteFolder + "photo_0.jpg"), routeCropped, end)});
    const QString problemCropped = photo(problemFolder + "photo_1700000000000_0.jpg");
    seedRoute(problem, {problemCropped}, {backup(photo(problemFolder + "photo_0.jpg"), problemCropped, end)});
    const QString laterCropped = photo(later + "/photo_1700000000000_0.jpg");
    // Ends one minute after the others, so it is still running at the first two starts.
    const ValueMap laterBackup = backup(photo(later + "/photo_0.jpg"), laterCropped, end + 60'000);
    seedRoute(later, {laterCropped}, {laterBackup});
    // This route's photo_0.jpg has no backup and is what the route shows, so the file name alone
    // must never lead to its removal.
    seedRoute(without, {photo(without + "/photo_0.jpg")}, {});
    settle();

    // One millisecond past the end shared by kRoute and the problem.
    restartAt(saved.addMSecs(72 * 3600'000 + 1));
    // Read after the first restart, as the baseline for the second one.
    const std::int64_t laterVersion = versionOf(later);
    const std::int64_t withoutVersion = versionOf(without);

    for (const QString& path : {kRoute, problem}) {
        EXPECT_FALSE(stored(path)->contains("photoBackups")) << path.toStdString();
        EXPECT_FALSE(stored(path)->contains("photoBackupUntil")) << path.toStdString();
    }
    EXPECT_FALSE(holds(kRouteFolder + "photo_0.jpg"));
    EXPECT_FALSE(holds(problemFolder + "photo_0.jpg"));
    EXPECT_EQ(field(later, "photoBackups"), Value(ValueList{laterBackup}));
    EXPECT_TRUE(holds(later + "/photo_0.jpg"));
    EXPECT_TRUE(holds(without + "/photo_0.jpg"));

    // A second start finds nothing due and writes nothing; the next backup goes at its own end.
    const std::int64_t routeVersion = versionOf(kRoute);
    // Time moves by one millisecond only, so nothing new is due, and equal versions prove that
    // this start wrote to none of the three routes.
    restartAt(saved.addMSecs(72 * 3600'000 + 2));
    EXPECT_EQ(versionOf(kRoute), routeVersion);
    EXPECT_EQ(versionOf(later), laterVersion);
    EXPECT_EQ(versionOf(without), withoutVersion);
    // This is exactly the end of the later backup, 60000 ms after the first one, so at startup too
    // the end itself already counts as ended.
    restartAt(saved.addMSecs(72 * 3600'000 + 60'000));
    EXPECT_FALSE(stored(later)->contains("photoBackups"));
    EXPECT_FALSE(holds(later + "/photo_0.jpg"));
    EXPECT_EQ(versionOf(without), withoutVersion);
}

// Neither the route's backup fields nor the uncropped file can be removed by a climber who is not
// the author, even after the backup has ended.
TEST_F(PhotoBackupJobTest, anotherClimberCanNeitherDropABackupNorRemoveItsPhoto)
{
    const QString cropped = photo(kRouteFolder + "photo_1700000000000_0.jpg");
    const QString uncropped = kRouteFolder + "photo_0.jpg";
    const ValueMap entry = backup(photo(uncropped), cropped, madeAt + 1000);
    seedRoute(kRoute, {cropped}, {entry});
    settle();
    // The backup ended a second ago, but the route has not been written since, so its entry and
    // file are still there for Carol to try.
    serverClock.advance(2s);

    const QString carol = signInAs(QStringLiteral("carol"));
    try {
        // The update carries the stamps of an ordinary edit in Carol's name along with the two
        // deletions.
        awaitTask(db().doc(kRoute).update(
            std::vector<std::pair<firestore::FieldPath, Value>>{{"photoBackups", FieldValue::deleteField()},
                                                                 {"photoBackupUntil", FieldValue::deleteField()},
                                                                 {"updatedAt", FieldValue::serverTimestamp()},
                                                                 {"updatedAtClientMs", clock.now().toMSecsSinceEpoch()},
                                                                 {"updatedBy", carol}}));
        // Reached only if the update went through; without it a missing exception would let the
        // test pass.
        ADD_FAILURE() << "another climber dropped the backups";
    } catch (const firestore::FirestoreException& e) {
        EXPECT_EQ(e.code(), firestore::ErrorCode::PermissionDenied);
    }
    try {
        // The file store is asked directly, since its permission check is separate from the
        // database's and reports its own exception type and code.
        awaitTask(backend->storage().ref(uncropped).deleteObject());
        ADD_FAILURE() << "another climber removed the uncropped photo";
    } catch (const storage::StorageException& e) {
        EXPECT_EQ(e.code(), QStringLiteral("unauthorized"));
    }
    settle();
    // Refused attempts are not route writes, so they must not set the job off either: the ended
    // entry is still there after settling.
    EXPECT_EQ(field(kRoute, "photoBackups"), Value(ValueList{entry}));
    EXPECT_TRUE(holds(uncropped));
}


// A template's photo is one file that the template and every route generated from it show: a
// generated route cropped since, its backups past their end, never takes it away, neither after
// the route's write nor at the next start, and neither does an address that climbs out of the
// route's folder to it.
TEST_F(PhotoBackupJobTest, aTemplatesPhotoSharedWithItsRoutesOutlivesTheirExpiredBackups)
{
    const QString shared = QStringLiteral("walls/w1/generator/1766192400000.jpg");
    const QString sharedUrl = photo(shared);
    seed(QStringLiteral("wallTemplates/t1"),
         {{"v", 1}, {"wallId", "w1"}, {"authorId", "alice"}, {"name", "Left arete"}, {"photoUrl", sharedUrl}});
    // The object path starts with the route's own folder but resolves elsewhere:
    // walls/w1/routes/r1/../../generator/1766192400000.jpg is
    // walls/w1/generator/1766192400000.jpg. A plain prefix comparison would take it for the
    // route's own file.
    const QString climbingOut =
        storage::downloadUrl(backend->baseUrl(), backend->storageEngine().bucket(),
                             kRouteFolder + QStringLiteral("../../generator/1766192400000.jpg"), QStringLiteral("t0k3n"))
            .toString(QUrl::FullyEncoded);
    const QString cropped = photo(kRouteFolder + "photo_1700000000000_0.jpg");
    const QString ownUncropped = photo(kRouteFolder + "photo_0.jpg");
    // All three backups ended a millisecond ago. Two lead to the shared photo, one directly and
    // one by the climbing path, and the third is the route's own.
    seedRoute(kRoute, {cropped},
              {backup(sharedUrl, cropped, madeAt - 1), backup(climbingOut, cropped, madeAt - 1),
               backup(ownUncropped, cropped, madeAt - 1)});
    // Another generated route still shows the photo as it is.
    seedRoute(QStringLiteral("walls/w1/routes/r2"), {sharedUrl}, {});
    settle();

    // The entries go for all three, including the two whose file is kept.
    EXPECT_FALSE(stored(kRoute)->contains("photoBackups"));
    EXPECT_TRUE(holds(shared));
    EXPECT_FALSE(holds(kRouteFolder + "photo_0.jpg")) << "the route's own photo still goes";

    // A backup that ends while the backend is stopped goes at the next start; the photo stays.
    const QString later = QStringLiteral("walls/w1/routes/r3");
    const QString laterCropped = photo(later + "/photo_1700000000000_0.jpg");
    const std::int64_t end = madeAt + 3600'000;
    // The backup still runs when the route is written, so only the start after its end can drop
    // it.
    seedRoute(later, {laterCropped}, {backup(sharedUrl, laterCropped, end)});
    settle();
    restartAt(QDateTime::fromMSecsSinceEpoch(end + 1, Qt::UTC));
    EXPECT_FALSE(stored(later)->contains("photoBackups"));
    EXPECT_TRUE(holds(shared));
    // The template and the other route keep the address as well as the file, so neither is left
    // pointing at nothing.
    EXPECT_EQ(field(QStringLiteral("wallTemplates/t1"), "photoUrl"), Value(sharedUrl));
    EXPECT_EQ(field(QStringLiteral("walls/w1/routes/r2"), "imageUrls"), Value(ValueList{sharedUrl}));
}

// Checks the path rule alone, with no backend. A path is shared when its first segment is walls,
// the second is a non-empty wall id and the third is exactly generator; whatever follows does not
// matter. So "walls/generator/1.jpg" fails, because generator stands there in the wall's place,
// and "walls/w1/routes/generator/photo_0.jpg" fails because it comes one segment too late.
TEST(SharedWallFilesTest, aWallsGeneratorFolderIsSharedAtAnyDepthAndNothingElse)
{
    const struct {
        const char* path;
        bool shared;
    } cases[] = {
        {"walls/w1/generator/1766192400000.jpg", true},
        {"walls/w1/generator", true},
        {"walls/w1/generator/x/1.jpg", true},
        {"walls/w1/routes/r1/photo_0.jpg", false},
        {"walls/w1/routes/generator/photo_0.jpg", false},
        {"walls/w1/photo_0.jpg", false},
        {"walls/w1/generators/1.jpg", false},
        {"walls//generator/1.jpg", false},
        {"walls/generator/1.jpg", false},
        {"users/u1/walls/w1/generator/1.jpg", false},
        {"", false},
    };
    // Printing the path tells which row failed, since the rows have no names of their own.
    for (const auto& c : cases) EXPECT_EQ(backend::jobs::isSharedWallFile(QString::fromLatin1(c.path)), c.shared) << c.path;
}

}  // namespace
}  // namespace vrex::testing
