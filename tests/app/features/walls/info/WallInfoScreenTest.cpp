// The wall information page on the embedded backend: which wall it shows (list, handed over, not
// found, the loader before the list), the facts, the live statistics from real documents, the
// opening hours, the banner by viewer, an outdoor area without the photo buttons, where its cards
// lead, and pictures in both themes.
#include "tests/app/features/walls/info/WallInfoFixture.h"

#include "core/map/PickLocationScreen.h"
#include "core/social/shield/ReportSheet.h"
#include "core/walls/Favorites.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/VrexBackground.h"
#include "features/walls/presentation/info/CompetitionLabel.h"
#include "features/walls/presentation/info/WallInfoPieces.h"
#include "features/walls/presentation/info/WallOpeningHoursCard.h"
#include "features/walls/presentation/info/WallOwnerSection.h"
#include "features/walls/presentation/info/WallStatsSection.h"

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Reads the numbers as displayed, in row order: routes, climbs, flashes, attempts and average
// grade. The tests compare the whole list, so a changed order of rows fails them too.
QStringList metricValues(const WallStatsSection* stats)
{
    QStringList values;
    for (const WallInfoMetricRow* row : stats->rows()) values.append(row->valueText()->text());
    return values;
}

// Seeds the documents first, then opens the page as a viewer who is not the creator and reads the
// widgets, so the values pass through the queries and the rules before they are checked.
TEST_F(WallInfoTest, TheListedWallsFactsStatisticsAndOpeningHours)
{
    WallEntity wall = indoorWall();
    wall.hidden = false;
    store(wall);
    storeRoute(wall, "r1", creator, false, "6A");
    storeRoute(wall, "r2", creator, true, "6B");  // hidden routes count too
    // Counts among the routes but has no usable grade, so the average comes from 6A and 6B only
    // and is 6A+.
    storeRoute(wall, "r3", "someone", false, "?");
    storeAscent(wall, "a", "r1", true, 0);
    storeAscent(wall, "b", "r1", true, std::nullopt);  // no attempts stored: a flash
    storeAscent(wall, "c", "r2", true, 4);
    // Adds 3 to the attempts without being a climb; with the 4 above the total is 7.
    storeAscent(wall, "d", "r2", false, 3);             // tries only
    // Another wall's record stays out.
    storeAscent(indoorWall(QStringLiteral("w2")), "e", "r9", true, 9);
    seed("favorites/p1", {{"userId", "p1"}, {"wallId", "w1"}, {"wallName", "Boulder Bar"}, {"createdAt", now()}});
    // Two favourites of this wall, in line with the 2 expected on the climbers button further
    // down.
    seed("favorites/p2", {{"userId", "p2"}, {"wallId", "w1"}, {"wallName", "Boulder Bar"}, {"createdAt", now()}});
    AppUser author;
    author.uid = creator;
    // Differs from the name stored on the wall in the expected result: the author line must show
    // this record's name, capitalised.
    author.displayName = QStringLiteral("jana horská");
    author.supportTierCents = 500;
    people[creator] = author;

    openWindow(QStringLiteral("viewer"));
    WallInfoScreen* shown = openInfo(QStringLiteral("w1"));
    ASSERT_NE(shown, nullptr);
    // The statistics arrive after the page is built, so the test waits for them. The page pointer
    // is tested first because the condition may run before a page exists.
    ASSERT_TRUE(runUntil([&] { return page() && page()->statsSection()->figures().climbs == 3; }));
    settle();
    WallInfoScaffold* info = page();
    EXPECT_EQ(shown->state(), WallInfoScreen::State::page);
    EXPECT_EQ(info->titleText()->text(), QStringLiteral("Wall info"));
    EXPECT_FALSE(info->locationBanner()->isVisibleTo(info));
    EXPECT_NE(info->locationCard(), nullptr);
    EXPECT_EQ(info->addressLine()->textView()->text(), QStringLiteral("Bratislava, Mlynské nivy 5, Slovensko"));
    EXPECT_FALSE(info->rockLine()->isVisibleTo(info));
    EXPECT_FALSE(info->sectorsLine()->isVisibleTo(info));
    EXPECT_EQ(info->statsSection()->titleText()->text(), QStringLiteral("Wall statistics"));
    // Three routes, three sends, two of them flashes (0 attempts and none stored), 4 + 3 attempts,
    // and the average of 6A and 6B.
    EXPECT_EQ(metricValues(info->statsSection()), (QStringList{"3", "3", "2", "7", "6A+"}));
    EXPECT_TRUE(info->statsSection()->listening());
    // The count has its own source and may arrive later than the statistics, hence a separate
    // wait.
    EXPECT_TRUE(runUntil([&] { return info->climbersButton()->titleText()->text() == QStringLiteral("Climbers on this wall · 2"); }));
    // The map: this wall has no plan, so the button to add one.
    ASSERT_NE(named<ActionButton>("wallInfoAddMap"), nullptr);
    EXPECT_EQ(named<ActionButton>("wallInfoAddMap")->label(), QStringLiteral("Add a wall map"));

    ASSERT_NE(info->openingHours(), nullptr);
    QStringList hours;
    for (const StyledText* value : info->openingHours()->dayValues()) hours.append(value->text());
    // The list has an entry for each day from Monday on, and a day without stored hours still
    // takes its row with "Not set".
    EXPECT_EQ(hours, (QStringList{"16:00–22:00", "Not set", "Not set", "14:00–23:00", "Not set", "Not set", "10:00–20:00"}));
    EXPECT_EQ(info->openingHours()->dayLabels()[3]->text(), QStringLiteral("Thursday"));

    // The viewer did not create the wall, so the owner section and the Google photos button are
    // hidden, while adding a photo is open to them.
    EXPECT_FALSE(info->ownerSection()->isVisibleTo(info));
    EXPECT_TRUE(info->addPhotosView()->isVisibleTo(info));
    EXPECT_FALSE(info->googlePhotosButton()->isVisibleTo(info));
    EXPECT_EQ(info->authorText()->text(), QStringLiteral("Author: Jana Horská"));
    EXPECT_NE(info->authorBadge(), nullptr);
    EXPECT_TRUE(info->createdText()->text().startsWith(QStringLiteral("Created: ")));

    // The numbers follow the documents live.
    storeRoute(wall, "r4", "someone", false, "7A");
    // Four routes now, including the ungraded one, with no reopening of the page.
    ASSERT_TRUE(runUntil([&] { return info->statsSection()->figures().routes == 4; }));
    settle();
    // The average now covers 6A, 6B and 7A. At 3, 5 and 9 in the grade list they give 17 / 3,
    // about 5.67, which rounds to 6, the place of 6B+.
    EXPECT_EQ(metricValues(info->statsSection()).last(), QStringLiteral("6B+"));

    // Where the cards lead.
    tap(info->climbersButton()->card());
    // The opened route may be null, and the empty string turns that into a failed comparison
    // instead of a crash.
    EXPECT_EQ(window->opened() ? window->opened()->kind() : QString(), QStringLiteral("climbers"));
    EXPECT_EQ(climbersGot, QStringLiteral("Boulder Bar"));
    window->router().pop();
    settle();
    // The page is looked up again after returning, not taken from the earlier pointer.
    tap(page()->editButton());
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->kind(), QStringLiteral("edit"));
    // Checked before the wall is read, since the editor may not have received one.
    ASSERT_TRUE(editorGot.has_value());
    EXPECT_EQ(editorGot->id, QStringLiteral("w1"));
}

