// Writing a community photo: the picture to the file store, then its document.
#include "core/walls/outdoor_photos/OutdoorPhotoRepository.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/storage/Metadata.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/core/walls/outdoor_photos/OutdoorPhotosFixture.h"

namespace vrex::testing {
namespace {

class OutdoorPhotoRepositoryTest : public OutdoorPhotosTest {
protected:
    // Makes a new repository on the fixture's database and file store, so what a test writes
    // through it can be checked directly against the same backend.
    OutdoorPhotoRepository repository() { return OutdoorPhotoRepository(db(), backend->storage()); }
};

// Follows one photo of a problem through the whole write: the progress reports, the stored file
// with its metadata, and at last each field of the document.
TEST_F(OutdoorPhotoRepositoryTest, storesThePictureThenItsDocumentWithProgressToTheEnd)
{
    const OutdoorPhotoPlace place{QStringLiteral("o-abc"), QStringLiteral("s1"), QStringLiteral("p9")};
    std::vector<double> progress;
    bool documentAtFull = false;
    const QString documentPath = QStringLiteral("outdoorPhotos/") + place.documentId(uid, 3);
    // Looks for the document inside the callback, at the very moment 1.0 is reported. A check
    // after the task has ended could not show that the document came before the final report.
    const auto onProgress = [&](double p) {
        progress.push_back(p);
        if (p == 1.0) documentAtFull = exists(documentPath);
    };

    OutdoorPhotoRepository photos = repository();
    awaitTask(photos.add(onProgress, photoFile(QStringLiteral("crag")), place, 3, uid, user->displayName));

    // Progress climbs to 0.95 with the upload and reaches 1 only once the document is stored.
    ASSERT_GE(progress.size(), 2u);
    // Runs over all reports but the last, which must be 1. Writing the bound as i + 1 < size()
    // avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_LE(progress[i], 0.95);
        EXPECT_LE(progress[i], progress[i + 1]);
    }
    // Indexing the last but one relies on the check above that at least two reports came.
    EXPECT_DOUBLE_EQ(progress[progress.size() - 2], 0.95);
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_TRUE(documentAtFull);

