// The leaderboard view over the backend's ranking of real scorecards: why nothing is shown
// (results kept back, hidden, frozen, nobody yet), the freeze on the server's clock while paused,
// the category chips with their defaults and the chip without a category, the viewer's card and
// row, shared places and medals, the refresh countdown; pictures in both modes.
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/VirtualizedList.h"
#include "features/competitions/presentation/board/CompRankHeader.h"
#include "features/competitions/presentation/board/CompRankParts.h"
#include "features/competitions/presentation/board/CompRankRow.h"
#include "features/competitions/presentation/board/CompRankingBody.h"
#include "tests/app/features/competitions/board/CompBoardFixture.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;
using Shown = CompLeaderboardView::Shown;

// What one ranking row shows, compared as a whole with the expected lists. The own flag defaults
// to false, so only the viewer's row has to name it.
struct Row {
    QString place;
    QString name;
    bool own = false;
    bool operator==(const Row&) const = default;
};

std::vector<Row> rowsOf(const CompLeaderboardView* view)
{
    std::vector<Row> out;
    // Without a ranking body the view shows a message, which counts as no rows.
    if (!view->rankingBody()) return out;
    // Takes the texts from the row widgets and not from the board's data, so the formatting of
    // places and names is checked too.
    for (const CompRankRow* row : view->rankingBody()->rowWidgets()) out.push_back({row->placeText(), row->nameText(), row->isOwn()});
    return out;
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Row. Failed
// comparisons then print "🥈 Vera (You) (own)" instead of raw bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.place.toStdString() << " " << row.name.toStdString() << (row.own ? " (own)" : "");
}

// Takes one view through the states by handing it changed competitions. The board keeps Ana's
// result, so the messages must come from the competition's own settings.
TEST_F(CompBoardTest, whatTheViewShowsFollowsTheCompetitionBeforeTheBoard)
{
    CompetitionEntity c = competition(QStringLiteral("c1"));
    store(c);
    storeBoulders(QStringLiteral("c1"), 3);
    storeClimber(QStringLiteral("c1"), QStringLiteral("ana"), QStringLiteral("Ana"), 2, 1);
    rank();

    CompLeaderboardView* view = openBoard(c);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->shown(), Shown::ranking);
    EXPECT_EQ(view->rankingBody()->header()->title()->text(), QStringLiteral("Live ranking"));

    // Ended with the results kept back: the message whatever the board holds.
    CompetitionEntity kept = c;
    kept.status = CompetitionStatus::finished;
    kept.finishedAt = clock.now();
    kept.showResultsAtEnd = false;
    // The ended competition is given to the view but not stored. The backend still has a running
    // one with a ranking, and the view must hold that back.
    view->setCompetition(kept);
    settle();
    EXPECT_EQ(view->shown(), Shown::unpublished);
    EXPECT_EQ(view->messageText(), QStringLiteral("The results are not published yet. The organizer will publish them."));

    // The organiser hides the live ranking of a running competition.
    c.showLiveLeaderboard = false;
    // The entity kept was a copy, so c is still running here. It is stored and ranked so that
    // server and view agree on the hidden ranking.
    store(c);
    rank();
    view->setCompetition(c);
    settle();
    EXPECT_EQ(view->shown(), Shown::hidden);
    EXPECT_EQ(view->messageText(),
              QStringLiteral("The organizer hid the live ranking. Results will appear when the competition ends."));

    // Nobody has a result yet.
    CompetitionEntity fresh = competition(QStringLiteral("c2"));
    store(fresh);
    rank();
    // Opens a new window, which destroys the view used so far, so the pointer has to be replaced.
    view = openBoard(fresh);
    EXPECT_EQ(view->shown(), Shown::empty);
    EXPECT_EQ(view->messageText(), QStringLiteral("Nobody has logged a result yet."));
}

