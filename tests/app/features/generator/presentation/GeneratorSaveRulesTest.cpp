// The rules of saving a proposal apart from any widget: the name a commit leaves, the save state
// and the button's look in each state, and the route record a proposal becomes.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/save/EntryNameRules.h"
#include "features/generator/presentation/save/GeneratedRouteRecord.h"
#include "features/generator/presentation/save/GeneratorSaveState.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// A finished, unsaved proposal of two holds. The start hold carries photo index 2 on purpose, so
// the record test can see that it is reset to 0.
GeneratorEntry usable()
{
    GeneratorEntry entry;
    entry.grade = QStringLiteral("6C");
    entry.name = QStringLiteral("Old name");
    GeneratedRoute route;
    route.points = {GenPoint{0.2, 0.7, GenRole::start}, GenPoint{0.3, 0.2, GenRole::top}};
    entry.route = route;
    RoutePoint start;
    start.x = 0.2;
    start.y = 0.7;
    start.type = HoldType::start;
    start.photoIndex = 2;
    RoutePoint top;
    top.x = 0.3;
    top.y = 0.2;
    top.type = HoldType::top;
    entry.points = {start, top};
    return entry;
}

// The limit counts UTF-16 units. In the emoji case 59 letters, a two-unit character and an x make
// 62 units; a cut at 60 would fall inside the pair, so 59 remain.
TEST(GeneratorSaveRules, aCommittedNameIsTrimmedCollapsedAndCutAndABlankOneKeepsTheOldName)
{
    const QString seventy = QString(70, QLatin1Char('a'));
    // 59 letters and " tail" make 64 units. The first 60 end in the space, which is then dropped,
    // leaving 59; trimming before the cut alone would not do.
    const QString cutAtSpace = QString(59, QLatin1Char('b')) + QStringLiteral(" tail");
    // 59 units and then a character of two units: the pair is kept out whole.
    const QString emoji = QString(59, QLatin1Char('c')) + QString::fromUtf8("🧗") + QStringLiteral("x");
    const struct {
        const char* why;
        QString typed;
        QString name;
        // The expected return value: whether the stored name differs afterwards, not whether the
        // typed text did. " Old   name " collapses to the name already there, so it gives false.
        bool changed;
    } cases[] = {
        {"trimmed", QStringLiteral("  Crimp line  "), QStringLiteral("Crimp line"), true},
        {"runs of blanks, tabs and new lines become one space", QStringLiteral("Crimp \t\n  line"),
         QStringLiteral("Crimp line"), true},
        {"a no-break space counts as blank", QString::fromUtf8("Crimp\u00a0\u00a0line"), QStringLiteral("Crimp line"), true},
        {"70 characters keep their first 60", seventy, QString(60, QLatin1Char('a')), true},
        {"a cut before a space leaves no trailing space", cutAtSpace, QString(59, QLatin1Char('b')), true},
        {"a cut never splits a character", emoji, QString(59, QLatin1Char('c')), true},
        {"only spaces keep the old name", QStringLiteral("     "), QStringLiteral("Old name"), false},
        {"empty keeps the old name", QString(), QStringLiteral("Old name"), false},
        {"the same name is no change", QStringLiteral(" Old   name "), QStringLiteral("Old name"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh entry for each row, since the commit writes the name in place and would
        // otherwise carry over to the next case.
        GeneratorEntry entry = usable();
        EXPECT_EQ(commitEntryName(entry, c.typed), c.changed);
        EXPECT_EQ(entry.name, c.name);
        EXPECT_LE(entry.name.size(), kEntryNameMaxLength);
    }
}

TEST(GeneratorSaveRules, eachSaveStateHasItsLabelIconColourAndTap)
{
    const auto en = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    GeneratorEntry generating;
    // Without a route the entry counts as still generating; the grade alone does not make it
    // saveable.
    generating.grade = QStringLiteral("6A");
    GeneratorEntry failedGeneration = generating;
    failedGeneration.route = GeneratedRoute::failed(GenFailure::cannotBuild, 1, {});
    GeneratorEntry idle = usable();
    GeneratorEntry starting = usable();
    starting.saving = true;
    GeneratorEntry uploading = usable();
    uploading.saving = true;
    // 41.66 percent, which the label shows rounded to 42.
    uploading.progress = 0.4166;
    GeneratorEntry failed = usable();
    failed.saveFailed = true;
    GeneratorEntry saved = usable();
    saved.savedId = QStringLiteral("r1");
    // A save that runs again after a failure is saving, whatever the last attempt did.
    GeneratorEntry retrying = usable();
    retrying.saveFailed = true;
    retrying.saving = true;

    const struct {
        const char* why;
        // A reference, so the entries above must stay alive and in scope for as long as the table
        // is used.
        const GeneratorEntry& entry;
        GeneratorSaveState state;
        GeneratorSaveLook look;
    } cases[] = {
        {"still generating", generating, GeneratorSaveState::notSaveable, {"Save", Glyph::bookmarkAdd, false, GeneratorSaveTap::none}},
        {"generation failed", failedGeneration, GeneratorSaveState::notSaveable, {"Save", Glyph::bookmarkAdd, false, GeneratorSaveTap::none}},
        {"idle", idle, GeneratorSaveState::idle, {"Save", Glyph::bookmarkAdd, false, GeneratorSaveTap::save}},
        {"saving, no progress yet", starting, GeneratorSaveState::saving, {QString::fromUtf8("Saving…"), Glyph::cloudUpload, false, GeneratorSaveTap::stillSaving}},
        {"saving at 42 %", uploading, GeneratorSaveState::saving, {QString::fromUtf8("Saving… 42 %"), Glyph::cloudUpload, false, GeneratorSaveTap::stillSaving}},
        {"retried by the queue", retrying, GeneratorSaveState::saving, {QString::fromUtf8("Saving…"), Glyph::cloudUpload, false, GeneratorSaveTap::stillSaving}},
        {"failed", failed, GeneratorSaveState::failed, {"Try again", Glyph::errorOutline, true, GeneratorSaveTap::save}},
        {"saved", saved, GeneratorSaveState::saved, {"Saved", Glyph::check, false, GeneratorSaveTap::openRoute}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(saveStateOf(c.entry), c.state);
        const GeneratorSaveLook look = saveLookOf(c.entry, *en);
        // The fields are compared one by one, so a failure names the part of the look that is
        // wrong.
        EXPECT_EQ(look.label, c.look.label);
        EXPECT_EQ(look.glyph, c.look.glyph);
        EXPECT_EQ(look.alarm, c.look.alarm);
        EXPECT_EQ(look.tap, c.look.tap);
    }
    // The fraction is scaled to percent, rounded and capped: 0.4 goes down to 0, 0.5 goes up to 1,
    // and 130 is held at 100.
    EXPECT_EQ(savePercent(0.004), 0);
    EXPECT_EQ(savePercent(0.005), 1);
    EXPECT_EQ(savePercent(1.3), 100);
}

// Each row varies only the dyno, the feet rule and campus; the remaining expectations hold for all
// rows. The template supplies the map position and template id, the author the creator fields, and
// the passed time both dates.
TEST(GeneratorSaveRules, theRecordIsAHiddenGeneratedRouteOfTheTemplateWithTagsAndFootRulesFromItsResult)
{
    WallTemplateData data;
    data.id = QStringLiteral("t9");
    data.wallId = QStringLiteral("w1");
    data.mapX = 0.25;
    data.mapY = 0.75;
    data.photoUrl = QStringLiteral("http://127.0.0.1/photo.jpg");
    const WallTemplate wallTemplate(data);
    // Deliberately in UTC, so that the conversion of the route date to local time can be noticed
    // below.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1780000000000LL, Qt::UTC);
    const GeneratedRouteAuthor author{.uid = QStringLiteral("u1"), .displayName = QStringLiteral("Jana")};

    const struct {
        const char* why;
        bool dyno;
        FeetRule feet;
        bool campus;
        QStringList tags;
        // Expected to be true only when the result allows all feet and is not a campus route. With
        // both set, campus stays true and this becomes false.
        bool allFeet;
    } cases[] = {
        {"a dyno: its tag, then the generator's", true, FeetRule::tracking, false, {QStringLiteral("Dynamické"), QStringLiteral("✨")}, false},
        {"no dyno: the generator's tag only", false, FeetRule::tracking, false, {QStringLiteral("✨")}, false},
        {"all feet allowed", false, FeetRule::allFeet, false, {QStringLiteral("✨")}, true},
        {"all feet and campus: campus wins", false, FeetRule::allFeet, true, {QStringLiteral("✨")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        GeneratorEntry entry = usable();
        entry.route->options.feet = c.feet;
        entry.route->options.campus = c.campus;
        // The options of the next run say otherwise: the record follows the result's.
        entry.options.feet = FeetRule::tracking;
        // The opposite of the result's value in every row, so a record built from the entry's own
        // options would fail the campus check.
        entry.options.campus = !c.campus;
        // Only the entry's dyno is set, not the route's dynoInfo, so the dyno tag has to come from
        // the entry.
        if (c.dyno) entry.dyno = DynoInfo{.from = {0.2, 0.7}, .to = {0.3, 0.2}};
        const ClimbingRoute route = generatedRouteRecord(entry, QStringLiteral("w1"), wallTemplate, author,
                                                         QStringLiteral("Crimp line"), now);
        EXPECT_EQ(route.tags, c.tags);
        EXPECT_EQ(route.allFeet, c.allFeet);
        EXPECT_EQ(route.campus, c.campus);
        // The record carries no id at this point; the proposal has not been stored yet.
        EXPECT_TRUE(route.id.isEmpty());
        EXPECT_EQ(route.wallId, QStringLiteral("w1"));
        EXPECT_EQ(route.name, QStringLiteral("Crimp line"));
        EXPECT_EQ(route.grade, QStringLiteral("6C"));
        EXPECT_EQ(route.description, std::nullopt);
        // An ASSERT, because the next lines index into the list and must not run on an empty one.
        ASSERT_EQ(route.points.size(), 2);
        EXPECT_EQ(route.points[0].photoIndex, 0);
        EXPECT_EQ(route.points[0].type, HoldType::start);
        // The template has a photo URL, yet the record does not take it over as an image.
        EXPECT_TRUE(route.imageUrls.isEmpty());
        EXPECT_EQ(route.mapX, std::optional<double>(0.25));
        EXPECT_EQ(route.mapY, std::optional<double>(0.75));
        EXPECT_FALSE(route.noMatching);
        EXPECT_EQ(route.routeDate, std::optional<QDateTime>(now));
        // QDateTime equality compares instants, so the line above passes for UTC and local time
        // alike; the time spec needs its own check.
        EXPECT_EQ(route.routeDate->timeSpec(), Qt::LocalTime);
        EXPECT_EQ(route.createdAt, now);
        EXPECT_EQ(route.creatorId, QStringLiteral("u1"));
        EXPECT_EQ(route.creatorName, QStringLiteral("Jana"));
        EXPECT_TRUE(route.hidden);
        // A hidden route has no date from which it is visible, so this goes together with the flag
        // above.
        EXPECT_EQ(route.visibleSince, std::nullopt);
        EXPECT_TRUE(route.generator);
        EXPECT_EQ(route.templateId, std::optional<QString>(QStringLiteral("t9")));
        EXPECT_TRUE(route.coAuthorIds.isEmpty());
        EXPECT_EQ(route.sectorId, std::nullopt);
        EXPECT_EQ(route.order, 0);
    }
    // The fallback name is used only when the entry's own is empty; otherwise the entry's name
    // wins, as the second check shows.
    GeneratorEntry nameless = usable();
    nameless.name.clear();
    EXPECT_EQ(generatedRouteName(nameless, QStringLiteral("New route")), QStringLiteral("New route"));
    EXPECT_EQ(generatedRouteName(usable(), QStringLiteral("New route")), QStringLiteral("Old name"));
}

}  // namespace
}  // namespace vrex::testing
