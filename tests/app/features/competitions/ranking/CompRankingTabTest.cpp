// The organiser's ranking tab over the embedded backend with the app's rules: the live list with
// empty scorecards behind it, category chips and marks, lock marks, taps, the add-climber and
// download buttons with the filtered list, the older scoring mode, the empty states; pictures in
// both looks.
#include "core/widgets/ActionButton.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/AsyncPageStack.h"
#include "core/widgets/StyledText.h"
#include "features/competitions/presentation/ranking/CompCategoryMark.h"
#include "tests/app/features/competitions/ranking/CompRankingFixture.h"

namespace vrex::testing {
namespace {

using Page = AsyncPageStack::Page;

class CompRankingTabTest : public CompRankingTest {
protected:
    // A running scorecard competition of this organiser.
    CompetitionEntity mine(const QString& id, bool categories)
    {
        CompetitionEntity c = competition(id);
        c.creatorId = me;
        c.useCategories = categories;
        return c;
    }
    void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    static bool shown(QWidget* widget) { return widget && widget->isVisibleTo(widget->window()); }
};

TEST_F(CompRankingTabTest, ranksLiveWithEmptyScorecardsBehindAndNarrowsByCategory)
{
    const CompetitionEntity c = mine(QStringLiteral("r1"), true);
    store(c);
    storeBoulders(c.id, 6);
    storeClimber(c.id, QStringLiteral("ana"), QStringLiteral("Ana"), 4, 0, QStringLiteral("f"), true);
    storeClimber(c.id, QStringLiteral("vera"), QStringLiteral("Vera"), 2, 1, QStringLiteral("f"));
    storeClimber(c.id, QStringLiteral("cyril"), QStringLiteral("Cyril"), 1, 0, QStringLiteral("m"));
    storeClimber(c.id, QStringLiteral("bea"), QStringLiteral("Bea"), 1, 0, QStringLiteral("f"));
    storeClimber(c.id, QStringLiteral("dan"), QStringLiteral("Dan"), 0, 2);
    storeEmptyCard(c.id, QStringLiteral("eve"), QStringLiteral("Eve"));

    CompRankingTab* tab = openTab(c.id);
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->pages()->page(), Page::content);
    // Equal climbers (Cyril and Bea) get consecutive places; Eve has no results and comes last.
    const QStringList all = cards(tab);
    ASSERT_EQ(all.size(), 6);
    EXPECT_EQ(all[0], "🥇 Ana 4 4 8 4");
    EXPECT_EQ(all[1], "🥈 Vera 2 3 4 3");
    EXPECT_TRUE(all[2] == "🥉 Cyril 1 1 2 1" || all[2] == "🥉 Bea 1 1 2 1") << all[2].toStdString();
    EXPECT_TRUE(all[3] == "#4 Cyril 1 1 2 1" || all[3] == "#4 Bea 1 1 2 1") << all[3].toStdString();
    EXPECT_EQ(all[4], "#5 Dan 0 2 0 2");
    EXPECT_EQ(all[5], "🥔 Eve 0 0 0 0");

    // Marks: Ana's category and lock, none for Dan.
    QWidget* ana = cardOf(tab, "Ana");
    auto* mark = ana->findChild<CompCategoryMark*>();
    ASSERT_TRUE(shown(mark));
    EXPECT_EQ(mark->category(), CompCategory::Women);
    EXPECT_EQ(mark->toolTip(), "Women");
    EXPECT_EQ(mark->colour(), compCategoryMarkMetrics::women);
    EXPECT_TRUE(shown(ana->findChild<QWidget*>(QStringLiteral("compRankLock"))));
    EXPECT_FALSE(shown(cardOf(tab, "Vera")->findChild<QWidget*>(QStringLiteral("compRankLock"))));
    EXPECT_FALSE(shown(cardOf(tab, "Dan")->findChild<CompCategoryMark*>()));
    EXPECT_EQ(cardOf(tab, "Cyril")->findChild<CompCategoryMark*>()->colour(), compCategoryMarkMetrics::men);

    // Chips with counts over the whole list: Dan and Eve have no category.
    ASSERT_TRUE(shown(tab->filterBar()));
    EXPECT_EQ(tab->view().counts, (CompRankCounts{6, 1, 3, 2}));

    // Women: places restart and the medals go to the first three women.
    setFilter(c.id, CompRankFilter::women);
    EXPECT_EQ(cards(tab), QStringList({"🥇 Ana 4 4 8 4", "🥈 Vera 2 3 4 3", "🥉 Bea 1 1 2 1"}));

    // The downloads take the filtered list and its category, with every result and the boulders.
    click(tab->findChild<QWidget*>(QStringLiteral("compRankPdf")));
    click(tab->findChild<QWidget*>(QStringLiteral("compRankExcel")));
    click(tab->findChild<QWidget*>(QStringLiteral("compRankImage")));
    EXPECT_EQ(exports, QStringList({"pdf", "xlsx", "png"}));
    ASSERT_EQ(lastExport.scores.size(), 3u);
    EXPECT_EQ(lastExport.category, CompCategory::Women);
    EXPECT_EQ(lastExport.boulders.size(), 6u);
    EXPECT_EQ(lastExport.attempts.size(), 11u);
    ASSERT_TRUE(lastExport.categories.has_value());
    EXPECT_EQ(lastExport.categories->size(), 4);