TEST_F(CompBoardTest, theRankingFreezesWithinFiveSecondsOfItsLastMinutesAndStaysFrozenWhilePaused)
{
    // 60 minutes long, 50 gone, hidden for the last 5: the freeze begins 5 minutes from now.
    CompetitionEntity c = competition(QStringLiteral("f1"), 50, 60);
    // The planned end is 10 minutes away, so the freeze starts in 5. The ranking below uses up 15
    // seconds of that and leaves 4 minutes 45 seconds.
    c.leaderboardFreezeMinutes = 5;
    store(c);
    storeBoulders(QStringLiteral("f1"), 2);
    storeClimber(QStringLiteral("f1"), QStringLiteral("ana"), QStringLiteral("Ana"), 1, 0);
    rank();
    CompLeaderboardView* view = openBoard(c);
    ASSERT_EQ(view->shown(), Shown::ranking);
    EXPECT_TRUE(view->gateTicking());
    const QDateTime freezeAt = c.plannedEndAt()->addSecs(-5 * 60);

    // The server's ranking is already empty in the slot before the freeze: the view says frozen
    // from that slot on, never "nobody has a result".
    ASSERT_EQ(freezeAt.toMSecsSinceEpoch() % 15000, 0);
    // Stops 16 seconds before the freeze, one second short of the last slot before it, where the
    // ranking must still be on show.
    clock.advance(std::chrono::milliseconds(clock.now().msecsTo(freezeAt)) - 16s);
    settle();
    EXPECT_EQ(view->shown(), Shown::ranking);
    // Six seconds later it is 10 seconds to the freeze, 5 seconds into that last slot. This is the
    // margin of five seconds that the test's name allows the gate for noticing.
    clock.advance(6s);
    settle();
    ASSERT_EQ(view->shown(), Shown::frozen);
    EXPECT_EQ(view->messageText(), QStringLiteral("The ranking is hidden for the last 5 min of the competition. "
                                                  "You will see the results after it ends."));

    // Paused inside the window: frozen however long the pause lasts.
    clock.advance(11s);
    settle();
    // The 11 seconds lead from 10 seconds before the freeze to 1 second after it, so the pause
    // really begins inside the window.
    ASSERT_GT(clock.now(), freezeAt);
    c.pausedAt = clock.now();
    view->setCompetition(c);
    // Twenty minutes are far more than the nearly 5 that were left. If the pause did not hold the
    // competition's time, the planned end would have passed by now.
    clock.advance(20min);
    settle();
    EXPECT_EQ(view->shown(), Shown::frozen);

    // Over: the ranking shows at once, and the gate stops asking.
    c.pausedAt.reset();
    c.status = CompetitionStatus::finished;
    c.finishedAt = clock.now();
    view->setCompetition(c);
    settle();
    // Only "not frozen" is asked for here, because the final ranking has not been made yet and the
    // view may have no rows to show.
    EXPECT_NE(view->shown(), Shown::frozen);
    EXPECT_FALSE(view->gateTicking());
    // The final ranking follows at the end of the slot.
    store(c);
    rank();
    EXPECT_EQ(view->shown(), Shown::ranking);
    // Ana's row is back, which shows that the freeze had withheld her result and not lost it.
    EXPECT_EQ(rowsOf(view), (std::vector<Row>{{"🥇", "Ana"}}));
}

