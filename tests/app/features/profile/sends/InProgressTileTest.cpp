// The overview's in-progress card and its sheet: the count and the card that cannot be tapped at
// 0, the rows by attempts with the wall and route they name, opening a route, and hiding routes on
// this device until the sheet says that all are hidden, with nothing written to the database.
#include "core/providers/DismissedRoutesProvider.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/layout/WallLink.h"
#include "features/profile/presentation/overview/InProgressSheet.h"
#include "features/profile/presentation/overview/InProgressTile.h"
#include "tests/app/features/profile/sends/SendsFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// The tile gets its records directly, while the wall and the routes they point to are looked up in
// the seeded database. Sheet and confirmation are both found through the topmost modal, so sheet()
// is null while a confirmation covers it.
class InProgressTileTest : public SendsTest {
protected:
    void SetUp() override
    {
        SendsTest::SetUp();
        // The blanks around the name are there on purpose: the sheet has to show "Boulder Bar".
        seed("walls/w1", {{"name", "  Boulder Bar  "}});
        seed("walls/w1/routes/r1", {{"name", "Crimp Line"}, {"grade", "6B"}, {"creatorId", "maker"}, {"createdAt", day(1)}});
        seed("walls/w1/routes/r2", {{"name", "Big Roof"}, {"grade", "7A"}, {"creatorId", "maker"}, {"createdAt", day(2)}});
    }

    static RouteStat tried(const QString& routeId, const QString& wallId, int attempts, std::optional<QString> name)
    {
        firestore::ValueMap map{{"uid", "climber"}, {"routeId", routeId}, {"wallId", wallId}, {"attempts", attempts}};
        // Without a name the key is left out, not stored as empty text, so the row has to look the
        // name up in the route.
        if (name) map.insert(QStringLiteral("routeName"), *name);
        return RouteStat::fromMap(map);
    }
    std::vector<RouteStat> records() const
    {
        // Attempts of 2, 5 and 1, not in the order shown: the sheet lists r2, r1, r9. r2 names its
        // route differently from the database, r1 has no name of its own, and r9 has neither a
        // wall nor a stored route.
        return {tried("r1", "w1", 2, std::nullopt), tried("r2", "w1", 5, QStringLiteral("Roof")), tried("r9", "", 1, std::nullopt)};
    }
    InProgressSheet* sheet() const
    {
        QWidget* top = topModal();
        if (!top) return nullptr;
        if (auto* self = qobject_cast<InProgressSheet*>(top)) return self;
        return top->findChild<InProgressSheet*>();
    }
    // Goes through a click on the card, so the result is null if the tile does not open its sheet.
    InProgressSheet* openSheet(ThemeMode mode = ThemeMode::light)
    {
        openWindow(mode);
        InProgressTile* tile = show(new InProgressTile(3, records()));
        click(tile->card());
        return sheet();
    }
    void confirmTop(const char* button = "confirm")
    {
        // Waits until the confirmation is on top, recognised by its confirm button, even when
        // another button is to be pressed. A failed ASSERT returns from this helper only, and it
        // requires the helper to return void.
        ASSERT_TRUE(runUntil([this] { return topModal() && topModal()->findChild<ActionButton*>("confirm"); }));
        click(topModal()->findChild<ActionButton*>(button));
    }
};

TEST_F(InProgressTileTest, theCardCountsAndOpensTheSheetOnlyWithRoutesInProgress)
{
    openWindow();
    InProgressTile* none = show(new InProgressTile(0, {}));
    EXPECT_EQ(none->title(), "In progress");
    EXPECT_EQ(none->subtitle(), "No routes in progress");
    EXPECT_FALSE(none->isTappable());
    // The click is made although the card is not tappable, to show that nothing opens.
    click(none->card());
    EXPECT_EQ(topModal(), nullptr);

    InProgressTile* some = show(new InProgressTile(1, {tried("r1", "w1", 2, std::nullopt)}));
    // One route takes the singular.
    EXPECT_EQ(some->subtitle(), "1 route in progress");
    EXPECT_TRUE(some->isTappable());
    key(some->card(), Qt::Key_Return);
    ASSERT_NE(sheet(), nullptr) << "the keyboard opens it too";
}

