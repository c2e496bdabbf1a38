// The edit-wall form's rules apart from its page: the record, what others added meanwhile, and
// the mailto address of the spray-wall report.
#include "features/walls/domain/EditedWallRecord.h"
#include "features/walls/domain/SpraywallReport.h"

#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Tests how an edit becomes the record to save, with plain values and no database.
// editedWallRecord puts the form's cleaned values over the opened wall and leaves out fields that
// other writers own. photosKeepingLaterAdds and sectorsKeepingLaterAdds merge the form's list with
// the one stored by now, so that what others added stays and what the form took out stays out.
// openingPhotoUrls gives the list a form starts from, and spraywallReportAddress builds the
// encoded mail link. The sector cases are written and compared as lists of ids.
WallSector sectorNamed(const QString& id)
{
    WallSector sector;
    sector.id = id;
    sector.name = id.toUpper();
    return sector;
}

// Keeps the order, so a comparison of the ids covers which sectors there are and where they stand,
// but not their names.
QStringList sectorIds(const std::vector<WallSector>& sectors)
{
    QStringList ids;
    for (const WallSector& sector : sectors) ids.append(sector.id);
    return ids;
}

TEST(EditWallSaveRules, theRecordTakesTheFormsValuesAndKeepsTheWallsOwn)
{
    WallEntity wall;
    wall.id = QStringLiteral("o-area");
    wall.name = QStringLiteral("Old");
    wall.creatorId = QStringLiteral("author");
    wall.creatorName = QStringLiteral("Jana");
    // The 123 milliseconds make the comparison below notice a date cut down to whole seconds.
    wall.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    wall.routeCount = 17;
    // Set to true so that the record's false below shows that the flag is not carried over.
    wall.hidden = true;
    wall.district = QStringLiteral("Malé Karpaty");
    wall.tint = 0.5;
    wall.autoImageUrl = QStringLiteral("https://example.com/auto.jpg");
    wall.communityImageUrl = QStringLiteral("https://example.com/community.jpg");
    wall.sectorCovers.insert(QStringLiteral("s1"), QStringLiteral("https://example.com/s1.jpg"));
    wall.mapImageUrl = QStringLiteral("https://example.com/map.jpg");

    EditWallForm form;
    form.name = QStringLiteral("  New name ");
    // Spaces only, where the location below is an empty text: both kinds of blank have to end as
    // no value.
    form.description = QStringLiteral("   ");
    form.location = QStringLiteral("");
    // A blank country is not cleared like the other texts; the record falls back to Slovensko.
    form.country = QStringLiteral("  ");
    // Comes out as "Granite": the spaces around it go and the first letter is raised.
    form.rock = QStringLiteral("  granite ");
    form.openingHours.insert(QStringLiteral("Pondelok"), QStringLiteral(" 16-22 "));
    // A day with only spaces is dropped from the record, so of the two days only Pondelok is left.
    form.openingHours.insert(QStringLiteral("Utorok"), QStringLiteral("   "));
    form.sectors = {sectorNamed(QStringLiteral("a"))};

    // The last two arguments are the place and the map. With neither given the record has neither,
    // although the wall has a map, so a caller who wants to keep the stored map has to pass it in,
    // as the second call below does.
    const WallEntity record = editedWallRecord(wall, form, {QStringLiteral("u1"), QStringLiteral("u2")}, std::nullopt,
                                               std::nullopt);
    EXPECT_EQ(record.id, wall.id);
    EXPECT_EQ(record.name, QStringLiteral("New name"));
    EXPECT_EQ(record.description, std::nullopt);
    EXPECT_EQ(record.location, std::nullopt);
    EXPECT_EQ(record.country, QStringLiteral("Slovensko"));
    EXPECT_EQ(record.rock, QStringLiteral("Granite"));
    EXPECT_EQ(record.openingHours, (QMap<QString, QString>{{QStringLiteral("Pondelok"), QStringLiteral("16-22")}}));
    // The cover is not chosen separately: it is the first of the photos handed in.
    EXPECT_EQ(record.imageUrl, QStringLiteral("u1"));
    EXPECT_EQ(record.photoUrls, (QStringList{QStringLiteral("u1"), QStringLiteral("u2")}));
    EXPECT_EQ(record.placeId, std::nullopt);
    EXPECT_EQ(record.mapImageUrl, std::nullopt);
    EXPECT_EQ(record.lat, std::nullopt);
    EXPECT_EQ(record.lng, std::nullopt);
    EXPECT_EQ(sectorIds(record.sectors), QStringList{QStringLiteral("a")});
    // The wall's own, unchanged; other writers' fields are not sent.
    EXPECT_EQ(record.creatorId, wall.creatorId);
    EXPECT_EQ(record.creatorName, wall.creatorName);
    EXPECT_EQ(record.createdAt, wall.createdAt);
    EXPECT_EQ(record.routeCount, 17);
    // hidden, autoImageUrl, communityImageUrl and sectorCovers were all set on the wall and still
    // come out empty, while district and tint pass through.
    EXPECT_FALSE(record.hidden);
    EXPECT_EQ(record.district, wall.district);
    EXPECT_EQ(record.tint, 0.5);
    EXPECT_EQ(record.autoImageUrl, std::nullopt);
    EXPECT_EQ(record.communityImageUrl, std::nullopt);
    EXPECT_TRUE(record.sectorCovers.isEmpty());
    EXPECT_TRUE(record.wikiPhotos.empty());
    EXPECT_EQ(record.visibleSince, std::nullopt);

    // With no photos the cover has to be cleared as well, or the wall would keep showing a picture
    // that its list no longer has.
    const WallEntity noPhotos = editedWallRecord(wall, form, {}, QStringLiteral("ChIJplace"), wall.mapImageUrl);
    EXPECT_EQ(noPhotos.imageUrl, std::nullopt);
    EXPECT_EQ(noPhotos.placeId, QStringLiteral("ChIJplace"));
    EXPECT_EQ(noPhotos.mapImageUrl, wall.mapImageUrl);
}