// Two men, two women and one climber without a category give three chips. Choosing a chip changes
// the rows and decides whether the viewer's own card is shown.
TEST_F(CompBoardTest, categoryChipsOpenOnTheViewersCategoryAndTheViewersCardFollowsTheChoice)
{
    CompetitionEntity c = competition(QStringLiteral("k1"));
    c.useCategories = true;
    store(c);
    storeBoulders(QStringLiteral("k1"), 4);
    storeClimber(QStringLiteral("k1"), QStringLiteral("ben"), QStringLiteral("Ben"), 3, 0, QStringLiteral("m"));
    storeClimber(QStringLiteral("k1"), QStringLiteral("ana"), QStringLiteral("Ana"), 4, 0, QStringLiteral("f"));
    // Vera's 2 tops come after Ana's 4 and Ben's 3, third among everybody. Her expected "#2" shows
    // that places are counted within the category.
    storeClimber(QStringLiteral("k1"), me, QStringLiteral("Vera"), 2, 1, QStringLiteral("f"));
    storeClimber(QStringLiteral("k1"), QStringLiteral("cyril"), QStringLiteral("Cyril"), 1, 0, QStringLiteral("m"));
    storeClimber(QStringLiteral("k1"), QStringLiteral("dan"), QStringLiteral("Dan"), 1, 1);
    rank();

    CompLeaderboardView* view = openBoard(c);
    ASSERT_EQ(view->shown(), Shown::ranking);
    CompRankingBody* body = view->rankingBody();
    SegmentedControl* chips = body->categorySwitch();
    ASSERT_NE(chips, nullptr);
    ASSERT_EQ(chips->count(), 3);
    EXPECT_EQ(chips->segment(0)->label(), QStringLiteral("Men · 2"));
    EXPECT_EQ(chips->segment(1)->label(), QStringLiteral("Women · 2"));
    EXPECT_EQ(chips->segment(2)->label(), QStringLiteral("No category · 1"));
    // Index 1 is the women's chip, the viewer's own category, although the men's chip comes first.
    EXPECT_EQ(chips->selected(), std::optional<int>(1));
    EXPECT_EQ(rowsOf(view), (std::vector<Row>{{"🥇", "Ana"}, {"🥈", "Vera (You)", true}}));
    ASSERT_FALSE(body->header()->ownCard()->isHidden());
    EXPECT_EQ(body->header()->ownCard()->placeText(), QStringLiteral("#2"));
    // Only the start is compared, as the text after the dot changes with the time.
    EXPECT_TRUE(body->header()->count()->text().startsWith(QStringLiteral("2 climbers · ")));

    // Men: no card of the viewer; a tap on the women's chip brings it back.
    auto* men = view->findChild<QWidget*>(QStringLiteral("comp-rank-cat-m"));
    ASSERT_NE(men, nullptr);
    // The chips are worked in three ways in this test: by mouse here, then with Space and with
    // Return after taking the focus.
    QTest::mouseClick(men, Qt::LeftButton, {}, men->rect().center());
    settle();
    EXPECT_EQ(rowsOf(view), (std::vector<Row>{{"🥇", "Ben"}, {"🥈", "Cyril"}}));
    EXPECT_TRUE(body->header()->ownCard()->isHidden());
    auto* none = view->findChild<QWidget*>(QStringLiteral("comp-rank-cat-none"));
    ASSERT_NE(none, nullptr);
    none->setFocus(Qt::TabFocusReason);
    QTest::keyClick(none, Qt::Key_Space);
    settle();
    EXPECT_EQ(rowsOf(view), (std::vector<Row>{{"🥇", "Dan"}}));
    auto* women = view->findChild<QWidget*>(QStringLiteral("comp-rank-cat-f"));
    women->setFocus(Qt::TabFocusReason);
    QTest::keyClick(women, Qt::Key_Return);
    settle();
    EXPECT_FALSE(body->header()->ownCard()->isHidden());
    EXPECT_EQ(rowsOf(view)[1], (Row{"🥈", "Vera (You)", true}));

    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        // Each call builds a new window, so the body and chips taken before the loop must not be
        // used after it.
        view = openBoard(c, mode, QSize(420, 640));
        takePicture(*window->window(), QStringLiteral("comp_board_categories_") + modeName(mode));
    }

    // Once Dan has a category the chip without one goes; a viewer without an entry opens on men.
    seed(QStringLiteral("competitions/k1/entrants/dan"), {{"category", "f"}});
    // The new category reaches the chips only through another ranking. Dan then counts as a woman
    // and nobody is left without a category.
    rank();
    // Set before opening, since openBoard() fills in the signed-in user only when no viewer is
    // set.
    viewer = QStringLiteral("somebody-else");
    view = openBoard(c);
    chips = view->rankingBody()->categorySwitch();
    ASSERT_EQ(chips->count(), 2);
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("comp-rank-cat-none")), nullptr);
    // A viewer who is not in the ranking has no category to open on, so the first chip is taken
    // and the own card stays hidden.
    EXPECT_EQ(chips->selected(), std::optional<int>(0));
    EXPECT_TRUE(view->rankingBody()->header()->ownCard()->isHidden());
}

