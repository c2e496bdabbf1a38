// The kept route saves' records as the preferences file keeps them: every field of a route and of
// the save comes back as it was written, a record missing what its job needs reads as none, and an
// edit keeps the crop backups of its own photos with their copies and fixed ends.
#include "features/routes/domain/KeptRouteCreation.h"
#include "features/routes/domain/KeptRouteEdit.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace vrex {
namespace {

// A route with every field set, none at its empty value.
ClimbingRoute everyField()
{
    // A field lost on the way comes back at its default, and the comparison shows it only if the
    // value here differs from that default. A field newly added to ClimbingRoute has to be set
    // here as well, or the tests below cannot notice that the record drops it.
    ClimbingRoute route;
    route.authorGrade = QStringLiteral("6B");
    // The 7 milliseconds are there to catch a time format that stops at whole seconds.
    route.gradeSetAt = QDateTime(QDate(2025, 2, 3), QTime(4, 5, 6, 7), Qt::UTC);
    // The last number does not fit into 32 bits and has uneven last digits, so a narrowing or a
    // rounding on the way would show.
    route.photoBackups = {PhotoBackupInfo{"https://a/u.jpg", "https://a/c.jpg", CropRect{0.1, 0.2, 0.8, 0.9}, 1'700'000'000'123}};
    route.sectorId = QStringLiteral("s1");
    route.sectorName = QStringLiteral("Jaskyňa");
    route.order = 3;
    route.id = QStringLiteral("o-Rt7kQ2mXa9");
    route.wallId = QStringLiteral("o-area1");
    route.name = QStringLiteral("Kráľ skaly");
    route.grade = QStringLiteral("P");
    route.description = QStringLiteral("Sit start");
    // One hold with the list of numbers and one without it, so both states of that optional member
    // go through the record.
    route.points = {RoutePoint{0.25, 0.75, HoldType::top, HoldMarkerSize::large, 1, QList<double>{0.1, 0.1, 0.2, 0.1, 0.2, 0.2}},
                    RoutePoint{0.5, 0.5, HoldType::forbidden, HoldMarkerSize::small, 0, std::nullopt}};
    route.imageUrls = {"https://a/1.jpg", "https://a/2.jpg"};
    route.communityPhotoUrl = QStringLiteral("https://a/community.jpg");
    route.mapX = 0.125;
    route.mapY = 0.875;
    route.customMapImageUrl = QStringLiteral("https://a/map.jpg");
    route.tags = {"Crimp", "✨"};
    route.noMatching = true;
    route.allFeet = true;
    route.campus = true;
    route.routeDate = QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
    route.creatorId = QStringLiteral("u1");
    route.creatorName = QStringLiteral("Jana");
    route.createdAt = QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0, 1), Qt::UTC);
    route.hidden = true;
    route.visibleSince = QDateTime(QDate(2024, 1, 2), QTime(0, 0), Qt::UTC);
    route.generator = true;
    route.templateId = QStringLiteral("t9");
    route.coAuthorIds = {"u7", "u8"};
    route.coAuthorNames = {"Eva", "Ondrej"};
    return route;
}

KeptRouteCreation creation()
{
    // The save's routeId and the route's own id differ by the "o-" in front; both are kept as they
    // are and neither is derived from the other.
    return KeptRouteCreation{.folderKey = "f1", .routeId = "Rt7kQ2mXa9", .route = everyField(),
                             .photos = {"/kept/u1/f1/photo-0.jpg", "/kept/u1/f1/photo-1.jpg"}};
}

KeptRouteEdit edit()
{
    // Made different from the updated route so that mixing up the two records is noticed. The
    // cleared description and mapX have to come back as absent, not as an empty text or 0.
    ClimbingRoute base = everyField();
    base.name = QStringLiteral("Old name");
    base.description.reset();
    base.mapX.reset();
    // The first backup has an end time and the second has none, so the missing one must not come
    // back as 0.
    return KeptRouteEdit{.folderKey = "f2",
                         .editorUid = "u7",
                         .uploadsMs = 1'700'000'000'999,
                         .updated = everyField(),
                         .base = base,
                         .newPhotos = {"/kept/u7/f2/photo-0.jpg"},
                         .backups = {PhotoBackupDraft{"https://a/1.jpg", CropRect{0, 0, 0.5, 0.5},
                                                      "/kept/u7/f2/photo-0.jpg", 1'700'259'200'999},
                                     PhotoBackupDraft{"https://a/2.jpg", CropRect{}, "/kept/u7/f2/photo-0.jpg",
                                                      std::nullopt}}};
}

