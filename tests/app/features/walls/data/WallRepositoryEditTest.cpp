// An edit's save in the repository on the embedded backend: the uploads of one save with their
// fixed paths, a run again that ends as one run would, the removal of what an abandoned save
// uploaded, and the linked Google place.
#include "tests/app/features/walls/data/WallsDataFixture.h"

#include "core/walls/photos/WallPhotoDraft.h"

namespace vrex::testing {
namespace {

// A save and its abandonment are handed the same WallEdit, so both work out the same object paths
// from its id and uploadsMs. The tests rely on that to repeat a save or to clean up after one.
class WallEditTest : public WallsDataTest {
protected:
    WallEdit editOf(const QString& wallId, const QString& creatorId)
    {
        WallEdit edit;
        edit.record.id = wallId;
        edit.record.name = QStringLiteral("Edited");
        edit.record.creatorId = creatorId;
        edit.record.creatorName = QStringLiteral("Jana");
        edit.record.createdAt = clock.now();
        // Taken once per edit and reused by each later run of it. A new value for a second run
        // would give new paths and leave the first run's objects behind as strays.
        edit.uploadsMs = clock.now().toMSecsSinceEpoch();
        return edit;
    }

    // Dereferences the stored document, so the wall must have been seeded before this is called.
    QStringList storedPhotos(const QString& path) { return FsParse::stringList(stored(path)->value("photoUrls")); }
};

// A path depends on the wall id, the save's milliseconds and, for the gallery, an index. Without a
// random part, a repeated save arrives at the same object and overwrites it.
TEST(WallEditPaths, picturePathsOfOneSave)
{
    EXPECT_EQ(WallRepositoryImpl::editedGalleryPath(QStringLiteral("w1"), 1700000000123, 0),
              QStringLiteral("walls/w1/gallery/1700000000123_0.jpg"));
    // An outdoor id keeps its pictures under walls/ as well; the storage folder does not follow
    // the outdoorAreas collection.
    EXPECT_EQ(WallRepositoryImpl::editedGalleryPath(QStringLiteral("o-a"), 5, 3), QStringLiteral("walls/o-a/gallery/5_3.jpg"));
    EXPECT_EQ(WallRepositoryImpl::editedMapPath(QStringLiteral("w1"), 42), QStringLiteral("walls/w1/map_42.jpg"));
}

TEST_F(WallEditTest, PickedPhotosAndMapAreUploadedInOrderBesideTheKeptOnes)
{
    const QString uid = signInAs(QStringLiteral("411"));
    seedWall(QStringLiteral("walls/w1"), uid, {{"photoUrls", firestore::ValueList{Value("https://example.com/old.jpg")}}});
    WallEdit edit = editOf(QStringLiteral("w1"), uid);
    const qint64 ms = edit.uploadsMs;
    // The picked files stand at positions 0 and 2 of the list, with a kept URL between them. The
    // index in the object name counts uploads, not positions, so b becomes _1 rather than _2.
    edit.photos = {WallPhotoDraft::ofFile(photoFile(QStringLiteral("a"))),
                   WallPhotoDraft::ofUrl(QStringLiteral("https://example.com/old.jpg")),
                   WallPhotoDraft::ofFile(photoFile(QStringLiteral("b")))};
    edit.mapFile = photoFile(QStringLiteral("map"));

    const WallEntity saved = awaitTask(repository()->saveEditOnce(edit));

    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w1")),
              (QStringList{QStringLiteral("walls/w1/gallery/%1_0.jpg").arg(ms), QStringLiteral("walls/w1/gallery/%1_1.jpg").arg(ms),
                           QStringLiteral("walls/w1/map_%1.jpg").arg(ms)}));
    ASSERT_EQ(saved.photoUrls.size(), 3);
    EXPECT_TRUE(saved.photoUrls[0].contains(QStringLiteral("%1_0.jpg").arg(ms)));
    EXPECT_EQ(saved.photoUrls[1], QStringLiteral("https://example.com/old.jpg"));
    // The cover follows the edited order: the new upload in first place replaces whatever was the
    // cover before.
    EXPECT_EQ(saved.imageUrl, saved.photoUrls[0]);
    EXPECT_TRUE(saved.mapImageUrl && saved.mapImageUrl->contains(QStringLiteral("map_%1.jpg").arg(ms)));
    EXPECT_EQ(stored(QStringLiteral("walls/w1"))->value("name"), Value("Edited"));
    // The returned entity must match the document, since a caller may show it without reading the
    // wall again.
    EXPECT_EQ(storedPhotos(QStringLiteral("walls/w1")), saved.photoUrls);
}

TEST_F(WallEditTest, AFailedRunWritesNothingAndItsAbandonmentRemovesWhatItUploaded)
{
    const QString uid = signInAs(QStringLiteral("412"));
    seedWall(QStringLiteral("walls/w2"), uid);
    WallEdit edit = editOf(QStringLiteral("w2"), uid);
    // The first file can be uploaded and the second cannot, which stops the save between its
    // uploads and its document write.
    edit.photos = {WallPhotoDraft::ofFile(photoFile(QStringLiteral("a"))), WallPhotoDraft::ofFile(missingFile())};

    EXPECT_ANY_THROW(awaitTask(repository()->saveEditOnce(edit)));
    // Lets work still under way finish, so that the count below is the final one.
    settle();
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w2")).size(), 1) << "left for the next run";
    // The document is written after the uploads, so a failed upload leaves the wall's old fields
    // in place.
    EXPECT_EQ(stored(QStringLiteral("walls/w2"))->value("name"), Value("Seeded"));

    awaitTask(repository()->abandonEdit(edit));
    EXPECT_TRUE(objectsUnder(QStringLiteral("walls/w2")).isEmpty());
    EXPECT_EQ(stored(QStringLiteral("walls/w2"))->value("name"), Value("Seeded"));
}

// Interrupted after its uploads or after its write, a save run again ends as one run would: the same
// objects, each photo once, and what others added meanwhile kept; abandoned then, it removes nothing
// the wall names.
TEST_F(WallEditTest, ARunAgainGivesTheSameWallAndAbandoningItThenKeepsWhatTheWallNames)
{
    const QString uid = signInAs(QStringLiteral("414"));
    seedWall(QStringLiteral("walls/w4"), uid,
             {{"photoUrls", firestore::ValueList{Value("https://example.com/kept.jpg"), Value("https://example.com/gone.jpg")}}});
    WallEdit edit = editOf(QStringLiteral("w4"), uid);
    edit.photos = {WallPhotoDraft::ofUrl(QStringLiteral("https://example.com/kept.jpg")),
                   WallPhotoDraft::ofFile(photoFile(QStringLiteral("a")))};
    // Removals are named explicitly. That lets a save tell a photo this user took out from one
    // that someone else added since and that the edit knows nothing of.
    edit.removedPhotoUrls = {QStringLiteral("https://example.com/gone.jpg")};
    edit.mapFile = photoFile(QStringLiteral("map"));

    awaitTask(repository()->saveEditOnce(edit));
    const QStringList first = storedPhotos(QStringLiteral("walls/w4"));
    ASSERT_EQ(first.size(), 2);
    // Someone adds a photo before the run again.
    QStringList later = first;
    later.append(QStringLiteral("https://example.com/theirs.jpg"));
    firestore::ValueList laterValues;
    for (const QString& url : later) laterValues.emplace_back(url);
    // Keeps the map URL of the first run, so the wall names both uploads of this edit when the
    // save runs again.
    seedWall(QStringLiteral("walls/w4"), uid, {{"photoUrls", laterValues}, {"imageUrl", first.first()},
                                               {"mapImageUrl", stored(QStringLiteral("walls/w4"))->value("mapImageUrl")}});

    const WallEntity again = awaitTask(repository()->saveEditOnce(edit));
    // Stored are kept, the upload and theirs; the edit lists kept and the file. The result is
    // still those three, with theirs surviving because it is not among the removed URLs.
    EXPECT_EQ(again.photoUrls, later) << "the wall names its upload already: not uploaded again, not doubled";
    // One gallery picture and one map.
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w4")).size(), 2);

    // A run whose upload of the photo happened but whose write did not: the object is written again
    // and the list has it once.
    seedWall(QStringLiteral("walls/w4"), uid,
             {{"photoUrls", firestore::ValueList{Value("https://example.com/kept.jpg"), Value("https://example.com/gone.jpg")}}});
    // The wall now names neither upload, so both are sent again to their old paths. The object
    // count stays at 2 and gone.jpg is dropped once more.
    const WallEntity rewritten = awaitTask(repository()->saveEditOnce(edit));
    ASSERT_EQ(rewritten.photoUrls.size(), 2);
    EXPECT_EQ(rewritten.photoUrls[0], QStringLiteral("https://example.com/kept.jpg"));
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w4")).size(), 2);

    // Abandoning checks the wall's current URLs before it deletes; going by the edit's paths alone
    // would break the pictures of a saved wall.
    awaitTask(repository()->abandonEdit(edit));
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w4")).size(), 2) << "the wall names both";
}

TEST_F(WallEditTest, ThePlaceIsLinkedOrGooglePhotosSwitchedOff)
{
    const QString uid = signInAs(QStringLiteral("413"));
    seedWall(QStringLiteral("walls/w3"), uid);
    auto walls = repository();

    awaitTask(walls->setPlaceId(QStringLiteral("w3"), QStringLiteral("ChIJplace")));
    EXPECT_EQ(stored(QStringLiteral("walls/w3"))->value("placeId"), Value("ChIJplace"));
    // Linking a place updates its own field and leaves the rest of the wall as it was.
    EXPECT_EQ(stored(QStringLiteral("walls/w3"))->value("name"), Value("Seeded"));

    awaitTask(walls->setPlaceId(QStringLiteral("w3"), std::nullopt));
    // No place is stored as the text none rather than by removing the field, so switched off stays
    // distinct from not yet linked.
    EXPECT_EQ(stored(QStringLiteral("walls/w3"))->value("placeId"), Value("none"));
}

}  // namespace
}  // namespace vrex::testing