// Equal results take one place and use up the following one: with two climbers first, the next is
// third. The expected places are therefore 1, 1, 3, 4 and 5.
TEST_F(CompBoardTest, equalResultsShareTheirPlaceAndTheFirstThreePlacesShowMedals)
{
    CompetitionEntity c = competition(QStringLiteral("m1"));
    store(c);
    storeBoulders(QStringLiteral("m1"), 4);
    storeClimber(QStringLiteral("m1"), QStringLiteral("ana"), QStringLiteral("Ana"), 3, 0);
    // Same result as Ana, but this card is finished. That must not break the tie.
    storeClimber(QStringLiteral("m1"), QStringLiteral("bea"), QStringLiteral("Bea"), 3, 0, std::nullopt, true);
    storeClimber(QStringLiteral("m1"), QStringLiteral("cyril"), QStringLiteral("Cyril"), 2, 0);
    storeClimber(QStringLiteral("m1"), QStringLiteral("dan"), QStringLiteral("Dan"), 1, 0);
    storeClimber(QStringLiteral("m1"), me, QStringLiteral("Vera"), 0, 1);
    rank();

    CompLeaderboardView* view = openBoard(c);
    ASSERT_EQ(view->shown(), Shown::ranking);
    const std::vector<Row> rows = rowsOf(view);
    ASSERT_EQ(rows.size(), 5u);
    // Only the places of the first two rows are compared, since the order of two equal climbers is
    // not what this test fixes.
    EXPECT_EQ(rows[0].place, QStringLiteral("🥇"));
    EXPECT_EQ(rows[1].place, QStringLiteral("🥇"));
    EXPECT_EQ(rows[2], (Row{"🥉", "Cyril"}));
    EXPECT_EQ(rows[3], (Row{"4", "Dan"}));
    EXPECT_EQ(rows[4], (Row{"5", "Vera (You)", true}));
    EXPECT_EQ(view->rankingBody()->header()->ownCard()->placeText(), QStringLiteral("#5"));
    // Bea may stand in either of the two tied rows, so it is enough that one of them carries the
    // finished mark.
    EXPECT_TRUE(view->rankingBody()->rowWidgets()[1]->entry().finished || view->rankingBody()->rowWidgets()[0]->entry().finished);
}

