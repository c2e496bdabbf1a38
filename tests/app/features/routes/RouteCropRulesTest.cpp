// What the route forms' crops decide without a screen: when a chosen rectangle changes nothing,
// which backup a crop of the edit form starts from, the holds the crop screen gets, the pending
// backup a crop leaves, the pending drafts and the crop memory, and which drafts go with a save.
#include "core/holds/crop/CropGeometry.h"
#include "features/routes/domain/PendingCropDrafts.h"
#include "features/routes/domain/PhotoBackupEntries.h"
#include "features/routes/domain/RouteCropMemory.h"
#include "features/routes/domain/RouteCropRules.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// With no earlier rectangle the choice is measured against the whole photo with a small slack per
// side: a left edge of 0.0005 still changes nothing, 0.0006 does. With an earlier rectangle that
// slack is gone, so a bottom edge of 0.9000001 against 0.9 is already a change.
TEST(RouteCropRules, AChosenRectangleChangesNothingWhenItKeepsThePhotoAsItIs)
{
    const CropRect earlier{0.1, 0.2, 0.8, 0.9};
    struct Case {
        const char* name;
        CropRect chosen;
        // Empty when there is no earlier crop to start from. When it is set, choosing the whole
        // photo counts as a change, because it undoes that crop.
        std::optional<CropRect> start;
        bool nothing;
    };
    const Case cases[] = {
        {"the whole photo", CropRect{}, std::nullopt, true},
        {"within the slack on every side", {0.0005, 0.0004, 0.9995, 0.9999}, std::nullopt, true},
        {"left beyond the slack", {0.0006, 0, 1, 1}, std::nullopt, false},
        {"top beyond the slack", {0, 0.0006, 1, 1}, std::nullopt, false},
        {"right beyond the slack", {0, 0, 0.9994, 1}, std::nullopt, false},
        {"bottom beyond the slack", {0, 0, 1, 0.9994}, std::nullopt, false},
        {"a real crop", {0.1, 0.1, 0.9, 0.9}, std::nullopt, false},
        {"the earlier rectangle again", earlier, earlier, true},
        {"one edge moved a little", {0.1, 0.2, 0.8, 0.9000001}, earlier, false},
        {"the whole photo after a crop brings it back", CropRect{}, earlier, false},
    };
    for (const Case& c : cases) EXPECT_EQ(cropChangesNothing(c.chosen, c.start), c.nothing) << c.name;
}

// The arguments come in another order than the fields: the cropped URL is passed first but stored
// second. Of the rectangle only the left edge varies, which is enough to tell which backup was
// picked.
PhotoBackupInfo cropRulesBackup(const char* cropped, const char* url, double left, std::int64_t until)
{
    return PhotoBackupInfo{QString::fromLatin1(url), QString::fromLatin1(cropped), CropRect{left, 0, 1, 1}, until};
}

// A backup matches by its cropped URL and must end strictly after now, so one ending exactly at
// now is already closed. Among several open ones the position in the list decides, not the end:
// "u2" ending at now + 1 wins over "u1" ending at now + 9.
TEST(RouteCropRules, AStoredPhotoStartsFromTheLastOpenBackupOfIt)
{
    const std::int64_t now = 1'700'000'000'000;
    struct Case {
        const char* name;
        QList<PhotoBackupInfo> backups;
        std::optional<CropBackup> expected;
    };
    const Case cases[] = {
        {"no backups", {}, std::nullopt},
        {"another photo's", {cropRulesBackup("other", "u1", 0.1, now + 1)}, std::nullopt},
        {"open", {cropRulesBackup("shown", "u1", 0.1, now + 1)}, CropBackup{"u1", {0.1, 0, 1, 1}, now + 1}},
        {"ending now", {cropRulesBackup("shown", "u1", 0.1, now)}, std::nullopt},
        {"expired", {cropRulesBackup("shown", "u1", 0.1, now - 5)}, std::nullopt},
        {"two open: the later one",
         {cropRulesBackup("shown", "u1", 0.1, now + 9), cropRulesBackup("shown", "u2", 0.2, now + 1)},
         CropBackup{"u2", {0.2, 0, 1, 1}, now + 1}},
        {"the later one expired",
         {cropRulesBackup("shown", "u1", 0.1, now + 9), cropRulesBackup("shown", "u2", 0.2, now - 1), cropRulesBackup("other", "u3", 0.3, now + 9)},
         CropBackup{"u1", {0.1, 0, 1, 1}, now + 9}},
    };
    for (const Case& c : cases) EXPECT_EQ(storedCropBackup(c.backups, QStringLiteral("shown"), now), c.expected) << c.name;
}