TEST(KeptRouteRecords, aCreationAndAnEditComeBackFieldForField)
{
    EXPECT_EQ(keptRouteCreationFromJson(keptRouteCreationToJson(creation())), creation());
    EXPECT_EQ(keptRouteEditFromJson(keptRouteEditToJson(edit())), edit());
    // Through the text the preferences file holds.
    const QByteArray text = QJsonDocument(keptRouteEditToJson(edit())).toJson(QJsonDocument::Compact);
    // Parsing real bytes also tests what the in-memory object skips: large numbers written as text
    // and the accented names in UTF-8.
    EXPECT_EQ(keptRouteEditFromJson(QJsonDocument::fromJson(text).object()), edit());
}

TEST(KeptRouteRecords, aRecordWithoutWhatItsJobNeedsReadsAsNone)
{
    using Damage = std::function<void(QJsonObject&)>;
    // Damages a field inside the nested route. toObject() gives a copy, so the shortened route has
    // to be inserted again; without that the record would stay whole.
    const auto inRoute = [](const char* record, const char* field) {
        return Damage([record, field](QJsonObject& json) {
            QJsonObject route = json.value(QLatin1String(record)).toObject();
            route.remove(QLatin1String(field));
            json.insert(QLatin1String(record), route);
        });
    };
    const auto without = [](const char* field) {
        return Damage([field](QJsonObject& json) { json.remove(QLatin1String(field)); });
    };
    // Each entry removes one thing from an otherwise complete record. A creation needs the route's
    // wall and creator; the edits further down need the wall and the route's id.
    const std::vector<std::pair<const char*, Damage>> creations{
        {"folder", without("folderKey")}, {"id", without("routeId")}, {"route", without("route")},
        {"wall", inRoute("route", "wallId")}, {"creator", inRoute("route", "creatorId")}};
    for (const auto& [what, damage] : creations) {
        // A fresh record for each entry, so that a refusal is due to this one missing field alone.
        QJsonObject json = keptRouteCreationToJson(creation());
        damage(json);
        EXPECT_FALSE(keptRouteCreationFromJson(json)) << "creation without its " << what;
    }
    const std::vector<std::pair<const char*, Damage>> edits{
        {"folder", without("folderKey")}, {"editor", without("editorUid")}, {"record", without("updated")},
        {"wall", inRoute("updated", "wallId")}, {"route id", inRoute("updated", "id")}};
    for (const auto& [what, damage] : edits) {
        QJsonObject json = keptRouteEditToJson(edit());
        damage(json);
        EXPECT_FALSE(keptRouteEditFromJson(json)) << "edit without its " << what;
    }
}

TEST(KeptRouteRecords, anEditKeepsTheBackupsOfItsOwnPhotosPointedAtTheirCopiesWithFixedEnds)
{
    const QStringList picked{"/tmp/a.jpg", "/tmp/b.jpg"};
    // Pairs with picked by position: the copy at index i belongs to the photo picked at index i.
    const QStringList copies{"/kept/f/photo-0.jpg", "/kept/f/photo-1.jpg"};
    // The first backup's photo is picked[1], so it gets copies[1], and having no end it takes the
    // 1000 passed in. The second names a photo that is no longer picked and is dropped. The third
    // is picked[0], gets copies[0] and keeps its own end, 42.
    const std::vector<PhotoBackupDraft> backups{
        PhotoBackupDraft{"https://a/1.jpg", CropRect{0, 0, 0.5, 0.5}, "/tmp/b.jpg", std::nullopt},
        PhotoBackupDraft{"https://a/2.jpg", CropRect{}, "/tmp/removed.jpg", std::nullopt},
        PhotoBackupDraft{"https://a/3.jpg", CropRect{0.1, 0, 1, 1}, "/tmp/a.jpg", 42}};
    // The result follows the order of the backups, not that of the picked photos.
    const std::vector<PhotoBackupDraft> expected{
        PhotoBackupDraft{"https://a/1.jpg", CropRect{0, 0, 0.5, 0.5}, "/kept/f/photo-1.jpg", 1000},
        PhotoBackupDraft{"https://a/3.jpg", CropRect{0.1, 0, 1, 1}, "/kept/f/photo-0.jpg", 42}};
    EXPECT_EQ(keptRouteBackups(backups, picked, copies, 1000), expected);
}

}  // namespace
}  // namespace vrex