// The countdown is compared with the same function that the table test below checks by fixed
// times, so this test can start from whatever moment the setup left on the clock.
TEST_F(CompBoardTest, theRefreshCountdownCountsToTheNextSlotOfTheServersClockUntilTheRankingIsFinal)
{
    CompetitionEntity c = competition(QStringLiteral("r1"));
    store(c);
    storeBoulders(QStringLiteral("r1"), 1);
    storeClimber(QStringLiteral("r1"), QStringLiteral("ana"), QStringLiteral("Ana"), 1, 0);
    rank();
    CompLeaderboardView* view = openBoard(c);
    ASSERT_EQ(view->shown(), Shown::ranking);
    CompRefreshCountdown* countdown = view->rankingBody()->refreshCountdown();
    ASSERT_NE(countdown, nullptr);
    EXPECT_TRUE(countdown->ticking());
    const int first = secondsToNextRefresh(clock.now());
    EXPECT_EQ(countdown->text(), QStringLiteral("Results refresh in %1 s").arg(first));
    // Each second on the app's clock, one less, then 15 again at the boundary.
    int painted = 0;
    // Counts the paint events of the widget it is installed on. Returning false lets the widget
    // still handle them, so the countdown paints as usual.
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) ++*count;
            return false;
        }
    } counter(&painted);
    countdown->installEventFilter(&counter);
    clock.advance(1s);
    settle();
    EXPECT_GT(painted, 0) << "repainted by its timer";
    // The count runs from 15 down to 1 and never shows 0: after 1 comes the boundary, which is
    // already 15 seconds from the next.
    EXPECT_EQ(countdown->text(), QStringLiteral("Results refresh in %1 s").arg(first == 1 ? 15 : first - 1));
    countdown->removeEventFilter(&counter);
    EXPECT_TRUE(view->rankingBody()->header()->liveDot()->isVisibleTo(view));

    // The final ranking: its title, no live dot and no countdown.
    c.status = CompetitionStatus::finished;
    c.finishedAt = clock.now();
    // Stored and ranked before the view is told, so a final board exists by the time the view
    // switches to the ended competition.
    store(c);
    rank();
    view->setCompetition(c);
    settle();
    ASSERT_EQ(view->shown(), Shown::ranking);
    ASSERT_TRUE(view->rankingBody()->board().isFinal);
    EXPECT_EQ(view->rankingBody()->header()->title()->text(), QStringLiteral("Final results"));
    EXPECT_FALSE(view->rankingBody()->header()->liveDot()->isVisibleTo(view));
    // The body is asked again instead of using the earlier pointer, because the countdown is
    // expected to be gone.
    EXPECT_EQ(view->rankingBody()->refreshCountdown(), nullptr);
}

// Part seconds are rounded up. At 12:00:07.500 there are 7.5 seconds left, shown as 8; at
// 12:00:00.999 there are 14.001, shown as 15. Exactly on a boundary the whole next slot is
// counted, so the result is 15 and not 0.
TEST(CompRefreshSeconds, countsWholeSecondsToTheNextFifteenSecondBoundary)
{
    const QDate day(2026, 5, 1);
    const struct {
        QTime time;
        int seconds;
    } cases[] = {
        {QTime(12, 0, 0, 0), 15}, {QTime(12, 0, 0, 1), 15}, {QTime(12, 0, 0, 999), 15}, {QTime(12, 0, 1, 0), 14},
        {QTime(12, 0, 14, 0), 1}, {QTime(12, 0, 14, 999), 1}, {QTime(12, 0, 15, 0), 15}, {QTime(12, 0, 7, 500), 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString());
        EXPECT_EQ(secondsToNextRefresh(QDateTime(day, c.time, Qt::UTC)), c.seconds);
    }
    // Before the epoch the rest is still counted forwards.
    EXPECT_EQ(secondsToNextRefresh(QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC)), 1);
    // This time is itself a boundary, so a full slot remains. In C++ the remainder of a negative
    // number is negative, so a plain 15000 minus the remainder would give 15001 ms for the case
    // above, which rounds up to 16 instead of 1.
    EXPECT_EQ(secondsToNextRefresh(QDateTime::fromMSecsSinceEpoch(-15000, Qt::UTC)), 15);
}

