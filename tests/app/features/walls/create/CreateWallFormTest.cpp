/*
 * Checks the rules that turn a filled-in create form into a wall record, with no backend involved:
 * plain form values go in, and the returned record, file split or dirty flag is compared with what
 * is expected. The form's outdoor flag decides which values survive, so the record tests fill in
 * values of both kinds on purpose. The other half drives the opening-hours widget through its day
 * fields, which are found by object name. Those tests need the English catalogue installed before
 * a section is built, and their fixture takes it away again afterwards.
 */
#include "features/walls/domain/NewWallRecord.h"
#include "features/walls/presentation/form/OpeningHoursSection.h"
#include "core/widgets/FormTextField.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/walls/OutdoorColors.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

AppUser createWallUser()
{
    AppUser user;
    user.uid = QStringLiteral("u-1");
    user.displayName = QStringLiteral("Jana");
    return user;
}

// The id counts as much as the tint: in these tests an "o-" prefix makes the entry an outdoor
// area, while "gym" is an indoor wall.
WallEntity knownWall(const QString& id, std::optional<double> tint)
{
    WallEntity wall;
    wall.id = id;
    wall.tint = tint;
    return wall;
}

// The creation time is handed to newWallRecord as an argument, so a fixed value can be compared
// exactly.
const QDateTime kCreatedAt(QDate(2024, 5, 6), QTime(10, 30));

TEST(NewWallRecordTest, IndoorWallTrimsTextsAndDefaultsTheCountry)
{
    NewWallForm form;
    form.name = QStringLiteral("  Boulder Bar ");
    // Blank text is trimmed to nothing and then treated as not given: the description becomes
    // nullopt, and the blank country below becomes "Slovensko".
    form.description = QStringLiteral("   ");
    form.location = QStringLiteral(" Bratislava ");
    form.country = QStringLiteral("  ");
    form.rock = QStringLiteral("granite");  // typed while an area was chosen: not kept for a wall
    // A sector is present although outdoor keeps its default, so the empty list expected below
    // shows that the kind drops it.
    form.sectors = {WallSector{.id = QStringLiteral("s-1"), .name = QStringLiteral("North")}};
    form.lat = 48.1;
    form.lng = 17.1;
    form.openingHours.insert(QStringLiteral("Pondelok"), QStringLiteral("16:00-22:00"));

    // A tinted outdoor area is among the known walls, so the missing tint below follows from the
    // new wall being indoor and not from a lack of tints to compare with.
    const WallEntity wall = newWallRecord(form, createWallUser(), kCreatedAt, {knownWall(QStringLiteral("o-a"), 0.3)});

    EXPECT_TRUE(wall.id.isEmpty());
    EXPECT_EQ(wall.name, QStringLiteral("Boulder Bar"));
    EXPECT_EQ(wall.description, std::nullopt);
    EXPECT_EQ(wall.location, QStringLiteral("Bratislava"));
    EXPECT_EQ(wall.country, QStringLiteral("Slovensko"));
    EXPECT_EQ(wall.creatorId, QStringLiteral("u-1"));
    EXPECT_EQ(wall.creatorName, QStringLiteral("Jana"));
    EXPECT_EQ(wall.createdAt, kCreatedAt);
    EXPECT_EQ(wall.lat, 48.1);
    EXPECT_EQ(wall.lng, 17.1);
    EXPECT_TRUE(wall.photoUrls.isEmpty());
    EXPECT_EQ(wall.openingHours.value(QStringLiteral("Pondelok")), QStringLiteral("16:00-22:00"));
    EXPECT_TRUE(wall.sectors.empty());
    EXPECT_EQ(wall.rock, std::nullopt);
    EXPECT_EQ(wall.tint, std::nullopt);
    EXPECT_FALSE(wall.hidden);
    EXPECT_EQ(wall.routeCount, 0);
}