// One id is opened twice with nothing stored: first with a wall handed over, which is enough for a
// page, then without one, which ends in the not-found state.
TEST_F(WallInfoTest, AWallWithoutHoursHasNoHoursCardAndTheHandedWallShowsWhileItIsNotListed)
{
    WallEntity wall = indoorWall();
    wall.openingHours.clear();
    // Not stored: only the wall handed over can show it.
    openWindow(QStringLiteral("viewer"));
    ASSERT_NE(openInfo(QStringLiteral("w1"), wall), nullptr);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->openingHours(), nullptr);
    // With no documents the counts read 0 and the average a dash; the page does not wait for data
    // that will not come.
    EXPECT_EQ(metricValues(page()->statsSection()), (QStringList{"0", "0", "0", "0", "-"}));

    // Leaves the first page, so the second opening has no handed wall to fall back on.
    window->router().pop();
    settle();
    WallInfoScreen* direct = openInfo(QStringLiteral("w1"));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->state(), WallInfoScreen::State::notFound);
    EXPECT_NE(direct->findChild<StyledText*>(QStringLiteral("wallInfoNotFound")), nullptr);
    EXPECT_EQ(direct->findChild<StyledText*>(QStringLiteral("wallInfoNotFound"))->text(), QStringLiteral("Wall not found"));
}