    // A tap opens the climber's results; Enter does as well.
    click(cardOf(tab, "Vera"));
    // Past the shared guard against a second tap opening a second page.
    clock.advance(std::chrono::seconds(2));
    QWidget* bea = cardOf(tab, "Bea");
    bea->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bea, Qt::Key_Return);
    settle();
    EXPECT_EQ(opened, QStringList({"vera", "bea"}));
    click(tab->findChild<QWidget*>(QStringLiteral("compRankAddGuest")));
    EXPECT_EQ(guestsAsked, 1);

    // Live: Bea tops more and overtakes Vera; a new woman's category moves her from none.
    storeClimber(c.id, QStringLiteral("bea"), QStringLiteral("Bea"), 3, 0, QStringLiteral("f"));
    seed(QStringLiteral("competitions/r1/entrants/eve"), {{"category", "f"}});
    settle();
    EXPECT_EQ(cards(tab), QStringList({"🥇 Ana 4 4 8 4", "🥈 Bea 3 3 6 3", "🥉 Vera 2 3 4 3", "🥔 Eve 0 0 0 0"}));
    EXPECT_EQ(tab->view().counts, (CompRankCounts{6, 1, 4, 1}));

    // Men with no men left: the list says nobody, the downloads stay.
    seed(QStringLiteral("competitions/r1/entrants/cyril"), {{"category", "f"}});
    setFilter(c.id, CompRankFilter::men);
    EXPECT_TRUE(tab->view().filtered.empty());
    EXPECT_TRUE(shown(tab->findChild<QWidget*>(QStringLiteral("compRankFilteredEmpty"))));
    EXPECT_EQ(tab->findChild<StyledText*>(QStringLiteral("compRankFilteredEmpty"))->text(), "Nobody has logged a result yet.");
    EXPECT_TRUE(shown(tab->findChild<QWidget*>(QStringLiteral("compRankDownloads"))));
    click(tab->findChild<QWidget*>(QStringLiteral("compRankPdf")));
    EXPECT_TRUE(lastExport.scores.empty());
    EXPECT_EQ(lastExport.category, CompCategory::Men);

    // The chip without a category stays while chosen though its count drops to 0.
    setFilter(c.id, CompRankFilter::none);
    seed(QStringLiteral("competitions/r1/entrants/dan"), {{"category", "m"}});
    settle();
    EXPECT_EQ(countOf(tab->view().counts, CompRankFilter::none), 0);
    EXPECT_NE(tab->findChild<QWidget*>(QStringLiteral("comp-org-rank-none")), nullptr);
    EXPECT_TRUE(shown(tab->findChild<QWidget*>(QStringLiteral("compRankFilteredEmpty"))));

    // Leaving the tab forgets the choice: it opens on everyone again.
    tab = openTab(c.id);
    EXPECT_EQ(tab->view().filter, CompRankFilter::all);
    EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("comp-org-rank-none")), nullptr);
}

TEST_F(CompRankingTabTest, withoutCategoriesThereAreNoChipsNoMarksAndNoExportCategory)
{
    const CompetitionEntity c = mine(QStringLiteral("r2"), false);
    store(c);
    storeBoulders(c.id, 3);
    storeClimber(c.id, QStringLiteral("ana"), QStringLiteral("Ana"), 2, 0, QStringLiteral("f"));
    storeClimber(c.id, QStringLiteral("ben"), QStringLiteral("Ben"), 1, 0, QStringLiteral("m"));
    CompRankingTab* tab = openTab(c.id);
    ASSERT_EQ(tab->pages()->page(), Page::content);
    EXPECT_FALSE(shown(tab->filterBar()));
    EXPECT_EQ(cards(tab), QStringList({"🥇 Ana 2 2 4 2", "🥈 Ben 1 1 2 1"}));
    for (QWidget* card : tab->list()->itemWidgets()) EXPECT_FALSE(shown(card->findChild<CompCategoryMark*>()));
    click(tab->findChild<QWidget*>(QStringLiteral("compRankExcel")));
    EXPECT_EQ(lastExport.category, std::nullopt);
    EXPECT_FALSE(lastExport.categories.has_value());
}