TEST_F(InProgressTileTest, theSheetListsByAttemptsWithTheWallAndRouteTheRecordNames)
{
    InProgressSheet* shown = openSheet();
    ASSERT_NE(shown, nullptr);
    const std::vector<InProgressRow*> rows = shown->rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->record().routeId, "r2");
    // The record says "Roof" and the route "Big Roof": the record wins.
    EXPECT_EQ(rows[0]->shownName(), "Roof") << "the record's name first";
    EXPECT_EQ(rows[0]->shownAttempts(), "5 attempts");
    EXPECT_EQ(rows[1]->shownName(), "Crimp Line") << "else the route's";
    EXPECT_EQ(rows[1]->shownGrade(), "6B");
    ASSERT_NE(rows[1]->wallLink(), nullptr);
    EXPECT_EQ(rows[1]->wallLink()->accessibleName(), "Boulder Bar");
    // Nothing is known about r9, so fixed texts stand in for name and grade. Without a wall there
    // is no link and no route to open.
    EXPECT_EQ(rows[2]->shownName(), "Route");
    EXPECT_EQ(rows[2]->shownGrade(), "?");
    EXPECT_EQ(rows[2]->wallLink(), nullptr);
    EXPECT_FALSE(rows[2]->isOpenable());
    // The sheet takes up at least half of the window's height, even with only three rows.
    EXPECT_GE(shown->height(), static_cast<int>(window->window()->height() * 0.5));

    click(rows[1]->card());
    ASSERT_NE(window->opened(), nullptr);
    // The opened route is identified by wall and route together.
    EXPECT_EQ(window->opened()->id(), "w1/r1");
}

TEST_F(InProgressTileTest, hidingEveryRouteLeavesTheAllHiddenTextAndWritesNothing)
{
    InProgressSheet* shown = openSheet();
    ASSERT_NE(shown, nullptr);
    // Kept for the comparison at the end. It covers the whole record, so one that was created,
    // changed or deleted by hiding would be noticed.
    const auto before = stored(QStringLiteral("userRouteStats/") + me + QStringLiteral("_r1"));

    // Cancelled: nothing changes.
    click(shown->rows()[0]->hideButton());
    confirmTop("cancel");
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->rows().size(), 3u);

    // Sheet and rows are fetched anew in each round, as hiding takes a row away. The front row is
    // the one with the most attempts left, which gives the order r2, r1, r9 checked below.
    for (int left = 3; left > 0; --left) {
        ASSERT_NE(sheet(), nullptr);
        ASSERT_EQ(sheet()->rows().size(), static_cast<size_t>(left));
        InProgressRow* row = sheet()->rows().front();
        click(row->hideButton());
        ASSERT_NE(topModal(), nullptr);
        EXPECT_NE(topModal()->findChild<ActionButton*>("confirm"), nullptr);
        confirmTop();
        settle();
    }
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(sheet()->rows().empty());
    ASSERT_NE(sheet()->emptyText(), nullptr);
    EXPECT_EQ(sheet()->emptyText()->text(), "All routes are hidden or completed.");
    // Checked in two places: the provider holds the list for the running app, the store keeps it
    // under the notifier's key.
    EXPECT_EQ(window->container().read(dismissedInProgressProvider), (QStringList{"r2", "r1", "r9"}));
    EXPECT_EQ(store->getStringList(DismissedInProgressNotifier::kKey), (QStringList{"r2", "r1", "r9"})) << "kept on this device";
    EXPECT_EQ(stored(QStringLiteral("userRouteStats/") + me + QStringLiteral("_r1")), before) << "the records stay";
}

TEST_F(InProgressTileTest, picturesOfTheCardAndTheSheet)
{
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        openWindow(mode);
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(12);
        layout->addWidget(new InProgressTile(3, records()));
        layout->addWidget(new InProgressTile(0, {}));
        layout->addStretch(1);
        show(column);
        takePicture(*window->window(), QStringLiteral("profile_in_progress_card_") + modeName(mode));
        // findChild returns the first match in the order of the children, which is the tile with
        // three routes. The one with 0 was added after it and would open nothing.
        click(column->findChild<InProgressTile*>()->card());
        ASSERT_NE(sheet(), nullptr);
        takePicture(*window->window(), QStringLiteral("profile_in_progress_sheet_") + modeName(mode));
    }
}

}  // namespace
}  // namespace vrex::testing