TEST(RouteCropRules, AnAddedPhotoStartsFromItsPendingDraft)
{
    PendingCropDrafts drafts;
    drafts.put(PhotoBackupDraft{"u1", {0.1, 0, 1, 1}, "/tmp/a.jpg", std::nullopt});
    // The lookup gets no clock, so an end as small as 42 is handed on unchanged, just as a missing
    // end stays missing.
    drafts.put(PhotoBackupDraft{"u2", {0.2, 0, 1, 1}, "/tmp/b.jpg", 42});
    EXPECT_EQ(pendingCropBackup(drafts, "/tmp/a.jpg"), (CropBackup{"u1", {0.1, 0, 1, 1}, std::nullopt}));
    EXPECT_EQ(pendingCropBackup(drafts, "/tmp/b.jpg"), (CropBackup{"u2", {0.2, 0, 1, 1}, 42}));
    EXPECT_EQ(pendingCropBackup(drafts, "/tmp/c.jpg"), std::nullopt);
}

RoutePoint cropRulesHold(double x, double y, int photo)
{
    RoutePoint p;
    p.x = x;
    p.y = y;
    p.photoIndex = photo;
    return p;
}

// Without an earlier rectangle the list comes back equal. With one, a hold on the chosen photo is
// mapped to left + x * width and top + y * height, while a hold on another photo must not move.
TEST(RouteCropRules, TheCropScreenGetsTheHoldsOnTheUncroppedPhotoWhenRestoring)
{
    const QList<RoutePoint> points{cropRulesHold(0.5, 0.5, 0), cropRulesHold(0.25, 0.75, 1), cropRulesHold(0.5, 0.5, 1)};
    EXPECT_EQ(holdsForCropStart(points, 1, std::nullopt), points);
    const CropRect earlier{0.2, 0.4, 0.6, 0.8};
    const QList<RoutePoint> onUncropped = holdsForCropStart(points, 1, earlier);
    ASSERT_EQ(onUncropped.size(), 3);
    EXPECT_EQ(onUncropped[0], points[0]);
    // The rectangle is 0.4 wide and 0.4 high, so x is 0.2 + 0.25 * 0.4 = 0.3 and y is 0.4 + 0.75 *
    // 0.4 = 0.7. The hold at the centre lands at 0.4 and 0.6.
    EXPECT_DOUBLE_EQ(onUncropped[1].x, 0.3);
    EXPECT_DOUBLE_EQ(onUncropped[1].y, 0.7);
    EXPECT_DOUBLE_EQ(onUncropped[2].x, 0.4);
    EXPECT_DOUBLE_EQ(onUncropped[2].y, 0.6);
    EXPECT_EQ(onUncropped[1].photoIndex, 1);
    // Cropped again with the same rectangle, they are where they were.
    const QList<RoutePoint> back = pointsAfterCrop(onUncropped, 1, earlier);
    // The inverse is (0.3 - 0.2) / 0.4 = 0.25; mapping there and back can leave a rounding error,
    // hence the tolerance.
    EXPECT_NEAR(back[1].x, 0.25, 1e-12);
    EXPECT_NEAR(back[1].y, 0.75, 1e-12);
}