TEST_F(CompRankingTabTest, olderScoringModeRanksAttemptDocumentsWithoutTapsLocksOrGuests)
{
    CompetitionEntity c = mine(QStringLiteral("r3"), false);
    c.scoringVersion = 1;
    store(c);
    storeBoulders(c.id, 2);
    const auto attempt = [&](const QString& id, const QString& uid, const QString& boulder, int tops) {
        seed(QStringLiteral("competitionAttempts/") + id,
             {{"competitionId", c.id}, {"boulderId", boulder}, {"climberUid", uid}, {"climberName", uid.toUpper()},
              {"failedAttempts", 1}, {"zoneAttempts", 1}, {"tops", tops}, {"attemptsToTop", tops ? Value(2) : Value()},
              {"attemptsToZone", 1}, {"updatedAt", now()}});
    };
    attempt("a1", "kim", "b1", 1);
    attempt("a2", "kim", "b2", 1);
    attempt("a3", "lou", "b1", 0);
    CompRankingTab* tab = openTab(c.id);
    ASSERT_EQ(tab->pages()->page(), Page::content);
    EXPECT_FALSE(tab->view().scorecardMode);
    EXPECT_EQ(cards(tab), QStringList({"🥇 KIM 2 2 4 2", "🥈 LOU 0 1 0 1"}));
    EXPECT_FALSE(shown(tab->findChild<QWidget*>(QStringLiteral("compRankAddGuest"))));
    QWidget* kim = cardOf(tab, "KIM");
    EXPECT_FALSE(shown(kim->findChild<QWidget*>(QStringLiteral("compRankLock"))));
    click(kim);
    kim->setFocus(Qt::TabFocusReason);
    QTest::keyClick(kim, Qt::Key_Return);
    settle();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(CompRankingTabTest, nobodyWithAnEntryShowsTheEmptyMessageAndAddingAClimber)
{
    const CompetitionEntity c = mine(QStringLiteral("r4"), true);
    store(c);
    storeBoulders(c.id, 2);
    CompRankingTab* tab = openTab(c.id);
    ASSERT_EQ(tab->pages()->page(), Page::empty);
    EXPECT_EQ(tab->findChild<StyledText*>(QStringLiteral("compRankEmptyMessage"))->text(), "Nobody has logged a result yet.");
    QWidget* guest = tab->findChild<QWidget*>(QStringLiteral("compRankEmptyAddGuest"));
    ASSERT_TRUE(shown(guest));
    guest->setFocus(Qt::TabFocusReason);
    QTest::keyClick(guest, Qt::Key_Space);
    settle();
    EXPECT_EQ(guestsAsked, 1);

    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        openTab(c.id, mode, QSize(420, 640));
        takePicture(*window->window(), QStringLiteral("comp_org_ranking_empty_") + modeName(mode));
    }

    // The first result brings the list.
    storeClimber(c.id, QStringLiteral("ana"), QStringLiteral("Ana"), 1, 0, QStringLiteral("f"));
    settle();
    tab = window->top<CompRankingTab>();
    EXPECT_EQ(tab->pages()->page(), Page::content);
    EXPECT_EQ(cards(tab), QStringList({"🥇 Ana 1 1 2 1"}));
}

TEST_F(CompRankingTabTest, picturesOfTheRankingInBothLooks)
{
    const CompetitionEntity c = mine(QStringLiteral("r5"), true);
    store(c);
    storeBoulders(c.id, 8);
    storeClimber(c.id, QStringLiteral("ana"), QStringLiteral("Ana Horváthová"), 6, 1, QStringLiteral("f"), true);
    storeClimber(c.id, QStringLiteral("ben"), QStringLiteral("Ben Kováč"), 5, 2, QStringLiteral("m"));
    storeClimber(c.id, QStringLiteral("cyr"), QStringLiteral("Cyril with a rather long name that is cut"), 4, 1, QStringLiteral("m"), true);
    storeClimber(c.id, QStringLiteral("dora"), QStringLiteral("Dora"), 3, 3, QStringLiteral("f"));
    storeClimber(c.id, QStringLiteral("emil"), QStringLiteral("Emil"), 2, 0);
    storeEmptyCard(c.id, QStringLiteral("fay"), QStringLiteral("Fay"));
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        CompRankingTab* tab = openTab(c.id, mode, QSize(480, 720));
        ASSERT_EQ(cards(tab).size(), 6);
        takePicture(*window->window(), QStringLiteral("comp_org_ranking_") + modeName(mode));
    }
}

}  // namespace
}  // namespace vrex::testing

namespace vrex::testing {
namespace {

TEST_F(CompRankingTabTest, resultsTheUserMayNotReadShowTheErrorWithoutRetry)
{
    // Somebody else's competition: the rules keep its scorecards from this user.
    const CompetitionEntity c = competition(QStringLiteral("r6"));
    store(c);
    storeBoulders(c.id, 2);
    storeClimber(c.id, QStringLiteral("ana"), QStringLiteral("Ana"), 1, 0);
    CompRankingTab* tab = openTab(c.id);
    ASSERT_EQ(tab->pages()->page(), Page::error);
    ASSERT_NE(tab->pages()->errorView(), nullptr);
    EXPECT_EQ(tab->pages()->errorView()->retryButton(), nullptr);
    EXPECT_TRUE(tab->view().unfiltered.empty());
}

}  // namespace
}  // namespace vrex::testing
