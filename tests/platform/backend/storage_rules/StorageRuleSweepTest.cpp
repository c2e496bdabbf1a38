// Every file the app writes, read, added to, replaced and removed by another person and by its
// owner, on the real backend: the store refuses what no rule names.
#include "tests/platform/backend/storage_rules/StorageRulesFixture.h"

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueList;

constexpr bool Y = true;
constexpr bool N = false;

// What one person may do: read the file, add a new file of the same kind beside it, replace the
// file, remove it.
struct Allowed {
    bool read;
    bool create;
    bool overwrite;
    bool remove;
};

// One kind of file: Alice's file of that kind and a free name of the same kind ("{alice}" stands
// for her uid, "{n}" for a number that differs between Bob's and Alice's additions).
struct Sweep {
    const char* pattern;
    const char* file;
    const char* fresh;
    Allowed other;  // Bob, who made none of it
    Allowed owner;  // Alice, who uploaded the file and made its wall, area and route
};

class StorageRuleSweepTest : public StorageRulesTest {
protected:
    static QString filled(const char* text, const QString& alice, int n)
    {
        return QString::fromLatin1(text).replace("{alice}", alice).replace("{n}", QString::number(n));
    }
};

// The kinds are the ones StorageRules.cpp lists, gathered there from every place in the app that
// names a storage path, and places the app never writes.
const std::vector<Sweep> kSweeps{
    {"users/{uid}/avatar_{ms}.jpg", "users/{alice}/avatar_1.jpg", "users/{alice}/avatar_{n}.jpg", {Y, N, N, N}, {Y, Y, Y, Y}},
    {"walls/{wallId}/cover.jpg", "walls/wA/cover.jpg", "walls/wNew/cover.jpg", {Y, N, N, N}, {Y, Y, Y, Y}},
    {"walls/{wallId}/map.jpg", "walls/wA/map.jpg", "walls/wNew/map.jpg", {Y, N, N, N}, {Y, Y, Y, Y}},
    // A later plan: others add one only while the wall has none stored (this one has).
    {"walls/{wallId}/map_{ms}.jpg", "walls/wA/map_1700.jpg", "walls/wA/map_{n}.jpg", {Y, N, N, N}, {Y, Y, Y, Y}},
    // Anyone editing a wall adds new photos; only their uploader and the wall's author take them back.
    {"walls/{wallId}/gallery/{ms}_{i}.jpg", "walls/wA/gallery/1700_0.jpg", "walls/wA/gallery/{n}_0.jpg", {Y, Y, N, N},
     {Y, Y, Y, Y}},
    {"walls/{wallId}/gallery/{uid}_{ms}_{i}.jpg", "walls/wA/gallery/{alice}_1700_0.jpg",
     "walls/wA/gallery/{alice}_{n}_0.jpg", {Y, N, N, N}, {Y, Y, Y, Y}},
    {"walls/{areaId}/community/{uid}/{kind}-{id}-{slot}.jpg", "walls/o-areaA/community/{alice}/area-area-0.jpg",
     "walls/o-areaA/community/{alice}/sector-s{n}-1.jpg", {Y, N, N, N}, {Y, Y, Y, Y}},
    // A stored route's photos are never replaced, and stay while the route names them.
    {"walls/{wallId}/routes/{routeId}/photo_{i}.jpg", "walls/wA/routes/rA/photo_0.jpg", "walls/wA/routes/rA/photo_{n}.jpg",
     {Y, N, N, N}, {Y, Y, N, N}},
    {"walls/{wallId}/routes/{routeId}/photo_{ms}_{i}.jpg", "walls/wA/routes/rA/photo_1700_0.jpg",
     "walls/wA/routes/rA/photo_{n}_0.jpg", {Y, N, N, N}, {Y, Y, N, N}},
    // Published by the backend.
    {"modules/hold-detect/{file}", "modules/hold-detect/manifest.json", "modules/hold-detect/model_{n}.onnx", {Y, N, N, N},
     {Y, N, N, N}},
    // Places the app never writes.
    {"feedback/…", "feedback/f1.png", "feedback/f{n}.png", {N, N, N, N}, {N, N, N, N}},
    {"walls/{wallId}/{other name}", "walls/wA/notes.txt", "walls/wA/page_{n}.html", {N, N, N, N}, {N, N, N, N}},
    {"walls/{wallId}/gallery/{folder}/…", "walls/wA/gallery/old/1700_0.jpg", "walls/wA/gallery/old/{n}_0.jpg",
     {N, N, N, N}, {N, N, N, N}},
    {"walls/{wallId}/routes/{routeId}/{other name}", "walls/wA/routes/rA/notes.txt", "walls/wA/routes/rA/photo_{n}.png",
     {N, N, N, N}, {N, N, N, N}},
};