// Pushes the route directly and checks at once, because the loading state lasts only until the
// list's first answer.
TEST_F(WallInfoTest, ADirectLinkBeforeTheListLoadedShowsTheLoaderThenThePage)
{
    store(indoorWall());
    openWindow(QStringLiteral("viewer"));
    // The list's first answer comes from the database thread, after the page is built.
    window->router().push(QStringLiteral("/walls/w1/info"));
    WallInfoScreen* shown = screen();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->state(), WallInfoScreen::State::loading);
    // No page content may exist yet: there is no wall to fill it with.
    EXPECT_EQ(shown->scaffold(), nullptr);
    EXPECT_NE(shown->findChild<ClimberLoader*>(), nullptr);

    // The same screen object moves from loader to page, so the pointer taken before the list
    // arrived is still the one to watch.
    ASSERT_TRUE(runUntil([&] { return shown->state() == WallInfoScreen::State::page; }));
    EXPECT_EQ(shown->scaffold()->wall().name, QStringLiteral("Boulder Bar"));
}

// The list of walls is replaced by a stream that only fails. A handed wall then still gives a full
// page, and the error view is left for the case with no wall to show.
TEST_F(WallInfoTest, AListThatFailedShowsTheHandedWallElseTheErrorView)
{
    std::vector<providers::Override> failing;
    failing.push_back(allWallsProvider.overrideWith([](providers::Ref&) {
        return Stream<WallList>::error(
            std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("down"))));
    }));
    // The overrides are moved into this window, so the vector is not to be used again; both
    // openings below share the window and its failing list.
    openWindow(QStringLiteral("viewer"), ThemeMode::light, QSize(520, 900), std::move(failing));
    WallInfoScreen* direct = openInfo(QStringLiteral("w1"));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->state(), WallInfoScreen::State::error);
    EXPECT_NE(direct->findChild<AsyncErrorView*>(), nullptr);
    window->router().pop();
    settle();
    WallInfoScreen* handed = openInfo(QStringLiteral("w1"), indoorWall());
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->state(), WallInfoScreen::State::page);
    EXPECT_EQ(handed->scaffold()->wall().name, QStringLiteral("Boulder Bar"));
}