// A restored backup outranks the stored URL: the draft keeps pointing at the uncropped photo and
// keeps the end 77, so cropping again does not prolong it. The rectangle is the newly chosen one,
// not the restored one.
TEST(RouteCropRules, AFinishedCropLeavesThePendingBackupOfTheUncroppedPhoto)
{
    const CropRect chosen{0.1, 0.1, 0.9, 0.9};
    const CropBackup restored{"https://store/uncropped", {0.2, 0, 1, 1}, 77};
    struct Case {
        const char* name;
        std::optional<CropBackup> restored;
        std::optional<QString> storedUrl;
        std::optional<PhotoBackupDraft> expected;
    };
    const Case cases[] = {
        {"restoring keeps the backup's photo and end", restored, std::nullopt,
         PhotoBackupDraft{"https://store/uncropped", chosen, "/tmp/new.jpg", 77}},
        {"restoring a stored photo", restored, QStringLiteral("https://store/shown"),
         PhotoBackupDraft{"https://store/uncropped", chosen, "/tmp/new.jpg", 77}},
        {"a stored photo cropped afresh", std::nullopt, QStringLiteral("https://store/shown"),
         PhotoBackupDraft{"https://store/shown", chosen, "/tmp/new.jpg", std::nullopt}},
        {"an added photo without a backup", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(backupDraftAfterCrop(c.restored, c.storedUrl, chosen, "/tmp/new.jpg"), c.expected) << c.name;
    }
}

QStringList cropRulesPaths(const PendingCropDrafts& drafts)
{
    QStringList paths;
    for (const PhotoBackupDraft& draft : drafts.all()) paths << draft.croppedPath;
    return paths;
}

// A second put for the same file replaces the draft where it stands: "a" takes "u3" and still
// comes before "b". Recording a crop instead removes the replaced file's draft and appends the new
// one at the end.
TEST(PendingCropDrafts, KeepOneDraftPerFileInTheOrderFirstPut)
{
    PendingCropDrafts drafts;
    drafts.put(PhotoBackupDraft{"u1", {}, "a", std::nullopt});
    drafts.put(PhotoBackupDraft{"u2", {}, "b", std::nullopt});
    drafts.put(PhotoBackupDraft{"u3", {}, "a", 5});
    EXPECT_EQ(cropRulesPaths(drafts), QStringList({"a", "b"}));
    EXPECT_EQ(drafts.find("a")->url, "u3");
    // A crop of "a" into "c" with a draft: "a"'s goes, "c"'s comes last.
    drafts.recordCrop("a", PhotoBackupDraft{"u3", {}, "c", 5});
    EXPECT_EQ(cropRulesPaths(drafts), QStringList({"b", "c"}));
    // A crop of "b" without a usable backup: its draft goes.
    drafts.recordCrop("b", std::nullopt);
    EXPECT_EQ(cropRulesPaths(drafts), QStringList({"c"}));
    // A stored photo's URL keeps no draft: nothing else goes.
    drafts.recordCrop("https://store/shown", PhotoBackupDraft{"https://store/shown", {}, "d", std::nullopt});
    EXPECT_EQ(cropRulesPaths(drafts), QStringList({"c", "d"}));
    EXPECT_EQ(drafts.find("b"), nullptr);
}

// The drafts are filtered by cropped path but keep their own order, not that of the new photos;
// "extra" has no draft and adds nothing.
TEST(PhotoBackupEntries, TheDraftsOfASaveAreThoseOfFilesStillAmongTheNewPhotos)
{
    PendingCropDrafts drafts;
    for (const char* path : {"c", "a", "gone", "b"}) drafts.put(PhotoBackupDraft{"u", {}, QString::fromLatin1(path), std::nullopt});
    struct Case {
        const char* name;
        QStringList newPhotos;
        QStringList expected;
    };
    const Case cases[] = {
        {"no new photos", {}, {}},
        {"all but one, in the drafts' order", {"a", "b", "c", "extra"}, {"c", "a", "b"}},
        {"one", {"b"}, {"b"}},
    };
    for (const Case& c : cases) {
        QStringList kept;
        for (const PhotoBackupDraft& draft : photoBackupDraftsForSave(drafts.all(), c.newPhotos)) kept << draft.croppedPath;
        EXPECT_EQ(kept, c.expected) << c.name;
    }
}

TEST(RouteCropMemory, ACropSwapsTheReplacedFilesEntryForTheNewFiles)
{
    RouteCropMemory memory;
    EXPECT_EQ(memory.find("a"), std::nullopt);
    memory.recordCrop("a", "b", CropMemoryEntry{"uncropped", {0.1, 0, 1, 1}});
    EXPECT_EQ(memory.find("a"), std::nullopt);
    EXPECT_EQ(memory.find("b"), (CropMemoryEntry{"uncropped", {0.1, 0, 1, 1}}));
    // A second crop of "b" keeps the same uncropped photo under the next file.
    memory.recordCrop("b", "c", CropMemoryEntry{"uncropped", {0.2, 0, 1, 1}});
    // A size of 1 shows that the entry moved on from "b" to "c"; entries left behind by earlier
    // crops would add up here.
    EXPECT_EQ(memory.size(), 1);
    EXPECT_EQ(memory.find("c")->rect.l, 0.2);
}

}  // namespace
}  // namespace vrex
