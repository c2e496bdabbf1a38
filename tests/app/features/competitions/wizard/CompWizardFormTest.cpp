// The wizard's form without a backend: the written fields with the planned count's and the minutes'
// clamps, what is missing, and linking and unlinking a wall, each as a table.
#include "features/competitions/presentation/wizard/CompWizardForm.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

using firestore::Value;

// One form serves the whole test, so each block sets the inputs it depends on. The checks read
// fields(), the values as they would be written, and not the typed texts.
TEST(CompWizardFormTest, theWrittenFieldsComeInTheirOrderWithTheCountsClamped)
{
    CompWizardForm form;
    // An untouched form already gives every field, and comparing the key lists also checks their
    // order.
    EXPECT_EQ(form.fields().keys(), compWizardFieldNames());

    struct Case {
        const char* planned;
        Value written;
    };
    // Whole numbers are trimmed and clamped to 1 to 200, so 0 becomes 1 and 500 becomes 200. Text
    // that is no whole number, "3.5" included, is written as null and not rounded or clamped.
    for (const Case& c : {Case{"0", Value(1)}, Case{"500", Value(200)}, Case{" 12 ", Value(12)}, Case{"abc", Value(nullptr)},
                          Case{"", Value(nullptr)}, Case{"3.5", Value(nullptr)}}) {
        form.planned = QString::fromUtf8(c.planned);
        EXPECT_EQ(form.fields().value(QStringLiteral("plannedBoulders")), c.written) << c.planned;
    }

    struct Minutes {
        bool on;
        const char* text;
        Value written;
    };
    // Unreadable minutes fall back to 30 here, unlike the planned count, which turns to null. The
    // clamp runs from 1 to 1440, so 5000 becomes 1440. With the limit off even a valid "45" is
    // written as null.
    for (const Minutes& c : {Minutes{true, "letters", Value(30)}, Minutes{true, "0", Value(1)}, Minutes{true, "5000", Value(1440)},
                             Minutes{true, " 45 ", Value(45)}, Minutes{false, "45", Value(nullptr)}}) {
        form.timeLimit = c.on;
        form.minutes = QString::fromUtf8(c.text);
        EXPECT_EQ(form.fields().value(QStringLiteral("durationMinutes")), c.written) << c.text;
    }

    // The schedule on without a chosen start writes none, as does a chosen start with it off.
    form.schedule = true;
    EXPECT_EQ(form.fields().value(QStringLiteral("scheduledStartAt")), Value(nullptr));
    // UTC fixes the instant, whatever time zone the test machine uses.
    const QDateTime start(QDate(2026, 3, 1), QTime(18, 30), Qt::UTC);
    form.scheduledStart = start;
    EXPECT_EQ(form.fields().value(QStringLiteral("scheduledStartAt")), Value(firestore::Timestamp::fromDateTime(start)));
    form.schedule = false;
    EXPECT_EQ(form.fields().value(QStringLiteral("scheduledStartAt")), Value(nullptr));

    form.name = QStringLiteral("  Spring Cup ");
    form.coverUrl.reset();
    // Asking for some names returns just those, in the order asked. The cover that was reset is
    // still present with a null value, so a write can clear the stored one; leaving the key out
    // would keep it.
    const firestore::ValueMap some = form.fields({QStringLiteral("photoUrl"), QStringLiteral("name")});
    EXPECT_EQ(some.keys(), (QStringList{QStringLiteral("photoUrl"), QStringLiteral("name")}));
    EXPECT_EQ(some.value(QStringLiteral("name")), Value("Spring Cup"));
    EXPECT_EQ(some.value(QStringLiteral("photoUrl")), Value(nullptr));
}

TEST(CompWizardFormTest, whatIsMissingFollowsTheTrimmedTextsTheUploadedCoverAndTheCompleteBoulders)
{
    // The starting form passes every check of its own, so each row shows the effect of its change
    // alone. Boulders are not part of the form; their complete count goes in as an argument.
    const auto filled = [] {
        CompWizardForm form;
        form.name = QStringLiteral("Cup");
        form.location = QStringLiteral("Hall");
        form.coverUrl = QStringLiteral("https://x/cover.jpg");
        // Three characters is the shortest password that passes.
        form.password = QStringLiteral("abc");
        return form;
    };
    struct Case {
        const char* what;
        std::function<void(CompWizardForm&)> change;
        int complete;
        std::vector<CompMissing> missing;
    };
    // The boulders needed are the planned count with a minimum of one: planned 3 with 2 complete
    // is short, while planned 0 is met by 1 and an empty plan still needs 1. A picked file does
    // not count as a cover until its URL is there, and " ab " has four characters but only two
    // after trimming. The lists are compared in order, so the last row also fixes the order in
    // which missing things are named.
    const std::vector<Case> cases{
        {"everything there", [](CompWizardForm&) {}, 1, {}},
        {"no boulder and no plan counts as one needed", [](CompWizardForm&) {}, 0, {CompMissing::boulders}},
        {"planned 3, 2 complete", [](CompWizardForm& f) { f.planned = QStringLiteral("3"); }, 2, {CompMissing::boulders}},
        {"planned 0 reads as 1", [](CompWizardForm& f) { f.planned = QStringLiteral("0"); }, 1, {}},
        {"blank name and place", [](CompWizardForm& f) { f.name = QStringLiteral("  "); f.location = QString(); }, 1,
         {CompMissing::name, CompMissing::location}},
        {"a picked cover not uploaded yet", [](CompWizardForm& f) { f.coverUrl.reset(); f.pickedCoverFile = QStringLiteral("/tmp/c.jpg"); }, 1,
         {CompMissing::cover}},
        {"an empty cover URL", [](CompWizardForm& f) { f.coverUrl = QString(); }, 1, {CompMissing::cover}},
        {"two characters of password", [](CompWizardForm& f) { f.password = QStringLiteral(" ab "); }, 1, {CompMissing::password}},
        {"all of it", [](CompWizardForm& f) { f = CompWizardForm(); }, 0,
         {CompMissing::name, CompMissing::location, CompMissing::cover, CompMissing::password, CompMissing::boulders}},
    };
    for (const Case& c : cases) {
        // A fresh form for each row, so no change leaks into the next one.
        CompWizardForm form = filled();
        c.change(form);
        EXPECT_EQ(form.missing(c.complete), c.missing) << c.what;
    }
}