    // The path names the problem and slot but not the sector s1, which is kept only in the
    // document's sectorId.
    const QString path = QStringLiteral("walls/o-abc/community/") + uid + QStringLiteral("/route-p9-3.jpg");
    const storage::FullMetadata metadata = awaitTask(backend->storage().ref(path).getMetadata());
    EXPECT_EQ(metadata.contentType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(metadata.cacheControl, QStringLiteral("public, max-age=31536000, immutable"));
    const QString url = awaitTask(backend->storage().ref(path).getDownloadURL());

    // The local variable hides the fixture's method of the same name, hence this->. value() throws
    // if no document was written, which ends the test there.
    const ValueMap stored = this->stored(documentPath).value();
    // Comparing the whole map also catches unexpected fields. createdAt can be compared exactly
    // because the test's clock is manual and has not been moved since the write.
    EXPECT_EQ(stored, (ValueMap{{"target", "r~o-abc~p9"},
                                {"kind", "route"},
                                {"areaId", "o-abc"},
                                {"sectorId", "s1"},
                                {"routeId", "p9"},
                                {"uid", uid},
                                {"userName", "Jana Horská"},
                                {"url", url},
                                {"path", path},
                                {"createdAt", now()}}));
}

// Both photos use slot 0 of the same area and user, so they share one document id and one file
// path; the second must replace the document and the picture alike.
TEST_F(OutdoorPhotoRepositoryTest, aLaterPhotoInTheSameSlotReplacesTheFirst)
{
    const OutdoorPhotoPlace area{QStringLiteral("o-abc"), std::nullopt, std::nullopt};
    OutdoorPhotoRepository photos = repository();
    awaitTask(photos.add({}, photoFile(QStringLiteral("first"), Qt::red), area, 0, uid, QStringLiteral("Jana")));
    // Without this step both writes would carry the same time, and the createdAt check could not
    // tell them apart.
    clock.advance(std::chrono::minutes(3));
    awaitTask(photos.add({}, photoFile(QStringLiteral("second"), Qt::blue), area, 0, uid, QStringLiteral("Jana H.")));

    const ValueMap stored = this->stored(QStringLiteral("outdoorPhotos/a~o-abc__") + uid + QStringLiteral("__0")).value();
    // Written whole: no key of the first photo stays, the time is the second write's.
    EXPECT_EQ(stored.value("userName"), Value("Jana H."));
    EXPECT_EQ(stored.value("createdAt"), Value(now()));
    EXPECT_FALSE(stored.contains(QStringLiteral("sectorId")));
    EXPECT_FALSE(stored.contains(QStringLiteral("routeId")));
    // getIf gives a null pointer when the field is missing or is not text, so it is checked before
    // the path is used.
    const QString* path = stored.value("path").getIf<QString>();
    ASSERT_NE(path, nullptr);
    const QByteArray bytes = awaitTask(backend->storage().ref(*path).getData());
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(bytes));
    // The first picture was pure red and the second pure blue, so a high blue value in the middle
    // shows that the bytes were replaced. The margin below 255 allows for the loss of JPEG
    // compression.
    EXPECT_GT(QColor(picture.pixel(picture.width() / 2, picture.height() / 2)).blue(), 200);
}

// Each case spoils one thing only: the area, the sector, the slot or the user. Slot 5 is the first
// one past the valid range 0 to 4.
TEST_F(OutdoorPhotoRepositoryTest, refusesPlacesAndSlotsThatCannotNameAPhotoBeforeSendingAnything)
{
    struct Case {
        const char* name;
        OutdoorPhotoPlace place;
        int slot;
        QString uid;
    };
    const Case cases[] = {
        {"an indoor wall", {QStringLiteral("gym1"), std::nullopt, std::nullopt}, 0, uid},
        {"a sector id with a folder", {QStringLiteral("o-abc"), QStringLiteral("../../users"), std::nullopt}, 0, uid},
        {"slot five", {QStringLiteral("o-abc"), std::nullopt, std::nullopt}, 5, uid},
        {"a negative slot", {QStringLiteral("o-abc"), std::nullopt, std::nullopt}, -1, uid},
        {"no uid", {QStringLiteral("o-abc"), std::nullopt, std::nullopt}, 0, QString()},
    };
    OutdoorPhotoRepository photos = repository();
    // The file is real and readable, so a refusal can only come from the place, the slot or the
    // user.
    const QString file = photoFile(QStringLiteral("any"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Caught by hand so that the error code can be checked too. An accepted photo reaches
        // ADD_FAILURE, which records the failure and lets the next case run.
        try {
            awaitTask(photos.add({}, file, c.place, c.slot, c.uid, QStringLiteral("Jana")));
            ADD_FAILURE() << "accepted";
        } catch (const firestore::FirestoreException& e) {
            EXPECT_EQ(e.code(), firestore::ErrorCode::InvalidArgument);
        }
    }
    // Gives an upload started in spite of the refusal time to arrive; only then does an empty
    // folder prove that nothing was sent.
    settle();
    EXPECT_TRUE(backend->storageEngine().objectPathsUnder(QStringLiteral("walls")).isEmpty());
}

TEST_F(OutdoorPhotoRepositoryTest, aMissingFileFailsAndWritesNoDocument)
{
    const OutdoorPhotoPlace area{QStringLiteral("o-abc"), std::nullopt, std::nullopt};
    OutdoorPhotoRepository photos = repository();
    // The name lies in the temporary folder, but no file was ever made there. The kind of error is
    // left open; what matters is the check below that no document points to a picture that does
    // not exist.
    EXPECT_ANY_THROW(awaitTask(photos.add({}, files.filePath(QStringLiteral("gone.jpg")), area, 1, uid,
                                          QStringLiteral("Jana"))));
    settle();
    EXPECT_FALSE(exists(QStringLiteral("outdoorPhotos/a~o-abc__") + uid + QStringLiteral("__1")));
}

}  // namespace
}  // namespace vrex::testing