TEST(EditWallSaveRules, photosAddedByOthersWhileTheFormWasOpenStay)
{
    // A merge of three lists: form as edited, opened as the form started, stored as the wall is at
    // the save. A stored address found in neither of the first two was added by someone else and
    // goes after the form's own.
    struct Case {
        const char* name;
        QStringList form;
        QStringList opened;
        QStringList stored;
        QStringList expected;
    };
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c"), x = QStringLiteral("x"),
                  y = QStringLiteral("y"), n = QStringLiteral("new");
    // With opened a, b and stored a, x, b, y, only x and y are new; b was taken out by the form
    // and stays out, which gives a, x, y. Ten photos of the form and two of others give twelve, so
    // the merge cuts nothing off. If others emptied the stored list, the form's photos still stay.
    const std::vector<Case> cases = {
        {"nothing added meanwhile", {b, a, n}, {a, b}, {a, b}, {b, a, n}},
        {"an added photo follows the form's", {a, n}, {a, b}, {a, b, x}, {a, n, x}},
        {"several added keep their stored order", {a}, {a, b}, {a, x, b, y}, {a, x, y}},
        {"a removed photo stays removed", {a}, {a, b, c}, {a, b, c}, {a}},
        {"all removed, one added meanwhile", {}, {a}, {a, x}, {x}},
        {"beyond ten: theirs are all kept", {a, b, c, QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"),
                                            QStringLiteral("g"), QStringLiteral("h"), QStringLiteral("i"), QStringLiteral("j")},
         {a}, {a, x, y}, {a, b, c, QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"),
                          QStringLiteral("h"), QStringLiteral("i"), QStringLiteral("j"), x, y}},
        {"a stored photo already in the form is not doubled", {a, x}, {a}, {a, x}, {a, x}},
        {"the stored list emptied meanwhile", {a, b}, {a, b}, {}, {a, b}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(photosKeepingLaterAdds(test.form, test.opened, test.stored), test.expected);
    }
}

// A save that runs again (its write landed, or not, before it was interrupted) uploads its photos
// anew under new addresses: the merge knows the stored addresses of its own uploads and gives the
// list one run gives, with what others added before either run. The form's taken-out photos are
// all it needs of what the form opened with.
TEST(EditWallSaveRules, theMergeRunAgainGivesTheListOfOneRun)
{
    struct Case {
        const char* name;
        QStringList form;     // the second run's list: its upload under its new address "new2"
        QStringList removed;  // taken out by the form
        QStringList stored;   // the wall when the second run reads it
        QStringList expected;
    };
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), x = QStringLiteral("x"), y = QStringLiteral("y");
    const QString first = QStringLiteral("new1"), again = QStringLiteral("new2");
    // Recognises an upload by its address alone, so new1 of the first run is known as the form's
    // own although the second run's list only has new2.
    const auto isOwnUpload = [](const QString& url) { return url.startsWith(QStringLiteral("new")); };
    // In the second row a is already in the form, new1 is an own upload and is left out, and x
    // belongs to someone else, so the result is a, new2, x. Without the own-upload test new1 would
    // look like a stranger's photo and the picture would be there twice.
    const std::vector<Case> cases = {
        {"the first run's write landed", {a, again}, {b}, {a, first}, {a, again}},
        {"and someone added after it", {a, again}, {b}, {a, first, x}, {a, again, x}},
        {"someone added before it, kept by it", {a, again}, {b}, {a, first, x, y}, {a, again, x, y}},
        {"the first run wrote nothing", {a, again}, {b}, {a, b, x}, {a, again, x}},
        {"its upload made the cover", {again, a}, {}, {first, a}, {again, a}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The removed photos stand where the opened list stands in the test above: a photo the
        // form kept is already in its own list, so only those taken out have to be named.
        const QStringList merged = photosKeepingLaterAdds(test.form, test.removed, test.stored, isOwnUpload);
        EXPECT_EQ(merged, test.expected);
        // Run once more on what it wrote: nothing changes.
        EXPECT_EQ(photosKeepingLaterAdds(test.form, test.removed, merged, isOwnUpload), merged);
    }
}

TEST(EditWallSaveRules, sectorsAddedByOthersWhileTheFormWasOpenStay)
{
    struct Case {
        const char* name;
        QStringList form;
        QStringList opened;
        QStringList stored;
        QStringList expected;
    };
    // The id decides what is the same sector. With x in both the form and the stored list one x
    // remains, and b, which the form opened with and dropped, does not return from the stored
    // list.
    const std::vector<Case> cases = {
        {"unchanged", {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}},
        {"one added by someone else", {"a", "b"}, {"a", "b"}, {"a", "b", "x"}, {"a", "b", "x"}},
        {"the form removed one, someone added one", {"a"}, {"a", "b"}, {"a", "b", "x"}, {"a", "x"}},
        {"both added the same id", {"a", "x"}, {"a"}, {"a", "x"}, {"a", "x"}},
        {"the form added one", {"a", "n"}, {"a"}, {"a"}, {"a", "n"}},
    };
    // Names are derived from the ids, so two sectors with one id are equal here and the cases
    // don't show whose version is kept.
    const auto sectorsOf = [](const QStringList& ids) {
        std::vector<WallSector> sectors;
        for (const QString& id : ids) sectors.push_back(sectorNamed(id));
        return sectors;
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(sectorIds(sectorsKeepingLaterAdds(sectorsOf(test.form), sectorsOf(test.opened), sectorsOf(test.stored))),
                  test.expected);
    }
}

TEST(EditWallSaveRules, theFormOpensWithThePhotoListOrElseTheCover)
{
    WallEntity wall;
    EXPECT_TRUE(openingPhotoUrls(wall).isEmpty());
    wall.imageUrl = QStringLiteral("cover");
    EXPECT_EQ(openingPhotoUrls(wall), QStringList{QStringLiteral("cover")});
    // Once there is a list the cover is not looked at, even though this one is missing from the
    // list.
    wall.photoUrls = {QStringLiteral("p1"), QStringLiteral("p2")};
    EXPECT_EQ(openingPhotoUrls(wall), (QStringList{QStringLiteral("p1"), QStringLiteral("p2")}));
}

TEST(EditWallSaveRules, theSpraywallReportAddress)
{
    // The names hold spaces, an ampersand and Slovak letters. The ampersand has to become %26, or
    // a mail client would take it for the start of the next field and cut the body short. A space
    // has to be %20, as a plus sign stays a plus in a mailto address.
    const QString named = spraywallReportAddress(QStringLiteral("info@vrex.sk"), QStringLiteral("Jana Horská"),
                                                 QStringLiteral("Boulder & Bar (nové)"));
    EXPECT_EQ(named,
              QStringLiteral("mailto:info@vrex.sk?subject=Zmena%20spraywallu&body=Pou%C5%BE%C3%ADvate%C4%BE%20Jana%20Horsk%C3%A1"
                             "%20nahl%C3%A1sil%2C%20%C5%BEe%20na%20stene%20Boulder%20%26%20Bar%20(nov%C3%A9)%2C%20je%20u%C5%BE"
                             "%20zmenen%C3%BD%20spraywall%20a%20%C5%BEiada%20o%20archiv%C3%A1ciu."));
    // Decoded, the body reads as written.
    const QString body = QUrl::fromPercentEncoding(named.section(QStringLiteral("&body="), 1).toUtf8());
    EXPECT_EQ(body, QStringLiteral("Používateľ Jana Horská nahlásil, že na stene Boulder & Bar (nové), je už zmenený "
                                   "spraywall a žiada o archiváciu."));

    for (const std::optional<QString>& blank : {std::optional<QString>(), std::optional<QString>(QStringLiteral("  "))}) {
        const QString anonymous = spraywallReportAddress(QStringLiteral("info@vrex.sk"), blank, QStringLiteral("W"));
        EXPECT_TRUE(QUrl::fromPercentEncoding(anonymous.toUtf8()).contains(QStringLiteral("Používateľ Neznámy používateľ nahlásil")));
    }
}

}  // namespace
}  // namespace vrex::testing