// Runs the banner rule through the real page. One wall lacks both coordinates; the other lacks
// only its latitude and belongs to a competition, which suppresses the banner for creator and
// administrator alike.
TEST_F(WallInfoTest, TheMissingLocationBannerByViewer)
{
    WallEntity wall = indoorWall();
    wall.lat.reset();
    wall.lng.reset();
    store(wall);
    WallEntity fromCompetition = indoorWall(QStringLiteral("w2"));
    fromCompetition.lat.reset();
    fromCompetition.competitionId = QStringLiteral("c1");
    store(fromCompetition);

    struct Case {
        const char* name;
        QString uid;
        bool adminModeOn;
        bool adminAccessOn;
        QString wallId;
        bool shown;
    };
    const std::vector<Case> cases{
        {"creator", creator, false, false, "w1", true},
        {"another climber", "viewer", false, false, "w1", false},
        {"an administrator without the mode", "viewer", false, true, "w1", false},
        {"administrator mode", "viewer", true, true, "w1", true},
        {"a competition's wall, creator", creator, false, false, "w2", false},
        {"a competition's wall, administrator mode", "viewer", true, true, "w2", false},
    };
    for (const Case& test : cases) {
        // The two flags are set before the window opens, so that each case starts its page with
        // its own rights.
        adminMode = test.adminModeOn;
        adminAccess = test.adminAccessOn;
        openWindow(test.uid);
        ASSERT_NE(openInfo(test.wallId), nullptr) << test.name;
        ASSERT_NE(page(), nullptr) << test.name;
        EXPECT_EQ(page()->locationBanner()->isVisibleTo(page()), test.shown) << test.name;
        // Holds for every case: a viewer who gets no banner does not get a location card for the
        // missing place either.
        EXPECT_EQ(page()->locationCard(), nullptr) << test.name;
    }
    // The creator also gets the Google photos button; an indoor wall's add-photo button to all.
    adminMode = false;
    // The last case left both flags on. Cleared, they leave being the creator as the reason for
    // what is shown next.
    adminAccess = false;
    openWindow(creator);
    openInfo(QStringLiteral("w1"));
    EXPECT_TRUE(page()->googlePhotosButton()->isVisibleTo(page()));
    EXPECT_EQ(page()->googlePhotosButton()->label(), QStringLiteral("Add photos from Google Maps"));
    EXPECT_TRUE(page()->locationBanner()->isVisibleTo(page()));
    EXPECT_EQ(named<StyledText>("wallInfoLocationBannerAction")->text(), QStringLiteral("Mark on the map"));

    // A linked place says so; the report goes to the wall's path.
    WallEntity linked = wall;
    linked.placeId = QStringLiteral("ChIJN1t_tDeuEmsRUsoyG83frY4");
    store(linked);
    // The open page has to take up the new document by itself; it is not opened again after the
    // store.
    ASSERT_TRUE(runUntil([&] { return page()->googlePhotosButton()->label() == QStringLiteral("Google Maps photos (linked)"); }));
    tap(page()->reportButton());
    ReportSheet* sheet = nullptr;
    // The sheet appears some time after the tap, so the condition looks it up repeatedly and keeps
    // the pointer for the checks below.
    ASSERT_TRUE(runUntil([&] { return (sheet = topModal<ReportSheet>()) != nullptr; }));
    EXPECT_EQ(sheet->target(), ReportTarget::wall);
    EXPECT_EQ(sheet->targetPath(), QStringLiteral("walls/w1"));
}

// Goes through the picker twice, first closed without a choice and then confirmed, and checks the
// stored document as well as the page.
TEST_F(WallInfoTest, MarkingTheWallOnTheMapStoresItsPlaceAndThePageFollows)
{
    WallEntity wall = indoorWall();
    wall.lat.reset();
    wall.lng.reset();
    store(wall);
    openWindow(creator);
    ASSERT_NE(openInfo(wall.id), nullptr);
    ASSERT_TRUE(page()->locationBanner()->isVisibleTo(page()));

    // Closing the picker changes nothing.
    tap(page()->locationBanner());
    PickLocationScreen* picker = nullptr;
    ASSERT_TRUE(runUntil([&] { return (picker = topModal<PickLocationScreen>()) != nullptr; }));
    // The picker lies on the root navigator, so it is closed there, leaving the info page
    // underneath in place.
    window->router().rootNavigator().pop();
    settle();
    EXPECT_FALSE(stored("walls/w1")->contains("lat"));

    tap(page()->locationBanner());
    ASSERT_TRUE(runUntil([&] { return (picker = topModal<PickLocationScreen>()) != nullptr; }));
    // The position has to be set before confirming, as the confirmed place is what gets stored.
    picker->goTo(LatLng{48.7164, 21.2611});
    picker->confirm();
    ASSERT_TRUE(runUntil([&] { return noteText() == QStringLiteral("Location saved."); }, 10000));
    // A missing latitude would read as 0 and fail, so this also proves that the field was written.
    EXPECT_NEAR(FsParse::doubleOrNull(stored("walls/w1")->value("lat")).value_or(0), 48.7164, 1e-9);
    EXPECT_NEAR(FsParse::doubleOrNull(stored("walls/w1")->value("lng")).value_or(0), 21.2611, 1e-9);
    // The same page follows the stored wall: the banner gives way to the location card.
    WallInfoScaffold* info = page();
    // The pointer was taken before this wait, and comparing it afterwards shows that the page was
    // updated in place and not replaced.
    ASSERT_TRUE(runUntil([&] { return info->locationCard() != nullptr; }));
    EXPECT_EQ(page(), info);
    EXPECT_FALSE(info->locationBanner()->isVisibleTo(info));
}

