// The record of a kept wall edit: made from the wall as opened and the form, what goes into the
// preferences file comes back the same, a record missing what names its writes is none, the
// repository is asked for the record the form makes of the wall as opened, and an edit given back
// opens with what others added since.
#include "core/walls/WallRepository.h"
#include "features/walls/domain/KeptWallEdit.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Builds the wall as the editor found it, with three photos, a map and one sector. It gives an
// equal value on every call, so tests compare an edit with a new copy of it. The creator,
// district, tint and creation time matter most, because the edit form has no say in them and they
// have to survive the edit.
WallEntity openedArea()
{
    WallEntity wall;
    wall.id = QStringLiteral("o-Ab12Cd34Ef");
    wall.name = QStringLiteral("Súľov");
    wall.creatorId = QStringLiteral("author");
    wall.creatorName = QStringLiteral("Eva");
    wall.createdAt = QDateTime::fromMSecsSinceEpoch(1717000000123, Qt::UTC);
    wall.routeCount = 12;
    wall.district = QStringLiteral("Žilina");
    wall.tint = 0.25;
    wall.photoUrls = {QStringLiteral("https://x/1.jpg"), QStringLiteral("https://x/2.jpg"), QStringLiteral("https://x/3.jpg")};
    wall.mapImageUrl = QStringLiteral("https://x/map.jpg");
    wall.sectors = {WallSector{QStringLiteral("s1"), QStringLiteral("Brána"), QDateTime::fromMSecsSinceEpoch(1716000000000),
                               QStringLiteral("author"), std::nullopt}};
    return wall;
}

// Takes the opened wall through a draft that renames it, adds a photo and leaves one out.
// keptWallEditOf works out the differences between the two.
KeptWallEdit keptEdit()
{
    EditWallDraft draft;
    draft.form.name = QStringLiteral(" Súľovské skaly ");
    draft.form.description = QStringLiteral("Conglomerate towers");
    draft.form.country = QStringLiteral("Slovensko");
    draft.form.rock = QStringLiteral("conglomerate");
    draft.form.openingHours = {{QStringLiteral("Pondelok"), QStringLiteral("9-18")}};
    draft.form.lat = 49.17;
    draft.form.lng = 18.57;
    draft.form.sectors = openedArea().sectors;
    draft.placeText = QStringLiteral("ChIJplace");
    // The new file comes first and the old photos 3 and 1 follow in swapped order. Removal
    // therefore has to be found by address: comparing positions would report the wrong photos.
    draft.photos = {WallPhotoDraft::ofFile(QStringLiteral("/kept/u1/Fk3/photo-0.jpg")),
                    WallPhotoDraft::ofUrl(QStringLiteral("https://x/3.jpg")),
                    WallPhotoDraft::ofUrl(QStringLiteral("https://x/1.jpg"))};
    draft.mapPicked = true;
    KeptWallEdit edit = keptWallEditOf(openedArea(), draft, QStringLiteral("ChIJplace"), QStringLiteral("/kept/u1/Fk3/map.jpg"));
    // These three are not among the arguments of keptWallEditOf, so they are set afterwards.
    // Without the folder key or the editor the record would not be read back.
    edit.folderKey = QStringLiteral("Fk3");
    edit.editorId = QStringLiteral("u1");
    edit.uploadsMs = 1718000000123;
    return edit;
}

}  // namespace

TEST(KeptWallEditTest, theEditKeepsWhatTheWallOpenedWithAndThePhotosTakenOut)
{
    const KeptWallEdit edit = keptEdit();
    EXPECT_EQ(edit.wallId, openedArea().id);
    // Opened with 1, 2 and 3, and the draft still has 3 and 1, so 2 is the one taken out. The
    // picked file was never on the wall and plays no part.
    EXPECT_EQ(edit.removedPhotoUrls, QStringList{QStringLiteral("https://x/2.jpg")});
    EXPECT_EQ(edit.openedMapUrl, openedArea().mapImageUrl);
    EXPECT_EQ(edit.openedSectors, openedArea().sectors);
    EXPECT_EQ(edit.mapFile, QStringLiteral("/kept/u1/Fk3/map.jpg"));
}

