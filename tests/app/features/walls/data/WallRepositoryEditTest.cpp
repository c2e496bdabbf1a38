// An edit's save in the repository on the embedded backend: the uploads of one save with their
// paths, their removal when the save fails, and the linked Google place.
#include "tests/app/features/walls/data/WallsDataFixture.h"

#include "core/walls/photos/WallPhotoDraft.h"

namespace vrex::testing {
namespace {

class WallEditTest : public WallsDataTest {
protected:
    WallEdit editOf(const QString& wallId, const QString& creatorId)
    {
        WallEdit edit;
        edit.opened.id = wallId;
        edit.opened.name = QStringLiteral("Seeded");
        edit.opened.creatorId = creatorId;
        edit.opened.creatorName = QStringLiteral("Jana");
        edit.opened.createdAt = clock.now();
        edit.record = edit.opened;
        edit.record.name = QStringLiteral("Edited");
        return edit;
    }
};

TEST(WallEditPaths, picturePathsOfOneSave)
{
    EXPECT_EQ(WallRepositoryImpl::editedGalleryPath(QStringLiteral("w1"), 1700000000123, 0),
              QStringLiteral("walls/w1/gallery/1700000000123_0.jpg"));
    EXPECT_EQ(WallRepositoryImpl::editedGalleryPath(QStringLiteral("o-a"), 5, 3), QStringLiteral("walls/o-a/gallery/5_3.jpg"));
    EXPECT_EQ(WallRepositoryImpl::editedMapPath(QStringLiteral("w1"), 42), QStringLiteral("walls/w1/map_42.jpg"));
}

TEST_F(WallEditTest, PickedPhotosAndMapAreUploadedInOrderBesideTheKeptOnes)
{
    const QString uid = signInAs(QStringLiteral("411"));
    seedWall(QStringLiteral("walls/w1"), uid, {{"photoUrls", firestore::ValueList{Value("https://example.com/old.jpg")}}});
    const qint64 ms = clock.now().toMSecsSinceEpoch();
    WallEdit edit = editOf(QStringLiteral("w1"), uid);
    edit.opened.photoUrls = {QStringLiteral("https://example.com/old.jpg")};
    edit.photos = {WallPhotoDraft::ofFile(photoFile(QStringLiteral("a"))),
                   WallPhotoDraft::ofUrl(QStringLiteral("https://example.com/old.jpg")),
                   WallPhotoDraft::ofFile(photoFile(QStringLiteral("b")))};
    edit.mapFile = photoFile(QStringLiteral("map"));

    const WallEntity saved = awaitTask(repository()->saveEdit(edit));

    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w1")),
              (QStringList{QStringLiteral("walls/w1/gallery/%1_0.jpg").arg(ms), QStringLiteral("walls/w1/gallery/%1_1.jpg").arg(ms),
                           QStringLiteral("walls/w1/map_%1.jpg").arg(ms)}));
    ASSERT_EQ(saved.photoUrls.size(), 3);
    EXPECT_TRUE(saved.photoUrls[0].contains(QStringLiteral("%1_0.jpg").arg(ms)));
    EXPECT_EQ(saved.photoUrls[1], QStringLiteral("https://example.com/old.jpg"));
    EXPECT_EQ(saved.imageUrl, saved.photoUrls[0]);
    EXPECT_TRUE(saved.mapImageUrl && saved.mapImageUrl->contains(QStringLiteral("map_%1.jpg").arg(ms)));
    EXPECT_EQ(stored(QStringLiteral("walls/w1"))->value("name"), Value("Edited"));
    EXPECT_EQ(FsParse::stringList(stored(QStringLiteral("walls/w1"))->value("photoUrls")), saved.photoUrls);
}

TEST_F(WallEditTest, AFailedUploadRemovesTheEarlierOnesAndWritesNothing)
{
    const QString uid = signInAs(QStringLiteral("412"));
    seedWall(QStringLiteral("walls/w2"), uid);
    WallEdit edit = editOf(QStringLiteral("w2"), uid);
    edit.photos = {WallPhotoDraft::ofFile(photoFile(QStringLiteral("a"))), WallPhotoDraft::ofFile(missingFile())};

    EXPECT_ANY_THROW(awaitTask(repository()->saveEdit(edit)));
    settle();
    EXPECT_TRUE(objectsUnder(QStringLiteral("walls/w2")).isEmpty());
    EXPECT_EQ(stored(QStringLiteral("walls/w2"))->value("name"), Value("Seeded"));
}

TEST_F(WallEditTest, ThePlaceIsLinkedOrGooglePhotosSwitchedOff)
{
    const QString uid = signInAs(QStringLiteral("413"));
    seedWall(QStringLiteral("walls/w3"), uid);
    auto walls = repository();

    awaitTask(walls->setPlaceId(QStringLiteral("w3"), QStringLiteral("ChIJplace")));
    EXPECT_EQ(stored(QStringLiteral("walls/w3"))->value("placeId"), Value("ChIJplace"));
    EXPECT_EQ(stored(QStringLiteral("walls/w3"))->value("name"), Value("Seeded"));

    awaitTask(walls->setPlaceId(QStringLiteral("w3"), std::nullopt));
    EXPECT_EQ(stored(QStringLiteral("walls/w3"))->value("placeId"), Value("none"));
}

}  // namespace
}  // namespace vrex::testing