TEST_F(StorageRuleSweepTest, anotherPersonReadsWhatTheAppShowsAndChangesNothingOfTheOwners)
{
    const QString alice = person("alice");
    const QString bob = person("bob");

    // Alice's wall (made long ago, with a stored plan), a new wall of hers, her outdoor area, and
    // her route, whose document names its photos.
    const firestore::Timestamp longAgo = firestore::Timestamp::fromDateTime(clock.now().addDays(-30));
    seed("walls/wA", {{"creatorId", alice}, {"createdAt", longAgo}, {"mapImageUrl", "https://plan.example/map.jpg"}});
    seed("walls/wNew", {{"creatorId", alice}, {"createdAt", now()}});
    seed("outdoorAreas/o-areaA", {{"creatorId", alice}, {"createdAt", longAgo}});
    for (const Sweep& sweep : kSweeps) {
        const QString file = filled(sweep.file, alice, 0);
        if (QString::fromLatin1(sweep.pattern).contains("{routeId}/photo_")) continue;
        if (sweep.owner.create) {
            ASSERT_EQ(upload(alice, file), "") << file.toStdString();
        } else {
            backend->storageEngine().putAsServer(file, QByteArray(64, 'x'), "image/jpeg");
        }
    }
    ASSERT_EQ(upload(alice, "walls/wA/routes/rA/photo_0.jpg"), "") << "before the route's document";
    const QString created = urlOf("walls/wA/routes/rA/photo_0.jpg");
    seed("walls/wA/routes/rA", {{"creatorId", alice}, {"wallId", "wA"}, {"imageUrls", ValueList{created}}});
    ASSERT_EQ(upload(alice, "walls/wA/routes/rA/photo_1700_0.jpg"), "") << "an edit's photo";
    const QString edited = urlOf("walls/wA/routes/rA/photo_1700_0.jpg");
    seed("walls/wA/routes/rA", {{"creatorId", alice}, {"wallId", "wA"}, {"imageUrls", ValueList{created, edited}}});

    const auto allowed = [](const std::string& outcome) { return outcome.empty(); };
    for (const Sweep& sweep : kSweeps) {
        const QString file = filled(sweep.file, alice, 0);
        SCOPED_TRACE(sweep.pattern);
        // Bob first: whatever he is refused leaves Alice's file as it was.
        EXPECT_EQ(allowed(read(bob, file)), sweep.other.read) << "Bob reads " << file.toStdString();
        EXPECT_EQ(allowed(upload(bob, filled(sweep.fresh, alice, 1800))), sweep.other.create) << "Bob adds";
        EXPECT_EQ(allowed(upload(bob, file)), sweep.other.overwrite) << "Bob replaces " << file.toStdString();
        EXPECT_EQ(allowed(remove(bob, file)), sweep.other.remove) << "Bob removes " << file.toStdString();
        EXPECT_TRUE(stored(file)) << file.toStdString();

        EXPECT_EQ(allowed(read(alice, file)), sweep.owner.read) << "Alice reads " << file.toStdString();
        EXPECT_EQ(allowed(upload(alice, filled(sweep.fresh, alice, 1900))), sweep.owner.create) << "Alice adds";
        EXPECT_EQ(allowed(upload(alice, file)), sweep.owner.overwrite) << "Alice replaces " << file.toStdString();
        EXPECT_EQ(allowed(remove(alice, file)), sweep.owner.remove) << "Alice removes " << file.toStdString();
        EXPECT_EQ(stored(file), !sweep.owner.remove) << file.toStdString();
    }
}