// Linking and unlinking return the names of the fields to write, so each case checks these names
// as well as the form. The link and map names come back each time, while the two cover names join
// them only when the cover changes.
TEST(CompWizardFormTest, linkingAndUnlinkingAWallKeepOwnPicturesAndTakeTheWallsOtherwise)
{
    const CompWizardWall wall{.id = QStringLiteral("w1"), .name = QStringLiteral("Hall"),
                              .mapUrl = QStringLiteral("https://x/wall-map.jpg"), .coverUrl = QStringLiteral("https://x/wall.jpg")};
    // Neither picture is set, so linking this wall has nothing to offer in place of the form's
    // own.
    const CompWizardWall bare{.id = QStringLiteral("w2"), .name = QStringLiteral("Bare")};
    struct Case {
        const char* what;
        std::function<void(CompWizardForm&)> before;
        CompWizardWall wall;
        QStringList names;
        std::optional<QString> cover;
        bool coverFromWall;
        std::optional<QString> map;  // the map written
        bool mapFromWall;
    };
    const QString own = QStringLiteral("https://x/own.jpg");
    const QString ownMap = QStringLiteral("https://x/own-map.jpg");
    const QStringList linkNames{QStringLiteral("linkedWallId"), QStringLiteral("mapImageUrl"), QStringLiteral("mapFromWall")};
    const QStringList withCover = linkNames + QStringList{QStringLiteral("photoUrl"), QStringLiteral("coverFromWall")};
    // The flag and not the URL decides whether a cover may be replaced: the third row has the same
    // URL as the second, but coverFromWall marks it as borrowed, so the new wall's photo takes
    // over. For the map, an own one wins over the wall's when linking.
    const std::vector<Case> cases{
        {"a new competition takes the wall's photo and map", [](CompWizardForm&) {}, wall, withCover, wall.coverUrl, true, wall.mapUrl, true},
        {"an uploaded cover and an own map stay", [&](CompWizardForm& f) { f.coverUrl = own; f.ownMapUrl = ownMap; }, wall, linkNames,
         own, false, ownMap, false},
        {"a cover of another wall becomes this wall's", [&](CompWizardForm& f) { f.coverUrl = own; f.coverFromWall = true; f.mapFromWall = true; },
         wall, withCover, wall.coverUrl, true, wall.mapUrl, true},
        {"a wall without pictures changes neither", [&](CompWizardForm& f) { f.ownMapUrl = ownMap; }, bare, linkNames, std::nullopt, false,
         ownMap, false},
    };
    for (const Case& c : cases) {
        CompWizardForm form;
        c.before(form);
        EXPECT_EQ(form.linkWall(c.wall), c.names) << c.what;
        EXPECT_EQ(form.linkedWallId, c.wall.id) << c.what;
        EXPECT_EQ(form.coverUrl, c.cover) << c.what;
        EXPECT_EQ(form.coverFromWall, c.coverFromWall) << c.what;
        // The map shown is either the wall's or the own one, so this checks the choice and the
        // flag below checks its source.
        EXPECT_EQ(form.shownMapUrl(), c.map) << c.what;
        EXPECT_EQ(form.mapFromWall, c.mapFromWall) << c.what;
    }

    // Unlinking drops a cover from the wall but keeps an uploaded one; the map falls back to the own.
    CompWizardForm fromWall;
    fromWall.ownMapUrl = ownMap;
    fromWall.linkWall(wall);
    // Linking keeps the own map on show, so the switch to the wall's map is made explicitly;
    // otherwise unlinking would have nothing to fall back from.
    fromWall.useWallMap();
    // The form had no cover before linking, so the cover came from the wall and its two names are
    // returned as well.
    EXPECT_EQ(fromWall.unlinkWall(), withCover);
    EXPECT_EQ(fromWall.coverUrl, std::nullopt);
    EXPECT_FALSE(fromWall.mapFromWall);
    EXPECT_EQ(fromWall.fields().value(QStringLiteral("mapImageUrl")), Value(ownMap));
    EXPECT_EQ(fromWall.fields().value(QStringLiteral("linkedWallId")), Value(nullptr));

    CompWizardForm uploaded;
    uploaded.coverUrl = own;
    uploaded.linkWall(wall);
    // The uploaded cover is untouched by unlinking, so its names are absent.
    EXPECT_EQ(uploaded.unlinkWall(), linkNames);
    EXPECT_EQ(uploaded.coverUrl, own);
    // This form has no own map, so once the wall's is gone null is written.
    EXPECT_EQ(uploaded.fields().value(QStringLiteral("mapImageUrl")), Value(nullptr));
}

}  // namespace
}  // namespace vrex
