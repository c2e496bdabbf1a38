// The create-route form's rules without a page: the start values, the checks of a save in order,
// the record and the upload meta, the leave test, the sector preset, and the fields' own rules
// (tags in selection order, campus and all feet excluding each other).
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "features/routes/domain/CreateRouteForm.h"

#include <gtest/gtest.h>

#include <optional>

namespace vrex {
namespace {

// Sets only the id and the name, which is what the form and the record take from a sector; the
// other members keep their defaults.
WallSector sectorNamed(const char* id, const char* name)
{
    return WallSector{.id = QString::fromUtf8(id), .name = QString::fromUtf8(name)};
}

// These start values also matter for the leave test further down, which begins from them and
// expects an untouched form not to ask.
TEST(CreateRouteForm, OpensOnFontSixANoTagsNoRulesNoSectorAndToday)
{
    const QDateTime now(QDate(2026, 12, 18), QTime(9, 30), Qt::UTC);
    const RouteFormValues values = createRouteStartValues(now);
    EXPECT_EQ(values.grade.grade(), "6A");
    EXPECT_FALSE(values.grade.inV());
    EXPECT_TRUE(values.tags.isEmpty());
    EXPECT_FALSE(values.noMatching || values.allFeet || values.campus);
    EXPECT_FALSE(values.sector.has_value());
    ASSERT_TRUE(values.routeDate.has_value());
    // Comparing two QDateTime values compares the instants, so this holds although one is in UTC
    // and the other in local time. The time spec therefore needs its own check below.
    EXPECT_EQ(*values.routeDate, now);
    EXPECT_EQ(values.routeDate->timeSpec(), Qt::LocalTime);
    EXPECT_TRUE(values.name.isEmpty() && values.description.isEmpty() && values.coAuthorIds.isEmpty());
    EXPECT_FALSE(values.mapX || values.mapY);
}

// A save looks for the name, then a photo, then a tag, and reports the first one missing. With
// neither photo nor tag, "Crux" is told about the photo.
TEST(CreateRouteForm, SaveChecksComeInTheFormsOrderWithTheirTexts)
{
    struct Case {
        const char* name;
        int photos;
        QStringList tags;
        // Empty when the form may be saved.
        std::optional<CreateRouteSaveProblem> problem;
        const char* text;
    };
    const QStringList crimp{QStringLiteral("Crimp")};
    const Case cases[] = {
        // A blank name wins over everything else missing.
        {"", 0, {}, CreateRouteSaveProblem::needName, "Route not saved: enter a route name."},
        {"   ", 2, crimp, CreateRouteSaveProblem::needName, "Route not saved: enter a route name."},
        {"Crux", 0, {}, CreateRouteSaveProblem::needPhoto, "Route not saved: a photo is required."},
        {"Crux", 0, crimp, CreateRouteSaveProblem::needPhoto, "Route not saved: a photo is required."},
        {"Crux", 1, {}, CreateRouteSaveProblem::needTag, "Route not saved: at least one tag is required."},
        {" Crux ", 1, crimp, std::nullopt, ""},
    };
    const auto english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    for (const Case& c : cases) {
        // Names the failing row in the output, since the expectations below look the same for each
        // case.
        SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(c.photos) + " photos / " + std::to_string(c.tags.size()) + " tags");
        RouteFormValues values;
        values.name = QString::fromUtf8(c.name);
        values.tags = c.tags;
        // The photos are not part of the form values, so their number is passed beside them.
        const std::optional<CreateRouteSaveProblem> problem = createRouteSaveProblem(values, c.photos);
        EXPECT_EQ(problem, c.problem);
        // The last case has no problem, so its empty text is never compared.
        if (problem) {
            EXPECT_EQ(createRouteSaveProblemText(*english, *problem), QString::fromUtf8(c.text));
        }
    }
}

// Here the tag is checked before the photo, the reverse of the save checks: "Crux" with neither is
// told about the tag. When name, tag and photo are all there, the result is the general
// checkFields, because the form has already failed and some message is needed.
TEST(CreateRouteForm, TheValidationMessageOfAFailedFormFollowsItsOwnOrder)
{
    struct Case {
        const char* name;
        int photos;
        bool tagged;
        CreateRouteSaveProblem problem;
    };
    const Case cases[] = {
        {"", 1, true, CreateRouteSaveProblem::needName},
        {"Crux", 1, false, CreateRouteSaveProblem::needTag},
        {"Crux", 0, false, CreateRouteSaveProblem::needTag},
        {"Crux", 1, true, CreateRouteSaveProblem::checkFields},
        {"Crux", 0, true, CreateRouteSaveProblem::needPhoto},
    };
    for (const Case& c : cases) {
        RouteFormValues values;
        values.name = QString::fromUtf8(c.name);
        if (c.tagged) values.tags = {QStringLiteral("Pinch")};
        // The result is not optional: a failed form has a reason to give in any case.
        EXPECT_EQ(createRouteValidationProblem(values, c.photos), c.problem) << c.name << " " << c.photos << " " << c.tagged;
    }
    const auto english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    EXPECT_EQ(createRouteSaveProblemText(*english, CreateRouteSaveProblem::checkFields),
              "Route not saved: check the required fields.");
}

// A form with nearly everything filled in with values unlike the defaults, so a field that
// newRouteRecord forgot would show up in the checks. Tests that need a gap clear it in their own
// copy.
NewRouteInputs filledInputs()
{
    NewRouteInputs inputs;
    inputs.wallId = QStringLiteral("o-wall123456");
    RouteFormValues& values = inputs.values;
    // Spaces on both sides, and letters outside ASCII that trimming has to leave alone.
    values.name = QStringLiteral("  Kráľ skaly ");
    values.description = QStringLiteral("  Heel hook at the lip  ");
    // The scale is switched before the grade is chosen, because V4 belongs to the V scale and the
    // form starts on the other one.
    values.grade.chooseScale(true);
    values.grade.chooseGrade(QStringLiteral("V4"));
    values.sector = sectorNamed("left", "Left side");
    // Ids and names are parallel lists: u2 is Eva and u3 is Ivo.
    values.coAuthorIds = {QStringLiteral("u2"), QStringLiteral("u3")};
    values.coAuthorNames = {QStringLiteral("Eva"), QStringLiteral("Ivo")};
    values.tags = {QStringLiteral("Sloper"), QStringLiteral("Crimp")};
    values.noMatching = true;
    values.campus = true;
    values.routeDate = QDateTime(QDate(2026, 12, 1), QTime(18, 0));
    values.mapX = 0.25;
    values.mapY = 1.0;
    // The first point leaves photoIndex at its default, the second names another photo, so a lost
    // index would make the lists of points differ.
    inputs.points = {RoutePoint{.x = 0.5, .y = 0.5}, RoutePoint{.x = 0.1, .y = 0.9, .photoIndex = 1}};
    inputs.creator.uid = QStringLiteral("me");
    inputs.creator.displayName = QStringLiteral("Jana Nová");
    inputs.createdAt = QDateTime(QDate(2026, 12, 18), QTime(10, 0), Qt::UTC);
    return inputs;
}

// Checks the record field by field, both what comes from the inputs and what has to stay at its
// default.
TEST(CreateRouteForm, TheRecordTakesEveryFieldTrimmedWithNoIdAndNoPhotos)
{
    const NewRouteInputs inputs = filledInputs();
    const ClimbingRoute route = newRouteRecord(inputs);
    // The id stays empty and the photo list too, even though points were placed on the photos: the
    // record is made before either is known.
    EXPECT_EQ(route.id, "");
    EXPECT_EQ(route.wallId, "o-wall123456");
    EXPECT_EQ(route.name, QString::fromUtf8("Kráľ skaly"));
    EXPECT_EQ(route.grade, "V4");
    EXPECT_EQ(route.description, std::optional<QString>(QStringLiteral("Heel hook at the lip")));
    EXPECT_EQ(route.points, inputs.points);
    EXPECT_TRUE(route.imageUrls.isEmpty());
    EXPECT_EQ(route.mapX, std::optional<double>(0.25));
    EXPECT_EQ(route.mapY, std::optional<double>(1.0));
    // The order of selection is kept, not sorted: Sloper was chosen before Crimp.
    EXPECT_EQ(route.tags, QStringList({"Sloper", "Crimp"}));
    EXPECT_TRUE(route.noMatching);
    EXPECT_FALSE(route.allFeet);
    EXPECT_TRUE(route.campus);
    EXPECT_EQ(route.routeDate, inputs.values.routeDate);
    EXPECT_EQ(route.creatorId, "me");
    EXPECT_EQ(route.creatorName, QString::fromUtf8("Jana Nová"));
    EXPECT_EQ(route.createdAt, inputs.createdAt);
    EXPECT_FALSE(route.hidden);
    EXPECT_FALSE(route.generator);
    EXPECT_EQ(route.coAuthorIds, QStringList({"u2", "u3"}));
    EXPECT_EQ(route.coAuthorNames, QStringList({"Eva", "Ivo"}));
    // The record stores the sector as two separate values, not as the object the form holds.
    EXPECT_EQ(route.sectorId, std::optional<QString>(QStringLiteral("left")));
    EXPECT_EQ(route.sectorName, std::optional<QString>(QStringLiteral("Left side")));
    EXPECT_EQ(route.order, 0);
    EXPECT_TRUE(route.photoBackups.isEmpty());
    EXPECT_FALSE(route.visibleSince || route.templateId || route.customMapImageUrl || route.authorGrade);
}

// Clears the optional fields in four rounds and varies the two reasons for hiding, where one of
// them is enough.
TEST(CreateRouteForm, TheRecordLeavesOutWhatWasClearedAndHidesByChoiceOrByTheWall)
{
    struct Case {
        const char* name;
        bool hideChoice;
        bool wallHidden;
        bool hidden;
    };
    const Case cases[] = {
        {"shown", false, false, false},
        {"asked hidden", true, false, true},
        {"hidden wall", false, true, true},
        {"both", true, true, true},
    };
    for (const Case& c : cases) {
        // Filled anew in each round, so nothing cleared or set in one case carries over to the
        // next.
        NewRouteInputs inputs = filledInputs();
        // Whitespace and a line break only. After trimming nothing is left, and the record then
        // has no description instead of an empty one.
        inputs.values.description = QStringLiteral(" \n  ");
        inputs.values.routeDate.reset();
        inputs.values.sector.reset();
        inputs.values.mapX.reset();
        inputs.values.mapY.reset();
        inputs.hideChoice = c.hideChoice;
        inputs.wallHidden = c.wallHidden;
        const ClimbingRoute route = newRouteRecord(inputs);
        EXPECT_EQ(route.hidden, c.hidden) << c.name;
        EXPECT_FALSE(route.description.has_value()) << c.name;
        EXPECT_FALSE(route.routeDate.has_value()) << c.name;
        // Id and name have to go together; one left behind would point to a sector that was
        // cleared.
        EXPECT_FALSE(route.sectorId.has_value() || route.sectorName.has_value()) << c.name;
        EXPECT_FALSE(route.mapX.has_value() || route.mapY.has_value()) << c.name;
    }
}

TEST(CreateRouteForm, TheUploadJobCarriesTheRoutesKindWallNameGradeAndFirstPhoto)
{
    // The meta is taken from the finished record and not from the form, so the name in it is
    // already trimmed.
    const ClimbingRoute route = newRouteRecord(filledInputs());
    // The path is handed in separately because the record holds no photos at this stage.
    const QMap<QString, QString> meta = newRouteUploadMeta(route, QStringLiteral("/tmp/picked/first.jpg"));
    const QMap<QString, QString> expected{{"kind", "route"},
                                          {"wallId", "o-wall123456"},
                                          {"name", QString::fromUtf8("Kráľ skaly")},
                                          {"grade", "V4"},
                                          {"photo", "/tmp/picked/first.jpg"}};
    // Comparing the whole map also fails on an extra key.
    EXPECT_EQ(meta, expected);
    const auto english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    // The label comes from the English catalogue and puts the trimmed name in curly quotes.
    EXPECT_EQ(newRouteUploadLabel(*english, route), QString::fromUtf8("Route “Kráľ skaly”"));
}

// A name, a description, co-authors, photos, holds and a changed sector count as work worth asking
// about. Tags, grade, rules, date and map position do not, since they are quickly set again.
TEST(CreateRouteForm, LeavingAsksOnlyWhenSomethingHardToRedoWouldBeLost)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing and convert to
        // it.
        void (*change)(RouteFormValues&);
        int photos;
        int holds;
        bool saving;
        bool dirty;
    };
    const auto nothing = [](RouteFormValues&) {};
    const Case cases[] = {
        {"untouched", nothing, 0, 0, false, false},
        {"a photo", nothing, 1, 0, false, true},
        {"a hold", nothing, 0, 1, false, true},
        {"a name", [](RouteFormValues& v) { v.name = QStringLiteral("Crux"); }, 0, 0, false, true},
        {"a blank name", [](RouteFormValues& v) { v.name = QStringLiteral("   "); }, 0, 0, false, false},
        {"a description", [](RouteFormValues& v) { v.description = QStringLiteral("Heel"); }, 0, 0, false, true},
        {"another sector", [](RouteFormValues& v) { v.sector = sectorNamed("right", "Right"); }, 0, 0, false, true},
        {"no sector any more", [](RouteFormValues& v) { v.sector.reset(); }, 0, 0, false, true},
        {"a co-author", [](RouteFormValues& v) { v.coAuthorIds = {QStringLiteral("u2")}; }, 0, 0, false, true},
        {"tags and a grade", [](RouteFormValues& v) {
             // Both differ from the start values, yet the form can be left without a question.
             v.tags = {QStringLiteral("Crimp")};
             v.grade.chooseGrade(QStringLiteral("7A"));
         }, 0, 0, false, false},
        {"rules, date and map", [](RouteFormValues& v) {
             // Clearing the date counts as little as changing a rule.
             v.setCampus(true);
             v.noMatching = true;
             v.routeDate.reset();
             v.mapX = 0.5;
             v.mapY = 0.5;
         }, 0, 0, false, false},
        {"everything while saving", [](RouteFormValues& v) { v.name = QStringLiteral("Crux"); }, 2, 3, true, false},
    };
    for (const Case& c : cases) {
        // The page opened on the preset sector "left".
        RouteFormValues values = createRouteStartValues(QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
        // Has to match openedSectorId below, or even the untouched form would count as changed.
        // The sector is judged against the one the page opened with, so removing it is a change as
        // well.
        values.sector = sectorNamed("left", "Left");
        c.change(values);
        // Saving overrides the rest: the last case has a name, two photos and three holds and
        // still does not ask.
        const bool dirty = createRouteFormDirty({.values = values,
                                                 .openedSectorId = QStringLiteral("left"),
                                                 .photoCount = c.photos,
                                                 .holdCount = c.holds,
                                                 .saving = c.saving});
        EXPECT_EQ(dirty, c.dirty) << c.name;
    }
}

