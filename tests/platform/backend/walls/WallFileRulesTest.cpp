// The picture files of walls: who uploads and removes the cover, plan and gallery photos.
#include "tests/platform/backend/walls/WallRulesFixture.h"

#include "platform/storage/Storage.h"
#include "platform/storage/StorageException.h"
#include "platform/storage/StorageRules.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/support/AwaitTask.h"

namespace vrex::testing {
namespace {

using storage::StorageAccess;
using storage::StorageRequest;

// The rules alone, over a table of documents.
TEST(WallFileRules, eachWallFileHasItsWriters)
{
    // Stands in for the database. A path that is not listed is a document that does not exist,
    // which is how walls/new, walls/gone and outdoorAreas/o-gone come to be missing in the cases
    // below.
    const QHash<QString, QVariantMap> documents{
        {"walls/w1", {{"creatorId", "alice"}}},
        {"outdoorAreas/o-abc", {{"creatorId", "alice"}}},
        {"walls/w2", {{"creatorId", "alice"}, {"mapImageUrl", "https://x/map_1.jpg"}}},
        // Names an editor's photo (the edit's write landed).
        {"walls/w3",
         {{"creatorId", "alice"},
          {"photoUrls", QVariantList{"https://x/v0/b/vrex/o/walls%2Fw3%2Fgallery%2F1700_1.jpg?alt=media&token=t"}}}},
        {"roles/root", {{"role", "admin"}}},
        {"roles/org", {{"role", "organizer"}}},
    };
    // The rules know only reading and writing; Upload and Remove are both writes and are told
    // apart by a flag on the request.
    enum class Act { Read, Upload, Remove };
    // One request and its expected verdict. The defaults describe an ordinary photo with nothing
    // stored at its path yet, so a row spells out only what matters to it. Size and type count for
    // uploads alone.
    struct Case {
        const char* path;
        const char* uid;  // "" signed out
        Act act;
        bool allowed;
        qint64 size = 400'000;
        const char* type = "image/jpeg";
        const char* storedBy = nullptr;  // an object is stored at the path, by this uploader ("" unknown)
    };
    // Rows on the same path differ in user, act or stored object, so read them as a group. For
    // example, bob may add walls/w1/gallery/1700_1.jpg when nothing is there, may replace it when
    // he stored it himself, and may not when alice or an unknown uploader did. For walls/w3 the
    // %2F in the listed address stands for a slash, so it names walls/w3/gallery/1700_1.jpg, and
    // bob can no longer replace that photo although he uploaded it.
    const std::vector<Case> cases{
        {"walls/w1/cover.jpg", "bob", Act::Read, true},
        {"walls/w1/cover.jpg", "", Act::Read, false},
        {"walls/new/cover.jpg", "bob", Act::Upload, true},          // the wall is being created
        {"walls/new/gallery/1700_1.jpg", "bob", Act::Upload, true},
        {"walls/new/map.jpg", "bob", Act::Upload, true},
        {"walls/w1/cover.jpg", "alice", Act::Upload, true},
        {"walls/w1/cover.jpg", "bob", Act::Upload, false},
        {"walls/w1/cover.jpg", "root", Act::Upload, true},
        {"walls/w1/cover.jpg", "org", Act::Upload, false},
        // Anyone editing a wall adds new photos and, while it has none, a situation map.
        {"walls/w1/gallery/1700_1.jpg", "bob", Act::Upload, true},
        {"walls/w1/gallery/1700_1.jpg", "bob", Act::Upload, false, 400'000, "image/jpeg", "alice"},  // no overwrite
        {"walls/w1/gallery/1700_1.jpg", "bob", Act::Upload, false, 400'000, "image/jpeg", ""},
        // His own again while the wall does not name it: his save runs again.
        {"walls/w1/gallery/1700_1.jpg", "bob", Act::Upload, true, 400'000, "image/jpeg", "bob"},
        {"walls/w3/gallery/1700_1.jpg", "bob", Act::Upload, false, 400'000, "image/jpeg", "bob"},  // named
        {"walls/w3/gallery/1700_1.jpg", "alice", Act::Upload, true, 400'000, "image/jpeg", "bob"},
        {"walls/w1/gallery/1700_1.jpg", "bob", Act::Upload, false, 30 * 1024 * 1024, "image/jpeg", "bob"},
        {"walls/w1/gallery/1700_1.jpg", "alice", Act::Upload, true, 400'000, "image/jpeg", "bob"},
        {"walls/w1/gallery/1700_1.jpg", "bob", Act::Remove, true, 400'000, "image/jpeg", "bob"},     // its clean-up
        {"walls/w1/gallery/1700_1.jpg", "bob", Act::Remove, false, 400'000, "image/jpeg", ""},
        {"walls/w1/map.jpg", "bob", Act::Upload, false},
        {"walls/w1/map_1700.jpg", "alice", Act::Upload, true},
        {"walls/w1/map_1700.jpg", "bob", Act::Upload, true},
        {"walls/w1/map_1700.jpg", "bob", Act::Upload, false, 400'000, "image/jpeg", "alice"},
        {"walls/w1/map_1700.jpg", "bob", Act::Upload, true, 400'000, "image/jpeg", "bob"},   // his save again
        {"walls/w2/map_1700.jpg", "bob", Act::Upload, false},       // a stored map is its author's
        {"walls/w2/map_1700.jpg", "alice", Act::Upload, true},
        {"walls/w2/map_1700.jpg", "bob", Act::Remove, false, 400'000, "image/jpeg", "alice"},
        // Climbers' photos of outdoor places, each in the uploader's own folder.
        {"walls/o-abc/community/bob/area-area-0.jpg", "bob", Act::Upload, true},
        {"walls/o-abc/community/bob/route-p9-4.jpg", "bob", Act::Upload, true},
        {"walls/o-abc/community/bob/route-p9-5.jpg", "bob", Act::Upload, false},
        {"walls/o-abc/community/bob/notes.txt", "bob", Act::Upload, false},
        {"walls/o-abc/community/bob/area-area-0.jpg", "carol", Act::Upload, false},
        {"walls/o-gone/community/bob/area-area-0.jpg", "bob", Act::Upload, false},
        {"walls/o-abc/community/bob/area-area-0.jpg", "bob", Act::Remove, true},
        {"walls/o-abc/community/bob/area-area-0.jpg", "carol", Act::Remove, false},
        {"walls/o-abc/community/bob/area-area-0.jpg", "carol", Act::Read, true},
        {"walls/new/map_1700.jpg", "bob", Act::Upload, false},      // a later plan needs the wall
        {"walls/o-abc/cover.jpg", "bob", Act::Upload, false},        // the area's folder, its author's
        {"walls/o-abc/cover.jpg", "alice", Act::Upload, true},
        {"walls/w1/gallery/bob_1700_0.jpg", "bob", Act::Upload, true},
        {"walls/w1/gallery/bob_1700_0.jpg", "carol", Act::Upload, false},
        {"walls/gone/gallery/bob_1700_0.jpg", "bob", Act::Upload, false},
        {"walls/w1/gallery/bob_1700_0.jpg", "bob", Act::Upload, false, 30 * 1024 * 1024},
        {"walls/w1/gallery/bob_1700_0.jpg", "bob", Act::Upload, false, 0},
        {"walls/w1/gallery/bob_1700_0.jpg", "bob", Act::Upload, false, 1000, "text/html"},
        {"walls/w1/gallery/bob_1700_0.jpg", "bob", Act::Upload, true, 1000, "image/png"},
        {"walls/w1/gallery/notes.txt", "alice", Act::Upload, false},
        {"walls/w1/evil.html", "alice", Act::Upload, false},
        {"walls/w1/cover.jpg", "", Act::Upload, false},
        {"walls/w1/cover.jpg", "alice", Act::Remove, true},
        {"walls/w1/cover.jpg", "bob", Act::Remove, false},
        {"walls/w1/cover.jpg", "root", Act::Remove, true},
        {"walls/w1/gallery/bob_1700_0.jpg", "bob", Act::Remove, true},
        {"walls/w1/gallery/bob_1700_0.jpg", "carol", Act::Remove, false},
        {"walls/w1/gallery/bob_1700_0.jpg", "alice", Act::Remove, true},
        {"walls/w1/gallery/1700_1.jpg", "bob", Act::Remove, false},
        {"walls/new/gallery/1700_1.jpg", "bob", Act::Remove, true},  // a failed creation cleans up
        {"walls/new/map.jpg", "bob", Act::Remove, true},
        {"walls/new/map_1700.jpg", "bob", Act::Remove, false},
        // Route photos live in their own folders and keep their own rules.
        {"walls/w1/routes/r1/photo_1700_0.jpg", "bob", Act::Upload, true},
    };
    for (const Case& c : cases) {
        StorageRequest request;
        // The parsed path is dereferenced unchecked, so every path in the table has to be a
        // well-formed storage path, even where the verdict is a refusal.
        request.path = *storage::StoragePath::parse(QString::fromLatin1(c.path));
        // For a signed-out row the user id stays unset instead of becoming an empty string.
        if (*c.uid) request.uid = QString::fromLatin1(c.uid);
        request.access = c.act == Act::Read ? StorageAccess::Read : StorageAccess::Write;
        request.removes = c.act == Act::Remove;
        // A read or a removal carries no file, so its size and type keep the request's defaults.
        if (c.act == Act::Upload) {
            request.size = c.size;
            request.contentType = QString::fromLatin1(c.type);
        }
        // Three states come out of one pointer: null leaves the path empty, "" stores an object
        // whose uploader is unknown, and a name stores an object of that user. The unknown
        // uploader must stay unset, or it would look like a user with an empty id.
        if (c.storedBy) {
            request.objectExists = true;
            if (*c.storedBy) request.existingUploader = QString::fromLatin1(c.storedBy);
        }
        request.documents = documents;
        // First verdict, with the whole table at hand.
        EXPECT_EQ(storage::storageAllows(request), c.allowed)
            << c.path << " by '" << c.uid << "' act " << static_cast<int>(c.act) << " size " << c.size << " " << c.type;
        // The store reads only the documents the rules name beforehand: they decide alike.
        storage::StorageDocuments named;
        // Documents that are named but do not exist are left out, just as the real lookup in
        // readDocuments() leaves them out.
        for (const QString& path : storage::storageRuleDocumentPaths(request)) {
            if (documents.contains(path)) named.insert(path, documents.value(path));
        }
        request.documents = named;
        // A different verdict here would mean that the rules read a document they had not named
        // beforehand, which the store would then treat as missing.
        EXPECT_EQ(storage::storageAllows(request), c.allowed) << c.path << " by '" << c.uid << "' with the named documents";
    }
}

// The file store asks the real database: the wall written by its creator decides who replaces its cover.
class WallFileStoreTest : public WallRulesTest {
protected:
    // Opens a file store beside the fixture's database, which the base class has already opened in
    // its constructor. The two are joined by callbacks that capture this fixture, so the engine
    // has to go before the database does. It does, because members of the derived class are
    // destroyed before those of its base.
    void SetUp() override
    {
        storage::EmbeddedStorageOptions options;
        options.folder = dir_.filePath(QStringLiteral("storage"));
        options.bucket = QStringLiteral("vrex-test.appspot.com");
        // Looked up through the fixture when the engine asks, not fixed at opening, so upload()
        // and remove() can change the user between two calls on the same store.
        options.uidSource = [this] { return uploader_; };
        options.documents = [this](QStringList paths) { return readDocuments(std::move(paths)); };
        QString error;
        engine_ = storage::EmbeddedStorageEngine::open(options, &error);
        // Ends the setup with the engine's own message, as the lines below need an open engine.
        ASSERT_TRUE(engine_) << error.toStdString();
        engine_->setDownloadHost(QUrl(QStringLiteral("http://127.0.0.1:45678")));
        files_ = std::make_unique<storage::Storage>(engine_);
    }

    // The documents as the database thread reads them; the store awaits them on the UI thread.
    QCoro::Task<storage::StorageDocuments> readDocuments(QStringList paths)
    {
        // Takes its own copy of the paths, since it is handed over to be run with the backend and
        // must not depend on this function's variables.
        auto read = [paths](firestore::embedded::EmbeddedBackend& backend) {
            storage::StorageDocuments found;
            for (const QString& path : paths) {
                const auto document = backend.document(path);
                // A missing document gets no entry, which is how the rules learn that a wall does
                // not exist yet.
                if (!document) continue;
                QVariantMap fields;
                for (const auto& [key, value] : *document->data) {
                    // Only text fields are carried over, such as creatorId. Numbers, nulls and
                    // lists are dropped, photoUrls among them, so a wall that names an editor's
                    // photo can be tried only in the table test above.
                    if (const auto* text = value.getIf<QString>()) fields.insert(key, *text);
                }
                // Entered even when no text field was found, because the mere existence of the
                // document matters to the rules.
                found.insert(path, fields);
            }
            return found;
        };
        const storage::StorageDocuments found = co_await server().run(std::move(read));
        co_return storage::StorageDocuments(found);
    }

    // The storage error code of the upload, empty when it succeeded.
    std::string upload(const QString& uid, const QString& path, const QByteArray& data, const QString& type)
    {
        // Has to come before the request, which is judged for whoever is set at that time.
        uploader_ = uid;
        storage::SettableMetadata metadata;
        metadata.contentType = type;
        try {
            awaitTask(files_->ref(path).putData(data, metadata).result());
            return {};
        } catch (const storage::StorageException& e) {
            return e.code().toStdString();
        }
    }

    // Deletes as the given user and reports the outcome the way upload() does: empty on success,
    // otherwise the storage error code.
    std::string remove(const QString& uid, const QString& path)
    {
        uploader_ = uid;
        try {
            awaitTask(files_->ref(path).deleteObject());
            return {};
        } catch (const storage::StorageException& e) {
            return e.code().toStdString();
        }
    }

    // Stays unset, meaning signed out, until the first upload or removal names a user.
    std::optional<QString> uploader_;
    std::shared_ptr<storage::EmbeddedStorageEngine> engine_;
    std::unique_ptr<storage::Storage> files_;
};

TEST_F(WallFileStoreTest, theCoverIsUploadedBeforeTheWallAndThenOnlyItsAuthorReplacesIt)
{
    // The bytes are no real picture. What the rules are given about an upload is its size and its
    // declared type, and this content satisfies both.
    const QByteArray jpeg(2048, 'j');
    // No wall document exists yet, so there is no creator to compare with; the wall is committed
    // only afterwards.
    EXPECT_EQ(upload("alice", "walls/w1/cover.jpg", jpeg, "image/jpeg"), "");
    ASSERT_TRUE(commitAs("alice", createBatch("walls/w1", "alice")));
    // The same path that was open a moment ago now belongs to the creator, as the store looks the
    // wall up in the database again.
    EXPECT_EQ(upload("bob", "walls/w1/cover.jpg", jpeg, "image/jpeg"), "unauthorized");
    EXPECT_EQ(upload("alice", "walls/w1/cover.jpg", jpeg, "image/jpeg"), "");
    // The file name begins with the uploader's id, which is what also lets bob remove this photo
    // further down, on a wall that is not his.
    EXPECT_EQ(upload("bob", "walls/w1/gallery/bob_1700_0.jpg", jpeg, "image/jpeg"), "");
    EXPECT_EQ(upload("bob", "walls/w1/gallery/bob_1700_1.jpg", "<html>", "text/html"), "unauthorized");
    EXPECT_EQ(remove("bob", "walls/w1/cover.jpg"), "unauthorized");
    EXPECT_EQ(remove("bob", "walls/w1/gallery/bob_1700_0.jpg"), "");
    EXPECT_EQ(remove("alice", "walls/w1/cover.jpg"), "");
}

TEST_F(WallFileStoreTest, anEditorsNewPhotoReplacesNothingOfOthersOrShownAndOnlyItsUploaderTakesItBack)
{
    const QByteArray jpeg(2048, 'j');
    // The wall comes first here, so each upload below is judged as an edit of an existing wall and
    // not as part of creating one.
    ASSERT_TRUE(commitAs("alice", createBatch("walls/w1", "alice")));
    EXPECT_EQ(upload("alice", "walls/w1/gallery/1700_0.jpg", jpeg, "image/jpeg"), "");
    EXPECT_EQ(upload("bob", "walls/w1/gallery/1700_0.jpg", jpeg, "image/jpeg"), "unauthorized") << "the author's photo";
    // Nothing is stored under this name yet, so any signed-in editor may add it. From then on the
    // store remembers bob as its uploader, and the next four steps on this path depend on that.
    EXPECT_EQ(upload("bob", "walls/w1/gallery/1800_0.jpg", jpeg, "image/jpeg"), "");
    EXPECT_EQ(upload("bob", "walls/w1/gallery/1800_0.jpg", jpeg, "image/jpeg"), "") << "his own, which no wall names";
    EXPECT_EQ(upload("carol", "walls/w1/gallery/1800_0.jpg", jpeg, "image/jpeg"), "unauthorized");
    EXPECT_EQ(remove("carol", "walls/w1/gallery/1800_0.jpg"), "unauthorized");
    // The author's photo stays out of bob's reach for removal as well as for replacing.
    EXPECT_EQ(remove("bob", "walls/w1/gallery/1700_0.jpg"), "unauthorized");
    EXPECT_EQ(remove("bob", "walls/w1/gallery/1800_0.jpg"), "");
}

}  // namespace
}  // namespace vrex::testing
