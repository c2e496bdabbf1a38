// The edit form's unsaved-changes rule, the situation map's choice and a new wall's id, without a page.
#include "core/data/WallSpace.h"
#include "features/walls/domain/EditedWallRecord.h"
#include "features/walls/domain/NewWallRecord.h"
#include "features/walls/domain/SituationMapChoice.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace vrex::testing {
namespace {

// Tests three sets of rules through tables of cases: when an edit form counts as changed, who may
// pick or remove a situation map, and what shape a new wall's id has. editRulesWall gives the
// wall, editRulesDraft turns it into the draft of an untouched form, and a case changes that draft
// before editWallFormDirty compares it with the wall. The map cases take a SituationMapChoice
// through its calls in order and then read its answers. A case starts from its own fresh draft or
// choice, so the order of the rows doesn't matter.
WallEntity editRulesWall()
{
    WallEntity wall;
    wall.id = QStringLiteral("w1");
    wall.name = QStringLiteral("Boulder Bar");
    wall.description = QStringLiteral("Two floors");
    wall.country = QStringLiteral("Slovensko");
    // The draft built below leaves placeText unset and the opened case must still be clean, so a
    // stored "none" has to count as no place.
    wall.placeId = QStringLiteral("none");
    // Only the cover is set and the photo list stays empty, so the opened draft has exactly one
    // photo, the one that the removing case clears.
    wall.imageUrl = QStringLiteral("https://example.com/only.jpg");
    wall.openingHours.insert(QStringLiteral("Pondelok"), QStringLiteral("16:00-22:00"));
    wall.lat = 48.1;
    wall.lng = 17.1;
    return wall;
}

// The draft of a form opened on the wall and left as it was.
EditWallDraft editRulesDraft(const WallEntity& wall)
{
    EditWallDraft draft;
    draft.form.name = wall.name;
    draft.form.description = wall.description.value_or(QString());
    draft.form.country = wall.country;
    draft.form.openingHours = wall.openingHours;
    draft.form.lat = wall.lat;
    draft.form.lng = wall.lng;
    // Goes through openingPhotoUrls because photoUrls is empty here; a draft filled from photoUrls
    // would have no photo and would read as changed from the start.
    for (const QString& url : openingPhotoUrls(wall)) draft.photos.push_back(WallPhotoDraft::ofUrl(url));
    return draft;
}

TEST(EditWallDirtyRule, onlyWhatWouldBeLostCounts)
{
    const WallEntity wall = editRulesWall();
    struct Case {
        const char* name;
        std::function<void(EditWallDraft&)> change;
        bool dirty;
    };
    // The clean rows fix what the rule passes over: spaces around the name or the hours, and an
    // added sector. A dirty row makes a single change, so a failure names the part of the rule
    // that broke.
    const std::vector<Case> cases = {
        {"opened", [](EditWallDraft&) {}, false},
        {"spaces around the name", [](EditWallDraft& d) { d.form.name = QStringLiteral(" Boulder Bar  "); }, false},
        {"another name", [](EditWallDraft& d) { d.form.name = QStringLiteral("Bar"); }, true},
        {"hours with spaces around", [](EditWallDraft& d) { d.form.openingHours[QStringLiteral("Pondelok")] = QStringLiteral(" 16:00-22:00 "); }, false},
        {"hours of another day", [](EditWallDraft& d) { d.form.openingHours[QStringLiteral("Utorok")] = QStringLiteral("9-5"); }, true},
        {"the photo removed", [](EditWallDraft& d) { d.photos.clear(); }, true},
        {"a photo picked", [](EditWallDraft& d) { d.photos.push_back(WallPhotoDraft::ofFile(QStringLiteral("/tmp/a.jpg"))); }, true},
        {"a place typed (photos off reads as none)", [](EditWallDraft& d) { d.placeText = QStringLiteral("ChIJx"); }, true},
        {"a map picked", [](EditWallDraft& d) { d.mapPicked = true; }, true},
        {"the map removed", [](EditWallDraft& d) { d.mapRemoved = true; }, true},
        {"the position moved", [](EditWallDraft& d) { d.form.lat = 48.2; }, true},
        {"the position cleared", [](EditWallDraft& d) { d.form.lng.reset(); }, true},
        {"a sector added", [](EditWallDraft& d) { d.form.sectors.push_back(WallSector{}); }, false},
        {"the country", [](EditWallDraft& d) { d.form.country = QStringLiteral("Česko"); }, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new draft for the row; a shared one would stay dirty after the first real change and
        // spoil the later rows that expect false.
        EditWallDraft draft = editRulesDraft(wall);
        test.change(draft);
        EXPECT_EQ(editWallFormDirty(wall, draft), test.dirty);
    }
}

TEST(EditWallDirtyRule, anotherOrderOfThePhotosIsAChange)
{
    // The lists are compared by position. The same two addresses swapped are a change because the
    // first photo is the wall's cover.
    const QStringList opened{QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_FALSE(editWallPhotosDirty(opened, {WallPhotoDraft::ofUrl(QStringLiteral("a")), WallPhotoDraft::ofUrl(QStringLiteral("b"))}));
    EXPECT_TRUE(editWallPhotosDirty(opened, {WallPhotoDraft::ofUrl(QStringLiteral("b")), WallPhotoDraft::ofUrl(QStringLiteral("a"))}));
}

TEST(SituationMapChoiceRules, whoMayPickAndRemoveWhat)
{
    struct Case {
        const char* name;
        std::optional<QString> stored;
        bool manager;
        std::function<void(SituationMapChoice&)> act;
        // removed is true only where a stored map is given up; taking back a pick when nothing was
        // stored leaves it false.
        bool shown, mayPick, mayRemove, removed;
        std::optional<QString> picked;
    };
    const QString url = QStringLiteral("https://example.com/map.jpg");
    const QString file = QStringLiteral("/tmp/map.jpg");
    // The order of the calls matters with a stored map: remove and then pick ends with removed
    // false, since the new file replaces the map, while pick and then remove ends with removed
    // true, since one remove drops both the pick and the stored map.
    const std::vector<Case> cases = {
        {"nothing stored", std::nullopt, false, [](SituationMapChoice&) {}, false, true, false, false, std::nullopt},
        {"a blank stored map is none", QString(), false, [](SituationMapChoice&) {}, false, true, false, false, std::nullopt},
        {"another climber and a stored map", url, false, [](SituationMapChoice&) {}, true, false, false, false, std::nullopt},
        {"the manager and a stored map", url, true, [](SituationMapChoice&) {}, true, true, true, false, std::nullopt},
        {"a climber's pick where none is stored", std::nullopt, false, [&](SituationMapChoice& c) { c.pick(file); }, true, true, true, false, file},
        {"a climber's pick removed again", std::nullopt, false, [&](SituationMapChoice& c) { c.pick(file); c.remove(); }, false, true, false, false, std::nullopt},
        {"the manager removes the stored map", url, true, [](SituationMapChoice& c) { c.remove(); }, false, true, false, true, std::nullopt},
        {"the manager's pick after removing", url, true, [&](SituationMapChoice& c) { c.remove(); c.pick(file); }, true, true, true, false, file},
        {"the manager removes a pick: no map at all", url, true, [&](SituationMapChoice& c) { c.pick(file); c.remove(); }, false, true, false, true, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SituationMapChoice choice(test.stored);
        // The role decides the answers for the same stored map: another climber may neither pick
        // nor remove, the manager may do both.
        choice.setManager(test.manager);
        test.act(choice);
        EXPECT_EQ(choice.shown(), test.shown);
        EXPECT_EQ(choice.mayPick(), test.mayPick);
        EXPECT_EQ(choice.mayRemove(), test.mayRemove);
        EXPECT_EQ(choice.removed(), test.removed);
        EXPECT_EQ(choice.pickedFile(), test.picked);
    }
}

}  // namespace
}  // namespace vrex::testing

namespace vrex::testing {
namespace {

TEST(NewWallIdRules, anIndoorWallGetsTheDatabasesOwnIdLengthAndAnAreaAShortIdAfterItsPrefix)
{
    // The \z ends the match at the very end of the text; a $ would also let a trailing line break
    // through.
    static const QRegularExpression indoor(QStringLiteral("^[A-Za-z0-9]{20}\\z"));
    static const QRegularExpression outdoor(QStringLiteral("^o-[A-Za-z0-9]{10}\\z"));
    const QString first = newWallId(false);
    EXPECT_TRUE(indoor.match(first).hasMatch()) << qPrintable(first);
    // A second call has to give a different id, or two new walls would share one document.
    EXPECT_NE(newWallId(false), first);
    const QString area = newWallId(true);
    EXPECT_TRUE(outdoor.match(area).hasMatch()) << qPrintable(area);
    // isOutdoorId has to tell the two kinds apart in both directions, so it is asked about both
    // ids.
    EXPECT_TRUE(isOutdoorId(area));
    EXPECT_FALSE(isOutdoorId(first));
}

}  // namespace
}  // namespace vrex::testing
