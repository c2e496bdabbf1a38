// The edit-route form without a screen: hydration from a stored route, the change snapshot, when a
// new route value fills the form again, the refusals of a save in order, the updated route a save
// hands over, and who may use which control of the page.
#include "features/routes/domain/EditRouteAccess.h"
#include "features/routes/domain/EditRouteForm.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace vrex {
namespace {

// The opened route shared by the tests below: by "ada" with co-author "bea", in sector "cave",
// with two stored photos and one hold on each. Many expectations repeat these values as literals,
// so a change here has to be carried over to them.
ClimbingRoute storedEditRoute()
{
    ClimbingRoute route;
    route.id = QStringLiteral("r1");
    route.wallId = QStringLiteral("w1");
    route.name = QStringLiteral("Crimp line");
    route.grade = QStringLiteral("6B+");
    route.description = QStringLiteral("Sit start");
    // The first x has exactly four decimals on purpose: the snapshot test moves it by 0.00004 and
    // by 0.0001 to land on either side of the rounding.
    route.points = {RoutePoint{.x = 0.1234, .y = 0.5, .type = HoldType::start, .photoIndex = 0},
                    RoutePoint{.x = 0.7, .y = 0.25, .type = HoldType::top, .size = HoldMarkerSize::large, .photoIndex = 1}};
    route.imageUrls = {QStringLiteral("https://store/a.jpg"), QStringLiteral("https://store/b.jpg")};
    route.tags = {QStringLiteral("crimps")};
    route.sectorId = QStringLiteral("cave");
    route.sectorName = QStringLiteral("Cave");
    route.routeDate = QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    route.mapX = 0.3;
    route.mapY = 0.6;
    route.creatorId = QStringLiteral("ada");
    route.creatorName = QStringLiteral("Ada");
    route.coAuthorIds = {QStringLiteral("bea")};
    route.coAuthorNames = {QStringLiteral("Bea")};
    route.createdAt = QDateTime(QDate(2026, 2, 1), QTime(9, 0), QTimeZone::utc());
    route.hidden = true;
    return route;
}

TEST(EditRouteForm, HydrationCopiesTheRouteAndOpensTheGradeOnItsScale)
{
    struct Case {
        const char* label;
        QString grade;
        QStringList tags;
        bool generator;
        QString formGrade;
        bool inV;
        QStringList formTags;
    };
    // The tag that marks a generated route. A route counts as generated by its flag or by this
    // tag.
    const QString sparkle = QStringLiteral("✨");
    // Each row pairs what is stored with what the form shows. With the generator flag set and tags
    // {crimps} the tag is put in front; with {crimps, " ✨ "} it is recognised despite its spaces,
    // so it is neither added again nor trimmed. Without the flag the tags stay as they are.
    const Case cases[] = {
        {"a V grade opens on the V scale", "V5", {"crimps"}, false, "V5", true, {"crimps"}},
        {"unknown stays unknown", "?", {"crimps"}, false, "?", false, {"crimps"}},
        {"a lower-case grade opens as the first listed grade of its level", "6a+", {"crimps"}, false, "6A", false, {"crimps"}},
        {"a project is kept, not turned into 4+", "P", {"crimps"}, false, "P", false, {"crimps"}},
        {"a generated route gets its tag back in front", "6A", {"crimps"}, true, "6A", false, {sparkle, "crimps"}},
        {"a generated route keeps its tag where it is", "6A", {"crimps", " ✨ "}, true, "6A", false, {"crimps", " ✨ "}},
        {"a route tagged as generated is generated", "6A", {"slab", sparkle}, false, "6A", false, {"slab", sparkle}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ClimbingRoute route = storedEditRoute();
        route.grade = c.grade;
        route.tags = c.tags;
        route.generator = c.generator;
        const EditRouteForm form = EditRouteForm::hydratedFrom(route);
        EXPECT_EQ(form.grade.grade(), c.formGrade);
        EXPECT_EQ(form.grade.inV(), c.inV);
        EXPECT_EQ(form.tags, c.formTags);
        // What was opened counts as unchanged, and saving it unchanged writes the grade as it was.
        EXPECT_FALSE(form.changedSince(EditRouteForm::hydratedFrom(route).snapshot(), false));
        // Compared with the form's grade, not the stored one: a route stored as "6a+" opens as 6A
        // and is handed over as 6A.
        EXPECT_EQ(form.updatedRoute(route).grade, c.formGrade);
    }

    const ClimbingRoute route = storedEditRoute();
    const EditRouteForm form = EditRouteForm::hydratedFrom(route);
    EXPECT_EQ(form.name, route.name);
    EXPECT_EQ(form.description, "Sit start");
    EXPECT_EQ(form.sectorId, "cave");
    EXPECT_EQ(form.sectorName, "Cave");
    EXPECT_EQ(form.points, route.points);
    EXPECT_EQ(form.existingUrls, route.imageUrls);
    EXPECT_TRUE(form.newPhotos.isEmpty());
    EXPECT_EQ(form.coAuthorIds, route.coAuthorIds);
    EXPECT_EQ(form.coAuthorNames, route.coAuthorNames);
    EXPECT_EQ(form.creatorId, "ada");
    EXPECT_EQ(form.creatorName, "Ada");
    EXPECT_EQ(form.routeDate, route.routeDate);
    EXPECT_EQ(form.mapX, 0.3);
    // Stored and new photos together: two stored and none new.
    EXPECT_EQ(form.totalPhotos(), 2);

    // Without a description or a sector; a sector without a name is named "".
    ClimbingRoute bare = storedEditRoute();
    // Optional fields without a value: the description becomes an empty text the field can show,
    // while a missing sector stays nullopt and is not turned into an empty id.
    bare.description.reset();
    bare.sectorId.reset();
    bare.sectorName.reset();
    EXPECT_EQ(EditRouteForm::hydratedFrom(bare).description, QString());
    EXPECT_EQ(EditRouteForm::hydratedFrom(bare).sectorId, std::nullopt);
    // The sector name is still unset from above, so this is a sector with an id only.
    bare.sectorId = QStringLiteral("roof");
    EXPECT_EQ(EditRouteForm::hydratedFrom(bare).sectorName, QString());
}

TEST(EditRouteForm, HydratingAgainDropsTheNewPhotosAndKeepsTheOpenUnknownNote)
{
    ClimbingRoute route = storedEditRoute();
    route.grade = QStringLiteral("?");
    EditRouteForm form = EditRouteForm::hydratedFrom(route);
    // Choosing "?" by hand is what opens the note. The hydration below must overwrite the typed
    // name and drop the new photo, yet leave the note open.
    form.grade.chooseGrade(QStringLiteral("?"));
    form.newPhotos = {QStringLiteral("/tmp/new.jpg")};
    form.name = QStringLiteral("Typed");
    // Fills the same form object again, unlike hydratedFrom, which makes a new one. Only here can
    // state of the old form survive.
    form.hydrate(route);
    EXPECT_TRUE(form.newPhotos.isEmpty());
    EXPECT_EQ(form.name, route.name);
    EXPECT_TRUE(form.grade.showsUnknownNote());
}

TEST(EditRouteForm, TheSnapshotCountsTheSectorAndTheAuthorButNotHoldsMovedBelowFourDecimals)
{
    const ClimbingRoute route = storedEditRoute();
    // The snapshot is a plain string taken right after opening; changedSince compares the form's
    // present state with it.
    const QString initial = EditRouteForm::hydratedFrom(route).snapshot();
    struct Case {
        const char* label;
        std::function<void(EditRouteForm&)> edit;
        bool changed;
    };
    // Makes an edit that shifts the first hold by dx. The inner lambda takes dx by value because
    // it runs later, from the table, when the outer call has long returned.
    const auto movedBy = [](double dx) {
        return [dx](EditRouteForm& form) { form.points[0] = form.points[0].copyWith({.x = form.points[0].x + dx}); };
    };
    // Coordinates count to four decimals: 0.1234 + 0.00004 = 0.12344 still reads 0.1234, while
    // 0.1234 + 0.0001 = 0.1235 is a change. The name counts trimmed, so added spaces change
    // nothing. A new field of the form needs a row here, or an edit of it could go unnoticed when
    // the page is left.
    const Case cases[] = {
        {"nothing", [](EditRouteForm&) {}, false},
        {"spaces around the name", [](EditRouteForm& f) { f.name = "  " + f.name + " "; }, false},
        {"a hold moved below four decimals", movedBy(0.00004), false},
        {"a hold moved at four decimals", movedBy(0.0001), true},
        {"only the sector", [](EditRouteForm& f) { f.sectorId = QStringLiteral("roof"); }, true},
        {"only the sector removed", [](EditRouteForm& f) { f.sectorId.reset(); }, true},
        {"only the author", [](EditRouteForm& f) { f.creatorId = QStringLiteral("cyril"); }, true},
        {"the name", [](EditRouteForm& f) { f.name = QStringLiteral("Slopers"); }, true},
        {"the description", [](EditRouteForm& f) { f.description = QString(); }, true},
        {"the grade", [](EditRouteForm& f) { f.grade.chooseGrade(QStringLiteral("7A")); }, true},
        {"a hold's type", [](EditRouteForm& f) { f.points[1] = f.points[1].copyWith({.type = HoldType::feet}); }, true},
        {"a new photo", [](EditRouteForm& f) { f.newPhotos.push_back(QStringLiteral("/tmp/c.jpg")); }, true},
        {"a removed stored photo", [](EditRouteForm& f) { f.existingUrls.removeLast(); }, true},
        {"a tag", [](EditRouteForm& f) { f.tags.push_back(QStringLiteral("slab")); }, true},
        {"a co-author", [](EditRouteForm& f) { f.coAuthorIds.clear(); }, true},
        {"a rule", [](EditRouteForm& f) { f.campus = true; }, true},
        {"the date cleared", [](EditRouteForm& f) { f.routeDate.reset(); }, true},
        {"the plan position", [](EditRouteForm& f) { f.mapY = 0.61; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh form for each row, so that the edits do not add up.
        EditRouteForm form = EditRouteForm::hydratedFrom(route);
        c.edit(form);
        EXPECT_EQ(form.changedSince(initial, false), c.changed);
        // While a save, deletion or leave runs, nothing counts as changed.
        EXPECT_FALSE(form.changedSince(initial, true));
    }
}

TEST(EditRouteForm, ANewRouteValueHydratesAgainUnlessItsListsAreTheVerySameOnes)
{
    const ClimbingRoute before = storedEditRoute();
    struct Case {
        const char* label;
        // Derives the new value from the old one. Copying a route shares its lists, so a row
        // replaces just the lists it names and leaves the others the very same.
        std::function<ClimbingRoute(const ClimbingRoute&)> after;
        bool again;
    };
    // The lists are compared by identity, the plain fields by value. Some fields are left out of
    // the decision: a new all-feet, campus, sector, author or visibility value does not fill the
    // form again, so what the user has typed stays. No matching, in contrast to the other two
    // rules, does fill it again.
    const Case cases[] = {
        {"the same value", [](const ClimbingRoute& r) { return r; }, false},
        {"only all-feet and campus", [](const ClimbingRoute& r) { return r.copyWith({.allFeet = true, .campus = true}); }, false},
        {"only the sector and author",
         [](const ClimbingRoute& r) { return r.copyWith({.creatorId = QStringLiteral("x"), .sectorId = QStringLiteral("roof")}); }, false},
        {"only the visibility",
         [](const ClimbingRoute& r) {
             ClimbingRoute next = r;
             next.hidden = false;
             return next;
         },
         false},
        {"holds of equal content in another list",
         [](const ClimbingRoute& r) {
             ClimbingRoute next = r;
             // Built from iterators to get storage of its own. A plain assignment would share the
             // storage of r.points through Qt's implicit sharing and count as the same list.
             next.points = QList<RoutePoint>(r.points.cbegin(), r.points.cend());
             return next;
         },
         true},
        {"tags of equal content in another list",
         [](const ClimbingRoute& r) {
             ClimbingRoute next = r;
             // As with the holds: equal tags, but separate storage, which is enough to hydrate
             // again.
             next.tags = QStringList(r.tags.cbegin(), r.tags.cend());
             return next;
         },
         true},
        {"another name", [](const ClimbingRoute& r) { return r.copyWith({.name = QStringLiteral("Other")}); }, true},
        {"another grade", [](const ClimbingRoute& r) { return r.copyWith({.grade = QStringLiteral("7A")}); }, true},
        {"no matching", [](const ClimbingRoute& r) { return r.copyWith({.noMatching = true}); }, true},
        {"another date", [](const ClimbingRoute& r) { return r.copyWith({.clearRouteDate = true}); }, true},
        {"another plan position", [](const ClimbingRoute& r) { return r.copyWith({.mapX = 0.9}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The old value comes first. The before route stays alive through the loop, so its lists
        // keep their storage and the identity comparison has something to compare with.
        EXPECT_EQ(EditRouteForm::hydratesAgain(before, c.after(before)), c.again);
    }
}

TEST(EditRouteForm, TheFieldsShowItsValuesAndGiveThemBack)
{
    const EditRouteForm opened = EditRouteForm::hydratedFrom(storedEditRoute());
    // The part of the form that the input fields edit. The sector's id and name, separate in the
    // form, travel here as one optional value.
    const RouteFormValues shown = opened.fieldValues();
    EXPECT_EQ(shown.name, "Crimp line");
    ASSERT_TRUE(shown.sector.has_value());
    EXPECT_EQ(shown.sector->id, "cave");
    EXPECT_EQ(shown.sector->name, "Cave");
    EXPECT_EQ(shown.coAuthorIds, QStringList{"bea"});

    // Given back unchanged, nothing changed; the photos, holds and author are not the fields'.
    EditRouteForm form = opened;
    // Writes the fields back over a copy of the opened form. The equal snapshot shows that the
    // round trip loses nothing that counts as a change; holds and author are checked on their own
    // because the fields do not carry them and must leave them alone.
    form.takeFieldValues(shown);
    EXPECT_EQ(form.snapshot(), opened.snapshot());
    EXPECT_EQ(form.points, opened.points);
    EXPECT_EQ(form.creatorId, "ada");

    // No sector chosen: none, which the updated route reads as the opened route's.
    RouteFormValues cleared = shown;
    // One reset clears both id and name in the form, so no name is left behind without its sector.
    cleared.sector.reset();
    form.takeFieldValues(cleared);
    EXPECT_EQ(form.sectorId, std::nullopt);
    EXPECT_EQ(form.sectorName, std::nullopt);
}

TEST(EditRouteForm, ASaveIsRefusedForTheNameFirstThenForTags)
{
    const auto l = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    struct Case {
        QString name;
        QStringList tags;
        std::optional<QString> refusal;
    };
    // The first row has neither a name nor a tag and is refused for the name, which fixes the
    // order. A name of spaces counts as none, while spaces around a real name are no reason to
    // refuse.
    const Case cases[] = {
        {"   ", {}, QStringLiteral("Route not saved: enter a route name.")},
        {"", {"crimps"}, QStringLiteral("Route not saved: enter a route name.")},
        {"Crimp line", {}, QStringLiteral("Route not saved: at least one tag is required.")},
        {" Crimp line ", {"crimps"}, std::nullopt},
    };
    for (const Case& c : cases) {
        EditRouteForm form = EditRouteForm::hydratedFrom(storedEditRoute());
        form.name = c.name;
        form.tags = c.tags;
        // No value means the save may go on; otherwise the refusal is the finished, localized
        // sentence. The name is converted only for the failure message.
        EXPECT_EQ(form.saveRefusal(*l), c.refusal) << c.name.toStdString();
    }
}

TEST(EditRouteForm, TheUpdatedRouteTakesTheFormAndKeepsTheRestOfTheOpenedRoute)
{
    const ClimbingRoute opened = storedEditRoute();
    // Changes nearly all the fields that a save takes over, so a field that updatedRoute forgets
    // shows up as the opened route's old value.
    EditRouteForm form = EditRouteForm::hydratedFrom(opened);
    form.name = QStringLiteral("  Slopers  ");
    form.description = QStringLiteral("   ");
    form.routeDate.reset();
    form.grade.chooseGrade(QStringLiteral("7A"));
    form.tags = {QStringLiteral("slopers")};
    form.creatorId = QStringLiteral("cyril");
    form.creatorName = QStringLiteral("Cyril");
    form.sectorId = QStringLiteral("roof");
    form.sectorName = QStringLiteral("Roof");
    form.allFeet = true;
    form.existingUrls = {QStringLiteral("https://store/b.jpg")};
    // Only the second photo is left, so the hold that was on photo 1 now belongs to photo 0. The
    // form is given the index already corrected, and updatedRoute is expected to pass it on as it
    // is.
    form.points = {opened.points[1].copyWith({.photoIndex = 0})};

    // The opened route is passed in again because the form does not carry all of it: id, wall,
    // creation time and visibility come from there.
    const ClimbingRoute updated = form.updatedRoute(opened);
    EXPECT_EQ(updated.name, "Slopers");
    EXPECT_EQ(updated.description, std::nullopt) << "a blank description removes it";
    EXPECT_EQ(updated.routeDate, std::nullopt) << "a cleared date removes it";
    EXPECT_EQ(updated.grade, "7A");
    EXPECT_EQ(updated.tags, form.tags);
    EXPECT_EQ(updated.creatorId, "cyril");
    EXPECT_EQ(updated.creatorName, "Cyril");
    EXPECT_EQ(updated.sectorId, "roof");
    EXPECT_EQ(updated.sectorName, "Roof");
    EXPECT_TRUE(updated.allFeet);
    EXPECT_EQ(updated.imageUrls, form.existingUrls);
    EXPECT_EQ(updated.points, form.points);
    // The opened route's own fields stay.
    EXPECT_EQ(updated.id, opened.id);
    EXPECT_EQ(updated.wallId, opened.wallId);
    EXPECT_EQ(updated.createdAt, opened.createdAt);
    // The stored route is hidden and the form has not touched that, so an edit must not publish it
    // by the way.
    EXPECT_TRUE(updated.hidden);

    // No sector and no plan position in the form keep the route's; a description is trimmed.
    EditRouteForm keeping = EditRouteForm::hydratedFrom(opened);
    // Here an empty value means "keep": without a sector or plan position the route's own 0.3, 0.6
    // and "cave" remain. Date and description work the other way round, as above: empty removes
    // them. Keep the two groups apart when adding a field.
    keeping.sectorId.reset();
    keeping.mapX.reset();
    keeping.mapY.reset();
    keeping.description = QStringLiteral(" Stand start ");
    const ClimbingRoute kept = keeping.updatedRoute(opened);
    EXPECT_EQ(kept.sectorId, "cave");
    EXPECT_EQ(kept.mapX, 0.3);
    EXPECT_EQ(kept.mapY, 0.6);
    EXPECT_EQ(kept.description, "Stand start");
    // The date was left as hydrated, which tells an untouched date from the cleared one above.
    EXPECT_EQ(kept.routeDate, opened.routeDate);
}

TEST(EditRouteAccess, OnlyTheAuthorsAndTheAdministratorModeUseThePageEachWithItsControls)
{
    ClimbingRoute route = storedEditRoute();  // by "ada", co-authored by "bea", hidden
    struct Case {
        const char* label;
        std::optional<QString> uid;
        bool admin;
        // Passed to the access on its own and not read from the route: route.hidden stays true
        // throughout, yet the "published" row expects no visibility card.
        bool hidden;
        bool generated;
        EditRouteAccess access;
    };
    // Rights left out of a row keep their default. The administrator mode adds the author card and
    // lets a co-author edit the list, but gives no right to delete; that stays with the author.
    // Leaving goes with being a co-author, with or without the mode. On a generated route the
    // author loses the co-author editor while the editable right stays set.
    const Case cases[] = {
        {"the author", "ada", false, true, false,
         {.mayOpen = true, .coAuthorsEditor = true, .coAuthorsEditable = true, .visibilityCard = true, .deleteRoute = true}},
        {"the author of a published route", "ada", false, false, false,
         {.mayOpen = true, .coAuthorsEditor = true, .coAuthorsEditable = true, .deleteRoute = true}},
        {"a co-author", "bea", false, true, false, {.mayOpen = true, .coAuthorsEditor = true, .leaveCoAuthorship = true}},
        {"a co-author in the administrator mode", "bea", true, true, false,
         {.mayOpen = true, .authorCard = true, .coAuthorsEditor = true, .coAuthorsEditable = true, .visibilityCard = true,
          .leaveCoAuthorship = true}},
        {"anyone else in the administrator mode", "zoe", true, true, false,
         {.mayOpen = true, .authorCard = true, .coAuthorsEditor = true, .coAuthorsEditable = true, .visibilityCard = true}},
        {"anyone else", "zoe", false, true, false, {}},
        {"signed out", std::nullopt, false, true, false, {}},
        {"a blank id is nobody", "", false, true, false, {}},
        {"the author of a generated route", "ada", false, true, true,
         {.mayOpen = true, .coAuthorsEditable = true, .visibilityCard = true, .deleteRoute = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The route is shared by the rows, so the flag is set for each of them; otherwise the
        // generated state would carry over to a row added behind the last.
        route.generator = c.generated;
        // An empty uid must match nobody, just like no uid at all.
        const EditRouteAccess access = EditRouteAccess::of(route, c.uid, c.admin, c.hidden);
        // Compared right by right, so that a failure names the one that is off.
        EXPECT_EQ(access.mayOpen, c.access.mayOpen);
        EXPECT_EQ(access.authorCard, c.access.authorCard);
        EXPECT_EQ(access.coAuthorsEditor, c.access.coAuthorsEditor);
        EXPECT_EQ(access.coAuthorsEditable, c.access.coAuthorsEditable);
        EXPECT_EQ(access.visibilityCard, c.access.visibilityCard);
        EXPECT_EQ(access.leaveCoAuthorship, c.access.leaveCoAuthorship);
        EXPECT_EQ(access.deleteRoute, c.access.deleteRoute);
    }
}

}  // namespace
}  // namespace vrex