// The title may not be cut; the count beside it gives way and wraps. The same Ukrainian texts are
// tried narrow and wide, to show that the width decides and not the language.
TEST_F(CompBoardTest, theRankingTitleShowsWholeBesideACountThatStepsDownToTwoLinesWhereTheLineIsShort)
{
    CompetitionEntity c = competition(QStringLiteral("t1"));
    store(c);
    storeBoulders(c.id, 3);
    storeClimber(c.id, QStringLiteral("ana"), QStringLiteral("Ana"), 2, 1);
    storeClimber(c.id, me, QStringLiteral("Vera"), 1, 1);
    rank();
    struct Case {
        const char16_t* language;
        int width;
        bool twoLines;
    };
    // "Поточний рейтинг" and "2 скелелази · 12:00:15" do not fit one line of 380.
    for (const Case& k : {Case{u"en", 380, false}, Case{u"uk", 380, true}, Case{u"uk", 900, false}}) {
        SCOPED_TRACE(QString::fromUtf16(k.language).toStdString() + " " + std::to_string(k.width));
        CompLeaderboardView* view = openBoard(c, ThemeMode::light, QSize(k.width, 640));
        ASSERT_EQ(view->shown(), Shown::ranking);
        // The language is changed on the open window, so the header must take up the new texts and
        // lay itself out again.
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(k.language)));
        settle();
        CompRankHeader* header = view->rankingBody()->header();
        StyledText* title = header->title();
        StyledText* count = header->count();
        ASSERT_TRUE(count->text().contains(QStringLiteral(" · ")));
        // At least its preferred width means that the title has room for its whole text.
        EXPECT_GE(title->width(), title->sizeHint().width()) << title->text().toStdString();
        // The height the count needs at its preferred width serves as the measure of one line,
        // independent of the font.
        const int oneLine = count->heightForWidth(count->sizeHint().width());
        // More height needed at the real width than at the preferred one means that the text
        // wraps. The next check makes sure the widget was also given that height, so the second
        // line is not clipped.
        EXPECT_EQ(count->heightForWidth(count->width()) > oneLine, k.twoLines) << count->width();
        EXPECT_GE(count->height(), count->heightForWidth(count->width()));
        // Title, info dot and count side by side, all inside the header.
        EXPECT_LE(placeOf(title, header).right(), placeOf(header->info(), header).left());
        // All places are taken in the header's coordinates, so the edges of the three widgets can
        // be compared directly.
        EXPECT_LT(placeOf(header->info(), header).right(), placeOf(count, header).left());
        EXPECT_TRUE(header->rect().contains(placeOf(count, header)));
    }
}

TEST_F(CompBoardTest, picturesOfTheFrozenRankingAndOfAPlainRanking)
{
    // 58 of 60 minutes have gone and the last 5 are hidden, so the freeze began 3 minutes ago. The
    // 15 seconds of the ranking step do not reach the planned end.
    CompetitionEntity frozen = competition(QStringLiteral("p1"), 58, 60);
    frozen.leaderboardFreezeMinutes = 5;
    CompetitionEntity open = competition(QStringLiteral("p2"));
    for (const CompetitionEntity& c : {frozen, open}) {
        store(c);
        storeBoulders(c.id, 3);
        storeClimber(c.id, QStringLiteral("ana"), QStringLiteral("Ana Nováková"), 3, 0, std::nullopt, true);
        storeClimber(c.id, me, QStringLiteral("Vera"), 2, 1);
        storeClimber(c.id, QStringLiteral("ben"), QStringLiteral("Ben"), 1, 1);
        storeClimber(c.id, QStringLiteral("cyril"), QStringLiteral("Cyril with a very long name indeed"), 0, 2);
        storeClimber(c.id, QStringLiteral("dan"), QStringLiteral("dan"), 0, 1);
    }
    // One ranking step serves both competitions, as both were stored before the slot ended.
    rank();
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        CompLeaderboardView* view = openBoard(frozen, mode, QSize(420, 640));
        // The state is asserted before each picture, so a picture cannot show the wrong screen
        // unnoticed.
        ASSERT_EQ(view->shown(), Shown::frozen);
        takePicture(*window->window(), QStringLiteral("comp_board_frozen_") + modeName(mode));
        view = openBoard(open, mode, QSize(420, 640));
        ASSERT_EQ(view->shown(), Shown::ranking);
        takePicture(*window->window(), QStringLiteral("comp_board_ranking_") + modeName(mode));
    }
}

}  // namespace
}  // namespace vrex::testing