// An area keeps its problems under its own document and its ascents in a separate collection, yet
// the same statistics rows must show them.
TEST_F(WallInfoTest, AnOutdoorAreaHasItsRockAndSectorsAndNoPhotoButtons)
{
    const WallEntity area = outdoorArea();
    store(area);
    seed("outdoorAreas/o-area000001/problems/p1", {{"name", "Prvý"}, {"creatorId", creator}, {"grade", "7A"}, {"createdAt", now()}});
    seed("outdoorStats/x_p1", {{"uid", "x"}, {"routeId", "p1"}, {"wallId", "o-area000001"}, {"sent", true}, {"attempts", 2}});
    // The viewer is the creator and has administrator access, the strongest case for the photo
    // buttons, and still gets none.
    adminAccess = true;
    for (const bool dark : {false, true}) {
        openWindow(creator, dark ? ThemeMode::dark : ThemeMode::light, QSize(520, 1200));
        ASSERT_NE(openInfo(area.id), nullptr);
        WallInfoScaffold* info = page();
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(runUntil([&] { return info->statsSection()->figures().climbs == 1; }));
        settle();
        EXPECT_EQ(info->titleText()->text(), QStringLiteral("About the area"));
        EXPECT_EQ(info->rockLine()->textView()->text(), QStringLiteral("Rock: Conglomerate"));
        EXPECT_EQ(info->sectorsLine()->textView()->text(), QStringLiteral("2 sectors"));
        EXPECT_EQ(info->statsSection()->titleText()->text(), QStringLiteral("Area statistics"));
        // One problem, one send and 2 attempts, which is too many for a flash; a single grade is
        // its own average.
        EXPECT_EQ(metricValues(info->statsSection()), (QStringList{"1", "1", "0", "2", "7A"}));
        // The photo widgets are not created for an area, so the check is for null, where an indoor
        // wall's button exists and is merely hidden.
        EXPECT_EQ(info->addPhotosView(), nullptr);
        EXPECT_EQ(info->googlePhotosButton(), nullptr);
        EXPECT_EQ(info->openingHours(), nullptr);
        EXPECT_TRUE(info->locationBanner()->isVisibleTo(info));
        // Keeps the part before the separator, so the check does not depend on the number of
        // climbers.
        EXPECT_EQ(named<StyledText>("climbersTitle")->text().section(QStringLiteral(" · "), 0, 0),
                  QStringLiteral("Climbers in the area"));
        EXPECT_EQ(named<ActionButton>("wallInfoAddMap")->label(), QStringLiteral("Add an area map"));
        takePicture(*window->window(), QStringLiteral("wall_info_outdoor_area") + (dark ? "_dark" : "_light"));
    }
}

// The wall is not stored or opened as a page; the label is built directly from it, once in each
// theme.
TEST_F(WallInfoTest, TheCompetitionLabelCensorsTheName)
{
    WallEntity wall = indoorWall();
    wall.name = QStringLiteral("Jarný pohár idiot");
    wall.competitionId = QStringLiteral("c1");
    openWindow(QStringLiteral("viewer"));
    for (const bool dark : {false, true}) {
        // On the page's background, as the wall page shows it.
        auto* label = new CompetitionLabel(wall);
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(16, 16, 16, 16);
        // Adding the label to the layout makes the holder its parent, so it is not deleted
        // separately.
        column->addWidget(label);
        auto* background = window->place(new VrexBackground(holder));
        background->setFixedWidth(392);
        settle();
        // The expected text is the plain sentence with the word masked: its first letter stays and
        // four stars keep its length of five.
        EXPECT_EQ(label->textView()->text(), QStringLiteral("Routes from the competition (Jarný pohár idiot)").replace("idiot", "i****"));
        takePicture(*background, QStringLiteral("wall_info_competition_label") + (dark ? "_dark" : "_light"));
        // Removed before the next window opens, so the light label is not carried over into the
        // dark picture.
        delete background;
        // The first pass uses the light window opened before the loop; the dark one is opened only
        // between the two passes.
        if (!dark) openWindow(QStringLiteral("viewer"), ThemeMode::dark);
    }
}

}  // namespace
}  // namespace vrex::testing