TEST(NewWallRecordTest, OutdoorAreaKeepsSectorsRockAndATintAwayFromTheOtherAreas)
{
    NewWallForm form;
    form.name = QStringLiteral("Súľov");
    form.country = QStringLiteral("Slovensko");
    form.rock = QStringLiteral("  conglomerate ");
    form.outdoor = true;
    form.sectors = {WallSector{.id = QStringLiteral("s-1"), .name = QStringLiteral("North")}};
    // Unlike rock and sectors on an indoor wall, opening hours survive the other kind: the area's
    // record still holds them.
    form.openingHours.insert(QStringLiteral("Sobota"), QStringLiteral("9-18"));  // typed before switching

    // Only outdoor areas with a tint count; an indoor wall's tint and an untinted area do not.
    const std::vector<WallEntity> known{knownWall(QStringLiteral("o-a"), 0.2), knownWall(QStringLiteral("o-b"), 0.6),
                                        knownWall(QStringLiteral("o-c"), std::nullopt),
                                        knownWall(QStringLiteral("gym"), 0.9)};
    const WallEntity wall = newWallRecord(form, createWallUser(), kCreatedAt, known);

    EXPECT_EQ(wall.rock, QStringLiteral("Conglomerate"));
    ASSERT_EQ(wall.sectors.size(), 1u);
    EXPECT_EQ(wall.sectors.front().name, QStringLiteral("North"));
    ASSERT_TRUE(wall.tint.has_value());
    // Of the four known entries 0.9 falls out because "gym" is indoor and "o-c" because it has no
    // tint, which leaves {0.2, 0.6}. The expected value comes from freshOutdoorTint itself, so the
    // test fixes which tints go in and not the formula.
    EXPECT_DOUBLE_EQ(*wall.tint, freshOutdoorTint({0.2, 0.6}));
    EXPECT_EQ(wall.openingHours.value(QStringLiteral("Sobota")), QStringLiteral("9-18"));
}

TEST(NewWallRecordTest, PhotosSplitIntoCoverAndGallery)
{
    const struct {
        const char* name;
        QStringList files;
        std::optional<QString> cover;
        QStringList gallery;
    } cases[] = {
        {"none", {}, std::nullopt, {}},
        {"one", {QStringLiteral("/a.jpg")}, QStringLiteral("/a.jpg"), {}},
        {"three", {QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg"), QStringLiteral("/c.jpg")},
         QStringLiteral("/a.jpg"), {QStringLiteral("/b.jpg"), QStringLiteral("/c.jpg")}},
    };
    for (const auto& c : cases) {
        std::vector<WallPhotoDraft> drafts;
        for (const QString& file : c.files) drafts.push_back(WallPhotoDraft::ofFile(file));
        // The first draft becomes the cover and the rest the gallery in their order: /a, /b, /c
        // gives cover /a and gallery /b, /c. Without drafts the cover is nullopt, not an empty
        // string.
        const NewWallFiles files = newWallFiles(drafts);
        EXPECT_EQ(files.cover, c.cover) << c.name;
        EXPECT_EQ(files.gallery, c.gallery) << c.name;
    }
}

// Each case changes one fresh form. Name, description, location, photos, map and position make it
// dirty; country, hours, rock, sectors and the kind do not, and neither does a name made of
// spaces.
TEST(NewWallRecordTest, OnlyWhatWouldBeLostMakesTheFormDirty)
{
    const struct {
        const char* name;
        std::function<void(NewWallForm&)> change;
        bool dirty;
    } cases[] = {
        {"untouched", [](NewWallForm&) {}, false},
        {"country only", [](NewWallForm& f) { f.country = QStringLiteral("Česko"); }, false},
        {"opening hours only", [](NewWallForm& f) { f.openingHours.insert(QStringLiteral("Utorok"), QStringLiteral("10-20")); }, false},
        {"rock, sectors and kind", [](NewWallForm& f) {
             f.outdoor = true;
             f.rock = QStringLiteral("Granite");
             f.sectors = {WallSector{.id = QStringLiteral("s"), .name = QStringLiteral("S")}};
         }, false},
        {"blank name", [](NewWallForm& f) { f.name = QStringLiteral("   "); }, false},
        {"name", [](NewWallForm& f) { f.name = QStringLiteral("Gym"); }, true},
        {"description", [](NewWallForm& f) { f.description = QStringLiteral("Nice"); }, true},
        {"location text", [](NewWallForm& f) { f.location = QStringLiteral("Košice"); }, true},
        {"a photo", [](NewWallForm& f) { f.photos = {WallPhotoDraft::ofFile(QStringLiteral("/a.jpg"))}; }, true},
        {"a situation map", [](NewWallForm& f) { f.mapImage = QStringLiteral("/map.jpg"); }, true},
        {"a position", [](NewWallForm& f) {
             f.lat = 48.0;
             f.lng = 17.0;
         }, true},
    };
    for (const auto& c : cases) {
        NewWallForm form;
        form.country = QStringLiteral("Slovensko");
        c.change(form);
        EXPECT_EQ(newWallFormDirty(form), c.dirty) << c.name;
    }
}

class OpeningHoursSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    void TearDown() override { setCatalogueLookup({}); }

    // Finds the field by its object name, "openingHours_" plus the Slovak day key. The result is
    // null when the section has no such child.
    static FormTextField* dayField(OpeningHoursSection& section, const QString& key)
    {
        return section.findChild<FormTextField*>(QStringLiteral("openingHours_") + key);
    }

    std::shared_ptr<const l10n::AppLocalizations> english;
};