// What an editor (Bob, who made none of it) uploaded to Alice's wall he replaces himself while no
// wall names it (his save runs again); once the wall names it, a file it shows is its author's.
TEST_F(StorageRuleSweepTest, anEditorReplacesHisOwnFileOfAWallOnlyWhileTheWallDoesNotNameIt)
{
    const QString alice = person("alice");
    const QString bob = person("bob");
    struct Replace {
        const char* file;  // "{bob}" stands for his uid
        const char* field;  // where the wall names it
        bool list;
        bool whileUnnamed;
        bool onceNamed;
        bool byTheAuthor;  // Alice replaces it
    };
    const std::vector<Replace> cases{
        {"walls/wA/gallery/1800_0.jpg", "photoUrls", true, Y, N, Y},
        {"walls/wA/map_1800.jpg", "mapImageUrl", false, Y, N, Y},
        // A climber's own photo is his alone to replace, at any time.
        {"walls/wA/gallery/{bob}_1800_0.jpg", "photoUrls", true, Y, Y, N},
    };
    const auto allowed = [](const std::string& outcome) { return outcome.empty(); };
    for (const Replace& c : cases) {
        const QString file = QString::fromLatin1(c.file).replace("{bob}", bob);
        SCOPED_TRACE(file.toStdString());
        const firestore::Timestamp longAgo = firestore::Timestamp::fromDateTime(clock.now().addDays(-30));
        seed("walls/wA", {{"creatorId", alice}, {"createdAt", longAgo}});
        ASSERT_EQ(upload(bob, file), "");
        EXPECT_EQ(allowed(upload(bob, file)), c.whileUnnamed) << "not named yet";
        const Value named = c.list ? Value(ValueList{urlOf(file)}) : Value(urlOf(file));
        seed("walls/wA", {{"creatorId", alice}, {"createdAt", longAgo}, {QString::fromLatin1(c.field), named}});
        EXPECT_EQ(allowed(upload(bob, file)), c.onceNamed) << "named by the wall";
        EXPECT_TRUE(stored(file));
        EXPECT_EQ(allowed(upload(alice, file)), c.byTheAuthor) << "the author replaces it";
        EXPECT_EQ(allowed(remove(alice, file)), true) << "and removes it";
    }
}

// A person's folder is listed by that person only; no other folder is listed, nobody writes where
// the app writes nothing, and someone signed out reads and writes nothing.
TEST_F(StorageRuleSweepTest, foldersAreListedByTheirOwnerAndNothingIsWrittenOutsideTheRows)
{
    const QString alice = person("alice");
    const QString bob = person("bob");
    seed("walls/wA", {{"creatorId", alice}, {"createdAt", now()}});
    ASSERT_EQ(upload(alice, "users/" + alice + "/avatar_1.jpg"), "");
    ASSERT_EQ(upload(alice, "walls/wA/cover.jpg"), "");
    EXPECT_EQ(list(alice, "users/" + alice), "");
    EXPECT_EQ(list(bob, "users/" + alice), "unauthorized");
    for (const char* folder : {"", "users", "walls", "walls/wA", "modules"}) {
        EXPECT_EQ(list(alice, QString::fromLatin1(folder)), "unauthorized") << folder;
    }

    // Not even an administrator writes where the app writes nothing.
    const QString admin = person("admin");
    seed("roles/" + admin, {{"role", "admin"}});
    for (const char* path : {"feedback/f1.png", "walls/wA/notes.txt", "walls/wA/routes/r1/notes.txt", "other/x.jpg"}) {
        EXPECT_EQ(upload(admin, QString::fromLatin1(path)), "unauthorized") << path;
        EXPECT_EQ(read(admin, QString::fromLatin1(path)), "unauthorized") << path;
    }

    const QString signedOut;
    for (const QString& path : QStringList{"users/" + alice + "/avatar_1.jpg", "walls/wA/cover.jpg"}) {
        EXPECT_EQ(read(signedOut, path), "unauthorized") << path.toStdString();
        EXPECT_EQ(upload(signedOut, path), "unauthorized") << path.toStdString();
        EXPECT_EQ(remove(signedOut, path), "unauthorized") << path.toStdString();
    }
}

}  // namespace
}  // namespace vrex::testing