// The preset may act once, on the first list that is not empty. After that the form's own choice
// is handed back unchanged, so a reload of the sectors cannot overwrite it.
TEST(CreateRouteForm, TheSectorPresetChoosesOnceWhenTheSectorsAreFirstKnown)
{
    // Two sectors share the id "roof", which decides whether the first or the last match is taken.
    const std::vector<WallSector> sectors{sectorNamed("left", "Left"), sectorNamed("roof", "Roof"), sectorNamed("roof", "Roof 2")};
    struct Case {
        const char* name;
        std::optional<QString> parameter;
        std::optional<QString> chosen;
    };
    const Case cases[] = {
        {"matching", QStringLiteral("roof"), QStringLiteral("roof")},
        {"no match", QStringLiteral("cave"), std::nullopt},
        {"no parameter", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteSectorPreset preset(c.parameter);
        // Loading, then a wall without sectors: nothing chosen yet, the preset waits.
        EXPECT_FALSE(preset.chooseFrom({}, std::nullopt).has_value());
        // An empty list must not use the preset up, or a page that is still loading would lose it.
        EXPECT_FALSE(preset.done());
        const std::optional<WallSector> first = preset.chooseFrom(sectors, std::nullopt);
        // Done even when nothing matched or no parameter was given: the one chance is spent on the
        // first list with sectors.
        EXPECT_TRUE(preset.done());
        EXPECT_EQ(first ? std::optional<QString>(first->id) : std::nullopt, c.chosen);
        EXPECT_EQ(preset.chosenId(), c.chosen);
        if (first) {
            EXPECT_EQ(first->name, "Roof") << "the first sector with the id";
        }
        // Later loads keep whatever the form shows now, also a choice the user made.
        const std::optional<WallSector> picked = sectorNamed("left", "Left");
        // The second argument is what the form shows now, and it comes back as it is, even in the
        // case where the preset chose "roof".
        EXPECT_EQ(preset.chooseFrom(sectors, picked), picked);
        // In the "no match" case this list does contain the wanted "cave", but it comes too late
        // to be chosen. It also shows that a cleared sector stays cleared.
        EXPECT_EQ(preset.chooseFrom({sectorNamed("cave", "Cave")}, std::nullopt), std::nullopt);
        // Remembers what the preset chose, not what the form shows, so picking "left" by hand does
        // not change it.
        EXPECT_EQ(preset.chosenId(), c.chosen);
    }
}

TEST(RouteFormValues, TagsKeepTheirSelectionOrderAndForeignTagsStay)
{
    RouteFormValues values;
    // A tag put in directly and not through selectTag; it has to survive the selections and
    // removals that follow.
    values.tags = {QString::fromUtf8("✨")};
    values.selectTag(QStringLiteral("Pinch"), true);
    values.selectTag(QStringLiteral("Crimp"), true);
    // Selecting a tag a second time neither adds it twice nor moves it behind Crimp.
    values.selectTag(QStringLiteral("Pinch"), true);
    EXPECT_EQ(values.tags, QStringList({QString::fromUtf8("✨"), "Pinch", "Crimp"}));
    values.selectTag(QStringLiteral("Pinch"), false);
    // A new tag goes to the end: with Pinch removed the list is ✨, Crimp and then Sloper.
    values.selectTag(QStringLiteral("Sloper"), true);
    EXPECT_EQ(values.tags, QStringList({QString::fromUtf8("✨"), "Crimp", "Sloper"}));
}

// Switching one of the two on switches the other off, while switching one off leaves the other as
// it is.
TEST(RouteFormValues, CampusAndAllFeetExcludeEachOtherAndNoMatchingStays)
{
    struct Step {
        const char* rule;
        bool on;
        bool noMatching, allFeet, campus;
    };
    // The steps build on each other, so their order matters. After campus on and all feet on,
    // switching all feet off leaves both off: campus does not come back by itself.
    const Step steps[] = {
        {"noMatching", true, true, false, false}, {"allFeet", true, true, true, false},
        {"campus", true, true, false, true},      {"allFeet", true, true, true, false},
        {"allFeet", false, true, false, false},   {"campus", true, true, false, true},
        {"campus", false, true, false, false},    {"noMatching", false, false, false, false},
    };
    // One object for the whole sequence, so each row states the result of the steps up to it.
    RouteFormValues values;
    for (const Step& s : steps) {
        const QString rule = QString::fromUtf8(s.rule);
        // Campus and all feet go through setters because each may have to clear the other; no
        // matching depends on neither and is written directly.
        if (rule == "campus") values.setCampus(s.on);
        else if (rule == "allFeet") values.setAllFeet(s.on);
        else values.noMatching = s.on;
        EXPECT_EQ(values.noMatching, s.noMatching) << s.rule << " " << s.on;
        EXPECT_EQ(values.allFeet, s.allFeet) << s.rule << " " << s.on;
        EXPECT_EQ(values.campus, s.campus) << s.rule << " " << s.on;
    }
}

}  // namespace
}  // namespace vrex