TEST(KeptWallEditTest, aRecordComesBackAsItWasKeptAndOneMissingWhatNamesItsWritesIsNone)
{
    const KeptWallEdit edit = keptEdit();
    EXPECT_EQ(keptWallEditFromJson(keptWallEditToJson(edit)), edit);
    // The second round covers absent values: no map file, no place and no latitude, though the
    // longitude stays. They have to come back absent and not as an empty text or 0.
    KeptWallEdit removed = edit;
    removed.mapFile.reset();
    removed.mapRemoved = true;
    removed.placeId.reset();
    removed.form.lat.reset();
    EXPECT_EQ(keptWallEditFromJson(keptWallEditToJson(removed)), removed);

    for (const char* key : {"folderKey", "wallId", "editorId"}) {
        // Made anew for each key, so one key is missing at a time.
        QJsonObject json = keptWallEditToJson(edit);
        json.remove(QString::fromLatin1(key));
        EXPECT_FALSE(keptWallEditFromJson(json)) << key;
    }
}

TEST(KeptWallEditTest, theRepositoryIsAskedForTheFormsRecordOfTheWallAsOpened)
{
    const WallEdit asked = wallEditOf(keptEdit());
    const WallEntity opened = openedArea();
    EXPECT_EQ(asked.record.id, opened.id);
    EXPECT_EQ(asked.record.name, QStringLiteral("Súľovské skaly"));
    EXPECT_EQ(asked.record.rock, QStringLiteral("Conglomerate"));
    EXPECT_EQ(asked.record.placeId, QStringLiteral("ChIJplace"));
    // From here to the tint, the values come from the opened wall. The editor is "u1", yet the
    // wall stays the author's.
    EXPECT_EQ(asked.record.creatorId, opened.creatorId);
    EXPECT_EQ(asked.record.creatorName, opened.creatorName);
    EXPECT_EQ(asked.record.createdAt, opened.createdAt);
    EXPECT_EQ(asked.record.district, opened.district);
    EXPECT_EQ(asked.record.tint, opened.tint);
    // The draft's order is kept, with files and addresses mixed, since it becomes the order on the
    // wall.
    EXPECT_EQ(asked.photos, keptEdit().photos);
    EXPECT_EQ(asked.removedPhotoUrls, QStringList{QStringLiteral("https://x/2.jpg")});
    EXPECT_EQ(asked.openedMapUrl, opened.mapImageUrl);
    EXPECT_EQ(asked.mapFile, QStringLiteral("/kept/u1/Fk3/map.jpg"));
    EXPECT_EQ(asked.uploadsMs, 1718000000123);
}

TEST(KeptWallEditTest, anEditGivenBackOpensWithThePhotosOthersAddedSince)
{
    const KeptWallEdit edit = keptEdit();
    WallEntity now = openedArea();
    // The wall now has photos 1, 2, 3 and the new one. Photos 1 and 3 are already in the edit and
    // 2 was taken out, so just the new one is added: three and one make four.
    now.photoUrls.append(QStringLiteral("https://x/theirs.jpg"));
    const std::vector<WallPhotoDraft> photos = givenBackPhotos(edit, now);
    // Fatal, because the lines below take three elements and then index the fourth.
    ASSERT_EQ(photos.size(), 4u);
    EXPECT_EQ(std::vector<WallPhotoDraft>(photos.begin(), photos.begin() + 3), edit.photos);
    EXPECT_EQ(photos[3], WallPhotoDraft::ofUrl(QStringLiteral("https://x/theirs.jpg"))) << "the taken-out photo stays out";
}

}  // namespace vrex::testing
