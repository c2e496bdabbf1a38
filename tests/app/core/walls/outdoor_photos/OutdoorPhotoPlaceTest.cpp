// The names an outdoor photo place gives its photos, and the slot rule.
#include "core/walls/outdoor_photos/OutdoorPhotoPlace.h"

#include <QHash>

#include <gtest/gtest.h>

namespace vrex {
namespace {

// Builds a place from as few parts as a case needs: the area alone, with a sector, or with a
// problem. An absent part is nullopt, which differs from an empty id; the writability cases below
// depend on that difference.
OutdoorPhotoPlace outdoorPlace(const char* areaId, std::optional<QString> sectorId = std::nullopt,
                               std::optional<QString> routeId = std::nullopt)
{
    return OutdoorPhotoPlace{QString::fromUtf8(areaId), std::move(sectorId), std::move(routeId)};
}

// Checks the four names derived from one place together, with the user u1 and slot 2 throughout.
// The document id is the target followed by user and slot, a~o-abc giving a~o-abc__u1__2, while
// the file path uses the kind and the innermost id instead of the target.
TEST(OutdoorPhotoPlace, namesTargetsDocumentsAndFilesOfEachKind)
{
    struct Case {
        OutdoorPhotoPlace place;
        const char* target;
        const char* kind;
        const char* documentId;
        const char* path;
    };
    // A problem id decides the kind even when a sector is given too: the last two rows differ only
    // in the sector and expect the same names.
    const Case cases[] = {
        {outdoorPlace("o-abc"), "a~o-abc", "area", "a~o-abc__u1__2", "walls/o-abc/community/u1/area-area-2.jpg"},
        {outdoorPlace("o-abc", QStringLiteral("s1")), "s~o-abc~s1", "sector", "s~o-abc~s1__u1__2",
         "walls/o-abc/community/u1/sector-s1-2.jpg"},
        // A problem's sector is no part of its target or file.
        {outdoorPlace("o-abc", QStringLiteral("s1"), QStringLiteral("p9")), "r~o-abc~p9", "route", "r~o-abc~p9__u1__2",
         "walls/o-abc/community/u1/route-p9-2.jpg"},
        {outdoorPlace("o-abc", std::nullopt, QStringLiteral("p9")), "r~o-abc~p9", "route", "r~o-abc~p9__u1__2",
         "walls/o-abc/community/u1/route-p9-2.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(c.place.target(), QString::fromUtf8(c.target));
        EXPECT_EQ(c.place.kind(), QString::fromUtf8(c.kind));
        EXPECT_EQ(c.place.documentId(QStringLiteral("u1"), 2), QString::fromUtf8(c.documentId));
        EXPECT_EQ(c.place.storagePath(QStringLiteral("u1"), 2), QString::fromUtf8(c.path));
    }
}

// Equality follows the target, not the three fields, so a problem opened with its sector known and
// the same problem without it are one place.
TEST(OutdoorPhotoPlace, placesAreTheSameExactlyWhenTheirTargetsAre)
{
    const auto withSector = outdoorPlace("o-abc", QStringLiteral("s1"), QStringLiteral("p9"));
    const auto withoutSector = outdoorPlace("o-abc", std::nullopt, QStringLiteral("p9"));
    EXPECT_EQ(withSector, withoutSector);
    // Equal places must hash alike, or a QHash could keep two entries for one place.
    EXPECT_EQ(qHash(withSector), qHash(withoutSector));
    EXPECT_NE(outdoorPlace("o-abc", QStringLiteral("s1")), outdoorPlace("o-abc"));
    // Both hold the id p9, but the targets are s~o-abc~p9 and r~o-abc~p9.
    EXPECT_NE(outdoorPlace("o-abc", QStringLiteral("p9")), withoutSector);  // a sector p9 is no problem p9

    // Uses hash and equality together as a real map does: the second increment must find the first
    // entry, leaving one key with the count 2.
    QHash<OutdoorPhotoPlace, int> counts;
    ++counts[withSector];
    ++counts[withoutSector];
    EXPECT_EQ(counts.size(), 1);
    EXPECT_EQ(counts.value(withoutSector), 2);
}

// Ids are joined with ~ and __ and also become parts of a file path, so an id that contains a
// separator, a slash or a line break could make two places share a name or lead to another folder.
// An id that is present but empty is refused as well, unlike an absent one.
TEST(OutdoorPhotoPlace, onlyIdsThatCannotBlurTheNamesAreWritable)
{
    struct Case {
        OutdoorPhotoPlace place;
        bool writable;
    };
    const Case cases[] = {
        {outdoorPlace("o-abc"), true},
        {outdoorPlace("sk-12", QStringLiteral("sector-1"), QStringLiteral("p_9")), true},
        {outdoorPlace("wall1"), false},                               // an indoor wall
        {outdoorPlace("o-a/b"), false},                               // another folder
        {outdoorPlace("o-abc", QStringLiteral("../x")), false},
        {outdoorPlace("o-abc", QStringLiteral("s~2")), false},        // a second target separator
        {outdoorPlace("o-abc", std::nullopt, QStringLiteral("p__1")), false},  // a document id separator
        {outdoorPlace("o-abc", QStringLiteral("")), false},
        {outdoorPlace("o-abc", std::nullopt, QStringLiteral("p\n")), false},
    };
    for (const Case& c : cases) {
        // The cases carry no name, so the target serves as the label in a failure message.
        SCOPED_TRACE(c.place.target().toStdString());
        EXPECT_EQ(c.place.isWritable(), c.writable);
    }
}

TEST(OutdoorPhotoPlace, freeSlotIsTheLowestOneNotTaken)
{
    const QString target = QStringLiteral("a~o-abc");
    // Makes taken ids with outdoorPhotoDocumentId rather than by hand, so they have the form
    // freePhotoSlot has to recognise. The last parameter switches to another target.
    const auto id = [&](const char* uid, int slot, const QString& of = QStringLiteral("a~o-abc")) {
        return outdoorPhotoDocumentId(of, QString::fromUtf8(uid), slot);
    };
    struct Case {
        const char* name;
        QStringList ids;
        std::optional<int> slot;
    };
    // Slots run from 0 to 4 and the order of the ids does not matter: with 0, 3 and 1 taken the
    // answer is 2. The target a~o-abcd begins with the text of a~o-abc, so a loose prefix match
    // would wrongly count its slot 0 as taken. In the last case slot 5 fills nothing, and 4 is
    // still free.
    const Case cases[] = {
        {"none taken", {}, 0},
        {"0, 1 and 3 taken", {id("u1", 0), id("u1", 3), id("u1", 1)}, 2},
        {"all five taken", {id("u1", 4), id("u1", 3), id("u1", 2), id("u1", 1), id("u1", 0)}, std::nullopt},
        {"another user's", {id("u2", 0), id("u2", 1)}, 0},
        {"another target's", {id("u1", 0, QStringLiteral("s~o-abc~s1")), id("u1", 0, QStringLiteral("a~o-abcd"))}, 0},
        {"a slot past the five", {id("u1", 0), id("u1", 1), id("u1", 2), id("u1", 3), id("u1", 5)}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(freePhotoSlot(c.ids, target, QStringLiteral("u1")), c.slot);
    }
}

}  // namespace
}  // namespace vrex
