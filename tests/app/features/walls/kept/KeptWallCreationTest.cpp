// The record of a kept wall creation: what goes into the preferences file comes back the same, a
// record missing what names its writes is none, and the repository is asked for the record the
// form makes with the tint chosen at hand-over.
#include "core/walls/WallRepository.h"
#include "features/walls/domain/KeptWallCreation.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Builds a record with nearly every field filled, which the tests then send through JSON or turn
// into the repository's record. Some values are untidy on purpose: the name has spaces around it,
// the country is blank and the rock starts with a small letter. The JSON round trip has to keep
// them as typed, while wallCreationOf has to tidy them.
KeptWallCreation keptArea()
{
    KeptWallCreation kept;
    kept.folderKey = QStringLiteral("Fk3");
    kept.wallId = QStringLiteral("o-Ab12Cd34Ef");
    // Lies 123 ms after createdAt, so a mix-up of the two times would show in the comparisons.
    kept.photosMs = 1718000000123;
    kept.createdAt = QDateTime::fromMSecsSinceEpoch(1718000000000);
    kept.creatorId = QStringLiteral("u1");
    kept.creatorName = QStringLiteral("Jana Horská");
    kept.tint = 212.5;
    kept.form.name = QStringLiteral(" Súľov ");
    kept.form.description = QStringLiteral("Conglomerate towers");
    kept.form.location = QStringLiteral("Žilina");
    // Blank but not empty: wallCreationOf has to treat the two spaces as no country and put in
    // "Slovensko".
    kept.form.country = QStringLiteral("  ");
    kept.form.rock = QStringLiteral("conglomerate");
    kept.form.openingHours = {{QStringLiteral("Pondelok"), QStringLiteral("9-18")}};
    kept.form.lat = 49.17;
    kept.form.lng = 18.57;
    kept.form.outdoor = true;
    WallSector sector;
    sector.id = QStringLiteral("s1");
    sector.name = QStringLiteral("Gotická brána");
    sector.createdAt = QDateTime::fromMSecsSinceEpoch(1717000000000);
    sector.creatorId = QStringLiteral("u1");
    kept.form.sectors = {sector};
    // The order matters: wallCreationOf makes the first photo the cover and passes the other two
    // on as the remaining photos.
    kept.form.photos = {WallPhotoDraft::ofFile(QStringLiteral("/kept/u1/Fk3/photo-0.jpg")),
                        WallPhotoDraft::ofFile(QStringLiteral("/kept/u1/Fk3/photo-1.jpg")),
                        WallPhotoDraft::ofFile(QStringLiteral("/kept/u1/Fk3/photo-2.jpg"))};
    kept.form.mapImage = QStringLiteral("/kept/u1/Fk3/map.jpg");
    return kept;
}

}  // namespace

TEST(KeptWallCreationTest, aRecordComesBackAsItWasKept)
{
    // The sparse counterpart, with no photos, map, place or sectors. Its time is 0 ms since the
    // epoch, a valid moment that must not be read back as a missing one.
    KeptWallCreation indoor;
    indoor.folderKey = QStringLiteral("k");
    indoor.wallId = QStringLiteral("Wq1");
    indoor.creatorId = QStringLiteral("u2");
    indoor.createdAt = QDateTime::fromMSecsSinceEpoch(0);
    const KeptWallCreation cases[] = {keptArea(), indoor};
    for (const KeptWallCreation& kept : cases) {
        SCOPED_TRACE(kept.wallId.toStdString());
        // The comparison covers the whole record, so a field written but not read, or the other
        // way round, fails here once it holds something other than its default.
        const std::optional<KeptWallCreation> back = keptWallCreationFromJson(keptWallCreationToJson(kept));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, kept);
    }
}

TEST(KeptWallCreationTest, aRecordWithoutItsWallFolderOrCreatorIsNone)
{
    const char* keys[] = {"wallId", "folderKey", "creatorId"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        // Starts from a full record each time, so the one removed key is the sole reason for the
        // refusal.
        QJsonObject json = keptWallCreationToJson(keptArea());
        json.remove(QLatin1String(key));
        EXPECT_FALSE(keptWallCreationFromJson(json));
    }
    EXPECT_FALSE(keptWallCreationFromJson(QJsonObject{}));
}

TEST(KeptWallCreationTest, theRepositoryIsAskedForTheFormsRecordWithItsFixedNamesAndTint)
{
    const KeptWallCreation kept = keptArea();
    const WallCreation creation = wallCreationOf(kept);
    EXPECT_EQ(creation.id, kept.wallId);
    EXPECT_EQ(creation.photosMs, kept.photosMs);
    // The three tidied values: " Súľov " loses its spaces, the blank country becomes the default
    // and "conglomerate" gets its capital letter.
    EXPECT_EQ(creation.wall.name, QStringLiteral("Súľov"));
    EXPECT_EQ(creation.wall.country, QStringLiteral("Slovensko"));
    EXPECT_EQ(creation.wall.rock, QStringLiteral("Conglomerate"));
    EXPECT_EQ(creation.wall.creatorName, QStringLiteral("Jana Horská"));
    EXPECT_EQ(creation.wall.createdAt, kept.createdAt);
    EXPECT_EQ(creation.wall.tint, 212.5);
    EXPECT_EQ(creation.wall.sectors, kept.form.sectors);
    // Photo 0 is the cover and is not repeated in photoFiles, which starts at photo 1.
    EXPECT_EQ(creation.coverPhotoFile, QStringLiteral("/kept/u1/Fk3/photo-0.jpg"));
    EXPECT_EQ(creation.photoFiles,
              (QStringList{QStringLiteral("/kept/u1/Fk3/photo-1.jpg"), QStringLiteral("/kept/u1/Fk3/photo-2.jpg")}));
    EXPECT_EQ(creation.mapImageFile, QStringLiteral("/kept/u1/Fk3/map.jpg"));
}

}  // namespace vrex::testing