TEST_F(OpeningHoursSectionTest, SevenDaysInOrderWithTheirLabels)
{
    QWidget root;
    // The scope is set on the root before the section is built as its child. The root owns the
    // section, which is why it is created with new and never deleted here.
    localizationScope.provide(&root, Localization::of(l10n::Locale(u"en")));
    auto& section = *new OpeningHoursSection({}, &root);
    const QStringList expectedKeys{QStringLiteral("Pondelok"), QStringLiteral("Utorok"), QStringLiteral("Streda"),
                                   QStringLiteral("Štvrtok"),  QStringLiteral("Piatok"), QStringLiteral("Sobota"),
                                   QStringLiteral("Nedeľa")};
    EXPECT_EQ(openingHoursDayKeys(), expectedKeys);
    const QStringList labels{english->dayMonday(),   english->dayTuesday(), english->dayWednesday(),
                             english->dayThursday(), english->dayFriday(),  english->daySaturday(),
                             english->daySunday()};
    // Starts below zero so that a first field placed at y = 0 still passes the strict comparison.
    int previousTop = -1;
    root.resize(400, 1200);
    section.resize(400, 1200);
    // The window is sized and shown first, because the y positions compared in the loop come from
    // the layout.
    root.show();
    for (int i = 0; i < 7; ++i) {
        FormTextField* field = dayField(section, expectedKeys[i]);
        ASSERT_NE(field, nullptr) << expectedKeys[i].toStdString();
        EXPECT_GT(field->y(), previousTop);  // laid out in day order
        previousTop = field->y();
        EXPECT_EQ(dayLabel(&section, expectedKeys[i]), labels[i]);
        EXPECT_EQ(field->label()->text(), labels[i]);
        EXPECT_EQ(field->lineEdit()->placeholderText(), english->example_hours());
    }
    // A key that is no weekday comes back unchanged as its own label.
    EXPECT_EQ(dayLabel(&section, QStringLiteral("Holiday")), QStringLiteral("Holiday"));
}

TEST_F(OpeningHoursSectionTest, KeepsOnlyFilledDaysTrimmed)
{
    OpeningHoursSection section({{QStringLiteral("Streda"), QStringLiteral("12-20")}});
    EXPECT_EQ(section.text(QStringLiteral("Streda")), QStringLiteral("12-20"));
    // Only the outer spaces go: the ones around the dash are still there in the expected "16:00 -
    // 22:00".
    QTest::keyClicks(dayField(section, QStringLiteral("Pondelok"))->lineEdit(), QStringLiteral("  16:00 - 22:00 "));
    QTest::keyClicks(dayField(section, QStringLiteral("Nedeľa"))->lineEdit(), QStringLiteral("   "));

    const QMap<QString, QString> expected{{QStringLiteral("Pondelok"), QStringLiteral("16:00 - 22:00")},
                                          {QStringLiteral("Streda"), QStringLiteral("12-20")}};
    EXPECT_EQ(section.openingHours(), expected);
    // text() returns the field as typed, while openingHours() trims and leaves out blank days.
    // Sunday therefore reads as three spaces here and is missing from the map above.
    EXPECT_EQ(section.text(QStringLiteral("Nedeľa")), QStringLiteral("   "));
    EXPECT_TRUE(section.text(QStringLiteral("Unknown")).isEmpty());

    OpeningHoursSection empty;
    EXPECT_TRUE(empty.openingHours().isEmpty());
}

}  // namespace
}  // namespace vrex::testing
